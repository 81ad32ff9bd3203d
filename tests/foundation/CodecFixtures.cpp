/*
 * Builds the byte-level fixtures that the codec tests feed to the decoders: Exif, XMP and ICC
 * payloads, JPEGs encoded into memory through libjpeg with chosen markers, and PNGs written into a
 * vector through libpng. Small parsers walk JPEG segments and PNG chunks so that tests can find
 * fields by offset. patchPngChunk rewrites a chunk's data in place with a fresh checksum, so only
 * the intended field is damaged. Big-endian read and write helpers and MemoryBlock conversions
 * connect the byte vectors to juce calls.
 */
#include "CodecFixtures.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

namespace codecfixtures
{
    std::vector<uint8_t> bytesOf (const std::string& text)
    {
        return { text.begin(), text.end() };
    }

    //==============================================================================
    namespace
    {
        // Appends TIFF fields in the chosen byte order. put32 is two put16 calls, so put32 (8)
        // gives 08 00 00 00 when little and 00 00 00 08 otherwise.
        struct TiffWriter
        {
            bool little;
            std::vector<uint8_t> out;

            void put16 (uint32_t v)
            {
                if (little) { out.push_back ((uint8_t) v); out.push_back ((uint8_t) (v >> 8)); }
                else        { out.push_back ((uint8_t) (v >> 8)); out.push_back ((uint8_t) v); }
            }

            void put32 (uint32_t v)
            {
                if (little) { put16 (v & 0xFFFF); put16 (v >> 16); }
                else        { put16 (v >> 16); put16 (v & 0xFFFF); }
            }

            // Writes one 12-byte directory entry: tag, type, count, then a 4-byte value or offset.
            // An inline short takes the first two bytes and is padded with two zeros, so it sits
            // at the front of the field in either byte order.
            void entry (uint32_t tag, uint32_t type, uint32_t count, uint32_t valueOrOffset, bool inlineShort = false)
            {
                put16 (tag);
                put16 (type);
                put32 (count);
                if (inlineShort) { put16 (valueOrOffset); put16 (0); }
                else             { put32 (valueOrOffset); }
            }
        };

        // "Exif" and two zero bytes come before the TIFF header; entry offsets are counted from
        // the TIFF header.
        constexpr size_t kExifHeader = 6;
        constexpr size_t kFirstEntry = 10; // TIFF header 8 bytes, entry count 2 bytes
    }

    std::vector<uint8_t> exifPayload (bool littleEndian, int orientation)
    {
        TiffWriter w { littleEndian, {} };
        const uint8_t order = littleEndian ? 'I' : 'M';
        w.out = { order, order };
        w.put16 (42);
        // The first directory starts right after the 8-byte TIFF header.
        w.put32 (8);
        w.put16 (5);
        // Data offsets count from the TIFF header: 8 + 2 + 5 * 12 + 4 = 74 lies just past the
        // directory and its next-directory link, where the six-byte string goes. The two 8-byte
        // rationals follow at 80 and 88.
        w.entry (0x010F, 2, 6, 74);                        // Make "Quill"
        w.entry (0x0112, 3, 1, (uint32_t) orientation, true);
        w.entry (0x011A, 5, 1, 80);                        // XResolution 72/1
        w.entry (0x011B, 5, 1, 88);                        // YResolution 72/1
        w.entry (0x0128, 3, 1, 2, true);                   // inches
        w.put32 (0);                                       // no further directory
        // Six characters including the terminating zero, which matches the entry's count of 6.
        for (char c : std::string ("Quill", 6))
            w.out.push_back ((uint8_t) c);
        for (int i = 0; i < 2; ++i)
        {
            w.put32 (72);
            w.put32 (1);
        }

        std::vector<uint8_t> payload { 'E', 'x', 'i', 'f', 0, 0 };
        payload.insert (payload.end(), w.out.begin(), w.out.end());
        return payload;
    }

    size_t exifOrientationValueOffset()
    {
        // 6 + 10 + 12 + 8 = 36: skips the header, the first entry, and the tag, type and count of
        // the orientation entry.
        return kExifHeader + kFirstEntry + 12 + 8;
    }

    std::vector<uint8_t> xmpPayload()
    {
        // The identifier keeps its terminating zero byte, 29 bytes in all, and the packet follows
        // straight after it.
        std::vector<uint8_t> p = bytesOf (std::string ("http://ns.adobe.com/xap/1.0/", 29));
        const auto packet = bytesOf ("<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                                     "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                     "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Quill tests\"/>"
                                     "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>");
        p.insert (p.end(), packet.begin(), packet.end());
        return p;
    }

    std::vector<uint8_t> iccPayload()
    {
        // A 128-byte header plus a four-byte tag count left at 0; the size field at offset 0
        // covers all 132 bytes.
        std::vector<uint8_t> profile (132, 0);
        writeBigEndian32 (profile.data(), 132);
        profile[8] = 2;
        profile[9] = 0x10;
        std::memcpy (&profile[12], "mntrRGB XYZ ", 12);
        std::memcpy (&profile[36], "acsp", 4);
        writeBigEndian32 (&profile[68], 0x0000F6D6); // D50 white point
        writeBigEndian32 (&profile[72], 0x00010000);
        writeBigEndian32 (&profile[76], 0x0000D32D);

        // The identifier and its zero byte are followed by a sequence number of 1 and a count of
        // 1, so the profile fits in one marker.
        std::vector<uint8_t> p = bytesOf (std::string ("ICC_PROFILE", 12));
        p.push_back (1);
        p.push_back (1);
        p.insert (p.end(), profile.begin(), profile.end());
        return p;
    }

    std::vector<Marker> photoMarkers()
    {
        // The Exif block's orientation 6 is the value that the orientation tests rewrite to 1.
        return { { JPEG_APP0 + 1, exifPayload (true, 6) },
                 { JPEG_APP0 + 1, xmpPayload() },
                 { JPEG_APP0 + 2, iccPayload() },
                 { JPEG_COM, bytesOf ("Made by the Quillmere tests") } };
    }

    //==============================================================================
    std::vector<uint8_t> makeJpeg (const JpegRecipe& recipe)
    {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        // The standard error handler exits the process instead of returning, so there is no
        // failure path here.
        cinfo.err = jpeg_std_error (&err);
        jpeg_create_compress (&cinfo);

        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        // libjpeg allocates and grows buffer itself; the bytes are copied out before it is
        // released with free.
        jpeg_mem_dest (&cinfo, &buffer, &size);

        cinfo.image_width = (JDIMENSION) recipe.width;
        cinfo.image_height = (JDIMENSION) recipe.height;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on in_color_space, so they must be set after it. JFIF and density
        // come after the defaults, which would otherwise overwrite them.
        jpeg_set_defaults (&cinfo);
        cinfo.write_JFIF_header = recipe.writeJfif ? TRUE : FALSE;
        cinfo.density_unit = (UINT8) recipe.densityUnit;
        cinfo.X_density = (UINT16) recipe.densityX;
        cinfo.Y_density = (UINT16) recipe.densityY;
        if (recipe.progressive)
            jpeg_simple_progression (&cinfo);

        jpeg_start_compress (&cinfo, TRUE);
        // libjpeg only accepts markers after jpeg_start_compress and before the first scanline.
        for (const auto& m : recipe.markers)
            jpeg_write_marker (&cinfo, m.code, m.payload.data(), (unsigned int) m.payload.size());

        std::vector<JSAMPLE> row ((size_t) recipe.width * 3);
        // Every row is the same grey ramp, from 0 at the first column to 255 at the last; with
        // width 256, x * 255 / 255 = x. max keeps width 1 from dividing by zero.
        for (int x = 0; x < recipe.width; ++x)
            row[(size_t) x * 3] = row[(size_t) x * 3 + 1] = row[(size_t) x * 3 + 2] = (JSAMPLE) (x * 255 / std::max (1, recipe.width - 1));

        while (cinfo.next_scanline < cinfo.image_height)
        {
            JSAMPROW r = row.data();
            jpeg_write_scanlines (&cinfo, &r, 1);
        }

        jpeg_finish_compress (&cinfo);
        std::vector<uint8_t> result (buffer, buffer + size);
        jpeg_destroy_compress (&cinfo);
        free (buffer);
        return result;
    }

    std::vector<Marker> jpegSegments (const std::vector<uint8_t>& jpeg)
    {
        std::vector<Marker> segments;
        size_t i = 2;

        while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF)
        {
            const int code = jpeg[i + 1];
            // The start of scan ends the walk, because entropy-coded data follows it rather than
            // more segments.
            if (code == 0xDA)
                break;

            const size_t length = ((size_t) jpeg[i + 2] << 8) | jpeg[i + 3];
            // A length counts its own two bytes, so anything below 2 is malformed, and a length
            // past the end also stops the walk. Payloads leave out the length field.
            if (length < 2 || i + 2 + length > jpeg.size())
                break;

            segments.push_back ({ code, { jpeg.begin() + (long) i + 4, jpeg.begin() + (long) (i + 2 + length) } });
            i += 2 + length;
        }

        return segments;
    }

    bool readJfifDensity (const std::vector<uint8_t>& jpeg, int& unit, int& x, int& y)
    {
        const auto segments = jpegSegments (jpeg);

        // The JFIF payload is "JFIF" and a zero byte (5 bytes), then two version bytes, the unit
        // at 7 and the big-endian densities at 8 and 10. It must be the first segment.
        if (segments.empty() || segments[0].code != JPEG_APP0 || segments[0].payload.size() < 12
             || std::memcmp (segments[0].payload.data(), "JFIF", 5) != 0)
            return false;

        const auto& p = segments[0].payload;
        unit = p[7];
        x = (p[8] << 8) | p[9];
        y = (p[10] << 8) | p[11];
        return true;
    }

    //==============================================================================
    namespace
    {
        // libpng's write callback; the io pointer is the output vector registered with
        // png_set_write_fn.
        void appendToVector (png_structp png, png_bytep data, size_t length)
        {
            auto* out = static_cast<std::vector<uint8_t>*> (png_get_io_ptr (png));
            out->insert (out->end(), data, data + length);
        }

        uint32_t crc32Of (const uint8_t* data, size_t size)
        {
            // CRC-32 computed bit by bit with the reflected polynomial and all-ones start and
            // finish, as PNG chunk checksums use. 0 - (crc & 1) is all ones only when the low bit
            // is set, so the polynomial is XORed in only then.
            uint32_t crc = 0xFFFFFFFFu;
            for (size_t i = 0; i < size; ++i)
            {
                crc ^= data[i];
                for (int k = 0; k < 8; ++k)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
            return crc ^ 0xFFFFFFFFu;
        }

        /** Offset of the chunk's length field, or npos. */
        size_t findChunk (const std::vector<uint8_t>& png, const char* type)
        {
            // Starts after the 8-byte signature. Each chunk spans 12 + length bytes (length, type,
            // data, checksum), and the first chunk of the type wins.
            size_t i = 8;
            while (i + 12 <= png.size())
            {
                const uint32_t length = readBigEndian32 (&png[i]);
                if (std::memcmp (&png[i + 4], type, 4) == 0)
                    return i;
                i += 12 + (size_t) length;
            }
            return std::string::npos;
        }
    }

    std::vector<uint8_t> makePng (const PngRecipe& recipe)
    {
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct (png);
        // libpng jumps back here on any error, and the jump becomes an exception.
        if (setjmp (png_jmpbuf (png)))
            throw std::runtime_error ("libpng failed to write a fixture");

        png_set_write_fn (png, &out, appendToVector, nullptr);
        png_set_IHDR (png, info, (png_uint_32) recipe.width, (png_uint_32) recipe.height, recipe.bitDepth, recipe.colourType,
                      recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

        // Sample formulas: x = 2 gives red 90 and alpha 135, y = 1 gives green 70; values wrap to
        // a byte when stored.
        const auto red   = [] (int x) { return 40 * x + 10; };
        const auto green = [] (int y) { return 50 * y + 20; };
        const auto alpha = [] (int x) { return 255 - 60 * x; };

        std::vector<png_color> palette;
        if (recipe.colourType == PNG_COLOR_TYPE_PALETTE)
        {
            // One palette entry per pixel, and the pixel at (x, y) uses index y * width + x, so a
            // 20 x 12 image fills 240 entries; width times height must fit in the palette.
            for (int y = 0; y < recipe.height; ++y)
                for (int x = 0; x < recipe.width; ++x)
                    palette.push_back ({ (png_byte) red (x), (png_byte) green (y), 90 });
            png_set_PLTE (png, info, palette.data(), (int) palette.size());
            if (recipe.paletteTransparency)
            {
                // A single tRNS entry makes palette index 0 fully transparent and leaves the rest
                // opaque.
                png_byte transparent = 0;
                png_set_tRNS (png, info, &transparent, 1, nullptr);
            }
        }

        if (recipe.withPhys)
            png_set_pHYs (png, info, recipe.physX, recipe.physY, recipe.physUnit);

        png_write_info (png, info);

        // Read after png_write_info, so it reflects the colour type: 4 for RGBA, 1 for palette.
        const int channels = png_get_channels (png, info);
        const int sampleBytes = recipe.bitDepth / 8;
        std::vector<uint8_t> image ((size_t) recipe.width * (size_t) recipe.height * (size_t) (channels * sampleBytes));
        std::vector<png_bytep> rows ((size_t) recipe.height);

        for (int y = 0; y < recipe.height; ++y)
        {
            uint8_t* row = image.data() + (size_t) y * (size_t) recipe.width * (size_t) (channels * sampleBytes);
            rows[(size_t) y] = row;

            for (int x = 0; x < recipe.width; ++x)
            {
                std::vector<int> samples;
                switch (recipe.colourType)
                {
                    case PNG_COLOR_TYPE_GRAY:       samples = { red (x) }; break;
                    case PNG_COLOR_TYPE_GRAY_ALPHA: samples = { red (x), alpha (x) }; break;
                    case PNG_COLOR_TYPE_PALETTE:    samples = { y * recipe.width + x }; break;
                    case PNG_COLOR_TYPE_RGB_ALPHA:  samples = { red (x), green (y), 90, alpha (x) }; break;
                    default:                        samples = { red (x), green (y), 90 }; break;
                }

                for (int s : samples)
                {
                    *row++ = (uint8_t) s;
                    if (sampleBytes == 2)
                        *row++ = (uint8_t) s; // 16 bits: s * 257, high byte first
                }
            }
        }

        // The row pointers index into one contiguous buffer that stays alive until the write ends.
        png_write_image (png, rows.data());
        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return out;
    }

    std::vector<uint8_t> pngChunk (const std::vector<uint8_t>& png, const char* type)
    {
        const size_t at = findChunk (png, type);
        if (at == std::string::npos)
            return {};
        const size_t length = readBigEndian32 (&png[at]);
        // Returns only the data, without length, type or checksum, or an empty vector if there is
        // no such chunk.
        return { png.begin() + (long) at + 8, png.begin() + (long) (at + 8 + length) };
    }

    void patchPngChunk (std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
    {
        const size_t at = findChunk (png, type);
        // The size must match, so no later offset moves. The new checksum covers the type and the
        // data, starting at at + 4 for 4 + size bytes.
        if (at == std::string::npos || readBigEndian32 (&png[at]) != data.size())
            throw std::runtime_error ("no such chunk of that size");
        std::memcpy (&png[at + 8], data.data(), data.size());
        writeBigEndian32 (&png[at + 8 + data.size()], crc32Of (&png[at + 4], 4 + data.size()));
    }

    uint32_t readBigEndian32 (const uint8_t* p)
    {
        // High byte first: 00 00 00 0D reads as 13.
        return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3];
    }

    void writeBigEndian32 (uint8_t* p, uint32_t value)
    {
        p[0] = (uint8_t) (value >> 24);
        p[1] = (uint8_t) (value >> 16);
        p[2] = (uint8_t) (value >> 8);
        p[3] = (uint8_t) value;
    }

    //==============================================================================
    juce::MemoryBlock toBlock (const std::vector<uint8_t>& bytes)
    {
        return { bytes.data(), bytes.size() };
    }

    std::vector<uint8_t> toBytes (const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*> (data);
        return { p, p + size };
    }

    std::vector<uint8_t> toBytes (const juce::MemoryBlock& block)
    {
        return toBytes (block.getData(), block.getSize());
    }
}
