/*
 * Turns framework images and raw grey buffers into PNG and JPEG byte vectors by calling libpng,
 * libjpeg and zlib directly. The colour encoders first convert the image into tightly packed
 * straight-alpha rows with unpremultipliedRows. encodePng streams those rows to libpng through a
 * callback that appends to a Bytes vector. Both JPEG paths share compressJpeg, which writes into a
 * libjpeg memory buffer and copies it out. A finished PNG can be grown to an exact byte count by
 * padPng, and writeFile stores any result on disk.
 */
#include "ImageEncoders.h"

#include <png.h>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <zlib.h>

namespace assetgen
{
namespace
{
    // libpng write callback: the io pointer is the Bytes vector given to png_set_write_fn in
    // encodePng, so each block libpng emits is appended in order.
    void appendToBytes (png_structp png, png_bytep data, png_size_t length)
    {
        auto* out = static_cast<Bytes*> (png_get_io_ptr (png));
        out->insert (out->end(), data, data + length);
    }

    void flushNothing (png_structp) {}

    // Stores v most significant byte first, the byte order PNG uses for chunk lengths and CRCs; 88
    // becomes 00 00 00 58.
    void putBigEndian (uint8_t* p, uint32_t v)
    {
        p[0] = (uint8_t) (v >> 24); p[1] = (uint8_t) (v >> 16); p[2] = (uint8_t) (v >> 8); p[3] = (uint8_t) v;
    }

    /** Inserts a zero-filled private chunk before the final IEND chunk (12 bytes). */
    void padPng (Bytes& png, size_t paddedSize)
    {
        // The chunk needs 12 bytes of framing (length, type, CRC). For a 1000-byte file a target
        // of 1011 leaves it unchanged, while 1100 gives an 88-byte payload in a 100-byte chunk.
        if (paddedSize < png.size() + 12)
            return;
        const size_t payload = paddedSize - png.size() - 12;
        Bytes chunk (12 + payload, 0);
        putBigEndian (chunk.data(), (uint32_t) payload);
        std::memcpy (chunk.data() + 4, "quIl", 4);
        // The CRC covers the type and the payload but not the length field; crc32 with a null
        // buffer yields zlib's initial value.
        const uint32_t crc = (uint32_t) crc32 (crc32 (0, nullptr, 0), chunk.data() + 4, (uInt) (4 + payload));
        putBigEndian (chunk.data() + 8 + payload, crc);
        // A finished PNG ends with the 12-byte empty IEND chunk, so inserting at end minus 12
        // keeps IEND last.
        png.insert (png.end() - 12, chunk.begin(), chunk.end());
    }

    struct JpegTarget
    {
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
    };

    // rows must hold height rows of width times components bytes with no padding; components 1 is
    // declared greyscale and any other value RGB.
    Bytes compressJpeg (const uint8_t* rows, int width, int height, int components, int quality)
    {
        jpeg_compress_struct info {};
        jpeg_error_mgr errors {};
        info.err = jpeg_std_error (&errors);
        jpeg_create_compress (&info);
        JpegTarget target;
        jpeg_mem_dest (&info, &target.buffer, &target.size);
        info.image_width = (JDIMENSION) width;
        info.image_height = (JDIMENSION) height;
        info.input_components = components;
        // Set before jpeg_set_defaults, which reads the input colour space to choose the output
        // one.
        info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
        jpeg_set_defaults (&info);
        jpeg_set_quality (&info, quality, TRUE);
        jpeg_start_compress (&info, TRUE);
        const size_t stride = (size_t) width * (size_t) components;
        while (info.next_scanline < info.image_height)
        {
            // libjpeg takes non-const rows, hence the cast; next_scanline advances by one per
            // call, so rows go out once each, top to bottom.
            auto* row = const_cast<JSAMPROW> (rows + stride * info.next_scanline);
            jpeg_write_scanlines (&info, &row, 1);
        }
        jpeg_finish_compress (&info);
        // Copied out before the compressor is destroyed; the buffer was allocated by libjpeg and
        // is released with free.
        Bytes out (target.buffer, target.buffer + target.size);
        jpeg_destroy_compress (&info);
        std::free (target.buffer);
        return out;
    }

    /** Straight-alpha RGBA or RGB rows of a framework image (ARGB premultiplied, RGB or
        single-channel), read from the bitmap's own rows. */
    std::vector<uint8_t> unpremultipliedRows (const juce::Image& image, bool withAlpha)
    {
        const int w = image.getWidth(), h = image.getHeight();
        const size_t channels = withAlpha ? 4 : 3;
        std::vector<uint8_t> rows ((size_t) w * (size_t) h * channels);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto format = image.getFormat();
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* in = data.getLinePointer (y);
            uint8_t* out = rows.data() + (size_t) y * (size_t) w * channels;
            for (int x = 0; x < w; ++x, in += data.pixelStride, out += channels)
            {
                uint8_t r, g, b, a = 255;
                if (format == juce::Image::ARGB)
                {
                    const juce::PixelARGB p = *reinterpret_cast<const juce::PixelARGB*> (in);
                    a = p.getAlpha();
                    // Premultiplied channels are divided back by alpha with rounding: alpha 128
                    // and stored red 64 give (64*255+64)/128 = 128. A premultiplied channel does
                    // not exceed alpha, so the result stays within 255, and fully transparent
                    // pixels become black.
                    const int scale = a == 0 ? 0 : 255;
                    r = a == 0 ? 0 : (uint8_t) ((p.getRed() * scale + a / 2) / a);
                    g = a == 0 ? 0 : (uint8_t) ((p.getGreen() * scale + a / 2) / a);
                    b = a == 0 ? 0 : (uint8_t) ((p.getBlue() * scale + a / 2) / a);
                }
                else if (format == juce::Image::RGB)
                {
                    const juce::PixelRGB p = *reinterpret_cast<const juce::PixelRGB*> (in);
                    r = p.getRed(); g = p.getGreen(); b = p.getBlue();
                }
                else
                    r = g = b = *in;
                out[0] = r; out[1] = g; out[2] = b;
                if (withAlpha)
                    out[3] = a;
            }
        }
        return rows;
    }
}

Bytes encodePng (const juce::Image& image, bool withAlpha, int zlibLevel, size_t paddedSize)
{
    const int w = image.getWidth(), h = image.getHeight();
    const auto rows = unpremultipliedRows (image, withAlpha);
    Bytes out;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);
    // libpng reports errors by jumping back here; the structures are freed and an empty vector
    // returned, so failure shows up as empty output.
    if (setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        return {};
    }
    png_set_write_fn (png, &out, appendToBytes, flushNothing);
    png_set_compression_level (png, zlibLevel);
    // Eight bits per channel; the colour type must match the 3- or 4-byte rows that
    // unpremultipliedRows built for the same withAlpha.
    png_set_IHDR (png, info, (png_uint_32) w, (png_uint_32) h, 8,
                  withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    const size_t stride = (size_t) w * (withAlpha ? 4u : 3u);
    for (int y = 0; y < h; ++y)
        png_write_row (png, const_cast<png_bytep> (rows.data() + stride * (size_t) y));
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    // Padding runs only after the whole file exists, since padPng relies on IEND being the last 12
    // bytes.
    if (paddedSize > 0)
        padPng (out, paddedSize);
    return out;
}

Bytes encodeJpeg (const juce::Image& image, int quality)
{
    // Rows are built without alpha, so transparent areas encode as black.
    const auto rows = unpremultipliedRows (image, false);
    return compressJpeg (rows.data(), image.getWidth(), image.getHeight(), 3, quality);
}

Bytes encodeGreyJpeg (const uint8_t* grey, int width, int height, int quality)
{
    return compressJpeg (grey, width, height, 1, quality);
}

bool writeFile (const juce::File& file, const Bytes& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}
}
