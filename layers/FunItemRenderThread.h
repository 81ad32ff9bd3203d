#pragma once

#include "layers/RenderContext.h"

#include <juce_core/juce_core.h>

class Quillmere;
class SxFunItem;
class SxImageRgbaBytes;

//==============================================================================
/** Draws the upper band of one placed object into the owner's output while the calling
    thread draws the lower band. Made once per drawing pass and started once per object. */
class FunItemRenderThread : public juce::Thread
{
public:
    FunItemRenderThread (Quillmere& owner, SxImageRgbaBytes& scene, const RenderContext& context);

    void run() override;

    Quillmere& owner;
    SxImageRgbaBytes& scene;
    FloatRect rect = kEmptyRect;    // the band to draw
    RenderContext context;          // a copy
    SxFunItem* item = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FunItemRenderThread)
};
