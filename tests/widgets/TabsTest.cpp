/*
 * Tests the tab widgets: the segment bar that shows one tab per page and highlights the selected
 * one, the main tab controller that switches pages by alpha, records the choice in its owner layer
 * and tells each page's callback, the title bubble that appears over a tab and deletes itself when
 * its timers end, and the row of swipe dots. The Tabs fixture links bar and switcher in both
 * directions, so a click on a tab and a call on the switcher each keep the other's selection in
 * step.
 */
#include "KitTestHelpers.h"
#include "layers/StaticImageLayer.h"
#include "tests/support/TestAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxTabs.h"

#include <gtest/gtest.h>

namespace
{
    // Records each page the switcher reports as shown, in order.
    struct Shown : public SxMainTabComponentCallback
    {
        void mainTabShown (SxMainTabComponent* page) override { pages.add (page); }
        juce::Array<SxMainTabComponent*> pages;
    };

    /** A tab bar and a page switcher linked as the interface build links them, with pages
        whose tabs have 80-pixel selected images. */
    struct Tabs
    {
        explicit Tabs (int pageCount)
        {
            root.setSize (400, 300);
            root.addAndMakeVisible (bar);
            bar.setBounds (0, 0, 400, 40);
            root.addAndMakeVisible (switcher);
            switcher.setBounds (0, 40, 400, 260);
            // Off, so the holder is laid out from the left; the bounds checks below start at x 0.
            bar.centred = false;
            // The links run both ways: the bar tells the switcher which page to show, and the
            // switcher tells the bar which tab to mark.
            bar.pageController = &switcher;
            switcher.tabBar = &bar;
            for (int i = 0; i < pageCount; ++i)
            {
                // The fixture owns the pages; the switcher only refers to them.
                auto page = std::make_unique<SxMainTabComponent> (0, 1);
                page->setTabImages (kittest::solid (80, 60, juce::Colours::grey), kittest::solid (80, 60, juce::Colours::black),
                                    kittest::solid (80, 60, juce::Colours::white));
                page->setName ("Page " + juce::String (i));
                page->callback = &shown;
                switcher.addPage (page.get());
                pages.push_back (std::move (page));
            }
            // Called once, after every page is added, so the bar builds one tab per page.
            switcher.layoutTabs();
        }

        ~Tabs()
        {
            // The destructor body runs before any member is destroyed, so the switcher lets go of
            // the pages while they still exist. The vector, declared last, is then destroyed
            // first.
            switcher.removeAllPages();   // the pages belong to their layer, here to the test
        }

        Shown shown;
        juce::Component root;
        SxTabSegmentController bar;
        SxMainTabController switcher;
        std::vector<std::unique_ptr<SxMainTabComponent>> pages;
    };
}

TEST (SxTabSegmentController, RowPositionsAndHighlight)
{
    Tabs two (2);
    auto* holder = two.bar.getHolder();
    ASSERT_NE (holder, nullptr);
    EXPECT_TRUE (holder->isVisible());
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (0, 0, 108, 40));   // 2 x 40 + 2 x 14
    // The first tab starts at 7, half of the 14-pixel spacing, and its 30-pixel height is centred
    // in the 40-pixel row.
    EXPECT_EQ (two.bar.getTabs()[0]->getBounds(), juce::Rectangle<int> (7, 5, 40, 30));
    // 61 = 7 + 40 + 14: one tab width and one spacing after the first tab.
    EXPECT_EQ (two.bar.getTabs()[1]->getX(), 61);
    EXPECT_EQ (two.bar.getTabs()[1]->getName(), "1");
    EXPECT_EQ (two.switcher.getSelectedIndex(), 0);
    // Unselected pages are hidden by alpha 0, not by visibility.
    EXPECT_EQ (two.pages[0]->getAlpha(), 1.0f);
    EXPECT_EQ (two.pages[1]->getAlpha(), 0.0f);

    auto image = kittest::render (two.bar);   // the holder's tabs are drawn over the highlight
    const juce::Colour highlight (52, 52, 52);
    // The highlight covers the first tab's 54-pixel slot (108 / 2), from x 0 to 53, and x 55 is
    // already clear.
    EXPECT_EQ (image.getPixelAt (0, 2), highlight);
    EXPECT_EQ (image.getPixelAt (53, 2), highlight);
    EXPECT_EQ (image.getPixelAt (55, 2).getAlpha(), 0);

    Tabs one (1);
    // With a single page there is nothing to choose, so the holder is hidden.
    EXPECT_FALSE (one.bar.getHolder()->isVisible());
    image = kittest::render (one.bar);
    EXPECT_EQ (image.getPixelAt (0, 2).getAlpha(), 0);     // no highlight for a single page
}

TEST (SxMainTabController, ShowingPagesRemembersThemInTheLayer)
{
    // The bubble attaches itself to the main component, so one must exist.
    TestAppComponent app;
    app.setSize (400, 300);
    StaticImageLayer layer;
    Tabs tabs (3);
    // Set after construction, so the showing of page 0 during setup is not stored in the layer.
    tabs.switcher.ownerLayer = &layer;
    // Drops the page reported during setup, so only the click's report is counted.
    tabs.shown.pages.clear();

    tabs.bar.getTabs()[2]->triggerClick();
    // The click's effects arrive through the message loop.
    kittest::pump();
    EXPECT_EQ (tabs.switcher.getSelectedIndex(), 2);
    EXPECT_EQ (tabs.pages[2]->getAlpha(), 1.0f);
    EXPECT_EQ (tabs.pages[0]->getAlpha(), 0.0f);
    EXPECT_EQ (layer.selectedPageIndex, 2);
    EXPECT_EQ (tabs.shown.pages, juce::Array<SxMainTabComponent*> { tabs.pages[2].get() });
    EXPECT_EQ (tabs.bar.getSelectedIndex(), 2);
    EXPECT_EQ (app.getNumChildComponents(), 1);            // the title bubble

    // The shown tab takes no clicks; showing the shown page again changes nothing.
    bool takesClicks = true, children = true;
    // The two flags are outputs; only the first is checked.
    tabs.bar.getTabs()[2]->getInterceptsMouseClicks (takesClicks, children);
    EXPECT_FALSE (takesClicks);
    // Neither entry point reports the page that is already shown, so the callback count stays at
    // one.
    tabs.switcher.showTab (2, true);
    tabs.switcher.showPage (tabs.pages[2].get());
    EXPECT_EQ (tabs.shown.pages.size(), 1);

    tabs.switcher.showTab (0, false);                       // not remembered
    EXPECT_EQ (layer.selectedPageIndex, 2);
    // The bar follows the switcher even when the choice is not remembered.
    EXPECT_EQ (tabs.bar.getSelectedIndex(), 0);

    // The bubble fades in, holds, fades out and goes with its animation (1.65 s).
    for (int i = 0; i < 250 && app.getNumChildComponents() > 0; ++i)
        kittest::pump (10);
    // At most 250 pumps of 10 ms, 2.5 s, which is longer than the animation.
    EXPECT_EQ (app.getNumChildComponents(), 0);
}

TEST (SxTabTextAnimationComponent, BubbleStaysInsideTheMainComponentAndGoesAway)
{
    TestAppComponent app;
    app.setSize (400, 300);
    struct Case { int buttonX; int expectedLeft; bool rightAligned; };
    // Three button positions. At the right edge the bubble is pushed back to end at 400; at the
    // left edge it starts at 0; in the middle it centres over the button (180 + 20 / 2 = 190).
    const Case cases[] = { { 380, -1, true }, { 0, 0, false }, { 180, -1, false } };
    for (const auto& c : cases)
    {
        juce::TextButton button;
        app.addAndMakeVisible (button);
        button.setBounds (c.buttonX, 100, 20, 20);
        // A SafePointer, because the bubble deletes itself; the pointer turns null when it goes.
        juce::Component::SafePointer<SxTabTextAnimationComponent> bubble (new SxTabTextAnimationComponent());
        bubble->setText ("A long page title");
        bubble->placeOver (&button, -5);
        auto* image = bubble->getBubble();
        // The bubble image is placed in the main component, not inside the bubble's own component.
        ASSERT_EQ (image->getParentComponent(), &app);
        // The image is 30 pixels wider than the label's text.
        EXPECT_EQ (image->getWidth(), bubble->getLabel()->getTextWidth() + 30);
        // The button's top is at 100; the bubble ends 5 above it, by the gap passed in, and 4
        // further.
        EXPECT_EQ (image->getBottom(), 100 - 5 - 4);
        if (c.rightAligned)
        {
            EXPECT_EQ (image->getRight(), 400);
        }
        if (c.expectedLeft >= 0)
        {
            EXPECT_EQ (image->getX(), c.expectedLeft);
        }
        if (c.buttonX == 180)
        {
            EXPECT_NEAR (image->getBounds().getCentreX(), 190, 1);
        }

        bubble->show (300);
        // Here the timers are driven by hand instead of waiting for them.
        EXPECT_TRUE (bubble->isTimerRunning (101));
        bubble->timerCallback (101);                        // hold over: fade out
        EXPECT_TRUE (bubble->fadingOut);
        bubble->timerCallback (103);                        // then it goes, with its bubble
        // The deletion is posted rather than done inside the callback, so the bubble still exists
        // until the pump.
        EXPECT_NE (bubble.getComponent(), nullptr);
        kittest::pump();
        EXPECT_EQ (bubble.getComponent(), nullptr);
        app.removeChildComponent (&button);
        // The bubble image went with its bubble, so only the button was left and has now been
        // removed.
        EXPECT_EQ (app.getNumChildComponents(), 0);
    }
}

TEST (SxCircleTabsComponent, OneActiveDot)
{
    SxCircleTabsComponent dots (4);
    dots.setSize (200, 30);
    // The dots are built only here, from the size set just before.
    dots.buildDots();
    ASSERT_EQ (dots.getDots().size(), 4);
    dots.selectDot (2);
    EXPECT_TRUE (dots.getDots()[2]->getImage() == getInterfaceImage ("swipe_dot_active"));
    EXPECT_TRUE (dots.getDots()[0]->getImage() == getInterfaceImage ("swipe_dot_normal"));
    dots.setDotCount (2);
    EXPECT_EQ (dots.getDots().size(), 2);
    // The two dots are not direct children: the component keeps a single child.
    EXPECT_EQ (dots.getNumChildComponents(), 1);
}
