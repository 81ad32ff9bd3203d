/*
 * Segmented selectors: a row of buttons built from a list of titles, with one button selected at a
 * time and each choice reported to a callback. SegmentController spreads the buttons across its
 * width inside a holder component. SxScrollingSegmentController puts fixed-width segments in an
 * SxScroller with decoration images and two arrow buttons that scroll by one segment.
 * SxLabelSegmentController pairs a caption with a SegmentController and keeps a bound int equal to
 * the selected index. Each button's name is its index, which buttonClicked() parses back. The
 * first button takes the left shape, the last the right and the rest the centre, each painted from
 * three interface images named by segmentPieceNames().
 */
#include "widgets/SxSegments.h"

#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

namespace
{
    /** The caption of a segment: centred, light, not taking clicks. */
    void addSegmentLabel (juce::Button& button, const juce::String& title, int fontHeight, int width)
    {
        // The label is 5 pixels narrower than the segment and 23 tall, and is centred on the
        // button's current size, so the button must already have its bounds.
        auto* label = new juce::Label ("SxSegmentButtonsLabel", title);
        label->setFont (juce::Font ((float) fontHeight, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        button.addAndMakeVisible (label);
        label->setSize (width - 5, 23);
        label->setCentrePosition (button.getWidth() / 2, button.getHeight() / 2);
        label->setJustificationType (juce::Justification::centred);
        // Clicks pass through the label to the button.
        label->setInterceptsMouseClicks (false, false);
    }

    /** A new segment of the shape for index i of n. */
    SxSegmentButton* makeSegment (int i, int n)
    {
        // The name is the decimal index, which buttonClicked() reads back with getIntValue().
        const juce::String name (i);
        // A single segment (n 1) takes the left shape.
        if (i == 0)
            return new SxSegmentLeftButton (name);
        if (i == n - 1)
            return new SxSegmentRightButton (name);
        return new SxSegmentCenterButton (name);
    }

    /** Moves the selection to target (already selected: nothing changes). */
    void moveSelection (SxSegmentButton*& selected, SxSegmentButton* target)
    {
        // Selecting the selected button again changes nothing; target must not be null.
        if (selected == target && target->selected)
            return;
        if (selected != nullptr)
        {
            selected->selected = false;
            selected->repaint();
        }
        target->selected = true;
        target->repaint();
        selected = target;
    }

    int selectedIndexOf (const juce::Array<SxSegmentButton*>& buttons)
    {
        // The first selected index is returned, or -1 when none is selected.
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.getUnchecked (i)->selected)
                return i;
        return -1;
    }
}

//==============================================================================
SxSegmentButton::SxSegmentButton (const juce::String& name) : juce::Button (name)
{
    setName (name);
    repaint();
}

juce::StringArray segmentPieceNames (char shape, int height, bool active)
{
    // Controls 27 or more pixels high use the "seg_phone_" images and lower ones the "seg_small_"
    // images.
    const juce::String set = height >= 27 ? "seg_phone_" : "seg_small_";
    // An active centre segment 22 high asks for "seg_small_C_left_active",
    // "seg_small_center_active" and "seg_small_C_right_active".
    const juce::String s (juce::String::charToString (shape));
    // The left shape's caps are written with a hyphen before "active", the others with "_".
    const juce::String capActive = shape == 'L' ? "-active" : "_active";
    return { set + s + "_left" + (active ? capActive : ""),
             set + "center" + (active ? "_active" : ""),
             set + s + "_right" + (active ? capActive : "") };
}

void SxSegmentButton::paintShape (juce::Graphics& g, Shape shape, bool isButtonDown)
{
    // While the owning controller is disabled, pieces are drawn at 40% opacity.
    const bool ownerDisabled = owner != nullptr && ! owner->isEnabled();
    float opacity = ownerDisabled ? 0.4f : 1.0f;
    bool active = isButtonDown || selected;
    // A selected right segment stays fully opaque even when the owner is disabled.
    if (shape == Shape::right && selected)
        opacity = 1.0f;

    const char letter = shape == Shape::left ? 'L' : (shape == Shape::centre ? 'C' : 'R');
    const auto names = segmentPieceNames (letter, getHeight(), active);
    const int w = getWidth(), h = getHeight();
    // A 6-pixel cap at each end and the middle between them; 80 wide gives 0–6, 6–74 and 74–80.
    const juce::Rectangle<int> areas[] = { { 0, 0, 6, h }, { 6, 0, w - 12, h }, { w - 6, 0, 6, h } };

    g.setOpacity (opacity);
    for (int i = 0; i < 3; ++i)
    {
        const auto image = getInterfaceImage (names[i]);
        // A missing image is skipped.
        if (image.isValid())
            g.drawImage (image, areas[i].getX(), 0, areas[i].getWidth(), h, 0, 0, image.getWidth(), image.getHeight());
    }
}

//==============================================================================
SegmentController::SegmentController (int full) : fullWidth (full) {}

SegmentController::~SegmentController()
{
    deleteButtons();
}

void SegmentController::deleteButtons()
{
    // The selection is cleared before the buttons are deleted, so no pointer to a deleted button
    // remains.
    selectedButton = nullptr;
    for (auto* button : buttons)
        delete button;
    buttons.clear();
}

void SegmentController::addSegmentTitles (const juce::String& title, int count)
{
    // An empty title numbers each new segment from the list's current size: count 3 on an empty
    // list gives "1", "2", "3".
    for (int i = 0; i < count; ++i)
        titles.add (title.isEmpty() ? juce::String (titles.size() + 1) : title);
}

void SegmentController::createSegmentButtons()
{
    const int n = titles.size();
    // With no titles, the existing buttons are kept.
    if (n == 0)
        return;

    deleteButtons();
    // The new holder replaces the old one, which is destroyed after its buttons were deleted.
    holder = std::make_unique<juce::Component>();
    addAndMakeVisible (*holder);
    setBoundsExpression (*holder, "0, 0, parent.width, parent.height");

    const int totalWidth = getWidth(), height = getHeight();
    // fullWidth splits the whole width; otherwise 10 pixels are held back. 200 pixels over 3
    // segments with fullWidth gives 66 each.
    const int w = fullWidth != 0 ? totalWidth / n : (totalWidth - 10) / n;
    int x = 0;
    for (int i = 0; i < n; ++i)
    {
        int width = w;
        // The last segment takes what integer division left over: 66 and 66, then 68.
        if (i == n - 1 && n > 1 && x + w < totalWidth)
            width = totalWidth - x;

        auto* button = makeSegment (i, n);
        button->owner = this;
        holder->addAndMakeVisible (button);
        // Titles past the end of tooltips use defaultTooltip.
        button->setTooltip (tooltips.size() > i ? tooltips[i] : defaultTooltip);
        button->setBounds (x, 0, width, height);
        button->addListener (this);
        button->toFront (false);
        buttons.add (button);
        // The label is added after setBounds because it centres itself on the button's size.
        addSegmentLabel (*button, titles[i], segmentFontHeight, width);
        x += width;
    }

    // The first segment is selected without calling the callback.
    setSelectedSegment (0);
}

void SegmentController::setSegmentTitle (int index, const juce::String& title)
{
    // An index out of range is ignored; any accepted change rebuilds every button and moves the
    // selection back to 0.
    if (! juce::isPositiveAndBelow (index, titles.size()))
        return;
    titles.set (index, title);
    deleteButtons();
    holder.reset();
    createSegmentButtons();
}

void SegmentController::clearSegments()
{
    titles.clear();
    // Titles and buttons are removed; the empty holder is kept until the next build.
    deleteButtons();
}

void SegmentController::setSelectedSegment (int index)
{
    if (buttons.isEmpty())
        return;
    // The unsigned cast clamps both ends to the last button: with 3 buttons, -1 and 7 both select
    // index 2.
    const auto last = (unsigned) (buttons.size() - 1);
    moveSelection (selectedButton, buttons.getUnchecked ((int) juce::jmin ((unsigned) index, last)));
}

int SegmentController::getSelectedSegment() const
{
    return selectedIndexOf (buttons);
}

void SegmentController::buttonClicked (juce::Button* button)
{
    if (! clicksEnabled)
        return;
    const int index = button->getName().getIntValue();
    // The selection changes before the callback, so the callback reads the new index.
    setSelectedSegment (index);
    if (callback != nullptr)
        callback->segmentChanged (index, this);
}

//==============================================================================
SxScrollingSegmentController::SxScrollingSegmentController (bool c) : centred (c) {}

SxScrollingSegmentController::~SxScrollingSegmentController()
{
    // The scroller's own destructor deletes the segment buttons in its content.
    if (holder != nullptr)
        holder->deleteAllChildren();   // the scroller takes the content and the segments with it
}

void SxScrollingSegmentController::createSegmentButtons()
{
    const int n = titles.size();
    if (n == 0)
        return;

    // A rebuild deletes the old holder with everything in it.
    buttons.clear();
    // Pointers are dropped before deleteAllChildren destroys the scroller, its content and the
    // buttons in it.
    selectedButton = nullptr;
    if (holder != nullptr)
        holder->deleteAllChildren();
    holder = std::make_unique<juce::Component>();
    addAndMakeVisible (*holder);
    setBoundsExpression (*holder, "0, 0, left + parent.width, top + parent.height");
    const int height = getHeight();

    scroller = new SxScroller ("SxScrollingSegementControllerScroller");
    scroller->setComponentID ("PresetScrollerComponent");
    holder->addAndMakeVisible (scroller);
    scroller->setInterceptsMouseClicks (true, true);
    setBoundsExpression (*scroller, "40, 0, left + parent.width-80, top + parent.height");
    // Only a horizontal bar is allowed, and its thickness 0 hides it.
    scroller->setScrollBarsShown (false, true);
    scroller->setScrollBarThickness (0);
    scroller->horizontalDrag = true;
    // The scroller reports changes of its visible area to this controller.
    scroller->callback = this;
    scroller->setAlwaysOnTop (true);

    content = new juce::Component();
    // true hands the content to the scroller, which deletes it.
    scroller->setViewedComponent (content, true);
    setBoundsExpression (*content, "0, 0, left + " + juce::String (segmentWidth * n) + ", top + parent.height");
    // The content is one segment width per title: 6 titles of 80 give 480.
    content->setSize (segmentWidth * n, height);
    // The scroller listens to the content and all its children, so a drag that starts on a segment
    // scrolls.
    content->addMouseListener (scroller, true);
    content->setVisible (true);

    const auto addDecoration = [this] (const juce::String& image, const juce::String& bounds)
    {
        auto* decoration = new juce::ImageComponent();
        decoration->setImage (getInterfaceImage (image), juce::RectanglePlacement::stretchToFit);
        decoration->setInterceptsMouseClicks (false, false);
        holder->addAndMakeVisible (decoration);
        // Decorations sit behind the scroller and take no clicks.
        decoration->toBack();
        setBoundsExpression (*decoration, bounds);
    };
    addDecoration ("ui_butn-bar_shadowtop", "1, 0, left + parent.width - 2, top + 2");
    addDecoration ("ui_butn-bar_shadowbottom", "1, 0 + " + juce::String (height) + ", left + parent.width - 2, top + 2");
    addDecoration ("ui_butn-bar_preset", "1, 0, left + parent.width - 2, top + " + juce::String (height));

    const auto makeArrow = [this, height] (const juce::String& name, const juce::String& image, const juce::String& bounds)
    {
        auto* arrow = new juce::ImageButton (name);
        arrow->setImages (false, true, true, getInterfaceImage (image), 1.0f, {}, getInterfaceImage (image + "-hover"), 1.0f, {},
                          getInterfaceImage (image + "-down"), 1.0f, {});
        // Arrows start hidden; resized() and updateArrows() decide their visibility.
        holder->addChildComponent (arrow);
        // The height completes the bounds, giving "0, 0, left + 30, top + 27" for a 27-pixel
        // control.
        setBoundsExpression (*arrow, bounds + juce::String (height));
        arrow->addListener (this);
        return arrow;
    };
    leftArrow = makeArrow ("leftArrowButton", "tool_arrowL", "0, 0, left + 30, top + ");
    rightArrow = makeArrow ("rightArrowButton", "tool_arrowR", "parent.width-30, 0, left + 30, top + ");

    for (int i = 0; i < n; ++i)
    {
        auto* button = makeSegment (i, n);
        button->owner = this;
        content->addAndMakeVisible (button);
        button->setBounds (i * segmentWidth, 0, segmentWidth, height);
        button->addListener (this);
        button->toFront (false);
        buttons.add (button);
        addSegmentLabel (*button, titles[i], 12, segmentWidth);
    }

    if (centred)
    {
        const double total = (double) (segmentWidth * n);
        // The scroller is made exactly as wide as the content and centred: 5 segments of 80 give
        // "(parent.width / 2) - 200.000000, 0, left + 400.000000, ...".
        setBoundsExpression (*scroller, juce::String::formatted ("(parent.width / 2) - %f, 0, left + %f, top + parent.height", total / 2.0, total));
    }

    setSelectedSegment (0);
}

void SxScrollingSegmentController::setSelectedSegment (int index)
{
    // Unlike the base class, an index out of range is ignored here rather than clamped.
    if (juce::isPositiveAndBelow (index, buttons.size()))
        moveSelection (selectedButton, buttons.getUnchecked (index));
}

int SxScrollingSegmentController::getSelectedSegment() const
{
    return selectedIndexOf (buttons);
}

void SxScrollingSegmentController::clearSegments()
{
    // Only the lists are cleared; the buttons stay in the content until the next build deletes the
    // holder's children.
    buttons.clear();
    titles.clear();
    selectedButton = nullptr;
}

void SxScrollingSegmentController::updateArrows (juce::Rectangle<int> area)
{
    if (leftArrow == nullptr || content == nullptr)
        return;
    // The left arrow shows when the view has left x 0 and the right arrow while the view ends
    // before the content does: content 480 with a view of 100 to 400 shows both.
    leftArrow->setVisible (area.getX() != 0);
    rightArrow->setVisible (area.getRight() < content->getWidth());
}

void SxScrollingSegmentController::buttonClicked (juce::Button* button)
{
    if (! clicksEnabled)
        return;

    // The arrows scroll by one segment; they are not segments.
    if (button == leftArrow || button == rightArrow)
    {
        // One segment width per click; keepY makes the animation reuse the last stored vertical
        // start and distance.
        const int step = button == leftArrow ? -segmentWidth : segmentWidth;
        scroller->animateScrollTo (scroller->getViewPosition().translated (step, 0), false, true);
        return;
    }

    const int index = button->getName().getIntValue();
    setSelectedSegment (index);
    if (callback != nullptr)
        callback->segmentChanged (index, this);
}

void SxScrollingSegmentController::resized()
{
    if (content == nullptr || scroller == nullptr)
        return;

    const int contentWidth = content->getWidth();
    // Content narrower than the width less 60 needs no arrows and is centred: 400 of content in
    // 500 pixels fits, since 400 < 440.
    if (contentWidth < getWidth() - 60)
    {
        leftArrow->setVisible (false);
        rightArrow->setVisible (false);
        setBoundsExpression (*scroller, "(parent.width / 2) - (width / 2), 0, left + " + juce::String (contentWidth)
                                            + ", top + " + juce::String (scroller->getHeight()));
    }
    else
    {
        // Otherwise the arrows follow the current view and the scroller leaves 30 pixels at each
        // side for them.
        updateArrows (scroller->getViewArea());
        setBoundsExpression (*scroller, "30, 0, left + parent.width-60, top + " + juce::String (scroller->getHeight()));
    }
}

//==============================================================================
SxLabelSegmentController::SxLabelSegmentController (const juce::String& name, const juce::String& captionText, int* value,
                                                    bool beside, bool compact)
    : SxComponent ({}), model (value), captionBeside (beside)
{
    setName (name);

    caption = new SxLabel ("SxLabelSegmentControllerLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (caption);
    // The caption takes a 190-by-20 strip at the top, with the segments below it from y 20.
    caption->setBounds (0, 0, 190, 20);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);

    // fullWidth 1 splits the whole width among the segments with no 10-pixel margin.
    segments = new SegmentController (1);
    addAndMakeVisible (segments);
    segments->setName ("presetSegmentController");
    // The compact height of 22 selects the "seg_small_" images and 27 the "seg_phone_" ones.
    setBoundsExpression (*segments, compact ? "8, 20, left + parent.width - 8, top + 22" : "8, 20, left + parent.width - 8, top + 27");
    segments->callback = this;

    if (captionBeside)
    {
        caption->setTopLeftPosition (0, 3);
        // Beside the caption, the segments start 5 pixels after the caption's text width, which
        // fills both %d places.
        const int w = caption->getTextWidth();
        setBoundsExpression (*segments, formatBounds (compact ? "%d + 5, 0, left + parent.width - %d - 5, top + 22"
                                                              : "%d + 5, 0, left + parent.width - %d - 5, top + 27", w, w));
    }
}

void SxLabelSegmentController::setSegmentTitlesFromText (const juce::String& text)
{
    juce::StringArray titles;
    auto rest = text;
    // Splitting on commas: repeated commas between titles collapse, so "A,,B" gives A and B.
    while (rest.isNotEmpty())
    {
        const int comma = rest.indexOfChar (',');
        titles.add (comma < 0 ? rest : rest.substring (0, comma));
        rest = comma < 0 ? juce::String() : rest.substring (comma);
        while (rest.startsWithChar (','))
            rest = rest.substring (1);
    }

    segments->clearSegments();
    // Fewer than two titles get two blank titles added: "Only" gives three segments and empty text
    // gives two.
    if (titles.size() < 2)
    {
        titles.add (" ");
        titles.add (" ");
    }
    for (const auto& title : titles)
        segments->addSegmentTitles (title, 1);
    // The rebuild selects segment 0 until update() applies the bound value.
    segments->createSegmentButtons();
}

void SxLabelSegmentController::update()
{
    if (model == nullptr)
        return;
    lastValue = *model;
    // The base controller clamps the stored index to the buttons it has.
    segments->setSelectedSegment (*model);
}

void SxLabelSegmentController::segmentChanged (int index, juce::Component*)
{
    // The index is stored and written to the bound int before the listener is told.
    lastValue = index;
    if (model != nullptr)
        *model = index;
    if (listener != nullptr)
        listener->controlChanged (this);
}
