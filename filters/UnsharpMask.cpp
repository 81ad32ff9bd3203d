#include "UnsharpMask.h"

#include "Blur.h"
#include "BlendRules.h"
#include "BlurSupport.h"
#include "GaussianLineFilters.h"

#include "foundation/BandWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

using namespace blursupport;

namespace
{
    /** Every (source, blurred) byte pair's sharpened value, index s << 8 | b, computed
        with the double-precision rule itself so the lookup is exact. An amount that is
        not a number (or infinite against an equal pair) keeps the source byte. Where the
        rule runs eight bytes at a time the table is never made: the bytes left over at a
        row's end take the rule one at a time. */
    class SharpenTable
    {
    public:
        explicit SharpenTable (double sharpenAmount) : amount (sharpenAmount)
        {
           #if defined (__x86_64__)
            // Within this range every value is a number well inside an int.
            eightsAtATime = std::abs (amount) <= 1.0e6 && blendrules::hasAvx2();
            if (eightsAtATime)
                return;
           #endif
            values.resize (256 * 256);
            for (int s = 0; s < 256; ++s)
                for (int b = 0; b < 256; ++b)
                    values[(size_t) (s << 8 | b)] = sharpened (s, b, amount);
        }

        /** blurred[i] becomes the sharpened value of source[i] against it. */
        void apply (const uint8_t* source, uint8_t* blurred, size_t count) const noexcept
        {
           #if defined (__x86_64__)
            if (eightsAtATime)
            {
                size_t i = sharpenEights (source, blurred, count, amount);
                for (; i < count; ++i)
                    blurred[i] = sharpened (source[i], blurred[i], amount);
                return;
            }
           #endif
            const uint8_t* table = values.data();
            for (size_t i = 0; i < count; ++i)
                blurred[i] = table[(size_t) source[i] << 8 | blurred[i]];
        }

    private:
        static uint8_t sharpened (int s, int b, double amount) noexcept
        {
            const double v = (double) s + (double) (s - b) * amount;
            return (uint8_t) (std::isnan (v) ? s : v > 0.0 ? (v >= 255.0 ? 255 : (int) v) : 0);
        }

       #if defined (__x86_64__)
        /** The rule itself on eight bytes at a time, in double precision as the table was
            made: s + (s - b) x amount, truncated, limited to 0..255. */
        QUILL_AVX2 static size_t sharpenEights (const uint8_t* source, uint8_t* blurred, size_t count, double amount) noexcept
        {
            const __m256d factor = _mm256_set1_pd (amount);
            size_t i = 0;
            for (; i + 8 <= count; i += 8)
            {
                const __m256i s = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (source + i)));
                const __m256i b = _mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) (blurred + i)));
                const __m256i d = _mm256_sub_epi32 (s, b);
                auto half = [factor] (__m128i sHalf, __m128i dHalf) QUILL_AVX2
                {
                    return _mm256_cvttpd_epi32 (_mm256_add_pd (_mm256_cvtepi32_pd (sHalf), _mm256_mul_pd (_mm256_cvtepi32_pd (dHalf), factor)));
                };
                const __m128i low = half (_mm256_castsi256_si128 (s), _mm256_castsi256_si128 (d));
                const __m128i high = half (_mm256_extracti128_si256 (s, 1), _mm256_extracti128_si256 (d, 1));
                const __m128i words = _mm_packs_epi32 (low, high);
                _mm_storel_epi64 ((__m128i*) (blurred + i), _mm_packus_epi16 (words, words));
            }
            return i;
        }
       #endif

        double amount;
        bool eightsAtATime = false;
        std::vector<uint8_t> values;
    };

    /** The table for an amount, kept for the next call with the same amount (a render
        sharpens the scene and each object with one amount). */
    std::shared_ptr<const SharpenTable> sharpenTableFor (double amount)
    {
        static std::mutex lock;
        static std::shared_ptr<const SharpenTable> last;
        static uint64_t lastBits = 0;
        uint64_t bits;
        std::memcpy (&bits, &amount, sizeof (bits));
        {
            std::lock_guard<std::mutex> guard (lock);
            if (last != nullptr && bits == lastBits)
                return last;
        }
        auto made = std::make_shared<const SharpenTable> (amount);
        std::lock_guard<std::mutex> guard (lock);
        last = made;
        lastBits = bits;
        return made;
    }

    /** Writes the box blur's rows into the destination and sharpens each row as soon as
        it is finished, while it is still in the cache, then hands it to the finisher. */
    struct SharpeningWriter : blurengine::RgbaMeanWriter
    {
        const SharpenTable* table = nullptr;
        const SharpenedRowFinisher* finish = nullptr;
        size_t rowBytes = 0;

        void endRow (int y, const uint8_t* original) noexcept
        {
            table->apply (original, row, rowBytes);
            if (*finish)
                (*finish) (y, row, (int) (rowBytes / 4));
        }
    };

    /** Sharpens the common area of destination (holding the blur) against source. */
    template <typename Image>
    void sharpenRows (const Image& source, Image& destination, const SharpenTable& table, int bytesPerPixel,
                      uint8_t* (*rowOf) (const Image&, int))
    {
        const int w = std::min (widthOf (source), widthOf (destination));
        const int h = std::min (heightOf (source), heightOf (destination));
        for (int y = 0; y < h; ++y)
            table.apply (rowOf (source, y), rowOf (destination, y), (size_t) w * (size_t) bytesPerPixel);
    }

    uint8_t* rgbaRow (const SxImageRgbaBytes& image, int y)  { return image.getRowPointer (y); }
    uint8_t* alphaRow (const SxImageAlphaByte& image, int y) { return image.data + (size_t) y * (size_t) image.width; }

    //==============================================================================
    /** Filters a line from one buffer into the other; the Gaussian blur's line step. */
    class GaussianLineBlur
    {
    public:
        explicit GaussianLineBlur (double radius)
        {
            if (radius < 10.0)
            {
                kernelLength = gaussianKernelFromSigma (radius, kernel);
                return;
            }
            // sqrt(2 pi) in single precision, the rest in double. The limit only keeps an
            // absurd radius inside an int; filter() cuts widths to the line.
            const double width = (double) std::sqrt (6.2831855f) * (radius * 3.0) * 0.25 + 0.5;
            boxWidth = (int) std::min (width, 1.0e6);
        }

        /** Filters count pixels of line; the result ends in spare (line may change). */
        void filter (uint8_t* line, uint8_t* spare, int count) const noexcept
        {
            if (boxWidth == 0)
            {
                convolveRow (kernel.data(), kernelLength, line, spare, count, 4);
                return;
            }
            // Past twice the line's length every window holds the whole line, so a wider
            // box (of the same parity, which picks the passes) gives the same bytes.
            const int w = std::min (boxWidth, 2 * count + 2 + (boxWidth & 1));
            if ((w & 1) != 0)
            {
                boxBlurLine (w, 0, line, spare, count, 4);
                boxBlurLine (w, 0, spare, line, count, 4);
                boxBlurLine (w, 0, line, spare, count, 4);
            }
            else
            {
                boxBlurLine (w, -1, line, spare, count, 4);
                boxBlurLine (w, 1, spare, line, count, 4);
                boxBlurLine (w + 1, 0, line, spare, count, 4);
            }
        }

    private:
        std::vector<double> kernel;
        int kernelLength = 0;
        int boxWidth = 0;
    };
}

void unsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    unsharpMaskRgbaThen (destination, source, radius, amount, {});
}

namespace
{
    /** Sharpens rows first .. last (inside the common area) of a separate source, or the
        whole image in order when the destination is the source. */
    void sharpenRgbaRows (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SharpenTable& table,
                          double radius, int first, int last, const SharpenedRowFinisher& finish)
    {
        const float boxRadius = (float) (radius * 1.75);
        const int w = std::min (source.getWidth(), destination.getWidth());
        const int h = std::min (source.getHeight(), destination.getHeight());
        first = std::max (first, 0);
        last = std::min (last, h - 1);
        if (w < 1 || first > last)
            return;

        if (! (boxRadius >= 1.0f))
        {
            // The box blur copies instead of blurring: every byte is sharpened against itself.
            for (int y = first; y <= last; ++y)
            {
                uint8_t* row = destination.getRowPointer (y);
                const uint8_t* original = source.getRowPointer (y);
                if (row != original)
                    std::memcpy (row, original, (size_t) w * 4u);
                table.apply (original, row, (size_t) w * 4u);
                if (finish)
                    finish (y, row, w);
            }
            return;
        }

        SharpeningWriter writer;
        writer.pixels = destination.getPixels();
        writer.stride = (size_t) destination.getLineStride();
        writer.table = &table;
        writer.finish = &finish;
        writer.rowBytes = (size_t) w * 4;
        SharpeningWriter second = writer;
        runBoxBlurRgbaInPairs (source, w, h, first, last, roundedRadius (boxRadius, std::max (w, h)),
                               sourceUse (source, destination), writer, second);
    }
}

void unsharpMaskRgbaThen (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount,
                          const SharpenedRowFinisher& finish)
{
    const auto table = sharpenTableFor (amount);
    const int h = std::min (source.getHeight(), destination.getHeight());

    // The blur hands each row over with the source row as it was before the row was
    // written, so the destination may be the source without a copy of the image; that
    // needs the rows in order, on one thread. A separate source is read by several bands
    // at once: the column sums are whole numbers, exact in float, so a band that starts
    // its sums part way down gives the bytes of one pass from the top.
    if (sharePixels (source, destination))
        sharpenRgbaRows (destination, source, *table, radius, 0, h - 1, finish);
    else
        runRowBands (0, h - 1, 0, [&] (int first, int last) { sharpenRgbaRows (destination, source, *table, radius, first, last, finish); });
}

void unsharpMaskRgbaRows (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount,
                          int first, int last, const SharpenedRowFinisher& finish)
{
    if (! sharePixels (source, destination))
        sharpenRgbaRows (destination, source, *sharpenTableFor (amount), radius, first, last, finish);
}

void unsharpMaskRgbaVariant (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    unsharpMaskRgba (destination, source, radius, amount);
}

void unsharpMaskAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount)
{
    SourceOrCopy<SxImageAlphaByte> from (source, destination);
    boxBlurMask (from.get(), destination, (float) (radius * 1.75));
    sharpenRows (from.get(), destination, SharpenTable (amount), 1, alphaRow);
}

void gaussianUnsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    SourceOrCopy<SxImageRgbaBytes> from (source, destination);
    const SxImageRgbaBytes& s = from.get();
    int w = 0, h = 0;
    const float filters = std::isnan (radius) ? 0.0f : 1.0f;  // a NaN radius copies
    if (! commonAreaOrCopy (s, destination, filters, 1.0f, w, h))
        return;

    const GaussianLineBlur blur (radius);
    std::vector<uint8_t> line ((size_t) std::max (w, h) * 4), spare (line.size());

    for (int y = 0; y < h; ++y)
    {
        std::copy_n (s.getRowPointer (y), (size_t) w * 4, line.data());
        blur.filter (line.data(), spare.data(), w);
        std::copy_n (spare.data(), (size_t) w * 4, destination.getRowPointer (y));
    }

    filterColumns (destination.getPixels(), (size_t) destination.getLineStride(), w, h, 4, [&] (uint8_t* column, int count)
    {
        blur.filter (column, spare.data(), count);
        std::copy_n (spare.data(), (size_t) count * 4, column);
    });

    sharpenRows (s, destination, SharpenTable (amount), 4, rgbaRow);
}
