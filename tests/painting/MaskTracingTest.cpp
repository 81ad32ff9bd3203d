#include "painting/MaskTracing.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    struct BitmapDeleter { void operator() (potrace_bitmap_t* b) const noexcept { freeTracingBitmap (b); } };
    using Bitmap = std::unique_ptr<potrace_bitmap_t, BitmapDeleter>;

    void fillBox (SxImageAlphaByte& mask, int x0, int y0, int x1, int y1, uint8_t value)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                mask.data[y * mask.width + x] = value;
    }

    bool insideDisc (int x, int y, float cx, float cy, float r)
    {
        return std::hypot (x + 0.5f - cx, y + 0.5f - cy) < r;
    }
}

TEST (MaskTracing, ThresholdIntoTheBitmapBits)
{
    // The word width comes from the library's word type (64 bits on this platform).
    EXPECT_EQ (tracingWordBits, (int) sizeof (potrace_word) * 8);

    struct Rule { int low, high; std::vector<std::pair<int, bool>> bytes; };
    const Rule rules[] = {
        { -1, 0,     { { 0, false }, { 75, false }, { 76, true }, { 255, true } } },
        { -1, 10,    { { 75, false }, { 76, true } } },                   // high ignored
        { 100, 200,  { { 99, false }, { 100, true }, { 200, true }, { 201, false } } },
        { 0, 0,      { { 0, true }, { 1, false } } },
    };

    for (int width : { 1, 63, 64, 65 })
        for (const auto& rule : rules)
        {
            SxImageAlphaByte mask (width, 3);
            // Byte of each pixel: cycle through the rule's bytes along the row, shifted per row.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    mask.data[y * width + x] = (uint8_t) rule.bytes[(size_t) (x + y) % rule.bytes.size()].first;

            Bitmap bitmap (newTracingBitmap (width, 3));
            ASSERT_NE (bitmap, nullptr);
            EXPECT_EQ (bitmap->dy, (width + tracingWordBits - 1) / tracingWordBits);
            fillTracingBitmap (*bitmap, mask, rule.low, rule.high);

            for (int y = 0; y < 3; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    const bool expected = rule.bytes[(size_t) (x + y) % rule.bytes.size()].second;
                    // The leftmost pixel of a word is its most significant bit; no row flip.
                    const potrace_word word = bitmap->map[y * bitmap->dy + x / tracingWordBits];
                    const bool bit = (word >> (tracingWordBits - 1 - x % tracingWordBits)) & 1;
                    ASSERT_EQ (bit, expected) << "width " << width << " low " << rule.low << " x " << x << " y " << y;
                    EXPECT_EQ (tracingBitmapBit (*bitmap, x, y), expected);
                }
                // Bits past the width stay clear.
                const int used = width % tracingWordBits;
                if (used != 0)
                {
                    const potrace_word last = bitmap->map[y * bitmap->dy + bitmap->dy - 1];
                    EXPECT_EQ (last & (~(potrace_word) 0 >> used), (potrace_word) 0) << "width " << width;
                }
            }
        }

    EXPECT_EQ (newTracingBitmap (0, 5), nullptr);
    EXPECT_EQ (newTracingBitmap (5, -1), nullptr);
}

TEST (MaskTracing, OutlinesHolesAndOrientation)
{
    SxImageAlphaByte square (40, 40);
    fillBox (square, 5, 5, 35, 35, 255);
    fillBox (square, 15, 15, 25, 25, 0);

    std::vector<BezierPath> paths { BezierPath() };   // entries already there stay
    traceMaskToPaths (paths, square, 2, -1, -1);
    ASSERT_EQ (paths.size(), 3u);
    EXPECT_TRUE (paths[1].outer);
    EXPECT_FALSE (paths[2].outer);   // the hole, listed last, keeps its sign
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_TRUE (paths[i].closed);
        ASSERT_FALSE (paths[i].nodes.empty());
    }
    // Node points lie on the outlines: corners at 5 and 35, the hole at 15 and 25 (the
    // library's corner segments cut the corners, so only the sides are checked).
    for (const auto& n : paths[1].nodes)
        EXPECT_TRUE (std::abs (n.point.x - 5) < 0.6f || std::abs (n.point.x - 35) < 0.6f
                     || std::abs (n.point.y - 5) < 0.6f || std::abs (n.point.y - 35) < 0.6f)
            << n.point.x << ", " << n.point.y;
    for (const auto& n : paths[2].nodes)
    {
        EXPECT_GE (n.point.x, 14.4f);  EXPECT_LE (n.point.x, 25.6f);
        EXPECT_GE (n.point.y, 14.4f);  EXPECT_LE (n.point.y, 25.6f);
    }

    // A blob in the top rows comes back near y = 0: rows are not flipped.
    SxImageAlphaByte top (30, 30);
    fillBox (top, 10, 0, 20, 4, 200);
    std::vector<BezierPath> blob;
    traceMaskToPaths (blob, top, 0, -1, -1);
    ASSERT_EQ (blob.size(), 1u);
    for (const auto& n : blob[0].nodes)
        EXPECT_LE (n.point.y, 4.5f);

    // Nothing above 75: no outline and nothing drawn.
    SxImageAlphaByte faint (20, 20);
    fillBox (faint, 2, 2, 18, 18, 75);
    SxImageAlphaByte target (20, 20);
    std::vector<BezierPath> none;
    traceMaskToPaths (none, faint, 0, -1, -1);
    smoothMaskOutlines (faint, target, 0, -1, -1, 0.5f);
    EXPECT_TRUE (none.empty());
    EXPECT_EQ (std::count (target.data, target.data + 400, 0), 400);

    // Small specks are dropped by the turd size.
    SxImageAlphaByte speck (20, 20);
    fillBox (speck, 4, 4, 6, 6, 255);
    std::vector<BezierPath> specks;
    traceMaskToPaths (specks, speck, 4, -1, -1);
    EXPECT_TRUE (specks.empty());
}

TEST (MaskTracing, RedrawingSmoothedOutlines)
{
    const float cx = 30, cy = 28, r = 18;
    SxImageAlphaByte disc (64, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 64; ++x)
            disc.data[y * 64 + x] = insideDisc (x, y, cx, cy, r) ? 255 : 0;
    // A hole in the middle, which must stay clear after its outer outline is filled.
    fillBox (disc, 24, 22, 36, 34, 0);

    // Smoothing 0 keeps the traced outline: only edge pixels may differ.
    {
        const float smoothing = 0, inside = 1.5f, outside = 1.5f;
        SxImageAlphaByte target (64, 60);
        smoothMaskOutlines (disc, target, 2, -1, -1, smoothing);
        int differing = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 64; ++x)
            {
                const float d = std::hypot (x + 0.5f - cx, y + 0.5f - cy);
                // The hole's corners are rounded by the tracing: only its middle and the
                // area well outside it are certain.
                const bool inHole = x >= 27 && x < 33 && y >= 25 && y < 31;
                const bool nearHoleEdge = x >= 21 && x < 39 && y >= 19 && y < 37 && ! inHole;
                const uint8_t got = target.data[y * 64 + x];
                if ((d > r - inside && d < r + outside) || nearHoleEdge)
                {
                    differing += got != disc.data[y * 64 + x];
                    continue;   // edge pixels may go either way
                }
                ASSERT_EQ (got, (d < r && ! inHole) ? 255 : 0) << "smoothing " << smoothing << " at " << x << ", " << y;
            }
        EXPECT_LT (differing, 150) << smoothing;
    }

    // Smoothing pulls the nodes inwards (the first and last stay): nothing spills out.
    SxImageAlphaByte smoothed (64, 60);
    smoothMaskOutlines (disc, smoothed, 2, -1, -1, 0.5f);
    int filled = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 64; ++x)
            if (smoothed.data[y * 64 + x] != 0)
            {
                ++filled;
                EXPECT_LT (std::hypot (x + 0.5f - cx, y + 0.5f - cy), r + 1.5f) << x << ", " << y;
            }
    EXPECT_GT (filled, 300);
}

TEST (MaskTracing, OutlinesCutIntoPieces)
{
    SxImageAlphaByte square (50, 50);
    fillBox (square, 5, 5, 45, 45, 255);

    std::vector<std::unique_ptr<BezierPath>> whole, pieces;
    traceMaskToPolylines (whole, square, 100000, 2, -1, -1);
    ASSERT_EQ (whole.size(), 1u);
    EXPECT_FALSE (whole[0]->closed);
    EXPECT_TRUE (whole[0]->outer);
    // The outline starts and ends at the same point.
    EXPECT_EQ (whole[0]->nodes.front().point.x, whole[0]->nodes.back().point.x);
    EXPECT_EQ (whole[0]->nodes.front().point.y, whole[0]->nodes.back().point.y);

    traceMaskToPolylines (pieces, square, 20, 2, -1, -1);
    ASSERT_GT (pieces.size(), 3u);
    for (size_t i = 1; i < pieces.size(); ++i)
    {
        const auto& previousEnd = pieces[i - 1]->nodes.back().point;
        const auto& start = pieces[i]->nodes.front().point;
        EXPECT_EQ (start.x, previousEnd.x) << i;
        EXPECT_EQ (start.y, previousEnd.y) << i;
    }
    // Each finished piece ran past the limit, measured node to node in whole pixels.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
    {
        int length = 0;
        const auto& nodes = pieces[i]->nodes;
        for (size_t k = 1; k < nodes.size(); ++k)
            length = (int) ((float) length + distanceBetween (nodes[k - 1].point, nodes[k].point));
        EXPECT_GT (length, 20) << i;
    }
}
