/*
 * Palette operations on 32-bit words whose byte 0 is kept apart from colour bytes 1..3. Pixels can
 * be replaced by the nearest entry, optionally after sorting by luma, using two worker threads
 * that each take half the rows. They can also be projected onto the polyline through consecutive
 * entries or snapped to the nearest palette hue. Masks can be built by hue tolerance or by Lab
 * distance. Other functions draw swatch grids, apply gradient maps through ramps mixed from five
 * stops, and collect a list of distinct colours.
 */
#include "Palettes.h"

#include "BlendRules.h"
#include "UnsharpMask.h"
#include "foundation/ColorModels.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"

#include <cmath>
#include <memory>

using namespace blendrules;

namespace
{
    // Larger than any distance computed here, so the first entry compared always becomes the first
    // best.
    constexpr int kFarthest = 16581375;   // 255^3

    double luma (uint32_t c) noexcept
    {
        return 0.3 * channelOf (c, 1) + 0.59 * channelOf (c, 2) + 0.11 * channelOf (c, 3);
    }

    // Exchange sort into ascending luma; equal lumas are not swapped.
    void sortByAscendingLuma (Palette& palette) noexcept
    {
        const size_t n = palette.size();
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t k = i + 1; k < n; ++k)
                if (luma (palette[k]) < luma (palette[i]))
                    std::swap (palette[i], palette[k]);
    }

    void replaceBand (SxImageRgbaBytes& band, const Palette& palette) noexcept
    {
        forEachPixel (band, wholeImage (band.getWidth(), band.getHeight()), [&] (uint8_t* p, int, int)
        {
            storePixel (p, palette[(size_t) findNearestPaletteColor (palette, p)]);
        });
    }

    // Wraps around 360: h = 350, e = 10 gives min(340, 20, 700) = 20.
    int circularHueDistance (int h, int e) noexcept
    {
        const int d = h - e;
        return std::min (std::abs (d), std::min (std::abs (d - 360), std::abs (d + 360)));
    }

    int hueOf (uint32_t colour) noexcept
    {
        int h = channelOf (colour, 1), s = channelOf (colour, 2), v = channelOf (colour, 3);
        rgbToHsvInPlace (h, s, v);
        return h;
    }

    struct Lab { float l, a, b; };

    Lab labOf (uint32_t colour) noexcept
    {
        float x, y, z;
        srgbToXyz ((float) channelOf (colour, 1) / 255.0f, (float) channelOf (colour, 2) / 255.0f,
                   (float) channelOf (colour, 3) / 255.0f, x, y, z);
        Lab lab;
        xyzToLab (x, y, z, lab.l, lab.a, lab.b);
        return lab;
    }

    // Any entry closer than maxDistance is enough; a distance exactly equal does not count.
    bool withinLabDistance (const Lab& p, const std::vector<Lab>& entries, float maxDistance) noexcept
    {
        for (const auto& e : entries)
        {
            const double dl = (double) p.l - e.l, da = (double) p.a - e.a, db = (double) p.b - e.b;
            if (std::sqrt (dl * dl + da * da + db * db) < (double) maxDistance)
                return true;
        }
        return false;
    }

    uint8_t& maskAt (SxImageAlphaByte& mask, int x, int y) noexcept
    {
        return mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
    }

    /** Segments of steps entries between each pair of the first five stops. */
    std::vector<uint32_t> stopRamp (const Palette& stops, int steps)
    {
        std::vector<uint32_t> ramp;
        // The extra slot leaves room for a final entry that a caller may append.
        ramp.reserve ((size_t) steps * 4u + 1u);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < steps; ++i)
                ramp.push_back (mixPixelWord (stops[(size_t) k], stops[(size_t) k + 1], (float) i / (float) steps));
        return ramp;
    }
}

//==============================================================================
int findPaletteColorIndex (const Palette& palette, const uint8_t* pixel) noexcept
{
    // Exact word equality, byte 0 included; -1 when no entry matches.
    const uint32_t p = loadPixel (pixel);
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == p)
            return (int) i;
    return -1;
}

int findNearestPaletteColor (const Palette& palette, const uint8_t* pixel) noexcept
{
    int best = kFarthest, bestIndex = 0;
    for (size_t i = 0; i < palette.size(); ++i)
    {
        // Differences are weighted by luma before squaring; (100,100,100) against (110,100,100)
        // gives (−3)² = 9 after truncation. Ties keep the earlier entry, and an empty palette
        // returns 0.
        const double dr = (pixel[1] - channelOf (palette[i], 1)) * 0.3;
        const double dg = (pixel[2] - channelOf (palette[i], 2)) * 0.59;
        const double db = (pixel[3] - channelOf (palette[i], 3)) * 0.11;
        const int d = (int) (dr * dr + dg * dg + db * db);
        if (d < best)
        {
            best = d;
            bestIndex = (int) i;
        }
    }
    return bestIndex;
}

void replaceColorsWithPaletteSingle (SxImageRgbaBytes& image, Palette& palette, bool sortByLuma)
{
    if (palette.empty())
        return;
    if (sortByLuma)
        sortByAscendingLuma (palette);
    replaceBand (image, palette);
}

void replaceColorsWithPalette (SxImageRgbaBytes& image, Palette& palette, bool sortByLuma)
{
    if (palette.empty() || ! image.hasPixels())
        return;
    if (sortByLuma)
        sortByAscendingLuma (palette);

    // Rows split as h / 2 and the remainder, for example 2 and 3 for h = 5; the two bands do not
    // overlap.
    const int w = image.getWidth(), h = image.getHeight(), half = h / 2;
    SxImageRgbaBytes top (w, half, image.getRowPointer (0));
    SxImageRgbaBytes bottom (w, h - half, image.getRowPointer (half));
    ReplaceColorsInImageThread topWorker (&top, &palette), bottomWorker (&bottom, &palette);
    topWorker.startThread();
    bottomWorker.startThread();
    // Both workers are joined before returning, so the palette and the bands stay alive while they
    // run.
    topWorker.waitForThreadToExit (-1);
    bottomWorker.waitForThreadToExit (-1);
}

ReplaceColorsInImageThread::ReplaceColorsInImageThread (SxImageRgbaBytes* b, const Palette* p)
    : juce::Thread ("ReplaceColorsInImageThread"), band (b), palette (p)
{
}

ReplaceColorsInImageThread::~ReplaceColorsInImageThread()
{
    stopThread (-1);
}

void ReplaceColorsInImageThread::run()
{
    // A band with no pixels or an empty palette is left alone.
    if (band != nullptr && palette != nullptr && ! palette->empty())
        replaceBand (*band, *palette);
}

//==============================================================================
int nearestPointOnPalettePath (const Palette& palette, uint32_t& colour) noexcept
{
    // With fewer than two entries there is no segment; the colour is left as it was.
    if (palette.size() < 2)
        return 0;
    const float p[3] = { (float) channelOf (colour, 1), (float) channelOf (colour, 2), (float) channelOf (colour, 3) };
    int best = kFarthest, bestIndex = 0;
    float bestPoint[3] = { p[0], p[1], p[2] };
    bool found = false;
    for (size_t i = 1; i < palette.size(); ++i)
    {
        float s[3], e[3], point[3];
        for (int c = 0; c < 3; ++c)
        {
            s[c] = (float) channelOf (palette[i - 1], c + 1);
            e[c] = (float) channelOf (palette[i], c + 1);
        }
        if (s[0] != e[0] || s[1] != e[1] || s[2] != e[2])
        {
            float dot = 0.0f, length = 0.0f;
            for (int c = 0; c < 3; ++c)
            {
                dot += (p[c] - s[c]) * (e[c] - s[c]);
                length += (e[c] - s[c]) * (e[c] - s[c]);
            }
            // Projection onto the segment, clamped to its ends: s = (0,0,0), e = (100,0,0), p =
            // (50,30,0) give u = 0.5, point (50,0,0) and squared distance 900.
            float u = dot / length;
            u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
            for (int c = 0; c < 3; ++c)
                point[c] = s[c] + u * (e[c] - s[c]);
        }
        else
        {
            for (int c = 0; c < 3; ++c)
                point[c] = s[c];
        }
        float distance = 0.0f;
        for (int c = 0; c < 3; ++c)
            distance += (p[c] - point[c]) * (p[c] - point[c]);
        // The squared distance is truncated to int before comparing, so ties keep the earlier
        // segment.
        if ((int) distance < best)
        {
            best = (int) distance;
            bestIndex = (int) i;
            std::copy (point, point + 3, bestPoint);
            found = true;
        }
    }
    if (found)
        colour = makeWord (255, (int) bestPoint[0], (int) bestPoint[1], (int) bestPoint[2]);
    return bestIndex;
}

void snapToPalettePath (SxImageRgbaBytes& image, const Palette& palette)
{
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* px, int, int)
    {
        uint32_t point = loadPixel (px);
        // Only the projected colour is used; the returned segment index is ignored.
        nearestPointOnPalettePath (palette, point);
        for (int c = 1; c < 4; ++c)
        {
            // One randomFloat draw per colour channel adds (r − 0.5) · 3, truncated and clamped;
            // byte 0 keeps its value.
            const float r = randomFloat();
            px[c] = (uint8_t) clamp255 ((int) ((r - 0.5f) * 3.0f + (float) channelOf (point, c)));
        }
    });
}

//==============================================================================
int nearestPaletteHue (const HueList& hues, int hue) noexcept
{
    // An empty list returns the hue unchanged; ties keep the earlier entry.
    int best = 720, bestHue = hue;
    for (int e : hues)
    {
        const int d = circularHueDistance (hue, e);
        if (d < best)
        {
            best = d;
            bestHue = e;
        }
    }
    return bestHue;
}

void replaceHuesFromList (const HueList& hues, SxImageRgbaBytes& image) noexcept
{
    if (hues.empty())
        return;
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int, int)
    {
        // Saturation and value come back unchanged; only the hue is snapped before converting
        // back. Byte 0 is left as it was.
        int h = p[1], s = p[2], v = p[3];
        rgbToHsvInPlace (h, s, v);
        h = nearestPaletteHue (hues, h);
        hsvToRgbInPlace (h, s, v);
        p[1] = (uint8_t) h; p[2] = (uint8_t) s; p[3] = (uint8_t) v;
    });
}

void replaceHuesWithPalette (const Palette& palette, SxImageRgbaBytes& image)
{
    HueList hues;
    for (uint32_t c : palette)
        hues.push_back (hueOf (c));
    replaceHuesFromList (hues, image);
}

void selectByPaletteHue (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, Palette palette,
                         int hueTolerance, int levelLimit, uint8_t value) noexcept
{
    // The whole mask, including any part outside the image, starts at the complement of value.
    std::fill (mask.data, mask.data + mask.getByteCount(), (uint8_t) (255 - value));
    const int w = std::min (image.getWidth(), mask.width), h = std::min (image.getHeight(), mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint32_t p = readOrZero (image, x, y);
            const int pixelHue = hueOf (p);
            // Level is the integer mean of bytes 1..3 over 255, so 0..1. A levelLimit of 2 or more
            // accepts every pixel, 1 accepts all but pure white, and 0 or less accepts none.
            const float level = (float) ((channelOf (p, 1) + channelOf (p, 2) + channelOf (p, 3)) / 3) / 255.0f;
            for (uint32_t entry : palette)
                if (circularHueDistance (pixelHue, hueOf (entry)) < hueTolerance && (float) levelLimit > level)
                    maskAt (mask, x, y) = value;
        }
}

void selectByLabDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, Palette palette, float maxDistance)
{
    std::vector<Lab> entries;
    for (uint32_t c : palette)
        entries.push_back (labOf (c));
    const int w = std::min (image.getWidth(), mask.width), h = std::min (image.getHeight(), mask.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (withinLabDistance (labOf (readOrZero (image, x, y)), entries, maxDistance))
                maskAt (mask, x, y) = 255;
}

void selectByLabDistanceFloat (const SxImageRgbaFloat& image, SxImageAlphaByte& mask, Palette palette,
                               float maxDistance) noexcept
{
    std::vector<Lab> entries;
    for (uint32_t c : palette)
        entries.push_back (labOf (c));
    const int w = std::min (image.width, mask.width), h = std::min (image.height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        const float* row = image.getRowPointer (y);
        for (int x = 0; x < w; ++x)
            if (withinLabDistance ({ row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3] }, entries, maxDistance))
                maskAt (mask, x, y) = 255;
    }
}

void drawPaletteSwatches (SxImageRgbaBytes& image, Palette palette) noexcept
{
    const int n = (int) palette.size();
    if (n < 1)
        return;
    fill (image, 255u);
    // Grid: rows = floor(√n) and columns = n / rows. For n = 7 that gives 2 × 3 = 6 < 7, so rows
    // become 3 and two cells stay blank.
    int rows = (int) std::sqrt ((double) n);
    const int columns = (int) ((float) n / (float) rows);
    if (rows * columns < n)
        rows += 1;
    // Whole-pixel cells; leftover pixels at the right and bottom keep the background fill.
    const int cellHeight = image.getHeight() / rows, cellWidth = image.getWidth() / columns;
    if (cellHeight < 1 || cellWidth < 1)
        return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const int entry = c + r * columns;
            if (entry < n)
                fillRect (image, { (float) (c * cellWidth), (float) (r * cellHeight),
                                   (float) ((c + 1) * cellWidth - 1), (float) (r * cellHeight + cellHeight - 1) },
                          palette[(size_t) entry]);
        }
}

void gradientMap (const Palette& stops, SxImageRgbaBytes& image) noexcept
{
    if (stops.size() < 5)
        return;
    // 51 steps per segment give 204 entries, and the appended stop 4 makes 205, indexed 0..204.
    auto ramp = stopRamp (stops, 255 / 5);
    ramp.push_back (stops[4]);
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int, int)
    {
        // The weights sum to 1 and are scaled by 205 / 255; grey 128 gives 102, which is segment 2
        // at step 0, exactly stop 2.
        int index = (int) ((0.32f * p[1] + 0.39f * p[2] + 0.29f * p[3]) * (205.0f / 255.0f));
        index = index < 0 ? 0 : (index > 204 ? 204 : index);
        storePixel (p, ramp[(size_t) index]);
    });
}

void gradientMapSharpened (SxImageRgbaBytes& image, const Palette& stops)
{
    if (stops.size() < 5 || ! image.hasPixels())
        return;
    // 63 steps per segment give 252 entries, indexed 0..251, with no final stop appended.
    const auto ramp = stopRamp (stops, 255 / 4);
    SxImageAlphaByte grey (1, 1);
    setFromGrey (grey, image);
    // The radius grows with the longer side: 2048 pixels give 160.
    const double radius = std::max (image.getWidth(), image.getHeight()) * (1.0 / 1024.0) * 80.0;
    unsharpMaskAlpha (grey, grey, radius, 1.0);
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int x, int y)
    {
        // Dividing by 252 / 255 stretches 0..255 onto 0..258; grey 100 gives index 101, and values
        // above 251 clamp to 251.
        int index = (int) ((float) grey.data[(size_t) y * (size_t) grey.width + (size_t) x] / (252.0f / 255.0f));
        index = index < 0 ? 0 : (index > 251 ? 251 : index);
        storePixel (p, ramp[(size_t) index]);
    });
}

Palette collectDistinctColors (const SxImageRgbaBytes& image)
{
    Palette colours;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const uint32_t p = readOrZero (image, x, y);
            // Linear search keeps the colours in the order they are first seen, at a cost that
            // grows with the number of distinct colours for each pixel.
            if (std::find (colours.begin(), colours.end(), p) == colours.end())
                colours.push_back (p);
        }
    return colours;
}
