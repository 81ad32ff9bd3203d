/*
 * Renders the base layer. Each render keeps a mask sized to the photo, zeroes the part of it
 * covered by the clipped dirty region, and puts it into the context for the layers above. The
 * photo itself is passed up unchanged.
 */
#include "layers/StaticImageLayer.h"

#include "foundation/PixelImage.h"

#include <cstring>

StaticImageLayer::StaticImageLayer() = default;
StaticImageLayer::~StaticImageLayer() = default;

Layer* StaticImageLayer::createInstance() { return new StaticImageLayer(); }

juce::String StaticImageLayer::getClassName() const { return "StaticImageLayer"; }

SxImageRgbaBytes* StaticImageLayer::getRenderedImage (RenderContext& ctx)
{
    setDirty (false);

    if (image == nullptr || ! image->hasPixels())
        return image;

    const int width = image->getWidth();
    const int height = image->getHeight();

    // A mask of the wrong size is replaced, so switching to the full-size photo gets a mask that
    // matches it.
    if (mask == nullptr || mask->width != width || mask->height != height)
    {
        mask.reset();
        mask = std::make_unique<SxImageAlphaByte> (width, height);
    }

    clipRectTo (ctx.dirtyRect, { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) });

    // The float edges are truncated and then clamped, so every index stays inside the image; for
    // example, a left edge of 10.7 becomes column 10.
    const int left = juce::jlimit (0, width - 1, (int) ctx.dirtyRect.left);
    const int right = juce::jlimit (0, width - 1, (int) ctx.dirtyRect.right);
    const int top = juce::jlimit (0, height - 1, (int) ctx.dirtyRect.top);
    const int bottom = juce::jlimit (0, height - 1, (int) ctx.dirtyRect.bottom);

    // When left exceeds right, no row is touched; each row's run covers the columns left through
    // right, both included.
    for (int y = top; y <= bottom && left <= right; ++y)
        std::memset (mask->data + (size_t) y * (size_t) width + (size_t) left, 0, (size_t) (right - left + 1));

    ctx.maskImage = mask.get();
    return image;
}
