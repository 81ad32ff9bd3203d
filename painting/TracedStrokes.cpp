/*
 * Turns a photo or a mask into strokes by tracing line masks into Bezier paths and flattening
 * those paths into point lists. Each stroke takes its colour from the photo at its middle point
 * and has opacity 1, and strokes are appended without clearing the list. The shared postProcess
 * thins nodes, erases short paths and smooths handles, skipping each step whose setting is 0. The
 * jittered variant splits traced paths by length 200 and adds hashRandom-counted jittered copies
 * of each piece. The pencil variant traces two sketch masks into one list, and the mask variants
 * cut each path into pieces looked up with clamped colour.
 */
#include "TracedStrokes.h"

#include "BezierPath.h"
#include "MaskTracing.h"
#include "filters/Blur.h"
#include "filters/BlendModes.h"
#include "filters/ToneAdjust.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"
#include "stylise/sketch/GaussianSketch.h"

#include <algorithm>
#include <memory>

using PathList = std::vector<std::unique_ptr<BezierPath>>;

namespace
{
    void postProcess (PathList& paths, float thinSpacing, float handleSmoothing, float minLength)
    {
        // Thinning runs before the length test, so the test sees thinned paths, and smoothing runs
        // only on the paths that survive.
        if (thinSpacing != 0.0f)
            for (auto& path : paths)
                path->thinNodes (thinSpacing);

        // Paths for which lengthAtMost(minLength) holds are erased; the rest keep their order.
        if (minLength != 0.0f)
            paths.erase (std::remove_if (paths.begin(), paths.end(),
                                         [minLength] (const auto& p) { return p->lengthAtMost (minLength); }),
                         paths.end());

        if (handleSmoothing != 0.0f)
            for (auto& path : paths)
                path->smoothHandles (handleSmoothing);
    }

    void appendFlattened (const SxImageRgbaBytes& photo, const PathList& paths, float steps,
                          std::vector<SxStroke>& strokes)
    {
        for (const auto& path : paths)
        {
            PointList points;
            path->flatten (points, steps);
            // Unclamped lookup, unlike appendPieces, which clamps the middle point into the photo.
            const auto colour = strokeColourAtMiddle (photo, points, false);
            strokes.emplace_back (std::move (points), colour, 1.0f);
        }
    }

    void appendPieces (const SxImageRgbaBytes& photo, const PathList& paths, std::vector<SxStroke>& strokes)
    {
        for (const auto& path : paths)
        {
            std::vector<PointList> pieces;
            path->flattenInPieces (pieces, 20.0f, 5.0f);

            for (auto& piece : pieces)
            {
                const auto colour = strokeColourAtMiddle (photo, piece, true);
                strokes.emplace_back (std::move (piece), colour, 1.0f);
            }
        }
    }

    /** Moves the node points of a copy by less than 2.5 x the amplitude each. */
    void jitterNodes (BezierPath& copy, int& counter)
    {
        auto& nodes = copy.nodes;

        for (size_t i = 0; i < nodes.size(); ++i)
        {
            float d = 0.0f;

            if (i > 0)
                d = distanceBetween (nodes[i - 1].point, nodes[i].point);
            else if (nodes.size() > 1)
                d = distanceBetween (nodes[0].point, nodes[1].point);

            // The amplitude is the node spacing / 30, limited to 0.125..1: a spacing of 15 gives
            // 0.5. The first node uses the spacing to its successor, and a lone node uses 0,
            // giving 0.125.
            const float a = std::max (std::min (d / 30.0f, 1.0f), 0.125f);
            nodes[i].point.x += (hashRandom (counter, 0) * 5.0f - 2.5f) * a;
            nodes[i].point.y += (hashRandom (counter + 1, 0) * 5.0f - 2.5f) * a;
            // Two draws per node from the shared counter, so no draw is reused within one call.
            // With seed 0, the same photo and settings give the same jitter.
            counter += 2;
        }
    }
}

void invertedSketchLineMask (const SxImageRgbaBytes& sketch, SxImageAlphaByte& mask)
{
    setFromGrey (mask, sketch);

    // Inverts the grey so dark sketch lines become high mask values before the contrast step.
    for (uint64_t i = 0; i < mask.getByteCount(); ++i)
        mask.data[i] = (uint8_t) (255 - mask.data[i]);

    brightnessContrastMask (mask, mask, 0.4f, 0.95f);
}

uint32_t strokeColourAtMiddle (const SxImageRgbaBytes& photo, const PointList& points, bool clamped) noexcept
{
    // An empty list or a photo without pixels gives colour 0.
    if (points.empty() || ! photo.hasPixels())
        return 0;

    // The middle index is trunc(size / 2): both 4 and 5 points give index 2.
    const auto& p = points[(size_t) (int) ((float) points.size() * 0.5f)];
    int x = (int) p.x, y = (int) p.y;

    if (clamped)
    {
        x = std::clamp (x, 0, photo.getWidth() - 1);
        y = std::clamp (y, 0, photo.getHeight() - 1);
    }

    uint8_t bytes[4];
    return loadPixel (photo.getPixel (bytes, x, y));
}

void makeJitteredTracedStrokes (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, float thinSpacing,
                                float handleSmoothing, float minLength)
{
    if (! photo.hasPixels())
        return;

    SxImageAlphaByte mask (photo.getWidth(), photo.getHeight());
    // The sketch radius scales with the photo's width: 24 at width 1024, 12 at 512.
    dogSketchMask (photo, mask, (float) photo.getWidth() * 24.0f / 1024.0f, 0.95f, 0.05f);
    brightnessContrastMask (mask, mask, -0.25f, 0.95f);

    PathList traced;
    traceMaskToPolylines (traced, mask, 2000, 10, -1, -1);
    postProcess (traced, thinSpacing, handleSmoothing, minLength);

    PathList pieces;
    for (const auto& path : traced)
        for (auto& piece : path->splitByLength (200.0f))
            pieces.push_back (std::move (piece));
    traced.clear();

    PathList jittered;
    int counter = 0;

    for (auto& piece : pieces)
    {
        const int copies = (int) (hashRandom (counter, 0) * 10.0f + 1.0f);
        ++counter;
        // The reference is taken before the pointer moves into jittered; the BezierPath object
        // itself does not move, so the copies can still read it.
        const BezierPath& original = *piece;
        jittered.push_back (std::move (piece));

        for (int k = 0; k < copies; ++k)
        {
            auto copy = std::make_unique<BezierPath>();
            copy->assignNodes (original);
            copy->closed = original.closed;
            jitterNodes (*copy, counter);
            jittered.push_back (std::move (copy));
        }
    }

    // thinSpacing is 0 here because the paths were already thinned before splitting.
    postProcess (jittered, 0.0f, handleSmoothing, minLength);
    appendFlattened (photo, jittered, 20.0f, strokes);
}

void makePencilSketchStrokes (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, float sketchRadius,
                              float thinSpacing, float handleSmoothing, float minLength)
{
    if (! photo.hasPixels())
        return;

    // Starts as a copy of the photo so that it has the photo's size.
    SxImageRgbaBytes sketch (photo);
    dogSketchRgba (photo, sketch, sketchRadius, 1.0f, 0.3625f);
    SxImageAlphaByte mask (photo.getWidth(), photo.getHeight());
    invertedSketchLineMask (sketch, mask);

    PathList paths;
    traceMaskToPolylines (paths, mask, 20, 10, -1, -1);

    // Second pass: the inverted, blurred photo is overlay-blended with the photo and sketched with
    // a lower last factor.
    SxImageRgbaBytes inverted (photo);
    invertColours (inverted);
    boxBlurRgba (inverted, inverted, 3.0f);
    overlayBlendRgba (inverted, inverted, photo);
    dogSketchRgba (inverted, sketch, sketchRadius, 1.0f, 0.23625f);
    invertedSketchLineMask (sketch, mask);
    // Both tracings append to paths, so a single postProcess covers the two.
    traceMaskToPolylines (paths, mask, 20, 10, -1, -1);

    postProcess (paths, thinSpacing, handleSmoothing, minLength);
    appendFlattened (photo, paths, 5.0f, strokes);
}

void makeTracedStrokes (const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask, std::vector<SxStroke>& strokes,
                        float thinSpacing, float handleSmoothing, float minLength)
{
    PathList paths;
    traceMaskToPolylines (paths, mask, 20, 5, -1, -1);
    postProcess (paths, thinSpacing, handleSmoothing, minLength);
    appendPieces (photo, paths, strokes);
}

void makeTracedStrokePieces (const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask, int low, int high,
                             std::vector<SxStroke>& strokes)
{
    PathList paths;
    // Passes its own low and high to the tracer, where makeTracedStrokes passes -1, and skips
    // postProcess.
    traceMaskToPolylines (paths, mask, 20, 5, low, high);
    appendPieces (photo, paths, strokes);
}
