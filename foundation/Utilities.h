#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

/** Minimum and maximum helpers used throughout the image code.
    Each returns one of its arguments unchanged. For floats and doubles a comparison
    with NaN is false, so NaN in either argument yields the second argument. */
inline int maxInt (int a, int b) noexcept            { return a > b ? a : b; }
inline int minInt (int a, int b) noexcept            { return a > b ? b : a; }
inline float maxFloat (float a, float b) noexcept    { return a > b ? a : b; }
inline float minFloat (float a, float b) noexcept    { return a < b ? a : b; }
inline double maxDouble (double a, double b) noexcept { return a > b ? a : b; }
inline double minDouble (double a, double b) noexcept { return a < b ? a : b; }

/** The number of processors this process may run on (its affinity mask, so a run pinned
    to two cores counts two), asked once and then kept; the number set by a live
    ScopedCpuCountOverride instead, when there is one. Band-splitting workers take
    their count from here. */
int getCachedCpuCount();

/** Makes getCachedCpuCount answer count (at least 1) while it lives, then restores what it
    answered before, so tests can show that results do not depend on the number of workers
    and benchmarks can measure 1, 2 and 4 of them. Set it on the thread that splits the work,
    before the work starts; overrides nest. */
class ScopedCpuCountOverride
{
public:
    explicit ScopedCpuCountOverride (int count) noexcept;
    ~ScopedCpuCountOverride() noexcept;

    ScopedCpuCountOverride (const ScopedCpuCountOverride&) = delete;
    ScopedCpuCountOverride& operator= (const ScopedCpuCountOverride&) = delete;

private:
    int previous;
};

/** Removes every occurrence of "Class " (any case) from a run-time type name. */
juce::String stripClassPrefix (const juce::String& typeName);

//==============================================================================
/** Debug timing log: a facility for one thread, not used by the product itself. */
void startDebugTimer();
void debugTimerNoop (const juce::String& label);
void logDebugTotal (const juce::String& label);
void openDebugLog (const juce::String& path);
void logDebugStep (const juce::String& label);
void closeDebugLog (const juce::String& label);

//==============================================================================
/** Reads upper-case hexadecimal text ("0"-"9", "A"-"F"); wraps modulo 2^32. */
uint32_t parseHexText (const juce::String& text);

/** Constant answers that serve as default bodies. */
bool alwaysFalse();
bool alwaysTrue();
