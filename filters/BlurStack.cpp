#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>
#include <vector>

using namespace blursupport;

namespace
{
    /** sum / (r + 1)^2 rounded down (sums are always below 256 x (r + 1)^2): through a
        table while the table stays small, beyond that by a reciprocal whose estimate is
        corrected to the exact quotient, which a hardware division would give too but
        many times slower. */
    class TentDivider
    {
    public:
        explicit TentDivider (int r) : divisor ((int64_t) (r + 1) * (r + 1)), reciprocal (1.0 / (double) divisor)
        {
            if (divisor * 256 <= (int64_t) 1 << 20)
            {
                table.resize ((size_t) (divisor * 256));
                for (size_t i = 0; i < table.size(); ++i)
                    table[i] = (uint8_t) ((int64_t) i / divisor);
            }
        }

        uint8_t operator() (int64_t sum) const noexcept
        {
            if (! table.empty())
                return table[(size_t) sum];
            int64_t q = (int64_t) ((double) sum * reciprocal);
            q += (q + 1) * divisor <= sum ? 1 : 0;
            q -= q * divisor > sum ? 1 : 0;
            return (uint8_t) q;
        }

    private:
        int64_t divisor;
        double reciprocal;
        std::vector<uint8_t> table;
    };

    /** The running sums of one tent-weighted line at a position x: the weighted sum,
        the pixels x - r .. x (about to lose weight) and x + 1 .. x + r + 1 (about to
        gain it). Moving on by one adds the gaining pixels and drops the losing ones. */
    struct TentSums
    {
        int64_t sum = 0, leaving = 0, entering = 0;

        void add (int64_t value, int64_t inSum, int64_t inLeaving, int64_t inEntering) noexcept
        {
            sum += value * inSum;
            leaving += value * inLeaving;
            entering += value * inEntering;
        }

        /** From x to x + 1, given the values at x + 1, x - r and x + r + 2. */
        void advance (int64_t next, int64_t dropped, int64_t arriving) noexcept
        {
            sum += entering - leaving;
            leaving += next - dropped;
            entering += arriving - next;
        }
    };

    /** The sums at position 0 of a line of n values whose ends extend: calls
        term (position, weight in the sum, in leaving, in entering) for each position
        that contributes, positions beyond the ends folded onto the end values. */
    template <typename Term>
    void forEachStartTerm (int n, int r, Term term)
    {
        const int64_t r1 = r + 1;
        const int inSum = std::min (r, n - 1), inEntering = (int) std::min<int64_t> (r1, n - 1);
        term (0, r1 * (r1 + 1) / 2, r1, 0);
        for (int i = 1; i <= inEntering; ++i)
            term (i, i <= inSum ? r1 - i : 0, 0, 1);
        if (inEntering < r1)  // the window reaches past the far end
            term (n - 1, (int64_t) (r - inSum) * (r - inSum + 1) / 2, 0, r1 - inEntering);
    }

    /** One tent-weighted line, read every inStride bytes, written every outStride. */
    void stackBlurLine (const uint8_t* in, size_t inStride, int n, int r, const TentDivider& divide,
                        uint8_t* out, size_t outStride) noexcept
    {
        auto at = [&] (int64_t i) -> int64_t { return in[(size_t) std::clamp<int64_t> (i, 0, n - 1) * inStride]; };
        TentSums sums;
        forEachStartTerm (n, r, [&] (int i, int64_t a, int64_t b, int64_t c) { sums.add (at (i), a, b, c); });
        for (int x = 0; x < n; ++x)
        {
            out[(size_t) x * outStride] = divide (sums.sum);
            if (x >= r && x + r + 2 < n)  // the window lies inside the line
                sums.advance (in[(size_t) (x + 1) * inStride], in[(size_t) (x - r) * inStride],
                              in[(size_t) (x + r + 2) * inStride]);
            else
                sums.advance (at (x + 1), at (x - r), at (x + r + 2));
        }
    }

    /** The horizontal results, kept for the rows the vertical window can still reach:
        2r + 3 rows (y - r .. y + r + 2), computed as the window first needs them. The
        source rows are therefore read in order and each before its output row is
        written, so the destination may be the source. */
    class HorizontalRows
    {
    public:
        HorizontalRows (const SxImageRgbaBytes& s, int width, int height, int r, const TentDivider& d)
            : source (s), w (width), h (height), radius (r), divide (d),
              slots ((int) std::min<int64_t> (2 * (int64_t) r + 3, height)), rows ((size_t) slots * (size_t) width * 4)
        {
        }

        /** The horizontal result of row clamp(y, 0, h - 1). */
        const uint8_t* row (int y)
        {
            y = std::clamp (y, 0, h - 1);
            for (; computed < y; ++computed)
                for (int c = 0; c < 4; ++c)
                    stackBlurLine (source.getRowPointer (computed + 1) + c, 4, w, radius, divide, slot (computed + 1) + c, 4);
            return slot (y);
        }

    private:
        uint8_t* slot (int y) { return rows.data() + (size_t) (y % slots) * (size_t) w * 4; }

        const SxImageRgbaBytes& source;
        const int w, h, radius;
        const TentDivider& divide;
        const int slots;
        std::vector<uint8_t> rows;
        int computed = -1;
    };
}

void stackBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    int w = 0, h = 0;
    if (! commonAreaOrCopy (source, destination, radius, 1.0f, w, h))
        return;
    const int r = truncateInto (radius, 1, 1 << 20);
    const TentDivider divide (r);
    HorizontalRows horizontal (source, w, h, r, divide);

    // The vertical pass runs over whole rows: one set of tent sums per column and channel.
    const size_t lanes = (size_t) w * 4;
    std::vector<TentSums> columns (lanes);
    forEachStartTerm (h, r, [&] (int y, int64_t a, int64_t b, int64_t c)
    {
        const uint8_t* values = horizontal.row (y);
        for (size_t i = 0; i < lanes; ++i)
            columns[i].add (values[i], a, b, c);
    });

    for (int y = 0; y < h; ++y)
    {
        uint8_t* out = destination.getRowPointer (y);
        for (size_t i = 0; i < lanes; ++i)
            out[i] = divide (columns[i].sum);
        if (y == h - 1)
            break;
        const uint8_t* next = horizontal.row (y + 1);
        const uint8_t* dropped = horizontal.row (y - r);
        const uint8_t* arriving = horizontal.row (y + r + 2);
        for (size_t i = 0; i < lanes; ++i)
            columns[i].advance (next[i], dropped[i], arriving[i]);
    }
}
