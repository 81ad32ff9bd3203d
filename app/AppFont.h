#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one interface font: Debian's DejaVu Sans, so text widths (which drive several
    layouts) are the same on every machine. */
constexpr const char* kInterfaceTypefaceName = "DejaVu Sans";

/** Makes the interface font the default sans-serif typeface of every look-and-feel.
    Returns false when the font is not installed (text then falls back to another face). */
bool installInterfaceFont();
