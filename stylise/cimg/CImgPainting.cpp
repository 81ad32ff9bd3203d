/*
 * Paints along an image's structure: each effect derives a field of CImg diffusion tensors, read
 * per pixel as t0, t1, t2 of a 2 x 2 symmetric tensor, then smears along it with CImg's
 * anisotropic blur, walks streamlines through it, or runs explicit diffusion sweeps on a 16-bit
 * copy. For large images the tensors come from a nearest-neighbour copy fitted into a working box,
 * are scaled by sizeFactor or the fit ratio, and are resized back to match the image pixel for
 * pixel. Argument checks precede guarded, and the program's image is written only at the end of
 * each effect.
 */
#include "CImgInternal.h"
#include "stylise/sketch/GaussianSketch.h"

#include "filters/BevelProfile.h"
#include "filters/BlurMaps.h"
#include "filters/MedianFilter.h"

#include <algorithm>
#include <cmath>

using namespace cimgfx;

namespace
{
    /** Tensors (sharpness 0, anisotropy 1, not square-rooted) of a byte image's raw values. */
    FloatImage tensorsOf (const ByteImage& image, float alpha, float sigma)
    {
        // Bytes become floats unchanged (0..255), so alpha and sigma act on raw byte values.
        FloatImage values (image);
        values.diffusion_tensors (0.0f, 1.0f, alpha, sigma, false);
        return values;
    }

    /** Tensors computed on a copy fitted into the working box (+1 a side), scaled by f and,
        when asked, resized to the source's size. */
    FloatImage fittedTensors (const ByteImage& source, float alpha, float sigma, float f, bool backToSize)
    {
        int workW = 0, workH = 0;
        fittedWorkingSize (source.width(), source.height(), 1000, workW, workH);
        ByteImage work (source);
        resizeNearest (work, workW, workH);
        FloatImage tensors = tensorsOf (work, alpha, sigma);
        // Scaling by f, the sizeFactor of the full image, makes the field's strength follow the
        // image's size: f is 2 for a 2048-pixel side.
        scaleValues (tensors, f);
        if (backToSize)
            resizeNearest (tensors, source.width(), source.height());
        return tensors;
    }

    void blurAlong (ByteImage& image, const FloatImage& tensors, float amplitude, float dl, float da, float gaussPrecision)
    {
        // After the tensors come amplitude, spatial step dl, angular step da in degrees, Gaussian
        // precision, interpolation 0 (nearest) and the fast approximation.
        image.blur_anisotropic (tensors, amplitude, dl, da, gaussPrecision, 0, true);
    }

    /** Deriche smoothing of sigma along x and y, then inverse-diffusion sharpening. */
    void blurAndSharpen (ByteImage& image, float s)
    {
        // Boundary condition 1 (edge values repeat) is used only for a nonzero s.
        image.blur (s, s, 0.0f, s != 0.0f ? 1u : 0u, false);
        image.sharpen (4000.0f, false, 1.0f, 0.0f, 0.0f);
    }

    bool sameSize (const FloatImage& tensors, int w, int h) noexcept
    {
        // diffuseWith reads channels 0..2 at every mask pixel, so the field must match the mask's
        // size exactly with depth 1.
        return tensors.width() == w && tensors.height() == h && tensors.depth() == 1 && tensors.spectrum() >= 3;
    }
}

//==============================================================================
bool paintTensorsRgbaCImg (FloatImage& result, const SxImageRgbaBytes& image, float sigmaOffset, float alpha, bool fullSize)
{
    if (! allFinite ({ sigmaOffset, alpha }))
        return false;
    if (! image.hasPixels())
        return false;
    return guarded ([&]
    {
        // sigmaOffset + 1 is the smoothing sigma; fullSize decides whether the field comes back at
        // the image's size or stays at the working size.
        FloatImage tensors = fittedTensors (rgbaToCimg (image), alpha, sigmaOffset + 1.0f,
                                            sizeFactor (image.getWidth(), image.getHeight()), fullSize);
        result.swap (tensors);
        return true;
    });
}

bool anisotropicPaintRgbaCImg (SxImageRgbaBytes& image, float sigmaOffset, float alpha, int passes)
{
    if (! allFinite ({ sigmaOffset, alpha }))
        return false;
    if (! image.hasPixels())
        return false;
    return guarded ([&]
    {
        FloatImage tensors;
        if (! paintTensorsRgbaCImg (tensors, image, sigmaOffset, alpha, true))
            return false;
        ByteImage c = rgbaToCimg (image);
        // passes of 0 or less still give one blur.
        for (int pass = 0; pass < std::max (passes, 1); ++pass)
            blurAlong (c, tensors, 60.0f, 0.8f, 30.0f, 1.1f);
        return cimgToRgba (c, image);
    });
}

bool anisotropicPaintMaskCImg (SxImageAlphaByte& mask, float sigmaOffset, float alpha, int passes)
{
    if (! allFinite ({ sigmaOffset, alpha }))
        return false;
    if (mask.data == nullptr)
        return false;
    return guarded ([&]
    {
        ByteImage c = maskToCimg (mask);
        const FloatImage tensors = fittedTensors (c, alpha, sigmaOffset + 1.0f, sizeFactor (mask.width, mask.height), true);
        // The first pass uses shorter steps (dl 1.1, da 75); passes 1 .. passes - 1 use dl 2 and
        // da 135, so passes 3 gives the first pass and two more, and passes 1 or less gives only
        // the first.
        blurAlong (c, tensors, 30.0f, 1.1f, 75.0f, 1.1f);
        for (int pass = 1; pass < passes; ++pass)
            blurAlong (c, tensors, 30.0f, 2.0f, 135.0f, 0.65f);
        return cimgToMask (c, mask);
    });
}

bool sharpenedPaintMaskCImg (SxImageAlphaByte& mask, float sigmaOffset, float ignoredWeight, bool equalize)
{
    if (! allFinite ({ sigmaOffset }))
        return false;
    if (mask.data == nullptr)
        return false;
    return guarded ([&]
    {
        const float f = sizeFactor (mask.width, mask.height);
        SxImageAlphaByte filtered (mask.width, mask.height);
        // Median radius trunc((f + 1) / 2): 0 below a 1024-pixel side, 1 from 1024 up to 3071
        // pixels.
        medianFilterMask (mask, filtered, (int) ((f + 1.0f) * 0.5f));

        const float s = 0.3f * f;
        ByteImage a = maskToCimg (filtered);
        blurAndSharpen (a, s);
        const FloatImage tensors = fittedTensors (a, 0.0f, sigmaOffset + 1.0f, f, true);

        // Rebuilt from the median-filtered mask and smoothed and sharpened again, so the
        // anisotropic blur starts from the same image the tensors were computed on.
        a = maskToCimg (filtered);
        blurAndSharpen (a, s);
        blurAlong (a, tensors, 30.0f, 0.8f, 30.0f, 1.1f);
        if (equalize && a.min() != a.max())   // a flat image has no range to equalise over
        {
            // 256 levels, then stretched to the full byte range 0..255.
            a.equalize (256);
            a.normalize (0, 255);
        }
        return cimgToMask (a, mask);
    });
}

bool anisotropicPaintCImg (SxImageAlphaByte& mask, float sigmaOffset, float sketchRadius, bool preSketch,
                           int style, int passes)
{
    if (mask.data == nullptr || ! allFinite ({ sigmaOffset, sketchRadius }))
        return false;
    return guarded ([&]
    {
        const float f = sizeFactor (mask.width, mask.height);
        SxImageAlphaByte work (mask);
        if (preSketch)
        {
            // Median radius trunc(f): 0 below a 1024-pixel side, 1 up to 2047. The median reads
            // mask and writes work; the sketch then works in place on work.
            medianFilterMask (mask, work, (int) f);
            // Coarse radius from the sketch radius, fine radius 2, upper quantile 1 - 0.2.
            dogSketchMaskFromMask (work, work, f * sketchRadius, 1.0f, 0.2f);
        }

        ByteImage s = maskToCimg (work);
        int workW = 0, workH = 0;
        fittedWorkingSize (mask.width, mask.height, 1000, workW, workH);
        // The fitted path runs only when the fit shrinks the width: a 2000 x 1500 mask fits into
        // 1000 x 750, works at 1001 x 751, and its tensors are scaled by f, about 1.95, and
        // resized back; otherwise they come from the full mask unscaled.
        FloatImage tensors = workW < mask.width ? fittedTensors (s, 0.0f, sigmaOffset + 1.0f, f, true)
                                                : tensorsOf (s, 0.0f, sigmaOffset + 1.0f);

        // Style 2 gives da 70 and precision 1.1, style 1 gives da 95 and 1.1, and any other style
        // gives da 130 and 0.65.
        const float da = style == 2 ? 70.0f : (style == 1 ? 95.0f : 130.0f);
        const float precision = (style == 2 || style == 1) ? 1.1f : 0.65f;
        blurAlong (s, tensors, 30.0f, 2.0f, da, precision);
        for (int pass = 1; pass < passes; ++pass)
        {
            // Each later pass recomputes the tensors from the smeared result at full size, without
            // fitting or scaling.
            tensors = tensorsOf (s, 0.0f, sigmaOffset + 1.0f);
            blurAlong (s, tensors, 30.0f, 2.0f, da, precision);
        }
        return cimgToMask (s, mask);
    });
}

//==============================================================================
FloatImage maskTensorsCImg (const SxImageAlphaByte& mask)
{
    const float g = sizeFactor (mask.width, mask.height);
    // alpha is g and sigma is 1.1 g: a 2048-pixel side gives 2 and 2.2.
    return tensorsOf (maskToCimg (mask), g, 1.1f * g);
}

std::vector<float> streamlineAngles (float angleStep)
{
    std::vector<float> angles;
    // A NaN step fails the first test; a step above 360 gives no angle.
    if (! (angleStep >= 1.0f) || angleStep > 360.0f)
        return angles;
    // Step 50 starts at (360 mod 50) / 2 = 5 and gives 5, 55, ..., 355, eight angles; step 45
    // gives 0, 45, ..., 315. Only the start uses the truncated step: 50.7 starts at 5 and then
    // grows by 50.7.
    for (float theta = (float) (360 % (int) angleStep) * 0.5f; theta < 360.0f; theta += angleStep)
        angles.push_back (theta);
    return angles;
}

bool streamlineSmoothCImg (ByteImage& image, const FloatImage& tensors, float lengthBase, float step,
                           float angleStep, float lengthScale, const SxImageAlphaByte* lengthMask)
{
    if (! allFinite ({ lengthBase, step, angleStep, lengthScale }))
        return false;
    const int w = image.width(), h = image.height();
    const std::vector<float> angles = streamlineAngles (angleStep);
    if (! (step > 0.0f) || angles.empty() || image.is_empty() || image.spectrum() < 3
        || tensors.is_empty() || tensors.spectrum() < 3
        || (lengthMask != nullptr && (lengthMask->width != w || lengthMask->height != h)))
        return false;

    return guarded ([&]
    {
        const ByteImage source (image);
        image.fill (0);
        // A negative lengthBase makes Q NaN, so every L is NaN and each pixel is set to 0 at that
        // angle.
        const float Q = std::sqrt (2.0f * lengthBase);
        const int tw = tensors.width(), th = tensors.height();
        const float rx = (float) tw / (float) w, ry = (float) th / (float) h;
        // Each angle adds its average divided by m = 360 / angleStep, so about m angles sum to a
        // mean: step 45 gives 8 angles, each weighted 1/8.
        const float m = 360.0f / angleStep;
        // A walk ends by its length; this bound only stops absurd lengths from stalling.
        const int maxSteps = 1 << 20;

        ByteImage directions (tw, th, 1, 2, 0);
        const auto decode = [&] (int x, int y, int c)
        {
            // The field may have any size: rx and ry map an image pixel to its tensor cell,
            // limited to the last cell.
            const int tx = std::min ((int) ((float) x * rx), tw - 1), ty = std::min ((int) ((float) y * ry), th - 1);
            return ((float) directions (tx, ty, 0, c) - 128.0f) / 64.0f;
        };

        for (float theta : angles)
        {
            const float c = (float) std::cos ((double) theta * M_PI / 180.0);
            const float s = (float) std::sin ((double) theta * M_PI / 180.0);
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x)
                {
                    const float t0 = tensors (x, y, 0, 0), t1 = tensors (x, y, 0, 1), t2 = tensors (x, y, 0, 2);
                    const float u = t0 * c + t1 * s, v = t1 * c + t2 * s;
                    // k scales (u, v) to a length of about 1.1, so each code lies near 128 plus or
                    // minus 70: u = 1, v = 0 codes as 198 and decodes as 70 / 64, about 1.09. The
                    // 1e-5 keeps a zero response finite; it codes as 128, a direction of 0, and
                    // the walk then stays on its pixel until its length runs out.
                    const float k = 1.1f / std::sqrt (u * u + 1e-5f + v * v);
                    directions (x, y, 0, 0) = (unsigned char) (int) (k * u * 64.0f + 128.0f);
                    directions (x, y, 0, 1) = (unsigned char) (int) (k * v * 64.0f + 128.0f);
                }

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const float dx = decode (x, y, 0), dy = decode (x, y, 1);
                    // L follows the direction's length (about 1.1) and the mask's value; a mask
                    // value of 0 or a NaN L fails the test below.
                    float L = std::sqrt (dx * dx + 1e-5f + dy * dy) * Q * lengthScale;
                    if (lengthMask != nullptr)
                        L *= (float) lengthMask->data[(size_t) y * (size_t) w + (size_t) x] / 255.0f;
                    if (! (L > 0.0f))
                    {
                        image (x, y, 0, 0) = image (x, y, 0, 1) = image (x, y, 0, 2) = 0;
                        continue;
                    }

                    float X = (float) x, Y = (float) y, travelled = 0.0f;
                    int sum[3] = { 0, 0, 0 }, count = 0;
                    // Each sample adds the nearest pixel, then moves by the direction there;
                    // travelled grows by step per sample, so L 10 and step 3 take 4 samples (3, 6,
                    // 9, 12). The start pixel lies inside, so count is at least 1 before the
                    // division.
                    while (X >= 0.0f && X <= (float) (w - 1) && Y >= 0.0f && Y <= (float) (h - 1) && count < maxSteps)
                    {
                        const int xi = (int) (X + 0.5f), yi = (int) (Y + 0.5f);
                        for (int ch = 0; ch < 3; ++ch)
                            sum[ch] += source (xi, yi, 0, ch);
                        ++count;
                        X += decode (xi, yi, 0);
                        Y += decode (xi, yi, 1);
                        travelled += step;
                        if (travelled >= L)
                            break;
                    }
                    for (int ch = 0; ch < 3; ++ch)
                    {
                        // The average over the samples, divided by m, is added to what earlier
                        // angles left, then truncated and limited to 0..255 at each angle.
                        const float v = (float) sum[ch] / (float) count / m + (float) image (x, y, 0, ch);
                        image (x, y, 0, ch) = (unsigned char) std::clamp ((int) v, 0, 255);
                    }
                }
        }
        return true;
    });
}

bool streamlinePaintRgba (SxImageRgbaBytes& image, float lengthBase, float step, float angleStep,
                          float lengthScale, const FloatImage* tensors, const SxImageAlphaByte* lengthMask)
{
    if (! image.hasPixels() || ! allFinite ({ lengthBase, step, angleStep, lengthScale }))
        return false;
    return guarded ([&]
    {
        // Tensors are built from the grey image only when none are given; otherwise own stays
        // empty and unused.
        const FloatImage own = tensors != nullptr ? FloatImage() : maskTensorsCImg (greyOf (image));
        ByteImage c = rgbaToCimg (image);
        return streamlineSmoothCImg (c, tensors != nullptr ? *tensors : own, lengthBase, step, angleStep,
                                     lengthScale, lengthMask)
            && cimgToRgba (c, image);
    });
}

//==============================================================================
namespace
{
    /** The diffusion itself on a mask, with tensors of the mask's size. */
    void diffuseWith (SxImageAlphaByte& mask, float amount, const FloatImage& tensors)
    {
        const int w = mask.width, h = mask.height;
        Gray16Map map (w, h);
        maskToGray16 (map, mask);
        const float g = sizeFactor (w, h);
        const float n = std::trunc (amount * 12.0f * g);
        // Beyond side x side sweeps the diffusion has long spread over the whole image.
        const float most = std::min ((float) std::max (w, h) * (float) std::max (w, h), 1.0e6f);
        // Amount 0.5 on a 2048-pixel side (g 2) gives n 12 and 13 sweeps; amount -0.05 on a 1024
        // side gives trunc(-0.6), a negative zero that passes n >= 0, so one sweep; amount -1
        // gives n -12 and no sweep.
        const int sweeps = n >= 0.0f ? (int) std::min (n, most) + 1 : 0;   // amount 0 still sweeps once

        const auto at = [&] (int x, int y) { return (float) map.samples[(size_t) y * (size_t) w + (size_t) x]; };
        // Each sweep updates map in place row by row, so the left and upper neighbours already
        // hold this sweep's values when a pixel is computed.
        for (int sweep = 0; sweep < sweeps; ++sweep)
            for (int y = 0; y < h; ++y)
            {
                const int ym = std::max (y - 1, 0), yp = std::min (y + 1, h - 1);
                for (int x = 0; x < w; ++x)
                {
                    const int xm = std::max (x - 1, 0), xp = std::min (x + 1, w - 1);
                    const float f = at (x, y);
                    const float ixx = at (xp, y) + at (xm, y) - 2.0f * f;
                    const float iyy = at (x, yp) + at (x, ym) - 2.0f * f;
                    const float ixy = (at (xp, yp) + at (xm, ym) - at (xp, ym) - at (xm, yp)) * 0.25f;
                    const float t0 = tensors (x, y, 0, 0), t1 = tensors (x, y, 0, 1), t2 = tensors (x, y, 0, 2);
                    // An explicit step of 0.3 times t0 ixx + 2 t1 ixy + t2 iyy, the tensor applied
                    // to the second derivatives of the 16-bit values.
                    const float v = f + (2.0f * t1 * ixy + t0 * ixx + t2 * iyy) * 0.3f;
                    // The value is truncated and limited to 0..65535; a NaN v fails both tests and
                    // gives 0.
                    map.samples[(size_t) y * (size_t) w + (size_t) x]
                        = (uint16_t) (v >= 65535.0f ? 65535 : (v > 0.0f ? (int) v : 0));
                }
            }

        // The high byte of each 16-bit value becomes the mask byte.
        for (size_t i = 0, count = (size_t) w * (size_t) h; i < count; ++i)
            mask.data[i] = (uint8_t) (map.samples[i] >> 8);
    }
}

bool tensorDiffuseMask (SxImageAlphaByte& mask, float amount, unsigned char, const FloatImage* tensors)
{
    if (! allFinite ({ amount }))
        return false;
    if (mask.data == nullptr || (tensors != nullptr && ! sameSize (*tensors, mask.width, mask.height)))
        return false;
    return guarded ([&]
    {
        FloatImage field;
        if (tensors != nullptr)
        {
            field = *tensors;
        }
        else
        {
            int workW = 0, workH = 0;
            // A 1400 x 700 mask fits into 700 x 350 and works at 701 x 351; the tensors are then
            // scaled by 1400 / 701, about 2, and resized back to the mask's size.
            fittedWorkingSize (mask.width, mask.height, 700, workW, workH);
            FloatImage raw (maskToCimg (mask));
            resizeNearest (raw, workW, workH);
            raw.diffusion_tensors (0.0f, 1.0f, 1.1f, 1.1f, false);
            scaleValues (raw, (float) mask.width / (float) workW);
            resizeNearest (raw, mask.width, mask.height);
            field.swap (raw);
        }
        diffuseWith (mask, amount, field);
        return true;
    });
}

bool tensorDiffuseRgba (SxImageRgbaBytes& image, float amount, unsigned char flag)
{
    if (! allFinite ({ amount }))
        return false;
    if (! image.hasPixels())
        return false;
    return guarded ([&]
    {
        // One field from the grey image steers all three channels.
        const FloatImage tensors = maskTensorsCImg (greyOf (image));
        const int w = image.getWidth(), h = image.getHeight();
        SxImageAlphaByte channels[3] = { { w, h }, { w, h }, { w, h } };
        for (int c = 0; c < 3; ++c)
        {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    channels[c].data[(size_t) y * (size_t) w + (size_t) x] = image.getRowPointer (y)[x * 4 + c + 1];
            diffuseWith (channels[c], amount, tensors);
        }
        // Channels are written back only after all three have diffused.
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image.getRowPointer (y)[x * 4 + c + 1] = channels[c].data[(size_t) y * (size_t) w + (size_t) x];
        return true;
    });
}
