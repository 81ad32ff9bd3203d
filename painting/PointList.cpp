#include "PointList.h"

#include "foundation/ImagePersistence.h"
#include "foundation/StoredText.h"

#include <cstring>
#include <string>
#include <vector>

void rescalePoints (PointList& list, const FloatPoint& toSize, const FloatPoint& fromSize, int mode) noexcept
{
    for (auto& p : list)
        rescalePoint (p, toSize, fromSize, mode);
}

namespace
{
    void writeInt32 (uint8_t* out, uint32_t v) noexcept
    {
        for (int i = 0; i < 4; ++i)
            out[i] = (uint8_t) (v >> (8 * i));
    }

    uint32_t readInt32 (const uint8_t* in) noexcept
    {
        return (uint32_t) in[0] | (uint32_t) in[1] << 8 | (uint32_t) in[2] << 16 | (uint32_t) in[3] << 24;
    }

    void writeFloat (uint8_t* out, float f) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &f, 4);
        writeInt32 (out, bits);
    }

    float readFloat (const uint8_t* in) noexcept
    {
        const uint32_t bits = readInt32 (in);
        float f;
        std::memcpy (&f, &bits, 4);
        return f;
    }

    /** The point index and axis of a key "Item=<i>ValueX" or "Item=<i>ValueY" (length bytes
        at text), <i> written as a decimal without leading zeros below kMaxNestedPointCount;
        false for any other key. */
    bool parseItemKey (const char* text, size_t length, uint32_t& index, bool& isY) noexcept
    {
        static constexpr char prefix[] = "Item=", suffixX[] = "ValueX", suffixY[] = "ValueY";
        constexpr size_t prefixLength = sizeof (prefix) - 1, suffixLength = sizeof (suffixX) - 1;
        if (length <= prefixLength + suffixLength || std::memcmp (text, prefix, prefixLength) != 0)
            return false;

        const char* suffix = text + length - suffixLength;
        if (std::memcmp (suffix, suffixX, suffixLength) == 0)
            isY = false;
        else if (std::memcmp (suffix, suffixY, suffixLength) == 0)
            isY = true;
        else
            return false;

        const char* digits = text + prefixLength;
        const size_t digitCount = (size_t) (suffix - digits);
        if (digitCount > 7 || (digitCount > 1 && digits[0] == '0'))
            return false;
        uint32_t value = 0;
        for (size_t i = 0; i < digitCount; ++i)
        {
            if (digits[i] < '0' || digits[i] > '9')
                return false;
            value = value * 10 + (uint32_t) (digits[i] - '0');
        }
        index = value;
        return value < (uint32_t) kMaxNestedPointCount;
    }

    /** What a nested record states, gathered pair by pair in stored order: the point values
        and the last "Count". The rules are the property set's: a later repeat of a key wins,
        a value is read as the framework reads a number. */
    class NestedRecord
    {
    public:
        /** One pair: length bytes of key at key, and the value as text ending in a 0x00. */
        void take (const char* key, size_t keyLength, const char* value)
        {
            static constexpr char countKey[] = "Count";
            uint32_t index = 0;
            bool isY = false;
            if (keyLength == sizeof (countKey) - 1 && std::memcmp (key, countKey, keyLength) == 0)
                count = juce::CharPointer_UTF8 (value).getIntValue32();
            else if (parseItemKey (key, keyLength, index, isY))
                values.push_back ({ index, isY, (float) juce::CharPointer_UTF8 (value).getDoubleValue() });
        }

        /** The points: Count of them (none when it is out of range), each value stored for
            one of them in place, 0 where none is. */
        void fill (PointList& list) const
        {
            if (count < 1 || count > kMaxNestedPointCount)
                return;
            list.assign ((size_t) count, FloatPoint { 0.0f, 0.0f });
            for (const auto& v : values)
                if (v.index < (uint32_t) count)
                    (v.isY ? list[v.index].y : list[v.index].x) = v.value;
        }

    private:
        struct StoredValue { uint32_t index; bool isY; float value; };
        std::vector<StoredValue> values;
        int count = 0;
    };

    /** Moves p past text, when p starts with it; text ends at its 0x00, and so does the
        comparison, never reading past the end of what p points into. */
    bool skipLiteral (const char*& p, const char* text) noexcept
    {
        const char* q = p;
        for (; *text != 0; ++text, ++q)
            if (*q != *text)
                return false;
        p = q;
        return true;
    }

    bool isPlainSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    /** The end of the text, or a byte beyond ASCII: the framework's text walker steps over
        the bytes a lead byte announces whatever they are, so a broken sequence could hide a
        quote or a '>' from it. */
    bool endsPlainText (char c) noexcept { return c == 0 || (unsigned char) c >= 0x80; }

    void skipPlainSpace (const char*& p) noexcept
    {
        while (isPlainSpace (*p))
            ++p;
    }

    /** The ASCII characters the framework's parser takes into a tag or attribute name. */
    bool isNameCharacter (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';
    }

    /** Attributes of a start tag up to its '>', each name="value" or name='value' with
        white space around the '=' and between them allowed; false (p anywhere) for
        anything else, an entity, a '<' or '>' or a byte beyond ASCII in a value included.
        The guarded parse refuses a '<' or '>' inside quotes, so text with one must reach it
        and be refused there too. */
    bool skipPlainAttributes (const char*& p) noexcept
    {
        for (;;)
        {
            skipPlainSpace (p);
            if (*p == '>')
            {
                ++p;
                return true;
            }
            if (! isNameCharacter (*p))
                return false;
            while (isNameCharacter (*p))
                ++p;
            skipPlainSpace (p);
            if (*p++ != '=')
                return false;
            skipPlainSpace (p);
            const char quote = *p++;
            if (quote != '"' && quote != '\'')
                return false;
            for (; *p != quote; ++p)
                if (endsPlainText (*p) || *p == '&' || *p == '<' || *p == '>')
                    return false;
            ++p;
        }
    }

    /** The text of an element up to its end tag: printable ASCII, tabs and line feeds, no
        '&' (entities), no carriage return (the parser turns it into a line feed) and nothing
        beyond ASCII. Text of white space alone is no text to the parser: begin == end then.
        False (p anywhere) for anything else, the end of the text included. */
    bool scanPlainText (const char*& p, const char*& begin, const char*& end) noexcept
    {
        begin = p;
        bool onlySpace = true;
        for (;; ++p)
        {
            const char c = *p;
            if (c == '<')
                break;
            if (c == ' ' || c == '\t' || c == '\n')
                continue;
            if (c < 0x21 || c > 0x7e || c == '&')
                return false;
            onlySpace = false;
        }
        end = onlySpace ? begin : p;
        return true;
    }

    /** Reads text in the plain plist form into record, in one pass and without building an
        element tree: white space (space, tab, line feed, carriage return), optionally an
        XML declaration "<?xml ... ?>" and a "<!DOCTYPE ...>", "<plist" with attributes or
        none, "<dict>", pairs "<key>K</key><V>T</V>" where V is string, integer or real and T
        is plain text, "</dict></plist>", white space and the end, with only white space
        between the tags, and nothing beyond ASCII. For such text it gathers exactly the
        pairs, in the same order and with the same texts, that the guarded parse
        (parseStoredXml) and the element walk below give. Returns false for any other text,
        which then goes to that parse: entities, CDATA, comments, processing instructions
        after the declaration, attributes on any element but the plist, a '<' or '>' in an
        attribute value, other elements or nesting, text beside the elements, a cut-off
        end. */
    bool readPlainNestedForm (const char* p, NestedRecord& record)
    {
        skipPlainSpace (p);
        if (skipLiteral (p, "<?xml"))
        {
            // As the parser skips it: to the first "?>".
            for (; ! (p[0] == '?' && p[1] == '>'); ++p)
                if (endsPlainText (*p))
                    return false;
            p += 2;
            skipPlainSpace (p);
        }
        if (skipLiteral (p, "<!DOCTYPE"))
        {
            // As the parser skips it: to the '>' that balances the '<' it began with.
            for (int depth = 1; depth > 0; ++p)
            {
                if (endsPlainText (*p))
                    return false;
                depth += *p == '<' ? 1 : *p == '>' ? -1 : 0;
            }
            skipPlainSpace (p);
        }
        if (! skipLiteral (p, "<plist") || ! (*p == '>' || isPlainSpace (*p)) || ! skipPlainAttributes (p))
            return false;
        skipPlainSpace (p);
        if (! skipLiteral (p, "<dict>"))
            return false;

        static constexpr const char* valueTags[][2] = { { "<string>", "</string>" },
                                                        { "<integer>", "</integer>" },
                                                        { "<real>", "</real>" } };
        std::string value;
        for (;;)
        {
            skipPlainSpace (p);
            if (skipLiteral (p, "</dict>"))
                break;
            const char *keyBegin, *keyEnd, *valueBegin, *valueEnd;
            if (! skipLiteral (p, "<key>") || ! scanPlainText (p, keyBegin, keyEnd) || ! skipLiteral (p, "</key>"))
                return false;
            skipPlainSpace (p);
            const char* const* tag = nullptr;
            for (const auto& candidate : valueTags)
                if (skipLiteral (p, candidate[0]))
                {
                    tag = candidate;
                    break;
                }
            if (tag == nullptr || ! scanPlainText (p, valueBegin, valueEnd) || ! skipLiteral (p, tag[1]))
                return false;

            value.assign (valueBegin, valueEnd);
            record.take (keyBegin, (size_t) (keyEnd - keyBegin), value.c_str());
        }
        skipPlainSpace (p);
        if (! skipLiteral (p, "</plist>"))
            return false;
        skipPlainSpace (p);
        return *p == 0;
    }

    /** The nested form from its parsed element tree, in one pass over the pairs: pairs of
        key and value children of the root's first child, an odd last key with an empty
        value. */
    void gatherNestedForm (NestedRecord& record, const juce::XmlElement& xml)
    {
        const auto* dict = xml.getFirstChildElement();
        if (dict == nullptr)
            return;

        for (const auto* keyElement = dict->getFirstChildElement(); keyElement != nullptr;)
        {
            const auto* valueElement = keyElement->getNextElement();
            const juce::String key = keyElement->getAllSubText();
            const juce::String value = valueElement != nullptr ? valueElement->getAllSubText() : juce::String();
            record.take (key.toRawUTF8(), key.getNumBytesAsUTF8(), value.toRawUTF8());
            keyElement = valueElement != nullptr ? valueElement->getNextElement() : nullptr;
        }
    }
}

bool loadPlainNestedPointList (PointList& list, const juce::String& text)
{
    list.clear();
    NestedRecord record;
    if (! readPlainNestedForm (text.toRawUTF8(), record))
        return false;
    record.fill (list);
    return true;
}

void loadNestedPointList (PointList& list, const juce::XmlElement& xml)
{
    list.clear();
    NestedRecord record;
    gatherNestedForm (record, xml);
    record.fill (list);
}

void savePointList (const PointList& list, SxPropertySet& set, const juce::String& key)
{
    juce::MemoryBlock block (4 + 8 * list.size());
    auto* bytes = static_cast<uint8_t*> (block.getData());
    writeInt32 (bytes, (uint32_t) list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        writeFloat (bytes + 4 + 8 * i, list[i].x);
        writeFloat (bytes + 8 + 8 * i, list[i].y);
    }
    set.setStringValue (key, block.toBase64Encoding());
}

void loadPointList (PointList& list, const SxPropertySet& set, const juce::String& key)
{
    list.clear();

    // The plain plist form is read straight from its text: the framework's parser builds an
    // element for every key and value first, which at the bound takes seconds.
    const juce::String text = set.getValue (key, {});
    if (loadPlainNestedPointList (list, text))
        return;
    if (const auto xml = parseStoredXml (text))
    {
        loadNestedPointList (list, *xml);
        return;
    }

    if (text.isEmpty())
        return;

    const juce::MemoryBlock block = decodeStoredBlock (text);
    if (block.getSize() < 4)
        return;
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const int32_t count = (int32_t) readInt32 (bytes);
    const size_t present = (block.getSize() - 4) / 8;
    const size_t n = count > 0 ? std::min ((size_t) count, present) : 0;
    list.reserve (n);
    for (size_t i = 0; i < n; ++i)
        list.push_back ({ readFloat (bytes + 4 + 8 * i), readFloat (bytes + 8 + 8 * i) });
}
