/*
 * Builds the crop panel and relays between its parts: buildContent creates every child and hands
 * the photo to the crop editor, which holds all the crop geometry. Apply reaches the listener
 * straight from buttonClicked, after a confirmation while the app is in layer mode. Escape
 * detaches the panel and posts a CancelCropDialogMessage, so the listener hears it once the key
 * event has returned. setCropFractions and getCropFractions pass the photo fractions and the
 * aspect mode through to the editor, so buildContent must have run first.
 */
#include "canvas/CropController.h"

#include "app/GenericAppComponent.h"
#include "canvas/CropInsideComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxPanels.h"
#include "widgets/SxSegments.h"

CropController::CropController() : SxComponent ({}) {}

CropController::~CropController()
{
    // The caption belongs to the Apply button, which does not delete its children;
    // SxComponent deletes the panel's own children afterwards.
    if (applyButton != nullptr)
        applyButton->deleteAllChildren();
}

void CropController::buildContent()
{
    auto* background = new ColorComponent();
    background->colour = juce::Colour ((juce::uint8) 32, (juce::uint8) 32, (juce::uint8) 32);
    background->setOpaque (true);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top+parent.height");

    auto* header = new SxColorComponent();
    header->setColor (packColour (255, 72, 72, 72));
    addAndMakeVisible (header);
    setBoundsExpression (*header, "0, 0, left + parent.width, top + 26");

    auto* title = new juce::Label ("presetEffectTitleLabel", "Crop");
    title->setColour (juce::Label::textColourId, juce::Colour ((juce::uint8) 250, (juce::uint8) 250, (juce::uint8) 250));
    title->setFont (juce::Font (14.0f, juce::Font::plain));
    title->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);
    // The title and the button are sized before their bounds expressions, which use their own
    // width to centre them.
    title->setSize (190, 20);
    setBoundsExpression (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    applyButton = new juce::ImageButton ("applyButton");
    const auto up = getInterfaceImage ("butn_iphone-dialog");
    const auto down = getInterfaceImage ("butn_iphone-dialog-down");
    applyButton->setImages (true, true, true,
                            up, 1.0f, juce::Colours::transparentBlack,
                            up, 1.0f, juce::Colours::transparentBlack,
                            down, 1.0f, juce::Colours::transparentBlack, 0.0f);
    applyButton->addListener (this);
    addAndMakeVisible (applyButton);
    applyButton->setSize (92, 31);
    setBoundsExpression (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");

    auto* caption = new juce::Label ("cancelImageListLabel", "Apply");
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour ((juce::uint8) 250, (juce::uint8) 250, (juce::uint8) 250));
    caption->setJustificationType (juce::Justification::centred);
    caption->setInterceptsMouseClicks (false, false);
    applyButton->addAndMakeVisible (caption);
    // The caption sits in the button's own coordinates. It ignores clicks, so a press on the text
    // still reaches the button.
    caption->setBounds (juce::Rectangle<int> (190, 23).withCentre (applyButton->getLocalBounds().getCentre()));

    aspectControl = new SxScrollingSegmentController (true);
    aspectControl->segmentWidth = 100;
    aspectControl->callback = this;
    // Segment indices are the editor's aspect modes: 0, "Custom", gives a free crop, and 1,
    // "Square", is ratio 1 in CropInsideComponent::getAspectRatio.
    aspectControl->addSegmentTitle ("Custom");
    aspectControl->addSegmentTitle ("Square");
    addAndMakeVisible (aspectControl);
    setBoundsExpression (*aspectControl, "0, parent.height - 76, left + parent.width, top + 27");
    aspectControl->createSegmentButtons();

    cropEditor = new CropInsideComponent();
    cropEditor->setOpaque (false);
    addAndMakeVisible (cropEditor);
    setBoundsExpression (*cropEditor, "4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");
    cropEditor->owner = this;

    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    // fitImage reads the photo through owner and does nothing while the editor has no size, so it
    // comes after both are set.
    cropEditor->fitImage();
}

void CropController::parentHierarchyChanged()
{
    // The panel is built before it is shown; it takes the keys once it is on screen.
    if (getWantsKeyboardFocus() && isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    // Any other key returns false, so the framework passes it on to the parents.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // The panel is only detached here, not deleted. The posted message holds safe pointers and
    // does nothing if the panel or a component listener is deleted before delivery.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    (new CancelCropDialogMessage (listener, this))->post();
    return true;
}

void CropController::setCropFractions (const FloatRect& fractions, int aspectMode)
{
    // The mode goes first because setAspectMode with a non-zero mode replaces the crop with a
    // centred default; the other order would lose the given fractions.
    aspectControl->setSelectedSegment (aspectMode);
    cropEditor->setAspectMode (aspectMode);
    cropEditor->setCropFractions (fractions);
}

FloatRect CropController::getCropFractions (FloatRect& fractions, int& aspectMode)
{
    aspectMode = cropEditor->getAspectMode();
    fractions = cropEditor->getCropFractions();
    return fractions;
}

void CropController::segmentChanged (int index, juce::Component*)
{
    // Choosing "Square" (index 1) at once reshapes the crop to a centred square; "Custom" keeps
    // the current one.
    cropEditor->setAspectMode (index);
}

void CropController::buttonClicked (juce::Button* button)
{
    auto* app = getAppComponent();
    // Only Apply in layer mode asks first. Any other button, or Apply outside layer mode, goes
    // straight to the listener.
    if (button->getName() == "applyButton" && app != nullptr && app->isLayerMode())
    {
        const bool ok = juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Crop Image?",
                                                                 "This will clear your settings back to the defaults",
                                                                 nullptr, nullptr);
        if (! ok)
        {
            // The main component deletes the box and this panel in the dismissal.
            if (auto* box = app->getCropCallOutBox())
                box->mouseUpOutsideModal();
            return;
        }
    }

    // The listener receives the button itself, named "applyButton" here and "cropCancel" when it
    // comes from CancelCropDialogMessage.
    if (listener != nullptr)
        listener->controlChanged (button);
}

//==============================================================================
CancelCropDialogMessage::CancelCropDialogMessage (SxControlChangedCallback* l, CropController* p)
    : listener (l),
      listenerComponent (dynamic_cast<juce::Component*> (l)),
      listenerIsComponent (dynamic_cast<juce::Component*> (l) != nullptr),
      panel (p)
{
}

void CancelCropDialogMessage::messageCallback()
{
    // listenerIsComponent separates a listener that was never a Component, whose safe pointer is
    // always null, from one that has since been deleted.
    if (panel == nullptr || listener == nullptr || (listenerIsComponent && listenerComponent == nullptr))
        return;   // crop mode has closed meanwhile

    auto* button = panel->applyButton;
    // The name is the only thing that marks this call as Escape rather than Apply.
    button->setName ("cropCancel");
    listener->controlChanged (button);   // the listener may delete the panel here
}
