#pragma once

#include "layers/RenderContext.h"

#include <juce_core/juce_core.h>

class Quillmere;
class SxFunItem;
class SxImageRgbaBytes;

//==============================================================================
/** One band of the scene look: desaturate, tone by luminance and darken the rows of rect
    of image with the owner's parameters. Two run at once on disjoint rows of one image;
    nothing is locked because each writes only its own rows. */
class QuillmereRenderThread : public juce::Thread
{
public:
    QuillmereRenderThread (Quillmere& owner, SxImageRgbaBytes& image, const FloatRect& rect,
                           const RenderContext& context, SxFunItem* item);

    void run() override;

    Quillmere& owner;
    FloatRect rect;
    RenderContext context;      // a copy; not read by run
    SxImageRgbaBytes& image;
    SxFunItem* item;            // the object whose image is processed, or null for the scene

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereRenderThread)
};
