#pragma once

class SxImageRgbaBytes;
class SxTool;

//==============================================================================
/** What a layer asks of its host, the application's main component. Every operation
    has a harmless default, so a host overrides only what it provides. */
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    /** The working copy of the photo the preview renders from; null before a photo is
        open. Owned by the host. */
    virtual SxImageRgbaBytes* getSourceImage() { return nullptr; }

    /** The full-size photo; null before a photo is open. Owned by the host. */
    virtual SxImageRgbaBytes* getOriginalImage() { return nullptr; }

    /** Records an undo state now. */
    virtual void pushUndoSnapshot() {}

    /** Makes a canvas tool current, or none for null. */
    virtual void setActiveTool (SxTool* tool) {}

    /** An edit a person made with a layer's control. */
    struct Edit
    {
        virtual ~Edit() = default;
        virtual void make() = 0;
    };

    /** Makes an edit. The main component makes it whole or not at all: what a failed edit
        changed is put back, and the person is told. Returns false after a failure. */
    virtual bool runEdit (Edit& edit)
    {
        edit.make();
        return true;
    }

    /** runEdit for what function does; a null host makes it plainly. */
    template <typename Function>
    static bool runEdit (LayerCallback* host, Function&& function)
    {
        struct FunctionEdit : Edit
        {
            explicit FunctionEdit (Function& f) : edit (f) {}
            void make() override { edit(); }
            Function& edit;
        } edit (function);

        if (host != nullptr)
            return host->runEdit (edit);
        edit.make();
        return true;
    }
};
