/*
 * Gathers texture-driven effects and mask fills. Textures are loaded through a process-wide loader
 * pointer. The file also stamps a colour through a mask, displaces pixels and shapes masks with
 * loaded textures, builds random tone curves, and runs scanline polygon and flood fills into byte
 * masks. It also makes a jittered point grid and adjusts colours through precomputed tables. The
 * two effects that load textures return false until setTextureLoader has supplied a loader. The
 * mask helpers write bytes in place and rely on their callers for sizes.
 */
#include "TextureFills.h"

#include "BlendRules.h"
#include "Blur.h"
#include "ColorAdjust.h"
#include "MedianFilter.h"
#include "PixelColor.h"
#include "SeededSequence.h"
#include "TextureSource.h"
#include "ToneByLuminance.h"
#include "foundation/PixelOps.h"

#include <atomic>
#include <cmath>
#include <memory>

using namespace blendrules;

namespace
{
    // The loader is a plain function pointer stored atomically, so it can be set while filters on
    // other threads read it; null means no textures are available.
    std::atomic<TextureLoader> textureLoader { nullptr };

    // No bounds check: callers keep x and y inside the mask.
    uint8_t* maskByte (SxImageAlphaByte& mask, int x, int y) noexcept
    {
        return mask.data + (size_t) y * (size_t) mask.width + (size_t) x;
    }
}

void setTextureLoader (TextureLoader loader) noexcept
{
    textureLoader.store (loader);
}

SxImageAlphaByte* loadFilterTexture (const juce::String& name)
{
    const TextureLoader loader = textureLoader.load();
    // The callers in this file own and delete the loaded texture through unique_ptr.
    return loader != nullptr ? loader (name) : nullptr;
}

//==============================================================================
void stampColorThroughMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, int width,
                            int height, FloatPoint position)
{
    // Empty stamps and empty masks draw nothing.
    if (width < 1 || height < 1 || mask.width < 1 || mask.height < 1)
        return;
    std::unique_ptr<SxImageAlphaByte> resized;
    const SxImageAlphaByte* m = &mask;
    // A mask of another size is resized into a private copy (mode 3); the caller's mask is left
    // unchanged.
    if (mask.width != width || mask.height != height)
    {
        resized.reset (cloneAlphaImage (mask));
        resize (*resized, width, height, 3);
        m = resized.get();
    }
    // Coverage is the colour's alpha scaled by the mask byte: alpha 255 and weight 128 give 128.
    const float alpha = (float) channelOf (colour, 0) / 255.0f;
    // Rows and columns run from the truncated position while below position + size, so a
    // fractional position covers one more. For x 2.5 and width 4, columns 2 to 6 are drawn, and
    // columns 2 and 3 both read mask column 0.
    for (int y = (int) position.y; (float) y < position.y + (float) height; ++y)
    {
        // Rows and columns outside the image are skipped individually rather than trimmed from the
        // loop range.
        if (y < 0 || y >= image.getHeight())
            continue;
        const int my = std::clamp ((int) ((float) y - position.y), 0, m->height - 1);
        for (int x = (int) position.x; (float) x < position.x + (float) width; ++x)
        {
            if (x < 0 || x >= image.getWidth())
                continue;
            const int mx = std::clamp ((int) ((float) x - position.x), 0, m->width - 1);
            const int weight = m->data[(size_t) my * (size_t) m->width + (size_t) mx];
            compositePixelOver (image.getRowPointer (y) + (size_t) x * 4u, withAlpha (colour, (int) (alpha * (float) weight)));
        }
    }
}

void displaceByTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, const SxImageAlphaByte& texture,
                        float scale, float amount)
{
    destination.copyFrom (source);
    // The texture is resized to its scaled size once and tiled by the modulo below. A scaled side
    // below 1 or above 65536 leaves the plain copy.
    const int tw = (int) ((float) texture.width * scale), th = (int) ((float) texture.height * scale);
    if (tw < 1 || th < 1 || tw > 65536 || th > 65536)
        return;
    std::unique_ptr<SxImageAlphaByte> tiled (cloneAlphaImage (texture));
    resize (*tiled, tw, th, 3);
    constexpr double twoPi = 2.0 * 3.141592653589793;
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
        {
            uint8_t t = 0;
            sample (*tiled, t, (float) (x % tw), (float) (y % th), 1);
            const float v = (float) t / 255.0f;
            // The texel value sets both the direction (v x 2 pi) and the distance (v x amount): a
            // texel of 0 leaves its pixel in place, and brighter texels move it farther. Targets
            // are truncated, and pixels moved off the image are dropped. Later source pixels
            // overwrite earlier writes to the same target, and destination pixels that nothing
            // lands on keep the copy.
            const float angle = (float) (v * twoPi);
            const float distance = v * amount;
            const int nx = (int) (std::sin (angle) * distance + (float) x);
            const int ny = (int) (std::cos (angle) * distance + (float) y);
            if (nx >= 0 && ny >= 0 && nx < destination.getWidth() && ny < destination.getHeight())
                storePixel (destination.getRowPointer (ny) + (size_t) nx * 4u, readOrZero (source, x, y));
        }
}

bool applyCanvasTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float strength)
{
    // The negated range test also rejects a NaN strength. Every failure returns false with the
    // destination untouched.
    if (! (strength >= 0.0f && strength <= kMaxCanvasStrength) || ! source.hasPixels() || ! destination.hasPixels()
        || source.getWidth() != destination.getWidth() || source.getHeight() != destination.getHeight())
        return false;
    std::unique_ptr<SxImageAlphaByte> texture (loadFilterTexture ("Canvas"));
    if (texture == nullptr || texture->data == nullptr)
        return false;
    // Strength 20 gives a texture scale of 5, a displacement of 15 and a median of size 11.
    displaceByTexture (source, destination, *texture, strength * 0.15f + 2.0f, strength * 0.75f);
    // The texture is freed before the median pass.
    texture.reset();
    medianFilterRgba (destination, destination, (int) (strength * 0.5f + 1.0f));
    return true;
}

bool applyFibersTexture (SxImageAlphaByte& mask, float gain)
{
    if (! std::isfinite (gain) || mask.data == nullptr || mask.width < 1 || mask.height < 1)
        return false;
    std::unique_ptr<SxImageAlphaByte> texture (loadFilterTexture ("Fibers"));
    if (texture == nullptr || texture->data == nullptr)
        return false;
    // The mask is toned first, then reshaped by the fibre texture resized to the mask's size (mode
    // 1).
    bumpToneMask (mask);
    resize (*texture, mask.width, mask.height, 1);
    for (uint64_t i = 0; i < mask.getByteCount() && i < texture->getByteCount(); ++i)
    {
        int c = mask.data[i];
        const int f = texture->data[i];
        // Above 128, the distance from 128 is scaled by f / 128 (f 128 keeps it, f 255 nearly
        // doubles it) and capped at 255. Below 128, the value is scaled by f / 256, so c 100 and f
        // 200 give 78. A value of exactly 128 is kept.
        if (c > 128)
            c = std::min (255, 128 + (int) ((float) (c - 128) * 0.0078125f * (float) f));
        if (c < 128)
            c = (f * c) >> 8;
        mask.data[i] = (uint8_t) c;
    }
    // A gain of 1 skips this pass; any other gain scales every byte, truncated and limited to
    // 0..255.
    if (gain != 1.0f)
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
            mask.data[i] = (uint8_t) truncClamp255 ((float) mask.data[i] * gain);
    return true;
}

void randomToneCurves (int seed, float amountR, float amountG, float amountB, std::vector<uint8_t>& curveR,
                       std::vector<uint8_t>& curveG, std::vector<uint8_t>& curveB)
{
    std::vector<uint8_t>* curves[3] = { &curveR, &curveG, &curveB };
    const float amounts[3] = { amountR, amountG, amountB };
    for (int k = 0; k < 3; ++k)
    {
        // Each channel gets its own offset from the seed and its index, and each curve is resized
        // to 256 entries.
        const float offset = seededChannelOffset (k, seed, amounts[k]);
        curves[k]->assign (256, 0);
        for (int j = 0; j < 256; ++j)
            (*curves[k])[(size_t) j] = (uint8_t) midtoneShift (j, offset);
    }
}

//==============================================================================
namespace
{
    struct PolygonEdge
    {
        // x is the edge's column on the current row and yEnd the row where it stops counting. dx
        // and dy are its whole-pixel deltas (dy always positive), and error is the rounding
        // remainder.
        int x, yEnd, dx, dy, error;
    };
}

void fillPolygonMask (SxImageAlphaByte& mask, PointList& points, float value)
{
    if (points.empty())
        return;
    // Closes the outline by appending the first point, which changes the caller's list.
    if (points.front().x != points.back().x || points.front().y != points.back().y)
        points.push_back (points.front());

    // yMax starts at 0, so a polygon lying wholly at negative y still runs the row loop up to row
    // 0, with empty buckets.
    int yMin = 100000, yMax = 0;
    for (const auto& p : points)
    {
        yMin = std::min (yMin, (int) p.y);
        yMax = std::max (yMax, (int) p.y);
    }
    if (yMax < yMin)
        return;

    std::vector<std::vector<PolygonEdge>> buckets ((size_t) (yMax - yMin + 1));
    for (size_t i = 0; i < points.size(); ++i)
    {
        const FloatPoint& a = points[i];
        const FloatPoint& b = points[(i + 1) % points.size()];
        const int y0 = (int) a.y, y1 = (int) b.y;
        // Edges lying within one row are skipped; the others are filed under their lower row, with
        // x at the lower end.
        if (y0 == y1)
            continue;
        const FloatPoint& lower = y0 < y1 ? a : b;
        const FloatPoint& upper = y0 < y1 ? b : a;
        const PolygonEdge edge { (int) lower.x, (int) upper.y, (int) upper.x - (int) lower.x, (int) upper.y - (int) lower.y, 0 };
        auto& bucket = buckets[(size_t) ((int) lower.y - yMin)];
        bucket.insert (bucket.begin(), edge);
    }

    // A value up to 1 is a fraction of 255 (0.5 gives 127); a value above 1 is the byte itself
    // (200 gives 200).
    const uint8_t byte = (uint8_t) (value <= 1.0f ? truncClamp255 (value * 255.0f) : truncClamp255 (value));
    std::vector<PolygonEdge> active;
    for (int y = yMin; y <= yMax; ++y)
    {
        for (size_t i = 0; i < active.size();)
        {
            auto& e = active[i];
            // An edge is dropped on its yEnd row, so it covers rows lower.y to upper.y - 1, and a
            // vertex where one edge ends and the next begins is counted once.
            if (e.yEnd == y)
            {
                active.erase (active.begin() + (long) i);
                continue;
            }
            // Steps x by the slope in integer arithmetic. q is the truncated dx / dy, and error
            // gathers twice the remainder; once error exceeds dy in size, x takes one more step in
            // the direction of dx's sign. The edge (0, 0) to (5, 2) sits at column 0 on its first
            // row and at column 2 on the next.
            if (e.dx != 0)
            {
                const int q = e.dx / e.dy;
                e.x += q;
                e.error += 2 * e.dx - 2 * e.dy * q;
                if (e.error > e.dy || e.error < -e.dy)
                {
                    if (e.dx > 0)
                    {
                        e.x += 1;
                        e.error -= 2 * e.dy;
                    }
                    else
                    {
                        e.x -= 1;
                        e.error += 2 * e.dy;
                    }
                }
            }
            ++i;
        }
        for (const auto& fresh : buckets[(size_t) (y - yMin)])
        {
            // New edges are inserted in x order. At equal x, the edge with the smaller dx / dy
            // goes first, compared by cross-multiplying in 64 bits (dy is positive on both).
            auto at = active.begin();
            for (; at != active.end(); ++at)
                if (at->x > fresh.x || (at->x == fresh.x && (long long) at->dx * fresh.dy >= (long long) at->dy * fresh.dx))
                    break;
            active.insert (at, fresh);
        }
        // Rows outside the mask still advance and add edges, but nothing is written to them.
        if (y < 0 || y >= mask.height)
            continue;
        for (size_t i = 0; i + 1 < active.size(); i += 2)
        {
            // Pairs of edges bound each span (even-odd). The edge columns themselves are not
            // filled, and each span is clipped to the mask width.
            const int from = std::max (active[i].x + 1, 0), to = std::min (active[i + 1].x - 1, mask.width - 1);
            for (int x = from; x <= to; ++x)
                *maskByte (mask, x, y) = byte;
        }
    }
}

void floodFillRegion (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, FloatPoint seed, int toleranceR,
                      int toleranceG, int toleranceB, int toleranceA)
{
    const int w = std::min (image.getWidth(), mask.width), h = std::min (image.getHeight(), mask.height);
    if (! (seed.x >= 0.0f && seed.y >= 0.0f && seed.x < (float) w && seed.y < (float) h))
        return;
    // The seed pixel's own bytes are the reference that every term compares with.
    const uint8_t* s = image.getRowPointer ((int) seed.y) + (size_t) (int) seed.x * 4u;
    const int tolerances[4] = { toleranceA, toleranceR, toleranceG, toleranceB };
    float terms[4][256];
    for (int c = 0; c < 4; ++c)
    {
        // Tolerances are per byte, in pixel order A, R, G, B. A tolerance of 0 becomes 0.0001, so
        // any difference in that byte gives a huge term.
        const float tol = tolerances[c] == 0 ? 0.0001f : (float) tolerances[c];
        for (int v = 0; v < 256; ++v)
        {
            const float d = (float) (v - s[c]) / tol;
            terms[c][v] = d * d;
        }
    }
    auto fillValue = [&] (int x, int y)
    {
        const uint8_t* p = image.getRowPointer (y) + (size_t) x * 4u;
        // Gives 255 at the seed's colour, falling with the tolerance-scaled distance and going
        // negative beyond it. A tolerance of 50 and an R difference of 25 alone give 255 - 0.5 x
        // 255, truncated to 127.
        return (int) (255.0f - std::sqrt (terms[1][p[1]] + terms[2][p[2]] + terms[3][p[3]] + terms[0][p[0]]) * 255.0f);
    };
    // A pixel is taken only if its value would raise the mask byte. Written bytes therefore block
    // revisits, a negative value never qualifies, and existing higher mask values stop the fill.
    auto fillable = [&] (int x, int y) { return fillValue (x, y) > *maskByte (mask, x, y); };

    std::vector<FloatPoint> stack { FloatPoint { (float) (int) seed.x, (float) (int) seed.y } };
    int taken = 0;
    // Each pop scans its row right from the point, then left from x - 1, stopping at the first
    // pixel not taken. At most 99,999 pops run, which can leave the fill partly done.
    while (! stack.empty() && taken < 99999)
    {
        const FloatPoint point = stack.back();
        stack.pop_back();
        ++taken;
        const int y = (int) point.y;

        auto scan = [&] (int x, int step)
        {
            bool upRun = false, downRun = false;
            for (; x >= 0 && x < w; x += step)
            {
                if (! fillable (x, y))
                    return;
                *maskByte (mask, x, y) = (uint8_t) fillValue (x, y);
                auto look = [&] (int ny, bool& run)
                {
                    if (fillable (x, ny))
                    {
                        // One seed is pushed per run of fillable pixels above and below, not one
                        // per pixel; the run flags restart with each scan.
                        if (! run)
                            stack.push_back ({ (float) x, (float) ny });
                        run = true;
                    }
                    else
                        run = false;
                };
                if (y > 0)
                    look (y - 1, upRun);
                if (y < h - 1)
                    look (y + 1, downRun);
            }
        };
        scan ((int) point.x, 1);
        if ((int) point.x > 0)
            scan ((int) point.x - 1, -1);
    }
}

PointList jitteredGridPoints (int width, int height, int spacing, int seed)
{
    PointList points;
    // A spacing below 1 gives no points.
    if (spacing < 1)
        return points;
    SeededSequence random (seed);
    const float s = (float) spacing;
    // Two more rows and columns than fit are made so the points cover the edges: width 100 and
    // spacing 30 give 5 columns, at 0, 30, 60, 90 and 120.
    const int rows = (int) ((float) height / s + 2.0f), columns = (int) ((float) width / s + 2.0f);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
        {
            const float r1 = random.next(), r2 = random.next();
            // Each point is its grid corner plus an offset in -s/2..s/2, taken from two draws (x
            // then y, row by row) and truncated towards zero. The same seed gives the same points.
            points.push_back ({ (float) (int) (r1 * s - s * 0.5f + (float) j * s), (float) (int) (r2 * s - s * 0.5f + (float) i * s) });
        }
    return points;
}

void blurredReliefBlend (SxImageRgbaBytes& image, uint32_t colour, float toneStrength, float radius, float d, float e)
{
    // e drives both brightness and contrast: e 1 gives 0.25 and 0.45. The result, not yet blurred,
    // is cloned next.
    brightnessContrastRgba (image, image, e * 0.25f, e * 0.45f);
    std::unique_ptr<SxImageRgbaBytes> sharp (cloneRgbaImage (image));
    boxBlurRgba (*sharp, image, radius);
    softLightToneRgba (image, *sharp, sharp.get(), 1.0f - d, colour, toneStrength);
}

void adjustColorsRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness, float contrast,
                       uint32_t tintColour, float tintAmount, float hueShift)
{
    // Contrast is limited to ±0.99 so that 1 / (1 - contrast) stays finite (0.99 gives 100).
    if (contrast >= 1.0f)
        contrast = 0.99f;
    else if (contrast <= -1.0f)
        contrast = -0.99f;
    uint8_t hiA[256], loA[256], hiB[256], loB[256], bright[256];
    // Negative contrast uses exponent 1 + contrast, below 1, which pulls both halves towards mid
    // grey. Positive contrast uses 1 / (1 - contrast), above 1, which pushes them apart. Contrast
    // 0.5 (exponent 2) sends 64 to 32 and 191 to 222.
    const double e1 = 1.0 + contrast, e2 = 1.0 / (1.0 - contrast);
    for (int i = 0; i < 256; ++i)
    {
        const double m = (1.0 - i / 255.0) * 2.0;
        const double u = (double) ((float) i / 255.0f) * 2.0;
        hiA[i] = (uint8_t) truncClamp255 ((1.0 - std::pow (m, e1) * 0.5) * 255.0);
        loA[i] = (uint8_t) truncClamp255 (std::pow (u, e1) * 0.5 * 255.0);
        hiB[i] = (uint8_t) truncClamp255 ((1.0 - std::pow (m, e2) * 0.5) * 255.0);
        loB[i] = (uint8_t) truncClamp255 (std::pow (u, e2) * 0.5 * 255.0);
        // Negative brightness scales towards black ((b + 1) x i); positive brightness moves a
        // value towards white by b of its remaining distance.
        bright[i] = (uint8_t) (brightness < 0.0f ? (int) ((brightness + 1.0f) * (float) i)
                                                 : (int) ((1.0f - (float) i / 255.0f) * brightness * 255.0f + (float) i));
    }
    // The tint's alpha is scaled by tintAmount, and the tint is applied only while that alpha
    // stays above 0.
    const uint32_t tint = withAlpha (tintColour, (int) ((float) channelOf (tintColour, 0) * tintAmount));

    // Only the area both images share is visited, so the reads and the unchecked writes stay
    // inside both images.
    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
        {
            uint8_t p[4] = {};
            readPixelIfInside (source, p, x, y);
            for (int c = 1; c < 4; ++c)
            {
                // Per channel, brightness comes first, then the contrast curve chosen by which
                // half the value lies in. Hue shift and tint follow on the whole pixel. The tables
                // never touch A.
                if (brightness != 0.0f)
                    p[c] = bright[p[c]];
                if (contrast < 0.0f)
                    p[c] = p[c] > 127 ? hiA[p[c]] : loA[p[c]];
                else if (contrast > 0.0f)
                    p[c] = p[c] > 127 ? hiB[p[c]] : loB[p[c]];
            }
            if (hueShift != 0.0f)
                hueShiftPixel (p, hueShift);
            if (channelOf (tint, 0) > 0)
                tintByLuminance (p, tint);
            setPixelUnchecked (destination, loadPixel (p), x, y);
        }
}

void multiplyColorByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour) noexcept
{
    const int ca = channelOf (colour, 0);
    forEachPixel (image, wholeImage (image.getWidth(), image.getHeight()), [&] (uint8_t* p, int x, int y)
    {
        const uint32_t original = loadPixel (p);
        // Each channel is multiplied by the colour's and divided by 256: 200 times 255 gives 199.
        for (int c = 1; c < 4; ++c)
            p[c] = (uint8_t) ((p[c] * channelOf (colour, c)) >> 8);
        const int m = maskByteOrZero (mask, x, y);
        // The weight is 1 at mask 0, and 1 - 254/255 when mask and colour alpha are both 255 ((255
        // x 255) >> 8 = 254). Alpha is then restored.
        lerpPixel (p, original, 1.0f - (float) (((m * ca) >> 8) & 255) / 255.0f);
        p[0] = (uint8_t) channelOf (original, 0);
    });
}
