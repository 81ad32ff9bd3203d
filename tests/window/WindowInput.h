#pragma once

// Real X pointer and key input for the window tests: xdotool runs while the message loop
// keeps going, so the window hears the events as a person's input.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace windowinput
{
    inline void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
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
}
