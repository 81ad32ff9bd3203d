#include "StoredText.h"

#include <cstdint>
#include <limits>

juce::String textFromStoredBytes (const char* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};
    if (size <= (size_t) std::numeric_limits<int>::max() && juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return juce::String::fromUTF8 (bytes, (int) size);

    // Decoded by hand, stopping at a 0x00 as the UTF-8 reading does: every sequence that is
    // cut short, has no lead byte or names no character becomes one U+FFFD.
    const auto* b = reinterpret_cast<const uint8_t*> (bytes);
    juce::Array<juce::juce_wchar> characters;
    size_t i = 0;
    while (i < size && b[i] != 0)
    {
        const uint8_t lead = b[i];
        const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
        uint32_t c = extra <= 0 ? lead : lead & (0x3Fu >> extra);
        size_t next = i + 1;
        bool complete = extra >= 0;
        for (int k = 0; complete && k < extra; ++k, ++next)
        {
            complete = next < size && (b[next] & 0xC0) == 0x80;
            c = (c << 6) | (b[next < size ? next : i] & 0x3Fu);
        }
        if (complete && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF))
        {
            characters.add ((juce::juce_wchar) c);
            i = next;
        }
        else
        {
            characters.add ((juce::juce_wchar) 0xFFFD);
            for (++i; i < size && (b[i] & 0xC0) == 0x80; ++i) {}
        }
    }
    characters.add (0);
    return juce::String (juce::CharPointer_UTF32 ((const juce::CharPointer_UTF32::CharType*) characters.getRawDataPointer()));
}

bool isReadableXmlText (const juce::String& text)
{
    // The prolog: white space, the declaration and other processing instructions, comments
    // and the document type, up to the first element.
    auto p = text.getCharPointer();
    for (;;)
    {
        p = p.findEndOfWhitespace();
        if (p.isEmpty())
            return true;
        if (*p != '<')
            break;
        const auto next = p + 1;
        juce::String closing;
        if (*next == '?')
            closing = "?>";
        else if (juce::CharacterFunctions::compareUpTo (next, juce::CharPointer_ASCII ("!--"), 3) == 0)
            closing = "-->";
        else if (*next == '!')
            closing = ">";
        else
            break;
        const int end = p.indexOf (closing.getCharPointer());
        if (end < 0)
            return true;   // nothing follows: the parser fails on its own
        p += end + closing.length();
    }
    return p.indexOf (juce::CharPointer_ASCII ("<?")) < 0;
}

bool isReadableXmlFile (const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || block.getSize() == 0)
        return true;   // the parser gets nothing either
    if (block.getSize() > (size_t) std::numeric_limits<int>::max())
        return false;

    const auto* bytes = static_cast<const char*> (block.getData());
    const int size = (int) block.getSize();
    const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                     || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (bytes, size))
        return false;
    return isReadableXmlText (juce::String::createStringFromData (bytes, size));
}

std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text)
{
    if (! isReadableXmlText (text))
        return {};
    return juce::parseXML (text);
}
