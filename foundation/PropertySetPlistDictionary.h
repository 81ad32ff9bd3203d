#pragma once

#include <juce_core/juce_core.h>
#include <memory>

//==============================================================================
/** A property-list dictionary read from and written to plist XML: a "dict" element whose
    children alternate between a "key" element and a typed value element, plus the path
    it was last loaded from. A library facility the product does not use. */
class SxPlistDictionary
{
public:
    /** An empty "dict" element and an empty path. */
    SxPlistDictionary();
    ~SxPlistDictionary();

    /** True while there is a dictionary element; false after a load found none. */
    bool isValid() const noexcept { return dict != nullptr; }

    //==============================================================================
    /** Parses xmlText. The dictionary becomes the root when its tag is "dict" (any case),
        otherwise the root's first child element tagged "dict" (or none, making the object
        invalid). Returns false, keeping the old dictionary, when the text is not XML. */
    bool loadFromText (const juce::String& xmlText);

    /** The same from the file at path (absolute, or relative to the working folder), which
        is remembered. Returns false when the file does not exist or does not parse. */
    bool loadFromFile (const juce::String& path);

    /** Writes the dictionary as the root of a document with the property-list 1.0 document
        type, encoding "UTF-8" and a line-wrap length of 60, through a temporary file.
        Returns false when there is no dictionary or the file cannot be written. */
    bool writeToFile (const juce::String& path) const;

    //==============================================================================
    /** The text of the child after the first child whose text equals key exactly;
        empty when no child matches (or the match is the last child). */
    juce::String getString (const juce::String& key) const;
    /** That text read as a number (0 when not found). */
    int getInt (const juce::String& key) const;
    double getDouble (const juce::String& key) const;
    /** "1" and "true" in any case are true; anything else, "0" and "yes" too, is false. */
    bool getBool (const juce::String& key) const;

    /** The value of pair index (child 2 * index + 1); empty, 0 or false outside
        0 .. pairs - 1. */
    juce::String getStringAt (int index) const;
    int getIntAt (int index) const;
    double getDoubleAt (int index) const;
    bool getBoolAt (int index) const;

    //==============================================================================
    /** Each appends a "key" element and a value element ("string", "integer" with the
        decimal text, "float" with formatStoredNumber's text, "bool" with "1" or "0").
        An existing key is not replaced: the key readers find the first pair. Nothing is
        appended to an invalid dictionary. */
    void setString (const juce::String& key, const juce::String& value);
    void setInt (const juce::String& key, int value);
    void setFloat (const juce::String& key, float value);
    void setBool (const juce::String& key, bool value);

    const juce::String& getPath() const noexcept { return path; }

private:
    void adoptDictionary (std::unique_ptr<juce::XmlElement> root);
    void append (const juce::String& key, const juce::String& valueTag, const juce::String& text);

    std::unique_ptr<juce::XmlElement> dict;
    juce::String path;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPlistDictionary)
};
