/*
 * Draws soft, tapered strokes straight into an RGBA image and scatters them over the pixels a mask
 * sets. drawTaperedStroke walks the clipped bounding box of one stroke, measures each pixel
 * against the stroke's axis and composites the colour over it with a coverage that falls from the
 * axis to the edge. scatterStrokesFromMask decides per mask pixel, from hashRandom, whether a
 * stroke starts there, and where its two ends lie. It then hands each stroke to drawTaperedStroke,
 * in the fixed colour or in the colour sampled from the source.
 */
#include "StrokeScatter.h"

#include "filters/BlendRules.h"
#include "foundation/Compositing.h"
#include "foundation/Random.h"

#include <algorithm>
#include <cmath>

using namespace blendrules;

namespace
{
    // Float-to-int conversion through truncToInt, used for box bounds, coverage values and source
    // coordinates.
    inline int cut (float v) noexcept { return truncToInt ((double) v); }
}

void drawTaperedStroke (SxImageRgbaBytes& image, uint32_t colour, float x1, float y1, float r1, float o1,
                        float x2, float y2, float r2, float o2, float rm)
{
    const float L = std::sqrt ((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (! (L > 0.0f) || ! image.hasPixels() || (r1 <= 0.0f && r2 <= 0.0f && rm <= 0.0f))
        return;
    const float ux = (x2 - x1) / L, uy = (y2 - y1) / L;
    // The largest of the three radii bounds how far any drawn pixel can lie from either end, so it
    // sizes the box.
    const float m = std::max ({ r1, r2, rm });
    // Inverse end radii scale the distance past each end. A radius below 0.01 uses 100, so that
    // cap reaches only 0.01 pixels and nothing divides by a near-zero value.
    const float c1 = r1 < 0.01f ? 100.0f : 1.0f / r1, c2 = r2 < 0.01f ? 100.0f : 1.0f / r2;

    const int left = std::max (cut (std::min (x1 - m, x2 - m)), 0);
    const int right = std::min (cut (std::max (x1 + m, x2 + m)), image.getWidth() - 1);
    const int top = std::max (cut (std::min (y1 - m, y2 - m)), 0);
    const int bottom = std::min (cut (std::max (y1 + m, y2 + m)), image.getHeight() - 1);

    for (int y = top; y <= bottom; ++y)
    {
        uint8_t* row = image.getRowPointer (y);
        for (int x = left; x <= right; ++x)
        {
            const float px = (float) x - x1, py = (float) y - y1;
            // q is the distance along the axis from (x1, y1), and p is the signed distance across
            // it.
            const float q = px * ux + py * uy, p = py * ux - px * uy;
            const float f = q / L;
            // Radius and opacity are interpolated by q / L and keep the same slope past either
            // end.
            float R = (r2 - r1) * f + r1, V = (o2 - o1) * f + o1;
            if (rm > R)
            {
                // Below the minimum, the stroke is widened to rm and dimmed in proportion. For
                // example, R = 0.5 with rm = 2 gives V x 0.25 at radius 2.
                V = V * R / rm;
                R = rm;
            }
            if (R <= 0.0f)
                continue;
            const float u = std::abs (p / R);
            if (u >= 1.0f || V <= 0.0f)
                continue;
            // e is how far past an end the pixel lies, in units of that end's radius. It is 0
            // alongside the body, so together with u the pixel is tested against an ellipse.
            const float e = q < 0.0f ? q * c1 : (q > L ? (q - L) * c2 : 0.0f);
            if (e >= 1.0f)
                continue;
            const float w = e * e + u * u;
            if (w >= 1.0f)
                continue;
            // Coverage falls linearly with the elliptic distance. On the axis (w = 0) with V = 1
            // it is 255; at half the radius across it (u = 0.5, w = 0.25) it is cut (127.5) = 127.
            const int A = cut ((1.0f - std::sqrt (w)) * 255.0f * V) & 0xFF;
            if (A == 0)
                continue;
            compositePixelOverFloatOpacity (row + (size_t) x * 4u, colour, (float) A / 255.0f);
        }
    }
}

void scatterStrokesFromMask (SxImageRgbaBytes& image, const SxImageRgbaBytes* source, const SxImageAlphaByte& mask,
                             float s, float a, bool useSource, uint32_t colour, float r, float c)
{
    if (! (s > 0.0f) || ! (c > 0.0f) || ! image.hasPixels() || mask.data == nullptr)
        return;
    const int W = image.getWidth(), H = image.getHeight();
    // Reach of each end: every end lies within plus or minus e / 2 of the pixel.
    const float e = a * c;
    // Density per mask step. With s = 2 and c = 1 it is 0.25, so a full mask value of 255 starts a
    // stroke where hashRandom (n, 0) is below 0.25.
    const float d = (1.0f / s) * (1.0f / s) / c;
    const bool fromSource = useSource && source != nullptr && source->hasPixels();
    // Ratios for nearest-pixel sampling when the source differs in size from the image. They are 1
    // when there is no source.
    const float gx = fromSource ? (float) source->getWidth() / (float) W : 1.0f;
    const float gy = fromSource ? (float) source->getHeight() / (float) H : 1.0f;

    const int rows = std::min (H, mask.height), columns = std::min (W, mask.width);
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < columns; ++k)
        {
            const int v = mask.data[(size_t) i * (size_t) mask.width + (size_t) k];
            if (v == 0)
                continue;
            const int n = (int) (uint32_t) ((int64_t) i * H + k);   // wraps like the 32-bit index it is
            // Written as a negated greater-than, so a NaN threshold also skips the pixel.
            if (! ((float) v * d / 255.0f > hashRandom (n, 0)))
                continue;
            const float sy1 = (hashRandom (n + 3, 0) - 0.5f) * e + (float) i;
            const float sx1 = (hashRandom (n + 1, 0) - 0.5f) * e + (float) k;
            const float sy2 = (hashRandom (n + 4, 0) - 0.5f) * e + (float) i;
            const float sx2 = (hashRandom (n + 2, 0) - 0.5f) * e + (float) k;

            uint32_t strokeColour = colour;
            if (fromSource)
            {
                int sx = k, sy = i;
                // Sizes that match read the source at (k, i) directly. Other sizes truncate the
                // scaled coordinates and clamp them to the source.
                if (! (gx == 1.0f && gy == 1.0f))
                {
                    sx = std::clamp (cut ((float) k * gx), 0, source->getWidth() - 1);
                    sy = std::clamp (cut ((float) i * gy), 0, source->getHeight() - 1);
                }
                strokeColour = loadPixel (source->getRowPointer (sy) + (size_t) sx * 4u);
            }
            // Both ends get radius r and full opacity, and c serves as the minimum radius.
            drawTaperedStroke (image, strokeColour, sx1, sy1, r, 1.0f, sx2, sy2, r, 1.0f, c);
        }
}
