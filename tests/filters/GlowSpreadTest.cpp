/*
 * Tests glow, spreading, image placement, the histogram median and the emboss helpers, each
 * against a reference the test builds itself: fixed colours, draws from the program-wide seeded
 * generator, compositePixelOver, or the brute-force window median. Pixels are packed words with
 * byte 0 lowest, which the tests' comments treat as alpha.
 */
#include "BlendTestFixtures.h"
#include "tests/support/TestImages.h"
#include "MedianReference.h"
#include "filters/GlowSpread.h"
#include "foundation/Geometry.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>
#include <vector>

using namespace blendfixtures;
using testimages::bytesOf;

TEST (GlowSpread, GlowLandsOnTheSecondImageOnlyFromHighlights)
{
    SxImageRgbaBytes untouched (12, 12), image (12, 12);
    fillWith (untouched, packed (255, 1, 2, 3));
    fillWith (image, packed (255, 255, 255, 255));
    // The dark first image must stay as it was, while the white second image turns the glow colour
    // everywhere.
    glowHighlightsRgba (untouched, image, packed (255, 255, 0, 0), 0.1f, 0.0f, 1.0f);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            EXPECT_EQ (pixelWord (image, x, y), packed (255, 255, 0, 0)) << "a uniform glow stays uniform";
            EXPECT_EQ (pixelWord (untouched, x, y), packed (255, 1, 2, 3));
        }

    // Nothing above 1 - 2 x: no glow; a transparent colour adds nothing either.
    SxImageRgbaBytes dark (10, 10);
    fillWith (dark, packed (255, 200, 200, 200));
    const auto before = bytesOf (dark);
    // 200 / 255 is about 0.784, below 1 - 2 x 0.1 = 0.8, so nothing glows; at 250 the grey
    // qualifies, but the colour's byte 0 is 0.
    glowHighlightsRgba (dark, dark, packed (255, 0, 0, 255), 0.1f, 4.0f, 1.0f);
    EXPECT_EQ (bytesOf (dark), before);
    fillWith (dark, packed (255, 250, 250, 250));
    const auto bright = bytesOf (dark);
    glowHighlightsRgba (dark, dark, packed (0, 0, 0, 255), 0.1f, 4.0f, 1.0f);
    EXPECT_EQ (bytesOf (dark), bright);
}

TEST (GlowSpread, SpreadRepeatsTheSharedGeneratorsDrawsForMasksAndImages)
{
    const int w = 16, h = 12;
    SxImageRgbaBytes source (w, h);
    SxImageAlphaByte mask (w, h);
    for (int i = 0; i < w * h; ++i)
    {
        // Index i, at most 191, fits a byte, so mask byte i and byte 1 of the colour carry the
        // same marker and one expected array checks both.
        storePixel (source.getPixels() + i * 4, packed (255, i, 0, 0));
        mask.data[i] = (uint8_t) i;
    }

    for (float radius : { 0.0f, 3.0f, 6.5f })
    {
        // The reference: the program-wide generator, seeded and drawn as the operation describes.
        std::vector<uint8_t> expected (mask.data, mask.data + w * h);
        // Both operations are called with seed 42 after each other and must each match these
        // draws, so each reproduces them regardless of what ran before.
        setRandomSeed (42);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Two draws per pixel in row order, even when the target falls outside; later
                // landings overwrite earlier ones, and a pixel nothing lands on keeps the source's
                // value because expected starts as a copy. Worked: radius 3, x 5, u 0.5 gives int
                // (1.5 + 5 - 1.5) = 5; radius 0 maps each pixel onto itself.
                const float u = seededRandomFloat(), v = seededRandomFloat();
                const int nx = (int) (u * radius + (float) x - radius * 0.5f);
                const int ny = (int) (v * radius + (float) y - radius * 0.5f);
                if (nx >= 0 && nx < w && ny >= 0 && ny < h)
                    expected[(size_t) (ny * w + nx)] = (uint8_t) (y * w + x);
            }

        SxImageRgbaBytes spread (w, h);
        spreadPixelsRgba (source, spread, radius, 42);
        SxImageAlphaByte spreadMask (w, h);
        spreadPixelsMask (mask, spreadMask, radius, 42);
        for (int i = 0; i < w * h; ++i)
        {
            EXPECT_EQ (spreadMask.data[i], expected[(size_t) i]) << "radius " << radius;
            EXPECT_EQ (pixelWord (spread, i % w, i / w), packed (255, expected[(size_t) i], 0, 0));
        }
    }
}

TEST (GlowSpread, PlaceImageAtCompositesAndClips)
{
    auto destination = makeNoiseImage (6, 5, 1);
    auto image = makeNoiseImage (3, 2, 2);
    SxImageRgbaBytes expected (*destination);
    // Reference: each source pixel composited over the destination at column x + 1, row y + 2, so
    // the position { 1, 2 } is x then y.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            compositePixelOver (expected.getRowPointer (y + 2) + (x + 1) * 4, pixelWord (*image, x, y));
    placeImageAt (*destination, *image, 3, 2, { 1.0f, 2.0f });
    EXPECT_EQ (bytesOf (*destination), bytesOf (expected));

    // Partly outside: only the pixels inside change.
    SxImageRgbaBytes small (2, 2);
    fillWith (*image, packed (255, 9, 9, 9));
    // At x -2 only image column 2 reaches destination column 0, on rows 1 and 2; row 2 lies
    // outside the 2 x 2 image, so (0, 1) alone changes and the rest keep their starting 0.
    placeImageAt (small, *image, 3, 2, { -2.0f, 1.0f });
    EXPECT_EQ (pixelWord (small, 0, 1), packed (255, 9, 9, 9));
    EXPECT_EQ (pixelWord (small, 1, 1), 0u);
    EXPECT_EQ (pixelWord (small, 0, 0), 0u);

    // A different size is resized first.
    SxImageRgbaBytes large (4, 4);
    // The requested 4 x 4 differs from the 3 x 2 image, so it is resized; the uniform colour makes
    // the far corner predictable.
    placeImageAt (large, *image, 4, 4, { 0.0f, 0.0f });
    EXPECT_EQ (pixelWord (large, 3, 3), packed (255, 9, 9, 9));
}

TEST (GlowSpread, HistogramMedianMatchesTheWindowMedian)
{
    auto image = makeNoiseImage (14, 11, 8);
    for (float radius : { 0.6f, 1.0f, 2.4f })
    {
        // Rounds the radius to the window radius: 0.6 and 1.0 give 1, 2.4 gives 2.
        const int r = (int) (radius + 0.5f);
        auto expected = medianreference::bruteForceMedian (image->getPixels(), 14, 11, 4, r);
        for (size_t i = 0; i < expected.size(); i += 4)
            expected[i] = image->getPixels()[i];   // alpha is the source's own
        SxImageRgbaBytes filtered (14, 11);
        medianFilterRgbHistogram (*image, filtered, radius);
        EXPECT_EQ (bytesOf (filtered), expected) << "radius " << radius;

        SxImageRgbaBytes inPlace (*image);
        // Using one image as source and destination must give the same bytes as a separate output.
        medianFilterRgbHistogram (inPlace, inPlace, radius);
        EXPECT_EQ (bytesOf (inPlace), expected);
    }
    for (float radius : { 0.0f, 4.0f })   // 3 x 4 exceeds the height of 11
    {
        SxImageRgbaBytes copy (14, 11);
        // Both radii must leave a plain copy: 0 rounds to a window radius of 0, and 4 rounds to 4,
        // too large for the height per the inline comment.
        medianFilterRgbHistogram (*image, copy, radius);
        EXPECT_EQ (bytesOf (copy), bytesOf (*image));
    }
}

TEST (GlowSpread, EmbossTermsAndGreyRows)
{
    EmbossLight light;
    // With the second angle at 90 the vector points straight along z at 255. In the next call, 45
    // degrees at elevation 0 gives 255 x cos 45 = 180.3, truncated to 180 for both x and y.
    lightVectorFromAngles (light, 0.0f, 90.0f, 0.0f);
    EXPECT_EQ (light.lightX, 0);
    EXPECT_EQ (light.lightY, 0);
    EXPECT_EQ (light.lightZ, 255);
    EXPECT_DOUBLE_EQ (light.lightZUnit, 1.0);
    // With the third argument 0 the normal z term is 1530, six times 255, while 6.0 in the next
    // call gives 255.
    EXPECT_EQ (light.normalZSquared, 1530 * 1530);
    EXPECT_EQ (light.normalZTimesLightZ, 255 * 1530);
    EXPECT_EQ (light.table[200], 200);

    lightVectorFromAngles (light, 45.0f, 0.0f, 6.0f);
    EXPECT_EQ (light.lightX, 180);
    EXPECT_EQ (light.lightY, 180);
    EXPECT_EQ (light.lightZ, 0);
    EXPECT_EQ (light.normalZSquared, 255 * 255);

    // An inverting table makes each expected grey 255 minus the computed grey.
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (uint8_t) (255 - i);
    struct Case { int bytesPerPixel; bool alpha; std::vector<uint8_t> row; std::vector<uint8_t> grey; };
    // Traced greys: with alpha, the pixel's last byte scales the grey (200 x 128 / 255 gives 100);
    // pure first and second channels weigh 54 and 182; the four-byte pure third channel at half
    // alpha gives 9. Each pixel's grey goes to the front of the row, one byte per pixel.
    const Case cases[] = {
        { 1, false, { 10, 20 }, { 245, 235 } },
        { 2, true,  { 200, 128, 255, 255 }, { 255 - 100, 0 } },
        { 3, false, { 255, 0, 0, 0, 255, 0 }, { 255 - 54, 255 - 182 } },
        { 4, true,  { 0, 0, 255, 128, 100, 100, 100, 255 }, { 255 - 9, 255 - 100 } },
    };
    for (const auto& c : cases)
    {
        auto row = c.row;
        rowToGrayThroughTable (row.data(), (int) c.grey.size(), c.bytesPerPixel, c.alpha, table);
        EXPECT_EQ (std::vector<uint8_t> (row.begin(), row.begin() + (long) c.grey.size()), c.grey) << c.bytesPerPixel;
    }
}
