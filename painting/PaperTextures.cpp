/*
 * Builds paper reliefs from grey textures and uses textures to cut masks and alpha. The three
 * paper operations check their inputs with canTakePaper, let choosePaperTextures reseed the shared
 * generator and pick two indices, prepare each texture at the image's size (cropped and scaled, or
 * stretched whole, then inverted), mix them with blendMask and hand the result to shadeMapImage as
 * the height map. The mask and alpha helpers instead resize the texture once by scale and read it
 * as a tile with wrapped coordinates. Because choosePaperTextures calls setRandomSeed, later users
 * of the program-wide generator continue from that seed.
 */
#include "PaperTextures.h"

#include "filters/Blur.h"
#include "filters/PixelColor.h"
#include "filters/ToneAdjust.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"
#include "resources/ImageNameRegistry.h"
#include "stylise/shading/HeightShading.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    // A draw of 0.6 gives int(0.6 x 4 + 1) = int(3.4) = 3.
    int drawTextureIndex()    { return (int) (seededRandomFloat() * 4.0f + 1.0f); }

    void invert (SxImageAlphaByte& mask) noexcept
    {
        // The index is 64-bit to match getByteCount; each byte is flipped, so 0 becomes 255 and
        // 200 becomes 55.
        for (uint64_t i = 0; i < mask.getByteCount(); ++i)
            mask.data[i] = (uint8_t) (255 - mask.data[i]);
    }

    /** The texture prepared at the image's size: its top-left part drawn over the image
        (stretched whole when fitWhole), inverted. Null when it cannot be loaded. */
    std::unique_ptr<SxImageAlphaByte> preparedTexture (const juce::String& name, int width, int height,
                                                       float textureScale, bool fitWhole)
    {
        std::unique_ptr<SxImageAlphaByte> texture (loadAlphaImageByName (name));

        // A null image or one without pixels both count as "cannot be loaded", so the callers
        // return false.
        if (texture == nullptr || texture->data == nullptr)
            return nullptr;

        std::unique_ptr<SxImageAlphaByte> result;

        if (fitWhole)
        {
            // Stretching resizes the loaded texture in place and reuses its buffer as the result.
            resize (*texture, width, height, 1);
            result = std::move (texture);
        }
        else
        {
            result = std::make_unique<SxImageAlphaByte> (width, height);
            // A scale above 1 is capped at 1, so the source rectangle never leaves the texture.
            // With a 1000-pixel texture and scale 0.5, pixels 0..499 are stretched over the whole
            // image, enlarging the grain.
            const float s = std::min (1.0f, textureScale);
            // Both rectangles use inclusive corner coordinates, hence the -1 on each far edge.
            drawScaled (*result, *texture,
                        { 0.0f, 0.0f, (float) texture->width * s - 1.0f, (float) texture->height * s - 1.0f },
                        { 0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f }, 4);
        }

        // Inversion is applied on both paths.
        invert (*result);
        return result;
    }

    /** Both chosen textures prepared and mixed into one; null when either is missing. */
    std::unique_ptr<SxImageAlphaByte> mixedPaper (const juce::String& baseName, int seed, int width, int height,
                                                  float textureScale, bool fitWhole)
    {
        // The same seed always yields the same pair of names and the same mixing weight.
        const auto choice = choosePaperTextures (seed);
        auto first = preparedTexture (baseName + juce::String (choice.first), width, height, textureScale, fitWhole);
        auto second = preparedTexture (baseName + juce::String (choice.second), width, height, textureScale, fitWhole);

        // Both textures are loaded before the check; if either is missing, nothing is mixed and
        // the paper look is refused.
        if (first == nullptr || second == nullptr)
            return nullptr;

        // The mix is written into the first texture, which becomes the result; the second is then
        // released.
        blendMask (*first, *second, choice.blend);
        return first;
    }

    /** The copy of the texture scaled for tiling, at least 1 x 1. */
    std::unique_ptr<SxImageAlphaByte> tilingCopy (const SxImageAlphaByte& texture, float scale)
    {
        if (texture.data == nullptr || texture.width < 1 || texture.height < 1)
            return nullptr;

        auto copy = std::make_unique<SxImageAlphaByte> (texture);
        // The scaled size is truncated and kept at least 1: a 500-pixel side at scale 0.001 gives
        // int(0.5) = 0, raised to 1.
        resize (*copy, std::max ((int) ((float) texture.width * scale), 1),
                std::max ((int) ((float) texture.height * scale), 1), 1);
        // When the resize leaves no pixels, null is returned so the callers do nothing.
        return copy->data != nullptr ? std::move (copy) : nullptr;
    }

    /** Whether a paper look can run: pixels, numbers within +-kMaxPaperNumber and a texture
        scale above 0. */
    bool canTakePaper (const SxImageRgbaBytes& image, std::initializer_list<float> numbers, float textureScale)
    {
        // A NaN fails both textureScale > 0 and abs(v) <= kMaxPaperNumber, because every
        // comparison with NaN is false.
        return image.hasPixels() && textureScale > 0.0f
            && std::all_of (numbers.begin(), numbers.end(), [] (float v) { return std::abs (v) <= kMaxPaperNumber; });
    }

    uint8_t tiledByte (const SxImageAlphaByte& tile, int x, int y) noexcept
    {
        // The modulo wraps the coordinates onto the tile: with a 64-pixel-wide tile, x = 130 reads
        // column 2. Coordinates are non-negative because the callers loop from 0.
        return tile.data[(size_t) (y % tile.height) * (size_t) tile.width + (size_t) (x % tile.width)];
    }
}

PaperTextureChoice choosePaperTextures (int seed)
{
    // Reseeding here makes the choice reproducible for a given seed.
    setRandomSeed (seed);
    PaperTextureChoice choice;
    choice.first = drawTextureIndex();
    choice.second = drawTextureIndex();

    // Only one redraw is made, so the two indices can still be equal; the mix is then of one
    // texture with itself.
    if (choice.second == choice.first)
        choice.second = drawTextureIndex();

    // The weight is drawn after the indices, so its value depends on whether the redraw took
    // place.
    choice.blend = seededRandomFloat();
    return choice;
}

bool applyNamedPaperTexture (SxImageRgbaBytes& image, int seed, float amount, const juce::String& baseName,
                             float textureScale)
{
    // The texture scale is both bounded as a number and tested to be above 0.
    if (! canTakePaper (image, { amount, textureScale }, textureScale))
        return false;

    auto paper = mixedPaper (baseName, seed, image.getWidth(), image.getHeight(), textureScale, false);

    if (paper == nullptr)
        return false;

    // The depth grows with amount: amount 1 gives 55, amount 0 gives 10.
    shadeMapImage (image, *paper, nullptr, 1.0f, -45.0f, 55.0f, amount * 45.0f + 10.0f, 0.0f, 0.0f);
    return true;
}

bool applyGouachePaper (SxImageRgbaBytes& image, int seed, float amount, float depthFactor, bool lightPaper,
                        float textureScale)
{
    if (! canTakePaper (image, { amount, depthFactor, textureScale }, textureScale))
        return false;

    // The relief starts from the image itself and is inverted, then sharpened with a radius that
    // grows with the image: a longest side of 2048 gives 2048 / 1024 x 0.8 = 1.6.
    SxImageAlphaByte relief (image);
    invert (relief);
    sharpenMaskFractional (relief, relief, 2.2f,
                           (float) std::max (image.getWidth(), image.getHeight()) / 1024.0f * 0.8f);

    auto paper = mixedPaper ("Gouche", seed, image.getWidth(), image.getHeight(), textureScale, false);

    if (paper == nullptr)
        return false;

    // With light paper the weight is 0.35 instead of 0.65.
    blendMask (relief, *paper, lightPaper ? 0.35f : 0.65f);
    // Amount 1 and depth factor 1 give a depth of (45 + 15) x 1 = 60.
    shadeMapImage (image, relief, nullptr, 1.0f, -45.0f, 55.0f, (amount * 45.0f + 15.0f) * depthFactor, 0.0f, 0.35f);
    return true;
}

bool applyRealismPaper (SxImageRgbaBytes& image, int seed, float amount, float depthFactor)
{
    // A fixed texture scale of 1 is passed, so only amount and depthFactor can make this refuse.
    if (! canTakePaper (image, { amount, depthFactor }, 1.0f))
        return false;

    // The textures are stretched whole, so no texture scale applies.
    auto paper = mixedPaper ("Realism-", seed, image.getWidth(), image.getHeight(), 1.0f, true);

    if (paper == nullptr)
        return false;

    // Amount 1 with depth factor 2 gives a depth of 100.
    shadeMapImage (image, *paper, nullptr, 1.0f, -45.0f, 55.0f, amount * 50.0f * depthFactor, 0.0f, 0.35f);
    return true;
}

//==============================================================================
void modulateMaskByTexture (SxImageAlphaByte& mask, const SxImageAlphaByte& texture, float scale, float level,
                            bool levelMode, float mix)
{
    const auto tile = tilingCopy (texture, scale);

    if (tile == nullptr || mask.data == nullptr)
        return;

    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const float t = (float) tiledByte (*tile, x, y);
            int h;

            if (levelMode)
            {
                // Level 0.75 keeps the texture byte, level 0 quarters it, and level 1.75 with t =
                // 200 gives 400, clamped to 255.
                h = std::clamp ((int) ((level + 0.25f) * t), 0, 255);
            }
            else
            {
                float v = brightnessContrastValue (t / 255.0f, -0.15f, 0.0f);
                v = brightnessContrastValue (v, 0.0f, 0.45f);
                h = std::clamp ((int) (v * 255.0f), 0, 255);
            }

            uint8_t& m = mask.data[(size_t) y * (size_t) mask.width + (size_t) x];
            // With mix 0.5, m = 200 and h = 128: 128 / 255 x 200 x 0.5 + 100 = about 150. Mix 0
            // leaves m; mix 1 gives h / 255 x m.
            const float value = (float) h / 255.0f * (float) m * mix + (float) m * (1.0f - mix);
            m = (uint8_t) std::clamp ((int) value, 0, 255);
        }
}

void applyTextureToAlpha (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                          const SxImageAlphaByte& texture, float scale, float threshold, bool softEdge)
{
    const auto tile = tilingCopy (texture, scale);

    if (tile == nullptr || ! source.hasPixels() || ! destination.hasPixels())
        return;

    // Threshold 0.25 gives c = int(191.25) = 191; threshold 1 gives 0, which lets every texture
    // byte pass.
    const int c = (int) (255.0f - threshold * 255.0f);
    // Only the area both images share is read and written.
    const int width = std::min (source.getWidth(), destination.getWidth());
    const int height = std::min (source.getHeight(), destination.getHeight());

    for (int y = 0; y < height; ++y)
    {
        const uint8_t* from = source.getRowPointer (y);
        uint8_t* to = destination.getRowPointer (y);

        for (int x = 0; x < width; ++x)
        {
            const int t = tiledByte (*tile, x, y);
            int v = 0;

            if (t >= c)
            {
                // Soft edge with c = 191 and t = 223 gives 32 / 64 x 255 = 127.5, truncated to
                // 127; c of 255 or more gives 0.
                if (softEdge)
                    v = c >= 255 ? 0 : std::clamp ((int) ((double) (t - c) / (double) (255 - c) * 255.0), 0, 255);
                else if (threshold == 1.0f || c == 0)
                    v = 255;
                else
                    v = std::clamp ((int) ((float) (t - c) / (float) c), 0, 255);
            }

            const uint8_t* p = from + (size_t) x * 4;
            uint8_t* q = to + (size_t) x * 4;
            // Channel 0 is taken as alpha and scaled by v. It is read from p before q[0] is
            // written, which matters when destination is source and p and q are the same pixel.
            const uint8_t alpha = (uint8_t) ((float) v / 255.0f * (float) p[0]);
            q[1] = p[1];
            q[2] = p[2];
            q[3] = p[3];
            q[0] = alpha;
        }
    }
}
