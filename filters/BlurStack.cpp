#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>
#include <vector>

using namespace blursupport;

namespace
{
    /** sum / (r + 1)^2 rounded down, through a table while the table stays small (sums
        are always below 256 x (r + 1)^2), by division beyond that: both give the same
        quotient. */
    class TentDivider
    {
    public:
        explicit TentDivider (int r) : divisor ((int64_t) (r + 1) * (r + 1))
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
            return table.empty() ? (uint8_t) (sum / divisor) : table[(size_t) sum];
        }

    private:
        int64_t divisor;
        std::vector<uint8_t> table;
    };

    /** One tent-weighted line: n values read every inStride bytes, positions beyond the
        ends taken from the end values, results written every outStride bytes. The
        weighted sum moves on by the pixels about to gain weight minus those about to
        lose it. */
    void stackBlurLine (const uint8_t* in, size_t inStride, int n, int r, const TentDivider& divide,
                        uint8_t* out, size_t outStride) noexcept
    {
        auto at = [&] (int64_t i) -> int64_t
        {
            return in[(size_t) std::clamp<int64_t> (i, 0, n - 1) * inStride];
        };

        const int64_t r1 = r + 1;
        const int64_t inside = std::min<int64_t> (r, n - 1);
        int64_t sum = at (0) * r1 * (r1 + 1) / 2;
        for (int64_t i = 1; i <= inside; ++i)
            sum += at (i) * (r1 - i);
        sum += at (n - 1) * (r - inside) * (r - inside + 1) / 2;

        int64_t leaving = at (0) * r1;  // positions x - r .. x
        int64_t entering = 0;           // positions x + 1 .. x + r + 1
        const int64_t enteringInside = std::min<int64_t> (r1, n - 1);
        for (int64_t j = 1; j <= enteringInside; ++j)
            entering += at (j);
        entering += at (n - 1) * (r1 - enteringInside);

        for (int x = 0; x < n; ++x)
        {
            out[(size_t) x * outStride] = divide (sum);
            sum += entering - leaving;
            leaving += at (x + 1) - at (x - r);
            entering += at (x + r + 2) - at (x + 1);
        }
    }
}

void stackBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    int w = 0, h = 0;
    if (! commonAreaOrCopy (source, destination, radius, 1.0f, w, h))
        return;
    const int r = truncateInto (radius, 1, 1 << 20);
    const TentDivider divide (r);

    // The horizontal results are bytes already (quotients below 256), so one byte plane
    // of four channels holds them. The source is read completely before the destination
    // is written, which lets the destination be the source.
    std::vector<uint8_t> rows ((size_t) w * (size_t) h * 4);
    const size_t stride = (size_t) w * 4;
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 4; ++c)
            stackBlurLine (source.getRowPointer (y) + c, 4, w, r, divide, rows.data() + (size_t) y * stride + c, 4);

    const size_t destinationStride = (size_t) destination.getLineStride();
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
            stackBlurLine (rows.data() + (size_t) x * 4 + c, stride, h, r, divide,
                           destination.getPixels() + (size_t) x * 4 + (size_t) c, destinationStride);
}
