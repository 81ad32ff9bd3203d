#include "tests/app/memory/FailingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <pthread.h>
#include <unistd.h>
#include <algorithm>
#include <utility>

namespace
{
    std::atomic<bool> armed { false };
    std::atomic<uint64_t> counted { 0 };
    std::atomic<uint64_t> failAtNumber { 0 };
    std::atomic<bool> failureHappened { false };
    std::atomic<bool> threadStartFails { false };
    std::atomic<bool> failureSpared { false };
    std::atomic<bool> recording { false };
    std::atomic<bool> oneThread { false };
    std::atomic<pthread_t> countedThread {};
    std::atomic<const void*> stageCounted { nullptr };
    /** QUILL_SWEEP_TRACE set: the stack of each failing allocation goes to stderr. */
    std::atomic<bool> traceFailures { false };

    /** While recording: 1 for each allocation number (from 1) the sweep may fail, and, when
        recording stages, the stage it was made at. */
    constexpr uint64_t recordCapacity = 1u << 17;
    uint8_t failableAt[recordCapacity + 1];
    const void* stageAt[recordCapacity + 1];

    bool startsWith (const char* name, const char* prefix) noexcept
    {
        return std::strncmp (name, prefix, std::strlen (prefix)) == 0;
    }

    /** What a frame's function is to the sweep. */
    enum class Kind : uint8_t { unknown, unnamed, passedThrough, framework, program };

    struct NamedFunction
    {
        Kind kind = Kind::unknown;
        const void* start = nullptr;
    };

    /** The functions of the frames seen so far, by return address: naming a frame takes a
        search of the symbol table, and a recording names every frame of every allocation.
        Filled under a lock of its own (allocations come from every thread); an address
        that finds its slot taken is named again each time. */
    struct FrameAddress
    {
        const void* address = nullptr;
        NamedFunction function;
    };
    constexpr size_t frameCacheSize = 1u << 14;
    FrameAddress frameCache[frameCacheSize];
    std::atomic_flag frameCacheLock = ATOMIC_FLAG_INIT;

    NamedFunction nameFrame (const void* address) noexcept
    {
        static const char* const passedThrough[] = {
            "_Znwm", "_Znam", "_ZnwmSt", "_ZnamSt", "_ZNSt", "_ZNKSt", "_ZSt", "_ZN9__gnu_cxx",
            "_ZN4juce6String", "_ZNK4juce6String", "_ZN4juce3var", "_ZNK4juce3var", "_ZN4juce10Identifier",
            "_ZN4juce11StringArray", "_ZNK4juce11StringArray", "_ZN4juce13NamedValueSet", "_ZNK4juce13NamedValueSet",
            "_ZN4juce4File", "_ZNK4juce4File", "_ZN4juce15StringPairArray", "_ZNK4juce15StringPairArray",
            "_ZN4juce11PropertySet", "_ZNK4juce11PropertySet",
            "_ZN4juce25ReferenceCountedObjectPtr", "_ZN4juce11CharPointer", "_ZNK4juce11CharPointer",
        };
        // The framework's functions, its lambdas and local classes among them.
        static const char* const framework[] = { "_ZN4juce", "_ZNK4juce", "_ZZN4juce", "_ZZNK4juce" };

        auto& slot = frameCache[(reinterpret_cast<uintptr_t> (address) >> 2) % frameCacheSize];
        while (frameCacheLock.test_and_set (std::memory_order_acquire)) {}
        const auto cached = slot;
        frameCacheLock.clear (std::memory_order_release);
        if (cached.address == address)
            return cached.function;

        NamedFunction named;
        Dl_info info {};
        if (dladdr (address, &info) == 0 || info.dli_sname == nullptr || startsWith (info.dli_sname, "_ZN12_GLOBAL__N_1"))
            named.kind = Kind::unnamed;   // a function of a file's own (this one's among them)
        else
        {
            named.start = info.dli_saddr;
            named.kind = Kind::program;
            for (auto* prefix : framework)
                if (startsWith (info.dli_sname, prefix))
                    named.kind = Kind::framework;
            for (auto* prefix : passedThrough)
                if (startsWith (info.dli_sname, prefix))
                    named.kind = Kind::passedThrough;
        }

        while (frameCacheLock.test_and_set (std::memory_order_acquire)) {}
        slot = { address, named };
        frameCacheLock.clear (std::memory_order_release);
        return named;
    }

    /** Whether the allocation about to fail is the framework's own. Several of its
        functions that allocate are declared not to throw (a font's shared data, the
        expression parser's terms, what a component does while it is taken apart), so a
        failure there ends any program: the sweep fails only what the program allocates
        itself, through the standard library or the framework's value types (strings,
        vars, files, ...), and counts the rest without failing it. The frames are named from
        the executable's dynamic symbols (it is linked with -rdynamic). When entry is given,
        it receives the program's function that the framework called on the way to the
        allocation, the outermost one (a paint, a mouse handler, a timer's callback, ...),
        or null when the framework called none. */
    bool madeByTheFramework (const void** entry = nullptr) noexcept
    {
        void* frames[128];
        const int count = backtrace (frames, entry != nullptr ? 128 : 64);
        Kind verdict = Kind::unknown;
        const void* program = nullptr;
        if (entry != nullptr)
            *entry = nullptr;
        for (int i = 1; i < count; ++i)
        {
            const auto function = nameFrame (frames[i]);
            if (function.kind == Kind::unnamed || function.kind == Kind::passedThrough)
                continue;
            if (verdict == Kind::unknown)
                verdict = function.kind;
            if (entry == nullptr)
                break;
            if (function.kind == Kind::program)
                program = function.start;
            else if (program != nullptr)
                *entry = std::exchange (program, nullptr);
        }
        return verdict == Kind::framework;
    }

    /** Called at the failing allocation: a debugger's breakpoint here shows who made it. */
    [[gnu::noinline]] void failingAllocation() noexcept { asm volatile (""); }

    /** Whether this allocation is counted, and whether it is the one to fail. */
    bool takeFailure() noexcept
    {
        if (! armed.load (std::memory_order_relaxed))
            return false;
        if (oneThread.load (std::memory_order_relaxed) && ! pthread_equal (pthread_self(), countedThread.load()))
            return false;

        // By stage: only the program's own allocations at that stage are counted.
        if (const auto* stage = stageCounted.load (std::memory_order_relaxed))
        {
            const void* madeAt = nullptr;
            if (madeByTheFramework (&madeAt) || madeAt != stage)
                return false;
            if (counted.fetch_add (1) + 1 != failAtNumber.load())
                return false;
        }
        else
        {
            const auto number = counted.fetch_add (1) + 1;
            if (recording.load (std::memory_order_relaxed) && number <= recordCapacity)
                failableAt[number] = madeByTheFramework (oneThread ? &stageAt[number] : nullptr) ? 0 : 1;
            if (number != failAtNumber.load())
                return false;
            if (madeByTheFramework())
            {
                failureSpared = true;
                return false;
            }
        }
        failureHappened = true;
        if (traceFailures.load (std::memory_order_relaxed))
        {
            // Written by the C library's own, which allocates nothing.
            static const char heading[] = "=== failing allocation\n";
            void* frames[48];
            const int count = backtrace (frames, 48);
            if (write (2, heading, sizeof (heading) - 1) > 0)
                backtrace_symbols_fd (frames, count, 2);
        }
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
        armed = false;
        traceFailures = std::getenv ("QUILL_SWEEP_TRACE") != nullptr;
        recording = record && failAt == 0;
        oneThread = false;
        stageCounted = nullptr;
        counted = 0;
        failureHappened = false;
        failureSpared = false;
        failAtNumber = failAt;
        armed = true;
    }

    void recordStages() noexcept
    {
        arm (0, true);
        armed = false;
        countedThread = pthread_self();
        oneThread = true;
        armed = true;
    }

    void armAtStage (const void* stage, uint64_t failAt) noexcept
    {
        arm (failAt);
        armed = false;
        countedThread = pthread_self();
        oneThread = true;
        stageCounted = stage;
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

    const void* stageOf (uint64_t number) noexcept
    {
        return number >= 1 && number <= recordCapacity ? stageAt[number] : nullptr;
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
