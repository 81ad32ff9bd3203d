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
    const int width = image.getWidth(), height = image.getHeight();
    const int x1 = truncToInt (a.x), y1 = truncToInt (a.y), x2 = truncToInt (b.x), y2 = truncToInt (b.y);

    if (x1 == x2 && y1 == y2)
    {
        // Tested on the float point, so (-0.5, 0) is outside although it truncates to 0.
        if (a.x >= 0.0f && a.x < (float) width && a.y >= 0.0f && a.y < (float) height)
            setPixelUnchecked (image, value, x1, y1);
        return;
    }

    const int xmin = std::max (std::min (x1, x2), 0), xmax = std::min (std::max (x1, x2), width - 1);
    const int ymin = std::max (std::min (y1, y2), 0), ymax = std::min (std::max (y1, y2), height - 1);
    const int64_t dx = (int64_t) x2 - x1, dy = (int64_t) y2 - y1;

    // One pixel per step along the longer axis; the other coordinate is the running
    // offset divided with truncation toward zero, so both directions give the same pixels.
    if (std::llabs (dx) < std::llabs (dy))
    {
        int64_t numerator = ((int64_t) ymin - y1) * dx;
        for (int y = ymin; y <= ymax; ++y, numerator += dx)
        {
            const int64_t x = x1 + numerator / dy;
            if (x >= xmin && x <= xmax)
                setPixelUnchecked (image, value, (int) x, y);
        }
    }
    else
    {
        int64_t numerator = ((int64_t) xmin - x1) * dy;
        for (int x = xmin; x <= xmax; ++x, numerator += dy)
        {
            const int64_t y = y1 + numerator / dx;
            if (y >= ymin && y <= ymax)
                setPixelUnchecked (image, value, x, (int) y);
        }
    }
}

namespace
{
    /** The midpoint circle: calls first () once, then step (px, py) for each round. */
    template <typename First, typename Step>
    void walkMidpointCircle (float radius, First first, Step step)
    {
        int f = truncToInt (1.0f - radius), ddy = truncToInt (-2.0f * radius);
        int px = 0, py = truncToInt (radius);
        first();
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
            for (float sx : { -1.0f, 1.0f })
                for (float sy : { -1.0f, 1.0f })
                {
                    point (cx + sx * fx, cy + sy * fy);
                    point (cx + sx * fy, cy + sy * fx);
                }
        });
}
