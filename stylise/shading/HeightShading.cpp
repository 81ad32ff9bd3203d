/*
 * Relief lighting and shadows driven by 8-bit height maps, over RGBA images whose colour channels
 * are bytes 1 to 3. shadeMapImage and shadeMapBand derive a normal per pixel from a 3 x 3
 * neighbourhood of heights. shadePixelByLight then brightens or darkens each pixel against a flat
 * surface, and the rows may be split between the caller and one ShadeMapImageThread. embossImage
 * lights each pixel with an integer normal and light vector and scales its colour by the result.
 * dropShadowFromMask and stampBlurredMask blur a mask twice with a box and composite a colour
 * through it at an offset.
 */
#include "HeightShading.h"

#include "filters/BlendRules.h"
#include "filters/Blur.h"
#include "foundation/PixelOps.h"
#include "foundation/Utilities.h"
#include "stylise/relief/ReliefRecords.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace blendrules;

namespace
{
    inline int truncated (float v) noexcept { return truncToInt ((double) v); }

    // Row-major byte at (x, y) with no bounds check.
    inline int maskByte (const SxImageAlphaByte& m, int x, int y) noexcept
    {
        return m.data[(size_t) y * (size_t) m.width + (size_t) x];
    }

    /** The heights at the image's size: the map itself, or a tiled copy at the scale. */
    struct Heights
    {
        Heights (const SxImageAlphaByte& map, int w, int h, float scale, bool useMapAsItIs)
        {
            // The map is borrowed only when it already fits and needs no scaling, so it must then
            // outlive the Heights; otherwise an owned w x h copy is made.
            if (useMapAsItIs && map.width == w && map.height == h && scale == 1.0f)
            {
                heights = &map;
                return;
            }
            own = std::make_unique<SxImageAlphaByte> (w, h);
            scaleFrom (*own, map, scale);
            heights = own.get();
        }

        // Row comes first and column second, unlike maskByte; every caller passes (y, x).
        int operator() (int row, int column) const noexcept { return maskByte (*heights, column, row); }

        std::unique_ptr<SxImageAlphaByte> own;
        const SxImageAlphaByte* heights = nullptr;
    };

    /** A copy of the mask blurred twice by a box of radius r / 2. */
    SxImageAlphaByte blurredTwice (const SxImageAlphaByte& mask, float r)
    {
        SxImageAlphaByte first (mask.width, mask.height), second (mask.width, mask.height);
        // Two box passes of half the radius give a tent-shaped falloff, smoother than one box of
        // the full radius.
        boxBlurMask (mask, first, r * 0.5f);
        boxBlurMask (first, second, r * 0.5f);
        return second;
    }

    void compositeColourAt (SxImageRgbaBytes& image, int x, int y, uint32_t colour, int value) noexcept
    {
        // The colour's low byte is its alpha: value 128 with colour alpha 255 composites at alpha
        // 128.
        compositePixelOver (image.getRowPointer (y) + (size_t) x * 4u,
                            withAlpha (colour, mul255r (value, (int) (colour & 0xFFu))));
    }
}

//==============================================================================
void shadePixelByLight (uint8_t* pixel, const FloatVec3& n, float J, const SxLight& light, float a, float k) noexcept
{
    const FloatVec3& d = light.direction;
    // s is the dot of the normalised normal with the light direction; a flat normal (0, 0, z)
    // gives exactly d.z, so lz marks the flat surface and only departures from it change the
    // pixel.
    const float length = std::sqrt (n.x * n.x + n.y * n.y + n.z * n.z);
    const float s = (n.y * d.y + n.x * d.x + n.z * d.z) / length;
    const float lz = d.z;
    // Channels 1 to 3 are colour; channel 0, the alpha, is untouched.
    for (int c = 1; c < 4; ++c)
    {
        const float Lc = (float) channelOf (light.lightColor, c);
        // The ambient lift a adds a x 255 to every channel, whatever the normal.
        float v = (float) pixel[c] + a * 255.0f;
        if (s > lz)
        {
            const float e = s - lz;
            v += Lc * e * J;
            // The highlight grows with the square of the excess: Lc 255, e = 0.1, J = 1 and k = 1
            // add 25.5 and then 40.8 more.
            if (k > 0.0f)
                v += Lc * (e * e * 16.0f * k) * J;
        }
        else
        {
            // Surfaces turned further from the light than flat ground darken in proportion.
            v -= Lc * (lz - s) * J;
        }
        pixel[c] = (uint8_t) truncClamp255 (v);
    }
}

void shadeMapBand (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const SxImageAlphaByte* mask,
                   float f, float A, float E, float depth, float ambient, float highlight, const FloatRect* band)
{
    const int W = image.getWidth(), H = image.getHeight();
    // A mask of another size is refused, because mask reads assume the image's size.
    if (! image.hasPixels() || (mask != nullptr && (mask->width != W || mask->height != H || mask->data == nullptr)))
        return;
    // A map with data is used as is when it fits; otherwise it is rebuilt at the image size and
    // scale f.
    const Heights hgt (heightMap, W, H, f, heightMap.data != nullptr);

    // Only the band's top and bottom matter: every column of each row is shaded.
    FloatRect rows = band != nullptr ? *band : FloatRect { 0.0f, 0.0f, (float) (W - 1), (float) (H - 1) };
    rows.top = std::max (rows.top, 0.0f);
    rows.bottom = std::min (rows.bottom, (float) (H - 1));

    // A smaller depth gives a larger normal z and flatter relief, and larger images raise t: depth
    // 10 on 1024 x 768 gives t = 4 and nz = 637.5. The 0.001 floor keeps nz finite at depth 0 or
    // below.
    const float t = std::max (depth * (((float) std::max (W, H) / 1024.0f + 1.0f) * 0.5f) * 0.4f, 0.001f);
    const float nz = 2550.0f / t;
    // A white light, so only the normal decides how much each channel changes.
    const SxLight light (SxDegrees (A), SxDegrees (E), 0xFFFFFFFFu);

    for (int i = truncated (rows.top); (float) i <= rows.bottom; ++i)
    {
        // Rows above and below clamp at the image edges, so the first and last rows use their own
        // heights twice.
        const int u = std::max (i - 1, 0), d = std::min (i + 1, H - 1);
        uint8_t* row = image.getRowPointer (i);
        for (int j = 0; j < W; ++j)
        {
            const int r = W - j - 1;
            // The kernel spans columns j to j + 2 and is not centred on j. Near the right edge the
            // offsets shrink so no read passes W - 1: with r = 2 both are 1, and with r <= 1 both
            // are 0, which makes n.x 0.
            const int o1 = r > 1 ? 1 : 0, o2 = r > 2 ? 2 : o1;
            FloatVec3 n;
            // n.x is the left column minus the right column and n.y the top row minus the bottom
            // row, each summed over three heights.
            n.x = (float) ((hgt (u, j) + hgt (i, j) + hgt (d, j)) - (hgt (u, j + o2) + hgt (i, j + o2) + hgt (d, j + o2)));
            n.y = (float) ((hgt (u, j) + hgt (u, j + o1) + hgt (u, j + o2)) - (hgt (d, j) + hgt (d, j + o1) + hgt (d, j + o2)));
            n.z = nz;
            normalizeVec3 (n);
            // The mask is read at j + 1, the kernel's centre column; a mask value of 255 gives J =
            // 0, so only the ambient lift applies there.
            const float J = mask != nullptr ? 1.0f - (float) maskByte (*mask, std::min (j + 1, W - 1), i) / 255.0f : 1.0f;
            shadePixelByLight (row + (size_t) j * 4u, n, J, light, ambient, highlight);
        }
    }
}

// Keeps references to the image, maps and mask, which must outlive the thread.
ShadeMapImageThread::ShadeMapImageThread (SxImageRgbaBytes& im, const SxImageAlphaByte& map, const SxImageAlphaByte* m,
                                          float f, float A, float E, float dep, float amb, float hi, FloatRect b)
    : juce::Thread ("ShadeMapImageThread"), image (im), heightMap (map), mask (m), mapScale (f), azimuthDegrees (A),
      elevationDegrees (E), depth (dep), ambientLift (amb), highlight (hi), band (b)
{
}

void ShadeMapImageThread::run()
{
    shadeMapBand (image, heightMap, mask, mapScale, azimuthDegrees, elevationDegrees, depth, ambientLift, highlight, &band);
}

void shadeMapImage (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const SxImageAlphaByte* mask,
                    float f, float A, float E, float depth, float ambient, float highlight)
{
    const int W = image.getWidth(), H = image.getHeight();
    // Stays on one thread with fewer than two CPUs, fewer than two rows or any map scale other
    // than 1.
    if (getCachedCpuCount() < 2 || f != 1.0f || H < 2)
    {
        shadeMapBand (image, heightMap, mask, f, A, E, depth, ambient, highlight, nullptr);
        return;
    }
    // Rows split at H / 2, so H = 5 gives rows 0-1 to the worker and 2-4 to this thread. Each band
    // writes only its own rows and reads neighbouring rows only from the heights and mask, so the
    // two halves never touch the same image bytes.
    const FloatRect upper { 0.0f, 0.0f, (float) (W - 1), (float) (H / 2 - 1) };
    const FloatRect lower { 0.0f, (float) (H / 2), (float) (W - 1), (float) (H - 1) };
    auto worker = std::make_unique<ShadeMapImageThread> (image, heightMap, mask, f, A, E, depth, ambient, highlight, upper);
    worker->startThread();
    shadeMapBand (image, heightMap, mask, f, A, E, depth, ambient, highlight, &lower);
    // The wait, in milliseconds as juce::Thread takes it, must end before the worker is destroyed,
    // since it holds references into the caller's data.
    worker->waitForThreadToExit (5000000);
}

//==============================================================================
void embossImage (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float f, float A, float E, float w45,
                  float b)
{
    const int W = image.getWidth(), H = image.getHeight();
    if (! image.hasPixels())
        return;
    // Degrees to radians.
    const double a = (double) A * 3.141592653589793 / 180.0, e = (double) E * 3.141592653589793 / 180.0;
    const float sE = (float) std::sin (e);
    if (! (sE > 0.0f))
        return;   // a light at or below the image plane: nothing to divide by
    // Always an owned copy, whatever the map's size.
    const Heights g (heightMap, W, H, f, false);

    // Light vector in fixed point with 255.9 as unit length, so a light straight overhead gives Lz
    // = 255.
    const int Lx = truncToInt (std::cos (a) * std::cos (e) * 255.9), Ly = truncToInt (std::sin (a) * std::cos (e) * 255.9);
    const int Lz = truncToInt (std::sin (e) * 255.9);
    // w45 = 2 gives Nz = 765 and w45 = 1 gives 1530; a larger w45 means a smaller Nz and
    // steeper-looking relief, and the 0.001 floor keeps the division finite.
    const double Nz = (double) truncToInt (1530.0 / (double) std::max (w45, 0.001f));
    const double Nz2 = Nz * Nz, NzLz = Nz * Lz;
    // Dividing by sE x 255 maps a flat surface's shade Lz back to about 1, so flat areas keep
    // their colour while tilted ones scale up or down; E = 90 gives Lz 255 over 255.
    const float divisor = sE * 255.0f;

    // Heights are read from rows y to y + 2, so rows 0, H - 2 and H - 1, and column W - 1, stay
    // unchanged.
    for (int y = 1; y < H - 2; ++y)
    {
        uint8_t* row = image.getRowPointer (y);
        for (int x = 0; x < W - 1; ++x)
        {
            const int x2 = std::min (x + 2, W - 1);
            // Nx is the left column minus the right, and Ny the bottom row minus the top, the
            // reverse of shadeMapBand's n.y order.
            const int Nx = (g (y, x) + g (y + 1, x) + g (y + 2, x)) - (g (y, x2) + g (y + 1, x2) + g (y + 2, x2));
            const int Ny = (g (y + 2, x) + g (y + 2, x + 1) + g (y + 2, x2)) - (g (y, x) + g (y, x + 1) + g (y, x2));
            int shade;
            if (Nx == 0 && Ny == 0)
                shade = Lz;
            else
            {
                const double NL = (double) Nx * Lx + (double) Ny * Ly + NzLz;
                // A surface facing away from the light gets the floor shade sE x b instead of a
                // negative value.
                shade = NL < 0.0 ? truncated (sE * b)
                                 : truncToInt (NL / std::sqrt ((double) Nx * Nx + (double) Ny * Ny + Nz2));
            }
            shade = clamp255 (shade);
            uint8_t* p = row + (size_t) x * 4u;
            for (int c = 1; c < 4; ++c)
                p[c] = (uint8_t) truncClamp255 ((float) p[c] * (float) shade / divisor);
        }
    }
}

//==============================================================================
void dropShadowFromMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, float r, float ox,
                         float oy, const FloatRect* region)
{
    const int W = image.getWidth(), H = image.getHeight();
    if (! image.hasPixels() || mask.data == nullptr)
        return;
    // The region is inclusive; without one, the whole image is used.
    FloatRect R = region != nullptr ? *region : FloatRect { 0.0f, 0.0f, (float) (W - 1), (float) (H - 1) };
    if (R.left > R.right || R.top > R.bottom)
        return;
    const int dx = truncated (ox), dy = truncated (oy);
    // An offset beyond the image and the mask together sends every pixel outside the image
    // (and would overflow the target positions).
    if ((int64_t) std::abs ((int64_t) dx) >= (int64_t) W + mask.width
        || (int64_t) std::abs ((int64_t) dy) >= (int64_t) H + mask.height)
        return;
    // A non-empty region grows by 1.25 r so the blur's spread is covered, and moves by the offset
    // before being clipped to the mask's bounds.
    if (! isEmptyRect (R))
    {
        const float grow = r * 1.25f;
        R = { R.left - grow + (float) dx, R.top - grow + (float) dy, R.right + grow + (float) dx, R.bottom + grow + (float) dy };
    }
    clipRectTo (R, { 0.0f, 0.0f, (float) (mask.width - 1), (float) (mask.height - 1) });

    // The copy holds the clipped rect truncated to whole pixels; a null copy means there is
    // nothing to draw.
    SxImageAlphaByte part (truncated (R.right - R.left + 1.0f), truncated (R.bottom - R.top + 1.0f));
    if (part.data == nullptr)
        return;
    part.copyRectFrom (mask, R, { 0.0f, 0.0f });
    const SxImageAlphaByte blurred = blurredTwice (part, r);

    const int left = truncated (R.left), top = truncated (R.top);
    for (int y = top; (float) y <= R.bottom; ++y)
        for (int x = left; (float) x <= R.right; ++x)
        {
            // Mask pixel (x, y) lands on image pixel (x + dx, y + dy) and reads the blurred copy
            // at (x - left, y - top).
            const int tx = x + dx, ty = y + dy, cx = x - left, cy = y - top;
            // Fractional edges can make the loop one pixel longer than the copy: skip it.
            if (tx >= 0 && ty >= 0 && tx < W && ty < H && cx < blurred.width && cy < blurred.height)
                compositeColourAt (image, tx, ty, colour, maskByte (blurred, cx, cy));
        }
}

void stampBlurredMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, uint32_t colour, float r, float bx,
                       float by, FloatPoint point)
{
    if (! image.hasPixels() || mask.data == nullptr)
        return;
    // The whole mask is blurred, since the stamp can land anywhere in the image.
    const SxImageAlphaByte blurred = blurredTwice (mask, r);
    for (int i = 0; i < image.getHeight(); ++i)
        for (int j = 0; j < image.getWidth(); ++j)
        {
            // Image pixel (j, i) reads mask (j + point.x - bx, i + point.y - by) truncated: point
            // (10, 5) and b (2, 3) make image (0, 0) read mask (8, 2).
            const int u = truncated ((float) j + point.x - bx), v = truncated ((float) i + point.y - by);
            // Image pixels whose source falls outside the mask are left unchanged.
            if (u >= 0 && v >= 0 && u < mask.width && v < mask.height)
                compositeColourAt (image, j, i, colour, maskByte (blurred, u, v));
        }
}
