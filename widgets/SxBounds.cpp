/*
 * Stores a bounds text in a component's properties and applies it, and splits such texts into
 * their comma-separated terms.
 */
#include "widgets/SxBounds.h"

const juce::Identifier kBoundsExpressionProperty ("boundsExpression");

void setBoundsExpression (juce::Component& component, const juce::String& expression)
{
    component.getProperties().set (kBoundsExpressionProperty, expression);
    juce::RelativeRectangle (expression).applyToComponent (component);
}

juce::String getBoundsExpression (const juce::Component& component)
{
    return component.getProperties() [kBoundsExpressionProperty].toString();
}

juce::StringArray splitBoundsExpression (const juce::String& expression)
{
    juce::StringArray terms;
    // With no quote characters, every comma splits: "0, 0, left + 10, top + 5" gives "0", " 0", "
    // left + 10", " top + 5".
    terms.addTokens (expression, ",", "");
    return terms;
}
