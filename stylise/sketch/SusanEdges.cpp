/*
 * Finds edges in a one-byte plane and draws them into a mask. findEdges scores each pixel by how
 * few of its neighbours are close to it in brightness, using a 513-entry similarity table. It
 * keeps a pixel as state 1 or 2 only where that score beats its neighbours across the edge
 * direction. susanThinEdges then edits the state plane in one raster scan, removing, moving and
 * extending edge pixels, and steps back when a change lands on pixels already passed. drawEdgeMap
 * paints state values below 8 as 0. The response plane must start at zero and the state plane at a
 * non-edge value, as susanEdgeSketchMask sets them.
 */
#include "SusanEdges.h"

#include <algorithm>
#include <cmath>

namespace
{
    struct Offset { int dx, dy; };

    // The eight neighbours of the 3 x 3 block, used by the form with reach 1.
    const Offset kSmallMask[8] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { -1, 0 }, { 1, 0 }, { -1, 1 }, { 0, 1 }, { 1, 1 } };

    // Every offset of a seven-row disc of radius 3 (row half-widths 1, 2, 3, 3, 3, 2, 1) except
    // the centre, giving 36 offsets.
    std::vector<Offset> discMask()
    {
        std::vector<Offset> offsets;
        const int halfWidths[7] = { 1, 2, 3, 3, 3, 2, 1 };
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -halfWidths[dy + 3]; dx <= halfWidths[dy + 3]; ++dx)
                if (dx != 0 || dy != 0)
                    offsets.push_back ({ dx, dy });
        return offsets;
    }

    /** Rule D1: the direction across an edge from the centre of gravity (x, y). */
    void directionFromGravity (float x, float y, int& a, int& b) noexcept
    {
        // An x of 0 counts as a steep ratio, choosing the vertical step; a is the row step and b
        // the column step that beats uses.
        float q = x == 0.0f ? 1000000.0f : y / x;
        int sign = 1;
        if (q < 0.0f)
        {
            q = -q;
            sign = -1;
        }
        // A ratio under 0.5 means the gravity lies mostly along the row, so the test compares
        // along the row; a ratio over 2 compares along the column. In between it compares along a
        // diagonal whose slope follows the sign of y / x.
        if (q < 0.5f)        { a = 0; b = 1; }
        else if (q > 2.0f)   { a = 1; b = 0; }
        else                 { a = sign > 0 ? 1 : -1; b = 1; }
    }

    /** Rule D2: the direction from the second moments. */
    void directionFromMoments (float x, float y, float w, int& a, int& b) noexcept
    {
        // Here x and y are the spreads along columns and rows (sums of c x dx^2 and c x dy^2), and
        // w is their cross term, whose sign picks the diagonal.
        const float q = y == 0.0f ? 1000000.0f : x / y;
        if (q < 0.5f)        { a = 0; b = 1; }
        else if (q > 2.0f)   { a = 1; b = 0; }
        else                 { a = w > 0.0f ? -1 : 1; b = 1; }
    }

    /** Response and marking shared by both mask forms. */
    void findEdges (const uint8_t* in, int* r, uint8_t* mid, const std::vector<uint8_t>& table, const Offset* offsets,
                    int count, int maximum, int reach, double gravityShare, int gravityMinimum, int steps, int w, int h)
    {
        // Offsetting by 256 lets the signed difference centre - neighbour, in -255..255, index the
        // table directly.
        const uint8_t* bp = table.data() + 256;
        for (int i = reach; i < h - reach; ++i)
            for (int j = reach; j < w - reach; ++j)
            {
                const int centre = in[i * w + j];
                // n starts at 100, the centre's own similarity (the table holds 100 at difference
                // 0), so a uniform 3 x 3 block scores 900.
                int n = 100;
                for (int k = 0; k < count; ++k)
                    n += bp[centre - in[(i + offsets[k].dy) * w + j + offsets[k].dx]];
                // Only pixels with n at most maximum get a response; the rest keep the caller's
                // zero. Example, 3 x 3 form with maximum 730: five similar neighbours give n = 600
                // and a response of 130, while seven give 800 and no response.
                if (n <= maximum)
                    r[i * w + j] = maximum - n;
            }

        // Non-maximum test along (a, b) for distances 1 to steps: m must be strictly above the
        // responses on the + side and at least those on the - side, so of two equal neighbours
        // only one survives.
        auto beats = [&] (int i, int j, int m, int a, int b)
        {
            for (int s = 1; s <= steps; ++s)
                if (! (m > r[(i + s * a) * w + j + s * b] && m >= r[(i - s * a) * w + j - s * b]))
                    return false;
            return true;
        };

        // One pixel past reach keeps beats' reads at distance steps inside the image in both forms
        // (steps 1 with reach 1, steps 2 with reach 3).
        const int margin = reach + 1;
        for (int i = margin; i < h - margin; ++i)
            for (int j = margin; j < w - margin; ++j)
            {
                const int m = r[i * w + j];
                if (m <= 0)
                    continue;
                const int n = maximum - m;
                const int centre = in[i * w + j];
                int a = 0, b = 0;
                bool gravityTried = false;
                // A large similar area with a clearly offset centre of gravity takes its direction
                // from gravity and is marked state 1. Once gravity is tried, a failed beats test
                // does not fall back to moments.
                if (n > gravityMinimum)
                {
                    int x = 0, y = 0;
                    for (int k = 0; k < count; ++k)
                    {
                        const int c = bp[centre - in[(i + offsets[k].dy) * w + j + offsets[k].dx]];
                        x += c * offsets[k].dx;
                        y += c * offsets[k].dy;
                    }
                    const float z = std::sqrt ((float) (x * x + y * y));
                    // z is the length of the similarity-weighted sum of offsets; it must exceed
                    // gravityShare of n, for example 0.4 x 300 = 120 in the 3 x 3 form.
                    if ((double) z > gravityShare * n)
                    {
                        gravityTried = true;
                        directionFromGravity ((float) x, (float) y, a, b);
                        if (beats (i, j, m, a, b))
                            mid[i * w + j] = 1;
                    }
                }
                // Otherwise the second moments of the similar area give the direction, and a pixel
                // that passes is marked state 2.
                if (! gravityTried)
                {
                    int x = 0, y = 0, xy = 0;
                    for (int k = 0; k < count; ++k)
                    {
                        const int c = bp[centre - in[(i + offsets[k].dy) * w + j + offsets[k].dx]];
                        x += c * offsets[k].dx * offsets[k].dx;
                        y += c * offsets[k].dy * offsets[k].dy;
                        xy += c * offsets[k].dx * offsets[k].dy;
                    }
                    directionFromMoments ((float) x, (float) y, (float) xy, a, b);
                    if (beats (i, j, m, a, b))
                        mid[i * w + j] = 2;
                }
            }
    }

    /** Weights of the 3 x 3 block for a line end, by its one edge neighbour (north-west,
        north, north-east, west, east, south-west, south, south-east). */
    constexpr int kEndWeights[8][9] = {
        { 0, 0, 2, 0, 0, 3, 2, 3, 4 },
        { 0, 0, 0, 2, 0, 2, 3, 4, 3 },
        { 2, 0, 0, 3, 0, 0, 4, 3, 2 },
        { 0, 2, 3, 0, 0, 4, 0, 2, 3 },
        { 3, 2, 0, 4, 0, 0, 3, 2, 0 },
        { 2, 3, 4, 0, 0, 3, 0, 0, 2 },
        { 3, 4, 3, 2, 0, 2, 0, 0, 0 },
        { 4, 3, 2, 3, 0, 0, 2, 0, 0 },
    };
}

//==============================================================================
std::vector<uint8_t> buildSusanBrightnessTable (int threshold, int form)
{
    // One entry per difference from -256 to 256, holding int(100 x exp(-u)) with u = (d /
    // threshold)^2, cubed for form 6. Example: threshold 20 with form 6 gives 100 at difference 0,
    // 98 at 10 and 36 at 20.
    std::vector<uint8_t> table (513);
    const float t = (float) threshold;
    for (int d = -256; d <= 256; ++d)
    {
        float u = ((float) d / t) * ((float) d / t);
        if (form == 6)
            u = u * u * u;
        table[(size_t) (d + 256)] = (uint8_t) (int) (100.0 * (double) std::exp (-u));
    }
    return table;
}

void susanEdgesSmall (const uint8_t* input, int* response, uint8_t* state, const std::vector<uint8_t>& table,
                      int width, int height)
{
    // The 3 x 3 form: 8 neighbours and a score limit of 730. Gravity is used when n exceeds 250
    // and the vector exceeds 0.4 n, and the maximum test looks one step each way.
    findEdges (input, response, state, table, kSmallMask, 8, 730, 1, 0.4, 250, 1, width, height);
}

void susanEdges (const uint8_t* input, int* response, uint8_t* state, const std::vector<uint8_t>& table, int maximum,
                 int width, int height)
{
    // Built once, on first use; C++ makes the static's initialisation thread-safe.
    static const std::vector<Offset> disc = discMask();
    // The disc form: 36 neighbours, the caller's limit and a border of 3. Gravity is used when n
    // exceeds 600 and the vector exceeds 0.9 n, and the maximum test looks two steps each way.
    findEdges (input, response, state, table, disc.data(), (int) disc.size(), maximum, 3, 0.9, 600, 2, width, height);
}

void susanThinEdges (const int* r, uint8_t* mid, int w, int h)
{
    // State values below 8 are edge pixels: 1 and 2 come from findEdges, 3 marks a moved pixel,
    // and 4 to 6 mark pixels added at line ends.
    auto edge = [&] (int i, int j) { return mid[i * w + j] < 8 ? 1 : 0; };
    // Each back-step undoes at most a row and two columns; a real run stays far below this.
    int64_t stepsLeft = 64 * (int64_t) w * (int64_t) h + 1000;

    // The scan stays four pixels from each border so that every read up to two pixels away lies
    // inside; back-steps are clamped to the same limit.
    for (int i = 4; i < h - 4; ++i)
        for (int j = 4; j < w - 4; ++j)
        {
            if (--stepsLeft < 0)
                return;
            if (mid[i * w + j] >= 8)
                continue;
            const int centre = r[i * w + j];
            const int nw = edge (i - 1, j - 1), n = edge (i - 1, j), ne = edge (i - 1, j + 1);
            const int we = edge (i, j - 1), ea = edge (i, j + 1);
            const int sw = edge (i + 1, j - 1), s = edge (i + 1, j), se = edge (i + 1, j + 1);
            const int count = nw + n + ne + we + ea + sw + s + se;

            if (count == 0)
            {
                // An edge pixel with no edge neighbours is removed.
                mid[i * w + j] = kSusanNoEdge;
            }
            else if (count == 1 && mid[i * w + j] < 6)
            {
                // A line end (exactly one neighbour) not yet at state 6 is extended to the pixel
                // of the block with the highest response x weight. The weights favour the side
                // facing away from that one neighbour; for example, a north-west neighbour gives
                // the south-east pixel weight 4.
                const int flags[8] = { nw, n, ne, we, ea, sw, s, se };
                int which = 0;
                while (flags[which] == 0)
                    ++which;
                int best = 0, a = 0, b = 0;
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x)
                    {
                        const int v = (y == 1 && x == 1) ? 0 : r[(i + y - 1) * w + j + x - 1] * kEndWeights[which][y * 3 + x];
                        if (v > best)
                        {
                            best = v;
                            a = y;
                            b = x;
                        }
                    }
                if (best > 0)
                {
                    const uint8_t current = mid[i * w + j];
                    // An added pixel takes 4, or one more than its source when that is already 4
                    // or 5. A line end therefore grows by at most three chained pixels, and growth
                    // stops at 6.
                    mid[(i + a - 1) * w + j + b - 1] = (uint8_t) (current < 4 ? 4 : current + 1);
                    // 2a + b < 3 means the new pixel lies in the row above, or to the west, and
                    // has already been passed. The scan steps back so that, after the loop's
                    // increment, it resumes at the new pixel's column in the new pixel's row.
                    if (2 * a + b < 3)
                    {
                        i = std::max (i + a - 1, 4);
                        j = std::max (j + b - 2, 4);
                    }
                }
            }
            else if (count == 2)
            {
                // Exactly two diagonal neighbours on one side (both north, south, west or east):
                // the edge may move to the orthogonal pixel between them, with (x, y) as its
                // column and row step.
                if (nw + ne + sw + se == 2 && (nw || se) && (ne || sw))
                {
                    int x, y;
                    if (nw && ne)       { x = 0; y = -1; }
                    else if (nw)        { x = -1; y = 0; }
                    else if (ne)        { x = 1; y = 0; }
                    else                { x = 0; y = 1; }
                    const int other = r[(i + y) * w + j + x];
                    // The new place must hold more than 0.7 of the centre's response (any response
                    // if the centre has none), and the three pixels beyond it must be non-edges.
                    const bool strong = centre > 0 ? (float) other / (float) centre > 0.7f : other > 0;
                    const bool clear = (x == 0 && mid[(i + 2 * y) * w + j - 1] > 7 && mid[(i + 2 * y) * w + j] > 7
                                                  && mid[(i + 2 * y) * w + j + 1] > 7)
                                    || (y == 0 && mid[(i - 1) * w + j + 2 * x] > 7 && mid[i * w + j + 2 * x] > 7
                                                  && mid[(i + 1) * w + j + 2 * x] > 7);
                    if (strong && clear)
                    {
                        // The pixel moves: the centre is cleared, and the orthogonal neighbour
                        // becomes an edge with state 3.
                        mid[i * w + j] = kSusanNoEdge;
                        mid[(i + y) * w + j + x] = 3;
                    }
                }
                else if (n + ea + s + we == 2 && (we || ea) && (n || s)
                         && ((n && (edge (i - 2, j - 1) || edge (i - 2, j + 1)))
                             || (we && (edge (i - 1, j - 2) || edge (i + 1, j - 2)))
                             || (ea && (edge (i - 1, j + 2) || edge (i + 1, j + 2)))
                             || (s && (edge (i + 2, j - 1) || edge (i + 2, j + 1)))))
                {
                    // One horizontal and one vertical neighbour forming a corner, with the line
                    // continuing diagonally past one of them, make the corner pixel redundant. It
                    // is cleared, and the scan steps back one row and two columns to re-check the
                    // pixels it touched.
                    mid[i * w + j] = kSusanNoEdge;
                    i = std::max (i - 1, 4);
                    j = std::max (j - 2, 4);
                }
            }
            else if (count > 2 && n + ea + s + we > 1)
            {
                // p1 to p4 fold the ring of eight into four sides; subtracting the links through
                // n, ea, s and we leaves a count of separate runs of edge neighbours. Example: n,
                // ne and ea give 2 - 1 = 1, so the centre only thickens one run and is removed.
                const int p1 = nw | n, p2 = ne | ea, p3 = se | s, p4 = sw | we;
                if ((p1 + p2 + p3 + p4) - ((n & p2) + (ea & p3) + (s & p4) + (we & p1)) < 2)
                {
                    mid[i * w + j] = kSusanNoEdge;
                    i = std::max (i - 1, 4);
                    j = std::max (j - 2, 4);
                }
            }
        }
}

void drawEdgeMap (uint8_t* mask, const uint8_t* state, int w, int h, bool ring)
{
    // With ring set, each edge pixel's 3 x 3 block, cut at the borders, is first set to 255, so
    // each line sits on a white border.
    if (ring)
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                if (state[i * w + j] < 8)
                    for (int y = std::max (i - 1, 0); y <= std::min (i + 1, h - 1); ++y)
                        for (int x = std::max (j - 1, 0); x <= std::min (j + 1, w - 1); ++x)
                            mask[y * w + x] = 255;
    // Edge pixels are then drawn as 0, overriding any ring painted over them.
    for (int i = 0; i < w * h; ++i)
        if (state[i] < 8)
            mask[i] = 0;
}

void susanEdgeSketchMask (SxImageAlphaByte& mask)
{
    const int w = mask.width, h = mask.height;
    if (mask.data == nullptr || w < 1 || h < 1)
        return;
    // Threshold 20 with the sharper form-6 falloff.
    const auto table = buildSusanBrightnessTable (20, 6);
    // The zero responses and the all-non-edge states are what findEdges and the thinning rely on
    // for pixels they never write.
    std::vector<int> response ((size_t) w * (size_t) h, 0);
    std::vector<uint8_t> state ((size_t) w * (size_t) h, kSusanNoEdge);
    susanEdgesSmall (mask.data, response.data(), state.data(), table, w, h);
    susanThinEdges (response.data(), state.data(), w, h);
    // The source bytes are no longer needed once state holds the edges, so the mask is reset to
    // white with edge pixels drawn at 0.
    std::fill (mask.data, mask.data + mask.getByteCount(), (uint8_t) 255);
    drawEdgeMap (mask.data, state.data(), w, h, true);
}
