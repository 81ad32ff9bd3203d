/*
 * Divides an image's rows into up to four inclusive, full-width bands and runs them in parallel,
 * with the calling thread taking the last band. BandRows turns a float band into a clamped integer
 * range.
 */
#include "RowBands.h"

#include "foundation/Utilities.h"

#include <algorithm>

std::vector<FloatRect> splitRowsIntoBands (int width, int height, int cpuCount)
{
    std::vector<FloatRect> bands;
    if (height < 1)
        return bands;

    const float right = (float) (width - 1);
    const auto add = [&] (int top, int bottom)
    {
        // Raising top to 0 lets small images collapse into one band. With 3 rows, q is 0, so the
        // first three bands are empty and dropped, and the last band is rows 0 to 2.
        top = std::max (top, 0);
        if (top <= bottom)
            bands.push_back ({ 0.0f, (float) top, right, (float) bottom });
    };

    if (cpuCount < 2)
    {
        add (0, height - 1);
    }
    else if (cpuCount == 2)
    {
        add (0, height / 2 - 1);
        add (height / 2, height - 1);
    }
    else
    {
        const int q = height / 4;
        add (0, q - 1);
        add (q, 2 * q - 2);
        add (2 * q - 1, 3 * q - 3);
        add (3 * q - 2, height - 1);
    }
    return bands;
}

void runInRowBands (int width, int height,
                    const std::function<std::unique_ptr<juce::Thread> (const FloatRect&)>& makeWorker,
                    const std::function<void (const FloatRect&)>& runHere)
{
    const auto bands = splitRowsIntoBands (width, height, getCachedCpuCount());
    if (bands.empty())
        return;

    std::vector<std::unique_ptr<juce::Thread>> workers;
    for (size_t i = 0; i + 1 < bands.size(); ++i)
        workers.push_back (makeWorker (bands[i]));
    for (auto& worker : workers)
        worker->startThread();

    // The caller's band runs at the same time as the workers. The waits after it return only once
    // each worker has finished.
    runHere (bands.back());

    for (auto& worker : workers)
    {
        worker->waitForThreadToExit (-1);
        worker.reset();
    }
}

BandRows::BandRows (const FloatRect& band, int width, int height) noexcept
{
    // Limited in float first, so a band far outside (or NaN) never overflows the conversion.
    const auto cut = [] (float v, int limit) { return v > -1.0f ? (v < (float) limit ? (int) v : limit) : -1; };
    left = std::max (cut (band.left, width), 0);
    top = std::max (cut (band.top, height), 0);
    right = std::min (cut (band.right, width), width - 1);
    bottom = std::min (cut (band.bottom, height), height - 1);
}
