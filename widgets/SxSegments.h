#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxComponent.h"
#include "widgets/SxLabel.h"
#include "widgets/SxScroller.h"

//==============================================================================
/** One segment of a segmented control; the three shapes draw it. Segments are named by
    their index in decimal. */
class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton (const juce::String& name);

    /** Deletes its caption with it. */
    ~SxSegmentButton() override { deleteAllChildren(); }

    bool selected = false;
    /** The controller; while it is disabled (by a disabled parent) the segment draws at 0.4. */
    juce::Component* owner = nullptr;

protected:
    enum class Shape { left, centre, right };
    void paintShape (juce::Graphics& g, Shape shape, bool isButtonDown);
};

class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics& g, bool, bool isButtonDown) override { paintShape (g, Shape::left, isButtonDown); }
};

class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics& g, bool, bool isButtonDown) override { paintShape (g, Shape::centre, isButtonDown); }
};

class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics& g, bool, bool isButtonDown) override { paintShape (g, Shape::right, isButtonDown); }
};

/** The names of the three pieces (left cap, middle, right cap) a segment of the shape
    ('L', 'C' or 'R') draws at height h, active or not. */
juce::StringArray segmentPieceNames (char shape, int height, bool active);

//==============================================================================
/** A row of joined segments sharing the control's width; exactly one is selected. A click
    selects the segment and reports it through the callback. */
class SegmentController : public juce::Component,
                          public juce::Button::Listener
{
public:
    explicit SegmentController (int fullWidth);
    ~SegmentController() override;

    /** Appends the title count times; an empty title becomes its number from "1". */
    void addSegmentTitles (const juce::String& title, int count);
    void addSegmentTooltip (const juce::String& tooltip) { tooltips.add (tooltip); }
    void setDefaultTooltip (const juce::String& tooltip) { defaultTooltip = tooltip; }

    /** Builds one segment per title for the current size and selects segment 0. With no
        titles nothing is built. */
    void createSegmentButtons();
    void setSegmentTitle (int index, const juce::String& title);
    void clearSegments();

    /** Selects segment min (index, n - 1) (a negative index: the last); tells nobody. */
    void setSelectedSegment (int index);
    int getSelectedSegment() const;

    /** Stores whether clicks count; the component's own enabled state is unchanged. */
    void setClicksEnabled (bool enabled) noexcept { clicksEnabled = enabled; }

    void buttonClicked (juce::Button* button) override;
    void resized() override {}

    const juce::Array<SxSegmentButton*>& getButtons() const noexcept { return buttons; }

    SegmentControllerCallback* callback = nullptr;
    int segmentFontHeight = 12;

private:
    void deleteButtons();

    int fullWidth;
    std::unique_ptr<juce::Component> holder;
    juce::Array<SxSegmentButton*> buttons;
    juce::StringArray titles, tooltips;
    juce::String defaultTooltip;
    SxSegmentButton* selectedButton = nullptr;
    bool clicksEnabled = true;
};

//==============================================================================
/** Fixed-width segments in a sideways scroller, with decorations and arrow buttons. */
class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback
{
public:
    explicit SxScrollingSegmentController (bool centred);
    ~SxScrollingSegmentController() override;

    void addSegmentTitle (const juce::String& title) { titles.add (title); }
    void createSegmentButtons();
    /** An index outside the segments changes nothing. */
    void setSelectedSegment (int index);
    int getSelectedSegment() const;
    void clearSegments();
    void updateArrows (juce::Rectangle<int> visibleArea);
    void setClicksEnabled (bool enabled) noexcept { clicksEnabled = enabled; }

    /** A segment click selects and reports it; an arrow scrolls by one segment. */
    void buttonClicked (juce::Button* button) override;
    void scrollerVisibleAreaChanged (SxScroller*, juce::Rectangle<int>) override {}
    void paint (juce::Graphics&) override {}
    void resized() override;

    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getContent() const noexcept { return content; }
    juce::ImageButton* getLeftArrow() const noexcept { return leftArrow; }
    juce::ImageButton* getRightArrow() const noexcept { return rightArrow; }
    const juce::Array<SxSegmentButton*>& getButtons() const noexcept { return buttons; }

    SegmentControllerCallback* callback = nullptr;
    int segmentWidth = 50;

private:
    bool centred;
    bool clicksEnabled = true;
    juce::Array<SxSegmentButton*> buttons;
    juce::StringArray titles;
    SxSegmentButton* selectedButton = nullptr;
    std::unique_ptr<juce::Component> holder;
    SxScroller* scroller = nullptr;
    juce::Component* content = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
};

//==============================================================================
/** A caption and a segmented control bound to a model index. */
class SxLabelSegmentController : public SxComponent,
                                 public SegmentControllerCallback
{
public:
    SxLabelSegmentController (const juce::String& name, const juce::String& caption, int* model,
                              bool captionBeside, bool compact);

    void setDefaultTooltip (const juce::String& t)              { segments->setDefaultTooltip (t); }
    void addSegmentTooltip (const juce::String& t)              { segments->addSegmentTooltip (t); }
    void addSegmentTitles (const juce::String& title, int count) { segments->addSegmentTitles (title, count); }
    void clearSegments()                                        { segments->clearSegments(); }
    void setSelectedSegment (int index)                         { segments->setSelectedSegment (index); }
    void setSegmentFontHeight (int height)                      { segments->segmentFontHeight = height; }
    void createSegmentButtons()                                 { segments->createSegmentButtons(); }
    void setValuePointer (int* value)                           { model = value; }

    /** Comma-separated titles (commas in a row count as one); fewer than two get two " ". */
    void setSegmentTitlesFromText (const juce::String& text);

    /** Selects the model's segment; tells nobody. */
    void update() override;

    /** Writes the model, then tells the listener. */
    void segmentChanged (int index, juce::Component* source) override;

    SegmentController& getSegments() noexcept { return *segments; }
    SxLabel& getCaption() noexcept             { return *caption; }

    SxControlChangedCallback* listener = nullptr;
    int lastValue = 0;

private:
    int* model;
    bool captionBeside;
    SxLabel* caption;
    SegmentController* segments;
};
