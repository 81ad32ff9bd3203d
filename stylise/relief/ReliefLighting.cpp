/*
 * Lights a relief surface pixel by pixel from a height map, a material and a list of lights.
 * prepareLights must run first: it caches in the shading object each light's direction and scaled
 * colour, the premultiplied ambient colour, the exposure, normalScale and the image size, which
 * illuminatePixel and shadeDiffusePixel then read. illuminateRelief runs two banded passes.
 * precomputeDepthBand first subtracts the material's bump texture from the height map into a depth
 * map. illuminateBand then derives a normal per pixel from that depth and calls illuminatePixel,
 * which layers surface colour, refraction, reflection and overlay before adding ambient,
 * directional, gloss and spot light.
 */
#include "ReliefLighting.h"

#include "ReliefInternal.h"
#include "RowBands.h"

#include "foundation/Compositing.h"
#include "foundation/PixelOps.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace relief;

namespace
{
    /** A texture coordinate limited to 0..limit; NaN (a texture scale of 0) gives 0. */
    float limitTo (float v, float limit) noexcept
    {
        return v > 0.0f ? (v < limit ? v : limit) : 0.0f;
    }

    /** The weight of a spot light at (x, y): 1 within half its radius, 0 beyond it, a
        smooth fall-off between. Its centre lies on the image plane below the light, pushed
        out by the square root of two and held at the far edges. */
    float spotWeight (const SxShading& shading, const SxLight& light, float x, float y) noexcept
    {
        const double c = std::cos (juce::MathConstants<double>::halfPi * light.lightDirection.elevation);
        const double angle = 2.0 * juce::MathConstants<double>::pi * light.lightDirection.azimuth;
        // Example: azimuth 0, elevation 0.5 gives c = cos (pi / 4) = 0.7071 and px = 0.7071 x
        // 1.4142 = 1, already at the right edge; elevation 1 gives c near 0 and a centre in the
        // middle of the image.
        const float px = std::min ((float) (std::cos (angle) * c) * 1.4142133f, 1.0f);
        const float py = std::min ((float) (std::sin (angle) * c) * 1.4142133f, 1.0f);
        const FloatPoint centre { px * shading.imageWidth / 2.0f + shading.imageWidth / 2.0f,
                                  py * shading.imageHeight / 2.0f + shading.imageHeight / 2.0f };
        // Example: a 1000 x 500 image with featherDistance 0.4 gives rho 400, so full weight
        // within 200 pixels of the centre and none beyond 400.
        const float rho = std::max (shading.imageWidth, shading.imageHeight) * light.featherDistance;
        const float delta = distanceBetween (centre, { x, y });
        if (delta > rho)
            return 0.0f;
        if (delta <= rho / 2.0f)
            return 1.0f;
        const float t = (delta - rho / 2.0f) / (rho / 2.0f);
        // The inverse of a smoothstep: t 0.5 gives 1 - 2 x 0.25 = 0.5.
        return 1.0f - (3.0f - 2.0f * t) * squareOf (t);
    }
}

//==============================================================================
float SxMaterial::textureValueAt (float x, float y) const noexcept
{
    // Without texture data the depth pass gets the height unchanged.
    if (bumpTexture == nullptr || bumpTexture->data == nullptr)
        return 0.0f;

    const bool haveMap = heightMap != nullptr && heightMap->samples != nullptr;
    // With a bound map, the texture is looked up where the perspective warp moves the point, using
    // perspective alone as the factor.
    if (perspective != 0.0f && haveMap)
    {
        FloatPoint p { x, y };
        displaceFromCentre (p, *heightMap, perspective);
        x = p.x;
        y = p.y;
    }

    const float tw = (float) bumpTexture->width, th = (float) bumpTexture->height;
    float u, v;
    if (tileTexture)
    {
        // Example: x 300 with both scales 1 on a 256-wide texture gives u 44; a negative remainder
        // is limited to 0 by limitTo.
        u = std::fmod (x / textureScale / renderScale, tw);
        v = std::fmod (y / textureScale / renderScale, th);
    }
    else
    {
        // Stretched over the map; without a bound map the texture lies one to one.
        const float mw = haveMap ? (float) heightMap->width : tw, mh = haveMap ? (float) heightMap->height : th;
        // Example: a 256-wide texture stretched over a 512-wide map puts x 100 at u 50.
        u = tw / mw * x;
        v = th / mh * y;
    }

    uint8_t s = 0;
    sample (*bumpTexture, s, limitTo (u, tw), limitTo (v, th), 1);
    const float weight = textureWeightReduced ? 1.0f : 1.35f;
    // Example: s 200 and textureDepth 1 give 1.35 x 0.03 x 200 x 0.1 = 0.81, or 0.6 when the
    // weight is reduced.
    return weight * 0.03f * (float) s * textureDepth * 0.1f;
}

void displaceFromCentre (FloatPoint& point, const FloatMap& map, float factor) noexcept
{
    const int w = map.width, h = map.height;
    const float height = at (map, cellIndex (point.x, w), cellIndex (point.y, h));
    // Unlike displaceFromPoint, the centre is always the map's own middle. Example: width 200, x
    // 0, height 0.5, factor 1: (0 - 100) / 100 x 0.5 x 2.75 = -1.375, so x becomes 1.375.
    const float cx = (float) (w * 0.5), cy = (float) (h * 0.5);
    float x = point.x - (point.x - cx) / cx * height * 2.75f * factor;
    float y = point.y - (point.y - cy) / cy * height * 2.75f * factor;
    if (x < 0.0f) x = 0.0f;
    if (x >= (float) w) x = (float) (w - 1);
    if (y < 0.0f) y = 0.0f;
    if (y >= (float) h) y = (float) (h - 1);
    point = { x, y };
}

void precomputeDepthBand (FloatMap& depth, const FloatMap& heightMap, const SxMaterial& material, FloatRect band)
{
    // A depth map without samples, or of a different size from the height map, is left untouched.
    if (depth.samples == nullptr || ! sameSize (heightMap, depth.width, depth.height))
        return;
    // A textureDepth of 0 makes every texture value 0, so the texture read is skipped.
    const bool textured = material.bumpTexture != nullptr && material.textureDepth != 0.0f;
    const BandRows rows (band, depth.width, depth.height);
    for (int y = rows.top; y <= rows.bottom; ++y)
    {
        float* out = depth.samples + (size_t) y * (size_t) depth.width;
        for (int x = rows.left; x <= rows.right; ++x)
        {
            const float h = at (heightMap, x, y);
            // Bright texels lower the depth, denting the surface.
            out[x] = textured ? h - material.textureValueAt ((float) x, (float) y) : h;
        }
    }
}

//==============================================================================
void SxShading::prepareLights (const SxImageRgbaBytes& image, const SxMaterial&, bool normalise)
{
    for (auto* light : lights)
    {
        const float a = light->lightDirection.azimuth, e = light->lightDirection.elevation;
        // Azimuth is in full turns and elevation in quarter turns: elevation 1 gives a direction
        // of about (0, 0, 1), pointing straight out of the image plane.
        const float turn = 2.0f * kPi * a, rise = kPi / 2.0f * e;
        light->direction = { std::cos (turn) * std::cos (rise), std::sin (turn) * std::cos (rise), std::sin (rise) };

        const uint32_t c = light->lightColor;
        light->scaledRed = (float) channelOf (c, 8) / 255.0f;
        light->scaledGreen = (float) channelOf (c, 16) / 255.0f;
        light->scaledBlue = (float) channelOf (c, 24) / 255.0f;
        // Alpha sits in the low byte; at this point only alpha carries the light's strength.
        light->scaledAlpha = (float) channelOf (c, 0) / 255.0f * light->lightStrength;
        // Non-directional lights keep 70 percent of their alpha. Directional ones (type 0) scale
        // all four channels by strength / 0.75, so alpha grows with the square of strength:
        // strength 1.5 gives alpha 255 a scaledAlpha of 1.5 x 2 = 3.
        if (light->lightType != 0)
        {
            light->scaledAlpha *= 0.7f;
        }
        else
        {
            const float k = light->lightStrength / 0.75f;
            light->scaledAlpha *= k;
            light->scaledRed *= k;
            light->scaledGreen *= k;
            light->scaledBlue *= k;
        }
    }

    ambientAlpha = (float) channelOf (ambientColor, 0) / 255.0f;
    // The ambient colour channels are premultiplied by the ambient alpha.
    ambientRed = (float) channelOf (ambientColor, 8) / 255.0f * ambientAlpha;
    ambientGreen = (float) channelOf (ambientColor, 16) / 255.0f * ambientAlpha;
    ambientBlue = (float) channelOf (ambientColor, 24) / 255.0f * ambientAlpha;

    exposure = 1.0f;
    // Normalising lights a mid grey (64) with a normal facing out of the image plane, then sets
    // exposure so that grey comes out at 64 again; a lit level of 128 gives 0.5. It relies on the
    // light values cached just above.
    if (normalise)
    {
        uint8_t grey[4] = { 255, 64, 64, 64 };
        shadeDiffusePixel (*this, grey, { 0.0f, 0.0f, 1.0f });
        const int level = (grey[3] + grey[2] + grey[1]) / 3;
        if (level > 0) // a test pixel lit black keeps the exposure at 1
            exposure = 64.0f / (float) level;
    }

    const int w = image.getWidth(), h = image.getHeight();
    if (w > 0 && h > 0 && reliefDepth != 0.0f)
        normalScale = 0.2f / ((float) std::max (w, h) / 1024.0f) / reliefDepth;
    imageWidth = (float) w;
    // The image size is kept for spotWeight, which places spot centres in pixel coordinates.
    imageHeight = (float) h;
}

// Applies only ambient and directional diffuse light, with no specular, gloss, spots or exposure;
// the alpha result adds the pixel's own alpha on top.
void SxShading::shadeDiffusePixel (const SxShading& shading, uint8_t* pixel, const FloatVec3& normal)
{
    const float fa = (float) pixel[0] / 255.0f, fr = (float) pixel[1] / 255.0f;
    const float fg = (float) pixel[2] / 255.0f, fb = (float) pixel[3] / 255.0f;
    float A = fa * shading.ambientAlpha, R = fr * shading.ambientRed;
    float G = fg * shading.ambientGreen, B = fb * shading.ambientBlue;
    for (const auto* light : shading.lights)
    {
        const float d = facing (normal, light->direction);
        // Testing for not greater than zero also skips a NaN facing value.
        if (light->lightType != 0 || ! (d > 0.0f))
            continue;
        A += fa * light->scaledAlpha * d;
        R += fr * light->scaledRed * d;
        G += fg * light->scaledGreen * d;
        B += fb * light->scaledBlue * d;
    }
    pixel[0] = byteOf (std::max (A + fa, 0.0f) * 255.0f);
    pixel[1] = byteOf (std::max (R, 0.0f) * 255.0f);
    pixel[2] = byteOf (std::max (G, 0.0f) * 255.0f);
    pixel[3] = byteOf (std::max (B, 0.0f) * 255.0f);
}

//==============================================================================
void SxShading::illuminatePixel (const SxShading& shading, const SxImageRgbaBytes* source, uint8_t* pixel,
                                 const FloatVec3& n, const SxMaterial& material, float opacity,
                                 float height, float x, float y)
{
    // The work happens on a copy; the pixel is written only by the final blend.
    uint8_t c[4] = { pixel[0], pixel[1], pixel[2], pixel[3] };
    if (shading.useSurfaceColor)
        compositePixelOverFloatOpacity (c, shading.surfaceColor, 1.0f);

    if (material.refraction > 0.0f && source != nullptr && source->hasPixels())
    {
        const float sw = (float) (source->getWidth() - 1), sh = (float) (source->getHeight() - 1);
        // Refraction reads the source shifted against the normal by height x refraction: height
        // 0.5, n.x 0.2 and refraction 10 read one pixel to the left.
        const float qx = std::min (std::max (x - height * n.x * material.refraction, 0.0f), sw);
        const float qy = std::min (std::max (y - height * n.y * material.refraction, 0.0f), sh);
        uint8_t q[4];
        sample (*source, q, qx, qy, 1);
        if (shading.useSurfaceColor)
            compositePixelOver (q, shading.surfaceColor);
        compositePixelOverFloatOpacity (c, loadPixel (q), 1.0f);
    }

    // Reflection and overlay change only the colour channels; alpha stays that of c.
    uint8_t r = c[1], g = c[2], b = c[3];
    const SxImageRgbaBytes* environment = material.environmentImage;
    if (material.reflection != 0.0f && environment != nullptr && environment->hasPixels() && source != nullptr
        && source->hasPixels())
    {
        const float ew = (float) environment->getWidth(), eh = (float) environment->getHeight();
        const float u = ew / (float) source->getWidth() * x, v = eh / (float) source->getHeight() * y;
        const float ex = n.x * (n.x >= 0.0f ? ew - u : u) + u;
        // Positive normal components push the lookup towards the far edge and negative ones
        // towards 0: with width 100 and u 40, n.x 0.5 gives 70 and n.x -0.5 gives 20.
        const float ey = n.y * (n.y >= 0.0f ? eh - v : v) + v;
        uint8_t q[4];
        sample (*environment, q, std::min (std::max (ex, 0.0f), ew - 1.0f), std::min (std::max (ey, 0.0f), eh - 1.0f), 1);
        const float keep = 1.0f - material.reflection;
        r = byteOf ((float) r * keep + (float) q[1] * material.reflection);
        g = byteOf ((float) g * keep + (float) q[2] * material.reflection);
        b = byteOf ((float) b * keep + (float) q[3] * material.reflection);
    }

    const SxImageRgbaBytes* overlay = material.overlayImage;
    if (material.overlayAmount != 0.0f && overlay != nullptr && overlay->hasPixels())
    {
        const float ow = (float) overlay->getWidth(), oh = (float) overlay->getHeight();
        // The overlay uses the pixel position unscaled and a quarter of the normal's pull.
        const float ox = n.x * 0.25f * (n.x >= 0.0f ? ow - x : x) + x;
        const float oy = n.y * 0.25f * (n.y >= 0.0f ? oh - y : y) + y;
        uint8_t q[4];
        sample (*overlay, q, std::min (std::max (ox, 0.0f), ow - 1.0f), std::min (std::max (oy, 0.0f), oh - 1.0f), 1);
        const float keep = 1.0f - material.overlayAmount;
        r = byteOf ((float) q[1] * material.overlayAmount + (float) r * keep);
        g = byteOf ((float) q[2] * material.overlayAmount + (float) g * keep);
        b = byteOf ((float) q[3] * material.overlayAmount + (float) b * keep);
    }

    const float fa = (float) c[0] / 255.0f, fr = (float) r / 255.0f, fg = (float) g / 255.0f, fb = (float) b / 255.0f;
    float A = fa * shading.ambientAlpha, R = fr * shading.ambientRed;
    float G = fg * shading.ambientGreen, B = fb * shading.ambientBlue;

    for (const auto* light : shading.lights)
    {
        if (light->lightType != 0)
            continue;
        const FloatVec3& dir = light->direction;
        const float d = facing (n, dir);
        if (d > 0.0f)
        {
            A += light->scaledAlpha * fa * d;
            R += light->scaledRed * fr * d;
            G += light->scaledGreen * fg * d;
            B += light->scaledBlue * fb * d;
            // The highlight adds the light's colour rather than the surface's, so it can lighten
            // beyond the pixel's own hue.
            const float s = highlightOf (material, d);
            A += light->scaledAlpha * s;
            R += light->scaledRed * s;
            G += light->scaledGreen * s;
            B += light->scaledBlue * s;
        }
        // Gloss is checked for every directional light, even one facing away, because it uses its
        // own mirrored product e. Example: e 1 gives (0.16 + 0.84 - 0.024) x gloss = 0.976 x
        // gloss.
        if (shading.gloss > 0.0f)
        {
            // The glossy highlight mirrors the normal's y.
            const float e = dir.x * n.x - dir.y * n.y + dir.z * n.z;
            if (e > 0.0f)
            {
                const float f = std::max (std::sqrt (e) * 0.16f + e * 0.84f - 0.024f, 0.0f) * shading.gloss;
                const float k = light->scaledAlpha * 0.6667f;
                R += k * fr * f;
                G += k * fg * f;
                B += k * fb * f;
                A += k * fa * f;
                const float t = squareOf (std::pow (f, 2.346f)) * 2.346f * 0.44f * k;
                R += t;
                G += t;
                B += t;
                A += t;
            }
        }
    }

    float SA = 0.0f, SR = 0.0f, SG = 0.0f, SB = 0.0f;
    for (const auto* light : shading.lights)
    {
        // Only type 1 lights are spots; types other than 0 and 1 add nothing in either loop.
        if (light->lightType != 1)
            continue;
        const float w = spotWeight (shading, *light, x, y);
        SR += w * light->scaledRed;
        SG += w * light->scaledGreen;
        SB += w * light->scaledBlue;
        SA += w * light->scaledAlpha;
    }

    // Exposure scales only ambient, directional and gloss light; spots are blended in afterwards
    // and the pixel's alpha is added later.
    A *= shading.exposure;
    R *= shading.exposure;
    G *= shading.exposure;
    B *= shading.exposure;

    if (SA > 0.0f)
    {
        // The spots lie over the lit colour.
        const float lit = (1.0f - A) * SA + A;
        // Example: A 0.5 and SA 0.5 give lit 0.75, so R = (0.5 x SR + 0.25 x R) / 0.75.
        R = (SA * SR + (lit - SA) * R) / lit;
        G = (SA * SG + (lit - SA) * G) / lit;
        B = (SA * SB + (lit - SA) * B) / lit;
        A = lit;
    }
    // The pixel's own alpha is added to the lit alpha, as in shadeDiffusePixel.
    A += fa;

    // Packed with alpha in the low byte, then blended into the pixel by opacity.
    const uint32_t lit = (uint32_t) unitByte (A) | (uint32_t) unitByte (R) << 8
                       | (uint32_t) unitByte (G) << 16 | (uint32_t) unitByte (B) << 24;
    lerpPixel (pixel, lit, opacity);
}

//==============================================================================
void SxShading::illuminateBand (const SxShading& shading, const SxImageRgbaBytes& source, SxImageRgbaBytes& target,
                                const SxImageAlphaByte* mask, const FloatMap& depth, const SxMaterial& material,
                                float opacity, FloatRect band)
{
    // Mismatched inputs leave the band as it was; fully transparent pixels are skipped.
    if (inputsMatch (source, target, mask, depth))
        illuminateRows (shading, source, target, mask, [&depth] (int x, int y) { return at (depth, x, y); },
                        material, opacity, band, true);
}

void SxShading::illuminateRelief (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte* mask,
                                  const FloatMap& heightMap, const SxMaterial& material, float opacity)
{
    // A relief depth of 0 or NaN leaves the target unchanged.
    if (! inputsMatch (source, target, mask, heightMap) || reliefDepth == 0.0f || std::isnan (reliefDepth))
        return;

    // Refraction reads the source away from the pixel being lit, possibly in another band.
    std::unique_ptr<SxImageRgbaBytes> sourceCopy;
    // Reflection uses only the source's size, so the copy is needed only for refraction.
    if (&source == &target && material.refraction > 0.0f)
        sourceCopy.reset (cloneRgbaImage (source));
    const SxImageRgbaBytes& input = sourceCopy != nullptr ? *sourceCopy : source;

    const int w = target.getWidth(), h = target.getHeight();
    // The depth map lives here and is shared by reference with every band of both passes.
    FloatMap depth (w, h);

    runInRowBands (w, h,
                   [&] (const FloatRect& band) -> std::unique_ptr<juce::Thread>
                   { return std::make_unique<PrecomputeDepthThread> (depth, heightMap, material, band); },
                   [&] (const FloatRect& band) { precomputeDepthBand (depth, heightMap, material, band); });

    // Each normal reads the rows above and below, so the second pass starts only after
    // every band of the first has finished.
    runInRowBands (w, h,
                   [&] (const FloatRect& band) -> std::unique_ptr<juce::Thread>
                   { return std::make_unique<Illuminate3DThread> (*this, input, target, mask, depth, material, opacity, band); },
                   [&] (const FloatRect& band) { illuminateBand (*this, input, target, mask, depth, material, opacity, band); });
}

//==============================================================================
PrecomputeDepthThread::PrecomputeDepthThread (FloatMap& d, const FloatMap& map, const SxMaterial& m, FloatRect b)
    : juce::Thread ("PrecomputeDepthThread"), depth (d), heightMap (map), material (m), band (b)
{
}

void PrecomputeDepthThread::run()
{
    // Runs one band of the depth pass.
    precomputeDepthBand (depth, heightMap, material, band);
}

Illuminate3DThread::Illuminate3DThread (const SxShading& s, const SxImageRgbaBytes& src, SxImageRgbaBytes& t,
                                        const SxImageAlphaByte* m, const FloatMap& d, const SxMaterial& mat,
                                        float o, FloatRect b)
    : juce::Thread ("Illuminate3DThread"), shading (s), source (src), target (t), mask (m), depth (d),
      material (mat), opacity (o), band (b)
{
}

void Illuminate3DThread::run()
{
    // Runs one band of the lighting pass over the shared depth map.
    SxShading::illuminateBand (shading, source, target, mask, depth, material, opacity, band);
}
