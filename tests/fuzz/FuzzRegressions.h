#pragma once

// Replaying the inputs that once crashed a fuzz target (tests/fuzz/regressions/), each named
// after its target without "fuzz_" ("property_set-3" for fuzz_property_set), through the
// same reader function the target calls.

#include "tests/support/SourceTree.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** A target's reader: input bytes and the scratch file name it may write beside. */
using FuzzReader = void (*) (const uint8_t* data, size_t size, const juce::File& scratch);

/** The kept inputs of the target named prefix, sorted by name. */
inline juce::Array<juce::File> findKeptFuzzInputs (const juce::String& prefix)
{
    auto inputs = getSourceTree().getChildFile ("tests/fuzz/regressions")
                      .findChildFiles (juce::File::findFiles, false, prefix + "-*");
    inputs.sort();
    return inputs;
}

/** Feeds every kept input of the target to reader, with scratch files in this process's
    home folder; returns how many were replayed. A replay test expects more than none: a
    target whose folder holds no input (a name mistyped, the files moved) replays nothing
    and would pass without testing anything. */
inline int replayKeptFuzzInputs (const juce::String& prefix, FuzzReader reader)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz-input");
    int replayed = 0;
    for (auto& input : findKeptFuzzInputs (prefix))
    {
        juce::MemoryBlock block;
        if (! input.loadFileAsData (block))
            continue;
        reader ((const uint8_t*) block.getData(), block.getSize(), scratch);
        ++replayed;
    }
    return replayed;
}
