#pragma once

class Layer;

//==============================================================================
/** What the layer stack asks of its host, the application's main component. */
class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    /** A render is needed: start a preview render of the stack on a worker thread. */
    virtual void startPreviewRender (bool showBusyIndicator) {}

    /** The factor for every pixel size inside effects; 1.0 by default. */
    virtual float getRenderScale() { return 1.0f; }

    /** Told before the selection changes. */
    virtual void layerSelected (Layer* layer, bool deselectOthers) {}
};
