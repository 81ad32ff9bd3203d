#pragma once

#include "app/PresetFiles.h"
#include "widgets/SxButtons.h"
#include "widgets/SxModalRelease.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class PresetImageList;
class SxScroller;

/** Told when a thumbnail of a PresetImageList is clicked. */
class PresetImageListCallback
{
public:
    virtual ~PresetImageListCallback() = default;

    /** file: the chosen preset's ".pre" file. */
    virtual void presetChosen (const juce::File& file, PresetImageList* grid) = 0;
};

//==============================================================================
/** One thumbnail of the preset grid, named by the decimal index of its preset. A drag over
    it never arms or disarms it, and while its grid swallows the release (after a drag or a
    long press) the release is no click. */
class PresetImageListButton : public SxScaleToFillImageButton
{
public:
    explicit PresetImageListButton (const juce::String& name);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    /** The image covers the whole tile, so the alpha test reads the pixel under the point
        where the scaled image is drawn. */
    bool hitTest (int x, int y) override;

    /** The grid the tile belongs to; not owned. */
    PresetImageList* list = nullptr;
};

//==============================================================================
/** The saved presets of one effect as a row of clickable thumbnails with their names
    underneath, in a horizontally scrolling strip (or a column, in vertical mode).

    The grid reads its folder itself: every ".pre" file, sorted by name, with the thumbnail
    of its own base name (".jpg"). Clicking a thumbnail reports its preset. A long press
    (1000 ms), or toggleDeleteMode, switches the grid into delete mode: a close icon on each
    thumbnail deletes exactly that preset's two files (the second click of a double click
    on it does nothing), and the grid is then the main component's modal panel, which a
    click anywhere outside it (or on a thumbnail, or on the strip) leaves again. A deletion
    keeps the grid in delete mode across the rebuild that follows it; deleting the last
    preset ends it.

    The grid hears the mouse events of its scroller and of everything inside it. */
class PresetImageList : public juce::Component,
                        public juce::Button::Listener,
                        public juce::MultiTimer,
                        public SxModalReleaseReceiver
{
public:
    /** vertical: tiles in a column instead of a row. No children until the first rebuild. */
    PresetImageList (const juce::String& componentName, bool vertical);
    ~PresetImageList() override;

    /** Deletes the old scroller with every tile and builds the grid anew from the folder. */
    void rebuild();

    /** The folder both listings read: the product's "EffectPresets" folder, then the
        folder name (the "EffectPresets" folder itself in layer mode or for an empty name). */
    juce::File getFolder() const;

    /** The ".pre" files and the ".jpg" files of the folder, each sorted by name. */
    juce::Array<juce::File> listPresetFiles() const;
    juce::Array<juce::File> listThumbnailFiles() const;

    void toggleDeleteMode();

    /** True when there is a tile and the first close icon is not transparent. */
    bool isDeleteMode() const;

    void fadeOutSelection();
    bool isSelectionShown() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

    /** A press on a component the grid blocks while it is modal: the framework's handling
        (the alert sound is off meanwhile), with its release followed. */
    void inputAttemptWhenModal() override;

    /** A mouse button released outside the modal grid: leaves delete mode. */
    void mouseUpOutsideModal() override;

    void buttonClicked (juce::Button* button) override;

    /** Timer 100: the long press. */
    void timerCallback (int timerId) override;

    static constexpr int longPressTimer = 100;
    static constexpr int longPressMilliseconds = 1000;

    /** The effect's preset folder name; set before each rebuild. */
    juce::String folderName;

    /** Whether the selection frame is added to the inside component. */
    bool addFrame = true;

    PresetImageListCallback* callback = nullptr;

    bool isVertical() const noexcept { return vertical; }
    bool isSwallowingRelease() const noexcept { return swallowRelease; }
    bool isLongPressPending() const noexcept { return longPressPending; }

    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getInsideComponent() const noexcept { return insideComponent; }
    const std::vector<PresetImageListButton*>& getTiles() const noexcept { return tiles; }
    const juce::Array<juce::ImageButton*>& getDeleteButtons() const noexcept { return deleteButtons; }
    juce::ImageComponent* getSelectionFrame() const noexcept { return selectionFrame; }
    const std::vector<PresetEntry>& getEntries() const noexcept { return entries; }

private:
    void centreScroller();
    void enterModal();
    void leaveModal();

    bool vertical;
    SxScroller* scroller = nullptr;          // a child; it owns the inside component
    juce::Component* insideComponent = nullptr;
    std::vector<PresetImageListButton*> tiles;
    juce::Array<juce::ImageButton*> deleteButtons;
    juce::ImageComponent* selectionFrame = nullptr;
    std::vector<PresetEntry> entries;        // the preset of each tile, in tile order
    bool keepDeleteMode = false;
    bool deleteMode = false;
    bool swallowRelease = false;
    bool longPressPending = false;
    bool pressDeletedAPreset = false;   // the last press in the grid was a deleting click
    juce::ComponentAnimator animator;
    std::unique_ptr<juce::ImageComponent> unaddedFrame;   // the frame when addFrame is off
    std::unique_ptr<juce::Component> retiredScroller;     // the strip a rebuild replaced

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageList)
};
