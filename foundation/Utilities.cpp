/*
 * Answers how many processors the worker code may split across, with a scoped override for tests,
 * and gathers small helpers: type-name prefix removal, a one-thread debug timing log written
 * through JUCE's Logger, and hexadecimal parsing. getCachedCpuCount checks the override first and
 * otherwise asks the system once and keeps the answer. The log expects openDebugLog, then
 * logDebugStep calls, then closeDebugLog.
 */
#include "Utilities.h"

#include <atomic>
#include <memory>

#if JUCE_LINUX
 #include <sched.h>
#endif

namespace
{
    /** 0 when no ScopedCpuCountOverride is in force. */
    std::atomic<int> cpuCountOverride { 0 };

    int askCpuCount()
    {
       #if JUCE_LINUX
        cpu_set_t set;
        CPU_ZERO (&set);
        // pid 0 asks for the calling thread's affinity mask; an error or an empty mask falls back
        // to JUCE's count, kept at least 1.
        if (sched_getaffinity (0, sizeof (set), &set) == 0 && CPU_COUNT (&set) > 0)
            return CPU_COUNT (&set);
       #endif
        return std::max (1, juce::SystemStats::getNumCpus());
    }
}

int getCachedCpuCount()
{
    // The override is checked on every call and never enters the cache, so the system's answer
    // returns once the override ends.
    if (const int forced = cpuCountOverride.load (std::memory_order_relaxed); forced > 0)
        return forced;

    // -1 means "not asked yet"; two racing first calls store the same answer.
    static std::atomic<int> cached { -1 };
    int value = cached.load (std::memory_order_relaxed);
    if (value < 0)
    {
        value = askCpuCount();
        cached.store (value, std::memory_order_relaxed);
    }
    return value;
}

// previous may be 0, meaning no override, so the destructor lifts it; nesting restores correctly
// when overrides end in reverse order.
ScopedCpuCountOverride::ScopedCpuCountOverride (int count) noexcept
    : previous (cpuCountOverride.exchange (count < 1 ? 1 : count, std::memory_order_relaxed))
{
}

ScopedCpuCountOverride::~ScopedCpuCountOverride() noexcept
{
    cpuCountOverride.store (previous, std::memory_order_relaxed);
}

juce::String stripClassPrefix (const juce::String& typeName)
{
    juce::String result;
    const juce::String needle ("Class ");
    int start = 0;
    for (;;)
    {
        // Scanning resumes after each match: "MyClass Foo" gives "MyFoo" and "class A, Class B"
        // gives "A, B".
        const int found = typeName.indexOfIgnoreCase (start, needle);
        if (found < 0)
            break;
        result += typeName.substring (start, found);
        start = found + needle.length();
    }
    return result + typeName.substring (start);
}

//==============================================================================
namespace
{
    juce::int64 debugStartTime = 0;
    juce::int64 debugLogStartTime = 0;
    std::unique_ptr<juce::FileLogger> debugFileLogger;

    juce::String secondsSince (juce::int64 start)
    {
        // Milliseconds since start as seconds, so 1500 ms gives "1.5".
        return juce::String ((double) (juce::Time::currentTimeMillis() - start) / 1000.0);
    }
}

void startDebugTimer()                        { debugStartTime = juce::Time::currentTimeMillis(); }
void debugTimerNoop (const juce::String&)     { (void) juce::Time::currentTimeMillis(); }

void logDebugTotal (const juce::String& label)
{
    // Goes to whichever logger JUCE has current, which after a logDebugStep is the file logger.
    juce::Logger::writeToLog (label + "Total : " + secondsSince (debugStartTime));
}

void openDebugLog (const juce::String& path)
{
    debugFileLogger.reset();
    // The third argument is FileLogger's limit on the size of an existing file when it is opened.
    debugFileLogger = std::make_unique<juce::FileLogger> (juce::File (path), juce::String(), 131072);
    debugLogStartTime = juce::Time::currentTimeMillis();
}

void logDebugStep (const juce::String& label)
{
    if (debugFileLogger == nullptr)
        return;
    juce::Logger::setCurrentLogger (debugFileLogger.get());
    juce::Logger::writeToLog (label + ":" + secondsSince (debugLogStartTime));
}

void closeDebugLog (const juce::String& label)
{
    logDebugStep (label);
    if (debugFileLogger != nullptr)
    {
        // Unset as JUCE's current logger before it is destroyed, so the Logger keeps no pointer to
        // it.
        juce::Logger::setCurrentLogger (nullptr);
        debugFileLogger.reset();
    }
}

//==============================================================================
uint32_t parseHexText (const juce::String& text)
{
    uint32_t value = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = (uint32_t) *p;
        // 'A' minus 55 is 10, so "1F" gives 1 * 16 + 15 = 31; no character is rejected, and 'a'
        // adds 42.
        value = value * 16u + (c < 'A' ? c - '0' : c - 55u);
    }
    return value;
}

bool alwaysFalse() { return false; }
bool alwaysTrue()  { return true; }
