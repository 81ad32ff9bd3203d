/*
 * Shows the presets of one folder as image buttons inside a scrolling strip, and turns clicks,
 * drags and long presses into preset choices, deletions and changes of delete mode. rebuild reads
 * the folder through listPresets and retires the old scroller. For each preset it lays out a
 * shadow, a tile, an optional name label and a close icon, and it makes one shared selection
 * frame. The grid listens to mouse events from the scroller and everything inside it.
 * swallowRelease, longPressPending and pressDeletedAPreset carry state from a press to its
 * release, so drags, long presses and deleting clicks do not also count as clicks. Entering delete
 * mode makes the grid modal and tells the main component; leaving it undoes both.
 */
#include "app/PresetImageList.h"

#include "app/GenericAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "platform/AppFolders.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxScroller.h"

#include <algorithm>
#include <utility>

namespace
{
    constexpr int kGap = 5;
    constexpr int kFadeMilliseconds = 300;

    /** Fades a component's alpha to target without hiding it, so the alpha tells the state
        at once to whoever reads it after the fade. */
    void fadeAlpha (juce::ComponentAnimator& animator, juce::Component& component, float target)
    {
        // Passing the current bounds makes this a pure alpha fade.
        animator.animateComponent (&component, component.getBounds(), target, kFadeMilliseconds, false, 1.0, 1.0);
    }

    // Same order as listPresets, so thumbnails list in the same order as their presets.
    bool sortByName (const juce::File& a, const juce::File& b)
    {
        const int folded = a.getFileName().compareIgnoreCase (b.getFileName());
        return folded != 0 ? folded < 0 : a.getFileName().compare (b.getFileName()) < 0;
    }
}

//==============================================================================
PresetImageListButton::PresetImageListButton (const juce::String& name)
    : SxScaleToFillImageButton (name, nullptr, 0)
{
}

void PresetImageListButton::mouseDown (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseDown (e);
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& e)
{
    // While the grid is swallowing the release, the base handler is skipped, so the button never
    // fires a click.
    if (list != nullptr && list->isSwallowingRelease())
    {
        // No click; only the pressed look goes.
        setState (isMouseOver() ? buttonOver : buttonNormal);
        return;
    }

    SxScaleToFillImageButton::mouseUp (e);
}

bool PresetImageListButton::hitTest (int x, int y)
{
    if (! juce::Component::hitTest (x, y))
        return false;

    const auto& settings = getImageSettings();
    const auto& image = chooseStateImage (isOver(), isDown());
    // With no alpha threshold or no image, the whole bounds take the click.
    if (settings.alphaThreshold <= 0.0f || image.isNull())
        return true;

    const auto area = getImagePlacement (image.getWidth(), image.getHeight());
    if (area.isEmpty() || ! area.contains (x, y))
        return false;

    // Maps the point from the drawn area to image pixels. In an area 100 wide showing a 200-pixel
    // image, a point 50 from the left edge maps to pixel 100.
    const int px = (x - area.getX()) * image.getWidth() / area.getWidth();
    const int py = (y - area.getY()) * image.getHeight() / area.getHeight();
    // A threshold of 0.2 gives 51, so only pixels with alpha above 51 take the click.
    const auto threshold = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * settings.alphaThreshold));
    return threshold < image.getPixelAt (px, py).getAlpha();
}

//==============================================================================
PresetImageList::PresetImageList (const juce::String& componentName, bool isVerticalList)
    : juce::Component (componentName), vertical (isVerticalList)
{
}

PresetImageList::~PresetImageList()
{
    // The timer and the animations are stopped before the children go, so neither can touch a
    // deleted component.
    stopTimer (longPressTimer);
    animator.cancelAllAnimations (false);
    if (isCurrentlyModal (false))
        leaveModal();
    if (scroller != nullptr)
        scroller->removeMouseListener (this);
    // Deletes the scroller, and with it the inside component and every tile. The retired strip is
    // dropped after that.
    deleteAllChildren();
    retiredScroller.reset();
}

juce::File PresetImageList::getFolder() const
{
    auto* app = getAppComponent();
    const auto root = app != nullptr ? app->getRoamingPresetRoot() : getProductFolder().getChildFile ("EffectPresets");

    // Layer mode or an empty folder name uses the root itself.
    if ((app != nullptr && app->isLayerMode()) || folderName.isEmpty())
        return root;

    return root.getChildFile (folderName);
}

juce::Array<juce::File> PresetImageList::listPresetFiles() const
{
    juce::Array<juce::File> files;
    for (const auto& entry : listPresets (getFolder()))
        files.add (entry.preset);
    return files;
}

juce::Array<juce::File> PresetImageList::listThumbnailFiles() const
{
    // Thumbnails are listed without regard to the presets, so a ".jpg" with no ".pre" still
    // appears here.
    auto files = getFolder().findChildFiles (juce::File::findFiles, false, "*.jpg");
    std::sort (files.begin(), files.end(), sortByName);
    return files;
}

//==============================================================================
void PresetImageList::rebuild()
{
    if (scroller != nullptr)
    {
        deleteButtons.clear();
        tiles.clear();
        selectionFrame = nullptr;
        unaddedFrame.reset();

        // A close icon's click rebuilds the grid from inside that icon's own mouse-up: the
        // old strip leaves the grid at once and is deleted after the event is over.
        removeChildComponent (scroller);
        retiredScroller.reset (scroller);
        scroller = nullptr;
        insideComponent = nullptr;
        juce::Component::SafePointer<PresetImageList> self (this);
        // The safe pointer skips the deferred reset if the grid itself is gone by then.
        juce::MessageManager::callAsync ([self] { if (self != nullptr) self->retiredScroller.reset(); });
    }

    entries = listPresets (getFolder());

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "0, 0, parent.width, parent.height");

    // With no presets the new scroller stays empty, and both delete mode and the modal state end.
    if (entries.empty())
    {
        keepDeleteMode = false;
        deleteMode = false;
        if (isCurrentlyModal (false))
            leaveModal();
        return;
    }

    const int n = (int) entries.size();
    // Tiles are squares of side s. At height 137, s = 100, and three presets make a horizontal
    // strip 3 × 105 + 5 = 320 wide.
    const int s = getHeight() - 37;

    insideComponent = new juce::Component ("insideComponent");
    if (vertical)
        insideComponent->setBounds (0, 0, getWidth(), n * s * 2);
    else
        insideComponent->setBounds (0, 0, n * s + n * kGap + kGap, getHeight());
    insideComponent->setVisible (true);

    const auto shadowImage = getInterfaceImage ("shadow-preset");
    const auto closeImage = getInterfaceImage ("butn_close");
    // Delete mode survives a rebuild only when a deletion has set keepDeleteMode.
    deleteMode = keepDeleteMode;

    int x = kGap, y = kGap;
    for (int i = 0; i < n; ++i)
    {
        auto* shadow = new juce::ImageComponent ("shadow");
        shadow->setImage (shadowImage, juce::RectanglePlacement::stretchToFit);
        // The shadow is 6 pixels larger than the tile and lies beneath it, because it is added
        // first.
        shadow->setBounds (x, y, s + 6, s + 6);
        shadow->setInterceptsMouseClicks (false, false);
        insideComponent->addAndMakeVisible (shadow);

        // A missing or unreadable thumbnail gives a tile without an image.
        const auto& thumbnailFile = entries[(size_t) i].thumbnail;
        const auto thumbnail = thumbnailFile.existsAsFile() ? juce::ImageFileFormat::loadFrom (thumbnailFile) : juce::Image();

        auto* tile = new PresetImageListButton (juce::String (i));
        tile->setVisible (true);
        tile->setImages (false, true, true,
                         thumbnail, 0.9f, juce::Colours::transparentBlack,
                         thumbnail, 1.0f, juce::Colours::transparentBlack,
                         thumbnail, 1.0f, juce::Colours::transparentBlack, 0.5f);
        tile->list = this;
        tile->setBounds (x, y, s, s);
        tile->addListener (this);
        tile->setBufferedToImage (true);

        if (! vertical)
        {
            auto* label = new juce::Label ("presetLabel", entries[(size_t) i].preset.getFileNameWithoutExtension());
            label->setFont (juce::Font (9.0f, juce::Font::plain));
            label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
            insideComponent->addAndMakeVisible (label);
            label->setSize (75, 24);
            label->setMinimumHorizontalScale (1.0f);
            // Centres the label 12 pixels below the tile's bottom edge, which is half the label's
            // 24-pixel height.
            label->setCentrePosition (tile->getX() + tile->getWidth() / 2, tile->getHeight() + y + 12);
            label->setJustificationType (juce::Justification::centred);
        }

        insideComponent->addAndMakeVisible (tile);
        tiles.push_back (tile);

        // Only one frame is made, at the first tile; a click later moves it onto the chosen tile.
        if (i == 0)
        {
            auto frame = std::make_unique<juce::ImageComponent> ("ImageListBorder");
            frame->setImage (getInterfaceImage ("ImageListBorder"), juce::RectanglePlacement::stretchToFit);
            frame->setBounds (x, y, s, s);
            frame->setInterceptsMouseClicks (false, false);
            frame->setAlpha (0.0f);
            selectionFrame = frame.get();
            // With addFrame off the frame is kept but never shown, and selectionFrame still points
            // at it.
            if (addFrame)
                insideComponent->addChildComponent (frame.release());
            else
                unaddedFrame = std::move (frame);
        }

        auto* close = new juce::ImageButton (juce::String (i));
        insideComponent->addAndMakeVisible (close);
        close->setImages (false, true, true,
                          closeImage, 1.0f, juce::Colours::transparentBlack,
                          closeImage, 1.0f, juce::Colours::transparentBlack,
                          closeImage, 1.0f, juce::Colours::transparentBlack);
        close->setSize (29, 29);
        // The icon sits a tenth of the tile's width in and 2 pixels down; for a 100-pixel tile at
        // x = 5, that is x = 15.
        close->setTopLeftPosition ((int) ((float) tile->getWidth() * 0.1f + (float) tile->getX()), tile->getY() + 2);
        // Icons start visible and clickable only when a deletion keeps delete mode across this
        // rebuild.
        close->setAlpha (keepDeleteMode ? 1.0f : 0.0f);
        close->setInterceptsMouseClicks (keepDeleteMode, false);
        close->addListener (this);
        deleteButtons.add (close);

        x = x + s + kGap;
        // Starts a new row once the next tile would overflow. In a vertical grid 220 wide with s =
        // 100, tiles sit at x = 5 and 110, and the third, at 215, moves down.
        if (x + s > insideComponent->getWidth())
        {
            x = kGap;
            y = y + s + kGap;
        }
    }

    if (vertical)
    {
        scroller->setScrollBarsShown (true, false);
        // Trims the column's height to its last row, replacing the first estimate of n × s × 2.
        insideComponent->setSize (insideComponent->getWidth(), y + s + kGap);
    }
    else
    {
        scroller->setScrollBarsShown (false, true);
        // A strip narrower than the grid by more than 60 pixels is centred; resized compares
        // against the plain width instead.
        if (insideComponent->getWidth() < getWidth() - 60)
            centreScroller();
    }

    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (insideComponent, true);
    insideComponent->addMouseListener (scroller, true);

    // Cleared so that the next rebuild starts outside delete mode unless another deletion sets it
    // again.
    keepDeleteMode = false;

    // A rebuild that ends delete mode (the last preset deleted, another effect shown) ends
    // the grid's modal state with it.
    if (! deleteMode && isCurrentlyModal (false))
        leaveModal();
}

void PresetImageList::centreScroller()
{
    // The strip is as wide as its content and keeps the scroller's present height. Its left edge
    // is at half the grid's width minus half the strip's own width.
    setBoundsExpression (*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (insideComponent->getWidth())
                                        + ", top + " + juce::String (scroller->getHeight()));
}

void PresetImageList::resized()
{
    if (insideComponent == nullptr || vertical || scroller == nullptr)
        return;

    if (insideComponent->getWidth() < getWidth())
        centreScroller();
    else
        setBoundsExpression (*scroller, "0, 0, parent.width, parent.height");
}

//==============================================================================
bool PresetImageList::isDeleteMode() const
{
    return ! tiles.empty() && deleteMode;
}

void PresetImageList::toggleDeleteMode()
{
    if (tiles.empty())
        return;

    const bool wasOn = isDeleteMode();
    // The release of the press that changed the mode must not count as a click on a tile or the
    // strip.
    swallowRelease = true;
    deleteMode = ! wasOn;

    if (wasOn)
        leaveModal();
    else
        enterModal();

    for (auto* close : deleteButtons)
    {
        fadeAlpha (animator, *close, deleteMode ? 1.0f : 0.0f);
        close->setInterceptsMouseClicks (deleteMode, false);
    }
}

void PresetImageList::enterModal()
{
    // The main component is told first; entering is skipped when the grid is already modal.
    if (auto* app = getAppComponent())
        app->modalShown (this, false);
    if (! isCurrentlyModal (false))
        enterModalState (false);
}

void PresetImageList::leaveModal()
{
    if (auto* app = getAppComponent())
        app->modalDismissed (this);
    if (isCurrentlyModal (false))
        exitModalState (1);
}

void PresetImageList::fadeOutSelection()
{
    if (selectionFrame != nullptr)
        fadeAlpha (animator, *selectionFrame, 0.0f);
}

bool PresetImageList::isSelectionShown() const
{
    return selectionFrame != nullptr && selectionFrame->getAlpha() > 0.0f;
}

//==============================================================================
void PresetImageList::mouseDown (const juce::MouseEvent& e)
{
    // A deletion rebuilds the grid under the pointer: the second click of a double click
    // whose first click deleted a preset lands on whatever took that close icon's place (the
    // next preset's icon, or the strip of a row that centred itself again) and does nothing.
    const bool followsDeletion = std::exchange (pressDeletedAPreset, false);
    if (followsDeletion && e.getNumberOfClicks() > 1)
    {
        // The whole double click is ignored: its release is swallowed and no long press starts.
        swallowRelease = true;
        longPressPending = false;
        stopTimer (longPressTimer);
        return;
    }

    // A fresh press arms the long-press timer and clears any earlier swallow.
    swallowRelease = false;
    longPressPending = true;
    startTimer (longPressTimer, longPressMilliseconds);
}

void PresetImageList::mouseDrag (const juce::MouseEvent& e)
{
    // Moving more than 8 pixels makes the press a drag, with no click and no long press.
    if (e.getDistanceFromDragStart() > 8)
    {
        swallowRelease = true;
        longPressPending = false;
    }
}

void PresetImageList::timerCallback (int timerId)
{
    if (timerId != longPressTimer)
        return;

    stopTimer (longPressTimer);
    // A release or drag within 1000 ms has already cleared longPressPending, so only a held press
    // changes the mode.
    if (longPressPending)
    {
        swallowRelease = true;
        longPressPending = false;
        toggleDeleteMode();
    }
}

void PresetImageList::mouseUp (const juce::MouseEvent&)
{
    if (swallowRelease)
    {
        swallowRelease = false;
        longPressPending = false;
        return;
    }

    longPressPending = false;

    auto* app = getAppComponent();
    if (app == nullptr || app->getCanvas() == nullptr || ! app->getCanvas()->hasImage())
        return;

    // A plain release on the strip leaves delete mode, but not at the end of a scroll drag.
    if (isDeleteMode() && (scroller == nullptr || ! scroller->dragging))
        toggleDeleteMode();
}

void PresetImageList::inputAttemptWhenModal()
{
    // The hook is armed before the framework's handling, so the coming release reaches
    // mouseUpOutsideModal.
    armModalReleaseHook (*this);
    juce::Component::inputAttemptWhenModal();
}

void PresetImageList::mouseUpOutsideModal()
{
    if (isDeleteMode())
        toggleDeleteMode();
}

//==============================================================================
void PresetImageList::buttonClicked (juce::Button* button)
{
    auto* app = getAppComponent();
    if (app == nullptr || app->getSourceImage() == nullptr || swallowRelease)
        return;

    // Tiles and close icons are both named by their entry's index; a name outside entries does
    // nothing.
    const int index = button->getName().getIntValue();
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;

    if (deleteButtons.contains (static_cast<juce::ImageButton*> (button)))
    {
        // Each icon deletes its own preset's files, whatever the folder holds now.
        if (! deletePreset (entries[(size_t) index]))
            return;

        keepDeleteMode = true;
        longPressPending = false;
        swallowRelease = true;   // this release is no click on the strip
        pressDeletedAPreset = true;
        // This rebuild runs from inside the icon's own click, which is why rebuild retires the
        // strip instead of deleting it at once.
        rebuild();
        return;
    }

    // A thumbnail click in delete mode first leaves the mode and then still chooses the preset.
    if (isDeleteMode())
        toggleDeleteMode();

    auto* tile = static_cast<juce::Component*> (button);
    if (selectionFrame != nullptr)
    {
        // The single frame moves onto the clicked tile and is raised above it before it fades in.
        selectionFrame->setTopLeftPosition (tile->getPosition());
        selectionFrame->toFront (false);
        animator.fadeIn (selectionFrame, kFadeMilliseconds);
    }

    if (callback != nullptr)
        callback->presetChosen (entries[(size_t) index].preset, this);
}
