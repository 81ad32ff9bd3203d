/*
 * Implements the relief records: a light's unit direction from fractional angles, its storage as a
 * nested property set that keeps each colour as four numbered channels, a material's specular
 * constants and render scale, and shading copies that get lights of their own. Colours are written
 * as prefix.red, .green, .blue and .alpha and are packed again as A | R << 8 | G << 16 | B << 24.
 * specularMultiplier and specularExponent follow roughness as it was at construction or at the
 * last setup, so roughness must be set before setup.
 */
#include "ReliefRecords.h"

#include "foundation/PropertySet.h"
#include "foundation/StoredText.h"

#include <cmath>

namespace
{
    /** A stored colour channel: the number cut towards zero and kept within a byte (a
        damaged value never wraps round into another colour). */
    uint32_t storedChannel (const SxPropertySet& set, const char* key) noexcept
    {
        const double v = set.getDoubleValue (key, 0.0);
        // The negated test also sends NaN to 0. For example, -3 and NaN give 0, 12.9 gives 12 and
        // 300 gives 255.
        if (! (v > 0.0))
            return 0;
        return v < 255.0 ? (uint32_t) v : 255u;
    }

    uint32_t loadColour (const SxPropertySet& set, const juce::String& prefix)
    {
        // Alpha goes in the low byte. Red 255, alpha 255 and the other channels 0 pack to
        // 0x0000FFFF.
        return storedChannel (set, (prefix + ".alpha").toRawUTF8())
             | storedChannel (set, (prefix + ".red").toRawUTF8()) << 8
             | storedChannel (set, (prefix + ".green").toRawUTF8()) << 16
             | storedChannel (set, (prefix + ".blue").toRawUTF8()) << 24;
    }

    void saveColour (SxPropertySet& set, const juce::String& prefix, uint32_t colour)
    {
        // Each channel is written as the whole number of its byte, which loadColour reads back
        // exactly.
        set.setDoubleValue (prefix + ".red", (float) ((colour >> 8) & 0xFF));
        set.setDoubleValue (prefix + ".green", (float) ((colour >> 16) & 0xFF));
        set.setDoubleValue (prefix + ".blue", (float) ((colour >> 24) & 0xFF));
        set.setDoubleValue (prefix + ".alpha", (float) (colour & 0xFF));
    }
}

//==============================================================================
SxLight::SxLight() : direction (directionFromAngles (lightDirection.azimuth, lightDirection.elevation))
{
}

// The constructors derive direction at once, so a light has a direction before prepareLights runs.
// The default constructor reads lightDirection, which is declared, and so initialised, before
// direction.
SxLight::SxLight (float azimuth, float elevation, uint32_t colour)
    : lightDirection { azimuth, elevation }, lightColor (colour),
      direction (directionFromAngles (azimuth, elevation))
{
}

SxLight::SxLight (SxDegrees azimuth, SxDegrees elevation, uint32_t colour)
    : SxLight ((azimuth.value - 90.0f) / 360.0f, elevation.value / 360.0f, colour)
{
}

FloatVec3 SxLight::directionFromAngles (float azimuth, float elevation) noexcept
{
    const double a = 2.0 * juce::MathConstants<double>::pi * azimuth;
    const double e = juce::MathConstants<double>::halfPi * elevation;
    double x = std::cos (a) * std::cos (e), y = std::sin (a) * std::cos (e), z = std::sin (e);
    // The angles already give unit length in exact arithmetic. The division only trims the
    // rounding of cos and sin, and the test keeps a zero length from being divided by.
    const double length = std::sqrt (x * x + y * y + z * z);
    if (length > 0.0)
    {
        x /= length;
        y /= length;
        z /= length;
    }
    return { (float) x, (float) y, (float) z };
}

void SxLight::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    // Only the stored fields are saved. direction and the scaled colours are left out because
    // prepareLights derives them.
    SxPropertySet nested;
    nested.setIntValue ("lightType", lightType);
    nested.setDoubleValue ("lightDirection.azimuth", lightDirection.azimuth);
    nested.setDoubleValue ("lightDirection.elevation", lightDirection.elevation);
    saveColour (nested, "lightColor", lightColor);
    nested.setDoubleValue ("lightStrength", lightStrength);
    saveColour (nested, "shadowColor", shadowColor);
    nested.setDoubleValue ("shadowStrength", shadowStrength);
    nested.setDoubleValue ("shadowHeight", shadowHeight);
    nested.setDoubleValue ("shadowRadius", shadowRadius);
    nested.setDoubleValue ("featherDistance", featherDistance);
    nested.setIntValue ("selected", selected ? 1 : 0);
    SxPropertySet::setNestedSet (set, key, nested);
}

void SxLight::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    // Through the guarded parse: nesting a few hundred thousand levels deep overflows the
    // framework parser's stack.
    const auto xml = parseStoredXml (set.getValue (key, {}));
    if (xml == nullptr)
        return;
    SxPropertySet nested;
    nested.fromPlistXml (*xml);

    const auto number = [&nested] (const char* name) { return (float) nested.getDoubleValue (name, 0.0); };
    lightType = nested.getIntValue ("lightType", 0);
    lightDirection.azimuth = number ("lightDirection.azimuth");
    lightDirection.elevation = number ("lightDirection.elevation");
    lightColor = loadColour (nested, "lightColor");
    lightStrength = number ("lightStrength");
    shadowColor = loadColour (nested, "shadowColor");
    shadowStrength = number ("shadowStrength");
    shadowHeight = number ("shadowHeight");
    shadowRadius = number ("shadowRadius");
    featherDistance = number ("featherDistance");
    selected = nested.getIntValue ("selected", 0) != 0;
}

//==============================================================================
SxMaterial::SxMaterial()
{
    // With the default roughness of 1, this gives specularMultiplier 1.5 and specularExponent ((1
    // - 0.85 + 0.1) x 10) squared = 6.25.
    deriveSpecular();
}

void SxMaterial::deriveSpecular() noexcept
{
    // Roughness 0 gives multiplier 3 and exponent 81. A rougher surface gets a lower exponent, so
    // d raised to it falls off more slowly and the highlight is broader.
    specularMultiplier = (1.0f - 0.75f * roughness) * 2.0f + 1.0f;
    specularExponent = squareOf ((1.0f - (0.65f * roughness + 0.2f) + 0.1f) * 10.0f);
}

void SxMaterial::setup (FloatMap* map, bool reducedTextureWeight) noexcept
{
    textureWeightReduced = reducedTextureWeight;
    heightMap = map;
    deriveSpecular();
    // A 2048 x 1536 map gives 2.0. Only the pointer is kept, so the map must stay alive while the
    // material is used.
    renderScale = map != nullptr ? (float) std::max (map->width, map->height) / 1024.0f : 1.0f;
}

//==============================================================================
SxShading::SxShading()
{
    auto* light = lights.add (new SxLight (-0.375f, 0.5f, 0xFFFFFF7Fu));
    light->selected = true;
}

// Before the copy, the members start at their defaults: no lights, exposure 1 and ambient floats
// 0. These derived fields are not copied.
SxShading::SxShading (const SxShading& other)
{
    copySettingsFrom (other);
}

SxShading& SxShading::operator= (const SxShading& other)
{
    // Unlike the copy constructor, assignment leaves this shading's ambient floats and exposure as
    // they were.
    copySettingsFrom (other);
    return *this;
}

void SxShading::copySettingsFrom (const SxShading& other)
{
    // The copies are made before the old lights go, so other may be this shading.
    juce::OwnedArray<SxLight> copies;
    // Each light is copied by its copy constructor, so direction and the scaled colours come
    // along.
    for (const auto* light : other.lights)
    {
        auto* copy = copies.add (new SxLight (*light));
        copy->selected = false;
    }

    ambientColor = other.ambientColor;
    gloss = other.gloss;
    reliefDepth = other.reliefDepth;
    imageWidth = other.imageWidth;
    imageHeight = other.imageHeight;
    writeAlpha = other.writeAlpha;
    surfaceColor = other.surfaceColor;
    useSurfaceColor = other.useSurfaceColor;
    normalScale = other.normalScale;
    // After the swap, copies holds the old lights and deletes them when it goes out of scope.
    lights.swapWith (copies);
}
