/*
 * Finds straight segments inside a line mask and turns them into hatching strokes coloured from a
 * photo. findMaskSegments floods outward from grid seeds and keeps the farthest pixel joined to
 * the seed by an in-mask line. It draws each accepted segment into a covered mask so that later
 * seeds on it are skipped. buildHatchStrokes takes segments at a density-dependent stride, chains
 * others of similar direction onto each, jitters the chain and cuts it into five strokes. The two
 * makeHatchStrokes functions build masks from the photo, run both steps and append to the caller's
 * list.
 */
#include "HatchStrokes.h"

#include "BezierPath.h"
#include "BrushStrokes.h"
#include "TracedStrokes.h"
#include "filters/Blur.h"
#include "filters/BlendModes.h"
#include "filters/ToneAdjust.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"
#include "stylise/masks/AlphaMaskEffects.h"
#include "stylise/sketch/GaussianSketch.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The bounding box of the pixels the last flood marked in visited, so only that area is
    // cleared before the next seed.
    struct Box
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        void include (int x, int y) noexcept
        {
            left = std::min (left, x);   right = std::max (right, x);
            top = std::min (top, y);     bottom = std::max (bottom, y);
        }
    };

    uint8_t& at (SxImageAlphaByte& m, int x, int y) noexcept   { return m.data[(size_t) y * (size_t) m.width + (size_t) x]; }
    uint8_t at (const SxImageAlphaByte& m, int x, int y) noexcept { return m.data[(size_t) y * (size_t) m.width + (size_t) x]; }

    double angleOf (FloatPoint a, FloatPoint b) noexcept
    {
        return std::atan2 ((double) (b.x - a.x), (double) (b.y - a.y));
    }

    SxStroke hatchStroke (PointList points, uint32_t colour, const SxBrush& brush)
    {
        SxStroke stroke (std::move (points), colour, 1.0f);
        stroke.mDiameter = brush.diameter;
        stroke.mSoftness = 1.0f;
        return stroke;
    }
}

void findMaskSegments (const SxImageAlphaByte& mask, std::vector<SxSegment>& segments, float nearSize, float farSize,
                       float gridStep, float step)
{
    const int width = mask.width, height = mask.height;

    if (mask.data == nullptr || width < 1 || height < 1)
        return;

    // e.g. nearSize 5 and farSize 50 give limits 3 and 35.
    const int nearLimit = (int) (nearSize * 0.7f), farLimit = (int) (farSize * 0.7f);
    const int grid = std::max ((int) gridStep, 1);
    SxImageAlphaByte visited (width, height), covered (width, height);
    std::vector<FloatPoint> queue;
    // The reserve is limited to a million points; farSize 50 asks for 125000.
    queue.reserve ((size_t) std::clamp (farSize * farSize * farSize, 0.0f, 1.0e6f));
    Box box;

    auto inside = [width, height] (float x, float y)
    {
        return x >= 0.0f && y >= 0.0f && x < (float) width && y < (float) height;
    };

    for (int seedX = 0; seedX < width; seedX += grid)
        for (int seedY = 0; seedY < height; seedY += grid)
        {
            // A seed needs a mask byte above 100 and must not lie on a segment already drawn into
            // covered.
            if (at (mask, seedX, seedY) <= 100 || at (covered, seedX, seedY) != 0)
                continue;

            for (int y = box.top; y <= box.bottom; ++y)
                std::fill (&at (visited, box.left, y), &at (visited, box.left, y) + (box.right - box.left + 1), 0);
            box = { seedX, seedY, seedX, seedY };

            const FloatPoint s { (float) seedX, (float) seedY };
            queue.clear();
            queue.push_back (s);
            at (visited, seedX, seedY) = 255;
            int bestScore = 0;
            bool haveBest = false;
            FloatPoint best;

            for (size_t head = 0; head < queue.size(); ++head)
            {
                // Copied, since push_back below may reallocate the queue.
                const FloatPoint p = queue[head];
                const int dx = (int) std::abs (p.x - s.x), dy = (int) std::abs (p.y - s.y);

                // Ends the whole flood, not just this branch, at the first queued point beyond
                // farLimit on either axis.
                if (dx > farLimit || dy > farLimit)
                    break;

                // A candidate lies beyond nearLimit on some axis and inside farLimit on both, and
                // must beat the best Manhattan distance. The line test runs last because it costs
                // most. e.g. with limits 3 and 35, a point 10 right and 4 down scores 14.
                if ((dx > nearLimit || dy > nearLimit) && dx < farLimit && dy < farLimit && dx + dy > bestScore
                     && isLineInsideMask (s, p, 100, mask))
                {
                    best = p;
                    bestScore = dx + dy;
                    haveBest = true;
                }

                const FloatPoint neighbours[] = { { p.x - step, p.y }, { p.x, p.y - step },
                                                  { p.x + step, p.y }, { p.x, p.y + step } };
                for (const auto& n : neighbours)
                {
                    if (! inside (n.x, n.y))
                        continue;

                    const int nx = (int) n.x, ny = (int) n.y;

                    // Marking a pixel when it is queued keeps it in the queue at most once.
                    if (at (visited, nx, ny) == 255 || at (mask, nx, ny) <= 100)
                        continue;

                    at (visited, nx, ny) = 255;
                    queue.push_back (n);
                    box.include (nx, ny);
                }
            }

            if (haveBest)
            {
                // Drawing the segment into covered makes later seeds on it be skipped.
                segments.emplace_back (s, best);
                drawLine (covered, s, best, 255);
            }
        }
}

void buildHatchStrokes (const SxImageRgbaBytes& photo, const std::vector<SxSegment>& segments,
                        std::vector<SxStroke>& strokes, int density, int seed, const SxBrush& brush)
{
    const int n = (int) segments.size();

    if (n == 0)
        return;

    float stride = 1.0f;

    if (density > 0)
    {
        const float s = (float) density * 0.01f * (float) n * 0.1f;
        // s = density x n / 1000, so k1 is about 1000 / density whatever n is. Density 50 with n =
        // 200 gives s = 10, k1 = 20 and stride int(13.3) = 13. Density 1000 or more gives stride
        // 1, as does density 0 or less.
        const int k1 = std::max ((int) ((double) n / (double) s), 1);
        stride = (float) std::max ((int) ((float) k1 / 1.5f), 1);
    }

    int counter = 0;

    for (int i = 0; i < n; i = (int) ((float) i + stride))
    {
        const FloatPoint a = segments[(size_t) i].mPt1, b = segments[(size_t) i].mPt2;
        double theta = angleOf (a, b);
        BezierPath chain;
        chain.appendNode ({ a, {}, {} });
        chain.appendNode ({ b, {}, {} });
        FloatPoint end = b;
        bool chained = false;

        // Each match moves end and theta to the appended segment, so the chain follows links that
        // start within 5 pixels of its end and turn by less than 0.875 radians. The second pass
        // catches segments listed before a later link.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& segment : segments)
            {
                const double thetaJ = angleOf (segment.mPt1, segment.mPt2);

                if (distanceBetween (end, segment.mPt1) < 5.0f && std::abs (theta - thetaJ) < 0.875)
                {
                    chain.appendNode ({ segment.mPt2, {}, {} });
                    end = segment.mPt2;
                    theta = thetaJ;
                    chained = true;
                }
            }

        if (chained)
        {
            for (auto& node : chain.nodes)
            {
                // Each node is offset by hashRandom (counter, seed) x 5 - 2.5. counter grows by
                // two per node across all chains, so the same seed gives the same jitter.
                node.point.y += hashRandom (counter, seed) * 5.0f - 2.5f;
                node.point.x += hashRandom (counter + 1, seed) * 5.0f - 2.5f;
                counter += 2;
            }

            PointList points;
            chain.interpolateThroughNodes (points, 5.0f);
            const int m = (int) points.size();
            const float per = (float) m / 5.0f;

            for (int p = 0; p < 5; ++p)
            {
                PointList piece;

                // Each piece runs from int(p x per) to (p + 1) x per inclusive, so neighbouring
                // pieces share a point: m = 23, per = 4.6, pieces start at 0, 4 and 9, and piece 0
                // ends at 4.
                for (int index = (int) ((float) p * per); (float) index <= (float) (p + 1) * per && index < m; ++index)
                    piece.push_back (points[(size_t) index]);

                if (! piece.empty())
                {
                    const auto colour = strokeColourAtMiddle (photo, piece, false);
                    strokes.push_back (hatchStroke (std::move (piece), colour, brush));
                }
            }
        }
        else if (distanceBetween (a, b) > 10.0f)
        {
            uint8_t bytes[4];
            const auto colour = loadPixel (photo.getPixel (bytes, (int) b.x, (int) b.y));
            strokes.push_back (hatchStroke ({ a, b }, colour, brush));
        }
    }
}

void makeHatchStrokesFromSketch (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, int density, int seed,
                                 float sketchRadius, const SxBrush& brush)
{
    if (! photo.hasPixels())
        return;

    SxImageRgbaBytes sketch (photo);
    dogSketchRgba (photo, sketch, sketchRadius, 1.0f, 0.3625f);
    SxImageAlphaByte first (photo.getWidth(), photo.getHeight()), second (photo.getWidth(), photo.getHeight());
    invertedSketchLineMask (sketch, first);

    SxImageRgbaBytes copy (photo);
    invertColours (copy);
    boxBlurRgba (copy, copy, 6.0f);
    overlayBlendRgba (copy, copy, photo);
    overlayBlendRgba (copy, copy, copy);
    dogSketchRgba (copy, sketch, sketchRadius, 1.0f, 0.3625f);
    invertedSketchLineMask (sketch, second);

    std::vector<SxSegment> segments;
    // Seeds every 4 pixels with unit flood steps; both masks add to one segment list.
    findMaskSegments (first, segments, 5, 50, 4, 1);
    findMaskSegments (second, segments, 5, 50, 4, 1);
    buildHatchStrokes (photo, segments, strokes, density, seed, brush);
}

void makeHatchStrokesFromEdges (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, int density, int seed,
                                float, const SxBrush& brush, float, float, float edgeSmoothing)
{
    if (! photo.hasPixels())
        return;

    SxImageAlphaByte mask (photo), source (photo);
    sketchEdgeMask (source, mask, 0.75f, edgeSmoothing, 0.0f, true,
                    (float) std::max (photo.getWidth(), photo.getHeight()) / 1400.0f);

    std::vector<SxSegment> segments;
    findMaskSegments (mask, segments, 5, 50, 4, 1);
    buildHatchStrokes (photo, segments, strokes, density, seed, brush);
}
