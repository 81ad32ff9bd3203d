/*
 * Checks the easing curves through easeValue, which picks a curve by an integer type and maps a
 * time t in 0 to d onto a value running from b towards b + c. The first test checks every curve's
 * two ends and, for the in-out curves, the midpoint and that the two halves meet there; it also
 * checks that unknown types give 0. The second test compares single points with values worked by
 * hand for b = 0, c = 1, d = 1, and checks that the named curve functions agree with easeValue.
 */
#include "widgets/Easing.h"

#include <gtest/gtest.h>
#include <cmath>

TEST (Easing, EveryCurveRunsFromStartToEndAndInOutCurvesPassTheMiddle)
{
    // exactEnds marks curves whose ends must match b and b + c exactly. The others may be off by
    // up to 1e-4.
    struct Case { int type; bool inOut; bool exactEnds; };
    const Case cases[] = {
        { 0, false, false }, { 1, false, false }, { 2, true, false },   // sine
        { 3, false, true },  { 4, false, true },  { 5, true, true },    // quad
        { 6, false, true },  { 7, false, true },  { 8, true, true },    // circ
        { 9, false, false }, { 10, false, false }, { 11, true, false }, // back
        { 12, false, true }, { 13, false, true }, { 14, true, true },   // elastic: explicit ends
        { 15, false, false }, { 16, false, false }, { 17, true, false }, // bounce
    };
    const float b = 10.0f, c = 20.0f, d = 300.0f;

    for (const auto& k : cases)
    {
        // Time 0 should give b, and time d should give b + c, which is 10 and 30 here.
        const float start = easeValue (k.type, 0.0f, b, c, d), end = easeValue (k.type, d, b, c, d);
        if (k.exactEnds)
        {
            EXPECT_EQ (start, b) << k.type;
            EXPECT_EQ (end, b + c) << k.type;
        }
        else
        {
            EXPECT_NEAR (start, b, 1.0e-4f) << k.type;
            EXPECT_NEAR (end, b + c, 1.0e-4f) << k.type;
        }
        if (k.inOut)
        {
            // In-out curves are checked at half the time, where they should give half the change:
            // 10 + 20 / 2 = 20.
            EXPECT_NEAR (easeValue (k.type, d / 2.0f, b, c, d), b + c / 2.0f, 1.0e-4f) << k.type;
            // continuous through the middle: both branches meet there
            EXPECT_NEAR (easeValue (k.type, d / 2.0f - 0.001f, b, c, d), easeValue (k.type, d / 2.0f + 0.001f, b, c, d), 0.1f) << k.type;
        }
    }

    // Types outside 0 to 17, below or above, yield 0 and not b.
    for (int unknown : { 18, -1, 1000 })
        EXPECT_EQ (easeValue (unknown, 50.0f, b, c, d), 0.0f) << unknown;
}

TEST (Easing, WorkedValuesOfTheCurves)
{
    // Values worked out from the curves' definitions for b = 0, c = 1, d = 1.
    struct Case { int type; float t; double expected; };
    // For example, type 3 at t = 0.25 is 0.25 squared = 0.0625, and type 4 is 1 - 0.75 squared =
    // 0.4375.
    const Case cases[] = {
        { 0, 0.5f, 1.0 - std::cos (M_PI / 4.0) },
        { 1, 1.0f / 3.0f, 0.5 },
        { 3, 0.25f, 0.0625 },
        { 4, 0.25f, 0.4375 },
        { 5, 0.25f, 0.125 },
        { 5, 0.75f, 0.875 },
        { 6, 0.6f, 0.2 },
        { 7, 0.4f, 0.8 },
        { 9, 0.5f, 0.25 * (2.70158 * 0.5 - 1.70158) },   // back-in dips below the start
        { 10, 0.5f, 1.0 + 0.25 * (2.70158 * -0.5 + 1.70158) },  // back-out overshoots the end
        { 16, 0.2f, 7.5625 * 0.04 },
        { 16, 0.5f, 7.5625 * (0.5 - 6.0 / 11.0) * (0.5 - 6.0 / 11.0) + 0.75 },
        { 16, 0.85f, 7.5625 * (0.85 - 9.0 / 11.0) * (0.85 - 9.0 / 11.0) + 0.9375 },
        { 16, 0.95f, 7.5625 * (0.95 - 10.5 / 11.0) * (0.95 - 10.5 / 11.0) + 0.984375 },
        { 15, 0.8f, 1.0 - 7.5625 * 0.04 },
        { 13, 0.1f, 1.0 + std::pow (2.0, -1.0) * std::sin ((0.1 - 0.075) * 2.0 * M_PI / 0.3) },
    };
    for (const auto& k : cases)
        EXPECT_NEAR (easeValue (k.type, k.t, 0.0f, 1.0f, 1.0f), k.expected, 2.0e-6) << k.type << " at " << k.t;

    // each curve is also a function of its own
    EXPECT_EQ (easeBounceInOut (0.3f, 2.0f, 5.0f, 1.0f), easeValue (17, 0.3f, 2.0f, 5.0f, 1.0f));
    // The named functions take (t, b, c, d) in the same order that easeValue takes them after the
    // type.
    EXPECT_EQ (easeElasticInOut (0.7f, 2.0f, 5.0f, 1.0f), easeValue (14, 0.7f, 2.0f, 5.0f, 1.0f));
}
