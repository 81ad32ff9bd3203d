#include "PointList.h"

#include "foundation/ImagePersistence.h"

#include <cstring>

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

    /** The point index and axis of a key "Item=<i>ValueX" or "Item=<i>ValueY", <i> written
        as a decimal without leading zeros below kMaxNestedPointCount; false for any other key. */
    bool parseItemKey (const juce::String& key, uint32_t& index, bool& isY) noexcept
    {
        static constexpr char prefix[] = "Item=", suffixX[] = "ValueX", suffixY[] = "ValueY";
        constexpr size_t prefixLength = sizeof (prefix) - 1, suffixLength = sizeof (suffixX) - 1;
        const char* text = key.toRawUTF8();
        const size_t length = std::strlen (text);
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

    /** The nested form, read straight from its plist in one pass: looking each point's two
        keys up in a property set searches all its keys every time, which makes a record of
        many points take minutes. The rules are the set's: pairs of key and value children, a
        later repeat of a key wins, a value is read as the framework reads a number. */
    void loadNestedForm (PointList& list, const juce::XmlElement& xml)
    {
        const auto* dict = xml.getFirstChildElement();
        if (dict == nullptr)
            return;

        struct StoredValue { uint32_t index; bool isY; float value; };
        std::vector<StoredValue> values;
        juce::String countText;
        bool hasCount = false;

        for (const auto* keyElement = dict->getFirstChildElement(); keyElement != nullptr;)
        {
            const auto* valueElement = keyElement->getNextElement();
            const juce::String key = keyElement->getAllSubText();
            const juce::String value = valueElement != nullptr ? valueElement->getAllSubText() : juce::String();

            uint32_t index = 0;
            bool isY = false;
            if (key == "Count")
            {
                countText = value;
                hasCount = true;
            }
            else if (parseItemKey (key, index, isY))
            {
                values.push_back ({ index, isY, (float) value.getDoubleValue() });
            }

            keyElement = valueElement != nullptr ? valueElement->getNextElement() : nullptr;
        }

        const int count = hasCount ? countText.getIntValue() : 0;
        if (count < 1 || count > kMaxNestedPointCount)
            return;
        list.assign ((size_t) count, FloatPoint { 0.0f, 0.0f });
        for (const auto& v : values)
            if (v.index < (uint32_t) count)
                (v.isY ? list[v.index].y : list[v.index].x) = v.value;
    }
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

    if (const auto xml = set.getXmlValue (key))
    {
        loadNestedForm (list, *xml);
        return;
    }

    const juce::String text = set.getValue (key, {});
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
