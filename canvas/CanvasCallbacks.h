#pragma once

#include "foundation/Geometry.h"

#include <juce_core/juce_core.h>

namespace juce { class Graphics; }

class GenericAppDocument;
class SxTool;

//==============================================================================
/* What the canvas asks of the layers. The layer stack implements both; each operation
   is empty by default. Neither carries a virtual destructor: their destructors are
   protected, so an object can never be deleted through one of them. */

/** Asked by the tool bar for the tools of the selected layer. */
class SxLayerToolsCallback
{
public:
    /** The selected layer's own tools, in order; none while no layer is selected. */
    virtual juce::Array<SxTool*> getSelectedLayerTools() const { return {}; }

    /** The selected layer's current tool; null while it has none or no layer is selected. */
    virtual SxTool* getSelectedLayerCurrentTool() const { return nullptr; }

protected:
    ~SxLayerToolsCallback() = default;
};

/** Asked by the canvas view, after it drew the images and before the current tool's
    overlay, to draw what the selected layer shows over the photo. */
class SxCanvasOverlayCallback
{
public:
    /** Draws the overlay of the one selected layer; nothing while none or several are
        selected. view: the canvas view; imageRectInView: the image's rectangle in view
        coordinates; viewBounds: (0, 0, width - 1, height - 1), both with inclusive edges. */
    virtual void paintSelectedLayerOverlay (juce::Graphics& g, GenericAppDocument* view,
                                            const FloatRect& imageRectInView, const FloatRect& viewBounds) {}

protected:
    ~SxCanvasOverlayCallback() = default;
};
