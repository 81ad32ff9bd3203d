#pragma once

#include "layers/Layer.h"

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;
struct RenderContext;

//==============================================================================
/** A layer whose effect can run on two threads: its split target is cut into an upper
    and a lower part that overlap by getSplitOverlap rows (at render scale 1), each part
    is worked on from a private copy on its own thread, and the copies are written back
    without the overlap (renderDualCore).

    Each half's operation receives the render context, its private copy (which it
    changes: only the copies are written back) and a view of the target's rows of the
    same part (read-only by contract; the two views overlap by twice the overlap). */
class DualCoreLayer : public Layer
{
public:
    /** Works on the upper part: copy and view hold rows 0 .. half + o - 1. */
    virtual void renderTopHalf (RenderContext* ctx, SxImageRgbaBytes* copy, SxImageRgbaBytes* view);

    /** Works on the lower part: copy and view hold rows half - o .. height - 1. */
    virtual void renderBottomHalf (RenderContext* ctx, SxImageRgbaBytes* copy, SxImageRgbaBytes* view);

    /** The overlap in rows at render scale 1; 0 here. */
    virtual float getSplitOverlap();

    /** The image that is split and receives the result: the layer's output image. */
    virtual SxImageRgbaBytes* getSplitTarget();

    /** Copies the context's input image into the split target (when both exist). */
    virtual void prepareSplit (RenderContext* ctx);
};

//==============================================================================
/** Renders layer's split target on two threads.

    The base Layer::render runs first (add-ons, output image prepared), then
    DualCoreLayer::prepareSplit. With h the target's height, half = h / 2 and
    o = (int) (getSplitOverlap * renderScale), the upper part is rows 0 .. half + o - 1
    and the lower part rows half - o .. h - 1; after both threads have ended the upper
    copy is written back whole and the lower copy from its row o on, at row half.

    Returns false, after prepareSplit and before any copy or thread, for a null layer or
    context, a null target, a target under 2 rows, or an overlap below 0 or of half the
    height or more. The threads are joined without a time-out. */
bool renderDualCore (DualCoreLayer* layer, RenderContext* ctx);

//==============================================================================
/** What both half threads hold: the layer, the private copy, the view and the render
    context, none of them owned. */
class DualCoreHalfThread : public juce::Thread
{
protected:
    DualCoreHalfThread (const juce::String& threadName, SxImageRgbaBytes* copy, SxImageRgbaBytes* view,
                        RenderContext* ctx, DualCoreLayer* layer);

    DualCoreLayer* layer;
    SxImageRgbaBytes* copy;
    SxImageRgbaBytes* view;
    RenderContext* ctx;
};

/** Runs DualCoreLayer::renderTopHalf on the thread "DualCoreEffectTopThread". */
class TopHalfThread : public DualCoreHalfThread
{
public:
    TopHalfThread (SxImageRgbaBytes* copy, SxImageRgbaBytes* view, RenderContext* ctx, DualCoreLayer* layer);
    void run() override;
};

/** Runs DualCoreLayer::renderBottomHalf on the thread "DualCoreEffectBottomThread". */
class BottomHalfThread : public DualCoreHalfThread
{
public:
    BottomHalfThread (SxImageRgbaBytes* copy, SxImageRgbaBytes* view, RenderContext* ctx, DualCoreLayer* layer);
    void run() override;
};
