/*
 * Tests the SUSAN sketch stage by stage: the brightness lookup table, the edge finder on a fixed
 * step, thinning on hand-made marks, drawing an edge map into a mask, and the whole
 * susanEdgeSketchMask pass on stepped, flat, tiny and noisy masks. Edge state arrays hold
 * kSusanNoEdge for unmarked pixels, and the tests count any value below 8 as a marked edge.
 */
#include "MaskFixtures.h"

#include "stylise/sketch/SusanEdges.h"

#include <gtest/gtest.h>

using namespace masktest;

TEST (SusanEdges, BrightnessTable)
{
    // The table is indexed by brightness difference plus 256, so its 513 entries cover -256 to 256
    // and table[256] is a difference of zero; with these arguments it is symmetric, 100 at zero
    // and 0 from 26 on.
    const auto table = buildSusanBrightnessTable (20, 6);
    ASSERT_EQ (table.size(), 513u);
    struct Case { int d, expected; };
    for (const Case c : { Case { 0, 100 }, Case { 20, 36 }, Case { -20, 36 }, Case { 25, 2 }, Case { 26, 0 },
                          Case { 30, 0 }, Case { -30, 0 }, Case { 256, 0 }, Case { -256, 0 } })
        EXPECT_EQ ((int) table[(size_t) (c.d + 256)], c.expected) << c.d;
    EXPECT_EQ ((int) buildSusanBrightnessTable (20, 2)[256 + 20], 36);   // (d / t)^2 = 1 either way
}

TEST (SusanEdges, VerticalStepDrawsOneLineOnTheFirstBrightColumn)
{
    SxImageAlphaByte mask (24, 16);
    // Columns 12 to 23 are bright and the rest are 0; after the sketch the only black pixels lie
    // on column 12, and rows 0, 1, 14 and 15 stay white.
    fillBlock (mask, 12, 0, 23, 15, 255);
    susanEdgeSketchMask (mask);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ (at (mask, x, y), (x == 12 && y >= 2 && y <= 13) ? 0 : 255) << x << "," << y;
}

TEST (SusanEdges, UniformAndTinyMasksStayWhite)
{
    // The 3x2 and 1x1 sizes have no pixels inside the two-pixel border that stays white.
    for (const auto& size : { std::pair<int, int> { 20, 14 }, { 3, 2 }, { 1, 1 } })
    {
        SxImageAlphaByte mask (size.first, size.second);
        fillMask (mask, 140);
        susanEdgeSketchMask (mask);
        EXPECT_EQ (bytesOf (mask), std::vector<uint8_t> ((size_t) (size.first * size.second), 255)) << size.first;
    }
}

TEST (SusanEdges, ThinningRemovesLonePixelsAndKeepsLines)
{
    const int w = 16, h = 16;
    std::vector<int> response ((size_t) (w * h), 50);
    std::vector<uint8_t> state ((size_t) (w * h), kSusanNoEdge);
    state[8 * w + 8] = 1;                     // alone
    for (int y = 3; y <= 12; ++y)
        state[(size_t) (y * w + 5)] = 1;      // a vertical line
    // With the same response everywhere, the isolated mark is cleared while every pixel of the
    // ten-long column stays marked.
    susanThinEdges (response.data(), state.data(), w, h);
    EXPECT_EQ (state[8 * w + 8], kSusanNoEdge);
    for (int y = 3; y <= 12; ++y)
        EXPECT_LT (state[(size_t) (y * w + 5)], 8) << y;
}

TEST (SusanEdges, DrawEdgeMapRingAndBorder)
{
    const int w = 5, h = 4;
    std::vector<uint8_t> mask ((size_t) (w * h), 77), state ((size_t) (w * h), kSusanNoEdge);
    state[0] = 1;              // a corner: the ring is clipped to the mask
    state[2 * w + 3] = 4;
    // Each marked pixel becomes 0 and its eight neighbours 255, clipped at the mask's edges, while
    // other pixels keep 77; row 1 is all white because the corner's ring covers x 0 to 1 and the
    // ring of (3, 2) covers x 2 to 4.
    drawEdgeMap (mask.data(), state.data(), w, h, true);
    const std::vector<uint8_t> expected = {
        0, 255, 77, 77, 77,
        255, 255, 255, 255, 255,
        77, 77, 255, 0, 255,
        77, 77, 255, 255, 255 };
    EXPECT_EQ (mask, expected);
}

TEST (SusanEdges, DiscFormMarksAlongAStepOnly)
{
    const int w = 24, h = 18;
    SxImageAlphaByte mask (w, h);
    fillBlock (mask, 12, 0, 23, 17, 255);
    const auto table = buildSusanBrightnessTable (20, 6);
    std::vector<int> response ((size_t) (w * h), 0);
    std::vector<uint8_t> state ((size_t) (w * h), kSusanNoEdge);
    susanEdges (mask.data, response.data(), state.data(), table, 2650, w, h);
    // Marks may fall on either side of the step, x 11 or 12, no nearer than four rows to the top
    // or bottom, and at least h - 8 must appear.
    int marked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (state[(size_t) (y * w + x)] < 8)
            {
                ++marked;
                EXPECT_TRUE (x == 11 || x == 12) << x << "," << y;
                EXPECT_TRUE (y >= 4 && y <= h - 5) << x << "," << y;
            }
    EXPECT_GE (marked, h - 8);
}

TEST (SusanEdges, NoisyInputEndsAndStaysInside)
{
    // Dense, irregular edges make the thinning step back often; it must still end, and the
    // outer two rows and columns stay white.
    const int w = 41, h = 33;
    SxImageAlphaByte mask (w, h);
    // A fixed-seed linear congruential generator makes the noise the same on every run; bits 16 to
    // 23 of each state give a pixel.
    uint32_t state = 12345;
    for (int i = 0; i < w * h; ++i)
    {
        state = state * 1103515245u + 12345u;
        mask.data[i] = (uint8_t) ((state >> 16) & 0xFF);
    }
    susanEdgeSketchMask (mask);
    int black = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            EXPECT_TRUE (at (mask, x, y) == 0 || at (mask, x, y) == 255);
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
            {
                EXPECT_EQ (at (mask, x, y), 255) << x << "," << y;
            }
            black += at (mask, x, y) == 0 ? 1 : 0;
        }
    EXPECT_GT (black, 0);

    std::vector<int> response ((size_t) (w * h));
    std::vector<uint8_t> marks ((size_t) (w * h));
    for (size_t i = 0; i < marks.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        response[i] = (int) ((state >> 16) % 400);
        // About half the pixels get a random mark from 1 to 7 and the rest none, with responses
        // from 0 to 399.
        marks[i] = (state >> 8) % 2 == 0 ? (uint8_t) (1 + (state >> 20) % 7) : kSusanNoEdge;
    }
    susanThinEdges (response.data(), marks.data(), w, h);
    SUCCEED();
}
