/*
 * Specializes the generic image list three ways. SxHorizontalMobileImageList builds its scroller,
 * closed button and strip panel once in buildTiles. It renders each entry into a snapshot tile
 * through composeTile. The closed button then moves the panel in and out of the app component
 * through openStrip and closeList. SxColorPickerImageList lets the base build first, then shifts
 * the scroller down and inserts a colour picker into whichever container exists.
 * MultiSelectionImageList removes the auto-close checkbox and handles tile clicks itself, toggling
 * names instead of passing them to the base.
 */
#include "widgets/SxImageListVariants.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPickerCompounds.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"
#include "widgets/SxScroller.h"

#include <algorithm>

namespace
{
    // Returns a new image component stretched over the named interface image, which the caller
    // must give a parent. It ignores mouse clicks for itself and its children, so decoration laid
    // over buttons doesn't block them.
    SxImageComponent* stretchedImage (const juce::String& name, const char* imageName)
    {
        auto* c = new SxImageComponent (name);
        c->setImage (getInterfaceImage (imageName), juce::RectanglePlacement::stretchToFit);
        c->setInterceptsMouseClicks (false, false);
        return c;
    }

    // A three-piece bar: fixed left and right end images with the middle image filling the width
    // between them.
    HorizontalTileComponent* bar (const char* left, const char* middle, const char* right)
    {
        return new HorizontalTileComponent (getInterfaceImage (left), getInterfaceImage (middle), getInterfaceImage (right));
    }
}

//==============================================================================
SxHorizontalMobileImageList::SxHorizontalMobileImageList (const juce::String&)
    : GenericImageList (false, false, "0, 0, left + parent.width, top + parent.height", false)
{
}

// In popover mode the content panel takes contentBounds. Without framedMode it gets only the
// scroller, below a 27 px title strip, and returns before any frame art or label is added.
// Otherwise an ImageListModalContainer is created on the app component, falling back to 400x120 at
// the origin when there is no app. In both framed cases the decorations follow in back-to-front
// order.
void SxHorizontalMobileImageList::buildStripPanel()
{
    juce::Component* holder;
    if (popoverMode)
    {
        popoverContent = std::make_unique<SxPanelComponent> (false, false);
        setBoundsExpression (*popoverContent, contentBounds);
        popoverContent->setTitle ({});
        popoverContent->buildPanel();
        holder = popoverContent.get();
        if (! framedMode)
        {
            holder->addAndMakeVisible (scroller);
            setBoundsExpression (*scroller, "0, 27, left + parent.width, top + parent.height");
            return;
        }
    }
    else
    {
        auto* app = getAppComponent();
        panel = std::make_unique<ImageListModalContainer> ("slideComponent", this);
        if (app != nullptr)
            app->addAndMakeVisible (panel.get());
        panel->toFront (false);
        // The left term parent.width + 1 parks the panel just past the app's right edge until
        // openStrip places it at the bottom.
        setBoundsExpression (*panel, "parent.width + 1, 0, left + parent.width, top+120");
        if (app == nullptr)
            panel->setBounds (0, 0, 400, 120);
        holder = panel.get();
    }

    // Each child is added and then given a bounds expression relative to the holder; later
    // additions paint above earlier ones.
    auto add = [holder] (juce::Component* c, const juce::String& bounds)
    {
        holder->addAndMakeVisible (c);
        setBoundsExpression (*c, bounds);
    };
    add (bar ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right"), "0, 0, left + parent.width, top+27");
    // The height parent.height - 54 leaves room for the 27 px top and bottom bars around the
    // middle bar.
    add (bar ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right"), "0, 27, left + parent.width, top + parent.height - 27 - 27");
    add (bar ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right"), "0, parent.height - 27, left + parent.width, top+27");
    add (stretchedImage ("topInsetImgComp", "ui_inset-rpanel-top"), "3, 30, left+parent.width - 6, top+27");
    add (stretchedImage ("centerInsetImgComp", "ui_inset-rpanel-center"), "3, 27, left+parent.width - 6, top + parent.height - 5");
    add (stretchedImage ("bottomInsetImgComp", "ui_inset-rpanel-bottom"), "3, parent.height - 27 - 71, left+parent.width - 6, top+27");
    auto* label = new juce::Label ("presetEffectTitleLabel", title);
    label->setFont (juce::Font (14.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    add (label, "0, 3, left + parent.width-5, top + 23");
    // The scroller is added last so it sits above the frame art and gets the clicks; its 3 px side
    // insets match the inset images.
    add (scroller, "3, 27, left+parent.width - 6, top + parent.height - 27 - 5");
}

// Renders one entry off-screen into a square of tileSize + 8 px. The square holds a shadow frame,
// then the entry's image as a button offset 4 px when tileInset (0 otherwise). When numbersShown,
// a circle badge with the 1-based index is centred on the thumbnail. For example, tileSize 80
// gives an 88 px square, a 24 px badge and a 28x24 number label. Every component is a stack local;
// only the snapshot survives.
juce::Image SxHorizontalMobileImageList::composeTile (int index)
{
    const int side = tileSize + 8;
    juce::Component container ("ThumbContainer");
    container.setSize (side, side);
    container.setBufferedToImage (true);

    SxImageComponent frame ({});
    frame.setImage (getInterfaceImage ("shadow-preset"), juce::RectanglePlacement::fillDestination);
    frame.setBounds (0, 0, side, side);
    container.addAndMakeVisible (frame);

    const auto image = entryImage (index);
    juce::ImageButton thumb { juce::String (index) };
    thumb.setImages (false, true, true, image, 1.0f, {}, image, 0.7f, {}, image, 0.7f, {});
    thumb.setBounds (tileInset ? 4 : 0, tileInset ? 4 : 0, tileSize, tileSize);
    container.addAndMakeVisible (thumb);

    // The badge and label are declared outside the if so they still exist, as children of thumb,
    // when the snapshot paints at the end.
    SxImageComponent badge ({});
    juce::Label number ("numberLabel", juce::String (index + 1));
    if (numbersShown)
    {
        const int badgeSize = (int) (0.3 * tileSize);
        badge.setImage (getInterfaceImage ("Thumbnail_Number-Circle"), juce::RectanglePlacement::stretchToFit);
        badge.setSize (badgeSize, badgeSize);
        thumb.addAndMakeVisible (badge);
        // Positions are in the thumbnail's coordinates, because the badge was added to thumb, not
        // to the container.
        badge.setCentrePosition (tileSize / 2, tileSize / 2);
        number.setFont (juce::Font (9.0f));
        number.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        number.setMinimumHorizontalScale (0.65f);
        number.setJustificationType (juce::Justification::centred);
        number.setSize ((int) (0.3 * tileSize + 4), badgeSize);
        thumb.addAndMakeVisible (number);
        number.setCentrePosition (tileSize / 2, tileSize / 2);
    }
    // Scale 2.0 makes the returned image twice the pixel size of side, so it stays sharp when
    // drawn at tile size.
    return container.createComponentSnapshot (container.getLocalBounds(), true, 2.0f);
}

// Runs once: a second call finds the scroller or tiles already there and returns. The scroller
// must exist before buildStripPanel, which adds it to its holder. tileSize is then taken from the
// height the scroller got there.
void SxHorizontalMobileImageList::buildTiles()
{
    if (scroller != nullptr || ! tiles.empty())
        return;

    setInterceptsMouseClicks (false, true);
    scroller = new SxScroller ("ImageListScroller");
    scroller->addMouseListener (this, true);
    scroller->setComponentID ("scrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);

    // The closed button shows the first entry, sized from the picker's current size.
    closedButton = new CaptionedImageButton ("ImageButtonClosed");
    addAndMakeVisible (closedButton);
    // Sized from the picker's current bounds with a 2 px inset on each side, so the picker must be
    // sized before this runs.
    closedButton->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
    closedButton->addListener (this);
    auto* shadow = stretchedImage ({}, "shadow-image-list");
    addAndMakeVisible (shadow);
    shadow->setBounds (2, 2, getWidth() - 4, getHeight() - 4);
    auto* frame = stretchedImage ("TempImageComp", "ImageListBorder");
    addAndMakeVisible (frame);
    frame->setBounds (getLocalBounds());
    const auto first = entryImage (0);
    closedButton->setImages (false, true, false, first, 0.8f, {}, first, 0.9f, {}, first, 1.0f, {});

    buildStripPanel();

    rows = juce::jmax (1, rows);   // a strip has at least one row
    // For example, a scroller 88 px high gives tiles of 68 px; jmax keeps the size at 1 or more.
    tileSize = juce::jmax (1, scroller->getHeight() - 20);
    gap = 15;
    const int count = juce::jmax (0, imageCount);
    grid = new SxDeleteChildrenComponent ("insideComponent");
    // One row of 10 entries with tileSize 68 gives a grid 10 * 83 + 15 = 845 px wide and 83 + 15 =
    // 98 px high.
    grid->setBounds (0, 0, (count / rows) * (tileSize + 15) + 15, (tileSize + 15) * rows + 15);
    grid->setVisible (true);

    // Tiles start at (15, 5) and step right by tileSize + 15. A row wraps when the next tile's
    // right edge would pass the grid width. With the numbers above, the tenth tile sits at x 762
    // and ends at 830, within 845, and the step after it wraps.
    int x = 15, y = 5;
    for (int i = 0; i < count; ++i)
    {
        const auto snapshot = composeTile (i);
        // Named with its index so click handlers can read the entry back with getIntValue; its
        // size matches composeTile's square.
        auto* tile = new juce::ImageButton (juce::String (i));
        tile->setImages (false, true, true, snapshot, 1.0f, {}, snapshot, 0.7f, {}, snapshot, 0.7f, {});
        tile->setBounds (x, y, tileSize + 8, tileSize + 8);
        tile->addListener (this);
        grid->addAndMakeVisible (tile);
        tiles.push_back (tile);

        // The selection marker is made once, 3 px outside the first tile, and kept in marker
        // either way. When it is hidden, unshownMarker holds it so it still has an owner.
        // setSelectedIndex is applied at the end, after all tiles exist.
        if (i == 0)
        {
            auto* border = stretchedImage ({}, "ImageListBorder");
            border->setBounds (x - 3, y - 3, tileSize + 6, tileSize + 6);
            marker = border;
            if (markerShown)
                grid->addAndMakeVisible (border);
            else
                unshownMarker.reset (border);
        }

        x += tileSize + 15;
        if (x + tileSize > grid->getWidth())
        {
            x = 15;
            y += tileSize + 15;
        }
    }

    // A Cancel button exists but is placed nowhere: the strip closes after a pick or a click
    // outside it.
    auto* cancel = new CaptionedImageButton ("ImageListCancel");
    cancel->addListener (this);
    cancel->addAndMakeVisible (makeKitCaption ("cancelImageListLabel", "Close", juce::Justification::centred));
    framePieces.add (cancel);
    cancelButton = cancel;

    scroller->setScrollBarsShown (false, true);
    scroller->setSize (scroller->getWidth(), (tileSize + 15) * rows + 30);
    scroller->horizontalDrag = true;
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (grid, true);
    // Saved so that each openStrip can put the scroller back at this position.
    savedViewPosition = scroller->getViewPosition();
    // The grid forwards its mouse events to the scroller, so a drag that starts on a tile still
    // scrolls the strip.
    grid->addMouseListener (scroller, true);

    // The panel is taken off its parent and its positioner cleared, so its parking expression no
    // longer applies. The unique_ptr keeps it alive for openStrip to re-add.
    if (panel != nullptr)
    {
        panel->setPositioner (nullptr);
        panel->toFront (false);
        if (auto* parent = panel->getParentComponent())
            parent->removeChildComponent (panel.get());
    }
    setSelectedIndex (selectedIndex);
}

// Does nothing without an app or panel, or while the panel is animating. It puts the panel across
// the app's bottom, 10 px above the edge: an 800x600 app and a 120 px panel give y = 470 and width
// 800. It enters modal state only if the panel is actually showing, and panelModal records that so
// closeList exits only a modal state this class entered.
void SxHorizontalMobileImageList::openStrip()
{
    auto* app = getAppComponent();
    if (app == nullptr || panel == nullptr || animator.isAnimating (panel.get()))
        return;
    if (scroller != nullptr)
        scroller->setViewPosition (savedViewPosition);
    const int h = panel->getHeight();
    app->addAndMakeVisible (panel.get());
    setBoundsExpression (*panel, formatBounds ("0, %d, left + %d, top + %d", app->getHeight() - h - 10, app->getWidth(), h));
    app->modalShown (panel.get(), false);
    if (panel->isShowing())
    {
        panel->enterModalState (false);
        panelModal = true;
    }
    listOpen = true;
}

// Undoes openStrip: exits modal only if this class entered it and the panel is still the current
// modal, tells the app, and removes the panel from its parent. The panel object is kept for the
// next open.
void SxHorizontalMobileImageList::closeList()
{
    auto* app = getAppComponent();
    if (panel == nullptr)
        return;
    if (panelModal && panel->isCurrentlyModal (false))
        panel->exitModalState (0);
    panelModal = false;
    if (app != nullptr)
        app->modalDismissed (panel.get());
    if (auto* parent = panel->getParentComponent())
        parent->removeChildComponent (panel.get());
    listOpen = false;
}

void SxHorizontalMobileImageList::buttonClicked (juce::Button* button)
{
    // Outside popover mode the closed button toggles the strip here; every other click, including
    // the closed button in popover mode, goes to the base.
    if (button == closedButton && ! popoverMode)
    {
        if (listOpen)
            closeList();
        else
            openStrip();
        return;
    }
    GenericImageList::buttonClicked (button);
}

//==============================================================================
SxColorPickerImageList::SxColorPickerImageList (const juce::String&, const juce::String& text, uint32_t* colour,
                                                bool fullWindow, bool popover, const juce::String& bounds)
    : GenericImageList (fullWindow, popover, bounds, false), labelText (text), boundColour (colour)
{
}

// Returns if the picker already exists or the base made no scroller. The scroller moves down to y
// 62 (popover) or y 70 (panel), freeing a 35 px row at y 35 for the picker. A non-full-window
// panel narrows the scroller by 52 px and the picker by 50 px. When there is neither popover
// content nor a panel, the picker is created and deleted at once.
void SxColorPickerImageList::buildTiles()
{
    GenericImageList::buildTiles();
    if (colorPicker != nullptr || scroller == nullptr)
        return;

    scroller->setPositioner (nullptr);
    colorPicker = new SxLabelColorPicker ("colorPicker", labelText, boundColour, false, false);
    if (popoverMode && popoverContent != nullptr)
    {
        setBoundsExpression (*scroller, "0, 62, left + parent.width, top + parent.height - 76");
        popoverContent->addAndMakeVisible (colorPicker);
        setBoundsExpression (*colorPicker, "10, 35, left + parent.width-25, top + 35");
    }
    else if (panel != nullptr)
    {
        setBoundsExpression (*scroller, fullWindowPanel ? "2, 70, left + parent.width - 0, parent.height - 71"
                                                        : "2, 70, left + parent.width - 52, parent.height - 71");
        panel->addAndMakeVisible (colorPicker);
        setBoundsExpression (*colorPicker, fullWindowPanel ? "10, 35, left + parent.width-25, top + 35"
                                                           : "10, 35, left + parent.width-25 - 50, top + 35");
    }
    else
    {
        delete colorPicker;   // an inline grid has nowhere to put it
        colorPicker = nullptr;
        return;
    }
    colorPicker->update();
}

void SxColorPickerImageList::releaseTiles()
{
    // Clearing the pointer also lets the next buildTiles create a fresh picker, since that method
    // returns early while the pointer is set.
    colorPicker = nullptr;   // it goes with the panel
    GenericImageList::releaseTiles();
}

void SxColorPickerImageList::dismissList()
{
    closeList();
    // The report is deferred 350 ms through the base timer with id reportTimer rather than made
    // inside this call.
    startTimer (reportTimer, 350);
}

void SxColorPickerImageList::buttonClicked (juce::Button* button)
{
    if (button == closedButton && colorPicker != nullptr)
        colorPicker->update();
    // The cancel test is taken before the base runs, so it depends only on the button that was
    // clicked. The async update afterwards is how the owner hears that the list closed without a
    // pick.
    const bool cancel = button == cancelButton;
    GenericImageList::buttonClicked (button);
    if (cancel)
        triggerAsyncUpdate();
}

void SxColorPickerImageList::controlChanged (juce::Component* source)
{
    // Changes from the call-out box become an async update here instead of going to the base; a
    // null source goes to the base.
    if (source != nullptr && source == callOutBox.get())
        triggerAsyncUpdate();
    else
        GenericImageList::controlChanged (source);
}

//==============================================================================
MultiSelectionImageList::MultiSelectionImageList (const juce::String&, bool fullWindow, bool popover, const juce::String& bounds)
    : GenericImageList (fullWindow, popover, bounds, false)
{
}

void MultiSelectionImageList::buildTiles()
{
    GenericImageList::buildTiles();
    if (autoCloseCheckbox != nullptr)
    {
        // Removed from framePieces before the delete, so that array keeps no pointer to the
        // deleted checkbox.
        framePieces.removeFirstMatchingValue (autoCloseCheckbox);
        delete autoCloseCheckbox;
        autoCloseCheckbox = nullptr;
    }
}

void MultiSelectionImageList::buttonClicked (juce::Button* button)
{
    // Buttons that are not tiles go to the base. Tile clicks never reach it, so no pick is
    // reported and the panel stays open.
    const auto it = std::find (tiles.begin(), tiles.end(), button);
    if (it == tiles.end())
    {
        GenericImageList::buttonClicked (button);
        return;
    }
    const int index = button->getName().getIntValue();
    // Uses names[index] when the names array has a non-null entry in range, and otherwise the
    // index as text.
    const juce::String name = names != nullptr && index >= 0 && index < imageCount && names[index] != nullptr
                                  ? juce::String (names[index]) : juce::String (index);
    // Toggles the name: for example, clicking tile 3 with no names adds "3" and a second click
    // removes it. Names therefore stay in the order they were first picked.
    if (selectedNames.contains (name))
        selectedNames.removeString (name);
    else
        selectedNames.add (name);
}
