/*
 * A picker that shows images from in-memory encoded data as a grid of tiles in a scroller. The
 * grid appears in one of several presentations: a bare scroller, a framed panel, a call-out
 * popover, or a sliding panel opened from a closed button. buildTiles builds the chosen
 * presentation and the grid, and releaseTiles takes them down. Clicks go through buttonClicked
 * into an edit that calls clicked, which opens, closes, cancels or records a pick. Picks reach
 * callback through handleAsyncUpdate, either at once or after reportTimer when the panel
 * auto-closes. Panel slides use the animator, and named timers finish each slide: openTimer places
 * the panel, closedTimer parks and detaches it, and dismissedTimer ends its modal registration.
 */
#include "widgets/GenericImageList.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxColorPickers.h"
#include "widgets/SxDialogs.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"
#include "widgets/SxScroller.h"

namespace
{
    // Settings key for auto-close; an absent key counts as true.
    constexpr const char* autoCloseKey = "shouldCloseImageList";

    // Decorative images ignore mouse clicks, so clicks reach the tiles or buttons beneath them.
    // The caller owns the new component.
    SxImageComponent* makeImage (const juce::String& name, const juce::Image& image, juce::RectanglePlacement placement)
    {
        auto* c = new SxImageComponent (name);
        c->setImage (image, placement);
        c->setInterceptsMouseClicks (false, false);
        return c;
    }

    HorizontalTileComponent* makeBar (const char* left, const char* middle, const char* right)
    {
        return new HorizontalTileComponent (getInterfaceImage (left), getInterfaceImage (middle), getInterfaceImage (right));
    }

    juce::Label* makeTitleLabel (const juce::String& text)
    {
        auto* label = new juce::Label ("presetEffectTitleLabel", text);
        label->setFont (juce::Font (14.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        return label;
    }
}

// A mouse-up outside the modal container dismisses the list.
void ImageListModalContainer::mouseUpOutsideModal()
{
    if (list != nullptr)
        list->dismissList();
}

// Searches recursively under a folder beside the executable and adds only files whose extension is
// .jpg in any letter case; the results are appended to the caller's array, and a missing folder
// adds nothing.
void listUserImages (const juce::String& folderName, juce::Array<juce::File>& files)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
                            .getChildFile (folderName);
    if (! folder.isDirectory())
        return;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        if (entry.getFile().getFileExtension().equalsIgnoreCase (".jpg"))
            files.add (entry.getFile());
}

//==============================================================================
GenericImageList::GenericImageList (bool fullWindow, bool popover, const juce::String& bounds, bool framed)
    : SxComponent ("ImageListMainComponent"), fullWindowPanel (fullWindow), popoverMode (popover), framedMode (framed),
      contentBounds (bounds)
{
    // A popover with no bounds given fills its parent.
    if (popoverMode && contentBounds.isEmpty())
        contentBounds = "0, 0, left + parent.width, top + parent.height";
}

GenericImageList::~GenericImageList()
{
    // Timers and any pending report are stopped first so nothing calls back into a half-destroyed
    // picker.
    cancelPendingUpdate();
    stopTimer (openTimer);
    stopTimer (closedTimer);
    stopTimer (reportTimer);
    stopTimer (dismissedTimer);
    // Removing the listener before cancelling means the cancel's change message cannot trigger a
    // report to callback during destruction.
    animator.removeChangeListener (this);
    animator.cancelAllAnimations (false);
    if (auto* app = getAppComponent())
    {
        if (panel != nullptr)
            app->modalDismissed (panel.get());
        if (callOutBox != nullptr)
            app->modalDismissed (callOutBox.get());
    }
    // The popover content is owned here, so it is taken out of the box before the box goes.
    if (callOutBox != nullptr && popoverContent != nullptr && popoverContent->getParentComponent() == callOutBox.get())
        callOutBox->removeChildComponent (popoverContent.get());
    callOutBox.reset();   // before the content it refers to
    releaseTiles();
}

juce::Image GenericImageList::entryImage (int index) const
{
    // Missing arrays, an index outside 0..imageCount-1, a null entry or a non-positive size all
    // give an empty image; otherwise the data is decoded through the image cache.
    if (imageData == nullptr || imageSizes == nullptr || index < 0 || index >= imageCount
        || imageData[index] == nullptr || imageSizes[index] <= 0)
        return {};
    return juce::ImageCache::getFromMemory (imageData[index], imageSizes[index]);
}

void GenericImageList::showOnClosedButton (int index)
{
    if (closedButton == nullptr)
        return;
    // Without a sizes array a placeholder image is shown. The same image serves all three button
    // states, at opacities 0.8, 0.9 and 1.0.
    const auto image = imageSizes == nullptr ? getInterfaceImage ("drag-image-here") : entryImage (index);
    closedButton->setImages (false, true, false, image, 0.8f, {}, image, 0.9f, {}, image, 1.0f, {});
}

bool GenericImageList::autoCloseSetting() const
{
    auto* app = getAppComponent();
    auto* settings = app != nullptr ? app->getSettings() : nullptr;
    // Falls back to true when there is no app, no settings, or no stored value.
    return settings != nullptr ? settings->getBoolValue (autoCloseKey, true) : true;
}

// The full-window panel takes the app's size with zero extra width and zero duration; the column
// panel uses fixed values and the height of the effect-control column, or 256 when there is none.
GenericImageList::Slide GenericImageList::slideGeometry() const
{
    auto* app = getAppComponent();
    if (fullWindowPanel)
        return { 0, app != nullptr ? app->getWidth() : 0, app != nullptr ? app->getHeight() : 0, 0, 0 };
    auto* column = findEffectControlComponent();
    return { 33, 256, column != nullptr ? column->getHeight() : 256, 50, 300 };
}

//==============================================================================
void GenericImageList::buildClosedButtonPresentation()
{
    // Built only once, so rebuilding the tiles keeps the same closed button. The button fills the
    // component inside a 2 px margin, with a shadow over it and a frame on top; both ignore
    // clicks.
    if (closedButton == nullptr)
    {
        closedButton = new CaptionedImageButton ("ImageButtonClosed");
        addAndMakeVisible (closedButton);
        setBoundsExpression (*closedButton, "2, 2, left + parent.width - 2, top + parent.height - 2");
        closedButton->addListener (this);
        auto* shadow = makeImage ({}, getInterfaceImage ("shadow-image-list"), juce::RectanglePlacement::stretchToFit);
        addAndMakeVisible (shadow);
        setBoundsExpression (*shadow, "2, 2, left + parent.width - 2, top + parent.height - 2");
        auto* frame = makeImage ("TempImageComp", getInterfaceImage ("ImageListBorder"), juce::RectanglePlacement::stretchToFit);
        addAndMakeVisible (frame);
        setBoundsExpression (*frame, "0, 0, left + parent.width, top + parent.height");
    }
    // Entry 0 is shown until buildTiles ends by applying the stored selection.
    showOnClosedButton (0);

    if (popoverMode)
    {
        // Clearing framedMode means the framed cancel path in clicked never applies to a popover.
        framedMode = false;
        popoverContent = std::make_unique<SxPanelComponent> (false, false);
        setBoundsExpression (*popoverContent, contentBounds);
        popoverContent->setTitle (title);
        popoverContent->buildPanel();
        popoverContent->addAndMakeVisible (scroller);
        // The scroller sits below the content panel's 27 px title and stops 41 px short of the
        // bottom.
        setBoundsExpression (*scroller, "0, 27, left + parent.width, top + parent.height - 41");
        return;
    }

    auto* app = getAppComponent();
    // The column panel is a modal container that closes the list on an outside click; the
    // full-window panel is a plain container.
    if (fullWindowPanel)
        panel = std::make_unique<SxDeleteChildrenComponent> ("slideComponent");
    else
        panel = std::make_unique<ImageListModalContainer> ("slideComponent", this);
    // The panel joins the app only so its bounds expressions can resolve during the build;
    // buildTiles detaches it at the end, and openPanel adds it again.
    if (app != nullptr)
        app->addAndMakeVisible (panel.get());
    panel->toFront (false);

    const int e = fullWindowPanel ? 0 : 50;
    // Both variants start parked just past the parent's right edge.
    if (fullWindowPanel)
        setBoundsExpression (*panel, "parent.width + 1, 0, left + parent.width, top+parent.height");
    else
    {
        // Built at the size it opens to, so the grid fits the column it is shown in.
        const auto s = slideGeometry();
        setBoundsExpression (*panel, formatBounds ("parent.width + 1, 0, left + %d + %d, top + %d", s.w, s.e, s.h));
    }
    // Without an app the expressions cannot resolve, so a fixed size gives the scroller a usable
    // size for the tile arithmetic.
    if (app == nullptr)
        panel->setBounds (0, 0, 256 + e, 256);

    // The fills are added body first, then footer, then title bar; later additions draw in front.
    auto addFill = [this] (juce::Colour colour, const juce::String& bounds)
    {
        auto* fill = new SxColorComponent();
        fill->setColor (packedFromColour (colour));
        fill->setComponentID ("titleBar");
        panel->addAndMakeVisible (fill);
        setBoundsExpression (*fill, bounds);
    };
    addFill (juce::Colour (34, 34, 34), formatBounds ("0, 29, left+parent.width + %d, top+parent.height", e));
    addFill (juce::Colour (65, 65, 65), formatBounds ("0, parent.height - 70, left+parent.width + %d, top+parent.height", e));
    addFill (juce::Colour (65, 65, 65), formatBounds ("0, 0, left+parent.width + %d, top+30", e));
    auto* shadow = makeImage ({}, getInterfaceImage ("bar_top-shadow"), juce::RectanglePlacement::stretchToFit);
    panel->addAndMakeVisible (shadow);
    setBoundsExpression (*shadow, "0, 0, left + parent.width, top+8");
    auto* label = makeTitleLabel (title);
    panel->addAndMakeVisible (label);
    setBoundsExpression (*label, formatBounds ("0, 3, left + parent.width-%d-5, top + 23", e));
    panel->addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, formatBounds ("2, 35, left + parent.width - %d - 2, parent.height - 71", e));
}

// Every piece goes into framePieces so releaseTiles can delete it. The layout is made of 27 px
// tile bars at the top, middle and bottom, with opaque insets and a dark fill behind the scroller.
void GenericImageList::buildFramedPresentation()
{
    const int e = fullWindowPanel ? 0 : 50;
    auto add = [this] (juce::Component* c, const juce::String& bounds)
    {
        addAndMakeVisible (c);
        setBoundsExpression (*c, bounds);
        framePieces.add (c);
    };
    add (makeBar ("ui_rpanel-top-left", "ui_rpanel-top-center", "ui_rpanel-top-right"),
         formatBounds ("0, 0, left+parent.width + %d, top+27", e));
    add (makeBar ("ui_bpanel-left", "ui_bpanel-center", "ui_bpanel-right"),
         formatBounds ("0, 27, left + parent.width + %d, top + parent.height - 27 - 27", e));
    add (makeBar ("ui_rpanel-bottom-left", "ui_rpanel-bottom-center", "ui_rpanel-bottom-right"),
         formatBounds ("0, parent.height - 27, left + parent.width + %d, top+27", e));

    const auto stretch = juce::RectanglePlacement::stretchToFit;
    auto* topInset = makeImage ("topInsetImgComp", getInterfaceImage ("ui_inset-rpanel-top"), stretch);
    topInset->setOpaque (true);
    add (topInset, "3, 30, left+parent.width - 6, top+27");
    auto* centreInset = makeImage ("centerInsetImgComp", getInterfaceImage ("ui_inset-rpanel-center"), stretch);
    centreInset->setOpaque (true);
    add (centreInset, "3, 27, left+parent.width - 6, parent.height - 27 - 71");
    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (32, 32, 32);
    fill->setOpaque (true);
    add (fill, "4, 27, left+parent.width - 7, parent.height - 27 - 71");
    add (makeImage ("bottomInsetImgComp", getInterfaceImage ("ui_inset-rpanel-bottom"), stretch),
         "3, parent.height - 27 - 71, left+parent.width - 6, top+27");
    add (makeTitleLabel (title), "0, 3, left + parent.width, top + 23");
    add (scroller, "0, 30, left + parent.width-2, parent.height - 73");
}

void GenericImageList::buildTiles()
{
    // The tiles are built only once until releaseTiles clears them. The scroller is created first
    // because every presentation places it, and its resolved size drives the tile size.
    if (scroller != nullptr || ! tiles.empty())
        return;

    setInterceptsMouseClicks (false, true);
    scroller = new SxScroller ("ImageListScroller");
    scroller->addMouseListener (this, true);
    scroller->setComponentID ("scrollerComponent");
    scroller->setInterceptsMouseClicks (true, true);

    if (closedButtonMode)
        buildClosedButtonPresentation();
    else if (framedMode)
        buildFramedPresentation();
    else
    {
        addAndMakeVisible (scroller);
        framePieces.add (scroller);
        setBoundsExpression (*scroller, "0, 0, left + parent.width, top +parent.height");
    }

    // One column with a non-zero row count switches to horizontal scrolling: tiles as tall as the
    // scroller, 15 px apart.
    horizontalLayout = columns == 1 && rows != 0;
    columns = juce::jmax (1, columns);
    const int sw = scroller->getWidth();
    // Vertical example: a scroller 256 wide with 3 columns gives tileSize (240 / 3) - 12 = 68 and
    // gap (256 - 204) / 4 = 13.
    tileSize = horizontalLayout ? scroller->getHeight() : (sw - 16) / columns - 12;
    gap = horizontalLayout ? 15 : (sw - columns * tileSize) / (columns + 1);
    const int count = juce::jmax (0, imageCount);
    // With tileInset each tile sits 4 px inside a backing image 8 px larger, so the row starts 4
    // px further left.
    const int startX = tileInset ? gap - 4 : gap;
    int x = startX, y = 5;

    grid = new SxDeleteChildrenComponent ("insideComponent");
    // The initial height of tileSize × count × 2 is only a generous bound; it is trimmed once the
    // tiles are placed.
    const int gridWidth = horizontalLayout ? gap + (count / rows) * (gap + tileSize) : sw;
    grid->setBounds (0, 0, gridWidth, tileSize * count * 2);
    grid->setVisible (true);

    const auto backing = getInterfaceImage ("shadow-preset");
    const auto badge = getInterfaceImage ("Thumbnail_Number-Circle");
    for (int i = 0; i < count; ++i)
    {
        auto* frame = makeImage ({}, backing, juce::RectanglePlacement::fillDestination);
        frame->setBounds (x, y, tileSize + 8, tileSize + 8);
        grid->addAndMakeVisible (frame);

        const auto image = entryImage (i);
        // Each tile is named by its index; clicked reads the pick back from that name.
        auto* tile = new CaptionedImageButton (juce::String (i));
        // Normal state at full opacity, hover and pressed at 0.7.
        tile->setImages (false, true, true, image, 1.0f, {}, image, 0.7f, {}, image, 0.7f, {});
        tile->setBufferedToImage (true);
        tile->setBounds (tileInset ? x + 4 : x, tileInset ? y + 4 : y, tileSize, tileSize);
        tile->addListener (this);
        grid->addAndMakeVisible (tile);
        tiles.push_back (tile);

        if (numbersShown)
        {
            // The badge is 30% of the tile, and the number label is 4 px wider; both are centred
            // on the tile. A 68 px tile gives a 20 px badge and a 24 px label.
            const int badgeSize = (int) (0.3 * tileSize);
            auto* circle = makeImage ({}, badge, juce::RectanglePlacement::stretchToFit);
            circle->setSize (badgeSize, badgeSize);
            tile->addAndMakeVisible (circle);
            circle->setCentrePosition (tileSize / 2, tileSize / 2);
            auto* number = new juce::Label ("numberLabel", juce::String (i + 1));
            number->setFont (juce::Font (9.0f));
            number->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
            number->setMinimumHorizontalScale (0.65f);
            number->setJustificationType (juce::Justification::centred);
            number->setSize ((int) (0.3 * tileSize + 4), badgeSize);
            number->setInterceptsMouseClicks (false, false);
            tile->addAndMakeVisible (number);
            number->setCentrePosition (tileSize / 2, tileSize / 2);
        }

        // The selection marker is made around the first tile. It is owned by the grid when shown,
        // otherwise by unshownMarker, and setSelectedIndex moves it.
        if (i == 0)
        {
            auto* border = makeImage ({}, getInterfaceImage ("ImageListBorder"), juce::RectanglePlacement::stretchToFit);
            border->setBounds (x - 3, y - 3, tileSize + 6, tileSize + 6);
            marker = border;
            if (markerShown)
                grid->addAndMakeVisible (border);
            else
                unshownMarker.reset (border);
        }

        x += tileSize + gap;
        // Wraps when the next tile would pass the grid's right edge: with x = 13, 94, 175, the
        // next x of 256 + 68 exceeds 256, so rows hold three tiles.
        if (x + tileSize > grid->getWidth())
        {
            x = startX;
            y += gap + tileSize;
        }
    }

    const bool slidingPanel = closedButtonMode && ! popoverMode;
    if (slidingPanel || (framedMode && ! closedButtonMode))
    {
        const auto normal = getInterfaceImage ("butn_iphone-dialog");
        const auto down = getInterfaceImage ("butn_iphone-dialog-down");
        auto* cancel = new CaptionedImageButton ("ImageListCancel");
        cancel->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
        cancel->addListener (this);
        auto* caption = makeKitCaption ("cancelImageListLabel", "Close", juce::Justification::centred);
        cancel->addAndMakeVisible (caption);
        // In the sliding panel the cancel button lives on the panel; otherwise it lives on this
        // component and is recorded in framePieces.
        juce::Component* holder = slidingPanel ? panel.get() : static_cast<juce::Component*> (this);
        holder->addAndMakeVisible (cancel);
        if (! slidingPanel)
            framePieces.add (cancel);
        if (slidingPanel && fullWindowPanel)
            setBoundsExpression (*cancel, formatBounds ("(parent.width / 2) - (width / 2), parent.height - 31 - 17, left + %d, top + %d",
                                                        normal.getWidth() / 2, normal.getHeight() / 2));
        else
            setBoundsExpression (*cancel, "(parent.width / 2) - (width / 2) - 25, parent.height - 31 - 30 + 1, left + 92, top + 31");
        caption->setCentrePosition (cancel->getWidth() / 2, cancel->getHeight() / 2);
        cancelButton = cancel;
    }

    // The auto-close checkbox appears only in the column slide or framed mode, never in the
    // full-window panel.
    if ((slidingPanel && ! fullWindowPanel) || (framedMode && ! closedButtonMode))
    {
        autoCloseCheckbox = new SxCheckbox ("shouldCloseImageListCheckbox", "Check to Auto-Close", this);
        juce::Component* holder = slidingPanel ? panel.get() : static_cast<juce::Component*> (this);
        holder->addAndMakeVisible (autoCloseCheckbox);
        if (! slidingPanel)
            framePieces.add (autoCloseCheckbox);
        setBoundsExpression (*autoCloseCheckbox, "(parent.width / 2) - (width / 2) + 4, parent.height - 31 + 7, left + 160, top + 14");
        autoCloseCheckbox->getLabel().setColour (juce::Label::textColourId, juce::Colour (154, 155, 157));
        autoCloseCheckbox->getImageButton().setTooltip ("Checking this box turns auto-close off and keeps the content panel open. When you are done "
                                       "choosing content, use the 'Close' button or click outside the panel.");
        autoCloseCheckbox->setChecked (autoCloseSetting());
    }

    // After the loop, y is the top of the next row. If the last tile sits on that row, one more
    // row is added. For 4 tiles in rows of three, y is 86, the last tile's y is 86, so the height
    // is 167; with 3 tiles it stays 86.
    int height = y;
    if (! tiles.empty() && tiles.back()->getY() >= height)
        height = y + tileSize + gap;
    grid->setSize (grid->getWidth(), height);

    if (horizontalLayout)
    {
        // The horizontal layout resizes the grid to count / rows columns and the scroller to the
        // rows plus two gaps.
        grid->setSize (gap + (count / rows) * (tileSize + gap), grid->getHeight());
        scroller->setScrollBarsShown (false, true);
        scroller->setSize (scroller->getWidth(), (tileSize + gap) * rows + 2 * gap);
        scroller->horizontalDrag = true;
    }
    else
    {
        scroller->setScrollBarsShown (true, false);
        scroller->horizontalDrag = false;
    }
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (grid, true);
    savedViewPosition = scroller->getViewPosition();
    // The scroller listens to the grid's mouse events so a drag over the tiles scrolls.
    grid->addMouseListener (scroller, true);

    // The panel is detached until openPanel attaches it again.
    if (panel != nullptr)
        if (auto* parent = panel->getParentComponent())
            parent->removeChildComponent (panel.get());

    // Applies a selection stored before the tiles existed.
    setSelectedIndex (selectedIndex);
}

void GenericImageList::releaseTiles()
{
    // Leaves modal state before the panel is destroyed.
    if (panel != nullptr)
    {
        if (panelModal && panel->isCurrentlyModal (false))
            panel->exitModalState (0);
        panelModal = false;
        panel.reset();
    }
    popoverContent.reset();
    for (auto* piece : framePieces)
        delete piece;
    framePieces.clear();
    unshownMarker.reset();
    // These pointers into the destroyed pieces are cleared; the closed button survives so the
    // picker can be rebuilt.
    scroller = nullptr;
    grid = nullptr;
    marker = nullptr;
    cancelButton = nullptr;
    autoCloseCheckbox = nullptr;
    tiles.clear();
}

void GenericImageList::setColumns (int newColumns)
{
    columns = newColumns;
    releaseTiles();
    // A column change forces a full teardown and rebuild.
    rebuild();
}

void GenericImageList::selectByName (const juce::String& name)
{
    // No match selects index 0, and with duplicate names the last match wins.
    int found = 0;
    if (names != nullptr)
        for (int i = 0; i < imageCount; ++i)
            if (names[i] != nullptr && name == juce::String::fromUTF8 (names[i]))
                found = i;
    setSelectedIndex (found);
}

void GenericImageList::setSelectedIndex (int index)
{
    // An index beyond the built tiles but within imageCount is stored for the build to show;
    // anything else is ignored.
    if (index < 0 || index >= (int) tiles.size())
    {
        if (index >= 0 && index < imageCount)
            selectedIndex = index;   // not built yet: the build shows it
        return;
    }

    selectedIndex = index;
    auto* tile = tiles[(size_t) index];
    if (marker != nullptr)
        marker->setTopLeftPosition (tile->getX() - 3, tile->getY() - 3);
    showOnClosedButton (index);

    // The saved scroll keeps 1.5 tiles visible above the pick: with 68 px tiles a tile at y 248
    // scrolls to 146, while y 86 (not above 102) stays at 86. Under 10 snaps to the top.
    const int ty = tile->getY();
    const int limit = tileSize + tileSize / 2;
    int y = ty > limit ? ty - limit : ty;
    if (y < 10)
        y = 0;
    savedViewPosition = { 0, y };
}

//==============================================================================
void GenericImageList::clickImageButton()
{
    // Simulates a click on the closed button without going through the edit wrapper.
    if (closedButton != nullptr)
        buttonClicked (closedButton);
}

void GenericImageList::openPopover()
{
    // Only the popover presentation has content to show. Any earlier box is removed, and the new
    // one is anchored at the closed button's area in app coordinates.
    auto* app = getAppComponent();
    if (app == nullptr || popoverContent == nullptr)
        return;
    deletePopover();
    const auto area = app->getLocalArea (this, closedButton->getBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*popoverContent, area, app);
    callOutBox->owner = this;
    app->modalShown (callOutBox.get(), false);
    callOutBox->enterModalState (false);
}

void GenericImageList::deletePopover()
{
    if (callOutBox == nullptr)
        return;
    // Clearing owner and marking the box dismissed keeps it from calling back; the content is
    // detached first so it survives the box.
    callOutBox->owner = nullptr;
    callOutBox->dismissed = true;
    if (popoverContent != nullptr && popoverContent->getParentComponent() == callOutBox.get())
        callOutBox->removeChildComponent (popoverContent.get());
    if (callOutBox->isCurrentlyModal (false))
        callOutBox->exitModalState (0);
    callOutBox->setVisible (false);
    deleteComponentLater (callOutBox.release());   // it may be on the call stack
}

void GenericImageList::openPanel()
{
    auto* app = getAppComponent();
    // A click during a slide is ignored.
    if (app == nullptr || panel == nullptr || animator.isAnimating (panel.get()))
        return;

    // Opened whole or not at all: a panel that runs out of memory on its way in would stay
    // on the window half placed, or modal with no way to close it. What the opening did is
    // taken back, and the click fails as a whole (buttonClicked).
    try
    {
        const auto s = slideGeometry();
        const int W = app->getWidth();
        app->addAndMakeVisible (panel.get());
        setBoundsExpression (*panel, formatBounds ("%d + 1, %d, left + %d + %d, top + %d", W, s.y, s.w, s.e, s.h));
        panel->addKeyListener (this);
        panel->setWantsKeyboardFocus (true);
        if (panel->isShowing())
            panel->grabKeyboardFocus();
        panel->setPositioner (nullptr);
        const auto b = panel->getBounds();
        // The panel slides in from past the right edge using type 10 (back-out). With a window
        // 1000 wide, a 306 px panel and an extra of 50, x goes from 1001 to 1001 + 50 - 306 - 1 =
        // 744, the x that openTimer later sets by expression.
        animator.animateComponent (panel.get(), b.withX (b.getX() + s.e - b.getWidth() - 1), 1.0f, s.ms, false, 0.5, 0.5, 10);
        if (scroller != nullptr)
            scroller->setViewPosition (savedViewPosition);
        // openTimer fires when the slide ends. Stopping closedTimer keeps an earlier close from
        // parking this panel.
        startTimer (openTimer, s.ms);
        stopTimer (closedTimer);
        if (! fullWindowPanel)
        {
            app->modalShown (panel.get(), false);
            if (panel->isShowing())
            {
                // Only a panel that is showing can enter modal state.
                panel->enterModalState (false);
                panelModal = true;
            }
        }
        if (autoCloseCheckbox != nullptr)
            autoCloseCheckbox->setChecked (autoCloseSetting());
        closedButton->setName ("ImageButtonOpened");
    }
    catch (...)
    {
        // Undoes in turn the timer, the animation, the key listener, the parenting and the modal
        // registration, then rethrows for the edit to report.
        stopTimer (openTimer);
        animator.cancelAnimation (panel.get(), false);
        panel->removeKeyListener (this);
        panel->setPositioner (nullptr);
        if (auto* parent = panel->getParentComponent())
            parent->removeChildComponent (panel.get());
        panelModal = false;
        app->modalDismissed (panel.get());
        throw;
    }
    listOpen = true;
}

void GenericImageList::closeList()
{
    auto* app = getAppComponent();
    if (panel == nullptr || app == nullptr || animator.isAnimating (panel.get()))
        return;

    // What needs memory comes first: a close that runs out of it leaves the panel open.
    const juce::String closedName ("ImageButtonClosed");
    // The panel slides right by its width plus one using type 9 (back-in). The full-window close
    // takes 0 ms, which the animator turns into 1 ms and finishes on the next tick.
    const int d = fullWindowPanel ? app->getWidth() : 256;
    const int ms = fullWindowPanel ? 0 : 300;
    const auto b = panel->getBounds();
    animator.animateComponent (panel.get(), b.withX (b.getX() + d + 1), 1.0f, ms, false, 0.5, 0.5, 9);

    if (panelModal && panel->isCurrentlyModal (false))
        panel->exitModalState (0);
    panelModal = false;
    panel->removeKeyListener (this);
    panel->setPositioner (nullptr);
    // closedTimer parks and detaches the panel and dismissedTimer ends its modal registration once
    // the slide is over; stopping openTimer keeps its final bounds from pulling the panel back.
    startTimer (closedTimer, ms);
    startTimer (dismissedTimer, ms);
    stopTimer (openTimer);
    if (closedButton != nullptr)
        closedButton->setName (closedName);
    listOpen = false;
}

void GenericImageList::timerCallback (int timerId)
{
    // Each timer is one-shot. If placement runs out of memory, the same timer tries again after
    // retryInterval.
    stopTimer (timerId);
    // Placing the panel takes memory for its bounds' expression: without it, it is placed
    // a moment later, as nothing may escape into the framework.
    try
    {
        timerFired (timerId);
    }
    catch (const std::bad_alloc&)
    {
        startTimer (timerId, retryInterval);
    }
}

void GenericImageList::timerFired (int timerId)
{
    auto* app = getAppComponent();

    if (timerId == openTimer && panel != nullptr)
    {
        // The final placement is a bounds expression, so the panel follows window resizes. In
        // column mode it tracks the effect-control column's height when that column is a direct
        // child of the app.
        if (fullWindowPanel)
            setBoundsExpression (*panel, "0, 0, left + parent.width, top + parent.height");
        else if (auto* column = findEffectControlComponent();
                 column != nullptr && column->getComponentID() == "effectControlComponent" && column->getParentComponent() == app)
            setBoundsExpression (*panel, formatBounds ("parent.width - %d, %d, left + %d + %d, top + effectControlComponent.height", 256, 33, 256, 50));
        else
            setBoundsExpression (*panel, formatBounds ("parent.width - %d, %d, left + %d + %d, top + %d", 256, 33, 256, 50, slideGeometry().h));
    }
    else if (timerId == closedTimer && panel != nullptr)
    {
        // The panel is parked off the right edge again and detached from the app.
        const auto s = slideGeometry();
        setBoundsExpression (*panel, formatBounds ("%d+1, %d, left + %d + %d, top + %d", app != nullptr ? app->getWidth() : 0, s.y, s.w, s.e, s.h));
        if (auto* parent = panel->getParentComponent())
            parent->removeChildComponent (panel.get());
    }
    else if (timerId == reportTimer)
        triggerAsyncUpdate();
    else if (timerId == dismissedTimer && app != nullptr && panel != nullptr)
        app->modalDismissed (panel.get());
}

// Reports the selection as it stands when the update is delivered.
void GenericImageList::handleAsyncUpdate()
{
    if (callback != nullptr)
        callback->imageListItemClicked (this, selectedIndex);
}

// Every animator change message, meaning any task added or removed, reports the current selection
// to callback at once.
void GenericImageList::changeListenerCallback (juce::ChangeBroadcaster*)
{
    handleAsyncUpdate();
}

void GenericImageList::buttonClicked (juce::Button* button)
{
    // A click opens or closes the picker or picks from it: the start of an edit, made whole
    // or not at all. One that runs out of memory leaves the picker and the pick as they
    // were, and the person is told.
    LayerCallback::runEdit (getAppComponent(), [this, button] { clicked (button); });
}

void GenericImageList::clicked (juce::Button* button)
{
    animator.addChangeListener (this);   // a second registration is ignored
    const auto name = button->getName();

    // The closed button's name records whether the list is open; openPanel and closeList switch
    // it.
    if (button == closedButton)
    {
        if (name == "ImageButtonOpened")
            closeList();
        else if (popoverMode)
            openPopover();
        else
            openPanel();
        return;
    }

    if (button == cancelButton)
    {
        // In framed mode with a cancel callback, cancel is handed off; otherwise it closes the
        // list.
        if (framedMode && cancelCallback != nullptr)
            cancelCallback->controlChanged (button);
        else
            closeList();
        return;
    }

    const auto it = std::find (tiles.begin(), tiles.end(), button);
    if (it == tiles.end())
        return;

    if (scroller != nullptr)
        savedViewPosition = scroller->getViewPosition();
    // Auto-close applies only to the sliding panel and is read before anything changes.
    const bool autoClose = closedButton != nullptr && ! popoverMode && autoCloseSetting();
    const int previous = selectedIndex;
    // The previous index and marker position are kept for rollback.
    const auto markedAt = marker != nullptr ? marker->getPosition() : juce::Point<int>();
    selectedIndex = name.getIntValue();
    if (marker != nullptr)
    {
        marker->setTopLeftPosition (button->getX() - 3, button->getY() - 3);
        marker->toFront (false);
    }

    // Without a closed button (framed or bare grid) there is nothing to close, so the pick is
    // reported right away.
    if (closedButton == nullptr)
    {
        triggerAsyncUpdate();
        return;
    }

    // A failure before the pick is reported leaves the earlier one picked, with the panel
    // open when it could not close, closing when it could.
    try
    {
        if (autoClose)
            closeList();
        showOnClosedButton (selectedIndex);
    }
    catch (...)
    {
        selectedIndex = previous;
        if (marker != nullptr)
            marker->setTopLeftPosition (markedAt);
        throw;
    }

    if (popoverMode)
    {
        triggerAsyncUpdate();
        listOpen = false;
        if (callOutBox != nullptr)
            callOutBox->mouseUpOutsideModal();   // as a click outside: the box tells us, we let it go
    }
    else if (autoClose)
    {
        // With auto-close the report waits 350 ms, longer than the 300 ms column close slide.
        startTimer (reportTimer, 350);
        listOpen = false;
    }
    else
        triggerAsyncUpdate();
}

void GenericImageList::controlChanged (juce::Component* source)
{
    // Toggling the checkbox stores and saves the setting; a call-out box reporting itself removes
    // the popover.
    if (source != nullptr && source == autoCloseCheckbox)
    {
        if (auto* app = getAppComponent())
            if (auto* settings = app->getSettings())
            {
                settings->setValue (autoCloseKey, autoCloseCheckbox->isChecked());
                settings->saveIfNeeded();
            }
        return;
    }
    if (source != nullptr && source == callOutBox.get())
        deletePopover();
}

bool GenericImageList::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Other keys are left for other listeners. Escape goes through the cancel button, and so
    // through the edit wrapper, when there is one.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (cancelButton != nullptr)
        buttonClicked (cancelButton);
    else
        closeList();
    return true;
}
