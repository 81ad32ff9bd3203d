#pragma once

#include "MosaicPolygons.h"
#include "foundation/PixelImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** The settings of the cell mosaic, one process-wide record. cellMosaicPaint sets the cell
    size, gap, regularity, jitter share (0), supersampling (off), layout (square) and lit
    output; the other fields keep their initial values. */
struct MosaicParameters
{
    float cellSize = 15.0f;
    float bevelWidth = 4.0f;
    float gap = 1.0f;
    float regularity = 0.65f;
    uint8_t splitCells = 1;
    float lightAngle = 135.0f;
    float jitterShare = 0.2f;
    uint8_t supersampling = 1;
    int useCellColour = 1;
    int layout = 1;             ///< 0 square, 1 hexagon, 2 octagon and square, 3 triangle
    int roughBevel = 0;
    uint8_t litOutput = 1;
};

/** The process-wide mosaic settings. Runs share them: one run at a time. */
MosaicParameters& mosaicParameters() noexcept;

/** The working record of one mosaic run. */
struct MosaicState
{
    float lightX = 0.0f, lightY = 0.0f;
    float shrink = 1.0f;

    int planeWidth = 0, planeHeight = 0;
    std::unique_ptr<SxImageAlphaByte> gradientX, gradientY, magnitude;

    /** Grid points as x, y pairs for the cells of rows -1 .. rows and columns -1 .. columns. */
    std::vector<float> points;
    int rows = 0, columns = 0, rowMargin = 1, columnMargin = 1;
    int pointsPerCell = 1, rowStride = 0;

    uint32_t shadowColour = 0x00000000u;
    uint32_t highlightColour = 0xFFFFFFFFu;
    MosaicEdge edges[MosaicPolygon::kMaxVertices];

    /** The colour of the tile being painted, carried from cell to cell. */
    uint32_t tileColour = 0;

    /** The point k of cell (r, c), r from -1 to rows and c from -1 to columns. */
    float& pointX (int r, int c, int k) noexcept { return points[pointIndex (r, c, k) * 2]; }
    float& pointY (int r, int c, int k) noexcept { return points[pointIndex (r, c, k) * 2 + 1]; }
    size_t pointIndex (int r, int c, int k) const noexcept
    {
        return (size_t) (r + rowMargin) * (size_t) rowStride + (size_t) ((c + columnMargin) * pointsPerCell + k);
    }
};

//==============================================================================
/** The largest cell size the mosaic runs with: already far larger than any image, and small
    enough that grid positions stay exact in floats and tile polygons cost little. */
constexpr int kLargestMosaicCellSize = 65536;

/** Repaints the image in place as a mosaic of flat-coloured tiles with bevelled, lit edges,
    the grid's points pulled onto strong edges of the image and cells cut along strong edges
    running through them.

    The cell size is limited to 4..kLargestMosaicCellSize, the gap to no less than minus the
    cell size (tiles at most twice their cell) and the regularity to 0..1. Returns false
    when the regularity is NaN (the image is unchanged) or when memory runs out (the image
    may then be partly painted); an image without pixels is left alone and gives true. */
bool cellMosaicPaint (SxImageRgbaBytes& image, int cellSize, int gap, float regularity, bool litOutput);

/** The shrink that leaves the gap between tiles: 0.5 when the gap exceeds half the cell,
    else 1 - gap / cell size. */
float mosaicShrink (float gap, float cellSize) noexcept;

/** The grids of the four layouts over [left, right) x [top, bottom) at the parameters' cell
    size. */
void buildSquareGrid (int left, int top, int right, int bottom, MosaicState& state);
void buildHexagonGrid (int left, int top, int right, int bottom, MosaicState& state);
void buildOctagonGrid (int left, int top, int right, int bottom, MosaicState& state);
void buildTriangleGrid (int left, int top, int right, int bottom, MosaicState& state);

/** Pulls every grid point onto the strongest magnitude of its window, or to a random
    fallback position near it when nothing in the window beats the window's first pixel. */
void snapMosaicPoints (int left, int top, int right, int bottom, MosaicState& state);

/** Builds every cell's polygons and paints them; returns the number of cells visited. */
int paintMosaicCells (SxImageRgbaBytes& image, int left, int top, int right, int bottom, MosaicState& state);

void paintMosaicPolygon (MosaicPolygon& polygon, bool splitAllowed, SxImageRgbaBytes& image, bool flagged,
                         const MosaicClip& clip, MosaicState& state);
void paintMosaicCell (MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset, const MosaicClip& clip,
                      MosaicState& state);
void paintSplitMosaicCell (MosaicPolygon& polygon, SxImageRgbaBytes& image, float offset, float gx, float gy,
                           const MosaicClip& clip, MosaicState& state);

/** Advances the process-wide draw counter (atomically; it is never reset) and returns
    hashRandom (counter, 0). */
float nextMosaicRandom() noexcept;
