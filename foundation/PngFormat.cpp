/*
 * Decodes and encodes PNG through libpng, moving the file's pixels-per-metre resolution to and
 * from "resX"/"resY" in dots per inch. Decoding runs decodePng into a caller-owned DecodeJob,
 * premultiplies ARGB results, then fills the properties. Encoding fills an EncodeJob whose fillRow
 * callback supplies one 8-bit RGB or RGBA row at a time to encodePng. libpng reaches the streams
 * through its io pointer, which holds the InputStream itself for reading and a WriteTarget for
 * writing. libpng errors, short reads and refused writes all leave through leaveOnError's longjmp
 * to the setjmp in decodePng or encodePng.
 */
#include "PngFormat.h"

#include "ImageBridges.h"

#include <cmath>
#include <csetjmp>
#include <functional>
#include <vector>

#include <png.h>

namespace
{
    // Inches in one metre; pixelsPerMetre multiplies by it and dotsPerInch divides by it, so 72
    // dpi gives 72 x 39.3701 = 2834.6472, rounded to 2835.
    constexpr double kInchesPerMetre = 39.3701;

    /** libpng must not return from its error handler: it jumps back to the caller's setjmp. */
    [[noreturn]] void leaveOnError (png_structp png, png_const_charp)
    {
        // The message is dropped; png_longjmp makes the setjmp in decodePng or encodePng return 1,
        // and both then take their error branch.
        png_longjmp (png, 1);
    }

    // Warnings are discarded, so a recoverable oddity in a file neither stops decoding nor prints
    // anything.
    void ignoreWarning (png_structp, png_const_charp) {}

    void readFromStream (png_structp png, png_bytep data, size_t length)
    {
        auto* input = static_cast<juce::InputStream*> (png_get_io_ptr (png));

        while (length > 0)
        {
            // InputStream::read takes an int count, so long requests are split into pieces of at
            // most 2^30 bytes.
            const int chunk = (int) std::min (length, (size_t) (1 << 30));

            // A short read means the data ended early; png_error then longjmps out, so the loop
            // never continues past missing bytes.
            if (input->read (data, chunk) != chunk)
                png_error (png, "truncated");

            data += chunk;
            length -= (size_t) chunk;
        }
    }

    struct WriteTarget
    {
        juce::OutputStream* output = nullptr;
        // Set just before png_error leaves, so the target itself records that the output is
        // incomplete.
        bool failed = false;
    };

    void writeToStream (png_structp png, png_bytep data, size_t length)
    {
        auto* target = static_cast<WriteTarget*> (png_get_io_ptr (png));

        if (! target->output->write (data, length))
        {
            target->failed = true;
            png_error (png, "write failed");
        }
    }

    void flushStream (png_structp png)
    {
        static_cast<WriteTarget*> (png_get_io_ptr (png))->output->flush();
    }

    //==============================================================================
    /** What the decoder produces, owned by the caller so that a longjmp out of libpng never
        skips a destructor. */
    struct DecodeJob
    {
        juce::Image image;
        // One pointer per image row into the image's own pixel memory, handed to png_read_image.
        std::vector<png_bytep> rows;
        bool hasResolution = false;
        // Raw pHYs values in pixels per metre; meaningful only when hasResolution is set.
        png_uint_32 resolutionX = 0, resolutionY = 0;
    };

    bool decodePng (juce::InputStream& input, DecodeJob& job)
    {
        // Errors go to leaveOnError and warnings to ignoreWarning instead of libpng's default
        // handlers.
        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning);

        if (png == nullptr)
            return false;

        png_infop info = png_create_info_struct (png);
        // volatile because it is changed after setjmp and read after a longjmp back to it; a
        // non-volatile local could hold a stale value there.
        volatile bool allRowsRead = false;

        // The structs go on every way out, also when making the image or its row list throws.
        struct ReadStructs
        {
            // Runs on every exit; png_destroy_read_struct sets png to null, so after an explicit
            // destroy below this does nothing more.
            ~ReadStructs()
            {
                if (png != nullptr)
                    png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
            }
            png_structp& png;
            png_infop& info;
        } const release { png, info };

        // setjmp returns 0 on the first pass; any later libpng error comes back here with 1.
        if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
        {
            // An error after the image data (a damaged or missing end) does not spoil it.
            png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
            // allRowsRead is true only when the error came from png_read_end, after the whole
            // image was filled, so those decoded pixels are kept.
            return allRowsRead;
        }

        png_set_read_fn (png, &input, readFromStream);
        // A width or height above kMaxImageSide is rejected inside png_read_info, which errors out
        // to the setjmp branch.
        png_set_user_limits (png, (png_uint_32) kMaxImageSide, (png_uint_32) kMaxImageSide);
        png_read_info (png, info);

        png_uint_32 width = 0, height = 0;
        int bitDepth = 0, colourType = 0;
        png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

        // A rejected size returns false before any pixel data is read.
        if (! isAcceptableImageSize (width, height))
        {
            png_destroy_read_struct (&png, &info, nullptr);
            return false;
        }

        png_uint_32 resX = 0, resY = 0;
        int unit = PNG_RESOLUTION_UNKNOWN;

        // Only a pHYs chunk measured in metres is kept; any other unit leaves hasResolution false,
        // so no resX or resY is set.
        if (png_get_pHYs (png, info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER)
        {
            job.hasResolution = true;
            job.resolutionX = resX;
            job.resolutionY = resY;
        }

        // Taken from the header before the transforms: a tRNS chunk counts as alpha because
        // png_set_tRNS_to_alpha below turns it into a fourth channel.
        const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;

        // These transforms bring every colour type to 8-bit RGB or RGBA; a 4-bit palette file with
        // tRNS becomes 4 bytes a pixel, a 16-bit grey file 3.
        if (bitDepth == 16)
            png_set_strip_16 (png);
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb (png);
        if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8 (png);
        if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
            png_set_tRNS_to_alpha (png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);

        // The framework's images hold blue, green, red (, alpha) in memory.
        png_set_bgr (png);
        // Lets png_read_image run all interlace passes so every row ends up complete.
        png_set_interlace_handling (png);
        // Recomputes info so png_get_rowbytes below reflects the transforms rather than the file's
        // raw layout.
        png_read_update_info (png, info);

        const size_t pixelSize = hasAlpha ? 4 : 3;

        // Rows are decoded straight into image memory laid out at pixelSize bytes a pixel, e.g.
        // 400 bytes for a 100-pixel ARGB row, so any other row size is refused.
        if (png_get_rowbytes (png, info) != (size_t) width * pixelSize)
        {
            png_destroy_read_struct (&png, &info, nullptr);
            return false;
        }

        job.image = createDecodedImage (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height, false);

        if (! job.image.isValid())
        {
            png_destroy_read_struct (&png, &info, nullptr);
            return false;
        }

        // Row y points at data + y * lineStride, so libpng writes each decoded row in place with
        // no copy.
        const RawPixels pixels = getRawPixels (job.image, juce::Image::BitmapData::writeOnly);
        job.rows.resize (height);

        for (png_uint_32 y = 0; y < height; ++y)
            job.rows[y] = pixels.data + (size_t) y * pixels.lineStride;

        png_read_image (png, job.rows.data());
        // Set only after every row has arrived; an error in png_read_end after this point still
        // yields the image.
        allRowsRead = true;
        png_read_end (png, nullptr);
        png_destroy_read_struct (&png, &info, nullptr);
        return true;
    }

    /** Premultiplies the B, G, R, A rows the way the framework's decoders do. */
    void premultiplyRows (const juce::Image& image)
    {
        // Pixels are stepped 4 bytes at a time, so this is only called for ARGB images.
        const RawPixels pixels = getRawPixels (image, juce::Image::BitmapData::readWrite);
        const int width = image.getWidth();

        for (int y = 0; y < image.getHeight(); ++y)
        {
            uint8_t* p = pixels.data + (size_t) y * pixels.lineStride;

            for (int x = 0; x < width; ++x, p += 4)
            {
                const uint32_t a = p[juce::PixelARGB::indexA];

                // Opaque pixels stay as they are and zero alpha clears the colour; otherwise each
                // colour becomes (c * a + 127) >> 8, e.g. c = 200, a = 128 gives 25727 >> 8 = 100.
                if (a == 255)
                    continue;

                for (int c : { (int) juce::PixelARGB::indexB, (int) juce::PixelARGB::indexG, (int) juce::PixelARGB::indexR })
                    p[c] = a == 0 ? 0 : (uint8_t) ((p[c] * a + 0x7f) >> 8);
            }
        }
    }

    //==============================================================================
    /** Inputs of one compression: fillRow puts row y into row as 8-bit R, G, B (and A when
        hasAlpha) samples. */
    struct EncodeJob
    {
        int width = 0, height = 0;
        bool hasAlpha = false;
        // Called once per row, top to bottom, with row pointing at the shared buffer below.
        std::function<void (int y, uint8_t* row)> fillRow;
        std::function<void (int rowsTaken)> taken;   // optional: rows 0 .. rowsTaken - 1 are done with
        // Scratch row of width * 4 bytes, enough for RGBA or RGB, reused for every row.
        std::vector<uint8_t> row;
        png_uint_32 resolutionX = 0, resolutionY = 0;
    };

    void setUpEncodeJob (EncodeJob& job, int width, int height, const juce::NamedValueSet& properties)
    {
        job.width = width;
        job.height = height;
        job.row.resize ((size_t) width * 4);
        // The property value is narrowed to float before pixelsPerMetre, so only single precision
        // reaches the conversion.
        job.resolutionX = PNGImageFormat::pixelsPerMetre ((float) getResolutionProperty (properties, "resX"));
        job.resolutionY = PNGImageFormat::pixelsPerMetre ((float) getResolutionProperty (properties, "resY"));
    }

    bool encodePng (EncodeJob& job, WriteTarget& target)
    {
        png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning);

        if (png == nullptr)
            return false;

        png_infop info = png_create_info_struct (png);

        // The structs go on every way out, also when a row's source or the stream throws.
        struct WriteStructs
        {
            ~WriteStructs()
            {
                if (png != nullptr)
                    png_destroy_write_struct (&png, info != nullptr ? &info : nullptr);
            }
            png_structp& png;
            png_infop& info;
        } const release { png, info };

        // Failure from any libpng call, including a write refused in writeToStream, lands here and
        // gives false.
        if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_write_fn (png, &target, writeToStream, flushStream);
        png_set_IHDR (png, info, (png_uint_32) job.width, (png_uint_32) job.height, 8,
                      job.hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                      PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

        png_color_8 significantBits {};
        significantBits.red = significantBits.green = significantBits.blue = significantBits.alpha = 8;
        png_set_sBIT (png, info, &significantBits);
        // pHYs is written on every encode, whatever the properties hold.
        png_set_pHYs (png, info, job.resolutionX, job.resolutionY, PNG_RESOLUTION_METER);
        png_write_info (png, info);

        for (int y = 0; y < job.height; ++y)
        {
            // Rows are produced and written one at a time, so only one output row is held; after
            // each, taken learns how many rows are finished.
            job.fillRow (y, job.row.data());
            png_write_row (png, job.row.data());
            if (job.taken)
                job.taken (y + 1);
        }

        png_write_end (png, info);
        return ! target.failed;
    }
}

//==============================================================================
bool PNGImageFormat::canUnderstand (juce::InputStream& input)
{
    char header[4] = {};
    // Only bytes 1 to 3 are compared, the first signature byte is not; a stream giving fewer than
    // four bytes yields false.
    return input.read (header, 4) == 4 && header[1] == 'P' && header[2] == 'N' && header[3] == 'G';
}

bool PNGImageFormat::usesFileExtension (const juce::File& file)
{
    return file.hasFileExtension ("png");
}

uint32_t PNGImageFormat::pixelsPerMetre (double dotsPerInch) noexcept
{
    const double value = dotsPerInch * kInchesPerMetre;

    // Written as a negated test so NaN, which fails every comparison, returns 0 along with
    // negatives.
    if (! (value >= 0.0))
        return 0;

    // Values at or above PNG_UINT_31_MAX, infinity included, are clamped to the largest a pHYs
    // field holds; others round to nearest, e.g. 300 dpi gives 11811.03, so 11811.
    return value >= (double) PNG_UINT_31_MAX ? (uint32_t) PNG_UINT_31_MAX : (uint32_t) std::llround (value);
}

double PNGImageFormat::dotsPerInch (uint32_t pixelsPerMetre) noexcept
{
    // Divides in float, then widens: 2835 gives about 72.009, so 72 dpi does not come back
    // exactly.
    return (double) ((float) pixelsPerMetre / (float) kInchesPerMetre);
}

juce::Image PNGImageFormat::decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties)
{
    DecodeJob job;

    if (! decodePng (input, job))
        return {};

    // libpng delivers straight alpha while the framework's ARGB images are premultiplied, so the
    // colours are converted here.
    if (job.image.getFormat() == juce::Image::ARGB)
        premultiplyRows (job.image);

    if (job.hasResolution)
    {
        properties.set ("resX", dotsPerInch (job.resolutionX));
        properties.set ("resY", dotsPerInch (job.resolutionY));
    }

    // True for ARGB results, which decodePng makes only when the file had an alpha channel or a
    // tRNS chunk.
    properties.set ("originalImageHadAlpha", job.image.hasAlphaChannel());
    return job.image;
}

bool PNGImageFormat::writeImageWithProperties (const juce::Image& image, const juce::NamedValueSet& properties,
                                               juce::OutputStream& output)
{
    if (! image.isValid())
        return false;

    const juce::Image source = asRgbOrArgb (image);
    const RawPixels pixels = getRawPixels (source, juce::Image::BitmapData::readOnly);

    EncodeJob job;
    setUpEncodeJob (job, source.getWidth(), source.getHeight(), properties);
    job.hasAlpha = source.getFormat() == juce::Image::ARGB;
    // Captures by reference; pixels and job are locals that outlive the encodePng call below.
    job.fillRow = [&] (int y, uint8_t* out) {
        const uint8_t* in = pixels.data + (size_t) y * pixels.lineStride;

        for (int x = 0; x < job.width; ++x, in += pixels.pixelStride)
        {
            if (job.hasAlpha)
            {
                juce::PixelARGB p (in[juce::PixelARGB::indexA], in[juce::PixelARGB::indexR],
                                   in[juce::PixelARGB::indexG], in[juce::PixelARGB::indexB]);
                // Stored pixels are premultiplied and PNG needs straight alpha, so each is
                // unpremultiplied before its R, G, B, A go out.
                p.unpremultiply();
                *out++ = p.getRed();
                *out++ = p.getGreen();
                *out++ = p.getBlue();
                *out++ = p.getAlpha();
            }
            else
            {
                *out++ = in[juce::PixelRGB::indexR];
                *out++ = in[juce::PixelRGB::indexG];
                *out++ = in[juce::PixelRGB::indexB];
            }
        }
    };

    WriteTarget target;
    target.output = &output;
    return encodePng (job, target);
}

bool PNGImageFormat::writePhotoWithProperties (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties,
                                               juce::OutputStream& output,
                                               const std::function<void (int rowsTaken)>& rowsTaken)
{
    if (! photo.hasPixels())
        return false;

    EncodeJob job;
    setUpEncodeJob (job, photo.getWidth(), photo.getHeight(), properties);
    job.hasAlpha = true; // as the framework copy, which always has alpha
    job.taken = rowsTaken;
    // Reads the photo's rows directly, so no framework image is allocated.
    job.fillRow = [&] (int y, uint8_t* out) {
        const uint8_t* in = photo.getRowPointer (y);

        for (int x = 0; x < job.width; ++x, in += 4, out += 4)
        {
            uint8_t pixel[4];
            roundTripThroughFrameworkCopy (in, pixel);
            // After roundTripThroughFrameworkCopy, bytes 1, 2, 3 go out as R, G, B and byte 0 last
            // as alpha, following the photo's A, R, G, B order.
            out[0] = pixel[1];
            out[1] = pixel[2];
            out[2] = pixel[3];
            out[3] = pixel[0];
        }
    };

    WriteTarget target;
    target.output = &output;
    return encodePng (job, target);
}
