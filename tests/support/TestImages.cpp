/*
 * Builds, fills and reads back small test images; makeGradient returns a new image that the caller
 * then owns.
 */
#include "TestImages.h"

namespace testimages
{
    SxImageRgbaBytes* makeGradient (int w, int h)
    {
        auto* image = new SxImageRgbaBytes (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Each channel is cut to a byte, so in larger images x * 16 + y wraps modulo 256;
                // pixel (2, 3) is (255, 35, 50, 1).
                const uint8_t p[4] = { 255, (uint8_t) (x * 16 + y), (uint8_t) (y * 16 + x), (uint8_t) (x ^ y) };
                image->setPixelBytes (p, x, y);
            }
        return image;
    }

    void fill (SxImageRgbaBytes& image, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        const uint8_t p[4] = { a, r, g, b };
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                image.setPixelBytes (p, x, y);
    }

    std::vector<uint8_t> bytesOf (const SxImageRgbaBytes& image)
    {
        const uint8_t* p = image.getPixels();
        // Copies getByteCount bytes from the pixel buffer, the whole image in its stored order.
        return std::vector<uint8_t> (p, p + image.getByteCount());
    }

    std::vector<uint8_t> bytesOf (const SxImageAlphaByte& mask)
    {
        return std::vector<uint8_t> (mask.data, mask.data + mask.getByteCount());
    }

    std::vector<uint8_t> pixelOf (const SxImageRgbaBytes& image, int x, int y)
    {
        uint8_t p[4];
        image.getPixel (p, x, y);
        return { p[0], p[1], p[2], p[3] };
    }
}
