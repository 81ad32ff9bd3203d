#pragma once

#include <juce_core/juce_core.h>

/** The draws of the program-wide seeded generator (setRandomSeed, then seededRandomFloat)
    from a generator of the caller's own: the same values for the same seed, without
    touching the shared generator, so filters that seed it may run on several threads. */
class SeededSequence
{
public:
    explicit SeededSequence (int seed) noexcept : random ((juce::int64) seed) {}

    /** The next float in 0..1, never 1.0 (as seededRandomFloat). */
    float next() noexcept
    {
        const float v = random.nextFloat();
        return v < 0.9999989867f ? v : 0.9999989867f;
    }

private:
    juce::Random random;
};
