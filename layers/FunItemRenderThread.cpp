/*
 * On its own thread, draws the set item's band into the scene through the owner, using the context
 * copy; does nothing without an item.
 */
#include "FunItemRenderThread.h"

#include "Quillmere.h"

FunItemRenderThread::FunItemRenderThread (Quillmere& o, SxImageRgbaBytes& s, const RenderContext& c)
    : juce::Thread ("FunItemRenderThread"), owner (o), scene (s), context (c)
{
}

void FunItemRenderThread::run()
{
    if (item != nullptr)
        owner.drawFunItem (scene, *item, context, rect);
}
