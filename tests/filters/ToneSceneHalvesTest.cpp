/*
 * Checks that the scene look (desaturate, tone by luminance, brightness and contrast, film grain
 * from a cloud mask, then a grey overlay from the same mask) gives the same bytes when two threads
 * run it on the upper and lower row halves as when one pass covers the whole image. sceneLookOn
 * applies every step to the same rectangle, so each call only works on rows top to bottom. The
 * file also checks that rectangles outside the image or inverted change nothing, and that a
 * rectangle partly outside changes only its inside pixels. Its last test checks that the
 * image-wide toneByLuminance matches toneLuminancePixel applied pixel by pixel.
 */
#include "filters/FilmGrain.h"
#include "filters/PixelColor.h"
#include "filters/ToneByLuminance.h"
#include "BlendTestFixtures.h"

#include <gtest/gtest.h>
#include <cstring>
#include <thread>

using blendfixtures::packed;

namespace
{
    /** The scene look on one rectangle, in the order the scene render runs it, with the
        cloud mask laid on as grain and the cloud's grey overlaid on the pixels (the way
        placed objects take it). */
    void sceneLookOn (SxImageRgbaBytes& image, const SxImageAlphaByte& cloud, const FloatRect* rect)
    {
        desaturateRgba (image, image, 0.33f, 0.34f, 0.33f, 0.34375f, rect);
        toneByLuminance (image, packed (255, 230, 140, 60), (float) (0.6 * 0.85), rect);
        const float x = -0.25f * 0.7f;
        brightnessContrastRgba (image, image, x * (0.95f * 0.4f + 0.55f), 0.0f, rect);
        addFilmGrain (image, &cloud, 0.0f, 1.0f, 0, 0.5f * 1.85f + 0.35f, rect);

        // A null rectangle means every row. Otherwise the float edges are truncated to ints and
        // both ends are inclusive, matching the halves built in the test.
        const int top = rect == nullptr ? 0 : (int) rect->top;
        const int bottom = rect == nullptr ? image.getHeight() - 1 : (int) rect->bottom;
        for (int y = top; y <= bottom; ++y)
            for (int col = 0; col < image.getWidth(); ++col)
            {
                // The overlay loop covers every column of the chosen rows, so splitting by rows
                // alone still reaches each pixel exactly once.
                uint8_t* p = image.getRowPointer (y) + col * 4;
                // The cloud is indexed with its own width because it is wider than the image (w +
                // 5). Only its top-left w × h region is read.
                overlayColorWithGray (p, loadPixel (p), cloud.data[y * cloud.width + col]);
            }
    }
}

TEST (ToneSceneHalves, TwoConcurrentHalvesEqualOneWholePass)
{
    // Odd heights, a single row (the first half is then empty) and a cloud wider and taller
    // than the image.
    const int sizes[][2] = { { 37, 29 }, { 16, 1 }, { 5, 2 }, { 64, 33 } };
    for (const auto& size : sizes)
    {
        const int w = size[0], h = size[1];
        // The cloud is 5 columns wider and 3 rows taller than the image, so a wrong stride or row
        // offset would read different mask bytes.
        const auto cloud = blendfixtures::makeNoiseMask (w + 5, h + 3, 11);
        const auto original = blendfixtures::makeNoiseImage (w, h, 5);

        SxImageRgbaBytes whole (*original);
        sceneLookOn (whole, *cloud, nullptr);

        SxImageRgbaBytes halves (*original);
        // Example: h = 29 gives m = 14, so the upper half is rows 0 to 13 and the lower half is
        // rows 14 to 28. For h = 1, m is 0 and the upper rectangle would be rows 0 to -1, so the
        // first thread does nothing.
        const int m = h / 2;
        const FloatRect upper { 0.0f, 0.0f, (float) (w - 1), (float) (m - 1) };
        const FloatRect lower { 0.0f, (float) m, (float) (w - 1), (float) (h - 1) };
        // Both threads write the same image without a lock. The test relies on each step touching
        // only rows inside its rectangle, so the two halves write disjoint rows.
        std::thread first ([&] { if (m > 0) sceneLookOn (halves, *cloud, &upper); });
        std::thread second ([&] { sceneLookOn (halves, *cloud, &lower); });
        first.join();
        second.join();

        EXPECT_EQ (0, std::memcmp (whole.getPixels(), halves.getPixels(), (size_t) whole.getByteCount()))
            << w << " x " << h;
        // Makes sure the look really changed the image, so the equality above is not met trivially
        // by two untouched copies.
        EXPECT_NE (0, std::memcmp (whole.getPixels(), original->getPixels(), (size_t) whole.getByteCount()));
    }
}

TEST (ToneSceneHalves, RectanglesBeyondTheImageOrInvertedChangeNothing)
{
    const auto original = blendfixtures::makeNoiseImage (6, 4, 3);
    const auto cloud = blendfixtures::makeNoiseMask (6, 4, 4);
    // Fields are left, top, right, bottom. These cases are fully below and right of a 6 × 4 image,
    // bottom above top, wholly left of the image, and right left of left.
    const FloatRect rects[] = { { 10, 10, 20, 20 }, { 0, 0, 5, -1 }, { -9, 0, -1, 3 }, { 3, 2, 1, 3 } };
    for (const auto& r : rects)
    {
        SxImageRgbaBytes image (*original);
        desaturateRgba (image, image, 0.33f, 0.34f, 0.33f, 1.0f, &r);
        toneByLuminance (image, packed (255, 0, 0, 255), 1.0f, &r);
        brightnessContrastRgba (image, image, -1.0f, 0.5f, &r);
        addFilmGrain (image, cloud.get(), 0.0f, 1.0f, 0, 1.0f, &r);
        EXPECT_EQ (0, std::memcmp (image.getPixels(), original->getPixels(), (size_t) image.getByteCount()))
            << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }

    // A rectangle reaching outside touches only the pixels inside it.
    SxImageRgbaBytes image (*original);
    // Clipped to the image, this corner covers only columns 4 and 5 of row 0.
    const FloatRect corner { 4.0f, -3.0f, 40.0f, 0.0f };
    brightnessContrastRgba (image, image, -1.0f, 0.0f, &corner);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool inside = x >= 4 && y == 0;
            const uint32_t before = blendfixtures::pixelWord (*original, x, y);
            // Brightness -1 with contrast 0 keeps only the low byte of each inside pixel word and
            // zeroes the other three bytes. Pixels outside keep their whole word.
            EXPECT_EQ (blendfixtures::pixelWord (image, x, y), inside ? (before & 0xFFu) : before) << x << ", " << y;
        }
}

TEST (ToneByLuminance, MatchesThePixelRuleAndKeepsAlpha)
{
    const auto original = blendfixtures::makeNoiseImage (23, 11, 21);
    const uint32_t colours[] = { packed (255, 200, 0, 0), packed (90, 30, 160, 220), packed (0, 255, 255, 255) };
    for (const uint32_t colour : colours)
        for (const float strength : { 0.0f, 0.37f, 1.0f })
        {
            SxImageRgbaBytes image (*original);
            toneByLuminance (image, colour, strength);
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 23; ++x)
                {
                    uint8_t p[4];
                    original->getPixel (p, x, y);
                    // Byte 0 is saved and restored around the pixel rule, so the image-wide filter
                    // is expected to leave that byte, the alpha, as it was.
                    const uint8_t alpha = p[0];
                    toneLuminancePixel (p, colour, strength);
                    p[0] = alpha;
                    EXPECT_EQ (blendfixtures::pixelWord (image, x, y), loadPixel (p)) << x << ", " << y;
                }
        }
}
