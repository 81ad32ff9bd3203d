#include "tests/layers/QuillmereTestScene.h"

#include "filters/FilmGrain.h"
#include "filters/PixelColor.h"
#include "filters/ToneByLuminance.h"
#include "filters/UnsharpMask.h"
#include "foundation/PixelOps.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
    /** A small render scale keeps the sharpening radius (175 x scale) at a few pixels. */
    constexpr float kScale = 0.04f;

    RenderContext previewContext (SxImageRgbaBytes& input, float scale = kScale)
    {
        RenderContext ctx;
        ctx.renderScale = scale;
        ctx.inputImage = &input;
        return ctx;
    }

    /** A cloud with every value from 0 to 255 across it. */
    std::unique_ptr<SxImageAlphaByte> makeCloudRamp (int w, int h)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask->data[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) ((x * 37 + y * 11) & 255);
        return mask;
    }

    /** The scene look of one image, every step on the calling thread over the whole image. */
    void sceneLookInOnePass (const Quillmere& q, SxImageRgbaBytes& image)
    {
        desaturateRgba (image, image, 0.33f, 0.34f, 0.33f, 0.34375f, nullptr);
        toneByLuminance (image, q.toneColor, (float) ((double) q.toneColorStrength * 0.85), nullptr);
        const float darken = -0.25f * q.brightnessStrength;
        brightnessContrastRgba (image, image, darken * (0.95f * q.contrastStrength + 0.55f), 0.0f, nullptr);
    }

    /** The scene without objects, written out step by step. */
    std::unique_ptr<SxImageRgbaBytes> referenceScene (const Quillmere& q, const SxImageRgbaBytes& input, float scale)
    {
        std::unique_ptr<SxImageRgbaBytes> out (cloneRgbaImage (input));
        unsharpMaskRgba (*out, *out, (double) scale * 100.0, (double) q.contrastStrength * 0.75 + 0.25);
        sceneLookInOnePass (q, *out);
        addFilmGrain (*out, q.cloudImage.get(), 0.0f, scale, 0, q.strength * 1.85f + 0.35f, nullptr);
        return out;
    }

    /** An object's processed image, written out step by step. */
    std::unique_ptr<SxImageRgbaBytes> referenceObject (const Quillmere& q, const SxImageRgbaBytes& image,
                                                       float blend, float scale)
    {
        std::unique_ptr<SxImageRgbaBytes> out (cloneRgbaImage (image));
        unsharpMaskRgba (*out, image, (double) scale * 100.0, (double) q.contrastStrength * 0.75 + 0.25);
        sceneLookInOnePass (q, *out);
        const float b = blend * 0.75f + 0.25f;
        if (b < 1.0f)
            lerpTowards (*out, image, (float) (1.0 - (double) b));
        return out;
    }

    void setLook (Quillmere& q)
    {
        q.toneColor = packColour (255, 200, 128, 0);
        q.toneColorStrength = 0.6f;
        q.brightnessStrength = 0.7f;
        q.contrastStrength = 0.8f;
        q.strength = 0.5f;
    }

    /** A 16 x 16 object with every pixel different and a soft alpha ramp. */
    std::unique_ptr<SxImageRgbaBytes> makeObject()
    {
        std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                image->getRowPointer (y)[x * 4] = (uint8_t) (255 - x * 8);
        return image;
    }
}

//==============================================================================
TEST (QuillmereRender, TwoThreadsEqualOnePassByteForByte)
{
    for (const int h : { 30, 31, 1 })
    {
        QuillmereTestScene s (40, h);
        setLook (*s.scene);
        s.scene->cloudImage = makeCloudRamp (40, h);
        auto ctx = previewContext (s.workingCopy());
        const auto* out = s.scene->getRenderedImage (ctx);
        ASSERT_NE (out, nullptr);
        const auto expected = referenceScene (*s.scene, s.workingCopy(), kScale);
        EXPECT_EQ (testimages::bytesOf (*out), testimages::bytesOf (*expected)) << "height " << h;
        // The clean copy holds the scene without objects.
        ASSERT_NE (s.scene->cleanCopy, nullptr);
        EXPECT_EQ (testimages::bytesOf (*s.scene->cleanCopy), testimages::bytesOf (*expected));
    }
}

TEST (QuillmereRender, ObjectsEqualTheirStepsDrawnInOneBand)
{
    QuillmereTestScene s (40, 30);
    setLook (*s.scene);
    s.scene->cloudImage = makeCloudRamp (40, 30);
    const auto object = makeObject();
    auto* a = s.place (*object, { 14, 12 }, { 15, 11 }, 0.4, 0.6f);
    auto* b = s.place (*object, { 25, 17 }, { 13, 9 }, -0.9, 1.0f);

    auto ctx = previewContext (s.workingCopy());
    const auto* out = s.scene->getRenderedImage (ctx);
    ASSERT_NE (out, nullptr);

    auto expected = referenceScene (*s.scene, s.workingCopy(), kScale);
    for (auto* item : { a, b })
    {
        const auto processed = referenceObject (*s.scene, *object, item->objectBlend, kScale);
        EXPECT_EQ (testimages::bytesOf (*item->processedImage), testimages::bytesOf (*processed));
        // Drawn in one band on this thread.
        s.scene->drawFunItem (*expected, *item, ctx, { -1000, -1000, 1000, 1000 });
    }
    EXPECT_EQ (testimages::bytesOf (*out), testimages::bytesOf (*expected));
}

TEST (QuillmereRender, RegionRenderEqualsTheFullRender)
{
    QuillmereTestScene s (48, 36);
    setLook (*s.scene);
    s.scene->cloudImage = makeCloudRamp (48, 36);
    const auto object = makeObject();
    auto* a = s.place (*object, { 14, 12 }, { 15, 11 }, 0.4);
    s.place (*object, { 20, 15 }, { 13, 9 }, -0.9);

    auto ctx = previewContext (s.workingCopy());
    s.scene->getRenderedImage (ctx);

    // Move the lower object, then render only the rectangle it left and the one it entered.
    FloatRect before, after;
    a->getCornerBounds (before);
    a->centre = { 30, 22 };
    a->updateCorners();
    a->getCornerBounds (after);
    FloatRect region { std::min (before.left, after.left), std::min (before.top, after.top),
                       std::max (before.right, after.right), std::max (before.bottom, after.bottom) };
    auto regionCtx = ctx;
    regionCtx.dirtyRect = region;
    const auto regionResult = testimages::bytesOf (*s.scene->getRenderedImage (regionCtx));

    s.scene->setDirty (true);
    const auto full = testimages::bytesOf (*s.scene->getRenderedImage (ctx));
    EXPECT_EQ (regionResult, full);

    // A region wholly outside every object leaves the picture as it was.
    auto outside = ctx;
    outside.dirtyRect = { 0, 34, 3, 35 };
    EXPECT_EQ (testimages::bytesOf (*s.scene->getRenderedImage (outside)), full);
}

TEST (QuillmereRender, ObjectBandsSplitAtHalfTheRows)
{
    struct Case { FloatRect bounds; float upperBottom; };
    const Case cases[] = {
        { { 3, 10, 8, 16 }, 12 },     // 7 rows: 3 above, 4 below
        { { 3, 10, 8, 15 }, 12 },     // 6 rows: 3 and 3
        { { 3, 10, 8, 10 }, 9 },      // 1 row: none above
    };
    for (const auto& c : cases)
    {
        FloatRect upper, lower;
        Quillmere::splitObjectBands (c.bounds, upper, lower);
        EXPECT_EQ (upper.top, c.bounds.top);
        EXPECT_EQ (upper.bottom, c.upperBottom);
        EXPECT_EQ (lower.top, c.upperBottom + 1);
        EXPECT_EQ (lower.bottom, c.bounds.bottom);
        EXPECT_EQ (upper.right, c.bounds.right);
    }

    // An object with an odd box height drawn in its two bands equals it drawn in one.
    QuillmereTestScene s (40, 30);
    const auto object = makeObject();
    auto* item = s.place (*object, { 20, 15 }, { 9, 7 }, 0.0);
    FloatRect bounds, upper, lower;
    item->getCornerBounds (bounds);
    ASSERT_EQ ((int) (bounds.bottom - bounds.top + 1) % 2, 1);
    Quillmere::splitObjectBands (bounds, upper, lower);
    RenderContext ctx;
    SxImageRgbaBytes split (40, 30), whole (40, 30);
    s.scene->drawFunItem (split, *item, ctx, upper);
    s.scene->drawFunItem (split, *item, ctx, lower);
    s.scene->drawFunItem (whole, *item, ctx, bounds);
    EXPECT_EQ (testimages::bytesOf (split), testimages::bytesOf (whole));
}

TEST (QuillmereRender, PointsAtLocalOneAreNotDrawn)
{
    QuillmereTestScene s (20, 20);
    const auto object = makeSolid (4, 4, 255, 200, 100, 50);
    // Turned half way round, its corners 1 and 3 fall on column 6 and row 6 exactly.
    auto* item = s.place (*object, { 10, 10 }, { 8, 8 }, 3.14159265358979323846);
    SxImageRgbaBytes scene (20, 20);
    RenderContext ctx;
    ctx.noCloudOnObjects = true;
    s.scene->drawFunItem (scene, *item, ctx, { 0, 0, 19, 19 });
    for (int y = 6; y <= 13; ++y)
        for (int x = 6; x <= 13; ++x)
        {
            const bool drawn = x > 6 && y > 6;
            EXPECT_EQ (testimages::pixelOf (scene, x, y)[0], drawn ? 255 : 0) << x << "," << y;
        }
}

TEST (QuillmereRender, ObjectBlendAndCloudOnObjects)
{
    const auto object = makeSolid (16, 16, 255, 180, 90, 40);
    struct Case { float blend; uint8_t cloud; bool noCloud; };
    const Case cases[] = {
        { 1.0f, 127, true }, { 0.0f, 127, true },      // blend alone
        { 1.0f, 0, false },                            // cloud 0: drawn unchanged
        { 0.3f, 200, false }, { 0.3f, 127, false },    // the cloud steps
    };
    for (const auto& c : cases)
    {
        QuillmereTestScene s (40, 30);
        setLook (*s.scene);
        s.scene->cloudImage = makeConstantMask (40, 30, c.cloud);
        auto* item = s.place (*object, { 20, 15 }, { 16, 16 }, 0.0, c.blend);
        auto ctx = previewContext (s.workingCopy());
        ctx.noCloudOnObjects = c.noCloud;
        const auto* out = s.scene->getRenderedImage (ctx);

        // Worked by hand from the object's processed pixel.
        const auto processed = referenceObject (*s.scene, *object, c.blend, kScale);
        std::vector<uint8_t> p = testimages::pixelOf (*processed, 8, 8);
        EXPECT_EQ (p, testimages::pixelOf (*item->processedImage, 8, 8));
        if (c.blend == 0.0f)
        {
            // A quarter of the processed and three quarters of the plain pixel.
            const auto look = referenceObject (*s.scene, *object, 1.0f, kScale);
            const auto full = testimages::pixelOf (*look, 8, 8);
            const uint8_t plain[4] = { 255, 180, 90, 40 };
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (p[i], (int) ((float) plain[i] * 0.75f + (float) full[i] * 0.25f)) << i;
        }
        if (! c.noCloud && c.cloud != 0)
        {
            const float k = (s.scene->strength * 1.85f + 0.35f) * (float) ((int) c.cloud - 127);
            const float t = (float) c.cloud / 255.0f;
            uint8_t pixel[4] = { p[0], p[1], p[2], p[3] };
            uint8_t g[4] = { p[0] };
            for (int i = 1; i < 4; ++i)
                g[i] = (uint8_t) juce::jlimit (0, 255, (int) ((float) p[i] + k));
            lerpPixel (pixel, loadPixel (g), t);
            overlayColorWithGray (g, loadPixel (pixel), c.cloud);
            lerpPixel (pixel, loadPixel (g), t);
            p.assign (pixel, pixel + 4);
        }
        // The object is opaque: the scene pixel becomes the object's pixel.
        EXPECT_EQ (testimages::pixelOf (*out, 20, 15), p) << c.blend << " " << (int) c.cloud;
    }
}

// Objects are drawn through the cloud several pixels a step: every pixel of a uniform
// object over a cloud of many values equals the cloud's steps and the compositing worked
// one pixel at a time, for opaque, translucent and nearly transparent objects.
TEST (QuillmereRender, CloudOverObjectsEqualsItsStepsPixelByPixel)
{
    for (const uint8_t alpha : { 255, 200, 64, 1 })
        for (const bool cloudy : { true, false })
        {
            SCOPED_TRACE (juce::String ((int) alpha) + (cloudy ? " cloud" : " no cloud"));
            QuillmereTestScene s (40, 30);
            setLook (*s.scene);
            s.scene->cloudImage = makeCloudRamp (40, 30);
            const auto object = makeSolid (16, 16, alpha, 180, 90, 40);
            auto* item = s.place (*object, { 20, 15 }, { 16, 16 }, 0.0, 1.0f);
            auto ctx = previewContext (s.workingCopy());
            ctx.noCloudOnObjects = ! cloudy;
            const auto* out = s.scene->getRenderedImage (ctx);
            ASSERT_NE (out, nullptr);
            ASSERT_NE (s.scene->cleanCopy, nullptr);

            const auto sampled = testimages::pixelOf (*item->processedImage, 8, 8);
            const float amount = s.scene->strength * 1.85f + 0.35f;
            for (int y = 9; y <= 21; ++y)
                for (int x = 14; x <= 26; ++x)
                {
                    uint8_t p[4] = { sampled[0], sampled[1], sampled[2], sampled[3] };
                    const uint8_t c = s.scene->cloudImage->data[(size_t) y * 40 + (size_t) x];
                    if (cloudy && c != 0)
                    {
                        const float k = amount * (float) ((int) c - 127), t = (float) c / 255.0f;
                        uint8_t g[4] = { p[0] };
                        for (int i = 1; i < 4; ++i)
                            g[i] = (uint8_t) juce::jlimit (0, 255, (int) ((float) p[i] + k));
                        lerpPixel (p, loadPixel (g), t);
                        overlayColorWithGray (g, loadPixel (p), c);
                        lerpPixel (p, loadPixel (g), t);
                    }
                    const auto under = testimages::pixelOf (*s.scene->cleanCopy, x, y);
                    uint8_t expected[4] = { under[0], under[1], under[2], under[3] };
                    compositePixelOver (expected, loadPixel (p));
                    ASSERT_EQ (testimages::pixelOf (*out, x, y), std::vector<uint8_t> (expected, expected + 4)) << x << "," << y;
                }
        }
}

// An object's scene-looked image is made again only when what it is made from changes: a
// new cloud or strength (laid over objects as they are drawn) keeps it, as a mark put into
// it shows; any other change gives the image made afresh.
TEST (QuillmereRender, ObjectLooksAreKeptWhenOnlyTheCloudOrStrengthChanges)
{
    const auto object = makeObject();
    struct Case
    {
        const char* change;
        std::function<void (QuillmereTestScene&, QuillmereItem&, RenderContext&)> make;
        bool keeps;
    };
    const Case cases[] = {
        { "cloud", [] (QuillmereTestScene& s, QuillmereItem&, RenderContext&) { s.scene->cloudImage = makeConstantMask (40, 30, 90); }, true },
        { "strength", [] (QuillmereTestScene& s, QuillmereItem&, RenderContext&) { s.scene->strength = 0.9f; }, true },
        { "object blend", [] (QuillmereTestScene&, QuillmereItem& item, RenderContext&) { item.objectBlend = 0.3f; }, false },
        { "contrast", [] (QuillmereTestScene& s, QuillmereItem&, RenderContext&) { s.scene->contrastStrength = 0.4f; }, false },
        { "tone colour", [] (QuillmereTestScene& s, QuillmereItem&, RenderContext&) { s.scene->toneColor = packColour (255, 20, 90, 200); }, false },
        { "render scale", [] (QuillmereTestScene&, QuillmereItem&, RenderContext& ctx) { ctx.renderScale = 0.06f; }, false },
        { "object image", [&] (QuillmereTestScene&, QuillmereItem& item, RenderContext&) { item.setImage (cloneRgbaImage (*object)); }, false },
        { "processed image dropped", [] (QuillmereTestScene&, QuillmereItem& item, RenderContext&) { item.releaseProcessedImage(); item.getImage(); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        QuillmereTestScene s (40, 30);
        setLook (*s.scene);
        s.scene->cloudImage = makeCloudRamp (40, 30);
        auto* item = s.place (*object, { 14, 12 }, { 15, 11 }, 0.4, 0.6f);
        auto ctx = previewContext (s.workingCopy());
        ASSERT_NE (s.scene->getRenderedImage (ctx), nullptr);
        ASSERT_NE (item->processedImage, nullptr);
        item->processedImage->getRowPointer (5)[20] ^= 0x5A;
        const auto marked = testimages::bytesOf (*item->processedImage);

        c.make (s, *item, ctx);
        s.scene->setDirty (true);
        ASSERT_NE (s.scene->getRenderedImage (ctx), nullptr);
        if (c.keeps)
            EXPECT_EQ (testimages::bytesOf (*item->processedImage), marked);
        else
            EXPECT_EQ (testimages::bytesOf (*item->processedImage),
                       testimages::bytesOf (*referenceObject (*s.scene, *object, item->objectBlend, ctx.renderScale)));
    }
}

TEST (QuillmereRender, FinalRenderThenPreviewUsesTheSmallImagesAgain)
{
    QuillmereTestScene s (44, 33);
    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    auto* item = s.place (*solid, { 20, 15 }, { 10, 8 }, 0.2, 0.5f, "crow");

    // The save: objects go to the full-size photo's coordinates and back.
    auto* photo = s.app.getOriginalImage();
    s.scene->imageCropped (&s.workingCopy(), photo);
    RenderContext finalCtx = previewContext (*photo, 0.1f);
    finalCtx.isFinalRender = true;
    const auto* out = s.scene->getRenderedImage (finalCtx);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getWidth(), photo->getWidth());
    EXPECT_EQ (s.scene->cleanCopy, nullptr);
    ASSERT_NE (item->image, nullptr);
    EXPECT_EQ (std::max (item->image->getWidth(), item->image->getHeight()), 900);
    EXPECT_EQ (item->processedImage, nullptr);
    s.scene->imageCropReverted (&s.workingCopy(), photo);
    EXPECT_NEAR (item->centre.x, 20.0f, 1.0e-3f);

    auto ctx = previewContext (s.workingCopy());
    out = s.scene->getRenderedImage (ctx);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->getWidth(), 44);
    ASSERT_NE (item->processedImage, nullptr);
    EXPECT_EQ (item->processedImage->getWidth(), item->image->getWidth());
    EXPECT_EQ (std::max (item->image->getWidth(), item->image->getHeight()), 900);
    EXPECT_NE (s.scene->cleanCopy, nullptr);
}

TEST (QuillmereRender, WorkedPixelsOfTheSceneLook)
{
    // A uniform photo: its blur equals it, so sharpening keeps every byte, and each pixel
    // shows the look and the grain alone. Tone colour (200, 128, 0), tone strength 0.5
    // (x 0.85 = 0.425), "Darken Scene" 0.4 and contrast 0.5 (b = -0.25 x 0.4 x (0.95 x 0.5
    // + 0.55) = -0.1025, so v x 0.8975), cloud strength 0.5 (grain x 1.275).
    struct Case { uint8_t r, g, b, cloud; uint8_t expected[4]; };
    const Case cases[] = {
        // grey = int(100 x 0.34 + 200 x 0.33 + 50 x 0.33) = int(116.5) = 116; with
        // 11/32 = 0.34375: R = int(200 x 0.65625 + 116 x 0.34375) = int(171.125) = 171,
        // G = int(105.5) = 105, B = int(72.6875) = 72. Sum 348, e = 0.4549 <= 0.5: the
        // ramp from black by 2e = 0.9098 is (181, 116, 0); toned by 0.425:
        // R = int(181 x 0.425 + 171 x 0.575) = int(175.25) = 175, G = int(109.675) = 109,
        // B = int(41.4) = 41. Darkened: int(157.06) = 157, int(97.83) = 97, int(36.80) = 36.
        // Cloud 140: + 13 x 1.275 = 16.575 gives 173, 113, 52.
        { 200, 100, 50, 140, { 255, 173, 113, 52 } },
        // grey = int(200 x 0.34 + 240 x 0.33 + 205 x 0.33) = int(214.85) = 214; R =
        // int(157.5 + 73.5625) = 231, G = int(204.8125) = 204, B = int(208.09375) = 208.
        // Sum 643, e = 0.8405 > 0.5: the ramp from white towards the colour by
        // 1 - (e - 0.5) x 2 = 0.31895 is (237, 214, 173); toned: int(233.55) = 233,
        // int(208.25) = 208, int(193.125) = 193. Darkened: int(209.12) = 209,
        // int(186.68) = 186, int(173.22) = 173. Cloud 100: - 27 x 1.275 = -34.425 gives
        // 174, 151, 138.
        { 240, 200, 205, 100, { 255, 174, 151, 138 } },
    };
    for (const auto& c : cases)
    {
        QuillmereTestScene s (12, 10);
        testimages::fill (s.workingCopy(), 255, c.r, c.g, c.b);
        s.scene->toneColor = packColour (255, 200, 128, 0);
        s.scene->toneColorStrength = 0.5f;
        s.scene->brightnessStrength = 0.4f;
        s.scene->contrastStrength = 0.5f;
        s.scene->strength = 0.5f;
        s.scene->cloudImage = makeConstantMask (12, 10, c.cloud);
        auto ctx = previewContext (s.workingCopy(), 1.0f);
        const auto* out = s.scene->getRenderedImage (ctx);
        ASSERT_NE (out, nullptr);
        for (const auto& [x, y] : { std::pair<int, int> { 0, 0 }, { 5, 4 }, { 11, 9 } })
            EXPECT_EQ (testimages::pixelOf (*out, x, y), std::vector<uint8_t> (c.expected, c.expected + 4))
                << (int) c.r << " at " << x << "," << y;
    }
}
