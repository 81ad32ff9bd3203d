#pragma once

#include <cstdint>
#include <vector>

/** The C++ allocation functions of this test executable, replaced by ones that count the
    allocations made while armed, on any thread, and can make one of them fail by throwing
    std::bad_alloc (the nothrow forms return null), as a system out of memory does. They
    allocate through malloc and free through free, so that a sanitizer's allocator sees
    every block and its leak checker reports what a failure path leaves behind. With
    QUILL_SWEEP_TRACE set in the environment, the stack of each allocation made to fail is
    written to stderr (the symbols of an executable linked with -rdynamic are named). */
namespace failingallocator
{
    /** Counts from zero; the allocation with number failAt (1 for the first) fails, none
        when failAt is 0. With record (and no failAt), notes which allocations the sweep
        may fail (failableAllocations). */
    void arm (uint64_t failAt, bool record = false) noexcept;

    /** Counts the calling thread's allocations alone and notes, of those the program makes
        itself, the stage of the step they are made at (stageOf, failableAllocations). On
        the message thread of a shown window the stages interleave differently in every
        run (a paint comes earlier or later, another thread's work takes longer), but each
        stage makes its own allocations in the same order every time. */
    void recordStages() noexcept;

    /** Counts the calling thread's allocations made by the program itself at stage (see
        stageOf) alone; the one with number failAt (1 for the first) fails. */
    void armAtStage (const void* stage, uint64_t failAt) noexcept;

    /** Stops counting and failing; returns the number of allocations made while armed. */
    uint64_t disarm() noexcept;

    /** The numbers of the allocations noted while recording that the program made itself
        (not the framework's own, see FailingAllocator.cpp). */
    std::vector<uint64_t> failableAllocations();

    /** The stage of an allocation noted by recordStages: the program's function that the
        framework called on the way to it, the outermost one (a paint, a mouse handler, a
        timer's callback, an asynchronous report, ...); null when the framework called none
        (the test's own code). */
    const void* stageOf (uint64_t number) noexcept;

    /** Whether the armed failure has happened since the last arm. */
    bool failed() noexcept;

    /** Whether the armed allocation was the framework's own (see FailingAllocator.cpp):
        it was counted and not failed. */
    bool spared() noexcept;

    /** The next start of a thread (pthread_create) fails with EAGAIN, as it does when the
        system has no room for another thread. */
    void failNextThreadStart() noexcept;
}
