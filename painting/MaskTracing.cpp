/*
 * Converts a one-byte mask into the tracing library's packed bitmap, traces it and turns the
 * traced outlines into BezierPath nodes in one of three forms: open pieces cut by running length,
 * closed paths with holes flagged, or smoothed outlines filled back into a mask. traceMask is the
 * shared front for all three. It owns the bitmap only for the length of the trace and hands back
 * an owning handle to the library's result, or null. fillTracingBitmap and tracingBitmapBit
 * address bits through the same wordOf and topBit, so what one writes the other reads.
 */
#include "MaskTracing.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

potrace_bitmap_t* newTracingBitmap (int w, int h)
{
    if (w < 1 || h < 1)
        return nullptr;

    // Rounded up: with 64-bit words, a width of 65 needs 2 words a row.
    const auto wordsPerRow = ((uint64_t) w + (uint64_t) tracingWordBits - 1) / (uint64_t) tracingWordBits;
    const auto words = wordsPerRow * (uint64_t) h;

    // The row stride is kept in an int field, and the whole map must be countable in bytes, so
    // either overflow gives null instead of a short allocation.
    if (wordsPerRow > (uint64_t) std::numeric_limits<int>::max()
         || words > (uint64_t) std::numeric_limits<size_t>::max() / sizeof (potrace_word))
        return nullptr;

    auto* bitmap = static_cast<potrace_bitmap_t*> (std::malloc (sizeof (potrace_bitmap_t)));

    if (bitmap == nullptr)
        return nullptr;

    bitmap->w = w;
    bitmap->h = h;
    bitmap->dy = (int) wordsPerRow;
    // calloc zeroes the words, which is what makes every bit start clear.
    bitmap->map = static_cast<potrace_word*> (std::calloc ((size_t) words, sizeof (potrace_word)));

    if (bitmap->map == nullptr)
    {
        std::free (bitmap);
        return nullptr;
    }

    return bitmap;
}

void freeTracingBitmap (potrace_bitmap_t* bitmap) noexcept
{
    if (bitmap == nullptr)
        return;

    std::free (bitmap->map);
    std::free (bitmap);
}

bool isTracingForeground (uint8_t value, int low, int high) noexcept
{
    // A low of -1 selects the fixed cut, and high is then ignored.
    if (low == -1)
        return value > 75;

    return low <= (int) value && (int) value <= high;
}

namespace
{
    constexpr potrace_word topBit = (potrace_word) 1 << (tracingWordBits - 1);

    potrace_word& wordOf (const potrace_bitmap_t& bitmap, int x, int y) noexcept
    {
        return bitmap.map[(size_t) y * (size_t) bitmap.dy + (size_t) (x / tracingWordBits)];
    }
}

void fillTracingBitmap (potrace_bitmap_t& bitmap, const SxImageAlphaByte& mask, int low, int high) noexcept
{
    // A bitmap of another size is left as it was, with no report.
    if (bitmap.w != mask.width || bitmap.h != mask.height)
        return;

    for (int y = 0; y < mask.height; ++y)
    {
        const uint8_t* row = mask.data + (size_t) y * (size_t) mask.width;

        for (int x = 0; x < mask.width; ++x)
        {
            // Pixel x lives in word x / B, x % B places below the top bit; with 64-bit words, x =
            // 70 is word 1 shifted by 6.
            const potrace_word bit = topBit >> (x % tracingWordBits);

            // Every bit is written both ways, so a bitmap reused from an earlier fill keeps
            // nothing from it.
            if (isTracingForeground (row[x], low, high))
                wordOf (bitmap, x, y) |= bit;
            else
                wordOf (bitmap, x, y) &= ~bit;
        }
    }
}

bool tracingBitmapBit (const potrace_bitmap_t& bitmap, int x, int y) noexcept
{
    // Coordinates outside the bitmap read as background instead of indexing out of range.
    if (x < 0 || y < 0 || x >= bitmap.w || y >= bitmap.h)
        return false;

    return (wordOf (bitmap, x, y) & (topBit >> (x % tracingWordBits))) != 0;
}

//==============================================================================
namespace
{
    struct ParamDeleter { void operator() (potrace_param_t* p) const noexcept { potrace_param_free (p); } };
    struct StateDeleter { void operator() (potrace_state_t* s) const noexcept { potrace_state_free (s); } };
    using TraceResult = std::unique_ptr<potrace_state_t, StateDeleter>;

    /** Thresholds and traces the mask; null (after a message where the library failed)
        when there is nothing to read. */
    TraceResult traceMask (const SxImageAlphaByte& mask, int turdSize, int low, int high)
    {
        if (mask.data == nullptr)
            return {};

        potrace_bitmap_t* bitmap = newTracingBitmap (mask.width, mask.height);

        if (bitmap == nullptr)
            return {};

        fillTracingBitmap (*bitmap, mask, low, high);

        // Owned by a unique_ptr, so the parameters are released on every return below.
        std::unique_ptr<potrace_param_t, ParamDeleter> params (potrace_param_default());

        if (params == nullptr)
        {
            std::fprintf (stderr, "Error allocating parameters: %s\n", std::strerror (errno));
            freeTracingBitmap (bitmap);
            return {};
        }

        params->turdsize = turdSize;
        params->alphamax = 1.0;

        TraceResult result (potrace_trace (params.get(), bitmap));
        // The bitmap is freed as soon as the trace call returns, whether or not it succeeded.
        freeTracingBitmap (bitmap);

        // Returning an empty handle lets StateDeleter release a state whose status is not OK.
        if (result == nullptr || result->status != POTRACE_STATUS_OK)
        {
            std::fprintf (stderr, "Error tracing bitmap: %s\n", std::strerror (errno));
            return {};
        }

        return result;
    }

    FloatPoint toPoint (const potrace_dpoint_t& p) noexcept    { return { (float) p.x, (float) p.y }; }
    BezierNode cornerNode (FloatPoint p) noexcept               { return { p, p, p }; }

    /** The outline's segments as closed-path nodes: node j holds segment j's end point,
        c[j][1] as its in-handle and the first point of segment j + 1 as its out-handle
        (a curve's first control point, a corner's end point). */
    void buildClosedNodes (BezierPath& path, const potrace_curve_t& curve)
    {
        const int n = curve.n;
        auto firstOf = [&curve] (int i)
        {
            return toPoint (curve.tag[i] == POTRACE_CORNER ? curve.c[i][2] : curve.c[i][0]);
        };

        for (int j = 0; j < n; ++j)
            path.appendNode ({ toPoint (curve.c[j][2]), toPoint (curve.c[j][1]), firstOf ((j + 1) % n) });
    }
}

void traceMaskToPolylines (std::vector<std::unique_ptr<BezierPath>>& paths, const SxImageAlphaByte& mask,
                           int maxPieceLength, int turdSize, int low, int high)
{
    const auto result = traceMask (mask, turdSize, low, high);

    if (result == nullptr)
        return;

    for (const potrace_path_t* outline = result->plist; outline != nullptr; outline = outline->next)
    {
        const auto& curve = outline->curve;

        if (curve.n < 1)
            continue;

        auto current = std::make_unique<BezierPath>();
        // The outline is closed, so the last segment's end point is where segment 0 starts; the
        // first piece begins there as a corner.
        current->appendNode (cornerNode (toPoint (curve.c[curve.n - 1][2])));
        int length = 0;

        for (int i = 0; i < curve.n; ++i)
        {
            // Read before appending, so the length added is measured from the end of the previous
            // segment.
            const FloatPoint previous = current->nodes.back().point;

            if (curve.tag[i] == POTRACE_CORNER)
            {
                const auto vertex = toPoint (curve.c[i][1]);
                const auto end = toPoint (curve.c[i][2]);
                current->appendNode (cornerNode (vertex));
                current->appendNode (cornerNode (end));
                // Truncation after each addition drops fractions: three segments of 0.9 pixels
                // leave length at 0, so runs of short segments never trigger a cut.
                length = (int) ((float) length + distanceBetween (previous, vertex));
                length = (int) ((float) length + distanceBetween (vertex, end));
            }
            else
            {
                const auto point = toPoint (curve.c[i][1]);
                current->appendNode ({ point, toPoint (curve.c[i][0]), toPoint (curve.c[i][2]) });
                length = (int) ((float) length + distanceBetween (previous, point));
            }

            // The cut comes after the segment that crossed the limit, so a piece can run past
            // maxPieceLength by up to one segment, and a negative limit cuts after every segment.
            // The new piece repeats the last point, so consecutive pieces join.
            if (length > maxPieceLength)
            {
                const auto last = current->nodes.back().point;
                paths.push_back (std::move (current));
                current = std::make_unique<BezierPath>();
                current->appendNode (cornerNode (last));
                length = 0;
            }
        }

        // When the cut fell on the final segment, this last piece holds only its starting node and
        // is still appended.
        paths.push_back (std::move (current));
    }
}

void smoothMaskOutlines (const SxImageAlphaByte& mask, SxImageAlphaByte& target, int turdSize, int low, int high,
                         float smoothing)
{
    const auto result = traceMask (mask, turdSize, low, high);

    if (result == nullptr)
        return;

    // Reused for every outline and cleared at the top of each pass.
    BezierPath scratch;
    PointList polygon;

    for (const potrace_path_t* outline = result->plist; outline != nullptr; outline = outline->next)
    {
        if (outline->curve.n < 1)
            continue;

        scratch.nodes.clear();
        // The path stays open while smoothPoints and smoothHandles run and is marked closed only
        // before flatten.
        scratch.closed = false;
        buildClosedNodes (scratch, outline->curve);
        scratch.smoothPoints (smoothing);
        scratch.smoothHandles (smoothing);
        scratch.closed = true;

        polygon.clear();
        scratch.flatten (polygon, 100.0f);
        // A '-' sign marks a hole, which is filled with 0 over whatever earlier outlines wrote.
        fillPolygonIntoMask (polygon, target, outline->sign == '-' ? 0 : 255);
    }
}

void traceMaskToPaths (std::vector<BezierPath>& paths, const SxImageAlphaByte& mask, int turdSize, int low, int high)
{
    const auto result = traceMask (mask, turdSize, low, high);

    if (result == nullptr)
        return;

    for (const potrace_path_t* outline = result->plist; outline != nullptr; outline = outline->next)
    {
        if (outline->curve.n < 1)
            continue;

        BezierPath path;
        buildClosedNodes (path, outline->curve);
        path.closed = true;
        path.outer = outline->sign != '-';
        paths.push_back (std::move (path));
    }
}
