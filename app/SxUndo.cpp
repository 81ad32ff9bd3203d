/*
 * Keeps the undo snapshots in a fixed array and moves its current and newest positions.
 */
#include "app/SxUndo.h"

SxUndo::SxUndo() = default;
SxUndo::~SxUndo() = default;

void SxUndo::pushSnapshot (SxPropertySet set)
{
    ++current;

    // When full, a push from position 99 reaches 100, so slots 1..99 move down one, slot 0 is
    // lost, and the new set lands at 99.
    if (current >= capacity)
    {
        current = capacity - 1;
        for (int i = 0; i < capacity - 1; ++i)
            snapshots[(size_t) i] = std::move (snapshots[(size_t) i + 1]);
    }

    // Redo ends here, and later snapshots become unreachable.
    newest = current;
    snapshots[(size_t) current] = std::move (set);
}

SxPropertySet SxUndo::stepBack()
{
    // Nothing pushed yet: the position stays -1, so the first push still lands at 0.
    if (newest < 0)
        return {};

    --current;

    if (current < 0)
    {
        current = 0;
        return {};
    }

    return snapshots[(size_t) current];
}

SxPropertySet SxUndo::stepForward()
{
    current = juce::jmin (current + 1, capacity - 1);

    // Stepping past the newest snapshot falls back to it and returns an empty set.
    if (newest < current)
    {
        current = newest;
        return {};
    }

    return snapshots[(size_t) current];
}

void SxUndo::clear()
{
    auxiliaryObjects.clear();
    auxiliaryTexts.clear();
}

void SxUndo::reset()
{
    for (auto& snapshot : snapshots)
        snapshot = SxPropertySet();

    current = -1;
    newest = -1;
    clear();
}
