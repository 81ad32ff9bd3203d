/*
 * Image operations that read pixels other than the one they write. glowHighlightsRgba builds a
 * glow layer weighted by brightness, box-blurs it and composites it back. The two spreads share
 * forEachSpread, so an RGBA image and a mask spread with one seed and radius move the same pixels.
 * placeImageAt resizes into a temporary only when the size differs. The median filter screens the
 * radius and hands over to medianOfRgbWindows, which slides per-channel histograms along each row.
 * lightVectorFromAngles fills EmbossLight, and rowToGrayThroughTable compacts a row to grey in
 * place.
 */
#include "GlowSpread.h"

#include "BlendRules.h"
#include "ColorAdjust.h"
#include "Blur.h"
#include "SeededSequence.h"
#include "foundation/PixelOps.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace blendrules;

void glowHighlightsRgba (SxImageRgbaBytes&, SxImageRgbaBytes& image, uint32_t colour, float width, float blur, float opacity)
{
    SxImageRgbaBytes glow (image.getWidth(), image.getHeight());
    const int colourAlpha = channelOf (colour, 0);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const uint8_t* in = image.getRowPointer (y);
        uint8_t* out = glow.getRowPointer (y);
        for (int x = 0; x < image.getWidth(); ++x, in += 4, out += 4)
        {
            // The mean of R, G and B is taken in integers before scaling; with width 0.2 a mean of
            // 0.7 gives t = 0.5 and weight 1 - 2 * 0.25 = 0.5.
            const float d = (float) ((in[1] + in[2] + in[3]) / 3) / 255.0f;
            float e;
            if (d >= 1.0f - width)
                e = 1.0f;
            else if (d <= 1.0f - 2.0f * width)
                e = 0.0f;
            else
            {
                const float t = (1.0f - width - d) / width;
                e = 1.0f - (3.0f - 2.0f * t) * t * t;
            }
            // The source alpha scales the colour's alpha, truncated to an int.
            const int scaled = (uint8_t) (int) ((float) in[0] / 255.0f * (float) colourAlpha);
            storePixel (out, withAlpha (colour, (int) ((float) scaled * e)));
        }
    }

    const float radius = blur * 0.5f + 5.0f;
    // spare starts as a copy of glow and is the second buffer for every box pass; the order of
    // copies and composites below sets how the passes stack.
    SxImageRgbaBytes spare (glow);
    boxBlurRgba (spare, glow, radius);
    spare.copyFrom (glow);
    boxBlurRgba (spare, glow, radius);
    compositeOver (spare, glow);
    boxBlurRgba (spare, glow, radius);
    compositeOverWithOpacity (image, glow, opacity);
}

namespace
{
    /** Calls copy (fromX, fromY, toX, toY) for every pixel's seeded offset inside w x h. */
    template <typename Copy>
    void forEachSpread (int w, int h, float radius, int seed, Copy&& copy)
    {
        // A fresh generator per call is what makes a seed repeat its result.
        SeededSequence random (seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Both draws are taken before any bounds test, so a skipped pixel does not shift
                // the offsets of later pixels.
                const float u = random.next();
                const float v = random.next();
                // Example: radius 10, u = 0.3, x = 5 gives int(3 + 5 - 5) = 3; results in (-1, 0)
                // truncate to 0.
                const int nx = (int) (u * radius + (float) x - radius * 0.5f);
                if (nx < 0 || nx >= w)
                    continue;
                const int ny = (int) (v * radius + (float) y - radius * 0.5f);
                if (ny >= 0 && ny < h)
                    copy (x, y, nx, ny);
            }
    }
}

void spreadPixelsRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius, int seed)
{
    // The copy keeps every pixel that no offset reaches; when source and destination are one
    // image, later reads can see pixels that earlier copies wrote.
    if (&destination != &source)
        destination.copyFrom (source);
    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    forEachSpread (w, h, radius, seed, [&] (int x, int y, int nx, int ny)
    {
        uint8_t p[4];
        source.getPixel (p, x, y);
        destination.setPixelBytes (p, nx, ny);
    });
}

void spreadPixelsMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, int seed)
{
    if (&destination != &source)
        destination.copyFrom (source);
    const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
    forEachSpread (w, h, radius, seed, [&] (int x, int y, int nx, int ny)
    {
        destination.data[(size_t) ny * (size_t) destination.width + (size_t) nx]
            = source.data[(size_t) y * (size_t) source.width + (size_t) x];
    });
}

void placeImageAt (SxImageRgbaBytes& destination, const SxImageRgbaBytes& image, int width, int height, FloatPoint position)
{
    std::unique_ptr<SxImageRgbaBytes> resized;
    const SxImageRgbaBytes* placed = &image;
    if (image.getWidth() != width || image.getHeight() != height)
    {
        resized.reset (new SxImageRgbaBytes (image));
        resize (*resized, width, height, 3);
        placed = resized.get();
    }
    for (int y = (int) position.y; (float) y < (float) height + position.y; ++y)
    {
        if (y < 0 || y >= destination.getHeight())
            continue;
        uint8_t* row = destination.getRowPointer (y);
        for (int x = (int) position.x; (float) x < (float) width + position.x; ++x)
        {
            if (x < 0 || x >= destination.getWidth())
                continue;
            uint8_t p[4];
            placed->getPixel (p, (int) ((float) x - position.x), (int) ((float) y - position.y));
            compositePixelOver (row + (size_t) x * 4u, loadPixel (p));
        }
    }
}

void medianFilterRgbHistogram (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    const int w = destination.getWidth(), h = destination.getHeight();
    // The negated comparison also sends negative and NaN radii to the copy; for a 10-pixel-wide
    // image a radius of 4 copies, since 12 > 10.
    if (radius == 0.0f || 3.0f * radius > (float) w || 3.0f * radius > (float) h || ! (radius > 0.0f))
    {
        if (&destination != &source)
            destination.copyFrom (source);
        return;
    }
    // Rounds half up: 1.5 becomes a window radius of 2.
    medianOfRgbWindows (source, destination, (int) (radius + 0.5f));
}

void medianOfRgbWindows (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, int r, bool keepDestinationAlpha)
{
    std::unique_ptr<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* src = &source;
    if (&destination == &source)
    {
        // In place, the windows are read from a copy so written medians never feed later windows.
        copy.reset (new SxImageRgbaBytes (source));
        src = copy.get();
    }
    const int sw = src->getWidth(), sh = src->getHeight();
    const int w = std::min (sw, destination.getWidth()), h = std::min (sh, destination.getHeight());
    if (w < 1 || h < 1 || r < 0)
        return;

    const int n = 2 * r + 1;
    // r = 1 gives a 9-pixel window and rank 5, its middle value.
    const int rank = (int) std::ceil ((float) (n * n) * 0.5f);
    auto clampTo = [] (int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };

    // Three 256-bin histograms, R, G and B, one after another.
    std::vector<int> hist (768);
    auto addColumn = [&] (int column, int y, int sign)
    {
        // Column and row indices are clamped so edge pixels repeat.
        const int cx = clampTo (column, sw - 1);
        for (int dy = -r; dy <= r; ++dy)
        {
            const uint8_t* p = src->getRowPointer (clampTo (y + dy, sh - 1)) + (size_t) cx * 4u;
            hist[p[1]] += sign;
            hist[256 + p[2]] += sign;
            hist[512 + p[3]] += sign;
        }
    };

    for (int y = 0; y < h; ++y)
    {
        std::fill (hist.begin(), hist.end(), 0);
        // Each row rebuilds its histograms from scratch, starting with columns -r .. r for x = 0.
        for (int dx = -r; dx <= r; ++dx)
            addColumn (dx, y, 1);
        uint8_t* out = destination.getRowPointer (y);
        for (int x = 0; x < w; ++x, out += 4)
        {
            if (x > 0)
            {
                // Sliding one step removes the column that left the window and adds the one that
                // entered: 2 (2r + 1) updates instead of (2r + 1)^2.
                addColumn (x - r - 1, y, -1);
                addColumn (x + r, y, 1);
            }
            for (int c = 0; c < 3; ++c)
                out[c + 1] = (uint8_t) histogramPercentileIndex (hist.data() + 256 * c, rank);
            if (! keepDestinationAlpha)
            {
                uint8_t own[4];
                src->getPixel (own, x, y);
                // Alpha comes from the copy when in place, so it is the original alpha.
                out[0] = own[0];
            }
        }
    }
}

void lightVectorFromAngles (EmbossLight& light, float azimuth, float elevation, float width) noexcept
{
    constexpr double pi = 3.141592653589793;
    const double a = azimuth * pi / 180.0, e = elevation * pi / 180.0;
    // Components are scaled by 255 and truncated: azimuth 0 and elevation 0 give lightX 255,
    // lightY 0 and lightZ 0.
    light.lightX = (int) (std::cos (a) * std::cos (e) * 255.0);
    light.lightY = (int) (std::sin (a) * std::cos (e) * 255.0);
    light.lightZUnit = std::sin (e);
    light.lightZ = (int) (std::sin (e) * 255.0);
    // A width below 1 is treated as 1.
    const int t = (int) (1530.0f / std::max (width, 1.0f));
    light.normalZSquared = t * t;
    light.normalZTimesLightZ = light.lightZ * t;
    // The table is set to the identity.
    for (int i = 0; i < 256; ++i)
        light.table[i] = (uint8_t) i;
}

void rowToGrayThroughTable (uint8_t* row, int count, int bytesPerPixel, bool hasAlpha, const uint8_t* table) noexcept
{
    const uint8_t* in = row;
    // The write index never passes the read position, so compacting in place reads each byte
    // before it can be overwritten.
    if (bytesPerPixel < 3)
    {
        for (int i = 0; i < count; ++i, in += hasAlpha ? 2 : 1)
            row[i] = table[hasAlpha ? (in[0] * in[1]) / 255 : in[0]];
        return;
    }
    for (int i = 0; i < count; ++i, in += hasAlpha ? 4 : 3)
    {
        // The 0.7152 weight goes to byte 1, 0.2126 to byte 0 and 0.0722 to byte 2; white gives
        // 255.5 and stores 255.
        int grey = (int) (0.7152 * in[1] + 0.2126 * in[0] + 0.0722 * in[2] + 0.5);
        if (hasAlpha)
            grey = grey * in[3] / 255;
        row[i] = table[grey];
    }
}
