#pragma once

#include "filters/BlurMaps.h"
#include "foundation/Geometry.h"

#include <juce_core/juce_core.h>
#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;
class SxPropertySet;

/** The records of relief lighting: a colour image lit as a surface whose height is a
    FloatMap. SxLight is one light and the shadow it casts, SxMaterial how the surface
    reflects and what roughens it, SxShading the shading settings and the ordered lights.

    Packed colours are the straight-alpha words of the pixel images:
    A | R << 8 | G << 16 | B << 24. The lighting passes are in ReliefLighting.h. */

//==============================================================================
/** An angle in degrees, so the degree constructor of SxLight cannot be mistaken for the
    one that takes fractions. */
struct SxDegrees
{
    explicit SxDegrees (float degrees) noexcept : value (degrees) {}
    float value;
};

/** Where a light stands: azimuth as a fraction of a full turn around the image plane,
    elevation as a fraction of a right angle above it (1.0 = straight down). */
struct SxLightDirection
{
    float azimuth = -0.375f;
    float elevation = 0.5f;
};

//==============================================================================
/** One light. lightType 0 is a directional light (diffuse light and highlights), 1 a spot
    light (a coloured spot on the image plane); both cast shadows, other types only cast
    shadows. */
class SxLight
{
public:
    /** The defaults: a directional white light of alpha 127 from the upper left at 45
        degrees, whose direction is (-0.5, -0.5, 0.7071). */
    SxLight();

    /** Azimuth and elevation as fractions (as stored); the rest as the defaults. */
    SxLight (float azimuth, float elevation, uint32_t lightColor);

    /** Azimuth and elevation in degrees: azimuth = (degrees - 90) / 360 and
        elevation = degrees / 360. The elevation is divided by 360, not 90, as stored
        looks expect: 55 degrees gives 0.152778. */
    SxLight (SxDegrees azimuth, SxDegrees elevation, uint32_t lightColor);

    virtual ~SxLight() = default;

    /** Stores the light as a nested set under key of set (plist XML text). */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the light back from the nested set under key; every missing value reads as 0
        and colour channels are limited to 0..255. Without a nested set under key the light
        is left as it is. direction and the scaled colour are not recomputed here:
        SxShading::prepareLights derives them before any use. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    /** The unit vector towards the light of azimuth a and elevation e, in double precision:
        (cos 2 pi a cos pi/2 e, sin 2 pi a cos pi/2 e, sin pi/2 e). */
    static FloatVec3 directionFromAngles (float azimuth, float elevation) noexcept;

    int lightType = 0;
    SxLightDirection lightDirection;
    uint32_t lightColor = 0xFFFFFF7Fu;      // alpha 127, white
    float lightStrength = 0.5f;
    uint32_t shadowColor = 0x000000FFu;     // opaque black
    float shadowStrength = 0.6f;            // times 255 gives the shadow's alpha
    float shadowHeight = 10.0f;             // pixels at render scale 1
    float shadowRadius = 10.0f;
    float featherDistance = 0.375f;         // spot radius as a fraction of the larger side
    FloatVec3 direction;

    // Derived by SxShading::prepareLights.
    float scaledAlpha = 0.0f, scaledRed = 0.0f, scaledGreen = 0.0f, scaledBlue = 0.0f;

    bool selected = false;

private:
    JUCE_LEAK_DETECTOR (SxLight)
};

//==============================================================================
/** How the surface reflects and what roughens it. The material refers to its height map
    and images without owning them: their owners keep them alive while it is used. */
class SxMaterial
{
public:
    SxMaterial();
    virtual ~SxMaterial() = default;

    /** Binds the height map (or none) and derives specularExponent, specularMultiplier and
        renderScale = max(map width, map height) / 1024 (1.0 without a map). Callers that
        work at another scale overwrite renderScale afterwards. */
    void setup (FloatMap* map, bool reducedTextureWeight) noexcept;

    /** The height the bump texture takes away at (x, y) of the height map: 0 without a
        texture, else 1.35 (1.0 when textureWeightReduced) x 0.03 x the bilinear texture
        byte x textureDepth x 0.1. The lookup is displaced from the map's centre by
        perspective, and the texture is tiled at textureScale x renderScale or stretched
        over the map. */
    float textureValueAt (float x, float y) const noexcept;

    bool textureWeightReduced = false;
    float specularStrength = 0.15f;         // used doubled
    float roughness = 1.0f;
    float reflection = 0.2f;
    float refraction = 0.0f;
    float textureDepth = 0.3f;
    float textureScale = 0.5f;
    bool tileTexture = false;
    float overlayAmount = 0.0f;
    float perspective = 0.0f;
    FloatMap* heightMap = nullptr;
    SxImageRgbaBytes* environmentImage = nullptr;
    SxImageRgbaBytes* overlayImage = nullptr;
    SxImageAlphaByte* bumpTexture = nullptr;
    float renderScale = 1.0f;
    float specularMultiplier = 0.0f;        // (1 - 0.75 roughness) x 2 + 1
    float specularExponent = 0.0f;          // ((1 - (0.65 roughness + 0.2) + 0.1) x 10) squared

private:
    void deriveSpecular() noexcept;

    JUCE_LEAK_DETECTOR (SxMaterial)
};

//==============================================================================
/** The shading settings and the lights, which the shading owns. */
class SxShading
{
public:
    /** The defaults and one default light, marked selected. */
    SxShading();

    /** Copies the stored settings and makes new lights that copy every field of the other's
        lights except selected, which is false in every copy. The ambient floats and
        exposure are derived again by prepareLights. */
    SxShading (const SxShading& other);

    /** The same copy into this shading; its previous lights are deleted once the copies
        exist, so assigning a shading to itself keeps its lights. */
    SxShading& operator= (const SxShading& other);

    /** Deletes every light. */
    virtual ~SxShading() = default;

    //==============================================================================
    // The lighting passes (ReliefLighting.cpp and ReliefVariants.cpp).

    /** Derives the lights' direction and scaled colours, the ambient floats, exposure,
        normalScale and the image size from the stored values. With normalise, exposure
        brings a grey test pixel lit flat back to its grey (it stays 1 when that pixel comes
        out black). normalScale is left as it was for an image without pixels or a
        reliefDepth of 0. */
    void prepareLights (const SxImageRgbaBytes& image, const SxMaterial& material, bool normalise);

    /** Lights target in place as a surface of the given heights; see ReliefLighting.h. */
    void illuminateRelief (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                           const FloatMap& heightMap, const SxMaterial& material, float opacity);

    static void illuminateBand (const SxShading& shading, const SxImageRgbaBytes& source, SxImageRgbaBytes& target,
                                const SxImageAlphaByte* mask, const FloatMap& depth, const SxMaterial& material,
                                float opacity, FloatRect band);

    static void illuminateBandTextured (const SxShading& shading, const SxImageRgbaBytes& source, SxImageRgbaBytes& target,
                                        const SxImageAlphaByte* mask, const FloatMap& heightMap, const SxMaterial& material,
                                        float opacity, FloatRect band);

    static void illuminatePixel (const SxShading& shading, const SxImageRgbaBytes* source, uint8_t* pixel,
                                 const FloatVec3& normal, const SxMaterial& material, float opacity,
                                 float height, float x, float y);

    static void shadeDiffusePixel (const SxShading& shading, uint8_t* pixel, const FloatVec3& normal);

    //==============================================================================
    uint32_t ambientColor = 0xFFFFFF7Fu;    // alpha 127, white; its alpha weights it
    float gloss = 0.0f;
    float reliefDepth = 1.0f;
    float imageWidth = 0.0f, imageHeight = 0.0f;
    bool writeAlpha = false;
    uint32_t surfaceColor = 0xFFFFFFFFu;
    bool useSurfaceColor = false;
    float normalScale = 0.02f;

    // Derived by prepareLights.
    float ambientAlpha = 0.0f, ambientRed = 0.0f, ambientGreen = 0.0f, ambientBlue = 0.0f;

    juce::OwnedArray<SxLight> lights;

    float exposure = 1.0f;

private:
    void copySettingsFrom (const SxShading& other);

    JUCE_LEAK_DETECTOR (SxShading)
};
