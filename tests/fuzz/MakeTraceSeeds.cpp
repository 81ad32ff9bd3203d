// Writes a starting corpus for fuzz_trace_image_reader into <folder>/trace_image_reader/:
// every PNM form (P1 to P6, raw samples of one and of two bytes, comments, two images in one
// stream) and the BMP codings the reader knows (1, 4, 8, 24 and 32 bits, RLE8 and RLE4, the
// 12-byte OS/2 header). Raw PBM and both PGM forms come from the tracer's own writers; the
// rest is laid out here byte by byte. Each file starts with the threshold byte the target reads.
#include "painting/trace_output/BitmapReaders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;
    namespace fs = std::filesystem;

    constexpr int width = 13, height = 5;   // a row of PBM padding bits, odd BMP row ends

    void save (const fs::path& folder, const std::string& name, const Bytes& bytes)
    {
        std::ofstream out (folder / name, std::ios::binary);
        const uint8_t threshold = 128;
        out.put ((char) threshold);
        out.write ((const char*) bytes.data(), (std::streamsize) bytes.size());
    }

    void append (Bytes& to, const std::string& text) { to.insert (to.end(), text.begin(), text.end()); }

    void appendInt (Bytes& to, uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            to.push_back ((uint8_t) (value >> (8 * i)));
    }

    /** What a writer of the tracer wrote to a stream, as bytes. */
    template <typename Write>
    Bytes written (Write&& write)
    {
        char* data = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream (&data, &size);
        write (stream);
        std::fclose (stream);
        Bytes bytes (data, data + size);
        std::free (data);
        return bytes;
    }

    /** A diagonal band with a grey ramp across it: foreground and background both present. */
    int sample (int x, int y) { return (x + 3 * y) % 7 < 3 ? 20 : 40 + 15 * x; }

    Bytes plainPnm (char kind, int maxval)
    {
        Bytes bytes;
        append (bytes, std::string ("P") + kind + "\n# a comment\n" + std::to_string (width) + " "
                           + std::to_string (height) + "\n");
        if (kind != '1')
            append (bytes, std::to_string (maxval) + "\n");
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int v = sample (x, y);
                if (kind == '1')
                    append (bytes, v < 128 ? "1" : "0");
                else
                    for (int c = 0; c < (kind == '3' ? 3 : 1); ++c)
                        append (bytes, std::to_string (v * maxval / 255) + " ");
            }
        append (bytes, "\n");
        return bytes;
    }

    Bytes rawPpm (int maxval)
    {
        Bytes bytes;
        append (bytes, "P6 " + std::to_string (width) + " " + std::to_string (height) + " " + std::to_string (maxval) + "\n");
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                {
                    const int v = sample (x, y) * maxval / 255;
                    if (maxval >= 256)
                        bytes.push_back ((uint8_t) (v >> 8));
                    bytes.push_back ((uint8_t) v);
                }
        return bytes;
    }

    /** A BMP with the 40-byte header (or the 12-byte OS/2 one), bottom row first. */
    Bytes bmp (int bits, int compression, const Bytes& pixels, bool os2 = false)
    {
        const int entries = bits <= 8 ? 1 << bits : 0, entrySize = os2 ? 3 : 4;
        const uint32_t infoSize = os2 ? 12 : 40, dataOffset = 14 + infoSize + (uint32_t) (entries * entrySize);
        Bytes bytes { 'B', 'M' };
        appendInt (bytes, dataOffset + (uint32_t) pixels.size(), 4);
        appendInt (bytes, 0, 4);
        appendInt (bytes, dataOffset, 4);
        appendInt (bytes, infoSize, 4);
        appendInt (bytes, width, os2 ? 2 : 4);
        appendInt (bytes, height, os2 ? 2 : 4);
        appendInt (bytes, 1, 2);
        appendInt (bytes, (uint32_t) bits, 2);
        if (! os2)
        {
            appendInt (bytes, (uint32_t) compression, 4);
            appendInt (bytes, (uint32_t) pixels.size(), 4);
            appendInt (bytes, 2835, 4);
            appendInt (bytes, 2835, 4);
            appendInt (bytes, (uint32_t) entries, 4);
            appendInt (bytes, 0, 4);
        }
        for (int i = 0; i < entries; ++i)
        {
            const uint32_t grey = (uint32_t) (i * 255 / (entries - 1));
            appendInt (bytes, grey | grey << 8 | grey << 16, entrySize);
        }
        bytes.insert (bytes.end(), pixels.begin(), pixels.end());
        return bytes;
    }

    /** Uncompressed rows of the given depth, each padded to four bytes. */
    Bytes bmpRows (int bits)
    {
        Bytes bytes;
        for (int y = height - 1; y >= 0; --y)
        {
            const size_t start = bytes.size();
            uint32_t buffer = 0;
            int count = 0;
            for (int x = 0; x < width; ++x)
            {
                const int v = sample (x, y);
                if (bits >= 24)
                {
                    appendInt (bytes, (uint32_t) (v | v << 8 | v << 16), bits / 8);
                    continue;
                }
                buffer = buffer << bits | (uint32_t) (bits == 1 ? v >= 128 : v * ((1 << bits) - 1) / 255);
                count += bits;
                if (count == 8)
                {
                    bytes.push_back ((uint8_t) buffer);
                    buffer = 0;
                    count = 0;
                }
            }
            if (count > 0)
                bytes.push_back ((uint8_t) (buffer << (8 - count)));
            while ((bytes.size() - start) % 4 != 0)
                bytes.push_back (0);
        }
        return bytes;
    }

    /** Run-length rows: runs, an absolute run, a delta and the end-of-line and end-of-bitmap codes. */
    Bytes rleRows (bool fourBit)
    {
        const uint8_t dark = fourBit ? 0x12 : 2, light = fourBit ? 0xEF : 250;
        Bytes bytes;
        for (int y = 0; y < height; ++y)
        {
            bytes.insert (bytes.end(), { 5, dark, 4, light });
            bytes.insert (bytes.end(), { 0, 4, light, dark, light, dark });   // absolute, even length
            bytes.insert (bytes.end(), { 0, 0 });                              // end of line
        }
        bytes.insert (bytes.end(), { 0, 2, 1, 1, 2, dark, 0, 1 });   // delta, a run, end of bitmap
        return bytes;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const fs::path folder = fs::path (argv[1]) / "trace_image_reader";
    fs::create_directories (folder);

    potrace_bitmap_t* bm = bitmap_new (width, height);
    greymap* gm = greymap_new (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            bitmap_set (bm, x, y, sample (x, y) < 128);
            greymap_at (gm, x, y) = (int16_t) sample (x, y);
        }
    const Bytes rawPbm = written ([&] (FILE* f) { bitmap_write_pbm (f, bm); });
    save (folder, "pbm-raw", rawPbm);
    save (folder, "pgm-raw", written ([&] (FILE* f) { greymap_write_pgm (f, gm, "a comment", 1, PGM_MODE_CLAMP, 2.2); }));
    save (folder, "pgm-plain", written ([&] (FILE* f) { greymap_write_pgm (f, gm, nullptr, 0, PGM_MODE_CLAMP, 1.0); }));
    bitmap_free (bm);
    greymap_free (gm);

    save (folder, "pbm-plain", plainPnm ('1', 1));
    save (folder, "pgm-plain-deep", plainPnm ('2', 1000));
    save (folder, "ppm-plain", plainPnm ('3', 255));
    save (folder, "ppm-raw", rawPpm (255));
    save (folder, "ppm-raw-16", rawPpm (65535));
    Bytes two = rawPbm;
    const Bytes ppm = plainPnm ('3', 15);
    two.insert (two.end(), ppm.begin(), ppm.end());
    save (folder, "two-images", two);

    for (int bits : { 1, 4, 8, 24, 32 })
        save (folder, "bmp-" + std::to_string (bits), bmp (bits, 0, bmpRows (bits)));
    save (folder, "bmp-rle8", bmp (8, 1, rleRows (false)));
    save (folder, "bmp-rle4", bmp (4, 2, rleRows (true)));
    save (folder, "bmp-os2-8", bmp (8, 0, bmpRows (8), true));
    return 0;
}
