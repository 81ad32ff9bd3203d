/*
 * SxLayoutController stacks a list of panels vertically. Each panel's space above and below and
 * its keep-own-bounds flag live in an entry keyed by the component, and the controller listens to
 * each such component so its deletion purges it from every list. layoutPanels places panels
 * through bounds expressions, and measureHeight computes totalHeight, recursing into nested
 * layouts. Queued visibility changes play out through a chain of one-shot timers that fades,
 * re-stacks and fades in. SxLayoutComponent puts a controller inside a scroller's content, sizes
 * that content to totalHeight, and keeps the updatable panels that updateControls refreshes.
 */
#include "widgets/SxLayout.h"

#include "widgets/SxBounds.h"
#include "widgets/SxSlider.h"

SxLayoutController::SxLayoutController (int s) : spacing (s) {}

// Every timer id used by the visibility chain is stopped, and animations cancelled, before
// listeners go, so no callback reaches a half-destroyed controller.
SxLayoutController::~SxLayoutController()
{
    stopTimer (105); stopTimer (106); stopTimer (110); stopTimer (120); stopTimer (100);
    animator.cancelAllAnimations (true);
    for (auto& entry : entries)
        entry.first->removeComponentListener (this);
    entries.clear();
    deleteAllChildren();
}

// The entry is created on first use, and only then is the listener added, so each panel is
// listened to once.
SxLayoutController::Entry& SxLayoutController::entryFor (juce::Component* panel)
{
    auto found = entries.find (panel);
    if (found != entries.end())
        return found->second;
    panel->addComponentListener (this);
    return entries[panel];
}

void SxLayoutController::componentBeingDeleted (juce::Component& component)
{
    // Purging every list here keeps dangling pointers out of layout and out of timer callbacks
    // that are still pending.
    entries.erase (&component);
    panels.removeAllInstancesOf (&component);
    toShow.removeAllInstancesOf (&component);
    toHide.removeAllInstancesOf (&component);
    pending.erase (std::remove_if (pending.begin(), pending.end(), [&component] (const Request& r) { return r.panel == &component; }),
                   pending.end());
}

int SxLayoutController::getSpaceAbove (juce::Component* panel) const
{
    const auto found = entries.find (panel);
    return found != entries.end() ? found->second.above : 0;
}

int SxLayoutController::getSpaceBelow (juce::Component* panel) const
{
    const auto found = entries.find (panel);
    return found != entries.end() ? found->second.below : 0;
}

bool SxLayoutController::keepsOwnBounds (juce::Component* panel) const
{
    const auto found = entries.find (panel);
    return found != entries.end() && found->second.keep;
}

void SxLayoutController::setKeepOwnBounds (juce::Component* panel, bool keep)
{
    // Only ever sets the flag: passing false neither clears an earlier true nor creates an entry.
    if (keep && panel != nullptr)
        entryFor (panel).keep = true;
}

void SxLayoutController::addPanel (juce::Component* panel, bool keepOwnBounds)
{
    if (panel == nullptr)
        return;
    panels.add (panel);
    setKeepOwnBounds (panel, keepOwnBounds);
}

void SxLayoutController::removePanel (juce::Component* panel)
{
    // Walks backwards so removing by index skips nothing and every duplicate goes; the panel's
    // entry and spacing are kept.
    for (int i = panels.size(); --i >= 0;)
        if (panels.getUnchecked (i) == panel)
            panels.remove (i);
}

void SxLayoutController::addFullWidthPanel (juce::Component* panel, bool keepOwnBounds)
{
    if (panel == nullptr)
        return;
    // The positioner is cleared so an old expression can't override the new size. A panel with no
    // height gets 45 px, and its width is the controller's width at this moment.
    panel->setPositioner (nullptr);
    if (panel->getHeight() == 0)
        panel->setSize (getWidth(), 45);
    panel->setSize (getWidth(), panel->getHeight());
    addPanel (panel, keepOwnBounds);
}

void SxLayoutController::addPanelPair (juce::Component* left, juce::Component* right, bool keepOwnBounds)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    // The row starts 253 wide and as tall as the taller panel. Left spans half the row minus 5 px
    // and right starts at half plus 5 px, a 10 px gutter, running to the right edge. Each keeps
    // its own current height.
    row->setSize (253, juce::jmax (left->getHeight(), right->getHeight()));
    row->addAndMakeVisible (left);
    setBoundsExpression (*left, formatBounds ("0, 0, left + (parent.width/2) - 5, top + %d", left->getHeight()));
    row->addAndMakeVisible (right);
    setBoundsExpression (*right, formatBounds ("(parent.width/2) + 5, 0, left + parent.width - left, top + %d", right->getHeight()));
    addPanel (row, keepOwnBounds);
}

void SxLayoutController::addPanelTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keepOwnBounds)
{
    auto* row = new SxLayoutControllerCombinedComponent();
    // Three columns of about a third each, all at y 10 and 34 px high, whatever their own heights.
    row->setSize (253, juce::jmax (a->getHeight(), b->getHeight(), c->getHeight()));
    row->addAndMakeVisible (a);
    setBoundsExpression (*a, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    row->addAndMakeVisible (b);
    setBoundsExpression (*b, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    row->addAndMakeVisible (c);
    setBoundsExpression (*c, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    addPanel (row, keepOwnBounds);
}

void SxLayoutController::insertPanelAfter (juce::Component* panel, juce::Component* after, bool keepOwnBounds)
{
    // An unknown anchor appends the panel at the end of the list.
    const int index = panels.indexOf (after);
    if (index < 0)
        panels.add (panel);
    else
        panels.insert (index + 1, panel);
    setKeepOwnBounds (panel, keepOwnBounds);
}

void SxLayoutController::insertPanelBefore (juce::Component* panel, juce::Component* before, bool keepOwnBounds)
{
    const int index = panels.indexOf (before);
    if (index < 0)
        panels.add (panel);
    else
        panels.insert (index, panel);
    setKeepOwnBounds (panel, keepOwnBounds);
}

void SxLayoutController::insertPanelAtTop (juce::Component* panel, bool keepOwnBounds)
{
    setKeepOwnBounds (panel, keepOwnBounds);
    panels.insert (0, panel);
}

void SxLayoutController::removeAllPanels()
{
    // Entries survive with their keep flags and listeners; only their spacing is reset to zero.
    panels.clear();
    for (auto& entry : entries)
        entry.second.above = entry.second.below = 0;
}

void SxLayoutController::setSpaceAbove (juce::Component* panel, int pixels)
{
    if (panel != nullptr)
        entryFor (panel).above = pixels;
}

void SxLayoutController::setSpaceBelow (juce::Component* panel, int pixels)
{
    if (panel != nullptr)
        entryFor (panel).below = pixels;
}

SxSlider* SxLayoutController::findSlider (const juce::String& name)
{
    // Returns the first panel of that name that is an SxSlider; a non-slider of the same name
    // earlier in the list doesn't stop the search.
    for (auto* panel : panels)
        if (panel->getName() == name)
            if (auto* slider = dynamic_cast<SxSlider*> (panel))
                return slider;
    return nullptr;
}

juce::Component* SxLayoutController::findPanel (const juce::String& name)
{
    for (auto* panel : panels)
        if (panel->getName() == name)
            return panel;
    return nullptr;
}

// Children are removed, not deleted, and re-added in list order. Each panel lands at the running y
// plus its space above. For example, topMargin 10, spacing 10 and panels of 45 and 60 px give tops
// of 10 and 65 and a totalHeight of 135. A fully transparent panel puts y back, so the next panel
// takes its slot.
void SxLayoutController::layoutPanels()
{
    removeAllChildren();
    totalHeight = 0;
    // Measuring first also refreshes the totals of nested layouts and pages; this method's own
    // total is then set again from y at the end.
    measureHeight (false);
    int y = topMargin;

    for (auto* panel : panels)
    {
        const int y0 = y;
        addAndMakeVisible (panel, -1);
        y += getSpaceAbove (panel);
        panel->setTopLeftPosition (0, y);

        const auto expression = getBoundsExpression (*panel);
        if (! keepsOwnBounds (panel) || expression.isEmpty())
        {
            panel->setPositioner (nullptr);
            if (panel->getHeight() == 0)
                panel->setSize (panel->getWidth(), 45);
            // Panels without the keep flag or an expression get a full-width expression at this y,
            // keeping their height (45 when it was 0).
            setBoundsExpression (*panel, formatBounds ("0, %d, left + parent.width, top + %d", y, panel->getHeight()));
        }
        else
        {
            // The owner's terms stay byte for byte; only the top term becomes the new y. The
            // text is joined, not used as a format, so a term can hold any character.
            const auto terms = splitBoundsExpression (expression);
            // An expression that doesn't split into four terms is left as it was, though
            // setTopLeftPosition has already moved the panel.
            if (terms.size() == 4)
                setBoundsExpression (*panel, terms[0] + ", " + juce::String (y) + ", " + terms[2] + ", " + terms[3]);
        }

        y += panel->getHeight() + getSpaceBelow (panel) + spacing;
        if (panel->getAlpha() == 0.0f)
            y = y0;
    }

    totalHeight = y;
}

// The same walk as layoutPanels but without touching bounds. A page with a controller that has
// panels contributes that controller's measured total; a nested controller contributes its own
// total. Any other panel contributes its current height.
void SxLayoutController::measureHeight (bool skipHidden)
{
    totalHeight = 0;
    int y = topMargin;

    for (auto* panel : panels)
    {
        if (skipHidden && ! (panel->isVisible() && panel->getAlpha() > 0.0f))
            continue;

        y += getSpaceAbove (panel);
        if (auto* page = dynamic_cast<SxLayoutComponent*> (panel))
        {
            if (page->getController() == nullptr || page->getController()->getPanels().isEmpty())
                y += page->getHeight();
            else
            {
                page->measurePanels();
                y += page->getController()->totalHeight;
            }
        }
        else if (auto* nested = dynamic_cast<SxLayoutController*> (panel))
        {
            nested->measureHeight (false);
            y += nested->totalHeight;
        }
        else
            y += panel->getHeight();

        y += getSpaceBelow (panel) + spacing;
    }

    totalHeight = y;
}

//==============================================================================
bool SxLayoutController::isShown (juce::Component* panel) const
{
    return panel->isVisible() && panel->getAlpha() > 0.0f;
}

void SxLayoutController::queuePanelVisibility (juce::Component* panel, bool show)
{
    // Only requests that would change the panel's state are queued.
    if (panel != nullptr && show != isShown (panel))
    {
        entryFor (panel);   // so the request goes if the panel is deleted
        pending.push_back ({ panel, show });
    }
}

// Any running chain is stopped first. step is ms below 300 and ms - 250 otherwise: 500 gives 250,
// and 200 gives 200. With nothing pending, the only action is an optional re-stack after step.
void SxLayoutController::startVisibilityAnimation (int ms, bool restackWhenIdle)
{
    for (int id : { 100, 105, 106, 110, 120 })
        stopTimer (id);
    duration = ms;
    const int step = ms < 300 ? ms : ms - 250;

    if (pending.empty())
    {
        if (restackWhenIdle)
            startTimer (110, juce::jmax (1, step));
        return;
    }

    toShow.clear();
    toHide.clear();
    for (const auto& request : pending)
    {
        if (request.show && ! isShown (request.panel))
        {
            toShow.add (request.panel);
            // Panels to show go to alpha 0 now, so they stay invisible until the fade-in near the
            // end of the chain.
            request.panel->setAlpha (0.0f);
        }
        else if (! request.show && isShown (request.panel))
            toHide.add (request.panel);
    }

    if (! toHide.isEmpty())
        for (const auto& request : pending)
            if (! request.show)
                animator.fadeOut (request.panel, ms);

    // With panels to show, the re-stack (105) waits ms - 50 for fades out to finish, or 1 ms if
    // nothing hides. Otherwise the re-stack without fade-in (110) follows after step.
    if (! toShow.isEmpty())
        startTimer (105, toHide.isEmpty() ? 1 : juce::jmax (1, ms - 50));
    else
        startTimer (110, juce::jmax (1, step));
}

// Each timer is one-shot and starts the next one: 105 re-stacks then 106 fades in, while 110 only
// re-stacks. Both chains end at 120, which clears pending. pending must last until then because
// 106 reads the show requests from it.
void SxLayoutController::timerCallback (int id)
{
    stopTimer (id);
    const int step = juce::jmax (1, duration < 300 ? duration : duration - 250);

    switch (id)
    {
        case 105:
            animatedLayout (duration, 10);
            startTimer (106, step);
            break;
        case 106:
            for (const auto& request : pending)
                if (request.show)
                    animator.fadeIn (request.panel, duration);
            startTimer (120, step);
            break;
        case 110:
            animatedLayout (duration, 9);
            startTimer (120, step);
            break;
        case 120:
            pending.clear();
            break;
        default:
            break;
    }
}

// Animates panels to stacked positions at their current alpha, counting only panels that stay or
// become shown. A combined row counts only if some child stays shown or is being shown. Hidden
// panels keep their place but take no space, and totalHeight follows the last counted panel.
void SxLayoutController::animatedLayout (int ms, int easing)
{
    totalHeight = 0;
    measureHeight (true);
    int y = topMargin;

    for (auto* panel : panels)
    {
        if (dynamic_cast<SxLayoutControllerCombinedComponent*> (panel) != nullptr)
        {
            bool anyShown = false, anyHiding = false, anyShowing = false;
            for (auto* child : panel->getChildren())
            {
                anyShown = anyShown || isShown (child);
                anyHiding = anyHiding || toHide.contains (child);
                anyShowing = anyShowing || toShow.contains (child);
            }
            if (! ((anyShown && ! anyHiding) || anyShowing))
                continue;
        }

        if (! ((isShown (panel) && ! toHide.contains (panel)) || toShow.contains (panel)))
            continue;

        y += getSpaceAbove (panel);
        juce::Rectangle<int> target;
        // Kept panels keep their x and size and move only vertically; others stretch to the
        // controller's width.
        if (keepsOwnBounds (panel) && getBoundsExpression (*panel).isNotEmpty())
            target = { panel->getX(), y, panel->getWidth(), panel->getHeight() };
        else
        {
            panel->setPositioner (nullptr);
            if (panel->getHeight() == 0)
                panel->setSize (panel->getWidth(), 45);
            target = { 0, y, getWidth(), panel->getHeight() };
        }

        animator.animateComponent (panel, target, panel->getAlpha(), ms, false, 0.5, 0.5, easing);
        y += panel->getHeight() + getSpaceBelow (panel) + spacing;
        totalHeight = y;
    }
}

//==============================================================================
SxLayoutComponent::SxLayoutComponent (bool fill, bool scroll)
    : SxComponent ({}), fillWidth (fill), scrollable (scroll)
{
    rebuild (10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    updatables.clear();
}

void SxLayoutComponent::rebuild (int spacing, int margin)
{
    if (scroller != nullptr)
    {
        removeChildComponent (scroller);
        delete scroller;   // with its content and the controller in it
        scroller = nullptr;
        content = nullptr;
        controller = nullptr;
    }
    updatables.clear();

    scroller = new SxScroller ("SxLayoutComponentScroller");
    scroller->addMouseListener (this, true);
    // The base class call is used so this class's override doesn't register the scroller as an
    // updatable.
    juce::Component::addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "0, 0, left + parent.width, top +parent.height");
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontalDrag = false;
    // A non-scrollable layout hides both scrollbars and turns off dragging as well.
    if (! scrollable)
    {
        scroller->setScrollBarsShown (false, false);
        scroller->dragEnabled = false;
    }

    content = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);

    controller = new SxLayoutController (spacing);
    controller->topMargin = margin;
    content->addAndMakeVisible (controller);
    updateContentSize();
}

// The content height is the controller's total plus 5. Without fillWidth, a 300 px scroller gives
// content 295 wide and a controller at x 5, 280 wide. Positioners are cleared so expressions can't
// override these sizes.
void SxLayoutComponent::updateContentSize()
{
    if (scroller == nullptr)
        return;

    content->setPositioner (nullptr);
    controller->setPositioner (nullptr);
    const int height = controller->totalHeight + 5;
    if (fillWidth)
    {
        content->setSize (scroller->getWidth(), height);
        controller->setBounds (0, 0, content->getWidth(), height);
    }
    else
    {
        content->setSize (scroller->getWidth() - 5, height);
        controller->setBounds (5, 0, content->getWidth() - 15, height);
    }
}

void SxLayoutComponent::resized()
{
    if (scroller != nullptr)
        scroller->setBounds (getLocalBounds());
    // Measuring after the resize makes the content follow the new scroller width.
    measurePanels();
}

void SxLayoutComponent::layoutPanels()  { controller->layoutPanels(); updateContentSize(); }
void SxLayoutComponent::measurePanels() { if (controller != nullptr) { controller->measureHeight (false); updateContentSize(); } }

void SxLayoutComponent::registerUpdatable (juce::Component* panel)
{
    // Only panels that are updatable are registered; others are laid out but never updated.
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (panel))
        updatables.add (updatable);
}

void SxLayoutComponent::addPanel (juce::Component* panel, bool keep)     { registerUpdatable (panel); controller->addPanel (panel, keep); }

void SxLayoutComponent::removePanel (juce::Component* panel)
{
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (panel))
        updatables.removeAllInstancesOf (updatable);
    controller->removePanel (panel);
}

void SxLayoutComponent::addFullWidthPanel (SxComponent* panel, bool keep)
{
    // An SxComponent converts straight to the updatable type, so no cast is needed here.
    if (panel != nullptr)
        updatables.add (panel);
    controller->addFullWidthPanel (panel, keep);
}

void SxLayoutComponent::addPanelPair (juce::Component* left, juce::Component* right, bool keep)
{
    registerUpdatable (left);
    registerUpdatable (right);
    controller->addPanelPair (left, right, keep);
}

void SxLayoutComponent::insertPanelAfter (juce::Component* p, juce::Component* after, bool keep)
{
    registerUpdatable (p);
    controller->insertPanelAfter (p, after, keep);
}

void SxLayoutComponent::insertPanelBefore (juce::Component* p, juce::Component* before, bool keep)
{
    registerUpdatable (p);
    controller->insertPanelBefore (p, before, keep);
}

void SxLayoutComponent::insertPanelAtTop (juce::Component* p, bool keep)  { registerUpdatable (p); controller->insertPanelAtTop (p, keep); }
void SxLayoutComponent::removeAllPanels()                                 { controller->removeAllPanels(); }
void SxLayoutComponent::setSpaceAbove (juce::Component* p, int pixels)    { controller->setSpaceAbove (p, pixels); }
void SxLayoutComponent::setSpaceBelow (juce::Component* p, int pixels)    { controller->setSpaceBelow (p, pixels); }

void SxLayoutComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    // Children added directly also join the updatable list, not only panels.
    registerUpdatable (child);
    juce::Component::addAndMakeVisible (child, zOrder);
}

void SxLayoutComponent::updateControls()
{
    for (auto* updatable : updatables)
        updatable->update();
}
