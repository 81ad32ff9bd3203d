#pragma once

// Real X pointer and key input for the window tests: xdotool runs while the message loop
// keeps going, so the window hears the events as a person's input.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace windowinput
{
    /** Runs the message loop for a while. */
    inline void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds (at most about three seconds), then
        a little longer so that anything extra would show up too. Returns the condition. */
    template <typename Condition>
    bool waitFor (Condition condition)
    {
        for (int i = 0; i < 300 && ! condition(); ++i)
            pump (10);
        pump (60);
        return condition();
    }

    /** Puts the window on the desktop and runs the message loop until it shows (at most
        about a second). */
    inline void showOnDesktop (juce::Component& window)
    {
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        for (int i = 0; i < 100 && ! window.isShowing(); ++i)
            pump (10);
    }

    /** Runs xdotool with the arguments, then lets the window settle. */
    inline void xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command, 0));
        for (int i = 0; i < 500 && process.isRunning(); ++i)
            pump (10);
        ASSERT_FALSE (process.isRunning());
        pump (150);
    }

    inline juce::StringArray operator+ (juce::StringArray a, const juce::StringArray& b)
    {
        a.addArray (b);
        return a;
    }

    /** xdotool's arguments that move the pointer to a point of a component. */
    inline juce::StringArray moveTo (const juce::Component& component, juce::Point<int> local)
    {
        const auto p = component.localPointToGlobal (local);
        return { "mousemove", juce::String (p.x), juce::String (p.y) };
    }

    inline juce::StringArray moveTo (const juce::Component& component, int x, int y)
    {
        return moveTo (component, { x, y });
    }

    /** moveTo, then a click of the left button. */
    inline juce::StringArray clickAt (const juce::Component& component, juce::Point<int> local)
    {
        return moveTo (component, local) + juce::StringArray { "click", "1" };
    }
}
