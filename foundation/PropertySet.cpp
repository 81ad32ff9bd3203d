#include "PropertySet.h"
#include "NumberText.h"
#include "StoredText.h"

#include <cstring>
#include <unordered_map>

namespace
{
    // The magic words as the little-endian integers whose bytes spell them.
    constexpr int kCompressedMagic = 0x50525043;   // "CPRP"
    constexpr int kPlainMagic      = 0x504F5250;   // "PROP"

    constexpr int kPairReadBufferSize = 2048;
    constexpr int kFileWriteBufferSize = 32768;

    /** The bytes up to the next 0x00 or the end of the data, as text (textFromStoredBytes). */
    juce::String readStoredText (juce::InputStream& in)
    {
        juce::MemoryOutputStream bytes;
        for (;;)
        {
            char c = 0;
            if (in.read (&c, 1) != 1 || c == 0)
                break;
            bytes.writeByte (c);
        }
        return textFromStoredBytes ((const char*) bytes.getData(), bytes.getDataSize());
    }
}

SxPropertySet::SxPropertySet() : juce::PropertySet (false) {}

SxPropertySet::~SxPropertySet() = default;

//==============================================================================
void SxPropertySet::setStringValue (juce::String key, juce::String value)
{
    // The framework ignores an empty key as well, but asserts first.
    if (key.isNotEmpty())
        juce::PropertySet::setValue (key, value);
}

void SxPropertySet::setIntValue (juce::String key, int value)
{
    setStringValue (std::move (key), juce::String (value));
}

void SxPropertySet::setDoubleValue (juce::String key, float value)
{
    setStringValue (std::move (key), formatStoredNumber ((double) value));
}

void SxPropertySet::setBoolValue (juce::String key, bool value)
{
    setIntValue (std::move (key), value ? 1 : 0);
}

bool SxPropertySet::storePairs (juce::StringPairArray& target, const Pairs& pairs, bool keepEmptyKeys)
{
    jassert (! target.getIgnoresCase());

    // The framework adds a pair only through a search of all its keys. Its two arrays are
    // handed out as const but are the pair array's own, so they are grown here directly,
    // with an index over the keys instead of the search.
    auto& keys = const_cast<juce::StringArray&> (target.getAllKeys());
    auto& values = const_cast<juce::StringArray&> (target.getAllValues());
    std::unordered_map<juce::String, int> index;
    index.reserve ((size_t) keys.size() + pairs.size());
    for (int i = 0; i < keys.size(); ++i)
        index.emplace (keys[i], i);

    bool changed = false;
    for (const auto& [key, value] : pairs)
    {
        if (key.isEmpty() && ! keepEmptyKeys)
            continue;
        const auto [found, added] = index.emplace (key, keys.size());
        if (added)
        {
            keys.add (key);
            values.add (value);
            changed = true;
        }
        else if (values[found->second] != value)
        {
            values.getReference (found->second) = value;
            changed = true;
        }
    }
    return changed;
}

void SxPropertySet::setStringValues (const Pairs& pairs)
{
    const juce::ScopedLock lock (getLock());
    if (storePairs (getAllProperties(), pairs, false))
        propertyChanged();
}

void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    setStringValue (juce::String (key.text),
                    xml == nullptr ? juce::String()
                                   : xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

//==============================================================================
void SxPropertySet::writePairs (juce::OutputStream& out) const
{
    const auto& pairs = const_cast<SxPropertySet*> (this)->getAllProperties();
    const auto& keys = pairs.getAllKeys();
    const auto& values = pairs.getAllValues();

    out.writeInt (keys.size());
    for (int i = 0; i < keys.size(); ++i)
    {
        out.writeString (keys[i]);     // UTF-8 and the terminating 0x00
        out.writeString (values[i]);
    }
}

void SxPropertySet::loadPairs (juce::InputStream& in)
{
    juce::BufferedInputStream buffered (&in, kPairReadBufferSize, false);
    auto& pairs = getAllProperties();

    // No storage is reserved from the count: a hostile count only makes the loop run until
    // the data ends.
    const int count = buffered.readInt();
    for (int i = 0; i < count; ++i)
    {
        if (buffered.isExhausted())
            break;

        // Each text stops at a 0x00 or at the end of the data; broken UTF-8 in it becomes
        // U+FFFD (textFromStoredBytes), so no text walker later steps past its end.
        const juce::String key = readStoredText (buffered);
        const juce::String value = readStoredText (buffered);
        if (key.isNotEmpty())
            pairs.set (key, value);
    }
}

std::unique_ptr<uint8_t[]> SxPropertySet::writePairsToMemory (int& size) const
{
    juce::MemoryOutputStream memory (256);
    writePairs (memory);
    size = (int) memory.getDataSize();
    auto bytes = std::make_unique<uint8_t[]> ((size_t) size);
    std::memcpy (bytes.get(), memory.getData(), (size_t) size);
    return bytes;
}

bool SxPropertySet::saveToFile (const juce::File& file, bool compressed) const
{
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream stream (temporary.getFile(), kFileWriteBufferSize);
        if (! stream.openedOk())
            return false;

        stream.writeInt (compressed ? kCompressedMagic : kPlainMagic);
        stream.flush();

        if (compressed)
        {
            juce::GZIPCompressorOutputStream zlib (stream, 9);
            writePairs (zlib);
            zlib.flush();
        }
        else
        {
            writePairs (stream);
        }

        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

std::unique_ptr<SxPropertySet> SxPropertySet::loadFromFile (const juce::File& file)
{
    auto set = std::make_unique<SxPropertySet>();
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return set;

    if (stream.readInt() == kCompressedMagic)
    {
        juce::GZIPDecompressorInputStream zlib (&stream, false, juce::GZIPDecompressorInputStream::zlibFormat);
        set->loadPairs (zlib);
    }
    else
    {
        set->loadPairs (stream);
    }
    return set;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SxPropertySet::toPlistXml() const
{
    const juce::ScopedLock lock (getLock());
    const auto& pairs = const_cast<SxPropertySet*> (this)->getAllProperties();

    auto plist = std::make_unique<juce::XmlElement> ("plist");
    auto* dict = plist->createNewChildElement ("dict");
    for (int i = 0; i < pairs.size(); ++i)
    {
        dict->createNewChildElement ("key")->addTextElement (pairs.getAllKeys()[i]);
        dict->createNewChildElement ("string")->addTextElement (pairs.getAllValues()[i]);
    }
    return plist;
}

void SxPropertySet::fromPlistXml (const juce::XmlElement& plist)
{
    const juce::ScopedLock lock (getLock());
    clear();

    const auto* dict = plist.getFirstChildElement();
    if (dict == nullptr)
        return;

    // Walked child by child: asking for child i walks the list from its start.
    Pairs read;
    for (const auto* keyElement = dict->getFirstChildElement(); keyElement != nullptr;)
    {
        const auto* valueElement = keyElement->getNextElement();
        read.emplace_back (keyElement->getAllSubText(),
                           valueElement != nullptr ? valueElement->getAllSubText() : juce::String());
        keyElement = valueElement != nullptr ? valueElement->getNextElement() : nullptr;
    }

    if (storePairs (getAllProperties(), read, true))
        propertyChanged();
}

void SxPropertySet::setNestedSet (SxPropertySet& target, juce::String key, const SxPropertySet& nested)
{
    const auto plist = nested.toPlistXml();
    target.setValue (juce::StringRef (key), plist.get());
}

SxPropertySet SxPropertySet::getNestedSet (const SxPropertySet& source, juce::String key)
{
    // Through parseStoredXml: stored text that would keep the framework's parser busy for
    // ever reads as no record.
    SxPropertySet result;
    if (const auto plist = parseStoredXml (source.getValue (key, {})))
        result.fromPlistXml (*plist);
    return result;
}
