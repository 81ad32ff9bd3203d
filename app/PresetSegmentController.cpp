/*
 * Shows a row of image-button tiles, each with a centred title label, and keeps one of them
 * selected. The owner appends tiles with addTile, then layoutTiles puts them in a transparent
 * container sized to the row, names each tile after its index and selects tile 0. A click reads
 * the index back from the button's name, moves the selection and reports to the callback.
 */
#include "app/PresetSegmentController.h"

#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxPanels.h"

PresetSegmentController::PresetSegmentController (bool centredRow)
    : selectedTitleColour (packColour (255, 255, 255, 255)),
      titleColour (packColour (255, 72, 72, 72)),
      centred (centredRow)
{
}

PresetSegmentController::~PresetSegmentController()
{
    // The container deletes what is attached to it; the tiles are this controller's.
    if (container != nullptr)
        container->removeAllChildren();
}

juce::Component* PresetSegmentController::getContainer() const noexcept { return container.get(); }

void PresetSegmentController::giveImages (juce::ImageButton& tile, const juce::Image& normal,
                                          const juce::Image& over, const juce::Image& down)
{
    // The images are scaled to the tile rather than the tile to the images, without keeping
    // proportions, at full opacity and with no overlay; the final 0.5 is the hit-test alpha
    // threshold, so only pixels at least half opaque take clicks.
    tile.setImages (false, true, false,
                    normal, 1.0f, juce::Colours::transparentBlack,
                    over, 1.0f, juce::Colours::transparentBlack,
                    down, 1.0f, juce::Colours::transparentBlack, 0.5f);
}

void PresetSegmentController::addTile (const juce::Image& normal, const juce::Image& over,
                                       const juce::Image& down, const juce::String& title)
{
    auto* tile = tiles.add (new juce::ImageButton ("newButton"));
    giveImages (*tile, normal, over, down);
    titles.add (title);

    // Recomputed on each add from the first tile, so all tiles share one width; the height is the
    // controller's height at the last add.
    tileWidth = tiles[0]->getNormalImage().getWidth() / 2;
    tileHeight = getHeight();
}

void PresetSegmentController::layoutTiles()
{
    // For example, four tiles 190 wide give "760", the container's width in the bounds expression
    // below.
    const auto rowWidth = juce::String (tileWidth * tiles.size());

    container = std::make_unique<ColorComponent>();
    container->colour = juce::Colours::transparentBlack;
    addAndMakeVisible (*container);
    setBoundsExpression (*container, "0, 0, left + " + rowWidth + ", top + parent.height");

    for (int i = 0; i < tiles.size(); ++i)
    {
        auto* tile = tiles[i];
        tile->setName (juce::String (i));
        tile->setBounds (i * tileWidth, 0, tileWidth, tileHeight);
        tile->addListener (this);
        container->addAndMakeVisible (tile);
        tile->toFront (false);

        auto* label = labels.add (new juce::Label ("SxTiledButtonsLabel", titles[i]));
        label->setComponentID ("SxTiledButtonsLabel");
        label->setFont (juce::Font (13.0f, juce::Font::plain));
        label->setColour (juce::Label::textColourId, colourFromPacked (titleColour));
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        label->setSize (190, 23);
        tile->addAndMakeVisible (label);
        // Centred after setSize and after being added, so the 190 x 23 label sits in the middle of
        // its tile whatever the tile's size.
        label->setCentreRelative (0.5f, 0.5f);
    }

    // Replaces the left-aligned expression: with a parent 1000 wide and a row of 760, x = 500 -
    // 380 = 120.
    if (centred)
        setBoundsExpression (*container, "(parent.width / 2) - (width / 2), 0, left + " + rowWidth + ", top + parent.height");

    selectTile (0);
}

void PresetSegmentController::selectTile (int index)
{
    if (selectedTile != nullptr)
    {
        giveImages (*selectedTile, selectedNormal, selectedOver, selectedDown);
        selectedTile->addListener (this);
        // An OwnedArray gives null for an index out of range, so no label is recoloured while the
        // labels do not exist yet.
        if (auto* label = labels[tiles.indexOf (selectedTile)])
            label->setColour (juce::Label::textColourId, colourFromPacked (titleColour));
    }

    selectedTile = juce::isPositiveAndBelow (index, tiles.size()) ? tiles[index] : nullptr;

    if (selectedTile != nullptr)
    {
        selectedNormal = selectedTile->getNormalImage();
        selectedOver = selectedTile->getOverImage();
        selectedDown = selectedTile->getDownImage();
        // All three states get the down image, so the selected tile looks pressed even under the
        // mouse; removing the listener below is what makes a click on it report nothing.
        giveImages (*selectedTile, selectedDown, selectedDown, selectedDown);
        if (auto* label = labels[index])
            label->setColour (juce::Label::textColourId, colourFromPacked (selectedTitleColour));
        selectedTile->removeListener (this);
    }
}

void PresetSegmentController::buttonClicked (juce::Button* button)
{
    // enabledFlag starts false, so clicks are ignored until setEnabled (true) is called.
    if (! enabledFlag)
        return;

    const int index = button->getName().getIntValue();
    selectTile (index);

    if (callback != nullptr)
        callback->presetSegmentChanged (index, this, button);
}
