#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** Writes the input to this process's scratch file with the given extension (in /dev/shm
    when it exists) and returns its path; the readers under test take paths. */
juce::String writeFuzzInput (const uint8_t* data, size_t size, const char* extension);
