/*
 * Saves InvertEffect's "amount" after the base layer's state and loads it back, defaulting to 0.5
 * and counting each load.
 */
#include "tests/layers/TestEffects.h"

#include "foundation/PropertySet.h"

void InvertEffect::saveState (SxPropertySet& set, bool isUndoState)
{
    Layer::saveState (set, isUndoState);
    set.setDoubleValue ("amount", amount);
}

void InvertEffect::loadState (SxPropertySet& set, bool isUndoState)
{
    Layer::loadState (set, isUndoState);
    amount = (float) set.getDoubleValue ("amount", 0.5);
    ++loadCount;
}
