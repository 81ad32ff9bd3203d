/*
 * Keeps SxImageRgbaBytes pixels outside memory in three layouts. The raw layout is a 16-bit width,
 * a 16-bit height and the 4-byte pixels, used for app-folder files and swap files. The packed
 * layout puts a flag byte before the raw one and gzip-compresses the result for property sets and
 * streams, where a stream record adds a magic number and a length. The third is plain base-64
 * pixels beside width and height entries. Every sized reader goes through readRawLayout, which
 * checks the sizes before allocating, and Decoded owns the buffer until makeImage or adoptBuffer
 * takes it.
 */
#include "ImagePersistence.h"
#include "../platform/AppFolders.h"
#include "SafeFileWrite.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
    constexpr int kStreamMagic = 0x47414D49;            // "IMAG"
    constexpr int kRawFileBufferSize = 16384;
    // The pixel limit for the base-64 form, whose sizes come from property entries rather than
    // from 16-bit fields.
    constexpr uint64_t kMaxPixels = (uint64_t) SxImagePersistence::kMaxSide * (uint64_t) SxImagePersistence::kMaxSide;

    bool fitsSixteenBits (const SxImageRgbaBytes& image) noexcept
    {
        // Every writer of the 16-bit size fields refuses an image with a side above kMaxSide.
        return image.getWidth() <= SxImagePersistence::kMaxSide && image.getHeight() <= SxImagePersistence::kMaxSide;
    }

    /** int16 width, int16 height, then the pixels; each step only after the previous one
        succeeded. */
    bool writeSizesAndPixels (juce::OutputStream& out, const SxImageRgbaBytes& image)
    {
        // The && chain stops at the first failed write; an image without pixels writes only the
        // four size bytes.
        return out.writeShort ((short) image.getWidth())
            && out.writeShort ((short) image.getHeight())
            && (! image.hasPixels() || out.write (image.getPixels(), (size_t) image.getByteCount()));
    }

    /** Reads up to count bytes, in pieces the stream interface can take; returns the count read. */
    uint64_t readUpTo (juce::InputStream& in, uint8_t* destination, uint64_t count)
    {
        uint64_t done = 0;
        while (done < count)
        {
            // Pieces of at most 2^30 bytes keep each count within int: 3 GiB is read in three
            // pieces.
            const int piece = (int) std::min<uint64_t> (count - done, 1u << 30);
            const int got = in.read (destination + done, piece);
            // End of data or an error stops the loop; bytes not reached keep whatever the buffer
            // already held.
            if (got <= 0)
                break;
            done += (uint64_t) got;
        }
        return done;
    }

    /** Writes through a temporary file beside target, then moves it over target. */
    template <typename Writer>
    bool writeFileSafely (const juce::File& target, Writer writer)
    {
        return writeFileThroughTemporary (target, writer, kRawFileBufferSize);
    }

    /** The framework's base-64 text decoded, or an empty block when the byte count in front
        of it claims more bytes than its characters can hold (the decoder would allocate
        whatever the count says). */
    juce::MemoryBlock decodeBase64 (const juce::String& text)
    {
        juce::MemoryBlock block;
        const int dot = text.indexOfChar ('.');
        // The text must start with a decimal count of 1 to 19 digits and a dot; anything else
        // gives an empty block.
        if (dot <= 0 || dot > 19 || ! text.substring (0, dot).containsOnly ("0123456789"))
            return block;
        const uint64_t claimed = (uint64_t) text.substring (0, dot).getLargeIntValue();
        const uint64_t characters = (uint64_t) (text.length() - dot - 1);
        // Base-64 carries 6 bits a character: "12." followed by 16 characters can hold 12 bytes
        // and passes, while "100." followed by 4 characters can hold only 3 and is refused.
        if (claimed > characters * 6u / 8u || claimed > (uint64_t) std::numeric_limits<int>::max())
            return block;
        block.fromBase64Encoding (text);
        return block;
    }

    juce::String base64Of (const void* data, uint64_t size)
    {
        return juce::MemoryBlock (data, (size_t) size).toBase64Encoding();
    }

    juce::String key (const juce::String& prefix, const char* suffix) { return prefix + suffix; }
}

//==============================================================================
struct SxImagePersistence::Decoded
{
    /** Frees what allocateZeroed gave (a member type: one of this file's unnamed namespace
        would give the class a field no other file can name). */
    struct FreeDeleter
    {
        void operator() (uint8_t* p) const noexcept { std::free (p); }
    };

    int width = 0, height = 0;
    // Owns the decoded pixels until makeImage or adoptBuffer releases them; otherwise they are
    // freed with std::free.
    std::unique_ptr<uint8_t, FreeDeleter> pixels;
    // Pixel bytes actually read; callers treat 0 as failure.
    uint64_t bytesRead = 0;
    bool flag = false;
};

SxImageRgbaBytes* SxImagePersistence::makeImage (Decoded&& decoded)
{
    auto* image = new SxImageRgbaBytes();
    // Without pixels the result is an empty image, not a null pointer.
    if (decoded.pixels != nullptr)
        image->adoptBuffer (decoded.pixels.release(), decoded.width, decoded.height);
    return image;
}

namespace
{
    /** Reads an int16 when two bytes are there; sizes below 1 read as 0. */
    int readSize (juce::InputStream& in)
    {
        char bytes[2];
        if (in.read (bytes, 2) != 2)
            return 0;
        // Read as signed 16-bit: the bytes 0xFF 0xFF give -1, which, like 0, yields 0, and the
        // callers treat that as no image.
        const int value = (short) juce::ByteOrder::littleEndianShort (bytes);
        return value > 0 ? value : 0;
    }
}

SxImagePersistence::Decoded SxImagePersistence::readRawLayout (juce::InputStream& in, int expectedWidth, int expectedHeight)
{
    Decoded d;
    d.width = readSize (in);
    if (d.width == 0)
        return d;
    d.height = readSize (in);
    if (d.height == 0)
        return d;
    // A positive expectedWidth asks for both sizes to match exactly.
    if (expectedWidth > 0 && (d.width != expectedWidth || d.height != expectedHeight))
        return d;

    // A known length with no pixel byte left fails before anything is allocated.
    const juce::int64 remaining = in.getNumBytesRemaining();
    // A negative total length means the stream cannot tell, as with a decompressor, and the read
    // goes ahead.
    if (in.getTotalLength() >= 0 && remaining <= 0)
        return d;

    // At most two 16-bit sides times 4 bytes, so the product cannot overflow: 1000 × 500 gives
    // 2,000,000 bytes.
    const uint64_t bytes = (uint64_t) d.width * (uint64_t) d.height * 4u;
    d.pixels.reset ((uint8_t*) allocateZeroed (bytes, 1));
    // A partial read still keeps the buffer, with bytesRead below bytes, and the callers accept
    // it.
    d.bytesRead = readUpTo (in, d.pixels.get(), bytes);
    return d;
}

SxImagePersistence::Decoded SxImagePersistence::readPacked (juce::InputStream& in)
{
    uint8_t flag = 0;
    const bool haveFlag = in.read (&flag, 1) == 1;
    // A missing flag byte gives an empty Decoded.
    Decoded d = haveFlag ? readRawLayout (in) : Decoded();
    d.flag = flag != 0;
    // A flag of 0, which every writer in this file stores, leaves the bytes as read.
    if (d.flag && d.pixels != nullptr)
    {
        // Data written with the other byte order: A, R, G, B becomes B, G, R, A.
        uint8_t* p = d.pixels.get();
        const uint64_t count = (uint64_t) d.width * (uint64_t) d.height;
        for (uint64_t i = 0; i < count; ++i, p += 4)
        {
            std::swap (p[0], p[3]);
            std::swap (p[1], p[2]);
        }
    }
    return d;
}

//==============================================================================
juce::File SxImagePersistence::getSwapFile (const SxImageRgbaBytes& image)
{
    return getProductFolder().getChildFile (image.getId() + ".tmp");
}

bool SxImagePersistence::saveRawToAppFolder (const SxImageRgbaBytes& image, const juce::String& fileName)
{
    if (! fitsSixteenBits (image))
        return false;
    return writeFileSafely (getProductFolder().getChildFile (fileName),
                            [&image] (juce::OutputStream& out) { return writeSizesAndPixels (out, image); });
}

bool SxImagePersistence::loadRawFromAppFolder (SxImageRgbaBytes& image, const juce::String& fileName, bool deleteAfterwards)
{
    // The image is emptied and its swap state reset first, so any failure below leaves an empty
    // image rather than stale pixels.
    image.adoptBuffer (nullptr, 0, 0);
    image.ownsBuffer = true;
    image.id = {};
    image.swapped = false;

    const auto file = getProductFolder().getChildFile (fileName);
    {
        // The stream lives in its own block so it is closed before the file may be deleted below.
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;
        Decoded d = readRawLayout (in);
        // No byte read, or refused sizes, counts as failure; a partially read file is still
        // accepted.
        if (d.bytesRead == 0)
            return false;
        image.adoptBuffer (d.pixels.release(), d.width, d.height);
    }
    if (deleteAfterwards)
        file.deleteFile();
    return true;
}

//==============================================================================
bool SxImagePersistence::swapOut (SxImageRgbaBytes& image, bool force, bool freeMemory)
{
    // Only an owned, present buffer with an id can go to disk, because the id names the file.
    if (! image.ownsBuffer || image.pixels == nullptr || image.id.isEmpty())
        return false;
    // An image already on disk is not written again unless forced; it may still drop its memory,
    // but the call reports false.
    if (image.swapped && ! force)
    {
        if (freeMemory)
            freeSwappedPixels (image);
        return false;
    }

    const auto file = getSwapFile (image);
    // The old file is deleted first, so a failed write cannot leave an earlier copy that still
    // looks like the image's.
    file.deleteFile();
    // swapped becomes false when the image is too large or the write failed.
    image.swapped = fitsSixteenBits (image)
                 && writeFileSafely (file, [&image] (juce::OutputStream& out) { return writeSizesAndPixels (out, image); });
    if (image.swapped && freeMemory)
        freeSwappedPixels (image);
    return image.swapped;
}

bool SxImagePersistence::swapIn (SxImageRgbaBytes& image, bool deleteFile)
{
    if (! image.swapped || image.pixels != nullptr)
        return false;

    const auto file = getSwapFile (image);
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;
        // The image still knows its size: a file stating another one is not its own.
        Decoded d = readRawLayout (in, image.width, image.height);
        if (d.bytesRead == 0)
            return false;
        image.adoptBuffer (d.pixels.release(), d.width, d.height);
    }
    // Without deleteFile the file stays and swapped stays true, so a later swapOut without force
    // does not write again.
    if (deleteFile)
    {
        file.deleteFile();
        image.swapped = false;
    }
    return true;
}

void SxImagePersistence::freeSwappedPixels (SxImageRgbaBytes& image)
{
    // Memory is freed only while a copy is marked as on disk.
    if (image.ownsBuffer && image.swapped && image.pixels != nullptr)
        image.releaseBuffer();
}

//==============================================================================
void SxImageRgbaBytes::saveToPropertySet (SxPropertySet& set, const juce::String& prefix, bool raw) const
{
    if (raw)
    {
        set.setDoubleValue (key (prefix, "_width"), (float) width);
        set.setDoubleValue (key (prefix, "_height"), (float) height);
        // The raw form is neither compressed nor size-limited; an image without pixels stores the
        // base-64 of zero bytes.
        set.setStringValue (key (prefix, "_data"), base64Of (pixels, hasPixels() ? getByteCount() : 0));
        return;
    }

    // Too large for the 16-bit fields: nothing is stored, and any earlier "_data" entry stays.
    if (! fitsSixteenBits (*this))
        return;
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zlib (packed, 9);
        // Flag byte 0 tells readPacked to keep the byte order as it is.
        if (zlib.writeByte (0))
            writeSizesAndPixels (zlib, *this);
        // The compressor's scope closes before packed is read, so all of its output is in packed.
        zlib.flush();
    }
    set.setStringValue (key (prefix, "_data"), base64Of (packed.getData(), packed.getDataSize()));
}

SxImageRgbaBytes* SxImagePersistence::loadFromPropertySet (const SxPropertySet& set, const juce::String& prefix, bool raw)
{
    const juce::String text = set.getValue (key (prefix, "_data"), {});
    if (raw)
    {
        Decoded d;
        d.width = set.getIntValue (key (prefix, "_width"), 0);
        d.height = set.getIntValue (key (prefix, "_height"), 0);
        // Missing or out-of-range sizes give an empty image, never a null pointer.
        if (d.width < 1 || d.height < 1 || (uint64_t) d.width * (uint64_t) d.height > kMaxPixels)
            return new SxImageRgbaBytes();

        const uint64_t bytes = (uint64_t) d.width * (uint64_t) d.height * 4u;
        d.pixels.reset ((uint8_t*) allocateZeroed (bytes, 1));
        const juce::MemoryBlock block = decodeBase64 (text);
        // Shorter data fills only the start of the buffer; longer data is cut at the image's size.
        if (block.getSize() > 0)
            std::memcpy (d.pixels.get(), block.getData(), (size_t) std::min<uint64_t> (bytes, block.getSize()));
        return makeImage (std::move (d));
    }

    // Unlike the raw form, the packed form reports missing text as a null pointer.
    if (text.isEmpty())
        return nullptr;
    const juce::MemoryBlock block = decodeBase64 (text);
    juce::MemoryInputStream source (block, false);
    juce::GZIPDecompressorInputStream zlib (source);
    return makeImage (readPacked (zlib));
}

//==============================================================================
bool SxImagePersistence::writeToStream (const SxImageRgbaBytes& image, juce::OutputStream& out)
{
    if (! fitsSixteenBits (image))
        return false;

    // The data is compressed into memory first, because its length has to be written before it;
    // level 1 is zlib's fastest, against 9 for property sets.
    juce::MemoryOutputStream block (256);
    bool written = false;
    {
        juce::GZIPCompressorOutputStream zlib (block, 1);
        written = zlib.writeByte (0) && writeSizesAndPixels (zlib, image);
        zlib.flush();
    }
    // The length field is an int, so larger compressed data is refused.
    if (block.getDataSize() > (size_t) std::numeric_limits<int>::max())
        return false;
    return written
        && out.writeInt (kStreamMagic)
        && out.writeInt ((int) block.getDataSize())
        && out.write (block.getData(), block.getDataSize());
}

SxImageRgbaBytes* SxImagePersistence::readFromStream (juce::InputStream& in)
{
    const juce::int64 start = in.getPosition();
    // Without the magic number, the four bytes just read are given back and the data is taken as a
    // bare gzip stream.
    if (in.readInt() == kStreamMagic)
    {
        const int length = in.readInt();
        if (length <= 0)
            return nullptr;
        // Reads what is there, never more than the stated length, without reserving it first.
        juce::MemoryBlock block;
        in.readIntoMemoryBlock (block, length);
        juce::MemoryInputStream source (block, false);
        juce::GZIPDecompressorInputStream zlib (source);
        Decoded d = readPacked (zlib);
        // A record without pixels gives a null pointer here, while the bare form below gives an
        // empty image.
        return d.pixels != nullptr ? makeImage (std::move (d)) : nullptr;
    }

    in.setPosition (start);
    // With false, the decompressor does not delete the caller's stream.
    juce::GZIPDecompressorInputStream zlib (&in, false);
    return makeImage (readPacked (zlib));
}

juce::MemoryBlock decodeStoredBlock (const juce::String& text)
{
    return decodeBase64 (text);
}
