#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"
#include "widgets/SxLabel.h"
#include "widgets/SxUpdateComponent.h"

#include <cstdint>
#include <memory>

//==============================================================================
/** The image settings of an image button, kept by the kit so its own drawing variants can
    place and fade the images the way the framework's image button does. */
struct SxImageButtonImages
{
    bool resizeToImage = false, rescale = true, keepProportions = true;
    juce::Image normal, over, down;
    float normalOpacity = 1.0f, overOpacity = 1.0f, downOpacity = 1.0f;
    juce::Colour normalOverlay, overOverlay, downOverlay;
    float alphaThreshold = 0.0f;
};

/** The kit's image button: the framework image button, updatable, keeping two image names
    for a development loader. Give it its images through setImages below (not the framework
    button's own), so the kit's drawing variants know them. */
class SxImageButton : public juce::ImageButton,
                      public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& name);

    /** The framework image button's setImages, remembered by the kit. */
    void setImages (bool resizeButtonToImage, bool rescaleImages, bool keepProportions,
                    const juce::Image& normalImage, float normalOpacity, juce::Colour normalOverlay,
                    const juce::Image& overImage, float overOpacity, juce::Colour overOverlay,
                    const juce::Image& downImage, float downOpacity, juce::Colour downOverlay,
                    float hitTestAlphaThreshold = 0.0f);

    /** Store an image name, then run the development loader: with both names set and both
        files of the development image folder loading, normal = the normal image, over and
        down = the down image, all at opacity 1.0, rescaled without keeping proportions.
        Otherwise the images stay as they are. */
    void setNormalImageName (juce::String name);
    void setDownImageName (juce::String name);

    const SxImageButtonImages& getImageSettings() const noexcept { return images; }

protected:
    /** Draws the image the framework would choose for this state (down or toggled: the down
        image; hovered: the over image; else normal; a disabled button is never hovered or
        down) into the rectangle, with that image's opacity and overlay. */
    void drawStateImage (juce::Graphics& g, juce::Rectangle<int> area, bool isMouseOver, bool isButtonDown);

    /** The image the state chooses (as drawStateImage). */
    const juce::Image& chooseStateImage (bool isMouseOver, bool isButtonDown) const;

    juce::String normalImageName, downImageName;
    SxImageButtonImages images;

private:
    void loadDevelopmentImages();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxImageButton)
};

//==============================================================================
/** A tool-bar button: a frame ("butn_tool", "butn_tool-down") that shows only while hovered
    or pressed unless selected, and an icon stored at twice its display size. In hold mode it
    tells the main component when it is pressed, released and left. */
class SxMainMenuButton : public SxImageButton
{
public:
    SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);

    /** Sets the frame images again, the normal one visible (opacity 1.0) when selected. */
    void setSelected (bool selected);

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool holdMode = false;
    bool pressed = false;

protected:
    bool selected = false;
    std::unique_ptr<SxImageComponent> iconComponent;

private:
    void setFrameImages (float normalOpacity);
};

/** A main-menu button with a number badge ("Notify_Number_Circle"). */
class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxNotifyButton() override;

    /** Shows n in the badge; 0 hides the badge. */
    virtual void setNumber (int n);

    int getNumber() const noexcept { return number; }
    juce::ImageComponent& getBadge() noexcept { return badge; }
    juce::Label& getNumberLabel() noexcept { return numberLabel; }

private:
    int number = 0;
    juce::ImageComponent badge;
    juce::Label numberLabel { "numberLabel", "0" };
};

//==============================================================================
/** An image button whose fitted image sits at the left edge (check boxes). */
class SxCheckboxImageButton : public SxImageButton
{
public:
    explicit SxCheckboxImageButton (const juce::String& name) : SxImageButton (name) {}

    /** Where an image of iw x ih is drawn in a button of w x h. */
    juce::Rectangle<int> getImagePlacement (int iw, int ih) const;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};

/** Told about a photo dropped on a scale-to-fill button. */
class SxScaleToFillDropCallback
{
public:
    virtual ~SxScaleToFillDropCallback() = default;

    /** path: the full path of the first dropped file. */
    virtual void imageFileDropped (juce::Component* button, const juce::String& path) = 0;
};

/** An image button whose image covers it whole (the overhang cut off), and which can
    accept dropped photos. */
class SxScaleToFillImageButton : public SxImageButton,
                                 public juce::FileDragAndDropTarget
{
public:
    SxScaleToFillImageButton (const juce::String& name, SxScaleToFillDropCallback* dropCallback, int acceptsDrops);

    juce::Rectangle<int> getImagePlacement (int iw, int ih) const;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    SxScaleToFillDropCallback* dropCallback;
    int acceptsDrops;
};

/** True when the path ends, case ignored, with "JPG", "PNG", "JPEG", "TIF" or "TIFF". */
bool isDroppablePhotoPath (const juce::String& path);

//==============================================================================
/** A hold button (show the original while pressed): tells the main component on press, on
    release, and when the pointer leaves while held. The main component reads the button's
    down state. */
class SxOriginalButton : public juce::ImageButton,
                         public SxUpdateComponent
{
public:
    explicit SxOriginalButton (const juce::String& name);

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool held = false;
};

/** Tells the main component's controlChanged about source, when a main component exists. */
void notifyAppComponent (juce::Component* source);

//==============================================================================
/** A three-slice button from the cyan button images (12 x 54 each: two 6-pixel caps at
    display size), with an optional centred label and a selected state. */
class SxThreeImageButton : public juce::Button,
                           public SxUpdateComponent
{
public:
    SxThreeImageButton (const juce::String& name, const juce::String& text, bool altStyle);
    ~SxThreeImageButton() override;

    virtual juce::Label* getLabel();

    /** Draws the active set while selected. */
    void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; repaint(); }
    bool isSelected() const noexcept { return selected; }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    /** The images of the set each state draws (an alt-style button shows the active images
        as its normal set while enabled, the plain ones while disabled). */
    juce::Image normalLeft, normalCentre, normalRight, activeLeft, activeCentre, activeRight;

protected:
    void enablementChanged() override;
    void setImagesForState();

    bool selected = false;
    bool altStyle;
    juce::String text;
    std::unique_ptr<juce::Label> label;
};

/** A three-slice button with a right-pointing arrow and a yellow label. */
class SxRightArrowThreeImageButton : public SxThreeImageButton
{
public:
    SxRightArrowThreeImageButton (const juce::String& name, const juce::String& text);
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Image arrowImage, arrowDownImage;
};

/** A rounded rectangle button drawn from four packed colours. */
class SxRoundRectangleButton : public juce::Button,
                               public SxUpdateComponent
{
public:
    SxRoundRectangleButton (const juce::String& name, const juce::String& text, const juce::String& extra,
                            int cornerRadius, uint32_t normalBorder, uint32_t downBorder,
                            uint32_t normalFill, uint32_t downFill);
    ~SxRoundRectangleButton() override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Label* getLabel() noexcept { return label.get(); }

private:
    juce::String text;
    int cornerRadius;
    uint32_t normalBorder, downBorder, normalFill, downFill;
    std::unique_ptr<juce::Label> label;
};

//==============================================================================
/** A check box with a text label; tells its callback after each click. The check box is
    checked exactly when its image button shows the checked image as its normal image. */
class SxCheckbox : public SxComponent,
                   public juce::Button::Listener
{
public:
    SxCheckbox (const juce::String& name, const juce::String& text, SxControlChangedCallback* callback);

    /** Sets the images for the state; nobody is told. */
    void setChecked (bool checked);
    bool isChecked() const;

    /** Width to fit the label's text: min (height, 24) + text width + 8, in a font of
        min (0.6 x height, 15). */
    void fitWidthToText();

    void buttonClicked (juce::Button*) override;

    SxCheckboxImageButton& getImageButton() noexcept { return *imageButton; }
    juce::Label& getLabel() noexcept { return *label; }

    SxControlChangedCallback* callback;

private:
    juce::Image uncheckedImage, checkedImage;
    SxCheckboxImageButton* imageButton;
    juce::Label* label;
};

//==============================================================================
/** A row of labelled image buttons, tile by tile, optionally centred. */
class SxTiledButtons : public SxComponent,
                       public juce::Button::Listener
{
public:
    explicit SxTiledButtons (bool centred);
    ~SxTiledButtons() override;

    /** Makes a button of the three images (normal at opacity 0.9, over and down at 1.0) with
        a caption; layoutButtons places it. */
    void addButton (juce::Image normal, juce::Image over, juce::Image down, juce::String text);

    /** Rebuilds the row: one tile per button, each named by its index. */
    void layoutButtons();

    void buttonClicked (juce::Button*) override {}

    const juce::Array<juce::ImageButton*>& getButtons() const noexcept { return buttons; }

private:
    void detachButtons();

    bool centred;
    juce::Array<juce::ImageButton*> buttons;
    juce::StringArray texts;
    SxComponent* row = nullptr;
    // The buttons and their captions: the row deletes what is attached to it, so they are
    // detached from it before they go with this list.
    juce::OwnedArray<juce::Component> ownedButtons, captions;
};
