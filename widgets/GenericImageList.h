#pragma once

#include "widgets/EaseComponentAnimator.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"
#include "widgets/SxModalRelease.h"

#include <cstdint>
#include <memory>
#include <vector>

class SxCallOutBox;
class SxCheckbox;
class SxPanelComponent;
class SxScroller;
class GenericImageList;

/** A plain component that deletes all its children when it is destroyed. */
class SxDeleteChildrenComponent : public juce::Component
{
public:
    explicit SxDeleteChildrenComponent (const juce::String& name) : juce::Component (name) {}
    ~SxDeleteChildrenComponent() override { deleteAllChildren(); }
};

/** The sliding panel of a thumbnail picker: while it is modal, a click outside it closes the
    picker's list. Deletes all its children when destroyed. */
class ImageListModalContainer : public juce::Component,
                                public SxModalReleaseReceiver
{
public:
    ImageListModalContainer (const juce::String& name, GenericImageList* list) : juce::Component (name), list (list) {}
    ~ImageListModalContainer() override { deleteAllChildren(); }

    void inputAttemptWhenModal() override { armModalReleaseHook (*this); }
    void mouseUpOutsideModal() override;

    GenericImageList* list;
};

/** The image files ending in ".jpg" (any case) under the named folder beside the program,
    searched recursively, appended to files. */
void listUserImages (const juce::String& folderName, juce::Array<juce::File>& files);

//==============================================================================
/** The kit's thumbnail picker: a grid of square tiles, one per entry of an embedded image
    table, with one selected entry. Inline, framed, or as a closed button that opens the grid
    in a panel sliding in from the right, covering the main component, or in a call-out box.
    A pick reaches callback on a later turn of the message loop, never inside the click. */
class GenericImageList : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public juce::ChangeListener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public juce::KeyListener
{
public:
    GenericImageList (bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds, bool framedMode);
    ~GenericImageList() override;

    virtual bool isListOpen() { return listOpen; }
    virtual void clickImageButton();
    virtual void rebuild() { buildTiles(); }
    virtual void setColumns (int newColumns);
    /** Selects the last entry named exactly name, entry 0 when none is. */
    virtual void selectByName (const juce::String& name);
    /** Selects without telling anyone; an index outside the table does nothing. */
    virtual void setSelectedIndex (int index);
    virtual void dismissList() { closeList(); }
    virtual void closeList();
    virtual void buildTiles();
    virtual void releaseTiles();

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;
    /** The panel's slides (each start and end, from the first button click on) report the
        current selection again, even though it did not change. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void controlChanged (juce::Component* source) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using SxComponent::keyPressed;

    // Settings the owner writes before rebuild.
    bool markerShown = true;
    bool numbersShown = true;
    bool tileInset = false;
    bool closedButtonMode = false;
    bool fullWindowPanel;
    bool popoverMode;
    bool framedMode;
    juce::String contentBounds;
    juce::String title { "null" };
    const char* const* names = nullptr;
    const uint8_t* const* imageData = nullptr;
    const int* imageSizes = nullptr;
    int imageCount = 0;
    int selectedIndex = 0;
    int tileSize = 100;
    int columns = 0;
    int rows = 0;
    bool horizontalLayout = false;
    bool listOpen = false;
    GenericImageListCallback* callback = nullptr;
    SxControlChangedCallback* cancelCallback = nullptr;
    juce::Point<int> savedViewPosition;

    // What the build made (null where the presentation has none).
    SxScroller* getScroller() const noexcept              { return scroller; }
    juce::Component* getGrid() const noexcept             { return grid; }
    const std::vector<juce::ImageButton*>& getTiles() const noexcept { return tiles; }
    juce::Component* getMarker() const noexcept           { return marker; }
    juce::ImageButton* getClosedButton() const noexcept   { return closedButton; }
    juce::Button* getCancelButton() const noexcept        { return cancelButton; }
    SxCheckbox* getAutoCloseCheckbox() const noexcept     { return autoCloseCheckbox; }
    juce::Component* getPanel() const noexcept            { return panel.get(); }
    SxCallOutBox* getCallOutBox() const noexcept          { return callOutBox.get(); }
    EaseComponentAnimator& getAnimator() noexcept         { return animator; }
    int getGap() const noexcept                           { return gap; }

    static constexpr int openTimer = 100, closedTimer = 101, reportTimer = 102, dismissedTimer = 103;
    /** A timer's work that ran out of memory runs again this many milliseconds later. */
    static constexpr int retryInterval = 250;

protected:   // the picker variants build on these
    juce::Image entryImage (int index) const;
    void showOnClosedButton (int index);
    void buildClosedButtonPresentation();
    void buildFramedPresentation();
    void openPanel();
    void openPopover();
    void deletePopover();
    bool autoCloseSetting() const;
    /** The panel's numbers: y, width, height, overshoot and milliseconds of its slides. */
    struct Slide { int y, w, h, e, ms; };
    Slide slideGeometry() const;

    SxScroller* scroller = nullptr;
    juce::Component* grid = nullptr;
    std::vector<juce::ImageButton*> tiles;
    juce::Component* marker = nullptr;
    std::unique_ptr<juce::Component> unshownMarker;
    juce::ImageButton* closedButton = nullptr;
    juce::Button* cancelButton = nullptr;
    SxCheckbox* autoCloseCheckbox = nullptr;
    juce::Array<juce::Component*> framePieces;   // children of the picker made by a build
    std::unique_ptr<juce::Component> panel;
    std::unique_ptr<SxPanelComponent> popoverContent;
    std::unique_ptr<SxCallOutBox> callOutBox;
    EaseComponentAnimator animator;
    int gap = 0;
    bool panelModal = false;

private:
    /** What a click on button does (buttonClicked). */
    void clicked (juce::Button* button);
    /** What timerId's timer does: places or takes away the panel, reports the pick, tells
        the editor the panel is gone. */
    void timerFired (int timerId);
};
