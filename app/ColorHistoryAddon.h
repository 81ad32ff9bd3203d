#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class SxPropertySet;

/** A packed colour: as a 32-bit value, alpha in bits 0-7, red 8-15, green 16-23, blue
    24-31 (the bytes A, R, G, B in memory order). */
using PackedColour = uint32_t;

constexpr PackedColour packColour (int alpha, int red, int green, int blue) noexcept
{
    return (PackedColour) (alpha & 0xff) | ((PackedColour) (red & 0xff) << 8)
         | ((PackedColour) (green & 0xff) << 16) | ((PackedColour) (blue & 0xff) << 24);
}

constexpr int packedAlpha (PackedColour c) noexcept { return (int) (c & 0xff); }
constexpr int packedRed (PackedColour c) noexcept   { return (int) ((c >> 8) & 0xff); }
constexpr int packedGreen (PackedColour c) noexcept { return (int) ((c >> 16) & 0xff); }
constexpr int packedBlue (PackedColour c) noexcept  { return (int) ((c >> 24) & 0xff); }

/** Told after the colour history changed. */
class ColorHistoryListener
{
public:
    virtual ~ColorHistoryListener() = default;

    /** colours: a copy of the list, most recent first; edited: true after add, remove or
        reset, false after a load from a property set. */
    virtual void colorHistoryChanged (juce::Array<PackedColour> colours, bool edited) = 0;
};

//==============================================================================
/** The recently used colours, most recent first, kept in their own properties file
    "Color History.plist" beside the main settings file ("red%d", "green%d", "blue%d",
    "alpha%d" per entry). Every edit writes the file at once. Message thread only. */
class ColorHistoryAddon
{
public:
    ColorHistoryAddon();
    ~ColorHistoryAddon();

    /** Reads the history file into a cleared list: exactly capacity entries, transparent
        black where the file or a key is missing. */
    void load();

    /** Writes every entry and saves the file at once (higher indices the file holds
        already are left). */
    void save();

    bool contains (PackedColour colour) const;

    /** Puts a colour not yet in the list at the front, dropping the oldest beyond the
        capacity, saves and tells the listener. A colour already listed changes nothing. */
    void addColor (PackedColour colour);

    /** Removes every entry equal to colour, closing the list with transparent black
        entries so its length stays; saves and tells the listener. */
    void removeColor (PackedColour colour);

    /** capacity transparent black entries; tells the listener, then saves. */
    void reset();

    /** Replaces the list (any length) and saves; the listener is not told. */
    void setColors (juce::Array<PackedColour> colours);

    /** Reads "totalColors" (default the capacity) entries of "ColorRed"/"ColorGreen"/
        "ColorBlue"/"ColorAlpha" + index (default 0), tells the listener (not an edit)
        and saves. Missing colour keys give transparent black entries; a count below 0
        gives none and one above maxStoredColors gives that many. */
    void loadFromPropertySet (SxPropertySet set);

    /** "totalColors" and the four channel keys of every entry. */
    static void writeColorsToPropertySet (const juce::Array<PackedColour>& colours, SxPropertySet& set);

    const juce::Array<PackedColour>& getColors() const noexcept { return colours; }

    /** The history file for the product folder named folderName. */
    static juce::File getHistoryFile (const juce::String& folderName);

    /** The most entries a property set can load, whatever its "totalColors" says. */
    static constexpr int maxStoredColors = 4096;

    int capacity = 27;
    ColorHistoryListener* listener = nullptr;

    /** The product folder's name (the display name); the owner sets it before load. */
    juce::String historyFolderName;

private:
    void tellListener (bool edited);

    juce::Array<PackedColour> colours;
};
