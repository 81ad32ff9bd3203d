// Every stylisation entry point probed with NaN, kHuge, zero and mismatched arguments: each
// case either leaves the image unchanged (or reports false) or, where the value still has a
// meaning, runs to its end. None may end the process; the sanitizer build checks that no
// case overflows or reads outside an image.

#include "ReliefFixtures.h"

#include "stylise/bevels/Bevels.h"
#include "stylise/cimg/CImgConfig.h"
#include "stylise/cimg/CImgEffects.h"
#include "stylise/equalise/LocalHistogramEqualisation.h"
#include "stylise/masks/AlphaMaskEffects.h"
#include "stylise/posterize/Posterizer.h"
#include "stylise/quantise/PaletteQuantisation.h"
#include "stylise/relief/PerspectiveWarp.h"
#include "stylise/relief/ReliefLighting.h"
#include "stylise/relief/ReliefVariants.h"
#include "stylise/shading/HeightShading.h"
#include "stylise/sketch/GaussianSketch.h"
#include "stylise/sketch/SusanEdges.h"
#include "stylise/strokes/StrokeScatter.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
    // kHuge is finite but far beyond any pixel size or int range, so it reaches code that checks
    // only for finiteness. kNaN and kInf reach code that checks for finite values; every
    // comparison with kNaN is false.
    const float kNaN = std::nanf (""), kHuge = 1.0e30f, kInf = INFINITY;

    /** What a case promises: the image is left as it was, or the call runs to its end. */
    enum class Outcome { unchanged, runs };

    // Each call builds a fresh gradient and the unique_ptr owns it, so a case can write into its
    // image without affecting the next. The default 24 by 18 is the size the other helpers treat
    // as matching.
    std::unique_ptr<SxImageRgbaBytes> gradient (int w = 24, int h = 18)
    {
        return std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (w, h));
    }

    /** A mask with a filled disc and a soft edge, so edge effects have work to do. */
    std::unique_ptr<SxImageAlphaByte> disc (int w = 24, int h = 18)
    {
        // Built at the size asked for. The cases pass a width other than 24 to get a mask that
        // does not match the image.
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // d is the distance from the pixel to the centre. At the default size the centre
                // is (12, 9).
                const float d = std::hypot ((float) x - (float) w * 0.5f, (float) y - (float) h * 0.5f);
                // Alpha falls linearly from the centre. At d = 0 the value (8 - 0) * 60 = 480 is
                // clamped to 255; at d = 4 it is 240; at d = 8 or beyond it is 0. So the core is
                // fully opaque out to d = 3.75, with a ramp outside it. Rows are written as y * w
                // + x.
                mask->data[y * w + x] = (uint8_t) std::clamp ((int) ((8.0f - d) * 60.0f), 0, 255);
            }
        return mask;
    }

    /** Runs every case on fresh images; call returns false for a reported refusal. */
    template <typename Case>
    void probe (const std::vector<Case>& cases, const std::function<bool (const Case&, SxImageRgbaBytes&)>& call,
                int width = 24, int height = 18)
    {
        // Each case gets its own image, and its bytes are saved before the call. A case marked
        // runs only has to return, so nothing is compared for it; crashes and out-of-bounds reads
        // are left to the process and the sanitizer build.
        for (const Case& c : cases)
        {
            auto image = gradient (width, height);
            const auto before = testimages::bytesOf (*image);
            // call returns false when the entry reported a refusal.
            const bool done = call (c, *image);
            // The bytes are compared only for cases expected to leave the image unchanged whose
            // call returned true. A reported refusal already shows the input was turned down, so
            // the bytes are not checked then.
            if (c.outcome == Outcome::unchanged && done)
            {
                EXPECT_EQ (testimages::bytesOf (*image), before) << c.name;
            }
        }
    }

    // probeMask works like probe, but on a fresh default-size disc mask. It has no size
    // parameters, so a mismatch must come from what the lambda builds.
    template <typename Case>
    void probeMask (const std::vector<Case>& cases, const std::function<bool (const Case&, SxImageAlphaByte&)>& call)
    {
        for (const Case& c : cases)
        {
            auto mask = disc();
            const auto before = testimages::bytesOf (*mask);
            const bool done = call (c, *mask);
            if (c.outcome == Outcome::unchanged && done)
            {
                EXPECT_EQ (testimages::bytesOf (*mask), before) << c.name;
            }
        }
    }

    // FourFloats is one case shape shared by several tests. a to d stand for different arguments
    // in each test, as the lambdas map them.
    struct FourFloats { const char* name; float a, b, c, d; Outcome outcome; };
}

//==============================================================================
TEST (OutOfRangeArguments, ReliefLighting)
{
    // mapW sets the width of the scene's height map. The image is always 24 wide, so 23 gives a
    // map that does not match.
    struct Case { const char* name; float depth, opacity, scale; int mapW; Outcome outcome; };
    const std::vector<Case> cases = {
        { "NaN depth", kNaN, 1.0f, 1.0f, 24, Outcome::unchanged },
        { "huge depth", kHuge, 1.0f, 1.0f, 24, Outcome::runs },
        { "NaN opacity", 1.0f, kNaN, 1.0f, 24, Outcome::runs },
        { "huge opacity", 1.0f, kHuge, 1.0f, 24, Outcome::runs },
        { "zero opacity", 1.0f, 0.0f, 1.0f, 24, Outcome::unchanged },
        { "NaN render scale", 1.0f, 1.0f, kNaN, 24, Outcome::runs },
        { "huge render scale", 1.0f, 1.0f, kHuge, 24, Outcome::runs },
        { "map of another size", 1.0f, 1.0f, 1.0f, 23, Outcome::unchanged },
    };
    // Only the map width and the three floats change between cases. The source gradient and the
    // target image are always 24 by 18.
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        // Depth and render scale are written into the scene before prepareLights runs, so the
        // lights are prepared with the probed values.
        relieftest::BusyScene scene (c.mapW, 18);
        scene.shading.reliefDepth = c.depth;
        scene.material.renderScale = c.scale;
        const auto source = gradient();
        // The lights are prepared for this image and material before illuminateRelief uses the
        // same shading object.
        scene.shading.prepareLights (image, scene.material, true);
        // Opacity is the only probed value passed straight into the lighting call; the others
        // arrive through scene.shading and scene.material.
        scene.shading.illuminateRelief (*source, image, nullptr, *scene.heights, scene.material, c.opacity);
        return true;
    });
}

TEST (OutOfRangeArguments, PerspectiveWarp)
{
    struct Case { const char* name; float perspective, centre, height; Outcome outcome; };
    const std::vector<Case> cases = {
        { "NaN perspective", kNaN, 12.0f, 1.0f, Outcome::runs },
        { "huge perspective", kHuge, 12.0f, 1.0f, Outcome::runs },
        { "NaN centre", 2.0f, kNaN, 1.0f, Outcome::runs },
        { "huge centre", 2.0f, kHuge, 1.0f, Outcome::runs },
        { "infinite heights", 2.0f, 12.0f, kInf, Outcome::runs },
        { "NaN heights", 2.0f, 12.0f, kNaN, Outcome::runs },
    };
    // All the perspective cases are expected to run; none promises an unchanged image.
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        // Every sample of the map holds the same height, so an infinite or NaN height reaches
        // every pixel of both warps.
        FloatMap map (24, 18);
        std::fill (map.samples, map.samples + 24 * 18, c.height);
        SxMaterial material;
        // Perspective is set after setup, so the probed value is the one both warps read.
        material.setup (&map, false);
        material.perspective = c.perspective;
        // The centre value is used for both coordinates, so a NaN or huge centre is off on both
        // axes at once.
        perspectiveWarp (image, map, material, { c.centre, c.centre });
        perspectiveWarpImage (image, map, material);
        return true;
    });
}

TEST (OutOfRangeArguments, ReliefVariants)
{
    // index selects a light. band is the rectangle the terms are computed over. mapW sets the
    // width of both term maps, so 20 gives maps that do not match the 24-wide image.
    struct Case { const char* name; int mapW, index; float opacity; FloatRect band; Outcome outcome; };
    const std::vector<Case> cases = {
        { "light index past the end", 24, 5, 1.0f, { 0, 0, 23, 17 }, Outcome::unchanged },
        { "negative light index", 24, -1, 1.0f, { 0, 0, 23, 17 }, Outcome::unchanged },
        { "maps of another size", 20, 0, 1.0f, { 0, 0, 23, 17 }, Outcome::unchanged },
        { "NaN band", 24, 0, 1.0f, { kNaN, kNaN, kNaN, kNaN }, Outcome::runs },
        { "huge band", 24, 0, 1.0f, { -kHuge, -kHuge, kHuge, kHuge }, Outcome::runs },
        { "NaN opacity", 24, 0, kNaN, { 0, 0, 23, 17 }, Outcome::runs },
        { "huge opacity", 24, 0, kHuge, { 0, 0, 23, 17 }, Outcome::runs },
    };
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        relieftest::BusyScene scene (24, 18);
        scene.shading.prepareLights (image, scene.material, true);
        // diffuse and highlight are passed to precomputeLightTerms and then to applyLightTerms, so
        // whatever the first call left in them is what the second reads.
        FloatMap diffuse (c.mapW, 18), highlight (c.mapW, 18);
        // The grey target always matches the heights, so renderReliefGrey is probed only through
        // the band.
        SxImageAlphaByte grey (24, 18);
        precomputeLightTerms (scene.shading, diffuse, highlight, *scene.heights, scene.material, c.index, c.band);
        applyLightTerms (scene.shading, image, diffuse, highlight, c.index, c.opacity, c.band);
        renderReliefGrey (scene.shading, grey, *scene.heights, scene.material, c.band);
        return true;
    });
}

TEST (OutOfRangeArguments, Bevels)
{
    // type selects the bevel kind, 0 to 3 in the loop below. maskW set to 23 gives a mask that
    // does not match the image.
    struct Case { const char* name; float width, roughness, scale, depth; int type, maskW; Outcome outcome; };
    // Huge widths and scales run the band at its largest radius, which costs: one type each.
    std::vector<Case> cases = {
        { "huge width", kHuge, 0.5f, 1.0f, 1.0f, 0, 24, Outcome::runs },
        { "huge scale", 0.5f, 0.5f, kHuge, 1.0f, 3, 24, Outcome::runs },
    };
    // Seven cases are added for each of the four types; with the two huge cases above that makes
    // 30 bevel cases.
    for (int type = 0; type < 4; ++type)
    {
        cases.push_back ({ "NaN width", kNaN, 0.5f, 1.0f, 1.0f, type, 24, Outcome::runs });
        cases.push_back ({ "NaN roughness", 0.5f, kNaN, 1.0f, 1.0f, type, 24, Outcome::runs });
        cases.push_back ({ "huge roughness", 0.5f, kHuge, 1.0f, 1.0f, type, 24, Outcome::runs });
        cases.push_back ({ "NaN scale", 0.5f, 0.5f, kNaN, 1.0f, type, 24, Outcome::runs });
        cases.push_back ({ "zero scale", 0.5f, 0.5f, 0.0f, 1.0f, type, 24, Outcome::runs });
        cases.push_back ({ "huge depth", 0.5f, 0.5f, 1.0f, kHuge, type, 24, Outcome::runs });
        // Only this case per type expects the image unchanged; every other bevel case only has to
        // run.
        cases.push_back ({ "mask of another size", 0.5f, 0.5f, 1.0f, 1.0f, type, 23, Outcome::unchanged });
    }
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        const auto source = gradient();
        auto mask = disc (c.maskW, 18);
        // The depth map always matches the image, so the mask is the only thing whose size varies.
        FloatMap depth (24, 18);
        SxBevelSettings settings;
        settings.widthAmount = c.width;
        settings.roughness = c.roughness;
        settings.scale = c.scale;
        settings.depthFactor = c.depth;
        settings.type = c.type;
        SxShading shading;
        // A fresh SxShading is passed for each case, so no state is carried from one case to the
        // next.
        renderBevel (image, *source, *mask, depth, nullptr, settings, &shading);
        return true;
    });
}

TEST (OutOfRangeArguments, HeightShading)
{
    // a is the scale, b the angle, c the depth or width, and d the lift or shade. b and d are each
    // passed twice to shadeMapImage.
    const std::vector<FourFloats> cases = {
        { "NaN scale", kNaN, 45.0f, 1.0f, 0.5f, Outcome::runs },
        { "huge scale", kHuge, 45.0f, 1.0f, 0.5f, Outcome::runs },
        { "zero scale", 0.0f, 45.0f, 1.0f, 0.5f, Outcome::runs },
        { "NaN angle", 1.0f, kNaN, 1.0f, 0.5f, Outcome::runs },
        { "huge angle", 1.0f, kHuge, 1.0f, 0.5f, Outcome::runs },
        { "NaN depth or width", 1.0f, 45.0f, kNaN, 0.5f, Outcome::runs },
        { "huge depth or width", 1.0f, 45.0f, kHuge, 0.5f, Outcome::runs },
        { "zero depth or width", 1.0f, 45.0f, 0.0f, 0.5f, Outcome::runs },
        { "NaN lift or shade", 1.0f, 45.0f, 1.0f, kNaN, Outcome::runs },
        { "huge lift or shade", 1.0f, 45.0f, 1.0f, kHuge, Outcome::runs },
    };
    probe<FourFloats> (cases, [] (const FourFloats& c, SxImageRgbaBytes& image)
    {
        const auto heights = disc (30, 11);   // another size: scaled to the image
        // The heights are 30 by 11 against the 24 by 18 image. The shading calls run with nullptr
        // for the mask, so only the floats and the scaling of the heights are probed.
        shadeMapImage (image, *heights, nullptr, c.a, c.b, c.b, c.c, c.d, c.d);
        // embossImage takes one fewer of the repeated values and is fed from the same case.
        embossImage (image, *heights, c.a, c.b, c.b, c.c, c.d);
        return true;
    });

    // A mask of another size than the image is refused by the shading.
    const std::vector<FourFloats> refused = { { "mask of another size", 1.0f, 45.0f, 1.0f, 0.0f, Outcome::unchanged } };
    // Here the heights match the image and only the 23-wide mask differs. The expected unchanged
    // image comes from that mask alone.
    probe<FourFloats> (refused, [] (const FourFloats& c, SxImageRgbaBytes& image)
    {
        const auto heights = disc(), mask = disc (23, 18);
        shadeMapImage (image, *heights, mask.get(), c.a, c.b, c.b, c.c, c.d, c.d);
        return true;
    });
}

TEST (OutOfRangeArguments, MaskShadows)
{
    // offset is used for both the x and y shift. maskW set to 31 gives a mask wider than the
    // image.
    struct Case { const char* name; float radius, offset; int maskW; Outcome outcome; };
    const std::vector<Case> cases = {
        { "NaN radius", kNaN, 3.0f, 24, Outcome::runs },
        { "huge radius", kHuge, 3.0f, 24, Outcome::runs },
        { "zero radius", 0.0f, 3.0f, 24, Outcome::runs },
        { "NaN offset", 4.0f, kNaN, 24, Outcome::runs },
        { "huge offset", 4.0f, kHuge, 24, Outcome::unchanged },
        { "huge negative offset", 4.0f, -kHuge, 24, Outcome::unchanged },
        { "mask of another size", 4.0f, 3.0f, 31, Outcome::runs },
    };
    // In the huge offset cases the test expects the shifted shadow to leave every pixel as it was.
    // A mask of another size is expected to run rather than be refused.
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        const auto mask = disc (c.maskW, 18);
        dropShadowFromMask (image, *mask, 0xC0000000u | 0xFFu, c.radius, c.offset, c.offset);
        // Both shadow calls get the same mask, colour, radius and offset, so each case probes both
        // entries.
        stampBlurredMask (image, *mask, 0xC0000000u | 0xFFu, c.radius, c.offset, c.offset, { 0.0f, 0.0f });
        return true;
    });
}

TEST (OutOfRangeArguments, StrokeScatter)
{
    // maskW of 7 gives a mask much narrower than the 24-wide image, and that case is still
    // expected to run.
    struct Case { const char* name; float spacing, length, radius, scale; int maskW; Outcome outcome; };
    const std::vector<Case> cases = {
        { "NaN spacing", kNaN, 5.0f, 1.0f, 1.0f, 24, Outcome::runs },
        { "zero spacing", 0.0f, 5.0f, 1.0f, 1.0f, 24, Outcome::runs },
        { "huge spacing", kHuge, 5.0f, 1.0f, 1.0f, 24, Outcome::unchanged },
        { "NaN length", 2.0f, kNaN, 1.0f, 1.0f, 24, Outcome::runs },
        { "huge length", 2.0f, kHuge, 1.0f, 1.0f, 24, Outcome::runs },
        { "NaN radius", 2.0f, 5.0f, kNaN, 1.0f, 24, Outcome::runs },
        { "huge radius", 2.0f, 5.0f, kHuge, 1.0f, 24, Outcome::runs },
        { "NaN scale", 2.0f, 5.0f, 1.0f, kNaN, 24, Outcome::runs },
        { "zero scale", 2.0f, 5.0f, 1.0f, 0.0f, 24, Outcome::runs },
        { "huge scale", 2.0f, 5.0f, 1.0f, kHuge, 24, Outcome::runs },
        { "mask of another size", 2.0f, 5.0f, 1.0f, 1.0f, 7, Outcome::runs },
    };
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        const auto mask = disc (c.maskW, 18);
        // The source is 5 by 3, far smaller than the image, so the scatter has to read it without
        // going past its edges.
        const auto source = gradient (5, 3);
        scatterStrokesFromMask (image, source.get(), *mask, c.spacing, c.length, true, 0xFFu, c.radius, c.scale);
        // The tapered stroke is drawn only in cases expected to run. The unchanged expectation of
        // the huge-spacing case therefore covers only the scatter.
        if (c.outcome == Outcome::runs)
            drawTaperedStroke (image, 0xFFu, c.length, c.length, c.radius, 1.0f, c.spacing, c.spacing, c.radius, 1.0f,
                               c.scale);
        return true;
    });
}

TEST (OutOfRangeArguments, Sketches)
{
    // d is not used by the sketch calls; each case sets a to c to the same value.
    const std::vector<FourFloats> cases = {
        { "NaN", kNaN, kNaN, kNaN, 0.0f, Outcome::runs },
        { "huge", kHuge, kHuge, kHuge, 0.0f, Outcome::runs },
        { "huge negative", -kHuge, -kHuge, -kHuge, 0.0f, Outcome::runs },
        { "zero", 0.0f, 0.0f, 0.0f, 0.0f, Outcome::runs },
    };
    probe<FourFloats> (cases, [] (const FourFloats& c, SxImageRgbaBytes& image)
    {
        const auto source = gradient();
        // mask is rewritten by three sketches in turn before sketchLinesMask reads it into lines.
        auto mask = disc(), lines = disc();
        dogSketchRgba (*source, image, c.a, c.b, c.c);
        dogSketchMask (*source, *mask, c.a, c.b, c.c);
        // A temporary disc is the source here, so this entry is fed a mask and not the gradient.
        dogSketchMaskFromMask (*disc(), *mask, c.a, c.b, c.c);
        sketchLinesMask (*mask, *lines, c.a);
        return true;
    });
    // Destinations of another size than the source are refused.
    const std::vector<FourFloats> refused = { { "destination of another size", 2.0f, 1.0f, 0.5f, 0.0f, Outcome::unchanged } };
    // The destination is the 24-wide mask and every source is 23 wide, so each of the three calls
    // must refuse for the bytes to match.
    probeMask<FourFloats> (refused, [] (const FourFloats& c, SxImageAlphaByte& mask)
    {
        const auto source = gradient (23, 18);
        dogSketchMask (*source, mask, c.a, c.b, c.c);
        dogSketchMaskFromMask (*disc (23, 18), mask, c.a, c.b, c.c);
        sketchLinesMask (*disc (23, 18), mask, c.a);
        return true;
    });
}

TEST (OutOfRangeArguments, MaskEffects)
{
    const std::vector<FourFloats> cases = {
        { "NaN", kNaN, kNaN, kNaN, kNaN, Outcome::runs },
        { "huge", kHuge, kHuge, kHuge, kHuge, Outcome::runs },
        { "huge negative", -kHuge, -kHuge, -kHuge, -kHuge, Outcome::runs },
        { "zero", 0.0f, 0.0f, 0.0f, 0.0f, Outcome::runs },
    };
    probeMask<FourFloats> (cases, [] (const FourFloats& c, SxImageAlphaByte& mask)
    {
        // other and source are separate discs, so calls that write into other never touch the
        // probed mask.
        auto other = disc(), source = disc();
        sketchEdgeMask (*source, mask, c.a, c.b, c.c, true, c.d);
        edgeMaskAtSize (*disc(), *other, c.a, c.b);
        // sketchEdgeMaskAtSize and the two calls after it work in place on the mask that
        // sketchEdgeMask has just written.
        sketchEdgeMaskAtSize (mask, c.a, c.b, c.c);
        divideByBlurMask (*disc(), *other, c.a, c.b);
        divideByBlurMaskEntry (*disc(), *other, c.a, c.b, c.c, c.d);
        blurMaskInPlace (mask, c.a);
        fadeMask (mask, c.a);
        // The SUSAN pass takes no arguments. It runs on whatever the earlier calls left in the
        // mask, which after NaN or huge arguments may be any byte pattern.
        susanEdgeSketchMask (mask);
        return true;
    });
    struct Sized { const char* name; int w, h; Outcome outcome; };
    const std::vector<Sized> sizes = {
        { "destination of another size", 23, 18, Outcome::unchanged },
        { "empty destination", 0, 0, Outcome::unchanged },
    };
    // other is the source and the default mask is the destination. A 23 by 18 source and a 0 by 0
    // source must both leave the destination unchanged.
    probeMask<Sized> (sizes, [] (const Sized& c, SxImageAlphaByte& mask)
    {
        SxImageAlphaByte other (c.w, c.h);
        divideByBlurMask (other, mask, 3.0f, 0.5f);
        sketchEdgeMask (other, mask, 1.0f, 1.0f, 0.5f, true, 1.0f);
        return true;
    });
}

TEST (OutOfRangeArguments, PosterizeAndQuantise)
{
    struct Case { const char* name; int count; Outcome outcome; };
    const std::vector<Case> cases = {
        { "zero", 0, Outcome::runs }, { "negative", INT_MIN, Outcome::runs }, { "huge", INT_MAX, Outcome::runs },
    };
    // The level count is probed at zero and at both int limits. Posterising is expected to run for
    // each of them, changing the image or not.
    probe<Case> (cases, [] (const Case& c, SxImageRgbaBytes& image)
    {
        posterizeToLevels (image, c.count, true);
        return true;
    });
    const std::vector<Case> quantised = {
        { "zero", 0, Outcome::unchanged }, { "negative", INT_MIN, Outcome::unchanged },
        { "huge", INT_MAX, Outcome::unchanged },
    };
    // The lambda returns the entry's own result. When quantizeToPalette reports false, the bytes
    // are not compared and the refusal is enough.
    probe<Case> (quantised, [] (const Case& c, SxImageRgbaBytes& image) { return quantizeToPalette (image, c.count, true); });
    // posterizeCImg gets the same three counts under the same rule as quantizeToPalette.
    probe<Case> (quantised, [] (const Case& c, SxImageRgbaBytes& image) { return posterizeCImg (image, c.count); });
}

TEST (OutOfRangeArguments, LocalHistogramEqualisation)
{
    // HeResult has three outcomes here. Both failed and notApplied must leave the image as it was.
    const HeResult failed = HeResult::failed, notApplied = HeResult::notApplied, applied = HeResult::applied;
    // otherW is the width of the source. At 99 against the 100-wide image the call must report
    // failed.
    struct Case { const char* name; float window, strength, detail, smoothing, mix; int otherW; HeResult result; };
    const Case cases[] = {
        { "NaN window", kNaN, 1.0f, 3.0f, 0.0f, 0.45f, 100, failed },
        { "huge window", kHuge, 1.0f, 3.0f, 0.0f, 0.45f, 100, notApplied },
        { "huge negative window", -kHuge, 1.0f, 3.0f, 0.0f, 0.45f, 100, notApplied },
        { "zero window", 0.0f, 1.0f, 3.0f, 0.0f, 0.45f, 100, notApplied },
        { "NaN strength", 0.5f, kNaN, 3.0f, 0.0f, 0.45f, 100, failed },
        { "huge strength", 0.5f, kHuge, 3.0f, 0.0f, 0.45f, 100, failed },
        { "strength 2: the series diverges", 0.5f, 2.0f, 3.0f, 0.0f, 0.45f, 100, failed },
        { "huge negative strength", 0.5f, -kHuge, 3.0f, 0.0f, 0.45f, 100, failed },
        { "strength -6: the steepest curve taken", 0.5f, -6.0f, 3.0f, 0.0f, 0.45f, 100, applied },
        { "strength -6.5: beyond what the fixed point carries", 0.5f, -6.5f, 3.0f, 0.0f, 0.45f, 100, failed },
        { "strength -16: once noise", 0.5f, -16.0f, 3.0f, 0.0f, 0.45f, 100, failed },
        { "strength -40: once the input unchanged", 0.5f, -40.0f, 3.0f, 0.0f, 0.45f, 100, failed },
        { "zero strength: plain contrast", 0.5f, 0.0f, 3.0f, 0.0f, 0.45f, 100, applied },
        { "NaN detail", 0.5f, 1.0f, kNaN, 0.0f, 0.45f, 100, failed },
        { "huge detail", 0.5f, 1.0f, kHuge, 0.0f, 0.45f, 100, applied },
        { "zero detail", 0.5f, 1.0f, 0.0f, 0.0f, 0.45f, 100, applied },
        { "NaN smoothing", 0.5f, 1.0f, 3.0f, kNaN, 0.45f, 100, failed },
        { "huge smoothing", 0.5f, 1.0f, 3.0f, kHuge, 0.45f, 100, applied },
        { "NaN mix", 0.5f, 1.0f, 3.0f, 0.0f, kNaN, 100, failed },
        { "infinite mix", 0.5f, 1.0f, 3.0f, 0.0f, kInf, 100, failed },
        { "huge mix", 0.5f, 1.0f, 3.0f, 0.0f, kHuge, 100, applied },
        { "source of another size", 0.5f, 1.0f, 3.0f, 0.0f, 0.45f, 99, failed },
    };
    // Unlike probe, the result is checked exactly, and the bytes are compared whenever the result
    // is not applied, whatever it returned.
    for (const Case& c : cases)
    {
        // Large enough for the window checks, so only the argument decides.
        auto image = gradient (100, 75);
        // The source has the same height as the image and only its width varies.
        const auto source = gradient (c.otherW, 75);
        const auto before = testimages::bytesOf (*image);
        EXPECT_EQ (localHistogramEqualize (*image, *source, c.window, c.strength, c.detail, c.smoothing, c.mix), c.result)
            << c.name;
        if (c.result != applied)
        {
            EXPECT_EQ (testimages::bytesOf (*image), before) << c.name;
        }
    }
}

// Each case edits a default block and options. Every entry that can accept them is then checked
// for the same result.
TEST (OutOfRangeArguments, LocalHistogramEqualisationEngineEntries)
{
    // Every entry with a block refuses what localHistogramEqualize refuses and bounds what
    // costs time; none ends the process (unbounded recursion, an escaping exception) or runs
    // for seconds (20000 terms, 100000 diffusion iterations).
    const HeResult failed = HeResult::failed, notApplied = HeResult::notApplied, applied = HeResult::applied;
    struct Case { const char* name; std::function<void (HeParameterBlock&, HeOptions&)> set; HeResult result; };
    // The bias map is uniform at 127 and the same size as the images, so only the arguments decide
    // the diffusion cases.
    SxImageAlphaByte bias (100, 75);
    std::fill (bias.data, bias.data + 100 * 75, (uint8_t) 127);
    // Both bias pointers are set to the one map. Any case that calls this is left out of
    // heEqualizeWithBlock by the plainBlock test below.
    const auto diffuse = [&bias] (HeOptions& o) { o.biasHorizontal = o.biasVertical = &bias; };
    const Case cases[] = {
        { "defaults", [] (HeParameterBlock&, HeOptions&) {}, applied },
        { "huge strength", [] (HeParameterBlock& b, HeOptions&) { b.strength = 1e30; }, failed },
        { "strength -1e6", [] (HeParameterBlock& b, HeOptions&) { b.strength = -1e6; }, failed },
        { "strength -1e8", [] (HeParameterBlock& b, HeOptions&) { b.strength = -1e8; }, failed },
        { "strength -16", [] (HeParameterBlock& b, HeOptions&) { b.strength = -16.0; }, failed },
        { "strength -20", [] (HeParameterBlock& b, HeOptions&) { b.strength = -20.0; }, failed },
        { "strength -6", [] (HeParameterBlock& b, HeOptions&) { b.strength = -6.0; }, applied },
        { "strength 2", [] (HeParameterBlock& b, HeOptions&) { b.strength = 2.0; }, failed },
        { "NaN strength", [] (HeParameterBlock& b, HeOptions&) { b.strength = kNaN; }, failed },
        { "NaN tolerance", [] (HeParameterBlock& b, HeOptions&) { b.tolerance = kNaN; }, failed },
        { "infinite mix", [] (HeParameterBlock& b, HeOptions&) { b.mix = kInf; }, failed },
        { "infinite smoother", [] (HeParameterBlock& b, HeOptions&) { b.smootherWidth = kInf; }, failed },
        { "INT_MAX terms", [] (HeParameterBlock& b, HeOptions&) { b.termCount = INT_MAX; }, failed },
        { "20000 terms", [] (HeParameterBlock& b, HeOptions&) { b.termCount = 20000; }, failed },
        { "257 terms", [] (HeParameterBlock& b, HeOptions&) { b.termCount = 257; }, failed },
        { "256 terms", [] (HeParameterBlock& b, HeOptions&) { b.termCount = 256; }, applied },
        { "negative terms", [] (HeParameterBlock& b, HeOptions&) { b.termCount = -1; }, failed },
        { "INT_MAX window", [] (HeParameterBlock& b, HeOptions&) { b.windowSize = INT_MAX; }, notApplied },
        { "INT_MIN window", [] (HeParameterBlock& b, HeOptions&) { b.windowSize = INT_MIN; }, notApplied },
        { "100000 diffusion iterations", [&] (HeParameterBlock& b, HeOptions& o) { diffuse (o); b.windowSize = 100000; }, failed },
        { "negative diffusion iterations", [&] (HeParameterBlock& b, HeOptions& o) { diffuse (o); b.windowSize = -1; }, failed },
        { "1024 diffusion iterations", [&] (HeParameterBlock& b, HeOptions& o) { diffuse (o); b.windowSize = 1024; b.termCount = 1; }, applied },
        { "addback factor 2", [] (HeParameterBlock&, HeOptions& o) { o.addbackMode = 1; o.addbackFactor = 2.0f; }, failed },
        { "NaN addback factor", [] (HeParameterBlock&, HeOptions& o) { o.addbackMode = 2; o.addbackFactor = kNaN; }, failed },
        { "addback mode 3", [] (HeParameterBlock&, HeOptions& o) { o.addbackMode = 3; }, failed },
        { "series from a list", [] (HeParameterBlock&, HeOptions& o) { o.seriesSource = 1; }, failed },
        { "input offset 300", [] (HeParameterBlock&, HeOptions& o) { o.inputOffset = 300.0f; }, failed },
        { "NaN input offset", [] (HeParameterBlock&, HeOptions& o) { o.inputOffset = kNaN; }, failed },
        { "negative prescale", [] (HeParameterBlock&, HeOptions& o) { o.prescale = -1.0f; }, failed },
        { "infinite prescale", [] (HeParameterBlock&, HeOptions& o) { o.prescale = kInf; }, failed },
        { "huge prescale", [] (HeParameterBlock&, HeOptions& o) { o.prescale = kHuge; }, applied },
        { "negative window side", [] (HeParameterBlock&, HeOptions& o) { o.windowHeight = -3; }, failed },
    };
    for (const Case& c : cases)
    {
        // windowSize starts at 9 before the case edits it, so the cases that do not set it get a
        // window that fits the 100 by 75 image.
        HeParameterBlock block;
        block.windowSize = 9;
        HeOptions options;
        c.set (block, options);
        // heEqualizeWithBlock takes no HeOptions, so it is tried only when the case has left these
        // option fields at the values listed here.
        const bool plainBlock = options.biasHorizontal == nullptr && options.addbackMode == 0 && options.seriesSource == 2
                                && options.inputOffset == 127.5f && options.prescale == 0.0f && options.windowHeight == 0;

        auto image = gradient (100, 75);
        const auto before = testimages::bytesOf (*image);
        if (plainBlock)
        {
            // The image is both source and destination here, so a refusal must leave it as it was.
            EXPECT_EQ (heEqualizeWithBlock (*image, *image, block), c.result) << "block: " << c.name;
            if (c.result != applied)
            {
                EXPECT_EQ (testimages::bytesOf (*image), before) << "block: " << c.name;
            }
        }
        // buffers is passed to both of the calls below, so the 16-bit call gets the buffers the
        // options call has just used.
        HeBuffers buffers;
        SxImageRgbaBytes out (100, 75);
        // out is a separate destination and its bytes are not compared; only the result is.
        EXPECT_EQ (heEqualizeWithOptions (out, *image, block, options, buffers), c.result) << "options: " << c.name;

        Gray16Map grey (100, 75), greyOut (100, 75);
        // The samples wrap at 65536. i = 1771 gives 65527, while i = 1772 gives 65564, stored as
        // 28. The grey input therefore holds repeated ramps rather than one.
        for (int i = 0; i < 100 * 75; ++i)
            grey.samples[i] = (uint16_t) (i * 37);
        EXPECT_EQ (heEqualizeGray16 (greyOut, grey, block, options, buffers), c.result) << "16-bit grey: " << c.name;
        // On failed or notApplied, every greyOut sample must still be zero. That holds only if the
        // entry writes nothing and greyOut starts at zero.
        if (c.result != applied)
        {
            EXPECT_EQ (std::count (greyOut.samples, greyOut.samples + 100 * 75, (uint16_t) 0), 100 * 75) << c.name;
        }
    }

    // The helpers behind them take any argument too.
    for (const double alpha : { 1e30, -1e8, -1.0, (double) kNaN, 30.0 })
    {
        // With 5 terms the series has 6 coefficients. For each alpha probed here the test expects
        // every coefficient to be zero.
        const std::vector<double> c = heSeriesCoefficients (alpha, 5);
        // ASSERT ends the test if the size is wrong, so the loop never reads a list of another
        // length.
        ASSERT_EQ (c.size(), 6u) << alpha;
        for (double v : c)
            EXPECT_EQ (v, 0.0) << alpha;
    }
    // A term count of INT_MAX is cut to heMaxTerms, and with the extra coefficient that gives
    // heMaxTerms + 1 values.
    EXPECT_EQ (heSeriesCoefficients (0.0, INT_MAX).size(), (size_t) heMaxTerms + 1);
    HeSettings settings;
    settings.termCount = INT_MAX;
    settings.heFactor = 1e30f;
    // heComputeAllCoefficients writes the capped count back into settings, which the next check
    // reads.
    heComputeAllCoefficients (settings);
    EXPECT_EQ (settings.termCount, heMaxTerms);
    // These settings have only the term count filled in. A 10 by 10 window check on them must
    // return an empty result.
    HeSettings unfilled;
    unfilled.termCount = 1000;
    EXPECT_TRUE (heCheckWindows (unfilled, 10, 10).isEmpty());
}

TEST (OutOfRangeArguments, CImgLooks)
{
    const std::vector<FourFloats> cases = {
        { "NaN", kNaN, kNaN, kNaN, kNaN, Outcome::unchanged },
        { "infinite", kInf, kInf, kInf, kInf, Outcome::unchanged },
        { "huge", kHuge, kHuge, kHuge, kHuge, Outcome::runs },
        { "huge negative", -kHuge, -kHuge, -kHuge, -kHuge, Outcome::runs },
        { "zero", 0.0f, 0.0f, 0.0f, 0.0f, Outcome::runs },
    };
    probe<FourFloats> (cases, [] (const FourFloats& c, SxImageRgbaBytes& image)
    {
        // Each later line calls the entry before testing done. Short-circuiting never skips a
        // call, so every entry runs even after an earlier one has reported false.
        bool done = bilateralSmoothCImg (image, c.a, c.b, c.c, 1);
        done = resizeLanczosCImg (image, c.a, c.b) && done;
        done = edgeGradientCImg (image, c.a, c.b, true) && done;
        done = watershedSegmentRgbaCImg (image, c.a, c.b) && done;
        done = streamlinePaintRgba (image, c.a, c.b, c.c, c.d, nullptr, nullptr) && done;
        // tensorDiffuseRgba is given only the first value, with 0 as its second argument in every
        // case.
        done = tensorDiffuseRgba (image, c.a, 0) && done;
        // The painting works on a 700-pixel copy whatever the image: only the refusals here.
        if (c.outcome == Outcome::unchanged)
            done = anisotropicPaintRgbaCImg (image, c.a, c.b, 1) && done;
        return done;
    }, 10, 8);   // small: the bilateral grid at the largest sigmas costs
    // The mask versions run at the default 24 by 18 size, since probeMask takes no size.
    probeMask<FourFloats> (cases, [] (const FourFloats& c, SxImageAlphaByte& mask)
    {
        bool done = edgeGradientMaskCImg (mask, c.a, c.b, true);
        done = watershedSegmentCImg (mask, c.a, c.b) && done;
        done = tensorDiffuseMask (mask, c.a, 0, nullptr) && done;
        // As with the RGBA painting, these three entries are called only for the NaN and infinite
        // cases, where a refusal is expected.
        if (c.outcome == Outcome::unchanged)
        {
            done = anisotropicPaintMaskCImg (mask, c.a, c.b, 1) && done;
            done = sharpenedPaintMaskCImg (mask, c.a, c.b, true) && done;
            done = anisotropicPaintCImg (mask, c.a, c.b, true, 1, 1) && done;
        }
        return done;
    });
}
