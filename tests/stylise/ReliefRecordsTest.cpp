/*
 * Checks the relief record types: the defaults and derived values of SxLight, SxMaterial and
 * SxShading, and a light's round trip through an SxPropertySet. It also checks that loading a
 * light leaves it alone when the stored form is missing or too deep, and that out-of-range colour
 * channels are clamped. Copying or assigning an SxShading must give it its own lights, while the
 * source's lights stay readable after the copies are destroyed.
 */
#include "stylise/relief/ReliefRecords.h"

#include "foundation/PropertySet.h"
#include "tests/support/PlistText.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

using testimages::packed;

namespace
{
    /** What a float reads back as after the set's six-digit number form. */
    float sixDigits (float v)
    {
        // Formatting with "%g" keeps six significant digits, so 0.1234567f prints as "0.123457".
        // strtod reads that text back, and the result is the value a loaded field should hold.
        char text[32];
        std::snprintf (text, sizeof (text), "%g", (double) v);
        return (float) std::strtod (text, nullptr);
    }
}

TEST (ReliefRecords, DefaultsAndDerivedValues)
{
    const SxLight light;
    EXPECT_EQ (light.lightType, 0);
    EXPECT_EQ (light.lightColor, packed (127, 255, 255, 255));
    EXPECT_EQ (light.shadowColor, packed (255, 0, 0, 0));
    EXPECT_NEAR (light.direction.x, -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction.y, -0.5f, 1e-6f);
    EXPECT_NEAR (light.direction.z, 0.70710678f, 1e-6f);
    EXPECT_FALSE (light.selected);

    // Built from degrees; only the elevation's scale is pinned down below, and the colour is
    // passed through unchanged.
    const SxLight degrees (SxDegrees (-45.0f), SxDegrees (55.0f), packed (255, 1, 2, 3));
    EXPECT_FLOAT_EQ (degrees.lightDirection.azimuth, -0.375f);
    EXPECT_NEAR (degrees.lightDirection.elevation, 0.152778f, 1e-6f); // divided by 360, not 90
    EXPECT_EQ (degrees.lightColor, packed (255, 1, 2, 3));

    struct Case { float roughness, exponent, multiplier; };
    // The two ends of the roughness range, each checked against the exponent and multiplier that
    // setup derives from it.
    for (const Case c : { Case { 1.0f, 6.25f, 1.5f }, Case { 0.0f, 81.0f, 3.0f } })
    {
        SxMaterial material;
        material.roughness = c.roughness;
        // With no height map and the flag off, the render scale stays at 1.
        material.setup (nullptr, false);
        EXPECT_NEAR (material.specularExponent, c.exponent, 1e-4f) << c.roughness;
        EXPECT_FLOAT_EQ (material.specularMultiplier, c.multiplier) << c.roughness;
        EXPECT_FLOAT_EQ (material.renderScale, 1.0f);
    }
    FloatMap map (2048, 1024);
    SxMaterial material;
    // A 2048 x 1024 map with the flag on doubles the render scale, marks the texture weight as
    // reduced and keeps the map pointer.
    material.setup (&map, true);
    EXPECT_FLOAT_EQ (material.renderScale, 2.0f);
    EXPECT_TRUE (material.textureWeightReduced);
    EXPECT_EQ (material.heightMap, &map);

    // A default shading starts with exactly one light, and that light is the selected one.
    const SxShading shading;
    ASSERT_EQ (shading.lights.size(), 1);
    EXPECT_TRUE (shading.lights[0]->selected);
    EXPECT_EQ (shading.ambientColor, packed (127, 255, 255, 255));
}

TEST (ReliefRecords, LightStoredFormRoundTrip)
{
    SxLight light (0.1234567f, 0.7654321f, packed (12, 34, 56, 78));
    light.lightType = 1;
    light.lightStrength = 0.3333333f;
    light.shadowColor = packed (200, 9, 8, 7);
    light.shadowStrength = 0.45f;
    light.shadowHeight = 12.345678f;
    light.shadowRadius = 3.5f;
    light.featherDistance = 0.2f;
    light.selected = true;

    SxPropertySet set;
    light.saveToPropertySet (set, "light");

    SxLight loaded;
    // Kept so the test can show that loading never rewrites the derived direction.
    const FloatVec3 before = loaded.direction;
    loaded.loadFromPropertySet (set, "light");
    EXPECT_EQ (loaded.lightType, 1);
    // Fields whose values don't survive six digits are compared through sixDigits. 0.45, 3.5 and
    // 0.2 read back as the same float, so they are compared directly.
    EXPECT_EQ (loaded.lightDirection.azimuth, sixDigits (light.lightDirection.azimuth));
    EXPECT_EQ (loaded.lightDirection.elevation, sixDigits (light.lightDirection.elevation));
    EXPECT_EQ (loaded.lightColor, light.lightColor);
    EXPECT_EQ (loaded.lightStrength, sixDigits (light.lightStrength));
    EXPECT_EQ (loaded.shadowColor, light.shadowColor);
    EXPECT_EQ (loaded.shadowStrength, 0.45f);
    EXPECT_EQ (loaded.shadowHeight, sixDigits (light.shadowHeight));
    EXPECT_EQ (loaded.shadowRadius, 3.5f);
    EXPECT_EQ (loaded.featherDistance, 0.2f);
    EXPECT_TRUE (loaded.selected);
    // direction is derived again only by prepareLights.
    EXPECT_EQ (loaded.direction.x, before.x);
    EXPECT_EQ (loaded.direction.z, before.z);

    // The stored form is one nested set under the key.
    const auto nested = SxPropertySet::getNestedSet (set, "light");
    // Each channel is stored as its own integer key; the third argument of packed, 56, is the
    // green channel.
    EXPECT_EQ (nested.getValue ("lightColor.green"), "56");
    EXPECT_EQ (nested.getValue ("selected"), "1");
}

TEST (ReliefRecords, LightLoadsDefensively)
{
    SxLight light (0.25f, 0.75f, packed (10, 20, 30, 40));
    light.shadowRadius = 7.0f;

    SxPropertySet empty;
    empty.setValue ("other", "1");
    // Snapshot used to show that neither failed load changes any field.
    const SxLight before = light;
    // No nested set under the key, or one nested far deeper than any record: nothing read.
    empty.setValue ("deep", deeplyNestedXml (400000));
    for (const char* key : { "light", "deep" })
    {
        light.loadFromPropertySet (empty, key);
        EXPECT_EQ (light.lightDirection.azimuth, before.lightDirection.azimuth) << key;
        EXPECT_EQ (light.lightColor, before.lightColor) << key;
        EXPECT_EQ (light.shadowRadius, 7.0f) << key;
    }

    // Missing keys read as 0; colour channels out of a byte's range are limited to it.
    struct Case { const char* stored; uint8_t expected; };
    // 300 and 1e30 clamp to 255, -5 clamps to 0, 12.9 truncates to 12, and text that isn't a
    // number reads as 0.
    const Case cases[] = { { "300", 255 }, { "-5", 0 }, { "12.9", 12 }, { "1e30", 255 }, { "nonsense", 0 } };
    for (const auto& c : cases)
    {
        SxPropertySet nested;
        nested.setValue ("lightColor.red", c.stored);
        nested.setValue ("lightColor.alpha", "255");
        SxPropertySet set;
        SxPropertySet::setNestedSet (set, "light", nested);
        light.loadFromPropertySet (set, "light");
        // Red sits in the second-lowest byte and alpha in the lowest. Green and blue have no keys
        // here, so they read as 0 and the bits above 16 are clear.
        EXPECT_EQ ((light.lightColor >> 8) & 0xFF, c.expected) << c.stored;
        EXPECT_EQ (light.lightColor & 0xFF, 255u);
        EXPECT_EQ (light.lightColor >> 16, 0u);
        EXPECT_EQ (light.shadowRadius, 0.0f);
        EXPECT_EQ (light.lightDirection.azimuth, 0.0f);
    }
}

TEST (ReliefRecords, ShadingCopiesOwnTheirLights)
{
    // The default light plus the added one gives the original two lights.
    auto original = std::make_unique<SxShading>();
    original->lights.add (new SxLight (0.1f, 0.2f, packed (255, 1, 2, 3)));
    original->writeAlpha = true;
    original->gloss = 0.4f;
    original->exposure = 3.0f;

    {
        SxShading copy (*original);
        ASSERT_EQ (copy.lights.size(), 2);
        // Different pointers show the copy made its own lights rather than sharing the original's.
        EXPECT_NE (copy.lights[0], original->lights[0]);
        EXPECT_FALSE (copy.lights[0]->selected); // copies are never selected
        EXPECT_EQ (copy.lights[1]->lightColor, packed (255, 1, 2, 3));
        EXPECT_TRUE (copy.writeAlpha);
        EXPECT_EQ (copy.gloss, 0.4f);
        EXPECT_EQ (copy.exposure, 1.0f); // derived again by prepareLights

        SxShading assigned;
        assigned.lights.add (new SxLight());
        // The assigned shading had two lights before this; afterwards it has exactly two copies,
        // so its old lights were replaced, not kept alongside.
        assigned = *original;
        ASSERT_EQ (assigned.lights.size(), 2);
        EXPECT_EQ (assigned.lights[1]->lightDirection.azimuth, 0.1f);
    }
    // The copies are gone; the original's lights are intact (the sanitizers check the reads).
    ASSERT_EQ (original->lights.size(), 2);
    // Destroying the copies must not free or change these lights, and the first one is still
    // selected.
    EXPECT_TRUE (original->lights[0]->selected);
    EXPECT_EQ (original->lights[1]->lightDirection.elevation, 0.2f);

    // Assigning a shading to itself keeps its lights (unselected, as any copy).
    SxShading& self = *original;
    *original = self;
    // Self-assignment still clears the selection, but it keeps both lights and the other fields.
    ASSERT_EQ (original->lights.size(), 2);
    EXPECT_EQ (original->lights[1]->lightColor, packed (255, 1, 2, 3));
    EXPECT_FALSE (original->lights[0]->selected);
    EXPECT_TRUE (original->writeAlpha);
}
