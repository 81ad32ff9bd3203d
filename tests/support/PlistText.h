#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The plist XML text of a nested record holding the pairs in the order given, repeats
    included (keys and values are written as they are, so they must need no escaping),
    written in one pass: building a record of many keys through a property set or
    an element tree searches its keys, or walks its children, at every addition. */
inline juce::String plistTextOf (const std::vector<std::pair<juce::String, juce::String>>& pairs)
{
    juce::MemoryOutputStream out;
    out << "<plist><dict>";
    for (const auto& [key, value] : pairs)
        out << "<key>" << key << "</key><string>" << value << "</string>";
    out << "</dict></plist>";
    return out.toString();
}

/** A stored value whose elements nest levels deep (<a><a>...</a></a>): deep enough, at a
    few hundred thousand, to overflow the stack of a parser that goes down a call a level. */
inline juce::String deeplyNestedXml (int levels)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < levels; ++i)
        out << "<a>";
    for (int i = 0; i < levels; ++i)
        out << "</a>";
    return out.toString();
}
