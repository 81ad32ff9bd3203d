/*
 * Tests SxLayoutController, a column that stacks panels top to bottom with a fixed spacing, and
 * SxLayoutComponent, a page that holds one. The tests cover stacking with per-panel spaces, the
 * alpha and visibility rules, panels that keep their own bounds expressions, insertion and lookup,
 * pair and triple rows, update propagation, content sizing, and animated hiding and showing.
 * Positions are checked both as bounds and as the bounds-expression strings that the layout
 * writes. Panels are created on the heap, and a test deletes only those that are not children of a
 * column, page or parent.
 */
#include "KitTestHelpers.h"
#include "widgets/SxBounds.h"
#include "widgets/SxLayout.h"
#include "widgets/SxSlider.h"

#include <gtest/gtest.h>

namespace
{
    // Every panel is 10 wide, and the column sets its width, so only the height matters.
    juce::Component* panelOfHeight (int height, const juce::String& name = {})
    {
        auto* panel = new juce::Component (name);
        panel->setSize (10, height);
        return panel;
    }

    /** A 250-pixel column with spacing 10 inside a parent, deleted with it. */
    struct ColumnInParent
    {
        ColumnInParent()
        {
            parent.setSize (300, 600);
            parent.addAndMakeVisible (column);
            column->setBounds (0, 0, 250, 600);
        }
        SxComponent parent { "parent" };   // deletes the column
        // A raw pointer, because the parent takes ownership once the column is added.
        SxLayoutController* column = new SxLayoutController (10);
    };

    /** An updatable panel that counts its updates. */
    struct Counting : public SxComponent
    {
        Counting() : SxComponent ("counting") { setSize (100, 20); }
        // Counts calls, so a test can see which panels a page update reaches.
        void update() override { ++updates; }
        int updates = 0;
    };
}

TEST (SxLayoutController, StacksPanelsWithSpacingAndSpaces)
{
    ColumnInParent fixture;
    auto* column = fixture.column;
    column->topMargin = 10;

    auto* a = panelOfHeight (45);
    auto* b = panelOfHeight (30);
    auto* c = panelOfHeight (0);
    for (auto* p : { a, b, c })
        column->addPanel (p, false);
    column->layoutPanels();
    // a starts at the top margin of 10. b starts at 10 + 45 + 10 = 65, and c at 65 + 30 + 10 =
    // 105.
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 10, 250, 45));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 65, 250, 30));
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 105, 250, 45));   // given 45
    // b's expression keeps x 0, its y, the parent's width and a fixed height of 30.
    EXPECT_EQ (getBoundsExpression (*b), "0, 65, left + parent.width, top + 30");
    // The total is c's bottom plus one spacing: 105 + 45 + 10 = 160.
    EXPECT_EQ (column->totalHeight, 160);

    column->setSpaceAbove (b, 5);
    column->setSpaceBelow (b, 7);
    column->layoutPanels();
    // With the spaces added, b moves to 65 + 5 = 70. c moves to 70 + 30 + 10 + 7 = 117, and the
    // total grows by 12 to 172.
    EXPECT_EQ (b->getY(), 70);
    EXPECT_EQ (c->getY(), 117);
    EXPECT_EQ (column->totalHeight, 172);

    // Alpha 0 takes no room; hidden at alpha 1 keeps its room.
    b->setAlpha (0.0f);
    column->layoutPanels();
    EXPECT_EQ (b->getY(), 70);
    // b stays at 70 but c moves up to 65. b's height and both of its spaces drop out.
    EXPECT_EQ (c->getY(), 65);
    b->setAlpha (1.0f);
    column->layoutPanels();
    b->setVisible (false);
    // Measuring with false still counts the hidden panel, so the total stays 172.
    column->measureHeight (false);
    EXPECT_EQ (column->totalHeight, 172);
    column->measureHeight (true);                 // measuring may skip hidden panels
    // Skipping b drops 30 + 5 + 7 + 10, which leaves the margin plus two steps of 45 + 10: 120.
    EXPECT_EQ (column->totalHeight, 10 + 55 + 55);
}

TEST (SxLayoutController, KeepOwnBoundsRewritesOnlyTheTopTerm)
{
    ColumnInParent fixture;
    auto* column = fixture.column;

    auto* four = panelOfHeight (30);
    column->addAndMakeVisible (four);
    // Uneven spaces and a tab show whether the terms are kept exactly as written.
    setBoundsExpression (*four, "20,  7 , left +\tparent.width - 40 ,top + 30");
    auto* three = panelOfHeight (20);
    column->addAndMakeVisible (three);
    setBoundsExpression (*three, "3, 4, 50");
    three->setBounds (3, 4, 50, 20);
    // Both panels keep their own bounds. four is at y 0 because this column has no top margin.
    column->addPanel (four, true);
    column->addPanel (three, true);
    column->layoutPanels();

    // t0 + ", " + y + ", " + t2 + ", " + t3, each term with its own spaces
    EXPECT_EQ (getBoundsExpression (*four), "20, 0,  left +\tparent.width - 40 , top + 30");
    // Width comes from the kept term: 250 - 40 = 210.
    EXPECT_EQ (four->getBounds(), juce::Rectangle<int> (20, 0, 210, 30));
    EXPECT_EQ (getBoundsExpression (*three), "3, 4, 50");   // not four terms: only moved
    // three is placed at x 0 and y 0 + 30 + 10 = 40.
    EXPECT_EQ (three->getPosition(), juce::Point<int> (0, 40));

    // The flags survive removeAllPanels; the spaces do not.
    column->setSpaceAbove (four, 9);
    column->removeAllPanels();
    EXPECT_TRUE (column->keepsOwnBounds (four));
    EXPECT_EQ (column->getSpaceAbove (four), 0);
    column->addPanel (four, false);
    column->layoutPanels();
    // Re-added with false, four still keeps its own bounds. Each rewrite joins with ", " and keeps
    // each term's leading space, so the last two terms now carry one more space.
    EXPECT_EQ (getBoundsExpression (*four), "20, 0,   left +\tparent.width - 40 ,  top + 30");

    // A deleted panel's entry goes with it.
    column->removePanel (four);
    delete four;
    EXPECT_FALSE (column->keepsOwnBounds (four));
    delete three;   // out of the column since removeAllPanels, and no longer its child
}

TEST (SxLayoutController, InsertionFindingAndRows)
{
    // This column has no parent, and its panels become its children at layoutPanels.
    SxLayoutController column (10);
    column.setSize (250, 400);
    juce::Array<juce::Component*> made;
    for (int i = 0; i < 5; ++i)
    {
        made.add (panelOfHeight (10, juce::String (i)));
        column.addPanel (made.getLast(), false);
    }

    auto* p = panelOfHeight (10, "p");
    // p takes made[3]'s index, and made[3] moves down by one.
    column.insertPanelBefore (p, made[3], false);
    EXPECT_EQ (column.getPanels().indexOf (p), 3);
    EXPECT_EQ (column.getPanels().indexOf (made[3]), 4);
    auto* q = panelOfHeight (10, "q");
    // A null anchor appends the panel at the end.
    column.insertPanelBefore (q, nullptr, false);
    EXPECT_EQ (column.getPanels().getLast(), q);
    auto* r = panelOfHeight (10, "r");
    // With the flag true, insertPanelAfter also records that r keeps its own bounds.
    column.insertPanelAfter (r, made[0], true);
    EXPECT_EQ (column.getPanels().indexOf (r), 1);
    EXPECT_TRUE (column.keepsOwnBounds (r));
    auto* top = panelOfHeight (10, "top");
    column.insertPanelAtTop (top, false);
    EXPECT_EQ (column.getPanels().getFirst(), top);

    // A label and a later slider share a name.
    auto* label = new juce::Label ("strength");
    auto* slider = new SxSlider ("strength", nullptr);
    column.addPanel (label, false);
    column.addPanel (slider, false);
    // findSlider passes over the label to reach the SxSlider, while findPanel returns the first
    // panel with that name, which is the label.
    EXPECT_EQ (column.findSlider ("strength"), slider);
    EXPECT_EQ (column.findPanel ("strength"), label);
    EXPECT_EQ (column.findPanel ("none"), nullptr);

    auto* left = panelOfHeight (30);
    auto* right = panelOfHeight (40);
    column.addPanelPair (left, right, false);
    auto* row = column.getPanels().getLast();
    // The pair becomes one row panel as tall as its taller half, 40.
    EXPECT_EQ (row->getHeight(), 40);
    auto* a = panelOfHeight (10);
    auto* b = panelOfHeight (10);
    auto* c = panelOfHeight (10);
    column.addPanelTriple (a, b, c, false);
    // The middle panel of a triple starts a third of the width in, plus 5, and its width leaves 5
    // on each side; its height term is 34.
    EXPECT_EQ (getBoundsExpression (*b), "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");

    column.layoutPanels();   // every panel becomes a child, deleted with the column
    // Each half is (250 - 10) / 2 = 120 wide. The right half starts at 120 + 10 = 130.
    EXPECT_EQ (left->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (130, 0, 120, 40));
    EXPECT_EQ (c->getBounds().getHeight(), 34);
}

TEST (SxLayoutComponent, PageRegistersItsControlsAndSizesItsContent)
{
    SxLayoutComponent page (false, true);
    page.setSize (280, 200);
    auto* controller = page.getController();
    ASSERT_NE (controller, nullptr);

    auto* first = new Counting();
    auto* second = new Counting();
    page.addPanel (first, false);
    page.addPanel (panelOfHeight (30), false);
    page.insertPanelAtTop (second, false);
    auto* outside = new Counting();
    page.addAndMakeVisible (outside);
    // A child added to the page directly, outside the column, still receives the page's updates.
    EXPECT_EQ (outside->getParentComponent(), &page);
    page.layoutPanels();

    page.update();
    // One update reaches the column's panels and the direct child once each.
    EXPECT_EQ (first->updates, 1);
    EXPECT_EQ (second->updates, 1);
    EXPECT_EQ (outside->updates, 1);
    page.removePanel (first);
    page.update();
    // A removed panel receives no further updates.
    EXPECT_EQ (first->updates, 1);
    EXPECT_EQ (second->updates, 2);

    // Not filling the width: the column starts at x 5 and is the content width less 15.
    EXPECT_EQ (page.getContent()->getWidth(), 275);
    // With a content width of 275, the column sits at x 5 and is 275 - 15 = 260 wide. Its height
    // is totalHeight + 5.
    EXPECT_EQ (controller->getBounds(), juce::Rectangle<int> (5, 0, 260, controller->totalHeight + 5));
    // second was inserted at the top, so it comes first, at y 10.
    EXPECT_EQ (second->getY(), 10);

    // A nested empty page counts with its own height.
    SxLayoutController outer (10);
    auto* nested = new SxLayoutComponent (true, false);
    nested->setSize (100, 77);
    outer.addPanel (nested, false);
    outer.measureHeight (false);
    // The nested page's own height plus the spacing: 77 + 10 = 87.
    EXPECT_EQ (outer.totalHeight, 87);
    outer.layoutPanels();
    // outside is taken out of the page before it is deleted.
    page.removeChildComponent (outside);
    delete outside;
}

TEST (SxLayoutController, AnimatedHideAndShow)
{
    ColumnInParent fixture;
    auto* column = fixture.column;
    auto* a = panelOfHeight (40);
    auto* b = panelOfHeight (40);
    auto* c = panelOfHeight (40);
    for (auto* p : { a, b, c })
        column->addPanel (p, false);
    column->layoutPanels();
    // c sits at 2 * (40 + 10) = 100.
    EXPECT_EQ (c->getY(), 100);

    column->queuePanelVisibility (a, true);             // already shown: nothing
    column->queuePanelVisibility (b, false);
    // The test drives each stage itself by calling timerCallback with the ids shown, and it stops
    // each of those ids at the end.
    column->startVisibilityAnimation (100, false);
    EXPECT_FALSE (b->isVisible());                     // hidden at once, a proxy fades
    column->timerCallback (110);                        // the restack
    uint32_t now = 1000;
    // The animator reads the time from clock, so pinning it makes the timing independent of the
    // real clock.
    column->animator.clock = [&now] { return now; };
    // Cancelling with true jumps every animation to its end state.
    column->animator.cancelAllAnimations (true);
    EXPECT_EQ (c->getY(), 50);                          // b takes no room
    column->timerCallback (120);

    column->queuePanelVisibility (b, true);
    column->startVisibilityAnimation (100, false);
    // A panel being shown starts at alpha 0.
    EXPECT_EQ (b->getAlpha(), 0.0f);
    column->timerCallback (105);
    column->animator.cancelAllAnimations (true);
    // c returns to 100 once b takes up room again.
    EXPECT_EQ (c->getY(), 100);
    column->timerCallback (106);
    EXPECT_TRUE (b->isVisible());
    column->animator.cancelAllAnimations (true);
    // b reaches alpha 1 once its fade is finished.
    EXPECT_EQ (b->getAlpha(), 1.0f);
    column->timerCallback (120);
    // Each timer id is stopped, so none fires after the column is gone.
    for (int id : { 105, 106, 110, 120 })
        column->stopTimer (id);
}
