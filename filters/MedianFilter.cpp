/*
 * Computes a median over a square (2r + 1) window with replicated edges, one interleaved channel
 * at a time, by means of histograms. Within each stripe of columns, every column keeps a histogram
 * of its 2r + 1 rows, which is updated by one row out and one row in per output row. A window
 * histogram slides along the row, adding one column and dropping another. Histograms have two
 * levels, 16 coarse bins of the high nibble and 16 fine slots within each, so finding a median
 * takes two short scans. Wide images are cut into stripes overlapping by 2r columns to keep each
 * stripe's histograms within about kBudget bytes.
 */
#include "MedianFilter.h"

#include "BandSplit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // Byte budget for one stripe's column histograms; at 544 bytes a column, 0x80000 allows 963
    // columns.
    constexpr int kBudget = 0x80000;
    constexpr int kHistogramBytes = 544;   // 16 coarse + 256 fine 16-bit counts
    // 127 keeps a full window (255 x 255 = 65025 samples) within the 16-bit counts.
    constexpr int kMaxRadius = 127;

    /** The column and window histograms of one channel of one stripe. */
    struct StripeHistograms
    {
        StripeHistograms (int columns)
            : n (columns), coarse ((size_t) columns * 16u), fine ((size_t) columns * 256u) {}

        uint16_t* coarseOf (int column) noexcept        { return coarse.data() + (size_t) column * 16u; }
        // Fine counts are grouped by coarse bin: the 16-count blocks of all columns for bin b lie
        // one after another, column by column.
        uint16_t* fineOf (int bin, int column) noexcept { return fine.data() + ((size_t) bin * (size_t) n + (size_t) column) * 16u; }

        /** Adds (sign 1) or removes (sign -1) one image row to or from every column. */
        void addRow (const uint8_t* row, int channels, int sign) noexcept
        {
            for (int j = 0; j < n; ++j)
            {
                const int v = row[(size_t) j * (size_t) channels];
                // v >> 4 picks the coarse bin and v & 15 the fine slot, so 200 is bin 12, slot 8;
                // removal relies on 16-bit wraparound of the addition.
                coarseOf (j)[v >> 4] = (uint16_t) (coarseOf (j)[v >> 4] + sign);
                fineOf (v >> 4, j)[v & 15] = (uint16_t) (fineOf (v >> 4, j)[v & 15] + sign);
            }
        }

        int n;
        std::vector<uint16_t> coarse, fine;
    };

    void filterStripeChannel (const uint8_t* source, uint8_t* destination, int n, int height, int sourceStride,
                              int destinationStride, int r, int channels, bool padLeft, bool padRight)
    {
        StripeHistograms columns (n);
        auto rowOf = [&] (int y) { return source + (size_t) y * (size_t) sourceStride; };
        const int last = height - 1;

        // The column windows of the row above the first: the first row stands for the r + 1
        // rows above the image, then rows 0 .. r - 1; each output row then drops its oldest
        // row and takes in its newest.
        for (int k = 0; k < r + 1; ++k)
            columns.addRow (rowOf (0), channels, 1);
        for (int k = 0; k < r; ++k)
            columns.addRow (rowOf (std::min (k, last)), channels, 1);

        // t is the median's index in the sorted window, ((2r + 1)^2 - 1) / 2. For r 1 it is 4, the
        // fifth of nine values; the median is the first value whose running count exceeds t.
        const int t = 2 * r * r + 2 * r;
        uint16_t coarse[16];
        uint16_t fine[16][16];
        int marks[16];

        for (int y = 0; y < height; ++y)
        {
            columns.addRow (rowOf (std::max (y - r - 1, 0)), channels, -1);
            columns.addRow (rowOf (std::min (y + r, last)), channels, 1);

            std::fill (coarse, coarse + 16, (uint16_t) 0);
            std::fill (marks, marks + 16, 0);
            // With padLeft, column 0 is counted r times for the columns left of the image,
            // followed by columns 0..r - 1. Otherwise the stripe's first 2r columns are real
            // context and output starts at column r. Each step adds column j + r, so the window
            // covers j - r .. j + r.
            if (padLeft)
                histogramMulAdd16 (columns.coarseOf (0), coarse, r);
            for (int j = 0; j < (padLeft ? r : 2 * r); ++j)
                histogramAdd16 (columns.coarseOf (std::min (j, n - 1)), coarse);
            for (int k = 0; k < 16; ++k)
            {
                std::fill (fine[k], fine[k] + 16, (uint16_t) 0);
                histogramMulAdd16 (columns.fineOf (k, 0), fine[k], 2 * r + 1);
            }

            uint8_t* out = destination + (size_t) y * (size_t) destinationStride;
            // Output columns within r of a stripe's inner edge are skipped; the neighbouring
            // stripe, which overlaps by 2r, writes them.
            for (int j = padLeft ? 0 : r; j < (padRight ? n : n - r); ++j)
            {
                histogramAdd16 (columns.coarseOf (std::min (j + r, n - 1)), coarse);

                // The coarse scan stops at the first bin whose cumulative count passes t and
                // leaves sum as the count of values below bin b.
                int sum = 0, b = 0;
                for (; b < 16; ++b)
                {
                    if (sum + coarse[b] > t)
                        break;
                    sum += coarse[b];
                }
                if (b == 16)
                    b = 15;   // unreachable with consistent counts

                // marks[b] is one past the last column that fine[b] holds. If that window ends
                // before j - r, it no longer overlaps and is rebuilt from j - r (never negative
                // here, since marks are at least 0), with column n - 1 repeated past the right
                // edge. Otherwise it is brought forward one column at a time. Only the bin holding
                // the median is kept current.
                if (marks[b] <= j - r)
                {
                    std::fill (fine[b], fine[b] + 16, (uint16_t) 0);
                    const int end = std::min (j + r + 1, n);
                    for (int k = j - r; k < end; ++k)
                        histogramAdd16 (columns.fineOf (b, k), fine[b]);
                    if (end - (j - r) < 2 * r + 1)
                        histogramMulAdd16 (columns.fineOf (b, n - 1), fine[b], j + r + 1 - n);
                    marks[b] = j + r + 1;
                }
                else
                {
                    for (; marks[b] < j + r + 1; ++marks[b])
                    {
                        histogramSub16 (columns.fineOf (b, std::max (marks[b] - 2 * r - 1, 0)), fine[b]);
                        histogramAdd16 (columns.fineOf (b, std::min (marks[b], n - 1)), fine[b]);
                    }
                }

                // Column j - r leaves the coarse window now so that the next j, which adds column
                // j + r + 1, starts from the right range; the fine scan below does not read
                // coarse.
                histogramSub16 (columns.coarseOf (std::max (j - r, 0)), coarse);

                int f = 0;
                // Slot 15 is not tested: the median lies in bin b, so if slots 0..14 don't pass t,
                // it is slot 15. For b 12 and f 8 the output is 200.
                for (; f < 15; ++f)
                {
                    sum += fine[b][f];
                    if (sum > t)
                        break;
                }
                out[(size_t) j * (size_t) channels] = (uint8_t) (16 * b + f);
            }
        }
    }
}

// All three helpers work modulo 65536 on 16 counts; the radius limit keeps true counts below that.
void histogramAdd16 (const uint16_t* x, uint16_t* y) noexcept
{
    for (int i = 0; i < 16; ++i)
        y[i] = (uint16_t) (y[i] + x[i]);
}

void histogramSub16 (const uint16_t* x, uint16_t* y) noexcept
{
    for (int i = 0; i < 16; ++i)
        y[i] = (uint16_t) (y[i] - x[i]);
}

void histogramMulAdd16 (const uint16_t* x, uint16_t* y, int a) noexcept
{
    for (int i = 0; i < 16; ++i)
        y[i] = (uint16_t) (y[i] + a * x[i]);
}

int limitMedianRadius (int radius, int width, int height) noexcept
{
    const int shorter = std::min (width, height);
    // Radius 5 on a 10 x 4 image gives (4 - 1) / 2 = 1, and a negative radius gives 0. Keeping 2r
    // + 1 within the shorter side means a single stripe always passes medianBandRgba's width
    // check.
    return std::max (0, std::min ({ radius, kMaxRadius, (shorter - 1) / 2 }));
}

void medianBandRgba (const uint8_t* source, uint8_t* destination, int n, int height, int sourceStride,
                     int destinationStride, int radius, int channels, bool padLeft, bool padRight)
{
    // Inputs outside these ranges leave the destination untouched.
    if (n < 2 * radius + 1 || height < 1 || radius < 0 || radius > kMaxRadius)
        return;
    // Channels are interleaved, so channel c starts at byte c and steps by channels bytes.
    for (int c = 0; c < channels; ++c)
        filterStripeChannel (source + c, destination + c, n, height, sourceStride, destinationStride, radius,
                             channels, padLeft, padRight);
}

void medianFilterStripes (const uint8_t* source, uint8_t* destination, int width, int height, int sourceStride,
                          int destinationStride, int radius, int channels, int budget)
{
    const int r = limitMedianRadius (radius, width, height);
    // Zero-sized images return here, after the limit; when r is 0, each row's width x channels
    // bytes are simply copied.
    if (width < 1 || height < 1)
        return;
    if (r == 0)
    {
        for (int y = 0; y < height; ++y)
            std::copy (source + (size_t) y * (size_t) sourceStride,
                       source + (size_t) y * (size_t) sourceStride + (size_t) width * (size_t) channels,
                       destination + (size_t) y * (size_t) destinationStride);
        return;
    }

    // Take width 2000 and r 10: perStripe is 963 - 20 = 943, stripes is ceil(1980 / 943) = 3 and
    // stripeWidth is ceil(2040 / 3) = 680. Stripes then start at 0, 660 and 1320 and write columns
    // 0..669, 670..1329 and 1330..1999.
    const int perStripe = budget / kHistogramBytes - 2 * r;
    int stripes = perStripe > 0 ? (int) std::ceil ((double) (width - 2 * r) / (double) perStripe) : 1;
    stripes = std::max (stripes, 1);
    const int stripeWidth = (int) std::ceil ((double) (width + 2 * r * (stripes - 1)) / (double) stripes);

    for (int x = 0;;)
    {
        int n = stripeWidth;
        // The last stripe takes every remaining column. That includes the case where fewer than 2r
        // + 1 columns would remain after this stripe, which medianBandRgba would reject.
        if (x + n - 2 * r >= width || width - (x + n - 2 * r) < 2 * r + 1 || n - 2 * r < 1)
            n = width - x;
        // Only the stripe at x 0 pads left, and only the one reaching the right edge pads right;
        // the loop ends after that one.
        const bool padRight = x + n >= width;
        medianBandRgba (source + (size_t) x * (size_t) channels, destination + (size_t) x * (size_t) channels, n, height,
                        sourceStride, destinationStride, r, channels, x == 0, padRight);
        if (padRight)
            break;
        x += n - 2 * r;
    }
}

namespace
{
    template <typename Image>
    void filterImage (const Image& source, Image& destination, int radius, int channels)
    {
        using namespace bandsplit;
        std::unique_ptr<Image> copy;
        const Image* src = &source;
        // Filtering in place would read neighbours that are already overwritten, so the source is
        // copied first.
        if (&source == &destination)
        {
            copy.reset (new Image (source));
            src = copy.get();
        }
        const int w = std::min (widthOf (*src), widthOf (destination));
        const int h = std::min (heightOf (*src), heightOf (destination));
        // Strides are width x channels, so rows are taken as tightly packed; only the area both
        // images share is filtered.
        medianFilterStripes (pixelsOf (*src), pixelsOf (destination), w, h,
                             widthOf (*src) * channels, widthOf (destination) * channels, radius, channels, kBudget);
    }
}

void medianFilterRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int radius)
{
    filterImage (source, destination, radius, 4);
}

void medianFilterMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius)
{
    filterImage (source, destination, radius, 1);
}

void medianFilterRgbaThreaded (SxImageRgbaBytes& image, int radius)
{
    const int r = limitMedianRadius (radius, image.getWidth(), image.getHeight());
    // When canSplitIntoBands refuses, the whole image is filtered in place here. Otherwise the
    // first lambda builds a thread object for the top band and the second filters the bottom band
    // in place.
    if (! canSplitIntoBands (image.getHeight(), r))
    {
        medianFilterRgba (image, image, r);
        return;
    }
    filterInTwoBands (image, r,
        [r] (SxImageRgbaBytes& top) { return std::make_unique<MedianFilterColorThread> (&top, (float) r); },
        [r] (SxImageRgbaBytes& bottom) { medianFilterRgba (bottom, bottom, r); });
}

void medianFilterMaskThreaded (SxImageAlphaByte& mask, int radius)
{
    const int r = limitMedianRadius (radius, mask.width, mask.height);
    if (! canSplitIntoBands (mask.height, r))
    {
        medianFilterMask (mask, mask, r);
        return;
    }
    filterInTwoBands (mask, r,
        [r] (SxImageAlphaByte& top) { return std::make_unique<MedianFilterAlphaThread> (&top, (float) r); },
        [r] (SxImageAlphaByte& bottom) { medianFilterMask (bottom, bottom, r); });
}

MedianFilterColorThread::MedianFilterColorThread (SxImageRgbaBytes* b, float r)
    : juce::Thread ("MedianFilterColorThread"), band (b), radius (r) {}
// stopThread (-1) waits without a timeout, so the object is not destroyed while run still uses
// band.
MedianFilterColorThread::~MedianFilterColorThread() { stopThread (-1); }
// The radius is stored as a float and truncated back to int here.
void MedianFilterColorThread::run() { medianFilterRgba (*band, *band, (int) radius); }

MedianFilterAlphaThread::MedianFilterAlphaThread (SxImageAlphaByte* b, float r)
    : juce::Thread ("MedianFilterAlphaThread"), band (b), radius (r) {}
MedianFilterAlphaThread::~MedianFilterAlphaThread() { stopThread (-1); }
void MedianFilterAlphaThread::run() { medianFilterMask (*band, *band, (int) radius); }
