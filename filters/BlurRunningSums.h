#pragma once

#include <algorithm>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif
#if defined (__x86_64__)
 #include <immintrin.h>
#endif
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

/** The running-sum engine behind every box blur (colour, mask, 16-bit and float maps,
    and the unsharp mask). Internal to the filters.

    The arithmetic is the one the box blurs promise, in this order, all in float:
    - per column, the row entering the window is added to the column's sums and then
      the row leaving it is subtracted; a count of the rows inside is kept alike;
    - along the row, a column's sums and count are added to the running sums as it
      enters, then the column leaving is subtracted;
    - an output sees sum / count.
    The column sums of bytes are exact in float, but the running sums are not once they
    pass 2^24, so the order above is what makes large radii reproducible. The column
    update is independent from column to column and runs over whole rows; the running
    sums are four-lane vectors (A, R, G, B) for colour images. */
namespace blurengine
{
    typedef float Lanes4 __attribute__ ((vector_size (16)));
    typedef int32_t IntLanes4 __attribute__ ((vector_size (16)));

    template <int Channels> struct LanesOf              { typedef float Type; };
    template <>             struct LanesOf<4>           { typedef Lanes4 Type; };

    inline Lanes4 toLanes (const uint8_t* p) noexcept
    {
       #if defined (__SSE2__)
        int32_t word;
        std::memcpy (&word, p, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128i v = _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 (word), zero), zero);
        return (Lanes4) _mm_cvtepi32_ps (v);
       #else
        typedef uint8_t Bytes4 __attribute__ ((vector_size (4)));
        Bytes4 b;
        std::memcpy (&b, p, 4);
        return __builtin_convertvector (b, Lanes4);
       #endif
    }

    /** truncate() of each lane limited to 0..255, packed into four bytes at p. */
    inline void storeTruncatedBytes (uint8_t* p, Lanes4 values) noexcept
    {
       #if defined (__SSE2__)
        // Saturating packs do the limiting: below 0 gives 0, above 255 gives 255.
        __m128i v = _mm_cvttps_epi32 ((__m128) values);
        v = _mm_packs_epi32 (v, v);
        v = _mm_packus_epi16 (v, v);
        const int32_t word = _mm_cvtsi128_si32 (v);
        std::memcpy (p, &word, 4);
       #else
        values = values > 0.0f ? values : Lanes4 {};
        values = values < 255.0f ? values : Lanes4 { 255.0f, 255.0f, 255.0f, 255.0f };
        const IntLanes4 v = __builtin_convertvector (values, IntLanes4);
        for (int i = 0; i < 4; ++i)
            p[i] = (uint8_t) v[i];
       #endif
    }

    inline Lanes4 toLanes (const uint16_t* p) noexcept
    {
        typedef uint16_t Shorts4 __attribute__ ((vector_size (8)));
        Shorts4 s;
        std::memcpy (&s, p, 8);
        return __builtin_convertvector (s, Lanes4);
    }

    inline Lanes4 toLanes (const float* p) noexcept
    {
        Lanes4 v;
        std::memcpy (&v, p, 16);
        return v;
    }

   #if defined (__x86_64__)
    inline bool columnUpdatesInEights() noexcept
    {
        static const bool has = __builtin_cpu_supports ("avx2");
        return has;
    }

    /** The column update of byte samples eight at a time where the processor has AVX2:
        to[i] = (from[i] + entering[i]) - leaving[i] as in the four-lane form, either row
        left out when null. Returns how many samples it did. */
    __attribute__ ((target ("avx2"))) inline __m256 eightByteLanes (const uint8_t* p) noexcept
    {
        return _mm256_cvtepi32_ps (_mm256_cvtepu8_epi32 (_mm_loadl_epi64 ((const __m128i*) p)));
    }

    __attribute__ ((target ("avx2")))
    inline size_t updateByteColumnsInEights (const float* from, float* to, size_t n, const uint8_t* entering,
                                             const uint8_t* leaving) noexcept
    {
        size_t i = 0;
        if (entering != nullptr && leaving != nullptr)
            for (; i + 8 <= n; i += 8)
                _mm256_storeu_ps (to + i, _mm256_sub_ps (_mm256_add_ps (_mm256_loadu_ps (from + i), eightByteLanes (entering + i)), eightByteLanes (leaving + i)));
        else if (entering != nullptr)
            for (; i + 8 <= n; i += 8)
                _mm256_storeu_ps (to + i, _mm256_add_ps (_mm256_loadu_ps (from + i), eightByteLanes (entering + i)));
        else if (leaving != nullptr)
            for (; i + 8 <= n; i += 8)
                _mm256_storeu_ps (to + i, _mm256_sub_ps (_mm256_loadu_ps (from + i), eightByteLanes (leaving + i)));
        return i;
    }
   #endif

    /** One window: output position p covers p - before .. p + after, in both directions. */
    struct Window
    {
        int before = 0, after = 0;
    };

    /** The area blurred: the image extent read (width x height) and the inclusive
        output rectangle, already inside the extent and not empty. */
    struct Area
    {
        int width = 0, height = 0;
        int left = 0, top = 0, right = -1, bottom = -1;
    };

    /** Where the blur reads its source. When the destination is the source, each row
        is saved into a ring just before its output row is written, because the window
        still needs it until it has moved past: rows y - before - 1 .. y are live at
        output row y, so the ring holds before + 2 rows instead of a copy of the whole
        image (fresh pages cost far more than the bytes they hold). */
    enum class SourceUse
    {
        separate,
        overwrittenByOutput
    };

    template <int Channels, typename Sample>
    class RunningSums
    {
    public:
        typedef typename LanesOf<Channels>::Type Lanes;

        RunningSums (const Sample* sourceSamples, size_t sourceStride, const Area& areaToBlur, Window w,
                     SourceUse use)
            : source (sourceSamples), stride (sourceStride), area (areaToBlur), window (w)
        {
            firstColumn = std::max (area.left - window.before, 0);
            lastSweep = area.right + window.after;
            lastColumn = std::min (lastSweep, area.width - 1);
            span = window.before + window.after + 1;
            rowSamples = (size_t) (lastColumn - firstColumn + 1) * Channels;
            columns.assign (rowSamples, 0.0f);
            if (use == SourceUse::overwrittenByOutput)
            {
                ringRows = std::min (window.before + 2, area.bottom - area.top + 1);
                ring.reset (new Sample[(size_t) ringRows * rowSamples]);
            }
        }

        /** Runs the blur, calling sink.put (x, sums, count) for every output pixel of a
            row between sink.beginRow (y) and sink.endRow (y, original), where original
            points to the source row y as it was, from column 0 when the area starts
            there. */
        template <typename Sink>
        void run (Sink& sink)
        {
            const int primeFirst = std::max (area.top - window.before - 1, 0);
            const int primeLast = std::min (area.top + window.after - 1, area.height - 1);
            for (int row = primeFirst; row <= primeLast; ++row)
                updateColumns (rowPointer (row), nullptr);

            for (int y = area.top; y <= area.bottom; ++y)
            {
                const int entering = y + window.after, leaving = y - window.before - 1;
                updateColumns (entering < area.height ? rowPointer (entering) : nullptr,
                               leaving >= 0 ? rowPointer (leaving) : nullptr);
                if (ring != nullptr)
                {
                    std::memcpy (ringRow (y), source + (size_t) y * stride + (size_t) firstColumn * Channels,
                                 rowSamples * sizeof (Sample));
                    lastSaved = y;
                }
                sink.beginRow (y);
                sweepRow (sink);
                sink.endRow (y, rowPointer (y));
            }
        }

        /** run() for a separate source, two rows at a time: the column sums of the second
            row are made from the first's in an array of their own, and both rows are swept
            in one loop, so their chains of additions overlap. Every row sees the same
            additions in the same order as in run(); second takes the second row of each
            pair (a copy of sink will do for writers that keep only the current row). */
        template <typename Sink>
        void runInPairs (Sink& sink, Sink& second)
        {
            if (ring != nullptr)
            {
                run (sink);
                return;
            }
            const int primeFirst = std::max (area.top - window.before - 1, 0);
            const int primeLast = std::min (area.top + window.after - 1, area.height - 1);
            for (int row = primeFirst; row <= primeLast; ++row)
                updateColumns (rowPointer (row), nullptr);

            std::vector<float> next (columns.size());
            for (int y = area.top; y <= area.bottom; y += 2)
            {
                updateColumnsFor (y, columns.data(), columns.data(), columnCount);
                if (y == area.bottom)
                {
                    sink.beginRow (y);
                    sweepRow (sink);
                    sink.endRow (y, rowPointer (y));
                    break;
                }
                float nextCount = columnCount;
                updateColumnsFor (y + 1, columns.data(), next.data(), nextCount);
                sink.beginRow (y);
                second.beginRow (y + 1);
                RowPair<Sink> pair { *this, { columns.data(), columnCount, {}, 0.0f, sink },
                                            { next.data(), nextCount, {}, 0.0f, second } };
                forEachSegment (pair);
                sink.endRow (y, rowPointer (y));
                second.endRow (y + 1, rowPointer (y + 1));
                columns.swap (next);
                columnCount = nextCount;
            }
        }

    private:
        /** The running state of one row's sweep over its column sums. */
        template <typename Sink>
        struct RowSweep
        {
            const float* sums;
            float perColumn;
            Lanes sum;
            float count;
            Sink& sink;
        };

        template <typename Sink>
        struct OneRow
        {
            const RunningSums& owner;
            RowSweep<Sink> row;

            template <bool Enter, bool Leave, bool Output>
            void run (int from, int to) noexcept  { owner.sweep<Enter, Leave, Output> (from, to, row); }
        };

        template <typename Sink>
        struct RowPair
        {
            const RunningSums& owner;
            RowSweep<Sink> first, second;

            template <bool Enter, bool Leave, bool Output>
            void run (int from, int to) noexcept  { owner.sweepPair<Enter, Leave, Output> (from, to, first, second); }
        };

        /** The column sums after row y's update, made from from into to (which may be
            from), with the count alike. */
        void updateColumnsFor (int y, const float* from, float* to, float& count) const noexcept
        {
            const int entering = y + window.after, leaving = y - window.before - 1;
            updateColumnSums (from, to, count, entering < area.height ? rowPointer (entering) : nullptr,
                              leaving >= 0 ? rowPointer (leaving) : nullptr);
        }

        Sample* ringRow (int row) const noexcept
        {
            return ring.get() + (size_t) (row % ringRows) * rowSamples;
        }

        const Sample* rowPointer (int row) const noexcept
        {
            if (ring != nullptr && row >= area.top && row <= lastSaved)
                return ringRow (row);
            return source + (size_t) row * stride + (size_t) firstColumn * Channels;
        }

        /** Adds the entering row to the column sums, then subtracts the leaving one. */
        void updateColumns (const Sample* entering, const Sample* leaving) noexcept
        {
            updateColumnSums (columns.data(), columns.data(), columnCount, entering, leaving);
        }

        /** The column sums of from with the entering row added, then the leaving one
            subtracted, into to (which may be from); count alike. */
        void updateColumnSums (const float* from, float* to, float& count, const Sample* entering,
                               const Sample* leaving) const noexcept
        {
            if (entering != nullptr)
                count += 1.0f;
            if (leaving != nullptr)
                count -= 1.0f;

            const size_t n = columns.size();
            size_t i = 0;
           #if defined (__x86_64__)
            if constexpr (std::is_same<Sample, uint8_t>::value)
                if ((entering != nullptr || leaving != nullptr) && columnUpdatesInEights())
                    i = updateByteColumnsInEights (from, to, n, entering, leaving);
           #endif
            if (entering != nullptr && leaving != nullptr)
            {
                for (; i + 4 <= n; i += 4)
                    storeLanes (to + i, (loadLanes (from + i) + toLanes (entering + i)) - toLanes (leaving + i));
                for (; i < n; ++i)
                    to[i] = (from[i] + (float) entering[i]) - (float) leaving[i];
            }
            else if (entering != nullptr)
            {
                for (; i + 4 <= n; i += 4)
                    storeLanes (to + i, loadLanes (from + i) + toLanes (entering + i));
                for (; i < n; ++i)
                    to[i] = from[i] + (float) entering[i];
            }
            else if (leaving != nullptr)
            {
                for (; i + 4 <= n; i += 4)
                    storeLanes (to + i, loadLanes (from + i) - toLanes (leaving + i));
                for (; i < n; ++i)
                    to[i] = from[i] - (float) leaving[i];
            }
            else if (to != from)
                std::memcpy (to, from, n * sizeof (float));
        }

        /** The row's sweep from firstColumn to lastSweep, cut at the columns where
            entering, leaving or output starts or stops, so the inner loops carry no
            tests. */
        template <typename Sink>
        void sweepRow (Sink& sink)
        {
            OneRow<Sink> one { *this, { columns.data(), columnCount, {}, 0.0f, sink } };
            forEachSegment (one);
        }

        /** Calls segments.run<Enter, Leave, Output> (from, to) for each stretch of the sweep
            in order. */
        template <typename Segments>
        void forEachSegment (Segments& segments) const
        {
            const int stops[] = { area.width, firstColumn + span, area.left + window.after, lastSweep + 1 };
            int c = firstColumn;
            while (c <= lastSweep)
            {
                int next = lastSweep + 1;
                for (int s : stops)
                    if (s > c && s < next)
                        next = s;

                const int kind = (c < area.width ? 1 : 0) | (c >= firstColumn + span ? 2 : 0)
                                 | (c >= area.left + window.after ? 4 : 0);
                switch (kind)
                {
                    case 0:  break;
                    case 1:  segments.template run<true,  false, false> (c, next); break;
                    case 2:  segments.template run<false, true,  false> (c, next); break;
                    case 3:  segments.template run<true,  true,  false> (c, next); break;
                    case 4:  segments.template run<false, false, true>  (c, next); break;
                    case 5:  segments.template run<true,  false, true>  (c, next); break;
                    case 6:  segments.template run<false, true,  true>  (c, next); break;
                    default: segments.template run<true,  true,  true>  (c, next); break;
                }
                c = next;
            }
        }

        template <bool Enter, bool Leave, bool Output, typename Sink>
        void step (int c, RowSweep<Sink>& row) const noexcept
        {
            if (Enter)
            {
                row.sum = row.sum + column (row.sums + (size_t) (c - firstColumn) * Channels);
                row.count = row.count + row.perColumn;
            }
            if (Leave)
            {
                row.sum = row.sum - column (row.sums + (size_t) (c - span - firstColumn) * Channels);
                row.count = row.count - row.perColumn;
            }
            if (Output)
                row.sink.put (c - window.after, row.sum, row.count);
        }

        template <bool Enter, bool Leave, bool Output, typename Sink>
        void sweep (int from, int to, RowSweep<Sink>& row) const noexcept
        {
            RowSweep<Sink> r = row;     // kept in registers through the loop
            for (int c = from; c < to; ++c)
                step<Enter, Leave, Output> (c, r);
            row.sum = r.sum;
            row.count = r.count;
        }

        template <bool Enter, bool Leave, bool Output, typename Sink>
        void sweepPair (int from, int to, RowSweep<Sink>& first, RowSweep<Sink>& second) const noexcept
        {
            RowSweep<Sink> a = first, b = second;
            for (int c = from; c < to; ++c)
            {
                step<Enter, Leave, Output> (c, a);
                step<Enter, Leave, Output> (c, b);
            }
            first.sum = a.sum;
            first.count = a.count;
            second.sum = b.sum;
            second.count = b.count;
        }

        static Lanes column (const float* p) noexcept
        {
            Lanes v;
            std::memcpy (&v, p, sizeof (Lanes));
            return v;
        }

        static Lanes4 loadLanes (const float* p) noexcept        { return toLanes (p); }
        static void storeLanes (float* p, Lanes4 v) noexcept     { std::memcpy (p, &v, 16); }

        const Sample* source;
        size_t stride;
        Area area;
        Window window;
        int firstColumn = 0, lastColumn = 0, lastSweep = 0, span = 1;
        size_t rowSamples = 0;
        float columnCount = 0.0f;
        std::vector<float> columns;
        std::unique_ptr<Sample[]> ring;
        int ringRows = 0, lastSaved = -1;
    };

    /** truncate(value) limited to 0..maximum, for a float that may be NaN or far out of
        range after rounding in large sums. */
    inline int truncateToRange (float value, int maximum) noexcept
    {
        if (! (value > 0.0f))
            return 0;
        if (value >= (float) maximum)
            return maximum;
        return (int) value;
    }
    /** Writes the means of a colour blur into rows of four-byte pixels: each channel
        truncate(sum / count), limited to 0..255. */
    struct RgbaMeanWriter
    {
        uint8_t* pixels = nullptr;
        size_t stride = 0;
        uint8_t* row = nullptr;

        void beginRow (int y) noexcept { row = pixels + (size_t) y * stride; }
        template <typename Original> void endRow (int, const Original*) noexcept {}

        void put (int x, Lanes4 sum, float count) noexcept
        {
            storeTruncatedBytes (row + (size_t) x * 4, sum / count);
        }
    };

    /** Writes the means of a one-channel blur: truncated and limited to 0..maximum for
        integer samples, the plain quotient for floats. */
    template <typename Sample>
    struct ChannelMeanWriter
    {
        Sample* samples = nullptr;
        size_t stride = 0;
        int maximum = 255;
        Sample* row = nullptr;

        void beginRow (int y) noexcept { row = samples + (size_t) y * stride; }
        template <typename Original> void endRow (int, const Original*) noexcept {}

        void put (int x, float sum, float count) noexcept
        {
            if constexpr (std::is_floating_point<Sample>::value)
                row[x] = sum / count;
            else
                row[x] = (Sample) truncateToRange (sum / count, maximum);
        }
    };

}
