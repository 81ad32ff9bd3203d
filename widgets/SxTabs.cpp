/*
 * Builds the main page switcher: pages that each make their own tab button, a segmented tab bar, a
 * title bubble and page dots. SxMainTabController stacks its pages at full size and keeps only the
 * selected one opaque and clickable. The tab bar (SxTabSegmentController) lays out the buttons in
 * a holder. When a tab is clicked it shows a bubble with that tab's title and asks pageController
 * to showTab. showTab updates the bar with notify off, so the two never call each other in a loop.
 * Pages must be added before layoutTabs, which selects tab 0. Each bubble deletes itself after it
 * fades out.
 */
#include "widgets/SxTabs.h"

#include "app/GenericAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

namespace
{
    /** The component the bubbles live in: the main component, or the button's top-level
        component when there is none. */
    juce::Component* bubbleHost (juce::Component* button)
    {
        if (auto* app = getAppComponent())
            return app;
        // With no main component, the bubble goes to the button's window; with no button either,
        // nothing can host it.
        return button != nullptr ? button->getTopLevelComponent() : nullptr;
    }

    void setFrameworkImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over, const juce::Image& down,
                             float normalOpacity = 1.0f)
    {
        button.setImages (false, true, true, normal, normalOpacity, {}, over, 1.0f, {}, down, 1.0f, {});
    }
}

//==============================================================================
SxMainTabComponent::SxMainTabComponent (int fill, int showScrollBars)
    : SxLayoutComponent (fill != 0, showScrollBars != 0)
{
    // The home icons are the default; the down image also serves as the selected image.
    makeTabButton (getInterfaceImage ("icon_tab_home"), getInterfaceImage ("icon_tab_home_down"),
                   getInterfaceImage ("icon_tab_home_down"), 1.0f);
    tabButton->tabTitle = title;
}

SxMainTabComponent::~SxMainTabComponent()
{
    // A tab never handed to a bar is the page's to delete.
    if (auto* tab = tabButton.getComponent(); tab != nullptr && tab->getParentComponent() == nullptr)
        delete tab;
}

void SxMainTabComponent::makeTabButton (const juce::Image& normal, const juce::Image& down, const juce::Image& selected,
                                        float normalOpacity)
{
    auto* tab = new SxTabSegmentButton();
    // The button is half the image size, so a 120 x 80 image gives a 60 x 40 tab.
    tab->setSize (normal.getWidth() / 2, normal.getHeight() / 2);
    tab->setName ("SxHomeTabButton");
    setFrameworkImages (*tab, normal, normal, down, normalOpacity);
    tab->normalImage = normal;
    tab->downImage = down;
    tab->selectedImage = selected;
    // tabButton is read through getComponent, so if the bar deletes this tab the page sees null
    // instead of a freed pointer.
    tabButton = tab;
}

void SxMainTabComponent::setName (const juce::String& newName)
{
    SxLayoutComponent::setName (newName);
    // The page title and the tab's caption are kept in step, because the bubble shows tabTitle.
    title = newName;
    if (auto* tab = tabButton.getComponent())
        tab->tabTitle = newName;
}

void SxMainTabComponent::setTabImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected)
{
    // Only a tab that was never handed to a bar is deleted here; once a tab is in a bar, the bar
    // deletes it in removeAllTabs.
    if (auto* old = tabButton.getComponent(); old != nullptr && old->getParentComponent() == nullptr)
        delete old;
    makeTabButton (normal, down, selected, 0.9f);
    // A page with custom images starts with an empty title, so its bubble is blank until setName
    // is called.
    title = {};
}

void SxMainTabComponent::addPanelTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keep)
{
    // Each panel is registered for updates before the controller takes it; this includes null
    // entries.
    for (auto* p : { a, b, c })
        registerUpdatable (p);
    getController()->addPanelTriple (a, b, c, keep);
}

SxSlider* SxMainTabComponent::findSlider (const juce::String& name)
{
    return getController()->findSlider (name);
}

void SxMainTabComponent::notifyShown()
{
    if (callback != nullptr)
        callback->mainTabShown (this);
}

//==============================================================================
SxTabSegmentController::SxTabSegmentController()
    : SxComponent ({}), highlightColour (packColour (255, 52, 52, 52)), backgroundColour (packColour (0, 255, 255, 255))
{
}

SxTabSegmentController::~SxTabSegmentController()
{
    removeAllTabs();
}

void SxTabSegmentController::addTab (SxTabSegmentButton* tab)
{
    if (tab == nullptr)
        return;
    tab->addListener (this);
    // The tab's name is its index. buttonClicked reads it back with getIntValue, so tabs must be
    // added in page order.
    tab->setName (juce::String (tabs.size()));
    tabs.add (tab);
}

void SxTabSegmentController::removeAllTabs()
{
    // selectedTab is cleared first so it never points at a deleted tab.
    selectedTab = nullptr;
    for (auto* tab : tabs)
        delete tab;
    tabs.clear();
    if (holder != nullptr)
    {
        removeChildComponent (holder);
        delete holder;
        holder = nullptr;
    }
}

void SxTabSegmentController::layoutTabs()
{
    const int n = tabs.size();
    // Layout runs only once; removeAllTabs deletes the holder, which allows a new layout.
    if (n == 0 || holder != nullptr)
        return;

    // The width counts half the first tab's selected image, plus one spacing, for each tab. With 3
    // tabs, a 100-pixel image and spacing 10, total = 3 * 50 + 30 = 180, placed from parent.width
    // / 2 - 90 when centred.
    const int total = n * (tabs.getFirst()->selectedImage.getWidth() / 2) + n * spacing;
    holder = new SxComponent ({});
    addAndMakeVisible (holder);
    setBoundsExpression (*holder, centred ? formatBounds ("(parent.width / 2) - (%d), 0, left + %d, top + parent.height", total / 2, total)
                                          : formatBounds ("0, 0, left + %d, top + parent.height", total));

    // Each tab gets half a spacing on both sides. With 50-wide tabs and spacing 10, they sit at x
    // 5, 65 and 125.
    int x = spacing / 2;
    for (auto* tab : tabs)
    {
        holder->addAndMakeVisible (tab);
        tab->setTopLeftPosition (x, (holder->getHeight() - tab->getHeight()) / 2);
        x += tab->getWidth() + spacing;
        if (selectedTab == nullptr)
            selectedTab = tab;
    }

    // A single tab, or showTabs being off, hides the whole bar.
    holder->setVisible (showTabs && n >= 2);
    // Selects tab 0 and shows its page without passing the choice to ownerLayer.
    setSelectedTab (0, true, false);
}

void SxTabSegmentController::setSelectedTab (int index, bool notify, bool remember)
{
    // An index outside the tabs is ignored, and the current selection stays.
    if (! juce::isPositiveAndBelow (index, tabs.size()))
        return;

    if (selectedTab != nullptr)
    {
        // The tab that was selected gets its normal and down images back and can be clicked again.
        setFrameworkImages (*selectedTab, selectedTab->normalImage, selectedTab->normalImage, selectedTab->downImage);
        selectedTab->setInterceptsMouseClicks (true, true);
    }

    selectedTab = tabs.getUnchecked (index);
    setFrameworkImages (*selectedTab, selectedTab->selectedImage, selectedTab->selectedImage, selectedTab->selectedImage);
    // The selected tab shows its selected image in every state and takes no clicks, so clicking it
    // again does nothing.
    selectedTab->setInterceptsMouseClicks (false, false);

    if (notify && pageController != nullptr)
        pageController->showTab (index, remember);
    repaint();
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    g.fillAll (colourFromPacked (backgroundColour));
    g.setColour (colourFromPacked (highlightColour));
    // The highlight covers the selected tab plus half a spacing on each side, at the holder's full
    // height. For example, a tab at 65 with width 50 and spacing 10 fills 60 to 120, offset by the
    // holder's x.
    if (selectedTab != nullptr && holder != nullptr && ! (showTabs && tabs.size() < 2))
        g.fillRect (holder->getX() + selectedTab->getX() - spacing / 2, 0, selectedTab->getWidth() + spacing, holder->getHeight());
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    auto* tab = dynamic_cast<SxTabSegmentButton*> (button);
    if (pageController == nullptr || tab == nullptr || tab == selectedTab)
        return;

    const int index = tab->getName().getIntValue();
    // The bubble has no owner: show starts timers that fade it out and then delete it.
    auto* bubble = new SxTabTextAnimationComponent();
    bubble->setText (tab->tabTitle);
    bubble->placeOver (tab, -5);
    bubble->show (300);
    setSelectedTab (index, true, true);
}

//==============================================================================
SxMainTabController::SxMainTabController() : SxComponent ({}) {}

SxMainTabController::~SxMainTabController()
{
    stopTimer (0);
}

void SxMainTabController::removeAllPages()
{
    removeAllChildren();
    pages.clear();
    if (tabBar != nullptr)
        tabBar->removeAllTabs();
    selectedIndex = -1;
}

void SxMainTabController::addPage (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;
    pages.add (page);
    addAndMakeVisible (page);
    // setName here pushes the title onto the page's tab button before the tab goes to the bar.
    page->setName (page->getTitle());
    setBoundsExpression (*page, "0, 0, parent.width, parent.height");
    // Pages start transparent; showTab makes exactly one of them opaque.
    page->setAlpha (0.0f);
    page->setInterceptsMouseClicks (false, false);   // an unseen page takes no clicks from the shown one
    if (tabBar != nullptr)
        tabBar->addTab (page->getTabButton());
}

void SxMainTabController::layoutTabs()
{
    if (tabBar != nullptr)
        tabBar->layoutTabs();
}

void SxMainTabController::showTab (int index, bool remember)
{
    // Choosing the page already shown returns at once, without any further notification.
    if (index == selectedIndex)
        return;

    if (tabBar != nullptr)
        tabBar->setSelectedTab (index, false, true);

    if (juce::isPositiveAndBelow (selectedIndex, pages.size()))
    {
        pages.getUnchecked (selectedIndex)->setAlpha (0.0f);
        pages.getUnchecked (selectedIndex)->setInterceptsMouseClicks (false, false);
    }
    if (juce::isPositiveAndBelow (index, pages.size()))
    {
        pages.getUnchecked (index)->setAlpha (1.0f);
        pages.getUnchecked (index)->setInterceptsMouseClicks (true, true);
    }

    // Only choices made by a click reach ownerLayer; the first selection from layoutTabs passes
    // false.
    if (remember && ownerLayer != nullptr)
        ownerLayer->pageChosen (index);

    // The index is stored before notifyShown, so a callback that asks for this page again returns
    // at once.
    selectedIndex = index;
    if (juce::isPositiveAndBelow (index, pages.size()))
        pages.getUnchecked (index)->notifyShown();
}

void SxMainTabController::showPage (SxMainTabComponent* page)
{
    const int index = pages.indexOf (page);
    if (index >= 0 && index != selectedIndex)
        showTab (index, true);
}

//==============================================================================
SxTabTextAnimationComponent::SxTabTextAnimationComponent() : SxComponent ({})
{
    // The bubble image is 150 x 20 and starts transparent. It is not a child of this component:
    // placeOver puts it in the host, and the destructor deletes it.
    auto* image = new SxImageComponent ({});
    image->setSize (150, 20);
    image->setImage (getInterfaceImage ("activity-window"), juce::RectanglePlacement::stretchToFit);
    image->setAlpha (0.0f);
    image->setInterceptsMouseClicks (false, false);
    bubble = image;

    label = new SxLabel ("SxTabControllerMessageLabel", {});
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 40);
    image->addAndMakeVisible (label);
    // Centres the label on the 150 x 20 image; placeOver centres it again after resizing.
    label->setCentrePosition (75, 10);
    label->setJustificationType (juce::Justification::centred);
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    // Timers and fades are stopped before the image is deleted, so neither touches it afterwards.
    for (int id : { 100, 101, 103 })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    if (auto* image = bubble.getComponent())
    {
        // Deletes the label, which is the image's child.
        image->deleteAllChildren();
        delete image;
    }
}

void SxTabTextAnimationComponent::setText (const juce::String& text)
{
    label->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::placeOver (juce::Component* button, int yOffset)
{
    auto* host = bubbleHost (button);
    auto* image = bubble.getComponent();
    if (host == nullptr || image == nullptr || button == nullptr)
        return;

    if (image->getParentComponent() != host)
        host->addChildComponent (image);

    // Converts the button's bounds into host coordinates, because the image lives in the host.
    const auto r = host->getLocalArea (button->getParentComponent(), button->getBounds());
    const int w = label->getTextWidth();
    int x = r.getX() + r.getWidth() / 2 - (w + 30) / 2;
    // The bubble is w + 30 wide and centred over the button. It is shifted left if it would pass
    // the host's right edge, then kept at 0 or more. With host width 400, w = 100 and the button
    // centred at 380, x goes from 315 to 270.
    x = juce::jmax (x + juce::jmin (host->getWidth() - x - w - 30, 0), 0);
    // Puts the bubble 4 pixels above the button, plus yOffset. A button at y 50 with offset -5
    // gives 50 - 5 - 20 - 4 = 21.
    image->setBounds (x, yOffset + r.getY() - image->getHeight() - 4, w + 30, image->getHeight());
    label->setCentrePosition (image->getWidth() / 2, image->getHeight() / 2);
}

void SxTabTextAnimationComponent::show (int ms)
{
    // Calling show again restarts the sequence from the fade-in.
    animator.cancelAllAnimations (false);
    for (int id : { 100, 101, 103 })
        stopTimer (id);
    fadingOut = false;
    if (auto* image = bubble.getComponent())
    {
        image->setVisible (true);
        animator.fadeIn (image, ms);
    }
    // After the fade-in plus holdTime, timer 101 starts a 300 ms fade-out.
    startTimer (101, ms + holdTime);
}

void SxTabTextAnimationComponent::hide (int ms)
{
    fadingOut = true;
    if (auto* image = bubble.getComponent())
        animator.fadeOut (image, ms);
    // The extra 50 ms lets the fade finish before timer 103 deletes the bubble.
    startTimer (103, ms + 50);
}

void SxTabTextAnimationComponent::timerCallback (int id)
{
    // Each timer fires only once.
    stopTimer (id);
    if (id == 101)
        hide (300);
    else if (id == 103)
    {
        fadingOut = false;
        // Passes this bubble to deleteComponentLater; its destructor deletes the image and the
        // label.
        deleteComponentLater (this);
    }
}

//==============================================================================
SxCircleTabsComponent::SxCircleTabsComponent (int n) : SxComponent ({}), count (n) {}

void SxCircleTabsComponent::buildDots()
{
    // With no width the dots are not built, so call this once the component has been sized.
    if (getWidth() == 0)
        return;
    dots.clear();

    const auto normal = getInterfaceImage ("swipe_dot_normal");
    const auto active = getInterfaceImage ("swipe_dot_active");
    const int h = normal.getHeight() / 2 + 3;
    // With 4 dots and a 20-pixel active image, w = 4 * (10 + 5) = 60, centred in the parent.
    const int w = count * (active.getWidth() / 2 + 5);
    holder = new SxComponent ("circleTabHolderComponent");
    addAndMakeVisible (holder);
    setBoundsExpression (*holder, formatBounds ("(parent.width / 2) - %d, (parent.height / 2) - %d, left + %d, top + %d", w / 2, h / 2, w, h));

    int x = 0;
    for (int i = 0; i < count; ++i)
    {
        auto* dot = new SxImageComponent ({});
        // The first dot starts as the active one.
        dot->setImage (i == 0 ? active : normal, juce::RectanglePlacement::stretchToFit);
        holder->addAndMakeVisible (dot);
        dot->setBounds (x, 0, active.getWidth() / 2, active.getHeight() / 2);
        dots.add (dot);
        x += dot->getWidth() + 5;
    }
}

void SxCircleTabsComponent::selectDot (int index)
{
    const auto normal = getInterfaceImage ("swipe_dot_normal");
    const auto active = getInterfaceImage ("swipe_dot_active");
    // An index outside the dots leaves every dot normal.
    for (int i = 0; i < dots.size(); ++i)
        dots.getUnchecked (i)->setImage (i == index ? active : normal, juce::RectanglePlacement::stretchToFit);
}

void SxCircleTabsComponent::setDotCount (int n)
{
    dots.clear();
    count = n;
    // The dots are rebuilt from scratch for the new count.
    deleteAllChildren();
    holder = nullptr;
    buildDots();
}
