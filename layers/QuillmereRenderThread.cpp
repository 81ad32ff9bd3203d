/*
 * Worker that, once started, passes its band of rows to the owner's applySceneLookToRows; the
 * stored context and item are not used here.
 */
#include "QuillmereRenderThread.h"

#include "Quillmere.h"

QuillmereRenderThread::QuillmereRenderThread (Quillmere& o, SxImageRgbaBytes& i, const FloatRect& r,
                                              const RenderContext& c, SxFunItem* it)
    : juce::Thread ("QuillmereRenderThread"), owner (o), rect (r), context (c), image (i), item (it)
{
}

void QuillmereRenderThread::run()
{
    owner.applySceneLookToRows (image, rect);
}
