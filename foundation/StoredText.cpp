#include "StoredText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

bool isWellFormedUtf8 (const char* bytes, size_t size)
{
    const auto* b = reinterpret_cast<const uint8_t*> (bytes);
    size_t i = 0;
    while (i < size && b[i] != 0)
    {
        const uint8_t lead = b[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // The bytes allowed after the lead: the lowest and highest second byte rule out
        // longer forms of shorter sequences, surrogates and values past U+10FFFF.
        int extra = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)      extra = 1;
        else if (lead == 0xE0)                 { extra = 2; low = 0xA0; }
        else if (lead == 0xED)                 { extra = 2; high = 0x9F; }
        else if (lead >= 0xE1 && lead <= 0xEF) extra = 2;
        else if (lead == 0xF0)                 { extra = 3; low = 0x90; }
        else if (lead >= 0xF1 && lead <= 0xF3) extra = 3;
        else if (lead == 0xF4)                 { extra = 3; high = 0x8F; }
        else
            return false;
        if (i + (size_t) extra >= size || b[i + 1] < low || b[i + 1] > high)
            return false;
        for (int k = 2; k <= extra; ++k)
            if ((b[i + (size_t) k] & 0xC0) != 0x80)
                return false;
        i += (size_t) extra + 1;
    }
    return true;
}

juce::String textFromStoredBytes (const char* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};
    if (size <= (size_t) std::numeric_limits<int>::max() && isWellFormedUtf8 (bytes, size))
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

namespace
{
    /** Whether the reference after a '&' is one the parser reads and steps past cleanly: a
        predefined entity, or a character number of 1 to 12 decimal or 1 to 8 hex digits
        ended by ';'. After a malformed number the parser steps one character further
        whatever it is, past the end of the text when the number ends it. */
    bool isReadableReference (juce::String::CharPointerType p)
    {
        for (const char* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), (int) std::strlen (name)) == 0)
                return true;
        if (*p != '#')
            return false;
        ++p;
        const bool hex = *p == 'x' || *p == 'X';
        if (hex)
            ++p;
        int digits = 0;
        for (; hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9'); ++p)
            ++digits;
        return digits > 0 && digits <= (hex ? 8 : 12) && *p == ';';
    }
}

bool isReadableXmlText (const juce::String& text)
{
    // The prolog: white space, the declaration and other processing instructions, comments
    // and the document type, up to the first element.
    auto p = text.getCharPointer();
    for (;;)
    {
        p = p.findEndOfWhitespace();
        if (p.isEmpty() || *p != '<')
            return true;   // no element follows: the parser gives up at once
        const auto next = p + 1;
        juce::String closing;
        int opening = 0;   // the closing mark is looked for after the opening one, as the parser does
        if (*next == '?')
        {
            closing = "?>";
            opening = 2;
        }
        else if (juce::CharacterFunctions::compareUpTo (next, juce::CharPointer_ASCII ("!--"), 3) == 0)
        {
            closing = "-->";
            opening = 4;
        }
        else if (*next == '!')
        {
            // The document type ends where its brackets balance, as the parser reads it.
            int open = 0;
            do
            {
                const auto c = p.getAndAdvance();
                if (c == 0)
                    return true;   // never closed: the parser fails on its own
                open += c == '<' ? 1 : c == '>' ? -1 : 0;
            } while (open > 0);
            continue;
        }
        else
            break;
        p += opening;
        const int end = p.indexOf (closing.getCharPointer());
        if (end < 0)
            return true;   // nothing follows: the parser fails on its own
        p += end + closing.length();
    }

    // From the first element on, the text must be plain enough that the parser's path
    // through it is known: no instruction; no entity but the predefined ones and character
    // numbers ended by ';', in text and in values (others make the parser expand the
    // document type's entities, which may name each other for ever or name a file to read,
    // or step past the end of the text); every '<' opens a tag (a name, an end
    // tag, a comment or a CDATA section), and inside a tag no '<' and no '>' within quotes,
    // so each tag ends at its first '>' outside quotes whatever the parser makes of its
    // attributes. Then the elements open when a start tag ends are counted, as the parser
    // goes down one call for each.
    if (p.indexOf (juce::CharPointer_ASCII ("<?")) >= 0)
        return false;

    int depth = 0;
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '&')
        {
            if (! isReadableReference (p))
                return false;
            continue;
        }
        if (c != '<')
            continue;

        const auto next = *p;
        if (next == '!')
        {
            const bool comment = juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("!--"), 3) == 0;
            if (! comment && juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("![CDATA["), 8) != 0)
                return false;
            const char* closing = comment ? "-->" : "]]>";
            p += comment ? 3 : 8;   // past "!--" or "![CDATA["
            const int end = p.indexOf (juce::CharPointer_ASCII (closing));
            if (end < 0)
                return true;   // never closed: the parser stops there
            p += end + (int) std::strlen (closing);
            continue;
        }
        const bool endTag = next == '/';
        if (! endTag && ! (juce::CharacterFunctions::isLetter (next) || next == '_' || next == ':'))
            return false;

        juce::juce_wchar quote = 0, previous = 0;
        for (;;)
        {
            if (p.isEmpty())
                return true;   // cut short: the parser stops there
            const auto t = p.getAndAdvance();
            // A '&' outside quotes ends the parser's reading of the tag: it reads on from there
            // as the element's content.
            if (t == '<' || (t == '&' && ! isReadableReference (p)))
                return false;
            if (quote != 0)
            {
                if (t == '>')
                    return false;
                if (t == quote)
                    quote = 0;
            }
            else if ((t == '"' || t == '\'') && ! endTag)
                quote = t;
            else if (t == '>')
                break;
            previous = t;
        }
        if (endTag)
            --depth;
        else if (previous != '/' && ++depth > kDeepestStoredXml)
            return false;
    }
    return true;
}

namespace
{
    /** The size of the first read of the framework's tag check (parseXMLIfTagMatches on a
        file): it parses the first element's start tag from that many bytes alone. */
    constexpr size_t kTagCheckBytes = 8192;

    size_t findFrom (const char* bytes, size_t size, size_t from, const char* what)
    {
        const size_t length = std::strlen (what);
        for (size_t i = from; i + length <= size; ++i)
            if (std::memcmp (bytes + i, what, length) == 0)
                return i;
        return size;
    }

    /** The offset just past the first element's start tag (the prolog of declarations,
        instructions, comments and the document type before it), or size when it does not
        end within size bytes. Only ASCII marks are looked at, which never occur inside a
        multi-byte character. */
    size_t endOfFirstStartTag (const char* bytes, size_t size)
    {
        size_t i = size >= 3 && std::memcmp (bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;   // a byte order mark is skipped
        for (;;)
        {
            while (i < size && juce::CharacterFunctions::isWhitespace (bytes[i]))
                ++i;
            if (i >= size || bytes[i] != '<')
                return i < size ? i : size;   // text before any element: the parser stops there
            if (i + 1 < size && bytes[i + 1] == '?')
            {
                const auto end = findFrom (bytes, size, i + 2, "?>");
                if (end >= size)
                    return size;
                i = end + 2;
            }
            else if (findFrom (bytes, std::min (size, i + 4), i, "<!--") == i)
            {
                const auto end = findFrom (bytes, size, i + 4, "-->");
                if (end >= size)
                    return size;
                i = end + 3;
            }
            else if (i + 1 < size && bytes[i + 1] == '!')
            {
                // The document type, with brackets nested inside it.
                int depth = 0;
                for (; i < size; ++i)
                {
                    depth += bytes[i] == '<' ? 1 : bytes[i] == '>' ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                if (i >= size)
                    return size;
                ++i;
            }
            else
            {
                char quote = 0;
                for (++i; i < size; ++i)
                {
                    if (quote != 0)
                        quote = bytes[i] == quote ? 0 : quote;
                    else if (bytes[i] == '"' || bytes[i] == '\'')
                        quote = bytes[i];
                    else if (bytes[i] == '>')
                        return i + 1;
                }
                return size;
            }
        }
    }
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
    if (! utf16 && ! isWellFormedUtf8 (bytes, (size_t) size))
        return false;

    // The tag check's first read ends after kTagCheckBytes; when that cuts a character in
    // two, the parser steps past the end of the read if it gets that far, which it does
    // when the first element's start tag (or the prolog) runs on beyond the cut.
    if (! utf16 && (size_t) size > kTagCheckBytes && (bytes[kTagCheckBytes] & 0xC0) == 0x80
        && endOfFirstStartTag (bytes, kTagCheckBytes) >= kTagCheckBytes)
        return false;
    return isReadableXmlText (textOfFileBytes (block));
}

juce::String textOfFileBytes (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() > (size_t) std::numeric_limits<int>::max() - 2)
        return {};
    juce::MemoryBlock terminated (bytes.getSize() + 2, true);
    terminated.copyFrom (bytes.getData(), 0, bytes.getSize());
    return juce::String::createStringFromData (terminated.getData(), (int) bytes.getSize());
}

std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text)
{
    if (! isReadableXmlText (text))
        return {};
    return juce::parseXML (text);
}
