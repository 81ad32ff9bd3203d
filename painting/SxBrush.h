#pragma once

#include "foundation/PixelImage.h"

#include <cstdint>
#include <memory>

//==============================================================================
/** A round brush tip: the one-byte stamp that every dab presses into a mask or an image.

    The tip is n x n pixels with n = max(int(diameter + 0.99), 1) (n x h with a texture of
    another aspect, see setTexture). A pixel at column j, row i lies at distance
    r = sqrt((j - n/2)^2 + (i - h/2)^2) from the centre (pixels sit at their integer indices,
    so for an even n the centre falls on pixel (n/2, h/2) itself). With R = diameter / 2 and
    inner = R - R * softness the value is strength inside inner, a smoothstep down to 0 over
    the ring inner..R (both tests strict) and 0 beyond; the byte is trunc(value * 255)
    limited to 0..255. Softness 0 gives a hard disc, softness 1 a disc that is all ring.

    The brush keeps one resampled copy of its tip for the last scale asked of getScaledTip.
    A brush is used by one thread at a time (getScaledTip changes the cache). */
class SxBrush
{
public:
    /** A brush without a tip; the creator normally calls buildTip at once. */
    SxBrush (float diameter, float softness, float strength);
    virtual ~SxBrush();

    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;

    /** (Re)renders the tip from the three numbers and the texture. Forgets the current
        scaled tip and drops the resampled copy, so a brush whose settings changed never
        hands out a copy of its old tip. */
    virtual void buildTip();

    /** The tip resampled to scale times its size (each side max(int(side * scale), 1)),
        bilinear. Builds the tip first when there is none. At the tip's own size this is the
        tip itself; otherwise the cached copy, resampled again only when the size changed.
        The image belongs to the brush and stays valid until the next getScaledTip of
        another size, the next buildTip or the brush's destruction. */
    virtual SxImageAlphaByte* getScaledTip (float scale);

    /** The byte of the image getScaledTip returned last at column int(x), row int(y); 0
        outside it or when getScaledTip has not been called since the last buildTip. */
    virtual uint8_t tipValueAt (float x, float y) const;

    //==============================================================================
    /** Attaches a grey texture that shapes the next tips: the tip takes the texture's
        aspect (height max(n * texture height / texture width, 1)) and each byte becomes
        trunc(texel * value), the texel read with the texture stretched corner to corner over
        the tip. Null removes the texture. A texture of width or height 0 is refused (false)
        and the brush keeps what it had. */
    bool setTexture (std::unique_ptr<SxImageAlphaByte> newTexture);

    const SxImageAlphaByte* getTexture() const noexcept { return texture.get(); }

    /** The rendered tip; null until buildTip (or getScaledTip) has run. */
    const SxImageAlphaByte* getTip() const noexcept { return tip.get(); }

    //==============================================================================
    float diameter;   ///< pixels; a change takes effect at the next buildTip
    float softness;   ///< 0..1, the fraction of the radius over which the tip fades
    float strength;   ///< 0..1, the value of the solid core

protected:
    /** How the value falls over the ring, w running from 0 at the rim to 1 at inner. */
    enum class RingProfile { smoothstep, fourthPower };

    /** Renders the tip with the given ring; a texture always uses the smoothstep. */
    void renderTip (RingProfile ring);

private:
    std::unique_ptr<SxImageAlphaByte> tip;
    std::unique_ptr<SxImageAlphaByte> scaledTip;
    std::unique_ptr<SxImageAlphaByte> texture;
    SxImageAlphaByte* currentScaledTip = nullptr;
};

//==============================================================================
/** The same brush with a harder falloff: the ring of an untextured tip is w^4 * strength
    instead of the smoothstep, so at softness 1 a pixel at distance r holds
    (1 - r / R)^4 * 255. A textured tip renders exactly as SxBrush's. */
class SxPencilBrush : public SxBrush
{
public:
    using SxBrush::SxBrush;

    void buildTip() override;
};
