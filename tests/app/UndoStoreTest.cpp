/*
 * Checks SxUndo, a store of SxUndo::capacity snapshot slots that all start empty, with a current
 * and a newest position that both start at -1. pushSnapshot writes the next slot, and stepBack and
 * stepForward return the neighbouring snapshot, or an empty set at either end while the position
 * stays. A push after stepping back empties the way forward. Past capacity the oldest snapshots
 * drop out, and reset empties every slot again.
 */
#include "app/SxUndo.h"

#include <gtest/gtest.h>

namespace
{
    SxPropertySet snapshot (int n)
    {
        SxPropertySet set;
        set.setIntValue ("n", n);
        return set;
    }

    // Every snapshot made here holds "n", so -1 marks an empty set.
    int valueOf (const SxPropertySet& set) { return set.getIntValue ("n", -1); }
    int sizeOf (SxPropertySet set)         { return set.getAllProperties().size(); }
}

TEST (UndoStore, StartsWithOneHundredEmptySlots)
{
    SxUndo undo;
    EXPECT_EQ (undo.getCurrentPosition(), -1);
    EXPECT_EQ (undo.getNewestPosition(), -1);
    for (int i = 0; i < SxUndo::capacity; ++i)
        EXPECT_EQ (sizeOf (undo.getSnapshot (i)), 0);

    // Nothing pushed: both directions are empty and the first push still lands at 0.
    EXPECT_EQ (sizeOf (undo.stepBack()), 0);
    EXPECT_EQ (sizeOf (undo.stepForward()), 0);
    undo.pushSnapshot (snapshot (1));
    EXPECT_EQ (undo.getCurrentPosition(), 0);
}

TEST (UndoStore, SteppingTable)
{
    // Each step: 'p' pushes the next number, 'b' steps back, 'f' steps forward; expected
    // is the value returned (-1 for an empty set) and the position afterwards.
    struct Step { char op; int expected; int position; };
    struct Case { const char* name; std::vector<Step> steps; };

    // For 'p' the expected value is not checked; only the position is.
    const Case cases[] = {
        { "one push: nothing either way", { { 'p', 0, 0 }, { 'b', -1, 0 }, { 'f', -1, 0 } } },
        { "three pushes: three backs reach entry 0, a fourth is empty",
          { { 'p', 0, 0 }, { 'p', 0, 1 }, { 'p', 0, 2 },
            { 'b', 2, 1 }, { 'b', 1, 0 }, { 'b', -1, 0 }, { 'b', -1, 0 },
            { 'f', 2, 1 }, { 'f', 3, 2 }, { 'f', -1, 2 } } },
        { "a push after two backs empties forward",
          { { 'p', 0, 0 }, { 'p', 0, 1 }, { 'p', 0, 2 }, { 'b', 2, 1 }, { 'b', 1, 0 },
            { 'p', 0, 1 }, { 'f', -1, 1 }, { 'b', 1, 0 }, { 'f', 4, 1 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxUndo undo;
        int next = 1;
        for (const auto& step : c.steps)
        {
            if (step.op == 'p')
                undo.pushSnapshot (snapshot (next++));
            else
                EXPECT_EQ (valueOf (step.op == 'b' ? undo.stepBack() : undo.stepForward()), step.expected);
            EXPECT_EQ (undo.getCurrentPosition(), step.position);
        }
    }
}

TEST (UndoStore, KeepsTheNewestHundred)
{
    SxUndo undo;
    // 150 pushes into 100 slots: the oldest 50 drop, so slot 0 holds 51 and slot 99 holds 150.
    for (int i = 1; i <= 150; ++i)
        undo.pushSnapshot (snapshot (i));

    EXPECT_EQ (undo.getCurrentPosition(), 99);
    EXPECT_EQ (undo.getNewestPosition(), 99);
    EXPECT_EQ (valueOf (undo.getSnapshot (99)), 150);
    EXPECT_EQ (valueOf (undo.getSnapshot (0)), 51);

    int backs = 0;
    int last = 0;
    for (;;)
    {
        const auto set = undo.stepBack();
        if (sizeOf (set) == 0)
            break;
        last = valueOf (set);
        ++backs;
    }
    // From position 99 the backs return 149 down to 51 at slot 0, 99 in all; the 100th is empty.
    EXPECT_EQ (backs, 99);
    EXPECT_EQ (last, 51);

    undo.reset();
    EXPECT_EQ (undo.getCurrentPosition(), -1);
    EXPECT_EQ (sizeOf (undo.getSnapshot (0)), 0);
}
