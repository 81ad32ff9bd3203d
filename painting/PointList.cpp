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

    void loadNestedForm (PointList& list, const juce::XmlElement& xml)
    {
        SxPropertySet nested;
        nested.fromPlistXml (xml);
        const int count = nested.getIntValue ("Count", 0);
        if (count < 1 || count > kMaxNestedPointCount)
            return;
        list.reserve ((size_t) count);
        for (int i = 0; i < count; ++i)
        {
            const juce::String item = "Item=" + juce::String (i);
            list.push_back ({ (float) nested.getDoubleValue (item + "ValueX", 0.0),
                              (float) nested.getDoubleValue (item + "ValueY", 0.0) });
        }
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
