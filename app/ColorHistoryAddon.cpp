#include "app/ColorHistoryAddon.h"

#include "app/AppSettings.h"
#include "foundation/PropertySet.h"
#include "platform/AppFolders.h"

#include <map>
#include <memory>

namespace
{
    constexpr const char* kHistoryName = "Color History";

    std::unique_ptr<juce::PropertiesFile> openHistory (const juce::String& folderName)
    {
        // A damaged file that the framework's XML reader would read past its end or never
        // finish reading is taken as no file: it held no readable colour, and the next save
        // replaces it.
        const auto options = makeProductFileOptions (kHistoryName, folderName, -1);
        dropUnreadablePropertiesFile (options);
        return std::make_unique<juce::PropertiesFile> (options);
    }

    juce::String key (const char* prefix, int index) { return prefix + juce::String (index); }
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
    auto file = openHistory (historyFolderName);
    colours.clearQuick();

    // One pass over the stored keys (the first of a repeated key counts, as a lookup finds
    // it), then a lookup each: asking the file key by key searches all its keys every time,
    // which a history of thousands of colours, four keys each, makes slow.
    const auto& stored = file->getAllProperties();
    std::map<juce::String, int> values;
    for (int i = 0; i < stored.size(); ++i)
        values.emplace (stored.getAllKeys()[i], stored.getAllValues()[i].getIntValue());
    const auto valueOf = [&values] (const juce::String& name)
    {
        const auto found = values.find (name);
        return found != values.end() ? found->second : 0;
    };

    for (int i = 0; i < capacity; ++i)
        colours.add (packColour (valueOf (key ("alpha", i)), valueOf (key ("red", i)),
                                 valueOf (key ("green", i)), valueOf (key ("blue", i))));
}

void ColorHistoryAddon::save()
{
    auto file = openHistory (historyFolderName);

    // Every key in one step, for the reason load gives; written only when a value changed.
    std::map<juce::String, juce::String> values;
    for (int i = 0; i < colours.size(); ++i)
    {
        const auto c = colours.getUnchecked (i);
        values[key ("red", i)] = juce::String (packedRed (c));
        values[key ("green", i)] = juce::String (packedGreen (c));
        values[key ("blue", i)] = juce::String (packedBlue (c));
        values[key ("alpha", i)] = juce::String (packedAlpha (c));
    }

    auto& stored = file->getAllProperties();
    const juce::StringPairArray before (stored);
    stored.addMap (values);
    if (stored != before)
        file->setNeedsToBeSaved (true);

    file->saveIfNeeded();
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

    for (int i = 0; i < count; ++i)
        colours.add (packColour (set.getIntValue (key ("ColorAlpha", i), 0), set.getIntValue (key ("ColorRed", i), 0),
                                 set.getIntValue (key ("ColorGreen", i), 0), set.getIntValue (key ("ColorBlue", i), 0)));

    tellListener (false);
    save();
}

void ColorHistoryAddon::writeColorsToPropertySet (const juce::Array<PackedColour>& list, SxPropertySet& set)
{
    set.setIntValue ("totalColors", list.size());

    for (int i = 0; i < list.size(); ++i)
    {
        const auto c = list.getUnchecked (i);
        set.setIntValue (key ("ColorRed", i), packedRed (c));
        set.setIntValue (key ("ColorGreen", i), packedGreen (c));
        set.setIntValue (key ("ColorBlue", i), packedBlue (c));
        set.setIntValue (key ("ColorAlpha", i), packedAlpha (c));
    }
}

void ColorHistoryAddon::tellListener (bool edited)
{
    if (listener != nullptr)
        listener->colorHistoryChanged (colours, edited);
}
