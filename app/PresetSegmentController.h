#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class ColorComponent;
class PresetSegmentController;

/** Told when an effect tile of a PresetSegmentController is clicked. */
class PresetSegmentControllerCallback
{
public:
    virtual ~PresetSegmentControllerCallback() = default;

    /** index: the clicked tile (now selected); button: its image button. */
    virtual void presetSegmentChanged (int index, PresetSegmentController* source, juce::Button* button) = 0;
};

//==============================================================================
/** The row of effect tiles at the top of the preset drawer: one image button per effect,
    side by side, each with its title on it. Exactly one tile is selected and shows its
    down image with a white title; clicking another tile selects it and tells the callback.

    Each tile is half as wide as the first tile's normal image (interface images are stored
    at twice their display size) and as high as the controller was when it was added. The
    owner adds every tile, then calls layoutTiles once; tiles are never removed. */
class PresetSegmentController : public juce::Component,
                                public juce::Button::Listener
{
public:
    /** centred: the row is centred in the controller (the drawer passes true). */
    explicit PresetSegmentController (bool centred);
    ~PresetSegmentController() override;

    /** Appends a tile with the three images and its title; layoutTiles places it. */
    void addTile (const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& title);

    /** Builds the tile container, places the tiles left to right (each named by its index)
        and selects tile 0. */
    void layoutTiles();

    /** Gives tile index the selected look (the previous one gets its own images back); an
        index past the last tile only restores the previous one and leaves none selected.
        A click on the selected tile reports nothing. */
    void selectTile (int index);

    /** Stores the flag that decides whether clicks count; the framework's own enablement is
        left as it is (the framework's setEnabled is not virtual: call this one). */
    void setEnabled (bool shouldBeEnabled) { enabledFlag = shouldBeEnabled; }
    bool isEnabledFlag() const noexcept { return enabledFlag; }

    void paint (juce::Graphics&) override {}
    void buttonClicked (juce::Button* button) override;

    int getTileWidth() const noexcept  { return tileWidth; }
    int getTileHeight() const noexcept { return tileHeight; }
    int getTileCount() const noexcept  { return tiles.size(); }
    juce::ImageButton* getTile (int index) const noexcept { return tiles[index]; }
    juce::String getTitle (int index) const { return titles[index]; }
    juce::Label* getTileLabel (int index) const noexcept { return labels[index]; }
    juce::ImageButton* getSelectedTile() const noexcept { return selectedTile; }
    juce::Component* getContainer() const noexcept;

    PresetSegmentControllerCallback* callback = nullptr;

    /** The title colours (packed bytes alpha, red, green, blue): opaque white on the
        selected tile, opaque (72, 72, 72) on the others. */
    uint32_t selectedTitleColour, titleColour;

private:
    void giveImages (juce::ImageButton& tile, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    bool centred;
    int tileWidth = 0, tileHeight = 0;
    juce::OwnedArray<juce::Label> labels;     // children of the tiles
    juce::OwnedArray<juce::ImageButton> tiles;
    juce::StringArray titles;
    juce::ImageButton* selectedTile = nullptr;
    juce::Image selectedNormal, selectedOver, selectedDown;
    std::unique_ptr<ColorComponent> container;
    bool enabledFlag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSegmentController)
};
