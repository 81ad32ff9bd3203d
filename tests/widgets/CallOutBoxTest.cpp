/*
 * Tests SxCallOutBox: dismissal by Escape or by a mouse-up outside, the order in which the main
 * component and the owner hear of it, dismissal happening only once, an owner deleting the box
 * inside its own notice, and where the box is placed. App logs the main component's modalDismissed
 * and Opener logs the owner's controlChanged into the same list, so one log shows which came
 * first. The box takes the content as its child, so each test takes it back out before reusing it
 * or destroying it.
 */
#include "KitTestHelpers.h"
#include "tests/support/TestAppComponent.h"
#include "widgets/SxCallOutBox.h"

#include <gtest/gtest.h>

namespace
{
    /** Records the main component's side of a dismissal. */
    struct App : public TestAppComponent
    {
        // The entry is added before the base handler runs; "dismissed box" comes from the name the
        // first test gives the box.
        void modalDismissed (juce::Component* c) override { log.add ("dismissed " + c->getName()); TestAppComponent::modalDismissed (c); }
        juce::StringArray log;
    };

    /** The opener: notes what it sees when told, and may delete the box right there. */
    struct Opener : public SxControlChangedCallback
    {
        // Holds the App's log by reference, so the owner's entries fall in line with the main
        // component's.
        Opener (juce::StringArray& l) : log (l) {}
        void controlChanged (juce::Component* source) override
        {
            // Only call-out boxes report to this opener in these tests, so the source is taken as
            // an SxCallOutBox.
            auto* box = dynamic_cast<SxCallOutBox*> (source);
            // The first test expects "visible no, flag set", which means the box is hidden and
            // flagged before its owner is told.
            log.add (juce::String ("told, visible ") + (source->isVisible() ? "yes" : "no")
                     + ", flag " + (box->dismissed ? "set" : "clear"));
            // Deleting here checks that the box can be destroyed from inside its own notification
            // without the caller touching it afterwards.
            if (deleteOnNotice)
                delete box;
        }
        juce::StringArray& log;
        bool deleteOnNotice = false;
    };
}

TEST (SxCallOutBox, EscapeDismissesOnceInOrder)
{
    App app;
    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (100, 60);
    SxCallOutBox box (content, { 150, 100, 20, 20 }, &parent);
    box.setName ("box");
    Opener opener (app.log);
    box.owner = &opener;
    EXPECT_FALSE (box.dismissed);
    EXPECT_EQ (content.getParentComponent(), &box);

    // An ordinary key is not consumed and dismisses nothing.
    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (app.log.isEmpty());

    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The main component hears first, then the owner.
    EXPECT_EQ (app.log, juce::StringArray ({ "dismissed box", "told, visible no, flag set" }));
    // The owner is cleared after being told, so a later dismissal cannot reach it again.
    EXPECT_EQ (box.owner, nullptr);

    EXPECT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));   // a second time: nothing
    // A mouse-up outside after dismissal adds nothing either: the log stays at two entries.
    box.mouseUpOutsideModal();
    EXPECT_EQ (app.log.size(), 2);
    // Detaches the stack-owned content so the box is destroyed without it as a child.
    box.removeChildComponent (&content);
}

TEST (SxCallOutBox, OwnerMayDeleteTheBoxWhenTold)
{
    App app;
    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (100, 60);
    Opener opener (app.log);
    opener.deleteOnNotice = true;

    // The SafePointer turns null once the opener deletes the box, so the test can see the deletion
    // without a dangling pointer.
    juce::Component::SafePointer<juce::Component> box (new SxCallOutBox (content, { 150, 100, 20, 20 }, &parent));
    static_cast<SxCallOutBox*> (box.getComponent())->owner = &opener;
    // The mouse-up outside dismisses the box, and the opener deletes it during the notice.
    static_cast<SxCallOutBox*> (box.getComponent())->mouseUpOutsideModal();
    EXPECT_EQ (box.getComponent(), nullptr);
    // Both entries are logged: the main component was told before the owner deleted the box.
    EXPECT_EQ (app.log.size(), 2);

}

TEST (SxCallOutBox, VerticalOnlyStaysBelowOrAbove)
{
    juce::Component parent, content;
    parent.setSize (400, 400);
    content.setSize (100, 60);
    const juce::Rectangle<int> area (20, 170, 20, 20);   // near the left edge: room beside it on the right

    SxCallOutBox beside (content, area, &parent);
    const auto free = beside.getBounds();
    // Content can have only one parent, so it is taken back before the second box adopts it.
    beside.removeChildComponent (&content);

    // The extra true asks for vertical-only placement.
    SxCallOutBox vertical (content, area, &parent, true);
    const auto placed = vertical.getBounds();
    // (the box's bounds hold its arrow, whose tip touches the area)
    EXPECT_GT (free.getCentreX(), area.getRight());                      // left free, it goes beside
    EXPECT_TRUE (placed.getCentreY() > area.getBottom() || placed.getCentreY() < area.getY()) << placed.toString();
    // Moved above or below, the box still fits inside its parent.
    EXPECT_TRUE (parent.getLocalBounds().contains (placed));
    vertical.removeChildComponent (&content);

    // The box paints its dark body.
    const auto image = kittest::render (vertical);
    // An alpha above 200 at the centre means the body is painted almost opaque.
    EXPECT_GT (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 200);
}
