/*
 * Sets the default sans-serif typeface and reports whether that face is installed.
 */
#include "AppFont.h"

bool installInterfaceFont()
{
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (kInterfaceTypefaceName);
    return juce::Font::findAllTypefaceNames().contains (kInterfaceTypefaceName);
}
