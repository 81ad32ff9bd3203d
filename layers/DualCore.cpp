/*
 * Runs a layer's effect on two threads. renderDualCore runs the base render and prepareSplit, then
 * copies the upper and lower parts of the split target into private images. It runs each half's
 * hook on its own copy at the same time, joins both threads and writes the copies back. The
 * write-back needs the target to keep its size while the threads run.
 */
#include "layers/DualCore.h"

#include "foundation/PixelImage.h"
#include "layers/RenderContext.h"

#include <cstring>
#include <memory>

void DualCoreLayer::renderTopHalf (RenderContext*, SxImageRgbaBytes*, SxImageRgbaBytes*)    {}
void DualCoreLayer::renderBottomHalf (RenderContext*, SxImageRgbaBytes*, SxImageRgbaBytes*) {}
float DualCoreLayer::getSplitOverlap()                                                      { return 0.0f; }
SxImageRgbaBytes* DualCoreLayer::getSplitTarget()                                           { return getOutputImage(); }

void DualCoreLayer::prepareSplit (RenderContext* ctx)
{
    auto* target = getSplitTarget();
    if (ctx != nullptr && ctx->inputImage != nullptr && target != nullptr)
        target->copyFrom (*ctx->inputImage);
}

//==============================================================================
DualCoreHalfThread::DualCoreHalfThread (const juce::String& threadName, SxImageRgbaBytes* c, SxImageRgbaBytes* v,
                                        RenderContext* x, DualCoreLayer* l)
    : juce::Thread (threadName), layer (l), copy (c), view (v), ctx (x)
{
}

TopHalfThread::TopHalfThread (SxImageRgbaBytes* c, SxImageRgbaBytes* v, RenderContext* x, DualCoreLayer* l)
    : DualCoreHalfThread ("DualCoreEffectTopThread", c, v, x, l)
{
}

void TopHalfThread::run()
{
    layer->renderTopHalf (ctx, copy, view);
}

BottomHalfThread::BottomHalfThread (SxImageRgbaBytes* c, SxImageRgbaBytes* v, RenderContext* x, DualCoreLayer* l)
    : DualCoreHalfThread ("DualCoreEffectBottomThread", c, v, x, l)
{
}

void BottomHalfThread::run()
{
    layer->renderBottomHalf (ctx, copy, view);
}

//==============================================================================
namespace
{
    /** A new image holding rows first .. first + rows - 1 of source. */
    std::unique_ptr<SxImageRgbaBytes> copyRows (const SxImageRgbaBytes& source, int first, int rows)
    {
        auto copy = std::make_unique<SxImageRgbaBytes> (source.getWidth(), rows);
        // One block copy of rows lines, each as long as the source's line stride, starting at row
        // first.
        std::memcpy (copy->getPixels(), source.getRowPointer (first), (size_t) rows * source.getLineStride());
        return copy;
    }

    /** Writes rows first .. first + rows - 1 of source into target from row at. */
    void writeRows (SxImageRgbaBytes& target, int at, const SxImageRgbaBytes& source, int first, int rows)
    {
        std::memcpy (target.getRowPointer (at), source.getRowPointer (first), (size_t) rows * source.getLineStride());
    }
}

bool renderDualCore (DualCoreLayer* layer, RenderContext* ctx)
{
    if (layer == nullptr || ctx == nullptr)
        return false;

    // The qualified call runs the base Layer::render itself, not an override.
    layer->Layer::render (*ctx);
    layer->prepareSplit (ctx);

    auto* target = layer->getSplitTarget();
    if (target == nullptr || ! target->hasPixels() || target->getHeight() < 2)
        return false;

    const int w = target->getWidth();
    const int h = target->getHeight();
    const int half = h / 2;
    // The overlap is scaled to render pixels, e.g. an overlap of 4 at render scale 0.5 gives 2
    // rows.
    const float overlap = layer->getSplitOverlap() * ctx->renderScale;

    // Compare before truncating so that a huge or NaN overlap is refused too.
    if (! (overlap > -1.0f && overlap * 2.0f < (float) h))
        return false;

    // Truncation turns an overlap between -1 and 0 into 0; the integer check then keeps 0 <= o < h
    // / 2.
    const int o = (int) overlap;
    if (o < 0 || 2 * o >= h)
        return false;

    // E.g. h = 10, o = 1: half = 5, the upper part is rows 0..5 (6 rows) and the lower part rows
    // 4..9 (6 rows).
    const int topRows = half + o;
    const int bottomFirst = half - o;
    const int bottomRows = h - half + o;

    auto topCopy = copyRows (*target, 0, topRows);
    auto bottomCopy = copyRows (*target, bottomFirst, bottomRows);
    auto topView = std::make_unique<SxImageRgbaBytes> (w, topRows, target->getRowPointer (0));
    auto bottomView = std::make_unique<SxImageRgbaBytes> (w, bottomRows, target->getRowPointer (bottomFirst));

    {
        // The threads live in this block, so both are joined and destroyed before the copies are
        // written back.
        TopHalfThread top (topCopy.get(), topView.get(), ctx, layer);
        BottomHalfThread bottom (bottomCopy.get(), bottomView.get(), ctx, layer);
        top.startThread();
        bottom.startThread();
        top.waitForThreadToExit (-1);
        bottom.waitForThreadToExit (-1);
    }

    // Both halves are written back without the overlap; the lower part wins from row half on.
    target = layer->getSplitTarget();
    // The target is fetched again after the threads; the copies are sized for the old width and
    // height, so any change refuses the write-back.
    if (target == nullptr || target->getWidth() != w || target->getHeight() != h)
        return false;

    writeRows (*target, 0, *topCopy, 0, topRows);
    // With h = 10 and o = 1, the lower copy's rows 1..5 land on target rows 5..9, overwriting row
    // 5 from the upper copy.
    writeRows (*target, half, *bottomCopy, o, bottomRows - o);
    return true;
}
