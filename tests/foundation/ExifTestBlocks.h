#pragma once

// Hand-made JPEG header sections and Exif blocks for the Exif reader and photo loader tests.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace exiftest
{
    using Bytes = std::vector<uint8_t>;

    /** One directory entry; value holds the value bytes in the block's order. Values of at
        most 4 bytes sit in the entry, longer ones after the directory. */
    struct Entry
    {
        int tag = 0;
        int format = 0;
        uint32_t count = 0;
        Bytes value;
    };

    /** A TIFF structure in either byte order, built front to back: the 8-byte header first
        (first directory offset 8 unless changed), then whatever the test appends. Offsets are
        counted from the header, as inside an Exif block. */
    class TiffBuilder
    {
    public:
        explicit TiffBuilder (bool motorola) : motorola (motorola)
        {
            bytes = motorola ? Bytes { 'M', 'M', 0, 42 } : Bytes { 'I', 'I', 42, 0 };
            append (u32 (8));
        }

        Bytes u16 (uint32_t v) const
        {
            return motorola ? Bytes { (uint8_t) (v >> 8), (uint8_t) v } : Bytes { (uint8_t) v, (uint8_t) (v >> 8) };
        }
        Bytes u32 (uint32_t v) const
        {
            Bytes b (4);
            for (int i = 0; i < 4; ++i)
                b[(size_t) (motorola ? 3 - i : i)] = (uint8_t) (v >> (8 * i));
            return b;
        }
        Bytes rationals (std::initializer_list<std::pair<uint32_t, uint32_t>> values) const
        {
            Bytes b;
            for (auto& v : values)
            {
                append (b, u32 (v.first));
                append (b, u32 (v.second));
            }
            return b;
        }

        Entry shortValue (int tag, uint32_t v) const      { return { tag, 3, 1, u16 (v) }; }
        Entry longValue (int tag, uint32_t v) const       { return { tag, 4, 1, u32 (v) }; }
        Entry rational (int tag, uint32_t num, uint32_t den) const { return { tag, 5, 1, rationals ({ { num, den } }) }; }
        static Entry text (int tag, const std::string& s)
        {
            Bytes b (s.begin(), s.end());
            b.push_back (0);
            return { tag, 2, (uint32_t) b.size(), b };
        }

        /** Appends a directory with its long values after it; returns its offset. */
        uint32_t addDirectory (const std::vector<Entry>& entries, uint32_t nextLink = 0)
        {
            const uint32_t start = (uint32_t) bytes.size();
            uint32_t dataOffset = start + 2 + 12 * (uint32_t) entries.size() + 4;
            append (u16 ((uint32_t) entries.size()));
            Bytes data;
            for (auto& e : entries)
            {
                append (u16 ((uint32_t) e.tag));
                append (u16 ((uint32_t) e.format));
                append (u32 (e.count));
                if (e.value.size() <= 4)
                {
                    Bytes v = e.value;
                    v.resize (4, 0);
                    append (v);
                }
                else
                {
                    append (u32 (dataOffset + (uint32_t) data.size()));
                    append (data, e.value);
                }
            }
            append (u32 (nextLink));
            append (data);
            return start;
        }

        /** Overwrites the 4-byte value field of entry index of the directory at dirOffset. */
        void setEntryValue (uint32_t dirOffset, int index, uint32_t value)
        {
            put (dirOffset + 2 + 12 * (uint32_t) index + 8, u32 (value));
        }
        void setNextLink (uint32_t dirOffset, uint32_t value)
        {
            const uint32_t count = motorola ? ((uint32_t) bytes[dirOffset] << 8) | bytes[dirOffset + 1]
                                            : ((uint32_t) bytes[dirOffset + 1] << 8) | bytes[dirOffset];
            put (dirOffset + 2 + 12 * count, u32 (value));
        }
        void put (uint32_t offset, const Bytes& b)
        {
            std::copy (b.begin(), b.end(), bytes.begin() + offset);
        }
        void append (const Bytes& b) { append (bytes, b); }
        static void append (Bytes& to, const Bytes& b) { to.insert (to.end(), b.begin(), b.end()); }

        const bool motorola;
        Bytes bytes;
    };

    /** A JPEG section: 0xFF, the marker, the big-endian length and the payload. */
    inline Bytes section (int marker, const Bytes& payload)
    {
        const size_t length = payload.size() + 2;
        Bytes b { 0xFF, (uint8_t) marker, (uint8_t) (length >> 8), (uint8_t) length };
        b.insert (b.end(), payload.begin(), payload.end());
        return b;
    }

    /** An APP1 section holding "Exif", two zero bytes and the TIFF structure. */
    inline Bytes exifSection (const Bytes& tiff)
    {
        Bytes payload { 'E', 'x', 'i', 'f', 0, 0 };
        payload.insert (payload.end(), tiff.begin(), tiff.end());
        return section (0xE1, payload);
    }

    /** Start of image, the sections, and a start of scan (where the reader stops). */
    inline Bytes jpegHeaders (std::initializer_list<Bytes> sections)
    {
        Bytes b { 0xFF, 0xD8 };
        for (auto& s : sections)
            b.insert (b.end(), s.begin(), s.end());
        const Bytes sos { 0xFF, 0xDA, 0x00, 0x02 };
        b.insert (b.end(), sos.begin(), sos.end());
        return b;
    }

    /** This test process's own folder (the fresh HOME the test main sets up): test processes
        run in parallel, and a shared temporary folder would let them overwrite each other's
        files. */
    inline juce::File scratchFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    /** Writes bytes to a new file in the scratch folder; the caller deletes it. */
    inline juce::File writeTempFile (const Bytes& bytes, const juce::String& name)
    {
        auto file = scratchFolder().getNonexistentChildFile (
            juce::File::createLegalFileName (name).upToLastOccurrenceOf (".", false, false),
            name.contains (".") ? "." + name.fromLastOccurrenceOf (".", false, false) : juce::String(), false);
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }
}
