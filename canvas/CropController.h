#pragma once

#include "foundation/Geometry.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CropInsideComponent;
class SxImageRgbaBytes;
class SxScrollingSegmentController;

//==============================================================================
/** The panel of crop mode: a title, the crop editor, a "Custom"/"Square" choice and an
    Apply button. The main component builds it, shows it in a modal call-out box and hears
    Apply and Escape through its listener; Escape arrives as the Apply button renamed
    "cropCancel", posted so it reaches the listener after the key event has finished. */
class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    /** Creates the children for the panel's current (square) size; uncroppedPhoto must be
        set. The panel then wants the keyboard focus and takes it once it shows. */
    void buildContent();

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}
    void parentHierarchyChanged() override;

    virtual void setCropFractions (const FloatRect& fractions, int aspectMode);
    virtual FloatRect getCropFractions (FloatRect& fractions, int& aspectMode);

    void buttonClicked (juce::Button* button) override;
    void segmentChanged (int index, juce::Component* source) override;

    /** Told about Apply and Escape; not owned. */
    SxControlChangedCallback* listener = nullptr;
    CropInsideComponent* cropEditor = nullptr;
    juce::ImageButton* applyButton = nullptr;
    /** The opened photo; not owned, set before buildContent. */
    SxImageRgbaBytes* uncroppedPhoto = nullptr;
    SxScrollingSegmentController* aspectControl = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CropController)
};

//==============================================================================
/** Posted by the panel on Escape: renames the Apply button "cropCancel" and hands it to the
    listener. It holds safe pointers, so once crop mode has closed (the panel deleted, or
    the listener gone) it does nothing. */
class CancelCropDialogMessage : public juce::CallbackMessage
{
public:
    CancelCropDialogMessage (SxControlChangedCallback* listener, CropController* panel);
    void messageCallback() override;

private:
    SxControlChangedCallback* listener;
    juce::Component::SafePointer<juce::Component> listenerComponent;
    bool listenerIsComponent;
    juce::Component::SafePointer<CropController> panel;
};
