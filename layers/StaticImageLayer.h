#pragma once

#include "layers/Layer.h"

class SxImageAlphaByte;

//==============================================================================
/** The base layer at index 0 of the stack: it shows the photo.

    The image is not owned: the main component sets it directly to its working copy, or
    to the full-size photo during the full-resolution render. The layer owns a one-byte
    mask of the image's size (all zero) that it puts into the render context. Every
    other operation is Layer's. */
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer();
    ~StaticImageLayer() override;

    /** A new StaticImageLayer. */
    Layer* createInstance() override;

    /** Clears the dirty flag; makes the mask anew when it is missing or of another size;
        clips ctx.dirtyRect in place to the image (an empty rectangle becomes the whole
        image) and zeroes that part of the mask; stores the mask in ctx.maskImage; returns
        the image itself, not a copy. Without an image: null, the context untouched. */
    SxImageRgbaBytes* getRenderedImage (RenderContext& ctx) override;

    /** "StaticImageLayer". */
    juce::String getClassName() const override;

    /** The mask; owned, null until the first render. */
    SxImageAlphaByte* getMask() const noexcept { return mask.get(); }

    /** The photo the layer shows; not owned. */
    SxImageRgbaBytes* image = nullptr;

private:
    std::unique_ptr<SxImageAlphaByte> mask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticImageLayer)
};
