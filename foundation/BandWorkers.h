#pragma once

#include <functional>

/**
    Work split into bands and run by the calling thread together with a few worker threads
    that stay alive for the whole process, so a render pays for no thread start and no
    polling join: a band job costs a wake-up and one wait.

    The workers are made on first use, getCachedCpuCount() - 1 of them (at least 3, at most
    15); a job uses getCachedCpuCount() threads at most, and workers only ever run bands.
    One job runs at a time: a job asked for while another runs, or from inside a band, runs
    its bands one after another on the calling thread, in order.
    Bands must write disjoint data, so the result never depends on which thread ran which
    band nor on their number.
*/

/** Calls band (index) once for every index 0 .. count - 1 and returns when every call has
    returned. The calling thread takes part; the bands are claimed in index order. When a
    band throws, the bands not yet started are skipped and the first exception is thrown
    here once the others have returned. */
void runBands (int count, const std::function<void (int index)>& band);

/** Rows first .. last split into parts bands of nearly equal height (the first ones one row
    taller), each run as rows (bandFirst, bandLast) through runBands. parts below 1 counts
    as getCachedCpuCount(); it never exceeds the number of rows. */
void runRowBands (int first, int last, int parts, const std::function<void (int bandFirst, int bandLast)>& rows);

/** The number of threads band jobs use, the calling thread included. */
int bandThreadCount();
