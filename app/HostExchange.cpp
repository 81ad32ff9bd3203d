/*
 * Converts between the host's exchange files and the program's images. readHostImage reads a
 * counted group name and an action length, then either stops or skips the action bytes. It then
 * reads fourteen record numbers, checks them with validRecord, reads the image and mask blocks,
 * converts rows with convertRow and inverts the mask. In the other direction,
 * copyResultToHostBuffer turns an RGBA result back into the host's layout, and writeHostResult
 * writes it through a temporary file. ExchangeFile underlies both directions: little-endian int32
 * fields, and blocks prefixed by an int32 count that is checked against the bytes left.
 */
#include "app/HostExchange.h"

#include "foundation/PixelOps.h"
#include "platform/ParentProcess.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace hostexchange
{
namespace
{
    /** No exchange image is larger than this (bytes of one block, pixels of the image). */
    constexpr int64_t maxBlockBytes = (int64_t) 1 << 31;
    // 1 << 28 is 268,435,456 pixels; validRecord compares width x height in 64 bits, so the
    // product cannot overflow.
    constexpr int64_t maxPixels = (int64_t) 1 << 28;

    // Two bytes, low first, as every number in the exchange is little-endian.
    uint16_t sample16 (const uint8_t* p) noexcept { return (uint16_t) (p[0] | (p[1] << 8)); }

    void put16 (uint8_t* p, int v) noexcept
    {
        p[0] = (uint8_t) (v & 0xff);
        p[1] = (uint8_t) ((v >> 8) & 0xff);
    }

    /** A 16-bit sample (0..32768) as a byte. */
    uint8_t from16 (uint16_t s) noexcept
    {
        // 32768 maps to 255, and 16384 gives 127.5, truncated to 127; jmin caps samples above
        // 32768.
        return (uint8_t) juce::jmin (255, (int) ((double) s / 32768.0 * 255.0));
    }

    /** A pixel composited over opaque black. */
    void overBlack (const uint8_t* argb, int& r, int& g, int& b) noexcept
    {
        // Premultiplies each colour by alpha: alpha 128 with red 200 gives 200 x 128 / 255 = 100.
        r = argb[1] * argb[0] / 255;
        g = argb[2] * argb[0] / 255;
        b = argb[3] * argb[0] / 255;
    }

    bool validRecord (const HostRecord& r) noexcept
    {
        const auto w = r.width(), h = r.height(), planes = r.planes();
        // All values are 64-bit differences of int32 fields, so a reversed rectangle fails at w <
        // 1 rather than wrapping.
        if (w < 1 || h < 1 || w * h > maxPixels || planes < 1 || planes > 4)
            return false;
        // Rows may be padded beyond the pixels, but never shorter than width x planes x bytes per
        // sample.
        if ((int64_t) r.rowBytes < w * planes * r.bytesPerSample())
            return false;
        if (r.hasMask != 0 && (int64_t) r.maskRowBytes < w)
            return false;
        return true;
    }

    void convertRow (const HostRecord& rec, const uint8_t* src, uint8_t* dst, int width) noexcept
    {
        const int planes = (int) rec.planes();
        for (int x = 0; x < width; ++x, dst += 4)
        {
            // Converted pixels hold alpha in byte 0 and colour in bytes 1 to 3; the host's samples
            // for one pixel sit side by side.
            const uint8_t* p = src + (size_t) x * (size_t) planes * (size_t) rec.bytesPerSample();
            switch (rec.imageMode)
            {
                case 1:
                    // Mode 1 copies its one sample into all three colours; with two planes, the
                    // second sample becomes alpha.
                    if (planes == 1)      { dst[0] = 255; dst[1] = dst[2] = dst[3] = p[0]; }
                    else if (planes == 2) { dst[0] = p[1]; dst[1] = dst[2] = dst[3] = p[0]; }
                    break;
                case 10:
                    dst[0] = 255;
                    // Divides by 128 to reach a byte, so 32768 gives 256, which is clamped to 255.
                    dst[1] = dst[2] = dst[3] = (uint8_t) juce::jmin (255, sample16 (p) / 128);
                    break;
                case 3:
                    if (planes == 3)      { dst[0] = 255; dst[1] = p[0]; dst[2] = p[1]; dst[3] = p[2]; }
                    else if (planes == 4) { dst[0] = p[3]; dst[1] = p[0]; dst[2] = p[1]; dst[3] = p[2]; }
                    break;
                case 11:
                    if (planes == 3 || planes == 4)
                    {
                        // With four planes, the fourth 16-bit sample, at byte offset 6, is alpha.
                        dst[0] = planes == 4 ? from16 (sample16 (p + 6)) : 255;
                        dst[1] = from16 (sample16 (p));
                        dst[2] = from16 (sample16 (p + 2));
                        dst[3] = from16 (sample16 (p + 4));
                    }
                    break;
                default:
                    break;   // other layouts leave the pixel transparent
            }
        }
    }
}

//==============================================================================
int hostModeForParentPath (const juce::String& path)
{
    if (path.isEmpty())
        return standalone;
    // Lightroom is tested first, so a path naming both hosts gives 4.
    if (path.containsIgnoreCase ("lightroom"))
        return lightroom;
    if (path.containsIgnoreCase ("photoshop"))
        return photoshop;
    return standalone;
}

int detectHostMode()
{
    const auto ids = currentProcessIds();
    // The process line goes out and is flushed before the parent's image path is classified.
    std::cout << processIdsLine (ids) << std::flush;
    return hostModeForParentPath (juce::String (processImagePath (ids.parentPid)));
}

ExchangePaths ExchangePaths::relativeTo (const juce::File& folder)
{
    // Order matches the struct's fields: image, flag, data, actionData.
    return { folder.getChildFile (".KorvImg.dat"), folder.getChildFile (".KorvFlag.dat"),
             folder.getChildFile (".KorvData.dat"), folder.getChildFile (".KorvActionData.dat") };
}

void endProcess (int code)
{
    std::cout << std::flush;
    std::fflush (nullptr);
    // _Exit runs no atexit handlers or destructors, so both the C++ stream and all C streams are
    // flushed beforehand.
    std::_Exit (code);
}

//==============================================================================
bool ExchangeFile::open (const juce::File& file, const char* mode)
{
    handle.reset (std::fopen (file.getFullPathName().toRawUTF8(), mode));
    return handle != nullptr;
}

bool ExchangeFile::close()
{
    auto* file = handle.release();
    // Release first, so the deleter cannot close the handle a second time; a file never opened
    // counts as closed.
    return file == nullptr || std::fclose (file) == 0;
}

int64_t ExchangeFile::remaining()
{
    if (handle == nullptr)
        return 0;
    const auto here = std::ftell (handle.get());
    if (here < 0 || std::fseek (handle.get(), 0, SEEK_END) != 0)
        return 0;
    const auto end = std::ftell (handle.get());
    // The position is restored, so asking for the remaining bytes never moves the reader.
    std::fseek (handle.get(), here, SEEK_SET);
    return end > here ? (int64_t) (end - here) : 0;
}

bool ExchangeFile::readInt32 (int32_t& value)
{
    uint8_t b[4];
    if (handle == nullptr || std::fread (b, 1, 4, handle.get()) != 4)
        return false;
    value = (int32_t) ((uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24));
    return true;
}

bool ExchangeFile::readBlock (std::vector<uint8_t>& bytes, int64_t maxBytes)
{
    int32_t n = 0;
    // A count larger than the bytes left fails before anything is allocated: a claimed 1000 bytes
    // with 10 left is rejected at once.
    if (! readInt32 (n) || n < 0 || (int64_t) n > maxBytes || (int64_t) n > remaining())
        return false;
    bytes.assign ((size_t) n, 0);
    return n == 0 || std::fread (bytes.data(), 1, (size_t) n, handle.get()) == (size_t) n;
}

bool ExchangeFile::readText (juce::String& text)
{
    std::vector<uint8_t> bytes;
    // Texts are capped at 1 MiB; the terminating NUL written by writeText is cut off at the first
    // zero byte below.
    if (! readBlock (bytes, 1 << 20))
        return false;
    const auto end = std::find (bytes.begin(), bytes.end(), (uint8_t) 0);
    text = juce::String::fromUTF8 ((const char*) bytes.data(), (int) (end - bytes.begin()));
    return true;
}

bool ExchangeFile::skip (int64_t bytes)
{
    // Rejects negative skips and skips past the end, so a bad action length is reported as
    // malformed.
    return bytes >= 0 && bytes <= remaining() && std::fseek (handle.get(), (long) bytes, SEEK_CUR) == 0;
}

bool ExchangeFile::writeInt32 (int32_t value)
{
    const auto u = (uint32_t) value;
    const uint8_t b[4] = { (uint8_t) u, (uint8_t) (u >> 8), (uint8_t) (u >> 16), (uint8_t) (u >> 24) };
    return handle != nullptr && std::fwrite (b, 1, 4, handle.get()) == 4;
}

bool ExchangeFile::writeBlock (const uint8_t* bytes, size_t count)
{
    // A count above INT32_MAX cannot be stored in the int32 prefix that readBlock expects.
    if (count > (size_t) INT32_MAX || ! writeInt32 ((int32_t) count))
        return false;
    return count == 0 || std::fwrite (bytes, 1, count, handle.get()) == count;
}

bool ExchangeFile::writeText (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    return writeBlock ((const uint8_t*) utf8, std::strlen (utf8) + 1);
}

//==============================================================================
ReadResult readHostImage (const juce::File& path, bool headerOnly, HostImage& out)
{
    ExchangeFile file;
    // A file that exists but is unreadable also reports missing here.
    if (! file.open (path, "r+b"))
        return ReadResult::missing;

    HostImage in;
    if (! file.readText (in.groupName) || ! file.readInt32 (in.actionLength) || in.actionLength < 0)
        return ReadResult::malformed;
    // A header-only read leaves the file in place and fills only the two header fields of out.
    if (headerOnly)
    {
        out.groupName = in.groupName;
        out.actionLength = in.actionLength;
        return ReadResult::ok;
    }
    if (in.actionLength != 0 && ! file.skip (in.actionLength))
        return ReadResult::malformed;

    auto& r = in.record;
    for (int32_t* field : { &r.hiPlane, &r.loPlane, &r.left, &r.top, &r.right, &r.bottom, &r.imageMode, &r.rowBytes,
                            &r.hasMask, &r.maskLeft, &r.maskTop, &r.maskRight, &r.maskBottom, &r.maskRowBytes })
        if (! file.readInt32 (*field))
            return ReadResult::malformed;
    if (! validRecord (r))
        return ReadResult::malformed;

    std::vector<uint8_t> imageBlock, maskBlock;
    if (! file.readBlock (imageBlock, maxBlockBytes) || ! file.readBlock (maskBlock, maxBlockBytes))
        return ReadResult::malformed;
    const int w = (int) r.width(), h = (int) r.height();
    if ((int64_t) imageBlock.size() < (int64_t) h * r.rowBytes)
        return ReadResult::malformed;
    // A mask flag with an empty mask block is not an error; the photo is then used without a mask.
    const bool maskCame = r.hasMask != 0 && ! maskBlock.empty();
    if (maskCame && (int64_t) maskBlock.size() < (int64_t) h * r.maskRowBytes)
        return ReadResult::malformed;

    in.photo = std::make_unique<SxImageRgbaBytes> (w, h);
    in.mask = std::make_unique<SxImageAlphaByte> (w, h);
    for (int y = 0; y < h; ++y)
        convertRow (r, imageBlock.data() + (size_t) y * (size_t) r.rowBytes, in.photo->getRowPointer (y), w);
    if (maskCame)
    {
        for (int y = 0; y < h; ++y)
            std::memcpy (in.mask->data + (size_t) y * (size_t) w, maskBlock.data() + (size_t) y * (size_t) r.maskRowBytes, (size_t) w);
        for (uint64_t i = 0; i < in.mask->getByteCount(); ++i)
            in.mask->data[i] = (uint8_t) (255 - in.mask->data[i]);
    }

    // The handle is closed before the file is deleted, and out is replaced only after every check
    // has passed.
    file.close();
    path.deleteFile();
    out = std::move (in);
    return ReadResult::ok;
}

void applyHostSelectionMask (SxImageRgbaBytes& result, const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask)
{
    if (result.getWidth() != photo.getWidth() || result.getHeight() != photo.getHeight()
        || mask.width != photo.getWidth() || mask.height != photo.getHeight())
        return;
    compositeOverThroughMask (result, photo, mask);
    multiplyAlphaByImageAlpha (result, photo);
}

std::vector<uint8_t> copyResultToHostBuffer (const SxImageRgbaBytes& result, const HostRecord& rec)
{
    if (! validRecord (rec) || result.getWidth() != rec.width() || result.getHeight() != rec.height())
        return {};
    const int w = (int) rec.width(), h = (int) rec.height(), planes = (int) rec.planes();
    const int step = planes * rec.bytesPerSample();
    // Zero-filled, so row padding and planes that a mode does not write stay zero.
    std::vector<uint8_t> out ((size_t) rec.rowBytes * (size_t) h, 0);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* src = result.getRowPointer (y);
        uint8_t* dst = out.data() + (size_t) y * (size_t) rec.rowBytes;
        for (int x = 0; x < w; ++x, src += 4, dst += step)
        {
            int r, g, b;
            switch (rec.imageMode)
            {
                case 1:
                    // Averages after compositing over black: alpha 128 and pure red gives r = 128,
                    // so the grey is (128 + 0 + 0) / 3 = 42. The two-plane case averages without
                    // compositing and stores alpha separately.
                    if (planes == 1)      { overBlack (src, r, g, b); dst[0] = (uint8_t) ((r + g + b) / 3); }
                    else if (planes == 2) { dst[0] = (uint8_t) ((src[1] + src[2] + src[3]) / 3); dst[1] = src[0]; }
                    break;
                case 10:
                    overBlack (src, r, g, b);
                    // Full white gives 255 x 128 = 32640.
                    put16 (dst, (r + g + b) / 3 * 128);
                    break;
                case 3:
                    if (planes == 3)      { overBlack (src, r, g, b); dst[0] = (uint8_t) r; dst[1] = (uint8_t) g; dst[2] = (uint8_t) b; }
                    else if (planes == 4) { dst[0] = src[1]; dst[1] = src[2]; dst[2] = src[3]; dst[3] = src[0]; }
                    break;
                case 11:
                    for (int c = 0; c < juce::jmin (planes, 4); ++c)
                        put16 (dst + 2 * c, (int) ((double) src[c == 3 ? 0 : c + 1] / 255.0 * 32768.0));
                    break;
                default:
                    break;
            }
        }
    }
    return out;
}

bool writeActionData (ExchangeFile& file, const juce::String& xmlText)
{
    return file.writeText (xmlText);
}

bool writeHostResult (const juce::File& path, const juce::String& applicationName,
                      const std::function<bool (ExchangeFile&)>& writeAction, const std::vector<uint8_t>& result)
{
    juce::TemporaryFile temporary (path, juce::TemporaryFile::useHiddenFile);
    ExchangeFile file;
    const bool written = file.open (temporary.getFile(), "w+b") && file.writeText (applicationName) && writeAction (file)
                         && file.writeBlock (result.data(), result.size());
    // close is evaluated first, so the handle is closed even when a write failed; the target is
    // replaced only after a flushed, complete write.
    return file.close() && written && temporary.overwriteTargetFileWithTemporary();
}

bool writeCompletionMarker (const juce::File& path)
{
    path.deleteFile();
    ExchangeFile file;
    // No explicit close: the wrapper closes the file when file goes out of scope at return.
    return file.open (path, "w+b") && file.writeInt32 (32);
}
}
