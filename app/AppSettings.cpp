#include "app/AppSettings.h"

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
    /** Whether the framework can hold value and save it in a file it reads again: text the
        XML parser can be given, and, when that text parses as XML (the framework then saves
        the value as an element of its own), an element whose written form parses again. A
        value out of a damaged file can parse into an element that is written with a name
        the parser refuses, and every value of the file would be lost at the next start. */
    bool isStorableValue (const juce::String& value)
    {
        if (! isReadableXmlText (value))
            return false;
        const auto element = juce::parseXML (value);
        if (element == nullptr)
            return true;
        const auto written = element->toString (juce::XmlElement::TextFormat().withoutHeader());
        return isReadableXmlText (written) && juce::parseXML (written) != nullptr;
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
        return juce::CharPointer_UTF8::isValidString (static_cast<const char*> (text.getData()), (int) text.getDataSize());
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
        attribute (a child element is kept as its own text, which the framework writes). */
    bool areReadableXmlValues (const juce::File& file)
    {
        juce::MemoryBlock block;
        if (! file.loadFileAsData (block))
            return true;
        const auto xml = parseStoredXml (textOfFileBytes (block));
        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            return true;
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getFirstChildElement() == nullptr && ! isStorableValue (value->getStringAttribute ("val")))
                return false;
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

void dropUnreadablePropertiesFile (const juce::PropertiesFile::Options& options)
{
    const auto file = options.getDefaultFile();
    if (file.existsAsFile() && ! isReadablePropertiesFile (file))
        file.deleteFile();
}
