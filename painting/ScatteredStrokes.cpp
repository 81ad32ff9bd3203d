/*
 * Builds pencil strokes from a photo without painting them, replacing the contents of strokes.
 * Mode 1 throws count straight lines at random spots. Modes 0, 7 and 9 walk a grid of about count
 * cells, starting half a length before the photo's corner: mode 0 draws one line per cell angled
 * by the grey under it, and modes 7 and 9 place a turned, scaled template shape flattened to
 * points. Every random value is hashRandom of a running counter and the seed, so equal arguments
 * give equal strokes. Strokes whose colour alpha, or mask value in modes 0 and 1, is 10 or less
 * are dropped.
 */
#include "ScatteredStrokes.h"

#include "BezierPath.h"
#include "foundation/Random.h"

#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979323846f;

    // Mode 7 gets a three-node curve and any other mode the two-node one. Either is moved so its
    // bounds centre sits at the origin, and mode 7 is then scaled by 0.75 without turning.
    BezierPath templateShape (int mode)
    {
        BezierPath path;

        if (mode == 7)
        {
            path.appendNode ({ { 50, 50 }, { 50, 25 }, { 75, 75 } });
            path.appendNode ({ { 75, 75 }, { 25, 50 }, { 25, 100 } });
            path.appendNode ({ { 50, 100 }, { 75, 50 }, { 50, 125 } });
        }
        else
        {
            path.appendNode ({ { 704, 158 }, { 707, 207 }, { 701, 109 } });
            path.appendNode ({ { 635, 158.2774f }, { 633, 116 }, { 638, 200 } });
        }

        const auto centre = path.getBoundsCentre();
        path.translate ({ -centre.x, -centre.y });

        if (mode == 7)
            path.rotateAndScale (0.0, path.getBoundsCentre(), 0.75f);

        return path;
    }

    uint32_t photoColour (const SxImageRgbaBytes& photo, FloatPoint p) noexcept
    {
        uint8_t bytes[4];
        return loadPixel (photo.getPixel (bytes, (int) p.x, (int) p.y));
    }

    /** The mask byte under the point; 0 (nothing to draw) outside the mask. */
    int maskValue (const SxImageAlphaByte* mask, FloatPoint p) noexcept
    {
        if (mask == nullptr)
            return 255;

        const int x = (int) p.x, y = (int) p.y;

        // The float test catches small negatives that truncation would hide: x = -0.5 truncates to
        // 0, which the integer test alone would take as inside.
        if (p.x < 0.0f || p.y < 0.0f || x >= mask->width || y >= mask->height)
            return 0;

        return mask->data[(size_t) y * (size_t) mask->width + (size_t) x];
    }

    // Gives the point length away from start at theta radians; the normalising keeps the step at
    // length despite rounding in cos and sin.
    FloatPoint along (FloatPoint start, float theta, float length) noexcept
    {
        float dx = std::cos (theta), dy = std::sin (theta);
        const float norm = std::sqrt (dx * dx + dy * dy);

        if (norm > 0.0f)
        {
            dx /= norm;
            dy /= norm;
        }

        return { start.x + dx * length, start.y + dy * length };
    }

    // Both edges count as inside.
    bool insidePhoto (FloatPoint p, float w, float h) noexcept
    {
        return p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h;
    }
}

void makeScatteredStrokes (const SxImageRgbaBytes& photo, const SxImageAlphaByte* mask, int mode, int count, int seed,
                           float length, float variation, float diameter, float angleOffset, SxBrush& brush,
                           std::vector<SxStroke>& strokes, float angleRange, bool opacityFromMask,
                           bool colourFromPhoto, uint32_t colour)
{
    strokes.clear();

    if (mode != 0 && mode != 1 && mode != 7 && mode != 9)
        return;

    if (count < 0 || ! photo.hasPixels()
         || (mask != nullptr && (mask->width != photo.getWidth() || mask->height != photo.getHeight())))
        return;

    // A draw of 0 gives a line of (1 - v) x length and a draw of 1 gives the full length.
    // Variation 0.5 gives v = 0.55, so lines run from 0.45 x length to length.
    const float v = variation * 0.7f + 0.2f;
    const float w = (float) photo.getWidth(), h = (float) photo.getHeight();
    int c = 0;
    bool brushSet = false;

    auto draw = [seed] (int index) { return hashRandom (index, seed); };
    auto lineLength = [&] (float draw) { return (draw * v + (1.0f - v)) * length; };

    // The brush takes the opacity of the first stroke computed, even when that stroke is then
    // dropped; later opacities go only into the strokes.
    auto setBrushOnce = [&] (float opacity)
    {
        if (brushSet)
            return;

        brushSet = true;
        brush.diameter = diameter;
        brush.strength = opacity;
        brush.softness = 1.0f;
        brush.buildTip();
    };

    auto keep = [&] (PointList points, uint32_t strokeColour, float opacity)
    {
        SxStroke stroke (std::move (points), strokeColour, opacity);
        stroke.mDiameter = diameter;
        stroke.mSoftness = 1.0f;
        strokes.push_back (std::move (stroke));
    };

    auto chosenColour = [&] (FloatPoint p) { return colourFromPhoto ? photoColour (photo, p) : colour; };
    auto alphaOf = [] (uint32_t packed) { return (int) (packed & 0xFFu); };

    if (mode == 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each line uses four draws, so the counter advances by 4 and the next line gets fresh
            // values.
            const float h1 = draw (c + 1), h2 = draw (c + 2), h3 = draw (c + 3), h4 = draw (c + 4);
            c += 4;
            const FloatPoint p1 { (float) (int) (h1 * w), (float) (int) (h2 * h) };
            // h3 x pi turns the line through up to half a turn.
            const FloatPoint p2 = along (p1, h3 * pi, lineLength (h4));
            const FloatPoint mid { (p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f };
            const FloatPoint sample = insidePhoto (mid, w, h) ? mid : p1;
            const uint32_t strokeColour = chosenColour (sample);
            const int m = maskValue (mask, sample);
            const float opacity = opacityFromMask ? (float) m / 255.0f : 1.0f;
            setBrushOnce (opacity);

            if (m > 10 && alphaOf (strokeColour) > 10)
                keep ({ p1, p2 }, strokeColour, opacity);
        }

        return;
    }

    const float r = w / h;
    const float q = std::sqrt ((float) count);
    // A 3000 x 2000 photo with count 100 gives r = 1.5 and q = 10, so 15 columns and 6 rows (10 /
    // 1.5 truncated), with cells of 200 x 333.3.
    const int columns = std::max ((int) (q * r), 1), rows = std::max ((int) (q / r), 1);
    const float cw = w / (float) columns, ch = h / (float) rows;
    const BezierPath shape = mode == 0 ? BezierPath() : templateShape (mode);

    // A start so far out that a cell step no longer moves it would never reach the photo.
    const float start = -length / 2.0f;
    if (! (start + cw > start && start + ch > start))
        return;

    // Because the walk starts at -length / 2, it can visit more cells than columns x rows: with
    // length 100 and cells 200 wide, x runs from -50 to 2950, which is 16 columns.
    for (float x = start; x < w; x += cw)
        for (float y = start; y < h; y += ch)
        {
            if (mode == 0)
            {
                const float h1 = draw (c + 1), h2 = draw (c + 2), h3 = draw (c + 3);
                c += 3;
                const FloatPoint p1 { x + h1 * diameter * v, y + h2 * diameter * v };
                uint8_t pixel[4];
                photo.getPixel (pixel, (int) p1.x, (int) p1.y);
                // The grey is the mean of bytes 1 to 3 of the pixel, truncated.
                const int g = (int) ((float) (pixel[1] + pixel[2] + pixel[3]) * 0.33333334f);
                // The degrees are divided by 360 and multiplied by pi, so angleRange 360 at full
                // grey turns the line by pi.
                const float theta = ((float) g / 255.0f * angleRange + angleOffset) / 360.0f * pi;
                const FloatPoint p2 = along (p1, theta, lineLength (h3));
                const FloatPoint mid { (p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f };
                const uint32_t strokeColour = colourFromPhoto ? loadPixel (pixel) : colour;
                // Unlike mode 1, the mask is read at the midpoint even when it lies outside, where
                // maskValue gives 0 and the line is dropped.
                const int m = maskValue (mask, mid);
                const float opacity = opacityFromMask ? (float) m / 255.0f : 1.0f;
                setBrushOnce (opacity);

                if (m > 10 && alphaOf (strokeColour) > 10)
                    keep ({ p1, p2 }, strokeColour, opacity);
            }
            else
            {
                const float h1 = draw (c + 1), h2 = draw (c + 2), h3 = draw (c + 3), h4 = draw (c + 4);
                c += 4;
                const FloatPoint at { x + h1 * diameter * v, y + h2 * diameter * v };
                const float phi = h3 * 2.0f * pi;
                // The template is scaled by the drawn length over 70.
                const float k = (h4 * length * v + (1.0f - v) * length) / 70.0f;

                BezierPath placed;
                placed.assignNodes (shape);
                placed.closed = shape.closed;
                placed.translate (at);
                // The shape is moved to the cell point first, so turning and scaling happen about
                // that point.
                placed.rotateAndScale ((double) phi, at, k);
                PointList points;
                placed.flatten (points, 20.0f);

                FloatPoint sample = at;
                // Off the photo, the colour is sampled at whichever end of the flattened shape
                // lies inside, the last point when neither does.
                if (! insidePhoto (at, w, h) && ! points.empty())
                    sample = insidePhoto (points.front(), w, h) ? points.front() : points.back();

                const uint32_t strokeColour = chosenColour (sample);
                // The shape modes ignore the mask and always use full opacity.
                setBrushOnce (1.0f);

                if (alphaOf (strokeColour) > 10)
                    keep (std::move (points), strokeColour, 1.0f);
            }
        }
}
