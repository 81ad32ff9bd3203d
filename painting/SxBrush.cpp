/*
 * Renders the brush tip and serves it. renderTip rebuilds the stamp from diameter, softness,
 * strength and the optional texture, drops both owned images and forgets the recorded scaled tip.
 * getScaledTip builds the tip on demand and returns either the tip itself or a copy cached for one
 * size, recording which image it handed out. tipValueAt reads only that recorded image, so it
 * gives 0 until a getScaledTip follows each rebuild. The pencil brush differs only in the ring
 * profile it passes to renderTip.
 */
#include "SxBrush.h"

#include "foundation/PixelOps.h"
#include "foundation/PixelOpsInternal.h"

#include <cmath>

using pixelops::clampByte;
using pixelops::truncToInt;

SxBrush::SxBrush (float d, float soft, float str)
    : diameter (d), softness (soft), strength (str)
{
}

SxBrush::~SxBrush()
{
    // The owned images go in the order tip, resampled tip, texture.
    tip.reset();
    scaledTip.reset();
    texture.reset();
}

void SxBrush::buildTip()
{
    renderTip (RingProfile::smoothstep);
}

void SxPencilBrush::buildTip()
{
    renderTip (RingProfile::fourthPower);
}

bool SxBrush::setTexture (std::unique_ptr<SxImageAlphaByte> newTexture)
{
    // Null is accepted and clears the texture; a non-null image must have pixels.
    if (newTexture != nullptr && (newTexture->width < 1 || newTexture->height < 1 || newTexture->data == nullptr))
        return false;
    texture = std::move (newTexture);
    return true;
}

void SxBrush::renderTip (RingProfile ring)
{
    tip.reset();
    currentScaledTip = nullptr;
    scaledTip.reset();

    // Diameter 10.2 gives n = int(11.19) = 11; a diameter of 0 or less gives 1.
    const int n = std::max (truncToInt (diameter + 0.99f), 1);
    int h = n;
    if (texture != nullptr)
        h = (int) std::min (std::max ((int64_t) n * texture->height / texture->width, (int64_t) 1), (int64_t) 1 << 30);

    tip = std::make_unique<SxImageAlphaByte> (n, h);

    const float cx = (float) n * 0.5f, cy = (float) h * 0.5f;
    const float R = diameter * 0.5f;
    // Diameter 20 and softness 0.25 give R = 10 and inner = 7.5: a ring 2.5 pixels wide, with inv
    // = 0.4.
    const float inner = R - R * softness;
    const float inv = R > inner ? 1.0f / (R - inner) : 0.0f; // an empty ring never reads it

    // A texture is stretched corner to corner; a one-pixel side would divide by zero.
    float sx = 0.0f, sy = 0.0f;
    if (texture != nullptr)
    {
        // A 64-wide texture over n = 11 gives sx = 63 / 10 = 6.3, so column 10 reads texel 63, the
        // last one.
        sx = (float) (texture->width - 1) / (n > 1 ? (float) (n - 1) : 0.0001f);
        sy = (float) (texture->height - 1) / (h > 1 ? (float) (h - 1) : 0.0001f);
    }

    for (int i = 0; i < h; ++i)
    {
        uint8_t* row = tip->data + (size_t) i * (size_t) n;
        for (int j = 0; j < n; ++j)
        {
            const float r = std::sqrt (((float) j - cx) * ((float) j - cx) + ((float) i - cy) * ((float) i - cy));
            float v = 0.0f;
            if (r < inner)
                v = strength;
            else if (r < R)
            {
                const float w = (R - r) * inv;
                // At w = 0.5 the smoothstep gives (3 - 1) x 0.25 = 0.5 of strength, while the
                // fourth power gives 0.0625.
                v = (ring == RingProfile::fourthPower && texture == nullptr) ? w * w * w * w * strength
                                                                             : (3.0f - 2.0f * w) * w * w * strength;
            }

            if (texture == nullptr)
            {
                // Limited rather than wrapped: a strength above 1 must not turn dark.
                row[j] = (uint8_t) clampByte (truncToInt (v * 255.0f));
                continue;
            }
            const int tx = std::min (std::max (truncToInt ((float) j * sx), 0), texture->width - 1);
            const int ty = std::min (std::max (truncToInt ((float) i * sy), 0), texture->height - 1);
            const uint8_t texel = texture->data[(size_t) ty * (size_t) texture->width + (size_t) tx];
            // Texel 200 under value 0.5 gives 100.
            row[j] = (uint8_t) clampByte (truncToInt ((float) texel * v));
        }
    }
}

SxImageAlphaByte* SxBrush::getScaledTip (float scale)
{
    if (tip == nullptr)
        buildTip();

    const int w = std::max (truncToInt ((float) tip->width * scale), 1);
    const int h = std::max (truncToInt ((float) tip->height * scale), 1);

    // At the tip's own size the tip is returned and the cached copy is left alone, so a later call
    // at the copy's size still finds it.
    if (tip->width == w && tip->height == h)
        currentScaledTip = tip.get();
    else if (scaledTip != nullptr && scaledTip->width == w && scaledTip->height == h)
        currentScaledTip = scaledTip.get();
    else
    {
        scaledTip = std::make_unique<SxImageAlphaByte> (w, h);
        drawScaled (*scaledTip, *tip,
                    { 0.0f, 0.0f, (float) (tip->width - 1), (float) (tip->height - 1) },
                    { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) }, 1);
        currentScaledTip = scaledTip.get();
    }
    return currentScaledTip;
}

uint8_t SxBrush::tipValueAt (float x, float y) const
{
    if (currentScaledTip == nullptr || currentScaledTip->data == nullptr)
        return 0;
    const int col = truncToInt (x), row = truncToInt (y);
    if (col < 0 || row < 0 || col >= currentScaledTip->width || row >= currentScaledTip->height)
        return 0;
    return currentScaledTip->data[(size_t) row * (size_t) currentScaledTip->width + (size_t) col];
}
