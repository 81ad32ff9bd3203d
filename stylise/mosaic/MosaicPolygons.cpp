/*
 * Geometry and rasterisation for the mosaic tiles: a fixed-capacity polygon, half-plane clipping
 * used to split tiles, a scanline span builder and the fills that shade covered pixels. Spans
 * turns a polygon into per-row [left, right) ranges through scanEdgeIntoSpans; forEachCoveredPixel
 * walks them for colour averages and gradient statistics, and fillLit walks them at 1 or 3
 * subsamples per pixel to get coverage. Before filling, setEdges stores each edge's start, unit
 * normal and light facing in state.edges, which bevelLight reads to brighten or darken pixels near
 * edges. Both fills blend toward the state's shadow colour by coverage.
 */
#include "MosaicPolygons.h"

#include "MosaicPainting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The z part of the 2D cross product; its sign tells which side of a direction a point lies
    // on.
    inline float cross (float ax, float ay, float bx, float by) noexcept { return ax * by - ay * bx; }

    /** A vertex coordinate truncated to a pixel. Coordinates stay far inside an int's range
        (the cell size and the shrink are limited); NaN counts as 0. */
    inline int pixelOf (float v) noexcept
    {
        return v == v ? (int) std::clamp (v, -kMosaicCoordinateLimit, kMosaicCoordinateLimit) : 0;
    }

    /** The row spans of a polygon whose vertices are truncated and then multiplied by s,
        kept only for the rows from firstVisibleRow to lastVisibleRow (subsample rows): a
        polygon much larger than the image costs no more than the image's rows. */
    struct Spans
    {
        Spans (const MosaicPolygon& p, int s, int firstVisibleRow, int lastVisibleRow)
        {
            // An empty polygon leaves rowCount 0 and no spans.
            if (p.count < 1)
                return;
            int minX = 0, minY = 0, maxX = 0, maxY = 0;
            for (int i = 0; i < p.count; ++i)
            {
                const int x = pixelOf (p.x[i]) * s, y = pixelOf (p.y[i]) * s;
                minX = i == 0 ? x : std::min (minX, x);
                maxX = i == 0 ? x : std::max (maxX, x);
                minY = i == 0 ? y : std::min (minY, y);
                maxY = i == 0 ? y : std::max (maxY, y);
            }
            // Rows run from minY up to but excluding maxY: vertices at y 10 and 20 with visible
            // rows 0 to 14 give firstRow 10 and rowCount 5. left starts at maxX and right at minX,
            // so a row no edge reaches stays empty.
            firstRow = std::max (minY, firstVisibleRow);
            rowCount = std::max (std::min (maxY, lastVisibleRow + 1) - firstRow, 0);
            left.assign ((size_t) rowCount, maxX);
            right.assign ((size_t) rowCount, minX);
            for (int i = 0; i < p.count && rowCount > 0; ++i)
            {
                // Edge i runs from the previous vertex, wrapping to the last for i = 0, so the
                // outline is closed.
                const int previous = i == 0 ? p.count - 1 : i - 1;
                scanEdgeIntoSpans (pixelOf (p.x[previous]) * s, pixelOf (p.y[previous]) * s, pixelOf (p.x[i]) * s,
                                   pixelOf (p.y[i]) * s, firstRow, rowCount, left.data(), right.data());
            }
        }

        int firstRow = 0, rowCount = 0;
        std::vector<int> left, right;
    };

    /** Calls fn (x, y) for every covered pixel inside the clip and the image. */
    template <typename Fn>
    void forEachCoveredPixel (const MosaicPolygon& polygon, const MosaicClip& clip, int w, int h, Fn&& fn)
    {
        // Unsupersampled spans limited to rows inside the clip and the plane; each row's [left,
        // right) is then cut to the clip columns.
        const Spans spans (polygon, 1, std::max (clip.top, 0), std::min (clip.bottom, h) - 1);
        const int clipLeft = std::max (clip.left, 0), clipRight = std::min (clip.right, w);
        for (int row = 0; row < spans.rowCount; ++row)
        {
            const int y = spans.firstRow + row;
            if (y < std::max (clip.top, 0) || y >= std::min (clip.bottom, h))
                continue;
            for (int x = std::max (spans.left[(size_t) row], clipLeft); x < std::min (spans.right[(size_t) row], clipRight); ++x)
                fn (x, y);
        }
    }

    // Edge k runs from vertex k - 1 to vertex k on the same truncated pixels as the spans;
    // state.edges has room for kMaxVertices, the polygon's capacity.
    void setEdges (const MosaicPolygon& p, MosaicState& state) noexcept
    {
        for (int k = 0; k < p.count; ++k)
        {
            const int previous = k == 0 ? p.count - 1 : k - 1;
            setMosaicEdge (state.edges[k], pixelOf (p.x[previous]), pixelOf (p.y[previous]), pixelOf (p.x[k]),
                           pixelOf (p.y[k]), state);
        }
    }

    // Byte c of a packed word, c 0 the lowest: channel (0x11223344, 1) is 0x33.
    inline int channel (uint32_t word, int c) noexcept { return (int) ((word >> (8 * c)) & 0xFFu); }

    /** The lit fill shared by both forms: pixel (x, y, coverage G, light H) -> new bytes. */
    template <typename Shade>
    void fillLit (const MosaicPolygon& polygon, SxImageRgbaBytes& image, const MosaicClip& clip, MosaicState& state,
                  Shade&& shade)
    {
        if (polygon.count < 1 || ! image.hasPixels())
            return;
        setEdges (polygon, state);
        // With supersampling on, each pixel is sampled 3 by 3: spans are built at 3 times the
        // scale and limited to the clip rows times 3.
        const int s = mosaicParameters().supersampling ? 3 : 1;
        const int w = image.getWidth(), h = image.getHeight();
        const int clipLeft = std::max (clip.left, 0), clipRight = std::min (clip.right, w);
        const int clipTop = std::max (clip.top, 0), clipBottom = std::min (clip.bottom, h);
        if (clipRight <= clipLeft || clipBottom <= clipTop)
            return;
        const Spans spans (polygon, s, clipTop * s, clipBottom * s - 1);
        if (spans.rowCount == 0)
            return;
        // Coverage for each pixel column of the clip, refilled for every pixel row.
        std::vector<int> coverage ((size_t) (clipRight - clipLeft));

        const int firstPixelRow = spans.firstRow / s;
        const int lastPixelRow = (spans.firstRow + spans.rowCount - 1) / s;
        for (int y = std::max (firstPixelRow, clipTop); y <= lastPixelRow && y < clipBottom; ++y)
        {
            std::fill (coverage.begin(), coverage.end(), 0);
            for (int sub = y * s; sub < y * s + s; ++sub)
            {
                const int row = sub - spans.firstRow;
                if (row < 0 || row >= spans.rowCount)
                    continue;
                const int from = std::max (spans.left[(size_t) row], clipLeft * s);
                const int to = std::min (spans.right[(size_t) row], clipRight * s);
                for (int sc = from; sc < to; ++sc)
                    coverage[(size_t) (sc / s - clipLeft)] += 255;
            }
            // Light is sampled at the pixel's x and its last subsample row: y + 2/3 when s is 3, y
            // when s is 1.
            const float lightY = (float) y + (float) (s - 1) / (float) s;
            for (int x = clipLeft; x < clipRight; ++x)
            {
                // Each covered subsample added 255, so at s 3 full coverage is 9 × 255 and becomes
                // 255 here; 4 of 9 subsamples give 113. At s 1 G is 0 or 255, and uncovered pixels
                // are left untouched.
                const int G = s == 3 ? coverage[(size_t) (x - clipLeft)] / 9 : coverage[(size_t) (x - clipLeft)];
                if (G < 1)
                    continue;
                const float H = bevelLight (state.edges, polygon.count, (float) x, lightY);
                shade (image.getRowPointer (y) + (size_t) x * 4u, G, H);
            }
        }
    }
}

//==============================================================================
void MosaicPolygon::addVertex (float px, float py) noexcept
{
    // Vertices beyond kMaxVertices are dropped silently, so longer corner tables or clip results
    // lose their last corners.
    if (count < kMaxVertices)
    {
        x[count] = px;
        y[count] = py;
        ++count;
    }
}

// The mean of the vertices, not the area centroid; false with outputs untouched for an empty
// polygon. Example: (0,0), (10,0), (10,10), (0,10) give (5,5).
bool MosaicPolygon::centroid (float& cx, float& cy) const noexcept
{
    if (count < 1)
        return false;
    float sx = 0.0f, sy = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        sx += x[i];
        sy += y[i];
    }
    cx = sx / (float) count;
    cy = sy / (float) count;
    return true;
}

void MosaicPolygon::translate (float dx, float dy) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        x[i] += dx;
        y[i] += dy;
    }
}

// Scales about the origin, unlike scalePolygonAbout.
void MosaicPolygon::scale (float factor) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        x[i] *= factor;
        y[i] *= factor;
    }
}

// False, with the outputs unchanged, for an empty polygon.
bool MosaicPolygon::bounds (float& minX, float& minY, float& maxX, float& maxY) const noexcept
{
    if (count < 1)
        return false;
    minX = maxX = x[0];
    minY = maxY = y[0];
    for (int i = 1; i < count; ++i)
    {
        minX = std::min (minX, x[i]); maxX = std::max (maxX, x[i]);
        minY = std::min (minY, y[i]); maxY = std::max (maxY, y[i]);
    }
    return true;
}

// Moves each vertex along its line to (cx, cy): factor 0.5 halves every distance and 2 doubles it,
// so (10, 0) about (0, 0) by 0.5 becomes (5, 0).
void scalePolygonAbout (MosaicPolygon& p, float cx, float cy, float factor) noexcept
{
    for (int i = 0; i < p.count; ++i)
    {
        p.x[i] = cx + factor * (p.x[i] - cx);
        p.y[i] = cy + factor * (p.y[i] - cy);
    }
}

// One step of clipping against the half-plane where cross (d, q - p) ≥ 0, for the edge from a
// (previous) to b (current); m and f are the sides of a and b. Both outside emits nothing, both
// inside emits b, and a crossing emits the crossing point plus b when entering.
void clipEdgeByHalfPlane (float dx, float dy, float px, float py, float ax, float ay, float bx, float by,
                          MosaicPolygon& output) noexcept
{
    const float m = cross (dx, dy, ax - px, ay - py), f = cross (dx, dy, bx - px, by - py);
    if (m < 0.0f && f < 0.0f)
        return;
    // o = m - f, so t = m / (m - f). Example: m 2 and f -6 give t 0.25, a quarter of the way from
    // a, and b is dropped. A vertex on the line is emitted once: m -3 and f 0 give t 1, b itself,
    // and the last test fails because f is not above 0.
    const float o = cross (dx, dy, ax - bx, ay - by);
    if ((m >= 0.0f && f >= 0.0f) || o == 0.0f)
    {
        output.addVertex (bx, by);
        return;
    }
    const float t = m / o;   // where the edge crosses the line, from the previous vertex
    output.addVertex (ax + (bx - ax) * t, ay + (by - ay) * t);
    if (m < 0.0f && f > 0.0f)
        output.addVertex (bx, by);
}

void clipPolygonByHalfPlane (float dx, float dy, float px, float py, const MosaicPolygon& input, MosaicPolygon& output) noexcept
{
    // output is cleared before input is read, so the two must be different objects; each edge is
    // fed with its previous vertex, wrapping at 0.
    output.clear();
    for (int i = 0; i < input.count; ++i)
    {
        const int previous = i == 0 ? input.count - 1 : i - 1;
        clipEdgeByHalfPlane (dx, dy, px, py, input.x[previous], input.y[previous], input.x[i], input.y[i], output);
    }
}

void scanEdgeIntoSpans (int x0, int y0, int x1, int y1, int firstRow, int rowCount, int* left, int* right) noexcept
{
    // Edges are walked top to bottom; a horizontal edge adds nothing, since the edges on either
    // side bound its rows.
    if (y0 > y1)
    {
        std::swap (x0, x1);
        std::swap (y0, y1);
    }
    if (y0 == y1)
        return;
    const float slope = (float) (((double) x1 - (double) x0) / ((double) y1 - (double) y0));
    // x starts half a row below y0, the middle of row y0, and rows y0 up to but excluding y1 are
    // marked, so a lower vertex's row belongs to the next edge. Example: (0, 0) to (10, 10) gives
    // x 0.5, 1.5, and so on for rows 0 to 9; stored values truncate toward zero, so row 0 records
    // 0.
    float x = (float) x0 + slope * 0.5f;
    // The position is carried row by row from the edge's start, so rows above the spans are
    // stepped through; rows below them are not.
    for (int y = y0; y < std::min (y1, firstRow + rowCount); ++y, x += slope)
    {
        const int row = y - firstRow;
        if (row < 0 || row >= rowCount)
            continue;
        left[row] = (int) std::min ((float) left[row], x);
        right[row] = (int) std::max ((float) right[row], x);
    }
}

void setMosaicEdge (MosaicEdge& edge, int x0, int y0, int x1, int y1, const MosaicState& state) noexcept
{
    edge.x0 = (float) x0;
    edge.y0 = (float) y0;
    // The normal is the edge direction turned a quarter turn, (-ey, ex) / length. Example: (0,0)
    // to (10,0) gives normal (0, 1), and light (0.707, 0.707) gives facing 0.707. A zero-length
    // edge gets a zero normal and facing 0.
    const double ex = (double) x1 - (double) x0, ey = (double) y1 - (double) y0;
    const float L = std::sqrt ((float) (ex * ex + ey * ey));
    edge.nx = L > 0.0f ? (float) -ey / L : 0.0f;
    edge.ny = L > 0.0f ? (float) ex / L : 0.0f;
    edge.facing = state.lightX * edge.nx + state.lightY * edge.ny;
}

float bevelLight (const MosaicEdge* edges, int count, float x, float y) noexcept
{
    const MosaicParameters& p = mosaicParameters();
    float acc = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const MosaicEdge& e = edges[k];
        // Distance to the edge's infinite line, not the segment, through the unit normal.
        float dist = std::abs ((x - e.x0) * e.nx + (y - e.y0) * e.ny);
        if (p.roughBevel == 1)
            dist = dist - nextMosaicRandom() * dist;
        // Full facing within 1 pixel, fading linearly to 0 at bevelWidth: width 4 and distance 2
        // give half the facing.
        if (dist < 1.0f)
            acc += e.facing;
        else if (dist <= p.bevelWidth)
            acc += (1.0f - dist / p.bevelWidth) * e.facing;
    }
    // Example: a pixel 2 from one edge of facing 0.707 and far from the others gets 0.354 × 0.25 ≈
    // 0.088.
    return acc * 0.25f;
}

void polygonGradientStats (const MosaicPolygon& polygon, const MosaicState& state, const MosaicClip& clip, float& gx,
                           float& gy, float& mx, float& my)
{
    gx = gy = mx = my = 0.0f;
    // Without a magnitude plane every output is 0. gradientX and gradientY are read unchecked, so
    // they must exist whenever magnitude does.
    if (state.magnitude == nullptr)
        return;
    const int w = state.planeWidth;
    int64_t n = 0, strong = 0, sumGx = 0, sumGy = 0, sumX = 0, sumY = 0;
    forEachCoveredPixel (polygon, clip, state.planeWidth, state.planeHeight, [&] (int x, int y)
    {
        ++n;
        const size_t i = (size_t) y * (size_t) w + (size_t) x;
        // Strong means a magnitude of 6 or more.
        if ((float) state.magnitude->data[i] > 5.5f)
        {
            ++strong;
            sumGx += state.gradientX->data[i];
            sumGy += state.gradientY->data[i];
            sumX += x;
            sumY += y;
        }
    });
    if (n == 0)
        return;
    // More than a tenth of the covered pixels must be strong: 30 of 200 qualifies, while 20 of 200
    // gives the flat 128, 128 with mx and my left at 0.
    if ((float) strong / (float) n > 0.1f)
    {
        gx = (float) sumGx / (float) strong;
        gy = (float) sumGy / (float) strong;
        mx = (float) sumX / (float) strong;
        my = (float) sumY / (float) strong;
    }
    else
    {
        gx = gy = 128.0f;
    }
}

void polygonAverageColor (const MosaicPolygon& polygon, const SxImageRgbaBytes& image, float offset,
                          const MosaicClip& clip, uint32_t& colour)
{
    int64_t n = 0, sums[4] = {};
    forEachCoveredPixel (polygon, clip, image.getWidth(), image.getHeight(), [&] (int x, int y)
    {
        const uint8_t* p = image.getRowPointer (y) + (size_t) x * 4u;
        for (int c = 0; c < 4; ++c)
            sums[c] += p[c];
        ++n;
    });
    // With no covered pixel, colour keeps its old value, which lets the tile colour carry over.
    if (n == 0)
        return;
    uint32_t result = 0;
    for (int c = 0; c < 4; ++c)
    {
        // Integer mean per channel plus offset, clamped first to a float range that converts to
        // int, then to 0..255. Example: mean 150 with offset 120 stores 255.
        const float v = (float) (sums[c] / n) + offset;
        result |= (uint32_t) std::clamp ((int) std::clamp (v, -1.0e9f, 1.0e9f), 0, 255) << (8 * c);
    }
    colour = result;
}

void fillPolygonWithColor (const MosaicPolygon& polygon, SxImageRgbaBytes& image, uint32_t colour,
                           const MosaicClip& clip, MosaicState& state)
{
    const bool lit = mosaicParameters().litOutput != 0;
    fillLit (polygon, image, clip, state, [&] (uint8_t* pixel, int G, float H)
    {
        // Unlit output writes the colour to every pixel with any coverage, with no edge blending.
        if (! lit)
        {
            storePixel (pixel, colour);
            return;
        }
        for (int c = 0; c < 4; ++c)
        {
            const int C = channel (colour, c), shadow = channel (state.shadowColour, c);
            // Positive light moves each channel toward the highlight and negative toward the
            // shadow, by |H| of the distance. Example: C 100, highlight 255 and H 0.2 give L 155
            // and a lit value of 131.
            const int L = H >= 0.0f ? channel (state.highlightColour, c) - C : C - shadow;
            const int litValue = C + (int) ((float) L * H);
            // Partial coverage blends toward the shadow colour, not the existing pixel: G 128 with
            // shadow 0 turns 131 into 65.
            pixel[c] = (uint8_t) ((shadow * (255 - G) + G * litValue) / 255);
        }
    });
}

void fillPolygonFromImage (const MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset,
                           const MosaicClip& clip, MosaicState& state)
{
    // Same shading as fillPolygonWithColor but from each pixel's own value, with the brightness
    // offset added before clamping.
    fillLit (polygon, image, clip, state, [&] (uint8_t* pixel, int G, float H)
    {
        uint8_t out[4];
        for (int c = 0; c < 4; ++c)
        {
            const int P = pixel[c], shadow = channel (state.shadowColour, c);
            const int L = H >= 0.0f ? channel (state.highlightColour, c) - P : P - shadow;
            const int litValue = P + (int) ((float) L * H);
            const int v = std::clamp ((int) ((float) litValue + offset), 0, 255);
            // The coverage blend shifts by 8 bits: G 128, v 200 and shadow 0 give 100.
            out[c] = (uint8_t) (shadow + ((G * (v - shadow)) >> 8));
        }
        std::copy (out, out + 4, pixel);
    });
}
