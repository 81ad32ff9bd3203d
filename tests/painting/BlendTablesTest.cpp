#include "painting/BrushDabs.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

TEST (BlendTables, WorkedEntries)
{
    initBlendTables();
    struct Case { const uint8_t (*table)[256]; int i, j, value; };
    const Case cases[] = {
        { gBlendMulTable, 255, 255, 255 }, { gBlendMulTable, 128, 255, 128 }, { gBlendMulTable, 100, 51, 20 },
        { gBlendMulTable, 0, 200, 0 },     { gBlendMulTable, 3, 128, 2 },     // 1.506 rounds up
        { gBlendDivTable, 128, 255, 128 }, { gBlendDivTable, 77, 0, 0 },      { gBlendDivTable, 255, 128, 255 },
        { gBlendDivTable, 1, 3, 85 },      { gBlendDivTable, 2, 3, 170 },
        { gBlendAlphaTable, 0, 77, 77 },   { gBlendAlphaTable, 77, 255, 255 }, { gBlendAlphaTable, 128, 128, 191 },
        { gBlendAlphaTable, 255, 0, 255 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.table[c.i][c.j], c.value) << c.i << "," << c.j;
}

TEST (BlendTables, TableCompositeStaysInRangeAndCopiesAtFullWeight)
{
    initBlendTables();
    // Each colour byte is mul[source][s] + mul[destination][255 - s]: for every share and
    // every pair of bytes the sum must fit a byte, or the stored colour would wrap.
    int worst = 0;
    for (int s = 0; s < 256; ++s)
        for (int a = 0; a < 256; ++a)
        {
            const int fromSource = gBlendMulTable[a][s];
            for (int b = 0; b < 256; ++b)
                worst = std::max (worst, fromSource + gBlendMulTable[b][255 - s]);
        }
    EXPECT_EQ (worst, 255);

    // Every source alpha over every destination alpha, white over white: the colour stays
    // white and the alpha is the table's; an opaque enough result agrees with a straight-alpha
    // over of green onto blue.
    for (int weight : { 1, 100, 255, 256 })
        for (int sa = 1; sa < 256; ++sa)
            for (int da = 0; da < 256; ++da)
            {
                uint8_t dst[4] = { (uint8_t) da, 255, 255, 0 };
                const uint8_t src[4] = { (uint8_t) sa, 255, 0, 255 };
                compositePixelOverByTable8 (dst, src, weight);
                const int e = (sa * weight) >> 8;
                if (e == 0)
                {
                    EXPECT_EQ (dst[0], da);
                    continue;
                }
                ASSERT_EQ (dst[1], 255) << sa << " over " << da << " at " << weight;
                const double outA = e + da * (255 - e) / 255.0;
                ASSERT_NEAR (dst[0], outA, 1.0);
                if (dst[0] < 128)
                    continue; // the truncated alpha of the table makes faint results coarse
                ASSERT_NEAR (dst[2], 255.0 * da * (255 - e) / 255.0 / outA, 3.0) << sa << " over " << da;
                ASSERT_NEAR (dst[3], 255.0 * e / outA, 3.0) << sa << " over " << da;
            }

    // Full weight and an opaque source copy the source, in both forms.
    const uint8_t src[4] = { 255, 1, 2, 3 };
    uint8_t a[4] = { 40, 50, 60, 70 }, b[4] = { 40, 50, 60, 70 };
    compositePixelOverByTable8 (a, src, 256);
    compositePixelOverByTable16 (b, src, 65536);
    EXPECT_TRUE (std::equal (a, a + 4, src));
    EXPECT_TRUE (std::equal (b, b + 4, src));

    // Weights outside their ranges are limited: more than full weight is full weight.
    uint8_t c[4] = { 40, 50, 60, 70 }, d[4] = { 40, 50, 60, 70 };
    compositePixelOverByTable8 (c, src, 100000);
    compositePixelOverByTable16 (d, src, -5);
    EXPECT_TRUE (std::equal (c, c + 4, src));
    EXPECT_EQ (d[0], 40);
}
