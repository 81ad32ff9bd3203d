/*
 * Tests the band workers. With 1, 2 or 4 CPUs set by ScopedCpuCountOverride, runBands calls each
 * band index exactly once, and runRowBands splits an inclusive row range into bands that cover
 * each row once. Jobs started inside a band and jobs started by two threads at once both finish. A
 * band that throws passes its exception to the caller, and the pool still runs jobs afterwards.
 */
#include "foundation/BandWorkers.h"
#include "foundation/Utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

TEST (BandWorkers, EveryBandRunsOnceWhateverTheThreadCount)
{
    for (const int threads : { 1, 2, 4 })
    {
        const ScopedCpuCountOverride count (threads);
        EXPECT_EQ (getCachedCpuCount(), threads);
        EXPECT_LE (bandThreadCount(), threads);
        for (const int bands : { 0, 1, 2, 7, 64 })
        {
            std::vector<std::atomic<int>> calls ((size_t) bands);
            runBands (bands, [&] (int index) { calls[(size_t) index]++; });
            for (int i = 0; i < bands; ++i)
                EXPECT_EQ (calls[(size_t) i].load(), 1) << threads << " threads, band " << i << " of " << bands;
        }
    }
}

TEST (BandWorkers, RowBandsCoverTheRowsOnceInOrder)
{
    struct Case { int first, last, parts; };
    // The cases are: parts 0, which falls back to bandThreadCount; one row with four parts; more
    // parts than rows; and an empty range where last is below first.
    const Case cases[] = { { 0, 824, 2 }, { 0, 824, 0 }, { 5, 5, 4 }, { 3, 9, 3 }, { 0, 2, 8 }, { 4, 3, 2 } };
    for (const auto& c : cases)
    {
        const ScopedCpuCountOverride count (3);
        const int rows = std::max (0, c.last - c.first + 1);
        std::vector<std::atomic<int>> seen ((size_t) rows);
        std::atomic<int> bands { 0 };
        runRowBands (c.first, c.last, c.parts, [&] (int a, int b)
        {
            ++bands;
            EXPECT_LE (a, b);
            for (int y = a; y <= b; ++y)
                seen[(size_t) (y - c.first)]++;
        });
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ (seen[(size_t) i].load(), 1) << c.first << ".." << c.last << " row " << c.first + i;
        // The band count is never more than the number of rows, so a single row gives one band
        // whatever the parts.
        const int expectedBands = rows == 0 ? 0 : std::min (rows, c.parts < 1 ? bandThreadCount() : c.parts);
        EXPECT_EQ (bands.load(), expectedBands) << c.first << ".." << c.last;
    }
}

TEST (BandWorkers, NestedAndConcurrentJobsFinish)
{
    const ScopedCpuCountOverride count (4);

    // A job started inside a band runs on that band's thread, in order, without waiting
    // for the workers the outer job holds.
    std::atomic<int> inner { 0 };
    runBands (4, [&] (int)
    {
        std::vector<int> order;
        // order is a plain vector written without a lock, which only works because the inner bands
        // run one after another on one thread.
        runBands (3, [&] (int i) { order.push_back (i); });
        EXPECT_EQ (order, (std::vector<int> { 0, 1, 2 }));
        inner += (int) order.size();
    });
    // Four outer bands each run three inner ones, 4 × 3 = 12.
    EXPECT_EQ (inner.load(), 12);

    // Two threads asking at once: one gets the workers, the other runs its bands itself.
    std::atomic<int> total { 0 };
    auto job = [&total]
    {
        for (int round = 0; round < 50; ++round)
            runBands (8, [&] (int) { total++; });
    };
    std::thread a (job), b (job);
    a.join();
    b.join();
    EXPECT_EQ (total.load(), 2 * 50 * 8);
}

TEST (BandWorkers, AThrowingBandReachesTheCaller)
{
    for (const int threads : { 1, 4 })
    {
        const ScopedCpuCountOverride count (threads);
        std::atomic<int> ran { 0 };
        EXPECT_THROW (runBands (16, [&] (int i)
        {
            ++ran;
            if (i == 3)
                throw std::runtime_error ("band failed");
        }), std::runtime_error);
        // Bands up to index 3, the one that throws, are expected to have run. Other bands may or
        // may not have run by then.
        EXPECT_GE (ran.load(), 4);
        // The pool works on afterwards.
        std::atomic<int> after { 0 };
        runBands (8, [&] (int) { ++after; });
        EXPECT_EQ (after.load(), 8);
    }
}
