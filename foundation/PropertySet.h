#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

//==============================================================================
/** The one key/value record of the program: effect settings, presets, undo snapshots,
    layer stacks, placed objects and every nested record.

    A framework property set with case-sensitive keys ("Strength" and "strength" are two
    keys) whose values are all text, kept in insertion order; setting an existing key
    replaces its value in place, a new key is appended. Numbers are stored as text:
    integers in decimal, floating values through formatStoredNumber ("%g", 6 significant
    digits, "." decimal point), booleans as "1" and "0". The framework's getters read them
    back (an integer getter reads the leading integer, so "0.5" reads as 0; a boolean is
    that integer != 0, so "true" reads as false).

    Stored forms:
    - binary pair list: little-endian int32 count n, then n pairs, each the key's UTF-8
      bytes and one 0x00, then the value's UTF-8 bytes and one 0x00; nothing else;
    - file: the 4 bytes "CPRP" then one zlib stream (level 9) holding a pair list, or the
      4 bytes "PROP" then the pair list as it stands;
    - plist XML: <plist><dict><key>k</key><string>v</string>...</dict></plist>, every value
      a "string" element; a set is nested in another as that XML text under one key.

    The setters, the framework's getters and the plist operations take the set's lock; the
    binary and file forms do not and must not run while another thread changes the set. */
class SxPropertySet : public juce::PropertySet
{
public:
    /** An empty set with case-sensitive keys and no fallback set. */
    SxPropertySet();
    SxPropertySet (const SxPropertySet&) = default;
    SxPropertySet& operator= (const SxPropertySet&) = default;
    ~SxPropertySet() override;

    //==============================================================================
    /** Each stores the value's text under key through the framework's setValue: an empty
        key is ignored, and propertyChanged is called only when the stored text changes. */
    void setStringValue (juce::String key, juce::String value);
    void setIntValue (juce::String key, int value);
    /** The float is widened to double and written by formatStoredNumber (0.3 -> "0.3"). */
    void setDoubleValue (juce::String key, float value);
    /** "1" or "0", the same text as setIntValue with 1 or 0. */
    void setBoolValue (juce::String key, bool value);

    /** Text pairs in order. */
    using Pairs = std::vector<std::pair<juce::String, juce::String>>;

    /** Sets every pair, in order, as setStringValue would one at a time (an empty key is
        ignored, an existing key changes in place, a new key is appended), under one lock
        and with propertyChanged called once when a stored text changed. Linear in the
        pairs and the keys held, where pair by pair each search goes through all keys. */
    void setStringValues (const Pairs& pairs);

    /** The same for any framework pair array with case-sensitive keys (a properties
        file's, say); empty keys are stored when keepEmptyKeys is set. Returns whether a
        stored text changed. */
    static bool storePairs (juce::StringPairArray& target, const Pairs& pairs, bool keepEmptyKeys);

    using juce::PropertySet::setValue;

    /** Stores the element's document text on one line: the XML declaration
        <?xml version="1.0" encoding="UTF-8"?>, one space, then the element. A null element
        stores the empty text. getXmlValue parses it back. */
    void setValue (juce::StringRef key, const juce::XmlElement* xml);

    //==============================================================================
    /** Writes the binary pair list of all pairs, count first, in the set's order. */
    void writePairs (juce::OutputStream& out) const;

    /** Reads a binary pair list and adds its pairs to this set (earlier pairs stay; a key
        already present gets the new value in place). The stream is read through a 2048-byte
        buffer, so the source may be advanced up to 2048 bytes past the list.

        A count <= 0 adds nothing. A list that ends early adds the pairs read so far, the
        last one with as much of its value as was present. Pairs with an empty key are
        dropped. Pairs are stored without the lock and without propertyChanged. */
    void loadPairs (juce::InputStream& in);

    /** The binary pair list in a new array that the caller owns; size receives its length. */
    std::unique_ptr<uint8_t[]> writePairsToMemory (int& size) const;

    /** Writes the file form ("CPRP" and a zlib stream when compressed, else "PROP" and the
        plain list) to a temporary file beside file and then moves it over file.
        Returns false, leaving file as it was, when the file cannot be written. */
    bool saveToFile (const juce::File& file, bool compressed) const;

    /** A new set read from the file form. A file that cannot be opened gives an empty set;
        a damaged list gives the pairs read before the damage. When the first 4 bytes are
        not "CPRP" the rest is read as a plain list, whatever those bytes are. */
    static std::unique_ptr<SxPropertySet> loadFromFile (const juce::File& file);

    //==============================================================================
    /** The plist XML form: "plist" holding one "dict" with a "key" and a "string" element
        for every pair, in order. Built under the set's lock. */
    std::unique_ptr<juce::XmlElement> toPlistXml() const;

    /** Replaces the content with the pairs of plist's first child element (normally "dict";
        its tag and its children's tags are not checked): child i's text is a key and child
        i + 1's text its value (empty for an odd last child). A repeated key keeps the later
        value; an empty key is stored too. Calls propertyChanged once when pairs were
        stored. A plist without a child element leaves the set empty. */
    void fromPlistXml (const juce::XmlElement& plist);

    /** Stores nested under key of target as its plist XML document text. */
    static void setNestedSet (SxPropertySet& target, juce::String key, const SxPropertySet& nested);

    /** The set stored under key of source; an empty set when the key is missing or its
        value is not XML. */
    static SxPropertySet getNestedSet (const SxPropertySet& source, juce::String key);
};
