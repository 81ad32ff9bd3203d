#pragma once

#include <juce_core/juce_core.h>

/** The project's source folder, for tests that read committed files (name lists, kept fuzz
    inputs). Compiler paths cannot be used for this: the compiler cache rewrites them
    relative to the build folder. */
juce::File getSourceTree();
