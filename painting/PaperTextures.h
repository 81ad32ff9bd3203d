#pragma once

#include "foundation/PixelImage.h"

namespace juce { class String; }

/** Paper looks. The three paper operations pick two of four grey textures, named a base
    name followed by a digit 1..4, at random from a seed (reseeding the program-wide
    generator), mix them and light the image as if its surface had the mixed relief. The
    embedded papers are "Gouche1".."Gouche4" and "Realism-1".."Realism-4".

    Each returns false and leaves the image as it is when a texture cannot be loaded by name,
    the image has no pixels, a number is NaN or beyond +-kMaxPaperNumber (amounts and depth
    factors are about 1; far larger ones only saturate the light), or the texture scale is
    not above 0. */
constexpr float kMaxPaperNumber = 10000.0f;

/** The textures' names "<baseName><p>", "<baseName><q>" and their mixing weight as the
    seed picks them: p, q in 1..4, q drawn once more when it equals p. */
struct PaperTextureChoice
{
    int first = 1, second = 1;
    float blend = 0.0f;
};

PaperTextureChoice choosePaperTextures (int seed);

/** The two textures' top-left part (texture scale, taken as 1 above 1) stretched over the
    image, lit with a depth of amount x 45 + 10. */
bool applyNamedPaperTexture (SxImageRgbaBytes& image, int seed, float amount, const juce::String& baseName,
                             float textureScale);

/** Gouache relief: the inverted, sharpened grey of the image mixed with the "Gouche"
    textures, the paper taking 35 % (light paper) or 65 % of it. */
bool applyGouachePaper (SxImageRgbaBytes& image, int seed, float amount, float depthFactor, bool lightPaper,
                        float textureScale);

/** The "Realism-" textures, each stretched whole over the image. */
bool applyRealismPaper (SxImageRgbaBytes& image, int seed, float amount, float depthFactor);

//==============================================================================
/** Modulates the mask by the texture, resized by scale (at least 1 x 1) and tiled:
    h = the texture byte lifted by level (level mode) or through a fixed brightness and
    contrast curve, then m = h / 255 x m x mix + m x (1 - mix). */
void modulateMaskByTexture (SxImageAlphaByte& mask, const SxImageAlphaByte& texture, float scale, float level,
                            bool levelMode, float mix);

/** Cuts the alpha of the source's pixels by the texture (resized by scale, at least 1 x 1,
    and tiled) into destination, which may be the source; only the area the two share is
    written. c = int(255 - threshold x 255); texture bytes below c give alpha 0. Above it
    the soft edge stretches c..255 over the full range (threshold 0 gives 0 everywhere);
    the hard edge gives (T - c) / c, or 255 where c is 0. */
void applyTextureToAlpha (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination,
                          const SxImageAlphaByte& texture, float scale, float threshold, bool softEdge);
