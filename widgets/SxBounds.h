#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/* Bounds expressions.

   The interface is laid out with relative-rectangle texts: four comma-separated terms for
   the left, top, right and bottom edges, each an expression over numbers, `left`, `top`,
   `width`, `height`, `parent.width`, `parent.height` and other components' IDs with
   `.left`, `.top`, `.right`, `.bottom`, `.width` and `.height`. The text a component was
   last given is kept in the component's properties, so it survives later integer moves and
   works for framework components (labels, image components) as well as the kit's own; the
   stacking layout reads it back to move a panel while keeping its owner's terms. */

/** The property under which a component keeps its bounds text. */
extern const juce::Identifier kBoundsExpressionProperty;

/** Stores expression as the component's bounds text (an empty text empties it), then
    applies it: a static expression sets the bounds at once and removes any positioner;
    one that refers to the parent or to other components installs a positioner that applies
    it again whenever those change. Integer bounds, sizes and animated moves never touch the
    stored text. */
void setBoundsExpression (juce::Component& component, const juce::String& expression);

/** The component's last bounds text; empty when it was never given one. */
juce::String getBoundsExpression (const juce::Component& component);

/** The terms of a bounds text split on commas (no quote characters), each term keeping its
    own spaces. Readers act only when this gives exactly four terms. */
juce::StringArray splitBoundsExpression (const juce::String& expression);

/** Formats a bounds template with printf-style %d fields, e.g.
    formatBounds ("0, %d, left + parent.width, top + %d", y, h). */
template <typename... Args>
juce::String formatBounds (const char* pattern, Args... args)
{
    return juce::String::formatted (pattern, args...);
}
