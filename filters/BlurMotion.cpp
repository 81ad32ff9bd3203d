#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace blursupport;

namespace
{
    struct Step
    {
        int dx = 0, dy = 0;
    };

    /** The Bresenham walk from (0, 0) towards (dx, dy), length positions, the start
        first. It is the same for every pixel, so it is traced once; the error term
        starts at 2 x minor - major and the minor coordinate steps whenever it is not
        negative. */
    std::vector<Step> traceWalk (int dx, int dy, int length)
    {
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        const bool xMajor = std::abs (dx) >= std::abs (dy);
        const int major = xMajor ? std::abs (dx) : std::abs (dy);
        const int minor = xMajor ? std::abs (dy) : std::abs (dx);

        std::vector<Step> walk ((size_t) length);
        int error = 2 * minor - major;
        Step at;
        for (int k = 0; k < length; ++k)
        {
            walk[(size_t) k] = at;
            if (error >= 0)
            {
                (xMajor ? at.dy : at.dx) += xMajor ? sy : sx;
                error -= 2 * major;
            }
            error += 2 * minor;
            (xMajor ? at.dx : at.dy) += xMajor ? sx : sy;
        }
        return walk;
    }
}

void motionBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float length, float angle)
{
    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    // A walk longer than the image's larger side stops at the edge anyway; beyond
    // that only the step direction matters, which dx and dy at the full length keep.
    const int fullLength = truncateInto (length, 0, 1 << 24);
    if (fullLength <= 0 || w < 1 || h < 1 || ! std::isfinite (angle))
    {
        copyImage (source, destination);
        return;
    }
    const int dx = (int) (std::cos (angle) * (float) fullLength);
    const int dy = (int) (std::sin (angle) * (float) fullLength);
    const std::vector<Step> walk = traceWalk (dx, dy, std::min (fullLength, std::max (w, h) + 1));

    SourceOrCopy<SxImageRgbaBytes> from (source, destination);
    const SxImageRgbaBytes& s = from.get();
    for (int y = 0; y < h; ++y)
    {
        uint8_t* out = destination.getRowPointer (y);
        for (int x = 0; x < w; ++x, out += 4)
        {
            int64_t alpha = 0, red = 0, green = 0, blue = 0;
            int visited = 0;
            for (const Step& step : walk)
            {
                const int px = x + step.dx, py = y + step.dy;
                if (px < 0 || px >= w || py < 0 || py >= h)
                    break;
                const uint8_t* p = s.getRowPointer (py) + (size_t) px * 4;
                alpha += p[0];
                red += p[1] * p[0];
                green += p[2] * p[0];
                blue += p[3] * p[0];
                ++visited;
            }
            const int meanAlpha = (int) (alpha / visited);
            out[0] = (uint8_t) meanAlpha;
            if (meanAlpha != 0)
            {
                out[1] = (uint8_t) (red / alpha);
                out[2] = (uint8_t) (green / alpha);
                out[3] = (uint8_t) (blue / alpha);
            }
        }
    }
}
