/*
 * Holds one plist "dict" element and reads and writes it as key/value pairs. Loading parses text
 * or a file through parseStoredXml, then adoptDictionary picks the dictionary out of the parsed
 * root, or drops it when there is none. Every getter and setter then works on the dict's children
 * taken two by two: a key element, then a value element. Key lookups scan the children in order
 * and stop at the first match, while the setters only append, so a repeated key keeps answering
 * with its first value.
 */
#include "PropertySetPlistDictionary.h"
#include "NumberText.h"
#include "StoredText.h"

namespace
{
    bool readBoolText (const juce::String& text)
    {
        // Only the exact text "1" counts among digits, so "2" or " 1" read as false.
        return text == "1" || text.equalsIgnoreCase ("true");
    }
}

SxPlistDictionary::SxPlistDictionary() : dict (std::make_unique<juce::XmlElement> ("dict")) {}

SxPlistDictionary::~SxPlistDictionary() = default;

//==============================================================================
void SxPlistDictionary::adoptDictionary (std::unique_ptr<juce::XmlElement> root)
{
    if (root->getTagName().equalsIgnoreCase ("dict"))
    {
        // The parsed root itself becomes the dictionary, with whatever case its tag had.
        dict = std::move (root);
        return;
    }

    // Compared exactly: the framework's own tag lookup ignores case and asserts on it.
    for (auto* child = root->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->getTagName() == "dict")
        {
            // A copy is taken because root, which owns the child, is destroyed when this function
            // returns.
            dict = std::make_unique<juce::XmlElement> (*child);
            return;
        }
    }
    // With no dictionary found the object turns invalid: the getters then return empty text and
    // the setters append nothing.
    dict.reset();
}

bool SxPlistDictionary::loadFromText (const juce::String& xmlText)
{
    auto root = parseStoredXml (xmlText);
    if (root == nullptr)
        return false;
    adoptDictionary (std::move (root));
    return true;
}

bool SxPlistDictionary::loadFromFile (const juce::String& filePath)
{
    // The path is remembered before any check, so a failed load still changes getPath.
    path = filePath;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (filePath);
    if (! file.existsAsFile())
        return false;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    auto root = parseStoredXml (textOfFileBytes (bytes));
    if (root == nullptr)
        return false;
    adoptDictionary (std::move (root));
    return true;
}

bool SxPlistDictionary::writeToFile (const juce::String& filePath) const
{
    if (dict == nullptr)
        return false;

    juce::XmlElement::TextFormat format;
    format.dtd = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">";
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    return dict->writeTo (juce::File::getCurrentWorkingDirectory().getChildFile (filePath), format);
}

//==============================================================================
juce::String SxPlistDictionary::getString (const juce::String& key) const
{
    if (dict == nullptr)
        return {};

    for (auto* child = dict->getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        // Every child is compared, value elements as well as key elements, and the element after
        // the first match is returned.
        if (child->getAllSubText() == key)
        {
            const auto* value = child->getNextElement();
            return value != nullptr ? value->getAllSubText() : juce::String();
        }
    }
    return {};
}

int SxPlistDictionary::getInt (const juce::String& key) const        { return getString (key).getIntValue(); }
double SxPlistDictionary::getDouble (const juce::String& key) const  { return getString (key).getDoubleValue(); }
bool SxPlistDictionary::getBool (const juce::String& key) const      { return readBoolText (getString (key)); }

juce::String SxPlistDictionary::getStringAt (int index) const
{
    // Any index of a stored pair answers; a bound two pairs short would hide the last two.
    if (dict == nullptr || index < 0 || index >= dict->getNumChildElements() / 2)
        return {};
    // Pair index sits at children 2 * index and 2 * index + 1. With five children there are two
    // pairs, and index 1 reads child 3.
    return dict->getChildElement (2 * index + 1)->getAllSubText();
}

int SxPlistDictionary::getIntAt (int index) const        { return getStringAt (index).getIntValue(); }
double SxPlistDictionary::getDoubleAt (int index) const  { return getStringAt (index).getDoubleValue(); }
bool SxPlistDictionary::getBoolAt (int index) const      { return readBoolText (getStringAt (index)); }

//==============================================================================
void SxPlistDictionary::append (const juce::String& key, const juce::String& valueTag, const juce::String& text)
{
    if (dict == nullptr)
        return;
    dict->createNewChildElement ("key")->addTextElement (key);
    dict->createNewChildElement (valueTag)->addTextElement (text);
}

void SxPlistDictionary::setString (const juce::String& key, const juce::String& value) { append (key, "string", value); }
void SxPlistDictionary::setInt (const juce::String& key, int value)     { append (key, "integer", juce::String (value)); }
void SxPlistDictionary::setFloat (const juce::String& key, float value) { append (key, "float", formatStoredNumber ((double) value)); }
void SxPlistDictionary::setBool (const juce::String& key, bool value)   { append (key, "bool", value ? "1" : "0"); }
