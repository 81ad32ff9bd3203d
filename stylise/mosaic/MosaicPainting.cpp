/*
 * Turns an image into a tiled mosaic in place. cellMosaicPaint writes the process-wide parameters,
 * then paintMosaic builds the gradient planes, lays a grid of points for the layout, pulls the
 * points toward strong edges and walks every cell, turning groups of grid points into tile
 * polygons. Each polygon is painted whole or cut in two along the dominant edge through it; each
 * part is averaged, shrunk about the cell centre and filled with bevel lighting. MosaicState
 * carries the planes, grid, light direction, shrink and current tile colour between these steps.
 * Random values come from one process-wide atomic counter.
 */
#include "MosaicPainting.h"

#include "MosaicGradients.h"
#include "foundation/Random.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
    // Shared by every run and never reset, so each call of nextMosaicRandom sees a new key and a
    // second run on the same image draws different numbers from the first.
    std::atomic<int> gMosaicDrawCounter { 0 };

    // Sizes the point array for the cells plus a one-cell margin on every side, rows + 2 by
    // columns + 2 cells of pointsPerCell x, y pairs, all zeroed; negative counts become 0.
    // Example: 3 rows, 4 columns and 4 points per cell give rowStride 24 and 5 × 24 × 2 = 240
    // floats. The + 2 must match the rowMargin and columnMargin of 1 used by pointIndex.
    void allocateGrid (MosaicState& state, int rows, int columns, int pointsPerCell)
    {
        state.rows = std::max (rows, 0);
        state.columns = std::max (columns, 0);
        state.pointsPerCell = pointsPerCell;
        state.rowStride = (state.columns + 2) * pointsPerCell;
        state.points.assign ((size_t) (state.rows + 2) * (size_t) state.rowStride * 2u, 0.0f);
    }

    void setPoint (MosaicState& state, int r, int c, int k, float x, float y)
    {
        state.pointX (r, c, k) = x;
        state.pointY (r, c, k) = y;
    }

    /** A polygon of grid points: each entry is (row offset, column offset, point). */
    struct PointRef { int dr, dc, k; };

    // Reads the referenced points relative to cell (r, c); offsets of 1 reach row or column r + 1,
    // which stays inside the margin because cells are visited only up to rows - 1 and columns - 1.
    // Vertices beyond the polygon's capacity are dropped by addVertex.
    template <size_t N>
    MosaicPolygon polygonOf (MosaicState& state, int r, int c, const PointRef (&refs)[N])
    {
        MosaicPolygon p;
        for (const auto& ref : refs)
            p.addVertex (state.pointX (r + ref.dr, c + ref.dc, ref.k), state.pointY (r + ref.dr, c + ref.dc, ref.k));
        return p;
    }

    // Row-major read of the magnitude plane with no bounds check; x and y must already be clamped
    // to the plane.
    inline uint8_t magnitudeAt (const MosaicState& state, int x, int y) noexcept
    {
        return state.magnitude->data[(size_t) y * (size_t) state.planeWidth + (size_t) x];
    }

    /** Fills one polygon (already shrunk) with the tile colour or from the image. */
    void fillTile (MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset, const MosaicClip& clip,
                   MosaicState& state)
    {
        // With useCellColour 1 the tile takes state.tileColour, set by the caller from the
        // unshrunk polygon; otherwise the pixels under it are shaded from their own values plus
        // the brightness offset.
        if (mosaicParameters().useCellColour == 1)
            fillPolygonWithColor (polygon, image, state.tileColour, clip, state);
        else
            fillPolygonFromImage (polygon, image, offset, clip, state);
    }
}

MosaicParameters& mosaicParameters() noexcept
{
    // A function-local static, built once on first use; every run reads and writes this same
    // record.
    static MosaicParameters parameters;
    return parameters;
}

float nextMosaicRandom() noexcept
{
    // fetch_add returns the value before the increment, so the first draw uses key 1, the next 2,
    // and so on.
    return hashRandom (gMosaicDrawCounter.fetch_add (1, std::memory_order_relaxed) + 1, 0);
}

float mosaicShrink (float gap, float cellSize) noexcept
{
    // Example: gap 1 and cell 15 give 1 - 1/15 ≈ 0.933; gap 10 exceeds 7.5 and gives 0.5; gap -15
    // gives 2, tiles twice their cell.
    return gap > cellSize * 0.5f ? 0.5f : 1.0f - gap / cellSize;
}

//==============================================================================
void buildSquareGrid (int left, int top, int right, int bottom, MosaicState& state)
{
    // The cell size is truncated to an int and kept at least 1, and rows and columns are rounded
    // up so the grid covers the area. Points sit at cell centres, so a square tile spans from one
    // centre to the next. Example: width 100 and cell 15 give 7 columns, with x from -8 (column
    // -1) to 112 (column 7).
    const int e = std::max ((int) mosaicParameters().cellSize, 1);
    allocateGrid (state, (bottom - top + e - 1) / e, (right - left + e - 1) / e, 1);
    for (int r = -1; r <= state.rows; ++r)
        for (int c = -1; c <= state.columns; ++c)
            setPoint (state, r, c, 0, (float) (left + c * e + e / 2), (float) (top + r * e + e / 2));
}

void buildHexagonGrid (int left, int top, int right, int bottom, MosaicState& state)
{
    // z is the hexagon height, w its side, v the horizontal reach of its slanted edges and p the
    // column pitch. Example: z 15 gives f 7.5, w ≈ 8.66, v ≈ 4.33 and p ≈ 25.98.
    const float z = mosaicParameters().cellSize, f = z / 2.0f, root3 = std::sqrt (3.0f);
    const float p = 2.0f * root3 * f, w = 2.0f * f / root3, v = f / root3;
    // Columns are rounded up with one extra pitch added, so the grid reaches past the right edge.
    allocateGrid (state, (int) (((float) (bottom - top) + z - 1.0f) / z), (int) (((float) (right - left) + 2.0f * p - 1.0f) / p), 4);
    for (int r = -1; r <= state.rows; ++r)
        for (int c = -1; c <= state.columns; ++c)
        {
            // Points 0 and 1 are the top edge of the cell's hexagon at F, points 3 and 2 its left
            // and right corners half the hexagon height lower at G; the bottom edge is the next
            // row's points 0 and 1.
            const float F = (float) top + (float) r * z, G = F + f, x0 = (float) left + (float) c * p + v;
            setPoint (state, r, c, 0, x0, F);
            setPoint (state, r, c, 1, x0 + w, F);
            setPoint (state, r, c, 2, x0 + w + v, G);
            setPoint (state, r, c, 3, x0 - v, G);
        }
}

void buildOctagonGrid (int left, int top, int right, int bottom, MosaicState& state)
{
    const float z = mosaicParameters().cellSize, root2 = std::sqrt (2.0f);
    // h is the side of an octagon z wide and tall (h + 2v = z), v the extent of a diagonal edge
    // along each axis, and p = z + h the pitch, leaving an h-wide gap between neighbouring
    // octagons. Example: z 15 gives h ≈ 6.21, v ≈ 4.39 and p ≈ 21.21.
    const float h = z / (root2 + 1.0f), p = h + z, v = root2 * h / 2.0f;
    allocateGrid (state, (int) (((float) (bottom - top) + p - 1.0f) / p), (int) (((float) (right - left) + 2.0f * p - 1.0f) / p), 8);
    for (int r = -1; r <= state.rows; ++r)
        for (int c = -1; c <= state.columns; ++c)
        {
            const float F = (float) top + (float) r * p, M = (float) left + (float) c * p;
            const float I = F + v, J = F + v + h, H = F + 2.0f * v + h;
            // The eight corners go clockwise on screen (y down) from the left end of the top edge:
            // top edge, right edge, bottom edge, left edge, every side h long.
            const float xs[8] = { M, M + h, M + h + v, M + h + v, M + h, M, M - v, M - v };
            const float ys[8] = { F, F, I, J, H, H, J, I };
            for (int k = 0; k < 8; ++k)
                setPoint (state, r, c, k, xs[k], ys[k]);
        }
}

void buildTriangleGrid (int left, int top, int right, int bottom, MosaicState& state)
{
    // g is half the triangle side z, f the triangle height and p two triangle rows. Point 0 sits
    // on a row line and point 1 half a side right and one triangle height lower, so each cell
    // holds two rows of triangles. Example: z 15 gives g 7.5, f ≈ 12.99 and p ≈ 25.98.
    const float z = mosaicParameters().cellSize, g = z / 2.0f, f = std::sqrt (3.0f) * g, p = 2.0f * f;
    allocateGrid (state, (int) (((float) (bottom - top) + p - 1.0f) / p), (int) (((float) (right - left) + z - 1.0f) / z), 2);
    for (int r = -1; r <= state.rows; ++r)
        for (int c = -1; c <= state.columns; ++c)
        {
            const float C = (float) top + (float) r * p;
            setPoint (state, r, c, 0, (float) left + (float) c * z, C);
            setPoint (state, r, c, 1, (float) left + (float) c * z + g, C + f);
        }
}

void snapMosaicPoints (int left, int top, int right, int bottom, MosaicState& state)
{
    // Needs the magnitude plane from buildGradientPlanes; without it, or on an empty area, the
    // points keep their grid positions.
    if (state.magnitude == nullptr || right <= left || bottom <= top)
        return;
    // The window is (1 - regularity) of the truncated cell size, so regularity 1 gives a one-pixel
    // window that only the fallback can move. Example: regularity 0.65 and cell 15 give W 5.25,
    // half 2.625, hi 2 and span 5: a window from 2 pixels left of and above the point to 3 right
    // of and below it, 6 by 6 before clamping.
    const double W = (double) (float) ((1.0 - (double) mosaicParameters().regularity) * (double) (int) mosaicParameters().cellSize);
    const double half = W * 0.5;
    const float hi = (float) (int) half;
    const int span = (int) W;
    // Windows are clamped to both the area and the plane so magnitudeAt stays in range.
    auto clampX = [&] (int x) { return std::clamp (x, left, std::min (right, state.planeWidth) - 1); };
    auto clampY = [&] (int y) { return std::clamp (y, top, std::min (bottom, state.planeHeight) - 1); };

    // Covers every stored point, the margin ring included.
    for (size_t i = 0; i + 1 < state.points.size(); i += 2)
    {
        float& px = state.points[i];
        float& py = state.points[i + 1];
        // Both draws happen for every point whether or not the fallback is used, so the counter
        // advances by two per point.
        const float r1 = nextMosaicRandom(), r2 = nextMosaicRandom();
        const float fallbackX = (float) (int) (px + (float) (int) ((double) r1 - half));
        const float fallbackY = (float) (int) (py + (float) (int) ((double) r2 - half));

        const int x0 = (int) (px - hi), y0 = (int) (py - hi);
        const int xa = clampX (x0), xb = clampX (x0 + span), ya = clampY (y0), yb = clampY (y0 + span);
        // The window's first pixel is the starting best and bestX stays -1 unless some pixel is
        // strictly stronger; a flat window, or one whose strongest pixel is that first pixel,
        // takes the fallback.
        int best = magnitudeAt (state, xa, ya), bestX = -1, bestY = -1;
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                if (magnitudeAt (state, x, y) > best)
                {
                    best = magnitudeAt (state, x, y);
                    bestX = x;
                    bestY = y;
                }
        px = bestX >= 0 ? (float) bestX : fallbackX;
        py = bestY >= 0 ? (float) bestY : fallbackY;
    }
}

//==============================================================================
int paintMosaicCells (SxImageRgbaBytes& image, int left, int top, int right, int bottom, MosaicState& state)
{
    const MosaicParameters& params = mosaicParameters();
    const MosaicClip clip { left, top, right, bottom };
    const bool split = params.splitCells != 0;
    // Cells run from -1 to rows - 1 and from -1 to columns - 1, so there are (rows + 1)(columns +
    // 1) of them; quota is that count times jitterShare, e.g. 64 cells at 0.2 give 12.
    const int64_t total = (int64_t) (state.columns + 1) * (int64_t) (state.rows + 1);
    const int64_t quota = (int64_t) ((float) total * params.jitterShare);

    // Each table lists one tile's corners as grid points relative to cell (r, c), in order round
    // the tile.
    static const PointRef square[] = { { 0, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 } };
    // hexagon is the cell's own hexagon; hexagonBetween is the one half a row lower between this
    // column and the next.
    static const PointRef hexagon[] = { { 0, 0, 0 }, { 0, 0, 1 }, { 0, 0, 2 }, { 1, 0, 1 }, { 1, 0, 0 }, { 0, 0, 3 } };
    static const PointRef hexagonBetween[] = { { 0, 0, 2 }, { 0, 1, 3 }, { 1, 1, 0 }, { 1, 1, 3 }, { 1, 0, 2 }, { 1, 0, 1 } };
    // octagon is the cell's own; smallOctagon is an octagon of the same size offset half a pitch
    // right and down, sharing a diagonal edge with it; squareRight and squareBelow are the h-by-h
    // squares left between them.
    static const PointRef octagon[] = { { 0, 0, 0 }, { 0, 0, 1 }, { 0, 0, 2 }, { 0, 0, 3 }, { 0, 0, 4 }, { 0, 0, 5 }, { 0, 0, 6 }, { 0, 0, 7 } };
    static const PointRef smallOctagon[] = { { 0, 0, 3 }, { 0, 1, 6 }, { 0, 1, 5 }, { 1, 1, 0 }, { 1, 1, 7 }, { 1, 0, 2 }, { 1, 0, 1 }, { 0, 0, 4 } };
    static const PointRef squareRight[] = { { 0, 0, 2 }, { 0, 1, 7 }, { 0, 1, 6 }, { 0, 0, 3 } };
    static const PointRef squareBelow[] = { { 0, 0, 5 }, { 0, 0, 4 }, { 1, 0, 1 }, { 1, 0, 0 } };
    // Four triangles per cell: one pointing down from this cell's and the next cell's point 0 to
    // point 1, one pointing up beside it, and two in the lower half-row reaching the next row's
    // points 0.
    static const PointRef triangles[4][3] = { { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } },
                                              { { 0, 0, 1 }, { 0, 1, 0 }, { 0, 1, 1 } },
                                              { { 0, 0, 1 }, { 1, 1, 0 }, { 1, 0, 0 } },
                                              { { 0, 0, 1 }, { 0, 1, 1 }, { 1, 1, 0 } } };

    int k = 0;
    for (int r = -1; r < state.rows; ++r)
        for (int c = -1; c < state.columns; ++c)
        {
            // k numbers cells from 1 in row-major order and keys hashRandom directly, so which
            // cells are flagged depends only on the grid size and jitterShare, not on the draw
            // counter.
            ++k;
            const bool flagged = (float) quota > hashRandom (k, 0) * (float) total;
            // Polygons are passed by value because painting translates and shrinks them.
            auto paint = [&] (MosaicPolygon polygon, bool splitAllowed)
            {
                paintMosaicPolygon (polygon, splitAllowed, image, flagged, clip, state);
            };
            switch (params.layout)
            {
                case 0:
                    paint (polygonOf (state, r, c, square), split);
                    break;
                case 1:
                    paint (polygonOf (state, r, c, hexagon), split);
                    paint (polygonOf (state, r, c, hexagonBetween), split);
                    break;
                case 2:
                    paint (polygonOf (state, r, c, octagon), split);
                    paint (polygonOf (state, r, c, smallOctagon), split);
                    // The squares between octagons are never split.
                    paint (polygonOf (state, r, c, squareRight), false);
                    paint (polygonOf (state, r, c, squareBelow), false);
                    break;
                case 3:
                    for (const auto& triangle : triangles)
                        paint (polygonOf (state, r, c, triangle), split);
                    break;
                default:
                    break;
            }
        }
    // k ends at (rows + 1)(columns + 1), the cell count.
    return k;
}

void paintMosaicPolygon (MosaicPolygon& polygon, bool splitAllowed, SxImageRgbaBytes& image, bool flagged,
                         const MosaicClip& clip, MosaicState& state)
{
    // r1 is drawn only for flagged cells while r2 is always drawn, so the counter advances by one
    // or two per polygon. Example: r1 0.4 and r2 0.3 give offset -50.8.
    const float r1 = flagged ? nextMosaicRandom() : 0.0f;
    const float r2 = nextMosaicRandom();
    // The second draw chooses the sign of a flagged cell's brightness offset.
    const float offset = flagged ? r1 * 127.0f * (r2 < 0.5f ? -1.0f : 1.0f) : 0.0f;

    float gx, gy, mx, my;
    polygonGradientStats (polygon, state, clip, gx, gy, mx, my);
    // g is how far the strong pixels' mean gradient lies from the flat value 128;
    // polygonGradientStats returns 128, 128 when at most a tenth of the pixels are strong, so g is
    // then 0 and the polygon is not split.
    const float g = std::sqrt ((gx - 128.0f) * (gx - 128.0f) + (gy - 128.0f) * (gy - 128.0f));
    float cx = 0.0f, cy = 0.0f;
    polygon.centroid (cx, cy);
    const float distance = std::sqrt ((mx - cx) * (mx - cx) + (my - cy) * (my - cy));
    // A split also needs the strong pixels' mean position within a quarter cell of the vertex
    // centroid, so cuts pass near the middle of the tile; e.g. cell 15 allows up to 3.75 pixels.
    if (g > 5.5f && splitAllowed && distance * 2.0f / mosaicParameters().cellSize < 0.5f)
        paintSplitMosaicCell (polygon, image, offset, gx, gy, clip, state);
    else
        paintMosaicCell (polygon, image, offset, clip, state);
}

void paintMosaicCell (MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset, const MosaicClip& clip,
                      MosaicState& state)
{
    float cx, cy;
    if (! polygon.centroid (cx, cy))
        return;
    // The colour is averaged over the whole tile before shrinking; if the tile covers no pixel,
    // tileColour keeps the previous tile's value.
    if (mosaicParameters().useCellColour == 1)
        polygonAverageColor (polygon, image, offset, clip, state.tileColour);
    scalePolygonAbout (polygon, cx, cy, state.shrink);
    fillTile (polygon, image, offset, clip, state);
}

void paintSplitMosaicCell (MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset, float gx, float gy,
                           const MosaicClip& clip, MosaicState& state)
{
    float cx, cy;
    if (! polygon.centroid (cx, cy))
        return;
    // Working about the origin lets the two cut lines pass at distance t either side of the
    // centroid.
    polygon.translate (-cx, -cy);
    const float g = std::sqrt ((gx - 128.0f) * (gx - 128.0f) + (gy - 128.0f) * (gy - 128.0f));
    // The unit gradient direction; this runs only when the caller found g above 5.5, so g is not
    // zero here.
    const float ux = (gx - 128.0f) / g, uy = (gy - 128.0f) / g;
    // The halves keep the parts with u·q ≤ -t and u·q ≥ t, q a vertex relative to the centroid,
    // leaving a strip 2t wide across the gradient that shrinking narrows to the gap. Example: gap
    // 1 and shrink ≈ 0.933 give t ≈ 0.536.
    const float t = mosaicParameters().gap / (2.0f * state.shrink);

    MosaicPolygon halves[2];
    clipPolygonByHalfPlane (-uy, ux, -t * ux, -t * uy, polygon, halves[0]);
    clipPolygonByHalfPlane (uy, -ux, t * ux, t * uy, polygon, halves[1]);
    for (auto& half : halves)
    {
        if (half.count == 0)
            continue;
        // Back in image coordinates before averaging; each half gets its own colour but shrinks
        // about the whole cell's centroid, not its own.
        half.translate (cx, cy);
        if (mosaicParameters().useCellColour == 1)
            polygonAverageColor (half, image, offset, clip, state.tileColour);
        scalePolygonAbout (half, cx, cy, state.shrink);
        fillTile (half, image, offset, clip, state);
    }
}

//==============================================================================
namespace
{
    /** Planes, grid, snapping, light and cells of one run of cellMosaicPaint. */
    void paintMosaic (SxImageRgbaBytes& image, int w, int h, MosaicState& state)
    {
        const MosaicParameters& params = mosaicParameters();
        // Order matters: snapMosaicPoints reads the magnitude plane built here, and
        // paintMosaicCells needs the light and shrink set below. Gradients use sigma 1 over the
        // whole image.
        buildGradientPlanes (image, 1.0f, 0, 0, w, h, state);
        switch (params.layout)
        {
            case 1:  buildHexagonGrid (0, 0, w, h, state); break;
            case 2:  buildOctagonGrid (0, 0, w, h, state); break;
            case 3:  buildTriangleGrid (0, 0, w, h, state); break;
            // Layout values other than 1 to 3 get the square grid.
            default: buildSquareGrid (0, 0, w, h, state); break;
        }
        snapMosaicPoints (0, 0, w, h, state);

        // Degrees to radians; 135 degrees gives lightX ≈ 0.707 and lightY ≈ 0.707, which
        // setMosaicEdge turns into each edge's facing.
        const double a = (double) (params.lightAngle * 3.14159265f) / 180.0;
        state.lightX = (float) -std::cos (a);
        state.lightY = (float) std::sin (a);
        state.shrink = mosaicShrink (params.gap, params.cellSize);
        paintMosaicCells (image, 0, 0, w, h, state);
    }
}

bool cellMosaicPaint (SxImageRgbaBytes& image, int cellSize, int gap, float regularity, bool litOutput)
{
    // Checked before clamping, since std::clamp passes NaN through unchanged.
    if (std::isnan (regularity))
        return false;
    // An image without pixels is left as is and counts as success.
    if (! image.hasPixels())
        return true;
    MosaicParameters& params = mosaicParameters();
    // These writes change the process-wide record and remain after the call; jitter share,
    // supersampling and layout are reset on every call. Example: cell size 2 becomes 4, and gap
    // -20 with cell 15 becomes -15.
    params.cellSize = (float) std::clamp (cellSize, 4, kLargestMosaicCellSize);
    params.gap = (float) std::max (gap, -(int) params.cellSize);
    params.regularity = std::clamp (regularity, 0.0f, 1.0f);
    params.litOutput = litOutput ? 1 : 0;
    params.jitterShare = 0.0f;
    params.supersampling = 0;
    params.layout = 0;

    const int w = image.getWidth(), h = image.getHeight();
    try
    {
        // The state, with its planes and grid, lives only for this call and is freed when
        // bad_alloc leaves it.
        MosaicState state;
        paintMosaic (image, w, h, state);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

