#include "foundation/Geometry.h"

#include <gtest/gtest.h>
#include <cmath>

TEST (FloatRect, FitAspectAroundCoversTheTargetCentred)
{
    struct Case { FloatRect rect, target, expected; };
    const Case cases[] = {
        // wider than the target: the height fits, the sides overhang equally
        { { 0, 0, 399, 199 }, { 0, 0, 199, 199 }, { -100, 0, 299, 199 } },
        // taller: the width fits
        { { 0, 0, 99, 299 }, { 0, 0, 299, 299 }, { 0, -300, 299, 599 } },
        // the same aspect: exactly the target, wherever the rectangle was
        { { 10, 10, 59, 59 }, { 5, 7, 104, 106 }, { 5, 7, 104, 106 } },
        // a thumbnail target of 301 x 301 from a 4:3 photo
        { { 0, 0, 799, 599 }, { 0, 0, 300, 300 }, { -50.1666667f, 0, 350.1666667f, 300 } },
    };

    for (const auto& c : cases)
    {
        FloatRect r = c.rect;
        r.fitAspectAround (c.target);
        EXPECT_FLOAT_EQ (r.left, c.expected.left);
        EXPECT_FLOAT_EQ (r.top, c.expected.top);
        EXPECT_FLOAT_EQ (r.right, c.expected.right);
        EXPECT_FLOAT_EQ (r.bottom, c.expected.bottom);
    }
}

TEST (FloatRect, FitAspectAroundLeavesDegenerateRectanglesAlone)
{
    struct Case { FloatRect rect, target; };
    const Case cases[] = {
        { { 0, 0, -1, 99 }, { 0, 0, 199, 199 } },    // width 0
        { { 0, 0, 99, -1 }, { 0, 0, 199, 199 } },    // height 0
        { { 5, 5, -20, 40 }, { 0, 0, 199, 199 } },   // negative width
        { kEmptyRect, { 0, 0, 199, 199 } },
        { { 0, 0, 99, 49 }, { 0, 0, -1, 199 } },     // nothing to cover
        { { 0, 0, 99, 49 }, { 0, 0, 199, -1 } },
        { { 0, 0, 99, 49 }, kEmptyRect },
    };

    for (const auto& c : cases)
    {
        FloatRect r = c.rect;
        r.fitAspectAround (c.target);
        EXPECT_EQ (r, c.rect);
        EXPECT_TRUE (std::isfinite (r.left) && std::isfinite (r.bottom));
    }
}
