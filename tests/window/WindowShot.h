#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>

/** Writes a snapshot of component as name (PNG) into $QUILL_WINDOW_SHOTS when it is set. */
inline void saveWindowShot (juce::Component& component, const char* name)
{
    const auto shot = component.createComponentSnapshot (component.getLocalBounds());
    if (const char* folder = std::getenv ("QUILL_WINDOW_SHOTS"))
    {
        auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (shot, out);
    }
}
