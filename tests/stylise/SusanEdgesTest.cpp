#include "MaskFixtures.h"

#include "stylise/sketch/SusanEdges.h"

#include <gtest/gtest.h>

using namespace masktest;

TEST (SusanEdges, BrightnessTable)
{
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
    fillBlock (mask, 12, 0, 23, 15, 255);
    susanEdgeSketchMask (mask);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ (at (mask, x, y), (x == 12 && y >= 2 && y <= 13) ? 0 : 255) << x << "," << y;
}

TEST (SusanEdges, UniformAndTinyMasksStayWhite)
{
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
