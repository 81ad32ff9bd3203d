// Lines and circles.
#include "PixelOps.h"
#include "PixelOpsInternal.h"

#include <algorithm>
#include <cstdlib>

using namespace pixelops;

void drawLine (SxImageRgbaBytes& image, FloatPoint a, FloatPoint b, uint32_t value) noexcept
{
    if (! image.hasPixels())
        return;
    // walkClippedLine passes only coordinates inside the image, which is what lets
    // setPixelUnchecked skip its own test.
    walkClippedLine (image.getWidth(), image.getHeight(), a, b,
                     [&] (int x, int y) { setPixelUnchecked (image, value, x, y); });
}

namespace
{
    /** The midpoint circle: calls first () once, then step (px, py) for each round. */
    template <typename First, typename Step>
    void walkMidpointCircle (float radius, First first, Step step)
    {
        // Integer state of the midpoint test: f is the decision value 1 - r and ddy its change per
        // inward step; radius 3 starts at f = -2, ddy = -6, point (0, 3).
        int f = truncToInt (1.0f - radius), ddy = truncToInt (-2.0f * radius);
        int px = 0, py = truncToInt (radius);
        first();
        // One octant is walked from the top until px reaches py; radius 3 steps to (1, 3), then f
        // = 1 moves inward and gives (2, 2), ending the loop.
        while (px < py)
        {
            if (f >= 0)
            {
                --py;
                ddy += 2;
                f += ddy;
            }
            ++px;
            f += 2 * px + 1;
            step (px, py);
        }
    }
}

void fillCircle (SxImageRgbaBytes& image, FloatPoint centre, float radius, uint32_t value) noexcept
{
    const float cx = centre.x, cy = centre.y;
    auto span = [&] (float xa, float ya, float xb, float yb) { drawLine (image, { xa, ya }, { xb, yb }, value); };

    // The two diameters use the float radius; each round adds four horizontal spans, mirroring
    // (px, py) into all eight octants.
    walkMidpointCircle (radius,
        [&] {
            span (cx, cy - radius, cx, cy + radius);
            span (cx - radius, cy, cx + radius, cy);
        },
        [&] (int px, int py) {
            const float fx = (float) px, fy = (float) py;
            span (cx - fx, cy + fy, cx + fx, cy + fy);
            span (cx - fx, cy - fy, cx + fx, cy - fy);
            span (cx - fy, cy + fx, cx + fy, cy + fx);
            span (cx - fy, cy - fx, cx + fy, cy - fx);
        });
}

void drawCircle (SxImageRgbaBytes& image, FloatPoint centre, float radius, uint32_t value) noexcept
{
    const float cx = centre.x, cy = centre.y;
    auto point = [&] (float x, float y) {
        const int ix = truncToInt (x), iy = truncToInt (y);
        // Each point is truncated and tested on its own, so a circle partly off the image draws
        // only its visible points.
        if (ix >= 0 && iy >= 0 && ix < image.getWidth() && iy < image.getHeight() && image.hasPixels())
            setPixelUnchecked (image, value, ix, iy);
    };

    walkMidpointCircle (radius,
        [&] {
            point (cx, cy + radius);
            point (cx, cy - radius);
            point (cx + radius, cy);
            point (cx - radius, cy);
        },
        [&] (int px, int py) {
            const float fx = (float) px, fy = (float) py;
            // Four sign pairs times the swap of px and py give the eight mirror points; the last
            // round with px == py plots each point twice.
            for (float sx : { -1.0f, 1.0f })
                for (float sy : { -1.0f, 1.0f })
                {
                    point (cx + sx * fx, cy + sy * fy);
                    point (cx + sx * fy, cy + sy * fx);
                }
        });
}
