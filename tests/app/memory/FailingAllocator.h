#pragma once

#include <cstdint>
#include <vector>

/** The C++ allocation functions of this test executable, replaced by ones that count the
    allocations made while armed, on any thread, and can make one of them fail by throwing
    std::bad_alloc (the nothrow forms return null), as a system out of memory does. They
    allocate through malloc and free through free, so that a sanitizer's allocator sees
    every block and its leak checker reports what a failure path leaves behind. */
namespace failingallocator
{
    /** Counts from zero; the allocation with number failAt (1 for the first) fails, none
        when failAt is 0. With record (and no failAt), notes which allocations the sweep
        may fail (failableAllocations). */
    void arm (uint64_t failAt, bool record = false) noexcept;

    /** Stops counting and failing; returns the number of allocations made while armed. */
    uint64_t disarm() noexcept;

    /** The numbers of the allocations noted while recording that the program made itself
        (not the framework's own, see FailingAllocator.cpp). */
    std::vector<uint64_t> failableAllocations();

    /** Whether the armed failure has happened since the last arm. */
    bool failed() noexcept;

    /** Whether the armed allocation was the framework's own (see FailingAllocator.cpp):
        it was counted and not failed. */
    bool spared() noexcept;

    /** The next start of a thread (pthread_create) fails with EAGAIN, as it does when the
        system has no room for another thread. */
    void failNextThreadStart() noexcept;
}
