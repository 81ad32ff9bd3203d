/*
 * Reads PNM (P1 to P6) and plain or run-length BMP images, one per call, into either a tracing
 * bitmap or a grey-map, and writes and previews bitmaps. readImage recognises the format from the
 * first two characters and hands the pixels to a sink: BitmapSink thresholds them into bits and
 * GreySink scales them to 0..255, and the format readers are templates over the sink. Errors
 * travel as exceptions that readImage turns into return codes: 0 complete, 1 truncated but kept,
 * -1 too large or out of memory, -2 format error with its text in the sink's error variable, -3
 * end of stream, -4 unknown format. The BMP reader depends on the shared byte counters in bmp,
 * which readImage resets before each BMP.
 */
#include "BitmapReaders.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// These hold the text of the last format error, set by readImage for the sink that failed; they
// are not cleared on success.
const char* bitmap_read_error = nullptr;
const char* greymap_read_error = nullptr;

//==============================================================================
potrace_bitmap_t* bitmap_new (int width, int height)
{
    // Non-positive sizes and areas above greymap_max_samples give null, as does a failed
    // allocation below.
    if (width <= 0 || height <= 0 || (int64_t) width * height > greymap_max_samples)
        return nullptr;
    auto* bm = new (std::nothrow) potrace_bitmap_t;
    if (bm == nullptr)
        return nullptr;
    bm->w = width;
    bm->h = height;
    // dy is the row length in words, rounded up. A width one more than bitmap_word_bits takes two
    // words, and the unused bits of the last word stay zero.
    bm->dy = (width + bitmap_word_bits - 1) / bitmap_word_bits;
    // Zeroed by the allocator: a large map comes straight from fresh pages, so the part a short
    // file never reaches costs neither time nor memory.
    bm->map = static_cast<potrace_word*> (std::calloc ((size_t) bm->dy * (size_t) height, sizeof (potrace_word)));
    if (bm->map == nullptr)
    {
        delete bm;
        return nullptr;
    }
    return bm;
}

void bitmap_free (potrace_bitmap_t* bm)
{
    if (bm != nullptr)
        std::free (bm->map);
    delete bm;
}

void bitmap_clear (potrace_bitmap_t* bm, int c)
{
    // Whole words are filled, so with a non-zero c the padding bits past w are set too.
    std::fill_n (bm->map, (size_t) bm->dy * (size_t) bm->h, c ? ~(potrace_word) 0 : (potrace_word) 0);
}

namespace
{
    potrace_word& wordOf (const potrace_bitmap_t* bm, int x, int y)
    {
        // Rows are dy words apart. No bounds are checked, so x and y must lie inside the map.
        return bm->map[(size_t) y * (size_t) bm->dy + (size_t) (x / bitmap_word_bits)];
    }

    potrace_word maskOf (int x)
    {
        // The leftmost pixel is the most significant bit: x = 0 uses the top bit of its word.
        return (potrace_word) 1 << (bitmap_word_bits - 1 - x % bitmap_word_bits);
    }
}

bool bitmap_get (const potrace_bitmap_t* bm, int x, int y)
{
    return (wordOf (bm, x, y) & maskOf (x)) != 0;
}

void bitmap_set (potrace_bitmap_t* bm, int x, int y, bool value)
{
    if (value)
        wordOf (bm, x, y) |= maskOf (x);
    else
        wordOf (bm, x, y) &= ~maskOf (x);
}

//==============================================================================
int read_ws_char (FILE* stream)
{
    // Skips whitespace and '#' comments that run to a line end; a comment that reaches the end of
    // the stream gives EOF. It reads the first character of each image, so blank space between
    // images is allowed.
    for (;;)
    {
        int c = std::fgetc (stream);
        if (c == '#')
        {
            while (c != '\n' && c != '\r' && c != EOF)
                c = std::fgetc (stream);
            if (c == EOF)
                return EOF;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f')
            return c;
    }
}

namespace
{
    // The next character that is not part of a comment.
    int nextOutsideComments (FILE* stream)
    {
        int c = std::fgetc (stream);
        // A comment's line end is consumed with it, and the loop also handles comments that follow
        // one another.
        while (c == '#')
        {
            while (c != '\n' && c != '\r' && c != EOF)
                c = std::fgetc (stream);
            if (c != EOF)
                c = std::fgetc (stream);
        }
        return c;
    }
}

int read_number (FILE* stream)
{
    int c = nextOutsideComments (stream);
    // Any non-digit is skipped, not only whitespace, so a '-' sign is dropped and "-5" reads as 5.
    while (c != EOF && (c < '0' || c > '9'))
        c = nextOutsideComments (stream);
    if (c == EOF)
        return -1;
    int64_t value = 0;
    bool tooLong = false;
    // Digits are read directly, so a '#' straight after a number ends it and is left for the next
    // call: "12#x\n34" gives 12, then 34.
    while (c >= '0' && c <= '9')
    {
        value = value * 10 + (c - '0');
        // Once past INT_MAX, the value is pinned there so the 64-bit accumulator cannot overflow
        // on long digit strings; the result is then -2.
        tooLong = tooLong || value > INT_MAX;
        if (tooLong)
            value = INT_MAX;
        c = std::fgetc (stream);
    }
    // The character after the digits is pushed back, so readPnm can consume the single separator
    // before binary data itself.
    if (c != EOF)
        std::ungetc (c, stream);
    return tooLong ? -2 : (int) value;
}

int read_bit (FILE* stream)
{
    int c = nextOutsideComments (stream);
    // Every character other than 0 or 1 is skipped, so P1 bits may be run together without spaces.
    while (c != EOF && c != '0' && c != '1')
        c = nextOutsideComments (stream);
    return c == EOF ? -1 : c - '0';
}

//==============================================================================
namespace
{
    // position counts bytes since the start of the BMP file, and rowBytes counts bytes since the
    // last row reset. bmp_forward and bmp_pad depend on every byte passing through bmp_read_int.
    struct BmpCounters
    {
        unsigned int position = 0;
        unsigned int rowBytes = 0;
    } bmp;
}

int bmp_read_int (FILE* stream, int n, unsigned int* value)
{
    unsigned int v = 0;
    for (int i = 0; i < n; ++i)
    {
        const int c = std::fgetc (stream);
        if (c == EOF)
            return 1;
        // Bytes are read little-endian, so 0x34 then 0x12 give 0x1234. On a short read the value
        // is left unchanged and 1 is returned, but the bytes already read still count.
        v |= (unsigned int) c << (8 * i);
        ++bmp.position;
        ++bmp.rowBytes;
    }
    *value = v;
    return 0;
}

void bmp_pad_reset()
{
    bmp.rowBytes = 0;
}

int bmp_pad (FILE* stream)
{
    unsigned int ignored = 0;
    // Pads the row to a multiple of four bytes: after 5 bytes, three more are skipped; after 8,
    // none are.
    const unsigned int padding = (4 - bmp.rowBytes % 4) % 4;
    for (unsigned int i = 0; i < padding; ++i)
        if (bmp_read_int (stream, 1, &ignored) != 0)
            return 1;
    return 0;
}

int bmp_forward (FILE* stream, unsigned int p)
{
    unsigned int ignored = 0;
    // Only moves forward: when position is already at or past p, nothing is read and 0 is
    // returned.
    while (bmp.position < p)
        if (bmp_read_int (stream, 1, &ignored) != 0)
            return 1;
    return 0;
}

//==============================================================================
namespace
{
    // EndOfStream marks a short file and becomes a format error or a truncated result in
    // readImage. FormatError carries the message, and OutOfMemory also covers images over
    // greymap_max_samples.
    struct EndOfStream {};
    struct FormatError { const char* text; };
    struct OutOfMemory {};

    // What a pixel becomes: a bit of a tracing bitmap, by the threshold.
    struct BitmapSink
    {
        double threshold = 0.5;
        potrace_bitmap_t* image = nullptr;

        void create (int w, int h)
        {
            if ((image = bitmap_new (w, h)) == nullptr)
                throw OutOfMemory();
        }
        void release() { bitmap_free (image); image = nullptr; }
        int width() const { return image->w; }
        int height() const { return image->h; }
        void bit (int x, int y, int b) { bitmap_set (image, x, y, b != 0); }
        // A pixel is set (foreground) when v is at most threshold × maxval. With threshold 0.5 and
        // maxval 255, 127 is set and 128 is clear.
        void grey (int x, int y, int64_t v, int64_t maxval) { bitmap_set (image, x, y, ! ((double) maxval * threshold < (double) v)); }
        // sum is R + G + B, so it is compared with three times the grey limit.
        void rgb (int x, int y, int64_t sum, int64_t maxval) { bitmap_set (image, x, y, ! (3 * threshold * (double) maxval < (double) sum)); }
        // Table entries already hold the bit, so colour-mapped and true-colour BMP pixels share
        // one test against 3 × threshold × 255.
        int entry (int sum) const { return (double) sum <= 3 * threshold * 255 ? 1 : 0; }
        void fromEntry (int x, int y, int e) { bitmap_set (image, x, y, e != 0); }
        void outsideTable (int x, int y) { bitmap_set (image, x, y, false); }
        // One-bit BMP: the darker of the first two entries is foreground, whatever the threshold.
        void oneBit (int x, int y, int b, const std::vector<int>&, int sum0, int sum1) { bitmap_set (image, x, y, (b ^ (sum0 < sum1 ? 1 : 0)) != 0); }
        static const char*& error() { return bitmap_read_error; }
    };

    // What a pixel becomes: a grey sample, 0 black to 255 white.
    struct GreySink
    {
        greymap* image = nullptr;

        void create (int w, int h)
        {
            if ((image = greymap_new (w, h)) == nullptr)   // every sample 0
                throw OutOfMemory();
        }
        void release() { greymap_free (image); image = nullptr; }
        int width() const { return image->width; }
        int height() const { return image->height; }
        void set (int x, int y, int64_t v) { greymap_at (image, x, y) = (int16_t) std::clamp<int64_t> (v, 0, 255); }
        // A PBM 1 is black, so it becomes 0.
        void bit (int x, int y, int b) { set (x, y, b ? 0 : 255); }
        // This is integer scaling to 0..255: with maxval 65535, a sample of 32768 gives 127.
        void grey (int x, int y, int64_t v, int64_t maxval) { set (x, y, v * 255 / maxval); }
        // 85 is 255 / 3, so this is the channel mean scaled to 0..255: white at maxval 255 gives
        // 765 × 85 / 255 = 255.
        void rgb (int x, int y, int64_t sum, int64_t maxval) { set (x, y, sum * 85 / maxval); }
        int entry (int sum) const { return sum / 3; }
        void fromEntry (int x, int y, int e) { set (x, y, e); }
        void outsideTable (int x, int y) { set (x, y, 255); }
        // One-bit images always have at least two table entries, because readBmp refuses fewer.
        void oneBit (int x, int y, int b, const std::vector<int>& table, int, int) { set (x, y, table[(size_t) b]); }
        static const char*& error() { return greymap_read_error; }
    };

    int getByte (FILE* stream)
    {
        const int c = std::fgetc (stream);
        if (c == EOF)
            throw EndOfStream();
        return c;
    }

    template <typename Sink>
    void readPnm (FILE* stream, int kind, Sink& sink)
    {
        // Kinds 1 to 3 are the plain forms P1 to P3, and 4 to 6 are their binary forms.
        const char* invalid = kind == 1 || kind == 4 ? "invalid pbm file" : kind == 2 || kind == 5 ? "invalid pgm file" : "invalid ppm file";
        const int w = read_number (stream), h = read_number (stream);
        // EOF (-1) and overflow (-2) from read_number land here too, so a header cut short is a
        // format error, not a truncated image.
        if (w <= 0 || h <= 0)
            throw FormatError { invalid };
        if ((int64_t) w * h > greymap_max_samples)
            throw OutOfMemory();

        int maxval = 1;
        if (kind != 1 && kind != 4)
        {
            maxval = read_number (stream);
            if (maxval <= 0)
                throw FormatError { invalid };
        }
        // Binary data starts after exactly one separator character, which read_number left unread.
        if (kind >= 4 && std::fgetc (stream) == EOF)
            throw FormatError { invalid };
        // From here on the image exists, so a later end of stream yields a truncated image rather
        // than an error.
        sink.create (w, h);

        // Samples above the maximum value are taken as the maximum.
        auto sample = [&] () -> int64_t
        {
            int64_t v;
            if (kind <= 3)
            {
                v = read_number (stream);
                if (v == -1)
                    throw EndOfStream();
                // Only the overflow result -2 reaches this test.
                if (v < 0)
                    throw FormatError { invalid };
            }
            else
            {
                v = getByte (stream);
                // Samples take two bytes, big-endian, when maxval is 256 or more.
                if (maxval >= 256)
                    v = (v << 8) | getByte (stream);
            }
            return std::min<int64_t> (v, maxval);
        };

        // The file's first row is stored at y = h - 1, because y grows upward in these maps;
        // bitmap_write_pbm writes rows back in the same order.
        for (int y = h - 1; y >= 0; --y)
        {
            if (kind == 4)
            {
                // Each P4 row starts on a byte boundary: w = 10 takes two bytes, with the last six
                // bits unused.
                for (int x = 0; x < w; x += 8)
                {
                    const int byte = getByte (stream);
                    for (int k = 0; k < 8 && x + k < w; ++k)   // padding bits are dropped
                        sink.bit (x + k, y, (byte >> (7 - k)) & 1);
                }
                continue;
            }
            for (int x = 0; x < w; ++x)
            {
                if (kind == 1)
                {
                    const int b = read_bit (stream);
                    if (b < 0)
                        throw EndOfStream();
                    sink.bit (x, y, b);
                }
                else if (kind == 2 || kind == 5)
                {
                    sink.grey (x, y, sample(), maxval);
                }
                else
                {
                    const int64_t r = sample(), g = sample(), b = sample();
                    sink.rgb (x, y, r + g + b, maxval);
                }
            }
        }
    }

    unsigned int bmpInt (FILE* stream, int n)
    {
        unsigned int v = 0;
        if (bmp_read_int (stream, n, &v) != 0)
            throw EndOfStream();
        return v;
    }

    template <typename Sink>
    void readBmp (FILE* stream, Sink& sink)
    {
        const char* invalid = "invalid bmp file";
        // The header must be complete: an end of the stream there is a format error.
        unsigned int fileSize = 0, dataOffset = 0, infoSize = 0, width = 0, height = 0, planes = 0, bits = 0,
                     compression = 0, colours = 0, entrySize = 4;
        try
        {
            fileSize = bmpInt (stream, 4);
            bmpInt (stream, 4);
            dataOffset = bmpInt (stream, 4);
            infoSize = bmpInt (stream, 4);
            // 40 and 64 are the long info headers with 4-byte sizes; 12 is the short one with
            // 2-byte sizes and 3-byte table entries.
            if (infoSize == 40 || infoSize == 64)
            {
                width = bmpInt (stream, 4);
                height = bmpInt (stream, 4);
                planes = bmpInt (stream, 2);
                bits = bmpInt (stream, 2);
                compression = bmpInt (stream, 4);
                // Three fields unused here, then the colour count, then one more.
                bmpInt (stream, 4);
                bmpInt (stream, 4);
                bmpInt (stream, 4);
                colours = bmpInt (stream, 4);
                bmpInt (stream, 4);
            }
            else if (infoSize == 12)
            {
                entrySize = 3;
                width = bmpInt (stream, 2);
                height = bmpInt (stream, 2);
                planes = bmpInt (stream, 2);
                bits = bmpInt (stream, 2);
            }
            else
            {
                throw FormatError { invalid };
            }
            // Skips anything a longer header holds beyond the fields read, to 14 file-header bytes
            // plus infoSize.
            if (bmp_forward (stream, infoSize + 14) != 0)
                throw FormatError { invalid };
        }
        catch (const EndOfStream&)
        {
            throw FormatError { invalid };
        }
        if (planes != 1)
            throw FormatError { "cannot handle bmp planes" };
        if (bits == 16)
            throw FormatError { "cannot handle bmp 16-bit coding" };
        // Top-down files store a negative height; such sizes are refused. A colour table
        // longer than the depth can index is read whole (the 12-byte form's pixels follow
        // it), but only the entries an index can reach are kept.
        if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
            throw FormatError { invalid };
        // A count of 0 means a full table for the depth: 8 bits give 256 entries.
        if (bits <= 8 && colours == 0)
            colours = 1u << bits;
        // A one-bit image needs two entries so the darker one can be chosen.
        if (bits == 0 || (bits == 1 && colours < 2))
            throw FormatError { invalid };
        if ((int64_t) width * height > greymap_max_samples)
            throw OutOfMemory();

        std::vector<int> table;
        int sum0 = 0, sum1 = 0;
        try
        {
            if (bits <= 8)
                for (unsigned int i = 0; i < colours; ++i)
                {
                    const unsigned int c = bmpInt (stream, (int) entrySize);
                    // Entries are stored blue, green, red, and the masks drop any fourth byte;
                    // only the sum of the three is kept.
                    const int sum = (int) (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff));
                    if (i < (1u << bits))
                        table.push_back (sink.entry (sum));
                    if (i == 0)
                        sum0 = sum;
                    else if (i == 1)
                        sum1 = sum;
                }
            if (infoSize != 12 && bmp_forward (stream, dataOffset) != 0)
                throw FormatError { invalid };
        }
        catch (const EndOfStream&)
        {
            throw FormatError { invalid };
        }

        const int w = (int) width, h = (int) height;
        sink.create (w, h);
        // Positions out of range, which run-length data can produce, are dropped, and indices past
        // the kept table go to outsideTable.
        auto pixel = [&] (int x, int y, unsigned int index)
        {
            if (x < 0 || y < 0 || x >= w || y >= h)
                return;
            if (index < table.size())
                sink.fromEntry (x, y, table[index]);
            else
                sink.outsideTable (x, y);
        };
        auto pad = [&]
        {
            if (bmp_pad (stream) != 0)
                throw EndOfStream();
        };

        // Worked out wide: a stated compression must not wrap round into a plain depth.
        const uint64_t coding = bits + 256 * (uint64_t) compression;
        if (coding == 1)
        {
            // BMP rows are stored bottom-up, so y counts up from 0, matching the upward y of the
            // maps.
            for (int y = 0; y < h; ++y)
            {
                bmp_pad_reset();
                for (int x = 0; x < w; x += 8)
                {
                    const unsigned int byte = bmpInt (stream, 1);
                    for (int k = 0; k < 8 && x + k < w; ++k)
                        sink.oneBit (x + k, y, (int) ((byte >> (7 - k)) & 1), table, sum0, sum1);
                }
                pad();
            }
        }
        else if (coding >= 2 && coding <= 8)
        {
            for (int y = 0; y < h; ++y)
            {
                bmp_pad_reset();
                uint32_t buffer = 0;
                int count = 0;
                for (int x = 0; x < w; ++x)
                {
                    // Each new byte enters the buffer below the bits still unused. With 4 bits,
                    // byte 0xAB yields index 0xA and then 0xB, the buffer shifting left after
                    // each.
                    if (count < (int) bits)
                    {
                        buffer |= bmpInt (stream, 1) << (24 - count);
                        count += 8;
                    }
                    const unsigned int index = buffer >> (32 - bits);
                    buffer <<= bits;
                    count -= (int) bits;
                    pixel (x, y, index);
                }
                pad();
            }
        }
        else if (coding == 24 || coding == 32)
        {
            for (int y = 0; y < h; ++y)
            {
                bmp_pad_reset();
                for (int x = 0; x < w; ++x)
                {
                    // Each pixel is 3 or 4 bytes, and the masks ignore a fourth byte. There is no
                    // table, so entry is computed per pixel.
                    const unsigned int c = bmpInt (stream, (int) bits / 8);
                    sink.fromEntry (x, y, sink.entry ((int) (((c >> 16) & 0xff) + ((c >> 8) & 0xff) + (c & 0xff))));
                }
                pad();
            }
        }
        else if (coding == 8 + 256 || coding == 4 + 512)
        {
            const bool eightBit = coding == 8 + 256;
            int x = 0, y = 0;
            for (;;)
            {
                // Each step reads a count b and a value c; b = 0 makes c an escape code.
                const unsigned int b = bmpInt (stream, 1), c = bmpInt (stream, 1);
                if (b > 0)
                {
                    if (eightBit)
                    {
                        // An 8-bit run may wrap onto the next row, while a 4-bit run stops at the
                        // row end.
                        for (unsigned int i = 0; i < b; ++i)
                        {
                            if (x >= w)
                            {
                                x = 0;
                                ++y;
                            }
                            if (y >= h)
                                break;
                            pixel (x, y, c);
                            ++x;
                        }
                    }
                    else
                    {
                        for (unsigned int i = 0; i < b && x < w && y < h; ++i)
                        {
                            // A 4-bit run alternates the high and low nibble of c, high first.
                            pixel (x, y, i % 2 == 0 ? c >> 4 : c & 15);
                            ++x;
                        }
                    }
                }
                else if (c == 0)
                {
                    ++y;
                    x = 0;
                }
                else if (c == 1)
                {
                    break;
                }
                else if (c == 2)
                {
                    // A delta moves x and y on by the next two bytes; the pixels it skips keep
                    // their initial value.
                    x += (int) bmpInt (stream, 1);
                    y += (int) bmpInt (stream, 1);
                }
                else
                {
                    // An absolute run of c literal indices; 4-bit indices come two to a byte, high
                    // nibble first.
                    unsigned int byte = 0;
                    for (unsigned int i = 0; i < c; ++i)
                    {
                        if (x >= w)
                        {
                            x = 0;
                            ++y;
                        }
                        unsigned int index;
                        if (eightBit)
                            index = bmpInt (stream, 1);
                        else
                        {
                            if (i % 2 == 0)
                                byte = bmpInt (stream, 1);
                            index = i % 2 == 0 ? byte >> 4 : byte & 15;
                        }
                        if (y < h)
                            pixel (x, y, index);
                        ++x;
                    }
                    // Absolute runs end on a 2-byte boundary, so an odd number of bytes read is
                    // followed by one pad byte. In 4-bit mode c = 5 reads three bytes and pads,
                    // while c = 3 reads two and does not.
                    if (eightBit ? (c & 1) != 0 : ((c + 1) & 2) != 0)
                        bmpInt (stream, 1);
                }
                // Deltas and wrapped runs can move anywhere: keep the counters bounded.
                x = std::min (x, w);
                y = std::min (y, h);
            }
        }
        else
        {
            throw FormatError { invalid };
        }
        bmp_forward (stream, fileSize);   // to the next image; a short file is no error here
    }

    template <typename Sink>
    int readImage (FILE* stream, Sink& sink)
    {
        // Only whitespace or comments left before the end gives -3.
        const int c1 = read_ws_char (stream);
        if (c1 == EOF)
            return -3;
        // The second character is read raw; for an unknown format both characters stay consumed.
        const int c2 = std::fgetc (stream);
        try
        {
            try
            {
                if (c1 == 'P' && c2 >= '1' && c2 <= '6')
                {
                    readPnm (stream, c2 - '0', sink);
                    return 0;
                }
                if (c1 == 'B' && c2 == 'M')
                {
                    // The counters restart for each BMP, and the two magic bytes already read make
                    // offsets relative to the start of the file.
                    bmp.position = 2;
                    bmp.rowBytes = 0;
                    readBmp (stream, sink);
                    return 0;
                }
                return -4;
            }
            catch (const EndOfStream&)
            {
                // An end of stream before the image was allocated means the header was cut short,
                // which is an error. After allocation the partial image is returned with 1, and
                // unread pixels keep their initial value.
                if (sink.image == nullptr)
                    throw FormatError { c1 == 'B' ? "invalid bmp file" : "invalid pnm file" };
                return 1;
            }
        }
        catch (const FormatError& error)
        {
            // Format errors from the readers and the one thrown just above end here, and a partly
            // filled image is freed.
            sink.release();
            Sink::error() = error.text;
            return -2;
        }
        catch (const OutOfMemory&)
        {
            sink.release();
            return -1;
        }
    }
}

int bitmap_read (FILE* stream, double threshold, potrace_bitmap_t** bitmap)
{
    BitmapSink sink;
    sink.threshold = threshold;
    const int result = readImage (stream, sink);
    // The output pointer is written only for a complete or truncated image; for any other result
    // it is left as it was.
    if (result == 0 || result == 1)
        *bitmap = sink.image;
    return result;
}

int greymap_read (FILE* stream, greymap** gm)
{
    GreySink sink;
    const int result = readImage (stream, sink);
    if (result == 0 || result == 1)
        *gm = sink.image;
    return result;
}

//==============================================================================
int bitmap_write_pbm (FILE* stream, const potrace_bitmap_t* bm)
{
    // Rows go out top first (y = h - 1), the inverse of readPnm, so a written bitmap reads back
    // the same.
    std::fprintf (stream, "P4\n%d %d\n", bm->w, bm->h);
    for (int y = bm->h - 1; y >= 0; --y)
        for (int x = 0; x < bm->w; x += 8)
        {
            int byte = 0;
            // Pixels are packed 8 to a byte, most significant bit first, and the tail of a row is
            // padded with zero bits.
            for (int k = 0; k < 8 && x + k < bm->w; ++k)
                byte |= (bitmap_get (bm, x + k, y) ? 1 : 0) << (7 - k);
            std::fputc (byte, stream);
        }
    // ferror also catches earlier fputc failures, which are not checked one by one.
    return std::fflush (stream) != 0 || std::ferror (stream) ? 1 : 0;
}

int bitmap_print (FILE* stream, const potrace_bitmap_t* bm)
{
    const int w = bm->w, h = bm->h;
    const int sw = std::min (w, 79);
    // A character cell is taller than wide, so rows are scaled to about 44 h / w lines. With w =
    // 790 and h = 500, this gives 27 lines, each character covering 10 columns and about 18 rows.
    // A wide, short image can give 0 lines.
    const int sh = w < 79 ? h : (int) ((int64_t) h * sw * 44 / (79 * (int64_t) w));
    // The top line is printed first, because y grows upward.
    for (int yy = sh - 1; yy >= 0; --yy)
    {
        for (int xx = 0; xx < sw; ++xx)
        {
            bool any = false;
            // A character is '*' when any pixel in its cell is set, and the search stops at the
            // first set pixel.
            for (int x = (int) ((int64_t) xx * w / sw); x < (int) ((int64_t) (xx + 1) * w / sw) && ! any; ++x)
                for (int y = (int) ((int64_t) yy * h / sh); y < (int) ((int64_t) (yy + 1) * h / sh) && ! any; ++y)
                    any = bitmap_get (bm, x, y);
            std::fputc (any ? '*' : ' ', stream);
        }
        std::fputc ('\n', stream);
    }
    return 0;
}
