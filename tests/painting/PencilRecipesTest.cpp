/*
 * Tests pencil recipes: that drawing with the photo as its own target matches drawing into a
 * separate copy, that the edge hatch finds strokes on a smaller working copy and scales them back,
 * and that the sketch-mask helpers agree with each other and refuse images of mismatched sizes.
 * Stroke order is tied to sxRand and reseeded before each run, so two runs can be compared
 * exactly.
 */
#include "painting/PencilRecipes.h"
#include "painting/HatchStrokes.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"
#include "painting/StrokePainting.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

namespace
{
    // A light photo with a dark rectangle from a fifth to three fifths of each side: columns
    // 12..37 and rows 9..27 for 64 x 48.
    std::unique_ptr<SxImageRgbaBytes> squarePhoto (int w, int h)
    {
        auto photo = std::make_unique<SxImageRgbaBytes> (w, h);
        testimages::fill (*photo, 255, 230, 225, 220);
        const uint8_t dark[4] = { 255, 30, 40, 50 };
        for (int y = h / 5; y < h * 3 / 5; ++y)
            for (int x = w / 5; x < w * 3 / 5; ++x)
                photo->setPixelBytes (dark, x, y);
        return photo;
    }
}

TEST (PencilRecipes, PaintingIntoThePhotoItself)
{
    SxImageAlphaByte paper (16, 16);
    // The paper bytes are i x 7 taken mod 256, so it is not a flat texture.
    for (int i = 0; i < 256; ++i)
        paper.data[i] = (uint8_t) (i * 7);

    using Recipe = std::function<void (const SxImageRgbaBytes&, SxImageRgbaBytes&)>;
    const std::pair<const char*, Recipe> recipes[] = {
        { "scattered hatch", [&] (const auto& p, auto& t) { drawPencilScatteredHatch (p, t, 60, 3, 12, 0.5f, 3, 0, 0, 0.5f, &paper, 1); } },
        { "hatch",           [&] (const auto& p, auto& t) { drawPencilHatch (p, t, 300, 3, 3, 0, 0.5f, nullptr, 1); } },
    };
    for (const auto& [name, recipe] : recipes)
    {
        auto photo = squarePhoto (64, 48);
        auto copy = squarePhoto (64, 48);
        // The target starts as a copy of the photo, so the in-place run and the separate-target
        // run begin from equal pixels.
        SxImageRgbaBytes target (*copy);
        const auto original = testimages::bytesOf (*photo);
        // The painter shuffles its strokes: give both calls the same order.
        const ScopedStrokeOrderSource order ([] { return (float) sxRand() / (float) (kSxRandMax + 1); });
        // Reseeding with 77 before each call gives both the same random choices.
        sxSrand (77);
        recipe (*photo, *photo);
        sxSrand (77);
        recipe (*copy, target);
        EXPECT_EQ (testimages::bytesOf (*photo), testimages::bytesOf (target)) << name;
        // The recipe must actually draw something.
        EXPECT_NE (testimages::bytesOf (target), original) << name;
    }
}

TEST (PencilRecipes, EdgeHatchWorksOnAFittedCopy)
{
    // For 3000 x 2000 the working size is expected to be 1501 x 1001, and the axes swap for a
    // portrait photo.
    EXPECT_EQ (edgeHatchWorkingSize (3000, 2000).x, 1501);
    EXPECT_EQ (edgeHatchWorkingSize (3000, 2000).y, 1001);
    EXPECT_EQ (edgeHatchWorkingSize (2000, 3000).x, 1001);

    // The strokes found on the 1501 x 1001 copy come back scaled by 3000 / 1501 and
    // 2000 / 1001, all in the given colour.
    const auto photo = squarePhoto (3000, 2000);
    std::vector<SxStroke> strokes;
    makeEdgeHatchStrokes (*photo, strokes, 200, 5, 4, 0xFF123456u, 0.2f);

    SxImageRgbaBytes working (1501, 1001);
    // The working copy is rebuilt by hand, shrinking the photo to 1501 x 1001 before finding
    // strokes with an explicit pencil brush.
    drawScaled (working, *photo, { 0, 0, 2999, 1999 }, { 0, 0, 1500, 1000 }, 1);
    SxPencilBrush brush (4, 1, 1);
    std::vector<SxStroke> unscaled;
    makeHatchStrokesFromEdges (working, unscaled, 200, 5, 10, brush, 5, 25, 0.2f);

    ASSERT_FALSE (strokes.empty());
    ASSERT_EQ (strokes.size(), unscaled.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        EXPECT_EQ (strokes[i].mColor, 0xFF123456u);
        ASSERT_EQ (strokes[i].mLine.size(), unscaled[i].mLine.size());
        for (size_t k = 0; k < strokes[i].mLine.size(); ++k)
        {
            // Each point is scaled per axis by photo size over working size: about 1.99867 in x
            // and 1.998 in y.
            EXPECT_FLOAT_EQ (strokes[i].mLine[k].x, unscaled[i].mLine[k].x * (3000.0f / 1501.0f));
            EXPECT_FLOAT_EQ (strokes[i].mLine[k].y, unscaled[i].mLine[k].y * (2000.0f / 1001.0f));
        }
    }
}

TEST (PencilRecipes, SketchMasks)
{
    const auto photo = squarePhoto (40, 30);
    SxImageAlphaByte grey (40, 30), plain (40, 30), blurred (40, 30), multiplied (40, 30), zeros (40, 30);
    setFromGrey (grey, *photo);
    // The three calls differ only in blur (0 or 2) and in a multiplier map; an all-zero multiplier
    // must turn every output byte to 0.
    sketchMaskFromGrey (grey, plain, nullptr, 4, 0, 0.5f);
    sketchMaskFromGrey (grey, blurred, nullptr, 4, 2, 0.5f);
    sketchMaskFromGrey (grey, multiplied, &zeros, 4, 0, 0.5f);

    std::vector<uint8_t> plainBytes (plain.data, plain.data + 1200);
    EXPECT_NE (plainBytes, std::vector<uint8_t> (blurred.data, blurred.data + 1200));
    EXPECT_EQ (std::count (multiplied.data, multiplied.data + 1200, 0), 1200);

    SxImageAlphaByte fromImage (40, 30);
    sketchMaskFromImage (*photo, fromImage, nullptr, 4, 0, 0.5f);
    // Working from the image must give the same mask as working from its grey.
    EXPECT_EQ (std::vector<uint8_t> (fromImage.data, fromImage.data + 1200), plainBytes);

    SxImageRgbaBytes asImage (40, 30);
    sketchImageRgba (*photo, asImage, nullptr, 4, 0, 0.5f);
    // Every 97th pixel is checked: alpha 255, with the mask byte copied into all three other
    // channels.
    for (int i = 0; i < 1200; i += 97)
        EXPECT_EQ (testimages::pixelOf (asImage, i % 40, i / 40),
                   (std::vector<uint8_t> { 255, plainBytes[(size_t) i], plainBytes[(size_t) i], plainBytes[(size_t) i] }));

    // Sizes that do not match leave the output alone.
    SxImageAlphaByte small (10, 10), untouched (40, 30);
    std::fill (untouched.data, untouched.data + 1200, 9);
    // Each of these calls has one mismatched size: the grey, the multiplier or the output. None
    // may write, so small stays at its starting zeros.
    sketchMaskFromGrey (small, untouched, nullptr, 4, 0, 0.5f);
    sketchMaskFromGrey (grey, untouched, &small, 4, 0, 0.5f);
    sketchMaskFromImage (*photo, small, nullptr, 4, 0, 0.5f);
    EXPECT_EQ (std::count (untouched.data, untouched.data + 1200, 9), 1200);
    EXPECT_EQ (std::count (small.data, small.data + 100, 0), 100);
}
