/*
 * Rewrites the orientation value inside Exif APP1 payloads in place. TiffBlock reads and writes
 * the TIFF header and the first directory in the block's declared byte order, with each offset
 * checked against the payload size before use. setExifOrientationInProperties applies this to
 * every APP1 marker in a property set and stores each edited payload back.
 */
#include "ExifOrientation.h"

#include "ImageFormats.h"

#include <cstring>

namespace
{
    constexpr uint16_t kOrientationTag = 0x0112;
    constexpr uint16_t kTypeShort = 3;
    constexpr size_t kExifHeaderSize = 6; // "Exif\0\0"
    constexpr size_t kEntrySize = 12;
    constexpr int kMarkerExif = 0xE1; // APP1

    /** Reads and writes the TIFF block's integers in its own byte order. */
    struct TiffBlock
    {
        uint8_t* data;
        size_t size;
        bool littleEndian;

        // Comparing count with size - offset, rather than offset + count with size, avoids
        // overflow on huge offsets.
        bool has (uint64_t offset, uint64_t count) const noexcept { return offset <= size && count <= size - offset; }

        uint16_t read16 (size_t at) const noexcept
        {
            return littleEndian ? (uint16_t) (data[at] | (data[at + 1] << 8))
                                : (uint16_t) ((data[at] << 8) | data[at + 1]);
        }

        uint32_t read32 (size_t at) const noexcept
        {
            return littleEndian ? (uint32_t) read16 (at) | ((uint32_t) read16 (at + 2) << 16)
                                : ((uint32_t) read16 (at) << 16) | (uint32_t) read16 (at + 2);
        }

        void write16 (size_t at, uint16_t value) const noexcept
        {
            data[at + (littleEndian ? 0 : 1)] = (uint8_t) value;
            data[at + (littleEndian ? 1 : 0)] = (uint8_t) (value >> 8);
        }
    };
}

bool setExifOrientation (uint8_t* payload, size_t size, int orientation) noexcept
{
    // The six-byte header and the eight-byte TIFF header (byte order, 42, directory offset) must
    // both fit.
    if (payload == nullptr || size < kExifHeaderSize + 8 || std::memcmp (payload, "Exif\0\0", kExifHeaderSize) != 0)
        return false;

    TiffBlock tiff { payload + kExifHeaderSize, size - kExifHeaderSize, true };

    if (tiff.data[0] == 'I' && tiff.data[1] == 'I')
        tiff.littleEndian = true;
    else if (tiff.data[0] == 'M' && tiff.data[1] == 'M')
        tiff.littleEndian = false;
    else
        return false;

    if (tiff.read16 (2) != 42)
        return false;

    // The first directory's offset is relative to the TIFF start, not to the payload.
    const uint64_t directory = tiff.read32 (4);

    if (! tiff.has (directory, 2))
        return false;

    const uint16_t entries = tiff.read16 ((size_t) directory);

    // The entry count times 12 is computed in 64 bits, so up to 65535 entries cannot overflow the
    // check.
    if (! tiff.has (directory + 2, (uint64_t) entries * kEntrySize))
        return false;

    for (uint16_t i = 0; i < entries; ++i)
    {
        const size_t entry = (size_t) directory + 2 + (size_t) i * kEntrySize;

        // The value of a single SHORT sits in the first two bytes of the entry's value field.
        if (tiff.read16 (entry) == kOrientationTag && tiff.read16 (entry + 2) == kTypeShort && tiff.read32 (entry + 4) >= 1
             && tiff.read32 (entry + 4) <= 2)
        {
            // Only the first matching entry is changed, and the orientation is truncated to 16
            // bits.
            tiff.write16 (entry + 8, (uint16_t) orientation);
            return true;
        }
    }

    return false;
}

int setExifOrientationInProperties (juce::NamedValueSet& properties, int orientation)
{
    const int count = getMarkerCount (properties);
    int changed = 0;

    // Markers are numbered from 1 to count inclusive.
    for (int n = 1; n <= count; ++n)
    {
        juce::MemoryBlock payload;

        if (getMarkerCode (properties, n) != kMarkerExif || ! getMarkerPayload (properties, n, payload))
            continue;

        if (setExifOrientation (static_cast<uint8_t*> (payload.getData()), payload.getSize(), orientation))
        {
            // The edited block is stored back with setMarkerPayload; the return value counts the
            // markers changed.
            setMarkerPayload (properties, n, payload);
            ++changed;
        }
    }

    return changed;
}
