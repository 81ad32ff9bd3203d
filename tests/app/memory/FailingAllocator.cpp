#include "tests/app/memory/FailingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>
#include <algorithm>

namespace
{
    std::atomic<bool> armed { false };
    std::atomic<uint64_t> counted { 0 };
    std::atomic<uint64_t> failAtNumber { 0 };
    std::atomic<bool> failureHappened { false };
    std::atomic<bool> threadStartFails { false };
    std::atomic<bool> failureSpared { false };
    std::atomic<bool> recording { false };

    /** While recording: 1 for each allocation number (from 1) the sweep may fail. */
    constexpr uint64_t recordCapacity = 1u << 17;
    uint8_t failableAt[recordCapacity + 1];

    bool startsWith (const char* name, const char* prefix) noexcept
    {
        return std::strncmp (name, prefix, std::strlen (prefix)) == 0;
    }

    /** Whether the allocation about to fail is the framework's own. Several of its
        functions that allocate are declared not to throw (a font's shared data, the
        expression parser's terms, what a component does while it is taken apart), so a
        failure there ends any program: the sweep fails only what the program allocates
        itself, through the standard library or the framework's value types (strings,
        vars, files, ...), and counts the rest without failing it. The frames are named from
        the executable's dynamic symbols (it is linked with -rdynamic). */
    bool madeByTheFramework() noexcept
    {
        static const char* const passedThrough[] = {
            "_Znwm", "_Znam", "_ZnwmSt", "_ZnamSt", "_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx",
            "_ZN4juce6String", "_ZNK4juce6String", "_ZN4juce3var", "_ZNK4juce3var", "_ZN4juce10Identifier",
            "_ZN4juce11StringArray", "_ZNK4juce11StringArray", "_ZN4juce13NamedValueSet", "_ZNK4juce13NamedValueSet",
            "_ZN4juce4File", "_ZNK4juce4File", "_ZN4juce15StringPairArray", "_ZNK4juce15StringPairArray",
            "_ZN4juce11PropertySet", "_ZNK4juce11PropertySet",
            "_ZN4juce25ReferenceCountedObjectPtr", "_ZN4juce11CharPointer", "_ZNK4juce11CharPointer",
        };

        void* frames[64];
        const int count = backtrace (frames, 64);
        for (int i = 1; i < count; ++i)
        {
            Dl_info info {};
            if (dladdr (frames[i], &info) == 0 || info.dli_sname == nullptr)
                continue;   // a function of a file's own (this one's among them)
            const char* name = info.dli_sname;
            if (startsWith (name, "_ZN12_GLOBAL__N_1"))
                continue;   // this file's own
            bool passed = false;
            for (auto* prefix : passedThrough)
                passed = passed || startsWith (name, prefix);
            if (! passed)
                return startsWith (name, "_ZN4juce") || startsWith (name, "_ZNK4juce");
        }
        return false;
    }

    /** Called at the failing allocation: a debugger's breakpoint here shows who made it. */
    [[gnu::noinline]] void failingAllocation() noexcept { asm volatile (""); }

    /** Whether this allocation is the one to fail. */
    bool takeFailure() noexcept
    {
        if (! armed.load (std::memory_order_relaxed))
            return false;
        const auto number = counted.fetch_add (1) + 1;
        if (recording.load (std::memory_order_relaxed) && number <= recordCapacity)
            failableAt[number] = madeByTheFramework() ? 0 : 1;
        if (number != failAtNumber.load())
            return false;
        if (madeByTheFramework())
        {
            failureSpared = true;
            return false;
        }
        failureHappened = true;
        failingAllocation();
        return true;
    }

    void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
    {
        if (takeFailure())
            return nullptr;
        if (size == 0)
            size = 1;
        if (alignment <= alignof (std::max_align_t))
            return std::malloc (size);
        void* p = nullptr;
        return posix_memalign (&p, alignment, size) == 0 ? p : nullptr;
    }

    void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        if (auto* p = allocate (size, alignment))
            return p;
        throw std::bad_alloc();
    }
}

namespace failingallocator
{
    void arm (uint64_t failAt, bool record) noexcept
    {
        recording = record && failAt == 0;
        counted = 0;
        failureHappened = false;
        failureSpared = false;
        failAtNumber = failAt;
        armed = true;
    }

    uint64_t disarm() noexcept
    {
        armed = false;
        return counted.load();
    }

    std::vector<uint64_t> failableAllocations()
    {
        std::vector<uint64_t> numbers;
        const auto last = std::min<uint64_t> (counted.load(), recordCapacity);
        for (uint64_t n = 1; n <= last; ++n)
            if (failableAt[n] != 0)
                numbers.push_back (n);
        recording = false;
        return numbers;
    }

    bool failed() noexcept { return failureHappened.load(); }
    bool spared() noexcept { return failureSpared.load(); }

    void failNextThreadStart() noexcept { threadStartFails = true; }
}

//==============================================================================
// These are the replacements: what they hand out comes from malloc and goes back to free,
// which the compiler cannot see when it pairs a new with a delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new (std::size_t size)                                    { return allocateOrThrow (size); }
void* operator new[] (std::size_t size)                                  { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a)                { return allocateOrThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a)              { return allocateOrThrow (size, (std::size_t) a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept   { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }

void operator delete (void* p) noexcept                                  { std::free (p); }
void operator delete[] (void* p) noexcept                                { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept           { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept         { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept   { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

//==============================================================================
// The program's threads start here (the framework's threads call it from this executable);
// the next start after failNextThreadStart fails. The system's own start (or a sanitizer's,
// which wraps it) is the next definition of the name.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*start) (void*),
                               void* argument) noexcept
{
    if (threadStartFails.exchange (false))
        return EAGAIN;
    using Create = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto next = reinterpret_cast<Create> (dlsym (RTLD_NEXT, "pthread_create"));
    return next (thread, attributes, start, argument);
}
