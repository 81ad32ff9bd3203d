#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>

struct MosaicState;

/** The polygon machinery of the cell mosaic: a fixed-size polygon, half-plane clipping, scan
    conversion into row spans, statistics and average colour over the covered pixels, and the
    fills that paint a tile with a bevel light along its edges. The spans are kept for the
    clip rectangle's rows only (they may throw std::bad_alloc). Coordinates are image pixels
    (x right, y down); clip rectangles are [left, right) x [top, bottom). */

/** Vertex coordinates are limited to +-2^22 pixels when they are truncated to pixels, so
    that subsampled positions and edge lengths stay within an int. */
constexpr float kMosaicCoordinateLimit = 4194304.0f;

/** Up to 12 vertices; adding more is ignored. */
struct MosaicPolygon
{
    static constexpr int kMaxVertices = 12;

    void addVertex (float x, float y) noexcept;
    void clear() noexcept { count = 0; }
    /** The average of the vertices; false for an empty polygon. */
    bool centroid (float& x, float& y) const noexcept;
    void translate (float dx, float dy) noexcept;
    void scale (float factor) noexcept;
    /** False for an empty polygon. */
    bool bounds (float& minX, float& minY, float& maxX, float& maxY) const noexcept;

    int count = 0;
    float x[kMaxVertices] {};
    float y[kMaxVertices] {};
};

/** One edge for the bevel light: its start, its unit normal (into the tile for clockwise
    vertices on screen) and the normal's dot product with the light direction. */
struct MosaicEdge
{
    float x0 = 0, y0 = 0, nx = 0, ny = 0, facing = 0;
};

/** A clip rectangle [left, right) x [top, bottom). */
struct MosaicClip
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

/** Every vertex v becomes c + factor x (v - c). */
void scalePolygonAbout (MosaicPolygon& polygon, float cx, float cy, float factor) noexcept;

/** One Sutherland-Hodgman pass keeping the part where cross(direction, v - P) >= 0. */
void clipPolygonByHalfPlane (float dx, float dy, float px, float py, const MosaicPolygon& input, MosaicPolygon& output) noexcept;

/** The clipping step for the edge from previous to current. */
void clipEdgeByHalfPlane (float dx, float dy, float px, float py, float previousX, float previousY, float currentX,
                          float currentY, MosaicPolygon& output) noexcept;

/** Narrows the spans (left <= x < right) of the rows the edge crosses; rows are indexed from
    firstRow and limited to rowCount. A horizontal edge changes nothing. The edge is stepped
    from its upper end to the last span row, so its length above the spans still costs. */
void scanEdgeIntoSpans (int x0, int y0, int x1, int y1, int firstRow, int rowCount, int* left, int* right) noexcept;

/** The edge from (x0, y0) to (x1, y1) with its normal and its facing towards the state's
    light. */
void setMosaicEdge (MosaicEdge& edge, int x0, int y0, int x1, int y1, const MosaicState& state) noexcept;

/** The bevel light at (x, y): a quarter of the sum over the edges of their facing, weighted
    1 within a pixel of the edge and falling linearly to 0 at the bevel width. */
float bevelLight (const MosaicEdge* edges, int count, float x, float y) noexcept;

/** Over the covered pixels inside the clip: the mean x- and y-gradient and the mean position
    of the strong pixels (magnitude above 5.5) when they are more than a tenth of the pixels;
    (128, 128) and (0, 0) when they are not; all 0 when no pixel is covered. */
void polygonGradientStats (const MosaicPolygon& polygon, const MosaicState& state, const MosaicClip& clip, float& gx,
                           float& gy, float& mx, float& my);

/** The average of the covered pixels inside the clip, each channel plus offset and limited
    to 0..255; with no covered pixel the colour is left as it was. */
void polygonAverageColor (const MosaicPolygon& polygon, const SxImageRgbaBytes& image, float offset,
                          const MosaicClip& clip, uint32_t& colour);

/** Paints the covered pixels in the colour, lit by the bevel light (with the lit-output
    parameter; else the colour unchanged), anti-aliased with 3 x 3 subsamples when the
    supersampling parameter is set. */
void fillPolygonWithColor (const MosaicPolygon& polygon, SxImageRgbaBytes& image, uint32_t colour,
                           const MosaicClip& clip, MosaicState& state);

/** Lights the covered pixels' own colours by the bevel light, plus the offset. */
void fillPolygonFromImage (const MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset,
                           const MosaicClip& clip, MosaicState& state);
