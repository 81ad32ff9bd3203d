#pragma once

#include "foundation/PixelImage.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxButtons.h"
#include "widgets/SxComponent.h"

//==============================================================================
/** Told by an image picker about the user's image. */
class SxCustomImageComponentCallback
{
public:
    virtual ~SxCustomImageComponentCallback() = default;

    /** Whether imageChosen should receive the decoded image (else null and the path). */
    virtual bool wantsDecodedImage() { return false; }

    /** image: the picker's own decoded copy, deleted right after the call (null when the
        callback wants none, or when the picker was cleared); path: the file's full path,
        empty when it no longer exists or the picker was cleared. */
    virtual void imageChosen (SxImageRgbaBytes* image, juce::String path) {}
    virtual void imageSelectionCancelled() {}
    virtual void imageRemoved() {}
};

/** A picker for a user-supplied image: a "drag here" button that opens the photo chooser
    or takes a dropped photo and then shows a 200 x 200 thumbnail of it, a close button that
    removes it, and a caption. */
class SxCustomImageComponent : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    /** The first argument is not used. */
    SxCustomImageComponent (const juce::String& unused, const juce::String& labelText);

    void addCallback (SxCustomImageComponentCallback* callback)    { callbacks.addIfNotAlreadyThere (callback); }
    void removeCallback (SxCustomImageComponentCallback* callback) { callbacks.removeFirstMatchingValue (callback); }

    /** Loads the file when it exists (telling the callbacks when notify is set), else clears. */
    void setImagePath (const juce::String& path, bool notify);

    /** Shows a thumbnail of the image on the choose button (null: the "drag here" picture). */
    void showImage (const SxImageRgbaBytes* image);

    /** Forgets the image and tells every callback imageChosen (null, ""). */
    void clear();

    bool hasImage = false;

    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    SxImageButton& getChooseButton() noexcept { return *chooseButton; }
    SxImageButton& getCloseButton() noexcept  { return *closeButton; }

private:
    void loadPath (const juce::String& path, bool notify);

    juce::Array<SxCustomImageComponentCallback*> callbacks;
    SxImageButton* closeButton;
    juce::Label* label;
    SxImageButton* chooseButton;
};
