/*
 * Tests SxComponent and SxModelBinding. SxComponent deletes the children still attached when it is
 * destroyed, last added first, and passes a mouse-up outside during a modal state to its
 * modalInputCallback if one is set. SxModelBinding writes a value to each bound float and byte
 * (the byte truncated and kept within 0 to 255), reads the float before the byte, and reports a
 * colour write only when the colour changes.
 */
#include "widgets/SxComponent.h"
#include "widgets/SxModelBinding.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
    /** Appends its name to a log when destroyed. */
    class LoggedChild : public juce::Component
    {
    public:
        LoggedChild (const juce::String& n, juce::StringArray& l) : juce::Component (n), log (&l) {}
        // Logging in the destructor lets the test see when each child is deleted, and in what
        // order.
        ~LoggedChild() override { log->add (getName()); }

    private:
        juce::StringArray* log;
    };
}

TEST (SxComponent, DeletesAttachedChildrenLastFirst)
{
    juce::StringArray log;
    // This child belongs to the unique_ptr. It is removed before the parent dies, so the parent
    // must not delete it.
    auto removed = std::make_unique<LoggedChild> ("removed", log);
    {
        SxComponent parent ("parent");
        EXPECT_EQ (parent.getName(), "parent");
        for (auto n : { "a", "b", "c" })
            parent.addAndMakeVisible (new LoggedChild (n, log));
        parent.addAndMakeVisible (removed.get());
        parent.removeChildComponent (removed.get());
    }
    // Reverse order, with no "removed" entry, since that child outlives the check.
    EXPECT_EQ (log, (juce::StringArray { "c", "b", "a" }));
}

TEST (SxComponent, ClickOutsideWhileModalReachesTheDelegate)
{
    struct Recorder : public SxModelInputCallback
    {
        void modalInputAttempted (juce::Component* source) override { sources.add (source); }
        juce::Array<juce::Component*> sources;
    };

    SxComponent panel ("panel");
    panel.mouseUpOutsideModal(); // no delegate: nothing happens

    Recorder recorder;
    panel.modalInputCallback = &recorder;
    panel.mouseUpOutsideModal();
    // The delegate is handed the panel itself as the source.
    EXPECT_EQ (recorder.sources, (juce::Array<juce::Component*> { &panel }));
}

TEST (SxModelBinding, WritesEveryBoundVariableBeforeTheOwnerHears)
{
    // Unbound variables keep their start values: the float starts at -1, the byte at 7.
    struct Case { double value; bool bindFloat; bool bindByte; float expectFloat; uint8_t expectByte; };
    const Case cases[] = {
        { 200.9, false, true,  -1.0f,   200 }, // truncated toward zero, not rounded
        { 0.99,  false, true,  -1.0f,   0 },
        { 0.25,  true,  true,  0.25f,   0 },   // both served on one gesture
        { 73.5,  true,  false, 73.5f,   7 },   // an unbound byte keeps its value
        { 300.0, false, true,  -1.0f,   255 }, // outside the byte's range: limited, never wrapped
        { -4.0,  false, true,  -1.0f,   0 },
    };

    for (const auto& c : cases)
    {
        float f = -1.0f;
        uint8_t b = 7;
        SxModelBinding binding;
        binding.floatValue = c.bindFloat ? &f : nullptr;
        binding.byteValue = c.bindByte ? &b : nullptr;

        binding.writeValue (c.value);
        EXPECT_FLOAT_EQ (f, c.expectFloat) << c.value;
        EXPECT_EQ (b, c.expectByte) << c.value;
    }
}

TEST (SxModelBinding, ReadingIndicesAndColours)
{
    SxModelBinding none;
    double value = 5.0;
    EXPECT_FALSE (none.isBound());
    // With nothing bound, readValue fails and leaves the argument as it was.
    EXPECT_FALSE (none.readValue (value));
    EXPECT_EQ (value, 5.0);
    none.writeValue (1.0);           // nothing bound: nothing written, no crash
    EXPECT_FALSE (none.writeColour (1u));

    float f = 0.5f;
    uint8_t b = 9;
    SxModelBinding both;
    both.floatValue = &f;
    both.byteValue = &b;
    ASSERT_TRUE (both.readValue (value));
    EXPECT_EQ (value, 0.5); // the float is read before the byte
    both.floatValue = nullptr;
    ASSERT_TRUE (both.readValue (value));
    // With the float unbound, the byte's 9 is read.
    EXPECT_EQ (value, 9.0);

    int index = 0;
    uint32_t colour = 0xff102030u;
    SxModelBinding indexed;
    indexed.indexValue = &index;
    indexed.colourValue = &colour;
    indexed.writeIndex (3);
    EXPECT_EQ (index, 3);
    EXPECT_FALSE (indexed.writeColour (0xff102030u)); // the same colour: nobody is told
    // writeColour returns true only when the stored colour differs, and then it stores the new
    // one.
    EXPECT_TRUE (indexed.writeColour (0xff102031u));
    EXPECT_EQ (colour, 0xff102031u);
}
