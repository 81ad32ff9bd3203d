#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>

/** Writes shot as name (PNG) into $QUILL_WINDOW_SHOTS when it is set. */
inline void saveShotImage (const juce::Image& shot, const char* name)
{
    if (const char* folder = std::getenv ("QUILL_WINDOW_SHOTS"))
    {
        auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }
}

/** A snapshot of component, also written as name by saveShotImage. */
inline juce::Image saveWindowShot (juce::Component& component, const char* name)
{
    auto shot = component.createComponentSnapshot (component.getLocalBounds());
    saveShotImage (shot, name);
    return shot;
}
