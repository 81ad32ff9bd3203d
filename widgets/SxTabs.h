#pragma once

#include "widgets/KitCallbacks.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxLabel.h"
#include "widgets/SxLayout.h"

#include <cstdint>

class SxMainTabController;

/** Told when the chosen page of a page switcher changes; nothing calls it. */
class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;
    virtual void mainTabChanged() {}
};

//==============================================================================
/** One control page: a scrolling column that also holds the page's tab button and title. */
class SxMainTabComponent : public SxLayoutComponent,
                           public SxToolCallback,
                           public SxControlChangedCallback
{
public:
    SxMainTabComponent (int fillWidth, int showScrollBars);
    ~SxMainTabComponent() override;

    /** Also sets the page title and its tab's title. */
    void setName (const juce::String& newName) override;

    /** A new tab button with these images (the normal one at 0.9); the title becomes empty.
        The button it replaces is deleted. */
    virtual void setTabImages (const juce::Image& normal, const juce::Image& down, const juce::Image& selected);
    virtual void addPanelTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keepOwnBounds);
    virtual SxSlider* findSlider (const juce::String& name);

    void notifyShown();

    /** The page's tab; the tab bar deletes it when it removes its tabs, and the page then
        sees it gone. */
    SxTabSegmentButton* getTabButton() const noexcept { return tabButton.getComponent(); }
    const juce::String& getTitle() const noexcept      { return title; }

    SxMainTabComponentCallback* callback = nullptr;

private:
    void makeTabButton (const juce::Image& normal, const juce::Image& down, const juce::Image& selected, float normalOpacity);

    juce::Component::SafePointer<SxTabSegmentButton> tabButton;
    juce::String title;
};

//==============================================================================
/** The tab bar: lays the pages' tabs out in a row, shows the chosen one, and on a click shows
    the tab's title in a short-lived bubble and asks the page switcher for the page. */
class SxTabSegmentController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    virtual void addTab (SxTabSegmentButton* tab);
    virtual void setSelectedTab (int index, bool notify, bool remember);
    virtual void removeAllTabs();
    virtual void layoutTabs();

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    int getSelectedIndex() const noexcept { return tabs.indexOf (selectedTab); }
    const juce::Array<SxTabSegmentButton*>& getTabs() const noexcept { return tabs; }
    SxComponent* getHolder() const noexcept { return holder; }

    bool centred = true;
    int spacing = 14;
    bool showTabs = true;
    uint32_t highlightColour, backgroundColour;
    SxMainTabController* pageController = nullptr;

private:
    SxComponent* holder = nullptr;
    SxTabSegmentButton* selectedTab = nullptr;
    juce::Array<SxTabSegmentButton*> tabs;
};

//==============================================================================
/** The page switcher: every page fills it; the chosen page is at alpha 1, the others at 0. */
class SxMainTabController : public SxComponent,
                            public juce::MultiTimer
{
public:
    SxMainTabController();
    ~SxMainTabController() override;

    virtual void removeAllPages();
    virtual void addPage (SxMainTabComponent* page);
    virtual void layoutTabs();
    virtual void showTab (int index, bool remember);
    virtual void showPage (SxMainTabComponent* page);

    void timerCallback (int) override {}

    int getSelectedIndex() const noexcept { return selectedIndex; }
    const juce::Array<SxMainTabComponent*>& getPages() const noexcept { return pages; }

    /** The layer whose pages these are, told a page chosen with remember; not owned. */
    SxPageOwnerCallback* ownerLayer = nullptr;
    SxTabSegmentController* tabBar = nullptr;

private:
    int selectedIndex = -1;
    juce::Array<SxMainTabComponent*> pages;
};

//==============================================================================
/** The title bubble shown over a clicked tab: fades in, holds, fades out and deletes itself
    (later, from the message loop) together with its bubble. */
class SxTabTextAnimationComponent : public SxComponent,
                                    public juce::MultiTimer
{
public:
    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    virtual void setText (const juce::String& text);
    virtual void show (int milliseconds);
    virtual void hide (int milliseconds);
    virtual void placeOver (juce::Component* button, int yOffset);

    void timerCallback (int timerId) override;

    SxImageComponent* getBubble() const noexcept { return bubble.getComponent(); }
    SxLabel* getLabel() const noexcept           { return label; }

    int holdTime = 1000;
    bool fadingOut = false;

private:
    juce::ComponentAnimator animator;
    juce::Component::SafePointer<SxImageComponent> bubble;
    SxLabel* label;
};

//==============================================================================
/** A row of page dots, one of them active. */
class SxCircleTabsComponent : public SxComponent
{
public:
    explicit SxCircleTabsComponent (int count);

    virtual void selectDot (int index);
    virtual void buildDots();
    virtual void setDotCount (int count);

    const juce::Array<SxImageComponent*>& getDots() const noexcept { return dots; }

private:
    int count;
    SxComponent* holder = nullptr;
    juce::Array<SxImageComponent*> dots;
};
