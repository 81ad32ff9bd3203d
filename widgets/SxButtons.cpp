/*
 * Image-based and painted buttons for the interface kit, plus a checkbox and a row of tiled
 * buttons. SxImageButton keeps a copy of its setImages arguments, so subclasses can pick the
 * image, overlay and opacity for the current state themselves and place the image with placeImage,
 * either fitted inside or covering the button. Menu and press-and-hold buttons report presses
 * through notifyAppComponent to the main component's controlChanged, and the checkbox reports to
 * its own callback. Three-slice buttons draw left, centre and right pieces at half their pixel
 * width. The checkbox holds its checked state only as the image its button shows.
 */
#include "widgets/SxButtons.h"

#include "app/GenericAppComponent.h"
#include "resources/ImageNameRegistry.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

namespace
{
    const juce::Colour kCaptionColour (250, 250, 250);

    /** A framework label of the kit's buttons: centred, not taking clicks. */
    std::unique_ptr<juce::Label> makeButtonLabel (const juce::String& name, const juce::String& text, float fontHeight, juce::Colour colour)
    {
        auto label = std::make_unique<juce::Label> (name, text);
        label->setFont (juce::Font (fontHeight, juce::Font::plain));
        label->setColour (juce::Label::textColourId, colour);
        label->setJustificationType (juce::Justification::centred);
        // Clicks pass through the label to the button underneath, so the whole button face stays
        // pressable.
        label->setInterceptsMouseClicks (false, false);
        return label;
    }
}

//==============================================================================
SxImageButton::SxImageButton (const juce::String& name)
{
    setName (name);
}

void SxImageButton::setImages (bool resizeButtonToImage, bool rescaleImages, bool keepProportions,
                               const juce::Image& normalImage, float normalOpacity, juce::Colour normalOverlay,
                               const juce::Image& overImage, float overOpacity, juce::Colour overOverlay,
                               const juce::Image& downImage, float downOpacity, juce::Colour downOverlay,
                               float hitTestAlphaThreshold)
{
    // chooseStateImage and drawStateImage read this stored copy, because the per-state overlays
    // and opacities are needed again when painting.
    images = { resizeButtonToImage, rescaleImages, keepProportions, normalImage, overImage, downImage,
               normalOpacity, overOpacity, downOpacity, normalOverlay, overOverlay, downOverlay, hitTestAlphaThreshold };
    juce::ImageButton::setImages (resizeButtonToImage, rescaleImages, keepProportions,
                                  normalImage, normalOpacity, normalOverlay,
                                  overImage, overOpacity, overOverlay,
                                  downImage, downOpacity, downOverlay, hitTestAlphaThreshold);
}

void SxImageButton::setNormalImageName (juce::String name)
{
    normalImageName = name;
    // The images are reloaded on each name change, but the load only goes ahead once both names
    // are set.
    loadDevelopmentImages();
}

void SxImageButton::setDownImageName (juce::String name)
{
    downImageName = name;
    loadDevelopmentImages();
}

void SxImageButton::loadDevelopmentImages()
{
    const juce::File folder = getDevelopmentImageFolder();
    // Needs both names and a real folder; a default-constructed File means there is no development
    // folder, and nothing changes.
    if (normalImageName.isEmpty() || downImageName.isEmpty() || folder == juce::File())
        return;

    std::unique_ptr<SxImageRgbaBytes> normal (loadColourImageByName (folder.getChildFile (normalImageName).getFullPathName()));
    std::unique_ptr<SxImageRgbaBytes> down (loadColourImageByName (folder.getChildFile (downImageName).getFullPathName()));
    // If either file fails to load, the button keeps its current images.
    if (normal == nullptr || down == nullptr)
        return;

    const auto normalImage = makeIndependentJuceImage (*normal);
    const auto downImage = makeIndependentJuceImage (*down);
    // The down image also serves as the hover image. The images are rescaled to the button without
    // keeping proportions, and the button is not resized.
    setImages (false, true, false, normalImage, 1.0f, {}, downImage, 1.0f, {}, downImage, 1.0f, {});
}

const juce::Image& SxImageButton::chooseStateImage (bool isMouseOver, bool isButtonDown) const
{
    // A toggled-on button shows the down image whatever the mouse does; hover only matters
    // otherwise.
    if (isButtonDown || getToggleState())
        return images.down;
    return isMouseOver ? images.over : images.normal;
}

void SxImageButton::drawStateImage (juce::Graphics& g, juce::Rectangle<int> area, bool isMouseOver, bool isButtonDown)
{
    if (! isEnabled())
        isMouseOver = isButtonDown = false;

    // Worked out after the disabled reset, so a toggled-on button still gets the down overlay and
    // down opacity.
    const bool useDown = isButtonDown || getToggleState();
    juce::Image image = chooseStateImage (isMouseOver, isButtonDown);
    if (! image.isValid())
        return;

    getLookAndFeel().drawImageButton (g, &image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      useDown ? images.downOverlay : (isMouseOver ? images.overOverlay : images.normalOverlay),
                                      useDown ? images.downOpacity : (isMouseOver ? images.overOpacity : images.normalOpacity),
                                      *this);
}

//==============================================================================
SxMainMenuButton::SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxImageButton (name)
{
    const auto frame = getInterfaceImage ("butn_tool");
    // The button is half the frame image's pixel size. The frame's normal opacity of 0 means an
    // idle, unselected button shows only its icon.
    setSize (frame.getWidth() / 2, frame.getHeight() / 2);
    setFrameImages (0.0f);
    setTooltip (tooltip);

    iconComponent = std::make_unique<SxImageComponent> (juce::String());
    iconComponent->setImage (icon);
    iconComponent->setSize (icon.getWidth() / 2, icon.getHeight() / 2);
    // The icon, at half its pixel size, is centred on the button and passes clicks through.
    iconComponent->setCentrePosition (getWidth() / 2, getHeight() / 2);
    iconComponent->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*iconComponent);
}

void SxMainMenuButton::setFrameImages (float normalOpacity)
{
    const auto frame = getInterfaceImage ("butn_tool");
    // The frame always shows fully on hover and on press; normalOpacity only decides whether it
    // shows at rest.
    setImages (false, true, true, frame, normalOpacity, {}, frame, 1.0f, {}, getInterfaceImage ("butn_tool-down"), 1.0f, {});
}

void SxMainMenuButton::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    // Selecting keeps the frame visible at rest (opacity 1). Deselecting hides it again until
    // hover.
    setFrameImages (selected ? 1.0f : 0.0f);
}

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    SxImageButton::mouseDown (e);
    // In hold mode a press and its release each notify the main component, so it can act for as
    // long as the button is held.
    if (holdMode && isEnabled())
    {
        pressed = true;
        notifyAppComponent (this);
    }
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    SxImageButton::mouseUp (e);
    if (holdMode && isEnabled())
        notifyAppComponent (this);
}

void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);
    // Leaving while pressed notifies once more and clears pressed, so a later exit does not repeat
    // the notice.
    if (holdMode && pressed && isEnabled())
    {
        pressed = false;
        notifyAppComponent (this);
    }
}

//==============================================================================
SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton (name, icon, tooltip)
{
    badge.setImage (getInterfaceImage ("Notify_Number_Circle"), juce::RectanglePlacement::stretchToFit);
    badge.setInterceptsMouseClicks (false, false);
    // addChildComponent leaves the badge hidden until setNumber gives a non-zero count.
    addChildComponent (badge);
    // The badge is 13 × 13, with its top-left corner 5 px right of the button's centre and at its
    // vertical centre.
    setBoundsExpression (badge, "parent.width/2 + 5, parent.height/2, left + 13, top + 13");

    numberLabel.setFont (juce::Font (7.0f));
    numberLabel.setColour (juce::Label::textColourId, kCaptionColour);
    // Lets a long count shrink to 65 % of its width to fit inside the badge.
    numberLabel.setMinimumHorizontalScale (0.65f);
    numberLabel.setJustificationType (juce::Justification::centred);
    numberLabel.setInterceptsMouseClicks (false, false);
    badge.addChildComponent (numberLabel);
    setBoundsExpression (numberLabel, "0,0,left+parent.width, top+parent.height");
}

SxNotifyButton::~SxNotifyButton()
{
    // Both members are detached, the label from the badge and then the badge from the button,
    // before the members themselves are destroyed.
    badge.removeChildComponent (&numberLabel);
    removeChildComponent (&badge);
}

void SxNotifyButton::setNumber (int n)
{
    number = n;
    numberLabel.setText (juce::String (n), juce::dontSendNotification);
    // Zero hides the badge and the count; any other value, negatives included, shows them.
    badge.setVisible (n != 0);
    numberLabel.setVisible (n != 0);
    repaint();
}

//==============================================================================
namespace
{
    /** Where the framework-style image button variants put an image of iw x ih in a button of
        w x h: rescaled with proportions kept, fitted inside (at the left edge) or covering the
        button (centred, the overhang cut off); rescaled freely, the whole button; not
        rescaled, the image's own size centred. */
    juce::Rectangle<int> placeImage (const SxImageButtonImages& images, int w, int h, int iw, int ih, bool cover)
    {
        // Without rescaling, the image keeps its own size and is centred, and may hang over the
        // button's edges.
        if (! images.rescale)
            return { (w - iw) / 2, (h - ih) / 2, iw, ih };
        // A non-positive image size or button width falls back to the whole button, which also
        // avoids a division by zero below.
        if (! images.keepProportions || iw <= 0 || ih <= 0 || w <= 0)
            return { 0, 0, w, h };

        const float imageRatio = (float) ih / (float) iw;
        const float buttonRatio = (float) h / (float) w;
        // For a 100 × 50 button and a 200 × 200 image, imageRatio is 1 and buttonRatio is 0.5.
        // Fitted, fullHeight is true, giving 50 × 50 at the left edge. Covering, fullHeight is
        // false, giving 100 × 100 at y −25, centred with the overhang cut off.
        const bool fullHeight = cover ? buttonRatio > imageRatio : imageRatio > buttonRatio;
        const int newW = fullHeight ? juce::roundToInt ((float) h / imageRatio) : w;
        const int newH = fullHeight ? h : juce::roundToInt ((float) w * imageRatio);
        return { cover ? (w - newW) / 2 : 0, (h - newH) / 2, newW, newH };
    }
}

juce::Rectangle<int> SxCheckboxImageButton::getImagePlacement (int iw, int ih) const
{
    // Fitted placement: the whole image stays inside the button.
    return placeImage (images, getWidth(), getHeight(), iw, ih, false);
}

void SxCheckboxImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // Uses the same enabled gating as drawStateImage, so the placement comes from the size of the
    // image that is actually drawn.
    const auto& image = chooseStateImage (isEnabled() && isMouseOver, isEnabled() && isButtonDown);
    drawStateImage (g, getImagePlacement (image.getWidth(), image.getHeight()), isMouseOver, isButtonDown);
}

//==============================================================================
bool isDroppablePhotoPath (const juce::String& path)
{
    // A case-insensitive test on the ending only; "IMG.jpeg" matches JPEG and "scan.Tif" matches
    // TIF.
    for (auto* extension : { "JPG", "PNG", "JPEG", "TIF", "TIFF" })
        if (path.endsWithIgnoreCase (extension))
            return true;
    return false;
}

SxScaleToFillImageButton::SxScaleToFillImageButton (const juce::String& name, SxScaleToFillDropCallback* callback, int accepts)
    : SxImageButton (name), dropCallback (callback), acceptsDrops (accepts) {}

juce::Rectangle<int> SxScaleToFillImageButton::getImagePlacement (int iw, int ih) const
{
    // Covering placement: the image fills the button and is cut off where it overhangs.
    return placeImage (images, getWidth(), getHeight(), iw, ih, true);
}

void SxScaleToFillImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto& image = chooseStateImage (isEnabled() && isMouseOver, isEnabled() && isButtonDown);
    drawStateImage (g, getImagePlacement (image.getWidth(), image.getHeight()), isMouseOver, isButtonDown);
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    // An acceptsDrops of 0 refuses every drag; any other value accepts when at least one path
    // passes the photo test.
    if (acceptsDrops == 0)
        return false;
    for (const auto& f : files)
        if (isDroppablePhotoPath (f))
            return true;
    return false;
}

void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first dropped path is passed on, and nothing happens without a callback or without
    // files.
    if (dropCallback != nullptr && ! files.isEmpty())
        dropCallback->imageFileDropped (this, files[0]);
}

//==============================================================================
void notifyAppComponent (juce::Component* source)
{
    // Without a main component the change is not reported.
    if (auto* app = getAppComponent())
        app->controlChanged (source);
}

SxOriginalButton::SxOriginalButton (const juce::String& name)
{
    setName (name);
}

void SxOriginalButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseEnter (e);
}

void SxOriginalButton::mouseDown (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseDown (e);
    // An enabled press marks held and notifies; an enabled release clears held and notifies again.
    if (isEnabled())
    {
        held = true;
        notifyAppComponent (this);
    }
}

void SxOriginalButton::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);
    if (isEnabled())
    {
        held = false;
        notifyAppComponent (this);
    }
}

void SxOriginalButton::mouseExit (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseExit (e);
    // Leaving while held notifies without clearing held, so each exit during one hold sends its
    // own notice.
    if (held && isEnabled())
        notifyAppComponent (this);
}

//==============================================================================
SxThreeImageButton::SxThreeImageButton (const juce::String& name, const juce::String& t, bool alt)
    : juce::Button (name), altStyle (alt), text (t)
{
    setName (name);
    // Images are chosen before any label exists; enablementChanged chooses them again whenever
    // enablement changes.
    setImagesForState();

    if (text.isNotEmpty())
    {
        label = makeButtonLabel (name + "label", text, 12.0f, kCaptionColour);
        addAndMakeVisible (*label);
        // The label fills the button. With empty text no label is made, and getLabel returns null.
        setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");
    }
}

SxThreeImageButton::~SxThreeImageButton() = default;

juce::Label* SxThreeImageButton::getLabel() { return label.get(); }

void SxThreeImageButton::setImagesForState()
{
    // The active images are always loaded, because paintButton uses them for the pressed and
    // selected states in both styles.
    activeLeft = getInterfaceImage ("Button_Cyan_Left_Active");
    activeCentre = getInterfaceImage ("Button_Cyan_Center_Active");
    activeRight = getInterfaceImage ("Button_Cyan_Right_Active");

    // In the alternative style an enabled button shows the active images even at rest; disabled,
    // it falls back to the plain cyan images.
    const bool showActive = altStyle && isEnabled();
    normalLeft = showActive ? activeLeft : getInterfaceImage ("Button_Cyan_Left");
    normalCentre = showActive ? activeCentre : getInterfaceImage ("Button_Cyan_Center");
    normalRight = showActive ? activeRight : getInterfaceImage ("Button_Cyan_Right");
    repaint();
}

void SxThreeImageButton::enablementChanged()
{
    juce::Button::enablementChanged();
    setImagesForState();
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const bool active = isButtonDown || selected;
    const auto& left = active ? activeLeft : normalLeft;
    const auto& centre = active ? activeCentre : normalCentre;
    const auto& right = active ? activeRight : normalRight;

    // Full opacity when selected, or when hovered without being pressed; 0.9 otherwise.
    g.setOpacity (selected || (isMouseOver && ! isButtonDown) ? 1.0f : 0.9f);

    const int w = getWidth(), h = getHeight();
    // Piece widths come from the normal images even when the active ones are drawn. For a 100 px
    // button with 12 px caps, the left cap spans 0..6, the centre starts at 6 and is 88 wide, and
    // the right cap spans 94..100.
    const int leftWidth = (int) ((float) normalLeft.getWidth() * 0.5f);
    const int rightWidth = (int) ((float) normalRight.getWidth() * 0.5f);
    const int rightX = (int) ((float) w - (float) normalRight.getWidth() * 0.5f);

    // Each piece is stretched whole into its slot at the button's full height; a missing piece is
    // skipped.
    const auto drawWhole = [&g, h] (const juce::Image& image, int x, int width)
    {
        if (image.isValid())
            g.drawImage (image, x, 0, width, h, 0, 0, image.getWidth(), image.getHeight());
    };
    drawWhole (left, 0, leftWidth);
    // The centre width is the button width less 12, whatever the caps' widths.
    drawWhole (centre, leftWidth, w - 12);
    drawWhole (right, rightX, rightWidth);
}

//==============================================================================
SxRightArrowThreeImageButton::SxRightArrowThreeImageButton (const juce::String& name, const juce::String& t)
    : SxThreeImageButton (name, t, false),
      arrowImage (getInterfaceImage ("buttonArrowR")),
      arrowDownImage (getInterfaceImage ("buttonArrowR-down"))
{
    if (label != nullptr)
    {
        label->setColour (juce::Label::textColourId, juce::Colour::fromFloatRGBA (0.95f, 0.81f, 0.3f, 1.0f));
        // The label loses half the arrow image's width on the right and 2 px at the bottom, so the
        // caption clears the arrow.
        setBoundsExpression (*label, "0, 0, left + parent.width - " + juce::String ((int) ((float) arrowImage.getWidth() * 0.5f))
                                         + ", top + parent.height - 2");
    }
}

void SxRightArrowThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    SxThreeImageButton::paintButton (g, isMouseOver, isButtonDown);

    // The pressed arrow shows while the button is down or selected.
    const auto& arrow = isButtonDown || selected ? arrowDownImage : arrowImage;
    if (! arrow.isValid())
        return;

    g.setOpacity (isEnabled() ? 1.0f : 0.5f);
    const float aw = (float) arrow.getWidth() * 0.5f, ah = (float) arrow.getHeight() * 0.5f;
    // The arrow is drawn at half size, 5 px from the right edge and centred vertically. With a 20
    // × 20 arrow on a 120 × 30 button it is 10 × 10 at (105, 10).
    g.drawImage (arrow, (int) ((float) getWidth() - aw - 5.0f), (int) (((float) getHeight() - ah) * 0.5f),
                 (int) aw, (int) ah, 0, 0, arrow.getWidth(), arrow.getHeight());
}

//==============================================================================
SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& name, const juce::String& t, const juce::String&,
                                                int radius, uint32_t nb, uint32_t db, uint32_t nf, uint32_t df)
    : juce::Button (name), text (t), cornerRadius (radius), normalBorder (nb), downBorder (db), normalFill (nf), downFill (df)
{
    // The component ID equals the name, so other bounds expressions can refer to this button by
    // ID.
    setComponentID (name);
    setName (name);
    if (text.isNotEmpty())
    {
        label = makeButtonLabel (name + "label", text, 12.0f, kCaptionColour);
        addAndMakeVisible (*label);
        setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");
    }
}

SxRoundRectangleButton::~SxRoundRectangleButton() = default;

void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    g.setOpacity (1.0f);
    const auto area = getLocalBounds().toFloat();
    g.setColour (colourFromPacked (isButtonDown ? downFill : normalFill));
    g.fillRoundedRectangle (area, (float) cornerRadius);
    g.setColour (colourFromPacked (isButtonDown ? downBorder : normalBorder));
    // While pressed, the fill and border colours switch, and the border widens from 1 to 1.5 px.
    g.drawRoundedRectangle (area, (float) cornerRadius, isButtonDown ? 1.5f : 1.0f);
}

//==============================================================================
SxCheckbox::SxCheckbox (const juce::String& name, const juce::String& text, SxControlChangedCallback* cb)
    : SxComponent ({}), callback (cb)
{
    setName (name);
    setBounds (0, 0, 190, 31);
    uncheckedImage = getInterfaceImage ("check_box_square_inactive");
    checkedImage = getInterfaceImage ("check_box_square_active");

    imageButton = new SxCheckboxImageButton (name);
    addAndMakeVisible (imageButton);
    // The image button covers the whole checkbox, so a click on the text also toggles it.
    setBoundsExpression (*imageButton, "0,0, parent.width, parent.height");
    imageButton->setName (name);
    setChecked (false);
    imageButton->addListener (this);

    const float fontHeight = 11.0f;
    label = new juce::Label ("SxPanelComponentTitleLabel", text);
    label->setColour (juce::Label::textColourId, juce::Colour (240, 240, 240));
    label->setFont (juce::Font (fontHeight, juce::Font::plain));
    label->setSize (getWidth(), 23);
    addAndMakeVisible (label);
    // The label starts just right of a square the checkbox's height wide. With height 31 and
    // fontHeight/2 truncated to 5, its top is 15.5 − 1 − 13 = 1.5. Its right edge is the checkbox
    // width less the unchecked image's width.
    setBoundsExpression (*label, "parent.height +1, (parent.height/2-1) - (parent.height - " + juce::String ((int) (fontHeight / 2.0f))
                                     + ")/2 , parent.width - " + juce::String (uncheckedImage.getWidth()) + ", parent.height");
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);

    // Brings the image button back above the label so it stays the click target over the whole
    // area.
    imageButton->toFront (true);
}

void SxCheckbox::setChecked (bool checked)
{
    const auto& shown = checked ? checkedImage : uncheckedImage;
    const auto& other = checked ? uncheckedImage : checkedImage;
    // Normal and hover show the current state; the pressed image shows the other state as a
    // preview.
    imageButton->setImages (false, true, true, shown, 1.0f, {}, shown, 1.0f, {}, other, 1.0f, {});
}

bool SxCheckbox::isChecked() const
{
    // True only when the button's normal image is the same checkedImage object that setChecked
    // set; no separate flag is kept.
    return imageButton->getNormalImage() == checkedImage;
}

void SxCheckbox::fitWidthToText()
{
    const float fontHeight = juce::jmin (0.6f * (float) getHeight(), 15.0f);
    const int textWidth = juce::Font (fontHeight).getStringWidth (label->getText());
    // With height 31 the font is 15 and the box allowance is 24, so the width is 24 + text width +
    // 8.
    setSize (juce::jmin (getHeight(), 24) + textWidth + 8, getHeight());
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    // The state is toggled first, so the callback reads the new state from isChecked.
    setChecked (! isChecked());
    if (callback != nullptr)
        callback->controlChanged (this);
}

//==============================================================================
SxTiledButtons::SxTiledButtons (bool c) : SxComponent ({}), centred (c) {}

SxTiledButtons::~SxTiledButtons()
{
    // Removes every button from the row before the component goes.
    detachButtons();
}

void SxTiledButtons::detachButtons()
{
    // Buttons with no parent are skipped.
    for (auto* button : buttons)
        if (auto* parent = button->getParentComponent())
            parent->removeChildComponent (button);
}

void SxTiledButtons::addButton (juce::Image normal, juce::Image over, juce::Image down, juce::String text)
{
    auto* button = new SxImageButton ("newButton");
    // The button resizes to its image, rests at 0.9 opacity, and only takes clicks where the
    // image's alpha is above 0.5.
    button->setImages (true, true, true, normal, 0.9f, {}, over, 1.0f, {}, down, 1.0f, {}, 0.5f);
    ownedButtons.add (button);
    // ownedButtons holds ownership. buttons and texts stay in the same order, so index i pairs a
    // button with its caption text.
    buttons.add (button);
    texts.add (text);
}

void SxTiledButtons::layoutButtons()
{
    // The old row goes, but the buttons are kept for the new one.
    detachButtons();
    // The old captions, old children and old row go before the row is rebuilt from the kept
    // buttons.
    captions.clear();
    removeAllChildren();
    delete row;
    row = nullptr;

    const int n = buttons.size();
    if (n == 0)
        return;

    // Every tile takes half the first button's normal image size; with three buttons and a 160 px
    // image, tiles are 80 wide and the row is 240.
    const auto& first = static_cast<SxImageButton*> (buttons.getFirst())->getImageSettings().normal;
    const int tileWidth = first.getWidth() / 2, tileHeight = first.getHeight() / 2;

    row = new SxComponent ({});
    addAndMakeVisible (row);
    // The row is as wide as all the tiles together and is either centred in the parent or put at
    // its left edge.
    setBoundsExpression (*row, juce::String (centred ? "(parent.width / 2) - (width / 2), 0, left + " : "0, 0, left + ")
                                   + juce::String (tileWidth * n) + ", top + parent.height");

    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons.getUnchecked (i);
        // Each button is named by its index, so a listener can tell which tile was clicked.
        button->setName (juce::String (i));
        button->setBounds (i * tileWidth, 0, tileWidth, tileHeight);
        button->addListener (this);
        row->addAndMakeVisible (button);
        button->toFront (false);

        auto caption = makeButtonLabel ("SxTiledButtonsLabel", texts[i], 15.0f, kCaptionColour);
        caption->setFont (juce::Font (15.0f));
        caption->setSize (190, 23);
        button->addAndMakeVisible (*caption);
        caption->setCentreRelative (0.5f, 0.5f);
        // release hands the caption to captions, which the next layoutButtons call clears.
        captions.add (caption.release());
    }
}
