/*
 * Paints stroke lists into an alpha mask through a round brush kept in file-level state, colours
 * strokes from an image, and walks a pixel line to test it against a mask. strokeBrush and
 * strokeBrushBuilds are shared by every call, so paintStrokesIntoMask calls must not run at the
 * same time.
 */
#include "BrushStrokes.h"
#include "BrushDabs.h"

#include "foundation/PixelOpsInternal.h"

#include <cstdlib>

using pixelops::clampByte;
using pixelops::truncToInt;

namespace
{
    std::unique_ptr<SxBrush> strokeBrush;
    int strokeBrushBuilds = 0;

    SxBrush& brushForDiameter (float diameter)
    {
        if (strokeBrush == nullptr || strokeBrush->diameter != diameter)
        {
            // The old brush is freed before the new one is made.
            strokeBrush.reset();
            strokeBrush = std::make_unique<SxBrush> ((float) truncToInt (diameter), 0.5f, 1.0f);
            strokeBrush->buildTip();
            ++strokeBrushBuilds;
        }
        return *strokeBrush;
    }

    /** The paint strength of a stroke: opacities up to 1 are fractions, larger ones byte
        values; limited rather than wrapped into a byte. */
    uint8_t paintStrengthOf (float opacity)
    {
        // e.g. 0.5 gives 127, 1.0 gives 255, 1.5 gives 1 and 300 gives 255.
        return (uint8_t) clampByte (truncToInt (opacity <= 1.0f ? opacity * 255.0f : opacity));
    }
}

void paintStrokesIntoMask (SxImageAlphaByte& mask, const StrokeList& strokes)
{
    for (const SxStroke& stroke : strokes)
    {
        SxBrush& brush = brushForDiameter (stroke.mDiameter);
        // Erasing takes the float opacity as given; only painting converts it to a byte.
        if (stroke.strokeStyle == 1)
        {
            for (const FloatPoint& p : stroke.mLine)
                eraseBrushDabFromMask (mask, nullptr, p, brush, stroke.mOpacity);
            continue;
        }
        const uint8_t strength = paintStrengthOf (stroke.mOpacity);
        for (const FloatPoint& p : stroke.mLine)
            paintBrushDabIntoMask (mask, nullptr, p, strength, brush);
    }
}

int getStrokeBrushBuildCount() noexcept
{
    return strokeBrushBuilds;
}

void colorStrokesFromImage (const SxImageRgbaBytes& image, StrokeList& strokes)
{
    if (! image.hasPixels())
        return;
    for (SxStroke& stroke : strokes)
    {
        if (stroke.mLine.empty())
            continue;
        // Lines of 1, 4 and 5 points pick points 0, 2 and 2.
        const FloatPoint& p = stroke.mLine[(size_t) ((double) stroke.mLine.size() * 0.5)];
        const int x = std::clamp (truncToInt (p.x), 0, image.getWidth() - 1);
        const int y = std::clamp (truncToInt (p.y), 0, image.getHeight() - 1);
        stroke.mColor = loadPixel (pixelops::pixelAt (image, x, y));
    }
}

bool isLineInsideMask (FloatPoint a, FloatPoint b, int threshold, const SxImageAlphaByte& mask)
{
    int x = truncToInt (a.x), y = truncToInt (a.y);
    const int x1 = truncToInt (b.x), y1 = truncToInt (b.y);
    // 64-bit differences cannot overflow, even when the ends truncate to far-apart saturated ints.
    const int64_t dx = std::abs ((int64_t) x1 - x), dy = std::abs ((int64_t) y1 - y);
    const int sx = x1 >= x ? 1 : -1, sy = y1 >= y ? 1 : -1;
    const bool alongX = dx >= dy;
    const int64_t major = alongX ? dx : dy, minor = alongX ? dy : dx;

    // The walk ends at the first pixel outside the mask, so a far-off end costs nothing.
    int64_t error = 2 * minor - major;
    // e.g. (0,0) to (3,1): dx = 3, dy = 1 and error starts at -1. The walk visits (0,0), (1,0),
    // (2,1), (3,1), one pixel per major step.
    for (int64_t k = 0; k <= major; ++k)
    {
        // A mask without data counts as outside, so the answer is false.
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height || mask.data == nullptr
            || mask.data[(size_t) y * (size_t) mask.width + (size_t) x] < threshold)
            return false;
        if (error >= 0)
        {
            (alongX ? y : x) += alongX ? sy : sx;
            error -= 2 * major;
        }
        error += 2 * minor;
        (alongX ? x : y) += alongX ? sx : sy;
    }
    return true;
}
