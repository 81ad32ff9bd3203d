#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Writes target through a temporary file in the same folder that is moved over target only
    when the writer returned true and every byte reached the disk, so a failure never leaves
    a half-written file or destroys the previous one. */
bool writeFileThroughTemporary (const juce::File& target, const std::function<bool (juce::OutputStream&)>& writer,
                                int bufferSize = 16384);
