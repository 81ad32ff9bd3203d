/*
 * Checks profileHeight of the base bevel profile and of its straight and torn variants, each
 * called with a height, a pixel position and a scale. The base returns the height unchanged. The
 * others clamp it to 0 at or below zero and to 1 at or above one. The torn ones keep or drop a
 * pixel by comparing the height with a noise value sampled at the position divided by the scale
 * and by 30, then shifted by 100.
 */
#include "filters/BevelCallback.h"

#include <gtest/gtest.h>

TEST (BevelProfiles, HeightsAtTheBandEnds)
{
    SxBevelCallback base;
    SxBevelStraight straight;
    SxBevelRipInside inside;
    SxBevelRipOutside outside;
    SxBevelCallback* profiles[] = { &base, &straight, &inside, &outside };
    for (auto* profile : profiles)
        EXPECT_EQ (profile->profileHeight (1.0f, 7.0f, 3.0f, 1.0f), 1.0f) << typeid (*profile).name();
    for (auto* profile : { (SxBevelCallback*) &straight, (SxBevelCallback*) &inside, (SxBevelCallback*) &outside })
        EXPECT_EQ (profile->profileHeight (1.5f, 7.0f, 3.0f, 1.0f), 1.0f) << typeid (*profile).name();
    EXPECT_EQ (base.profileHeight (1.5f, 7.0f, 3.0f, 1.0f), 1.5f);   // bevelMask limits it
    for (auto* profile : { (SxBevelCallback*) &straight, (SxBevelCallback*) &inside, (SxBevelCallback*) &outside })
        for (float t : { 0.0f, -0.5f })
            EXPECT_EQ (profile->profileHeight (t, 7.0f, 3.0f, 1.0f), 0.0f) << typeid (*profile).name() << " " << t;
    // Even a tiny positive height becomes full, so the straight profile is a step at zero.
    EXPECT_EQ (straight.profileHeight (0.0001f, 0, 0, 1), 1.0f);
}

TEST (BevelProfiles, TornProfilesCompareTheHeightWithTheNoise)
{
    SxBevelRipInside inside;
    SxBevelRipOutside outside;
    inside.noiseScale = outside.noiseScale = 2.5f;
    inside.noise.seed = outside.noise.seed = 11.0f;

    int kept = 0, dropped = 0;
    for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 40; x += 3)
        {
            // The noise at the pixel, as the profiles sample it at scale 2.
            const float v = inside.noise.evaluate ((float) x / 2.0f / 30.0f + 100.0f, (float) y / 2.0f / 30.0f + 100.0f);
            // The noise at these points lies strictly between 0 and 1, so each tested height can
            // fall on either side of it.
            ASSERT_GT (v, 0.0f);
            ASSERT_LT (v, 1.0f);
            EXPECT_EQ (outside.profileHeight (v, (float) x, (float) y, 2.0f), 1.0f);   // a tie keeps the pixel
            EXPECT_EQ (inside.profileHeight (v, (float) x, (float) y, 2.0f), 0.0f);    // and drops it inside
            for (float t : { 0.2f, 0.45f, 0.5f, 0.55f, 0.8f })
            {
                (inside.profileHeight (t, (float) x, (float) y, 2.0f) == 1.0f ? kept : dropped) += 1;
                // Inside needs the height strictly above the noise, while outside also keeps a
                // tie; that is why the two split exactly at t equal to v.
                EXPECT_EQ (inside.profileHeight (t, (float) x, (float) y, 2.0f), t > v ? 1.0f : 0.0f);
                EXPECT_EQ (outside.profileHeight (t, (float) x, (float) y, 2.0f), t >= v ? 1.0f : 0.0f);
            }
        }
    // Both counts must be nonzero so the sampled noise really separates the tested heights and
    // neither branch goes unchecked.
    EXPECT_GT (kept, 0);
    EXPECT_GT (dropped, 0);
}

TEST (BevelProfiles, TornProfilesStartWithSeed200)
{
    SxBevelRipInside inside;
    SxBevelRipOutside outside;
    // Without an explicit seed, both torn profiles sample the same noise.
    EXPECT_EQ (inside.noise.seed, 200.0f);
    EXPECT_EQ (outside.noise.seed, 200.0f);
}

TEST (BevelCallback, BaseProfileIsStraight)
{
    SxBevelCallback profile;
    EXPECT_EQ (profile.profileHeight (0.25f, 3, 4, 1), 0.25f);
}
