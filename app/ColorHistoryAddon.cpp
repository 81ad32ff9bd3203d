#include "app/ColorHistoryAddon.h"

#include "app/AppSettings.h"
#include "foundation/PropertySet.h"
#include "platform/AppFolders.h"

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

    for (int i = 0; i < capacity; ++i)
        colours.add (packColour (file->getIntValue (key ("alpha", i), 0), file->getIntValue (key ("red", i), 0),
                                 file->getIntValue (key ("green", i), 0), file->getIntValue (key ("blue", i), 0)));
}

void ColorHistoryAddon::save()
{
    auto file = openHistory (historyFolderName);

    for (int i = 0; i < colours.size(); ++i)
    {
        const auto c = colours.getUnchecked (i);
        file->setValue (key ("red", i), packedRed (c));
        file->setValue (key ("green", i), packedGreen (c));
        file->setValue (key ("blue", i), packedBlue (c));
        file->setValue (key ("alpha", i), packedAlpha (c));
    }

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
