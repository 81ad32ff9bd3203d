#include "BandWorkers.h"

#include "Utilities.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

int bandThreadCount();

namespace
{
    thread_local bool insideBand = false;

    /** The process's band workers. A job is open from the moment the caller publishes it
        until the caller has finished its own share; workers that wake after that leave it
        alone, and the caller waits until every worker that joined has left, so a band
        function never outlives its runBands call. */
    class BandPool
    {
    public:
        explicit BandPool (int workers)
        {
            for (int i = 0; i < workers; ++i)
                threads.emplace_back ([this] { workerLoop(); });
        }

        ~BandPool()
        {
            {
                std::lock_guard<std::mutex> lock (mutex);
                quitting = true;
            }
            wake.notify_all();
            for (auto& t : threads)
                t.join();
        }

        int workerCount() const noexcept { return (int) threads.size(); }

        /** False when another job holds the pool; the caller then runs the bands itself. */
        bool tryRun (int count, const std::function<void (int)>& band)
        {
            std::unique_lock<std::mutex> jobLock (jobMutex, std::try_to_lock);
            if (! jobLock.owns_lock())
                return false;

            {
                std::lock_guard<std::mutex> lock (mutex);
                job = &band;
                bandCount = count;
                next.store (0);
                open = true;
                ++generation;
            }
            const int helpers = std::min (count, bandThreadCount()) - 1;
            for (int i = 0; i < helpers; ++i)
                wake.notify_one();

            claimBands (band, count);

            std::exception_ptr thrown;
            {
                std::unique_lock<std::mutex> lock (mutex);
                open = false;
                finished.wait (lock, [this] { return joined == 0; });
                job = nullptr;
                std::lock_guard<std::mutex> failed (failureLock);
                std::swap (thrown, failure);
            }
            if (thrown != nullptr)
                std::rethrow_exception (thrown);
            return true;
        }

    private:
        void claimBands (const std::function<void (int)>& band, int count)
        {
            insideBand = true;
            try
            {
                for (int i = next.fetch_add (1); i < count; i = next.fetch_add (1))
                    band (i);
            }
            catch (...)
            {
                // Kept for the caller, which rethrows it once every band has stopped; the
                // bands left unclaimed are skipped.
                std::lock_guard<std::mutex> lock (failureLock);
                if (failure == nullptr)
                    failure = std::current_exception();
                next.store (count);
            }
            insideBand = false;
        }

        void workerLoop()
        {
            uint64_t seen = 0;
            std::unique_lock<std::mutex> lock (mutex);
            for (;;)
            {
                wake.wait (lock, [&] { return quitting || (open && generation != seen); });
                if (quitting)
                    return;
                seen = generation;
                const auto* band = job;
                const int count = bandCount;
                ++joined;
                lock.unlock();
                claimBands (*band, count);
                lock.lock();
                if (--joined == 0 && ! open)
                    finished.notify_one();
            }
        }

        std::vector<std::thread> threads;
        std::mutex jobMutex;                        // one job at a time
        std::mutex mutex;                           // guards everything below but next
        std::condition_variable wake, finished;
        const std::function<void (int)>* job = nullptr;
        int bandCount = 0;
        std::atomic<int> next { 0 };
        bool open = false, quitting = false;
        uint64_t generation = 0;
        int joined = 0;
        std::mutex failureLock;
        std::exception_ptr failure;
    };

    BandPool& pool()
    {
        // At least three workers, so that a test or benchmark may ask for up to four threads
        // on a smaller machine; idle workers only sleep.
        static BandPool workers (std::clamp (getCachedCpuCount(), 4, 16) - 1);
        return workers;
    }
}

int bandThreadCount()
{
    return std::min (getCachedCpuCount(), pool().workerCount() + 1);
}

void runBands (int count, const std::function<void (int index)>& band)
{
    if (count <= 0)
        return;
    if (count == 1 || insideBand || bandThreadCount() < 2 || ! pool().tryRun (count, band))
    {
        struct Inside
        {
            const bool was = insideBand;
            Inside() noexcept { insideBand = true; }
            ~Inside() { insideBand = was; }
        } inside;
        for (int i = 0; i < count; ++i)
            band (i);
    }
}

void runRowBands (int first, int last, int parts, const std::function<void (int bandFirst, int bandLast)>& rows)
{
    const int total = last - first + 1;
    if (total <= 0)
        return;
    if (parts < 1)
        parts = bandThreadCount();
    parts = std::min (parts, total);
    const int base = total / parts, extra = total % parts;
    runBands (parts, [&] (int index)
    {
        const int start = first + index * base + std::min (index, extra);
        rows (start, start + base - 1 + (index < extra ? 1 : 0));
    });
}
