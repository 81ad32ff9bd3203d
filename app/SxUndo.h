#pragma once

#include "foundation/PropertySet.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

//==============================================================================
/** The undo store: a fixed ring of 100 settings snapshots with a current and a newest
    position (-1 while nothing was pushed). A push stores after the current position and
    drops what redo could have reached; with 100 held, the oldest is dropped. Stepping
    back or forward past either end returns an empty set and leaves the position at the
    end. Message thread only. */
class SxUndo
{
public:
    static constexpr int capacity = 100;

    SxUndo();
    virtual ~SxUndo();

    /** Stores a snapshot after the current position. */
    void pushSnapshot (SxPropertySet set);

    /** A copy of the snapshot before the current one, or an empty set. */
    SxPropertySet stepBack();

    /** A copy of the snapshot after the current one, or an empty set. */
    SxPropertySet stepForward();

    /** Empties the auxiliary object and text lists; snapshots and positions stay. */
    void clear();

    /** Makes 100 empty snapshots and sets both positions to -1, then clear(). */
    void reset();

    int getCurrentPosition() const noexcept { return current; }
    int getNewestPosition() const noexcept  { return newest; }

    /** The snapshot at index (0 .. 99). */
    const SxPropertySet& getSnapshot (int index) const { return snapshots[(size_t) index]; }

    /** The snapshots and both positions, kept so that they can be put back (restore). */
    struct Saved
    {
        std::array<SxPropertySet, capacity> snapshots;
        int current = -1, newest = -1;
    };
    Saved save() const { return { snapshots, current, newest }; }
    void restore (const Saved& saved)
    {
        snapshots = saved.snapshots;
        current = saved.current;
        newest = saved.newest;
    }

private:
    std::array<SxPropertySet, capacity> snapshots;
    int current = -1;
    int newest = -1;

    // Auxiliary lists kept for stores that attach objects to snapshots; nothing fills them.
    struct Auxiliary { virtual ~Auxiliary() = default; };
    std::vector<std::unique_ptr<Auxiliary>> auxiliaryObjects;
    juce::StringArray auxiliaryTexts;

    JUCE_DECLARE_NON_COPYABLE (SxUndo)
};
