#pragma once

#include "foundation/Geometry.h"

#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <vector>

/** The row split that the relief passes share between worker threads and the calling
    thread. Every band spans all columns (0 to width - 1) and whole rows, inclusive.

    With n processors and h rows:
    - n below 2: one band, rows 0 to h - 1;
    - n = 2: rows 0 to h/2 - 1, then h/2 to h - 1;
    - n of 3 or more, q = h/4: rows 0 to q - 1, q to 2q - 2, 2q - 1 to 3q - 3 and
      3q - 2 to h - 1 (q, q - 1, q - 1 and h - 3q + 2 rows), the last band starting at row
      0 at the latest, so an image of fewer than four rows is one band.
    Bands without rows are left out. The last band is the calling thread's, the others go
    to workers in order; together they cover every row once. */
std::vector<FloatRect> splitRowsIntoBands (int width, int height, int cpuCount);

/** Splits the rows by getCachedCpuCount, makes a worker for each band but the last with
    makeWorker, starts them in band order, runs the last band through runHere on the
    calling thread, then waits for each worker in band order and deletes it. Nothing runs
    for an image without rows. */
void runInRowBands (int width, int height,
                    const std::function<std::unique_ptr<juce::Thread> (const FloatRect&)>& makeWorker,
                    const std::function<void (const FloatRect&)>& runHere);

/** The inclusive pixel range of a band, cut towards zero and limited to a width x height
    image; empty (first > last) when the band lies outside. */
struct BandRows
{
    BandRows (const FloatRect& band, int width, int height) noexcept;

    int left, top, right, bottom;
};
