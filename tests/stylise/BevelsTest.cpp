#include "MaskFixtures.h"

#include "stylise/bevels/Bevels.h"
#include "stylise/relief/ReliefRecords.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <memory>

using namespace masktest;
using testimages::bytesOf;
using testimages::pixelOf;

namespace
{
    const uint32_t kWhite = packed (255, 255, 255, 255);

    /** A 40 x 40 transparent image, an opaque red source and a 30 x 30 square mask. */
    struct BevelScene
    {
        /** margin: the transparent border around the square. */
        BevelScene (int w = 40, int h = 40, int margin = 5)
            : image (w, h), source (w, h), mask (w, h), edges (w, h), depth (w, h)
        {
            testimages::fill (source, 255, 200, 0, 0);
            fillBlock (mask, margin, margin, w - 1 - margin, h - 1 - margin, 255);
        }

        void render (int type, SxShading* shading = nullptr)
        {
            SxBevelSettings s;
            s.type = type;
            s.frameColour = kWhite;
            s.seed = 4;
            renderBevel (image, source, mask, depth, &edges, s, shading);
        }

        bool depthIsZero() const
        {
            for (int i = 0; i < depth.width * depth.height; ++i)
                if (depth.samples[i] != 0.0f)
                    return false;
            return true;
        }

        SxImageRgbaBytes image, source;
        SxImageAlphaByte mask, edges;
        FloatMap depth;
    };
}

TEST (RenderBevel, NoiseScaleOfTheWorkedExample)
{
    EXPECT_FLOAT_EQ (tornNoiseScale (0.5f * 3.0f + 1.5f, 1.0f, (0.5f * 0.9f + 0.1f) * 30.0f), 3.09375f);
}

TEST (RenderBevel, StraightFrameIsTenPixelsWide)
{
    BevelScene scene;
    scene.render (kBevelStraightFrame);
    // Along the middle row: outside untouched, a 10-pixel white band, then the red inside.
    for (int x = 0; x < 40; ++x)
    {
        const auto p = pixelOf (scene.image, x, 20);
        const bool inShape = x >= 5 && x <= 34, inBand = inShape && (x < 15 || x > 24);
        if (! inShape)
            EXPECT_EQ (p, (std::vector<uint8_t> { 0, 0, 0, 0 })) << x;
        else if (inBand)
            EXPECT_EQ (p, (std::vector<uint8_t> { 255, 255, 255, 255 })) << x;
        else
            EXPECT_EQ (p, (std::vector<uint8_t> { 255, 200, 0, 0 })) << x;
        EXPECT_EQ (at (scene.edges, x, 20), inBand ? 255 : 0) << x;
        EXPECT_EQ (at (scene.mask, x, 20), inShape ? 255 : 0) << x;
    }
    EXPECT_TRUE (scene.depthIsZero());
}

TEST (RenderBevel, NoFrameCopiesTheSourceThroughTheMask)
{
    BevelScene scene;
    testimages::fill (scene.image, 255, 1, 2, 3);
    scene.render (kBevelNoFrame);
    EXPECT_EQ (pixelOf (scene.image, 20, 20), (std::vector<uint8_t> { 255, 200, 0, 0 }));
    EXPECT_EQ (pixelOf (scene.image, 1, 1), (std::vector<uint8_t> { 0, 200, 0, 0 }));   // alpha from the mask
    EXPECT_EQ (bytesOf (scene.edges), std::vector<uint8_t> (40 * 40, 0));
    EXPECT_TRUE (scene.depthIsZero());
}

TEST (RenderBevel, UnknownTypeAndTransparentSourcePaintNothing)
{
    for (const bool transparentSource : { false, true })
    {
        BevelScene scene;
        if (transparentSource)
            testimages::fill (scene.source, 0, 200, 0, 0);
        testimages::fill (scene.image, 255, 1, 2, 3);
        fillMask (scene.edges, 9);
        scene.depth.samples[5] = 3.0f;
        const auto before = bytesOf (scene.image);
        scene.render (transparentSource ? kBevelStraightFrame : 7);
        EXPECT_EQ (bytesOf (scene.image), before);
        EXPECT_EQ (bytesOf (scene.mask), std::vector<uint8_t> (40 * 40, 0));
        EXPECT_EQ (bytesOf (scene.edges), std::vector<uint8_t> (40 * 40, 0));
        EXPECT_TRUE (scene.depthIsZero());
    }
}

TEST (RenderBevel, UnequalSizesAreRefused)
{
    BevelScene scene;
    SxImageAlphaByte smallEdges (10, 10);
    FloatMap smallDepth (10, 10);
    SxImageRgbaBytes smallSource (10, 40);
    const auto maskBefore = bytesOf (scene.mask);
    const auto imageBefore = bytesOf (scene.image);
    SxBevelSettings s;
    renderBevel (scene.image, scene.source, scene.mask, scene.depth, &smallEdges, s);
    renderBevel (scene.image, scene.source, scene.mask, smallDepth, nullptr, s);
    renderBevel (scene.image, smallSource, scene.mask, scene.depth, nullptr, s);
    EXPECT_EQ (bytesOf (scene.mask), maskBefore);
    EXPECT_EQ (bytesOf (scene.image), imageBefore);
}

TEST (RenderBevel, TornDoubleEdgeBuildsAReliefAndLightsOnlyTheBand)
{
    // A 60-pixel square with 20 pixels around it: the shape grows by 8, the band reaches
    // up to 16 and the inside up to 24 pixels in from there.
    BevelScene plain (100, 100, 20), lit (100, 100, 20);
    plain.render (kBevelTornDoubleEdge);
    SxShading shading;
    lit.render (kBevelTornDoubleEdge, &shading);

    EXPECT_FALSE (plain.depthIsZero());
    EXPECT_EQ (bytesOf (plain.edges), bytesOf (lit.edges));
    int litPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (pixelOf (plain.image, x, y) != pixelOf (lit.image, x, y))
            {
                ++litPixels;
                EXPECT_NE (at (lit.edges, x, y), 0) << x << "," << y;   // only the band is lit
            }
    EXPECT_GT (litPixels, 0);
    // The band grows the shape by half its width: pixels just outside the square are framed.
    // Nothing beyond the grown shape; along the middle row a band somewhere between the grown
    // edge (12) and the deepest tear of the inside (12 + 24).
    int bandPixels = 0;
    for (int x = 0; x < 50; ++x)
    {
        if (x <= 11)
        {
            EXPECT_EQ (at (plain.mask, x, 50), 0) << x;
        }
        if (at (plain.edges, x, 50) != 0)
        {
            ++bandPixels;
            EXPECT_GE (x, 11);
            EXPECT_LE (x, 37);
        }
    }
    EXPECT_GT (bandPixels, 2);
    EXPECT_EQ (pixelOf (plain.image, 5, 50), (std::vector<uint8_t> { 0, 0, 0, 0 }));
    EXPECT_EQ (pixelOf (plain.image, 50, 50), (std::vector<uint8_t> { 255, 200, 0, 0 }));   // deep inside
    // The relief ramps up from the band's outer edge to a plateau of 1 x the depth factor.
    EXPECT_EQ (plain.depth.samples[50 * 100 + 5], 0.0f);
    EXPECT_EQ (plain.depth.samples[50 * 100 + 50], 1.0f);
}

TEST (RenderBevel, TornSingleEdgeDependsOnTheSeed)
{
    BevelScene a (60, 60, 10), b (60, 60, 10), c (60, 60, 10);
    SxBevelSettings s;
    s.type = kBevelTornSingleEdge;
    s.roughness = 1.0f;
    s.frameColour = kWhite;
    renderBevel (a.image, a.source, a.mask, a.depth, &a.edges, s);
    renderBevel (b.image, b.source, b.mask, b.depth, &b.edges, s);
    s.seed = 99;
    renderBevel (c.image, c.source, c.mask, c.depth, &c.edges, s);
    EXPECT_EQ (bytesOf (a.image), bytesOf (b.image));
    EXPECT_NE (bytesOf (a.image), bytesOf (c.image));
    EXPECT_TRUE (a.depthIsZero());
}
