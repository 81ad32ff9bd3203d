#include "app/ColorHistoryAddon.h"

#include "app/AppSettings.h"
#include "foundation/PropertySet.h"
#include "platform/AppFolders.h"

#include <unordered_map>

namespace
{
    constexpr const char* kHistoryName = "Color History";

    juce::PropertiesFile::Options historyOptions (const juce::String& folderName)
    {
        return makeProductFileOptions (kHistoryName, folderName, -1);
    }

    juce::String key (const char* prefix, int index) { return prefix + juce::String (index); }

    /** Every key's value read as an integer, for one lookup each: asking a set or a file
        key by key searches all its keys every time, which a history of thousands of
        colours, four keys each, makes slow. */
    std::unordered_map<juce::String, int> intValuesOf (const juce::StringPairArray& pairs)
    {
        std::unordered_map<juce::String, int> values;
        values.reserve ((size_t) pairs.size());
        for (int i = 0; i < pairs.size(); ++i)
            values.emplace (pairs.getAllKeys()[i], pairs.getAllValues()[i].getIntValue());
        return values;
    }

    int valueOf (const std::unordered_map<juce::String, int>& values, const juce::String& name)
    {
        const auto found = values.find (name);
        return found != values.end() ? found->second : 0;
    }

    /** The prefixes of a colour's four channel keys, to which its index is appended. */
    struct ChannelKeys
    {
        const char* red;
        const char* green;
        const char* blue;
        const char* alpha;
    };

    constexpr ChannelKeys kFileKeys { "red", "green", "blue", "alpha" };
    constexpr ChannelKeys kSetKeys { "ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha" };

    /** The colour stored under keys at index; a missing channel reads 0. */
    PackedColour colourOf (const std::unordered_map<juce::String, int>& values, const ChannelKeys& keys, int index)
    {
        return packColour (valueOf (values, key (keys.alpha, index)), valueOf (values, key (keys.red, index)),
                           valueOf (values, key (keys.green, index)), valueOf (values, key (keys.blue, index)));
    }

    /** The four channel keys of every colour, red first. */
    void addChannelPairs (SxPropertySet::Pairs& pairs, const juce::Array<PackedColour>& colours, const ChannelKeys& keys)
    {
        for (int i = 0; i < colours.size(); ++i)
        {
            const auto c = colours.getUnchecked (i);
            pairs.emplace_back (key (keys.red, i), juce::String (packedRed (c)));
            pairs.emplace_back (key (keys.green, i), juce::String (packedGreen (c)));
            pairs.emplace_back (key (keys.blue, i), juce::String (packedBlue (c)));
            pairs.emplace_back (key (keys.alpha, i), juce::String (packedAlpha (c)));
        }
    }
}

ColorHistoryAddon::ColorHistoryAddon()
    : historyFolderName (getProductDisplayName())
{
}

ColorHistoryAddon::~ColorHistoryAddon() = default;

juce::File ColorHistoryAddon::getHistoryFile (const juce::String& folderName)
{
    return getProductPropertiesFile (kHistoryName, folderName);
}

void ColorHistoryAddon::load()
{
    // The file is read in one pass rather than through the framework's properties object,
    // whose reader searches all the keys read so far for each new one: a file that once
    // held a long history made every start slow. A damaged file reads as no file.
    const auto values = intValuesOf (readPropertiesFilePairs (historyOptions (historyFolderName)));
    colours.clearQuick();
    for (int i = 0; i < capacity; ++i)
        colours.add (colourOf (values, kFileKeys, i));
}

void ColorHistoryAddon::save()
{
    // The keys the file holds stay, those of higher indices included; the file is written
    // only when a value changed, in the framework's XML form, read and written in one pass.
    const auto options = historyOptions (historyFolderName);
    auto stored = readPropertiesFilePairs (options);
    SxPropertySet::Pairs values;
    values.reserve ((size_t) colours.size() * 4);
    addChannelPairs (values, colours, kFileKeys);
    if (SxPropertySet::storePairs (stored, values, false))
        writePropertiesFileXml (options, stored);
}

bool ColorHistoryAddon::contains (PackedColour colour) const
{
    return colours.contains (colour);
}

void ColorHistoryAddon::addColor (PackedColour colour)
{
    if (contains (colour))
        return;

    colours.insert (0, colour);

    while (colours.size() > capacity)
        colours.removeLast();

    save();
    tellListener (true);
}

void ColorHistoryAddon::removeColor (PackedColour colour)
{
    if (! contains (colour))
        return;

    const int removed = colours.removeAllInstancesOf (colour);
    for (int i = 0; i < removed; ++i)
        colours.add (0);

    save();
    tellListener (true);
}

void ColorHistoryAddon::reset()
{
    colours.clearQuick();
    colours.insertMultiple (0, 0, capacity);
    tellListener (true);
    save();
}

void ColorHistoryAddon::setColors (juce::Array<PackedColour> newColours)
{
    colours = std::move (newColours);
    save();
}

void ColorHistoryAddon::loadFromPropertySet (SxPropertySet set)
{
    colours.clearQuick();

    // Missing colour keys read as transparent black, so the count alone sets the length; an
    // absurd count from a damaged record is cut to a bound no real history comes near.
    const int count = juce::jlimit (0, maxStoredColors, set.getIntValue ("totalColors", capacity));

    const auto values = intValuesOf (set.getAllProperties());
    for (int i = 0; i < count; ++i)
        colours.add (colourOf (values, kSetKeys, i));

    tellListener (false);
    save();
}

void ColorHistoryAddon::writeColorsToPropertySet (const juce::Array<PackedColour>& list, SxPropertySet& set)
{
    SxPropertySet::Pairs pairs { { "totalColors", juce::String (list.size()) } };
    pairs.reserve (1 + (size_t) list.size() * 4);
    addChannelPairs (pairs, list, kSetKeys);
    set.setStringValues (pairs);
}

void ColorHistoryAddon::tellListener (bool edited)
{
    if (listener != nullptr)
        listener->colorHistoryChanged (colours, edited);
}
