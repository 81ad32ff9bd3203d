/*
 * Copies pixels between the program's interleaved images and CImg's planar ones, in byte and float
 * forms, and works out the fitted working size the effects use. Colour copies read bytes 1..3 of
 * each four-byte pixel into channels 0..2 and write back only those bytes, so byte 0 (alpha) keeps
 * its value; masks copy one byte per pixel. Float forms divide by 255 on the way in and come back
 * through lowByteOfScaled. Each write-back first checks that the CImg image covers the destination
 * and otherwise writes nothing.
 */
#include "CImgInternal.h"

#include "foundation/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace cimgfx;

namespace
{
    /** The low 8 bits of trunc(v * 255), without clamping to 0..255. */
    uint8_t lowByteOfScaled (float v) noexcept
    {
        const float scaled = v * 255.0f;
        // NaN is the only value that fails this self-comparison, and it gives 0.
        if (! (scaled == scaled))
            return 0;
        const double t = std::trunc ((double) scaled);
        // Beyond 64 bits only the low byte of the wrapped value could matter; such values
        // come from nowhere sensible, so they are limited first.
        const double limited = std::clamp (t, -9.0e18, 9.0e18);
        // A negative value wraps through the unsigned conversion: v = -0.01 gives -2.55, trunc -2
        // and low byte 254, while v = 1.2 gives 306 and low byte 50.
        return (uint8_t) (uint64_t) (int64_t) limited;
    }

    // A larger CImg image is accepted; only its top-left w x h area of the first channels is read.
    bool holds (int cw, int ch, int cc, int w, int h, int channels) noexcept
    {
        return cw >= w && ch >= h && cc >= channels;
    }
}

void cimgfx::fittedWorkingSize (int w, int h, int box, int& workW, int& workH) noexcept
{
    FloatRect r { 0.0f, 0.0f, (float) w, (float) h };
    fitAspectRectInside (r, { 0.0f, 0.0f, (float) box, (float) box });
    // Fractional sides are truncated before the one is added, so a fitted rect of 1000 x 500 gives
    // a working size of 1001 x 501.
    workW = (int) (r.right - r.left) + 1;
    workH = (int) (r.bottom - r.top) + 1;
}

ByteImage rgbaToCimg (const SxImageRgbaBytes& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    ByteImage out (w, h, 1, 3, 0);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = image.getRowPointer (y);
        for (int x = 0; x < w; ++x, p += 4)
            for (int c = 0; c < 3; ++c)
                out (x, y, 0, c) = p[c + 1];
    }
    return out;
}

FloatImage rgbaToCimgFloat (const SxImageRgbaBytes& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    FloatImage out (w, h, 1, 3, 0.0f);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = image.getRowPointer (y);
        for (int x = 0; x < w; ++x, p += 4)
            for (int c = 0; c < 3; ++c)
                out (x, y, 0, c) = (float) p[c + 1] / 255.0f;
    }
    return out;
}

ByteImage maskToCimg (const SxImageAlphaByte& mask)
{
    ByteImage out (mask.width, mask.height, 1, 1, 0);
    // A one-channel, depth-1 CImg image is laid out row after row like the mask's bytes, so one
    // flat copy fills it.
    std::copy (mask.data, mask.data + mask.getByteCount(), out.data());
    return out;
}

FloatImage maskToCimgFloat (const SxImageAlphaByte& mask)
{
    FloatImage out (mask.width, mask.height, 1, 1, 0.0f);
    for (uint64_t i = 0; i < mask.getByteCount(); ++i)
        out[(size_t) i] = (float) mask.data[i] / 255.0f;
    return out;
}

namespace
{
    /** R, G, B of every destination pixel from channels 0..2 through convert; alpha stays. */
    template <typename T, typename Convert>
    bool writeRgb (const cimg_library::CImg<T>& cimg, SxImageRgbaBytes& image, Convert&& convert)
    {
        // The check runs before any write, so a refused call leaves every pixel as it was.
        if (! holds (cimg.width(), cimg.height(), cimg.spectrum(), image.getWidth(), image.getHeight(), 3))
            return false;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            uint8_t* p = image.getRowPointer (y);
            for (int x = 0; x < image.getWidth(); ++x, p += 4)
                for (int c = 0; c < 3; ++c)
                    p[c + 1] = convert (cimg (x, y, 0, c));
        }
        return true;
    }

    template <typename T, typename Convert>
    bool writeMask (const cimg_library::CImg<T>& cimg, SxImageAlphaByte& mask, Convert&& convert)
    {
        if (! holds (cimg.width(), cimg.height(), cimg.spectrum(), mask.width, mask.height, 1))
            return false;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                mask.data[(size_t) y * (size_t) mask.width + (size_t) x] = convert (cimg (x, y));
        return true;
    }

    uint8_t sameByte (unsigned char v) noexcept  { return v; }
}

bool cimgToRgba (const ByteImage& cimg, SxImageRgbaBytes& image)      { return writeRgb (cimg, image, sameByte); }
// Floats above 1 or below 0 wrap rather than saturate, as lowByteOfScaled shows.
bool cimgFloatToRgba (const FloatImage& cimg, SxImageRgbaBytes& image) { return writeRgb (cimg, image, lowByteOfScaled); }
bool cimgToMask (const ByteImage& cimg, SxImageAlphaByte& mask)        { return writeMask (cimg, mask, sameByte); }
bool cimgFloatToMask (const FloatImage& cimg, SxImageAlphaByte& mask)  { return writeMask (cimg, mask, lowByteOfScaled); }
