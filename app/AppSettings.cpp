#include "app/AppSettings.h"

#include "foundation/PropertySet.h"
#include "foundation/StoredText.h"
#include "platform/AppFolders.h"

juce::PropertiesFile::Options makeProductFileOptions (const juce::String& name, const juce::String& displayName,
                                                      int saveDelayMs)
{
    juce::PropertiesFile::Options options;
    options.applicationName = name;
    options.filenameSuffix = "plist";
    // An absolute folder name is taken as it is by the framework's default-file rule.
    options.folderName = getRoamingAppDataFolder().getChildFile (displayName).getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = saveDelayMs;
    return options;
}

juce::File getProductPropertiesFile (const juce::String& name, const juce::String& displayName)
{
    return makeProductFileOptions (name, displayName, -1).getDefaultFile();
}

juce::PropertiesFile::Options makeMainSettingsOptions (const juce::String& displayName)
{
    return makeProductFileOptions (displayName, displayName, 3000);
}

namespace
{
    /** Whether the framework can write element on one line, as its XML reader does with a
        value held as an element. Its one-line writer indents an element that follows text,
        and everything inside that one, and then writes line breaks it has none of, reading
        through a null pointer: before a child element that does not follow text, after a
        last child that is an element, and before an attribute once the attributes so far
        pass its line width (taken here as any second attribute). */
    bool isWritableOnOneLine (const juce::XmlElement& element, bool indented)
    {
        if (indented && element.getNumAttributes() > 1)
            return false;
        bool lastWasText = false;
        for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (child->isTextElement())
            {
                lastWasText = true;
                continue;
            }
            if (indented && ! lastWasText)
                return false;
            if (! isWritableOnOneLine (*child, indented || lastWasText))
                return false;
            lastWasText = false;
        }
        return ! (indented && element.getFirstChildElement() != nullptr && ! lastWasText);
    }

    /** Whether the framework can hold value and save it in a file it reads again: text the
        XML parser can be given, and, when that text parses as XML (the framework then saves
        the value as an element of its own), an element whose written form parses again and
        can be written on one line when the file is read. A value out of a damaged file can
        parse into an element that is written with a name the parser refuses, or that the
        reader cannot write, and every value of the file would be lost at the next start. */
    bool isStorableValue (const juce::String& value)
    {
        if (! isReadableXmlText (value))
            return false;
        const auto element = juce::parseXML (value);
        if (element == nullptr)
            return true;
        const auto written = element->toString (juce::XmlElement::TextFormat().withoutHeader());
        if (! isReadableXmlText (written))
            return false;
        const auto reread = juce::parseXML (written);
        return reread != nullptr && isWritableOnOneLine (*reread, false);
    }

    /** One zero-ended text of the binary form, as the framework's readString takes it;
        false when it is not UTF-8 or the unpacked total passes the limit. */
    bool readBinaryText (juce::InputStream& in, juce::MemoryOutputStream& text, int64_t& total)
    {
        text.reset();
        for (;;)
        {
            const char c = in.readByte();   // 0 at the end of the stream, as for the framework
            if (++total > kLargestUnpackedProperties)
                return false;
            if (c == 0)
                break;
            text.writeByte (c);
        }
        return isWellFormedUtf8 (static_cast<const char*> (text.getData()), text.getDataSize());
    }

    /** The framework's binary properties: a pair count, then key and value texts. */
    bool isReadableBinaryProperties (juce::InputStream& in)
    {
        juce::MemoryOutputStream text;
        int64_t total = 0;
        // A negative count is never written, and the framework's count-down from the lowest
        // one would overflow.
        const int count = in.readInt();
        if (count < 0)
            return false;
        for (int i = 0; i < count; ++i)
        {
            if (in.isExhausted())
                return false;   // fewer pairs than stated: a file cut short
            if (! readBinaryText (in, text, total))
                return false;
            if (! readBinaryText (in, text, total) || ! isStorableValue (text.toUTF8()))
                return false;
        }
        return true;
    }

    /** The values the framework's XML reader takes from the file: a VALUE element's "val"
        attribute, or its first child written on one line. */
    bool areReadableXmlValues (const juce::File& file)
    {
        juce::MemoryBlock block;
        if (! file.loadFileAsData (block))
            return true;
        const auto xml = parseStoredXml (textOfFileBytes (block));
        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            return true;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        {
            const auto* child = value->getFirstChildElement();
            if (child == nullptr ? ! isStorableValue (value->getStringAttribute ("val"))
                                 : ! isWritableOnOneLine (*child, false)
                                       || ! isStorableValue (child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())))
                return false;
        }
        return true;
    }
}

bool isReadablePropertiesFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() < 4)
        return isReadableXmlFile (file);

    const int magic = in.readInt();
    if (magic == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P'))
        return isReadableBinaryProperties (in);
    if (magic == (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'))
    {
        juce::GZIPDecompressorInputStream unpacked (in);
        return isReadableBinaryProperties (unpacked);
    }
    return isReadableXmlFile (file) && areReadableXmlValues (file);
}

juce::StringPairArray readPropertiesFilePairs (const juce::PropertiesFile::Options& options)
{
    juce::StringPairArray pairs (false);
    dropUnreadablePropertiesFile (options);

    juce::MemoryBlock block;
    const auto file = options.getDefaultFile();
    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        return pairs;

    if (block.getSize() >= 4)
    {
        const int magic = (int) juce::ByteOrder::littleEndianInt (block.getData());
        if (magic == (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P')
            || magic == (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'))
        {
            juce::PropertiesFile framework (options);
            return framework.getAllProperties();
        }
    }

    const auto xml = parseStoredXml (textOfFileBytes (block));
    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return pairs;
    SxPropertySet::Pairs read;
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");
        if (name.isEmpty())
            continue;
        const auto* child = value->getFirstChildElement();
        read.emplace_back (name, child != nullptr ? child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                  : value->getStringAttribute ("val"));
    }
    SxPropertySet::storePairs (pairs, read, false);
    return pairs;
}

bool writePropertiesFileXml (const juce::PropertiesFile::Options& options, const juce::StringPairArray& pairs)
{
    const auto file = options.getDefaultFile();
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // Built last to first: adding a child at the end walks every child before it.
    juce::XmlElement doc ("PROPERTIES");
    for (int i = pairs.size(); --i >= 0;)
    {
        auto* element = new juce::XmlElement ("VALUE");
        element->setAttribute ("name", pairs.getAllKeys()[i]);
        const auto& value = pairs.getAllValues()[i];
        if (auto child = juce::parseXML (value))
            element->addChildElement (child.release());
        else
            element->setAttribute ("val", value);
        doc.prependChildElement (element);
    }
    return doc.writeTo (file, {});
}

void dropUnreadablePropertiesFile (const juce::PropertiesFile::Options& options)
{
    const auto file = options.getDefaultFile();
    if (file.existsAsFile() && ! isReadablePropertiesFile (file))
        file.deleteFile();
}
