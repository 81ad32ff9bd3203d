#include "JpegFormat.h"

#include "ImageBridges.h"
#include "PixelOps.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

// Rows go straight between libjpeg and the framework's RGB images: the codec's BGR layout
// must be the framework's in-memory byte order.
static_assert (juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexG == 1 && juce::PixelRGB::indexR == 2,
               "RGB images are expected as blue, green, red bytes");

namespace
{
    constexpr int kMarkerApp0 = JPEG_APP0;
    constexpr int kMarkerApp15 = JPEG_APP0 + 15;
    constexpr int kMarkerComment = JPEG_COM;
    constexpr size_t kMaxMarkerPayload = 65533;

    bool isKeptMarkerCode (int code) noexcept
    {
        return (code >= kMarkerApp0 && code <= kMarkerApp15) || code == kMarkerComment;
    }

    //==============================================================================
    /** libjpeg leaves through error_exit; it must not return, so it jumps back. */
    struct ErrorManager
    {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        bool ranOut = false;        // the source had no more bytes and fed a fake end marker
        bool dataCutShort = false;  // ... while the entropy decoder still needed data
    };

    [[noreturn]] void leaveOnError (j_common_ptr cinfo)
    {
        std::longjmp (reinterpret_cast<ErrorManager*> (cinfo->err)->jump, 1);
    }

    void noteWarning (j_common_ptr cinfo, int level)
    {
        auto* err = reinterpret_cast<ErrorManager*> (cinfo->err);

        if (level < 0 && err->pub.msg_code == JWRN_HIT_MARKER && err->ranOut)
            err->dataCutShort = true;
    }

    void silentOutput (j_common_ptr) {}

    /** Frees what the codec holds on every way out of a decode or an encode: a return, the
        codec's own error (its jump lands back in the frame that holds the guard, so the
        guard is never skipped) and an exception from the program's code between the codec's
        calls or in its callbacks (memory running out for the image's rows, say). The struct
        starts zero-filled: before the codec has set it up there is nothing to free, which
        the destroy call takes in its stride. */
    template <typename CodecStruct, void (*destroy) (CodecStruct*)>
    struct CodecGuard
    {
        CodecStruct& cinfo;
        ~CodecGuard() { destroy (&cinfo); }
    };

    void setUpErrors (ErrorManager& err)
    {
        jpeg_std_error (&err.pub);
        err.pub.error_exit = leaveOnError;
        err.pub.emit_message = noteWarning;
        err.pub.output_message = silentOutput;
    }

    //==============================================================================
    const JOCTET kFakeEndOfImage[2] = { 0xFF, JPEG_EOI };

    void initSource (j_decompress_ptr) {}
    void termSource (j_decompress_ptr) {}

    boolean fillInput (j_decompress_ptr cinfo)
    {
        // No more data: hand the codec an end marker, as the codec's own memory source does.
        reinterpret_cast<ErrorManager*> (cinfo->err)->ranOut = true;
        cinfo->src->next_input_byte = kFakeEndOfImage;
        cinfo->src->bytes_in_buffer = 2;
        return TRUE;
    }

    void skipInput (j_decompress_ptr cinfo, long count)
    {
        if (count <= 0)
            return;

        while ((size_t) count > cinfo->src->bytes_in_buffer)
        {
            count -= (long) cinfo->src->bytes_in_buffer;
            fillInput (cinfo);
        }

        cinfo->src->next_input_byte += count;
        cinfo->src->bytes_in_buffer -= (size_t) count;
    }

    //==============================================================================
    /** Everything the decoder produces; owned by the caller so that a longjmp out of the
        codec never skips a destructor. */
    struct DecodeResult
    {
        juce::Image image;
        juce::NamedValueSet properties;
        size_t bytesConsumed = 0;
    };

    void recordMarkersAndDensity (const jpeg_decompress_struct& cinfo, juce::NamedValueSet& properties)
    {
        int count = 0;

        for (auto* m = cinfo.marker_list; m != nullptr; m = m->next)
        {
            ++count;
            setMarker (properties, count, (int) m->marker, juce::MemoryBlock (m->data, m->data_length));
        }

        if (count > 0)
            properties.set ("markerCount", count);

        const bool dotsPerInch = cinfo.saw_JFIF_marker && cinfo.density_unit == 1
                                  && cinfo.X_density != 1 && cinfo.Y_density != 1;
        properties.set ("resX", dotsPerInch ? (int) cinfo.X_density : 72);
        properties.set ("resY", dotsPerInch ? (int) cinfo.Y_density : 72);
    }

    /** Rows decoded straight into a framework RGB image. */
    struct FrameworkImageRows
    {
        static constexpr J_COLOR_SPACE colourSpace = JCS_EXT_BGR;
        static constexpr int components = 3;
        juce::Image& image;
        RawPixels pixels {};

        bool allocate (int w, int h)
        {
            image = createDecodedImage (juce::Image::RGB, w, h, false);
            if (! image.isValid())
                return false;
            pixels = getRawPixels (image, juce::Image::BitmapData::writeOnly);
            return true;
        }

        uint8_t* row (int y) noexcept { return pixels.data + (size_t) y * pixels.lineStride; }
        void rowDone (int) noexcept {}
    };

    /** Lays strips of decoded rows into an image turned upright, on a thread of its own
        while the decoder fills the next strips. Filled strips wait in a queue; when every
        buffer is taken the decoder turns the oldest waiting strip itself instead of
        waiting, and at the end it turns what is still waiting, so a helper that is slow to
        get a processor never holds the decoder up by more than the one strip it is laying.
        Each strip lands in its own part of the image, and strips and buffers change hands
        under the lock only. */
    class StripTurner
    {
    public:
        StripTurner (SxImageRgbaBytes& turnedImage, int sourceWidth, int sourceHeight, int orientationToUndo, int rows)
            : image (turnedImage), width (sourceWidth), height (sourceHeight), orientation (orientationToUndo)
        {
            for (int i = 0; i < kBuffers; ++i)
            {
                buffers[i].resize ((size_t) rows * (size_t) width * 4u);
                if (i > 0)
                    freeBuffers.push_back (i);
            }
            try
            {
                worker = std::thread ([this] { turnStrips(); });
            }
            catch (const std::system_error&)
            {
                // No thread to be had: the decoder turns every strip itself.
            }
        }

        ~StripTurner()
        {
            // Whatever still waits is turned here; then the helper's own strip is awaited.
            std::unique_lock<std::mutex> lock (mutex);
            while (! waiting.empty())
                turnWaitingStrip (lock);
            quitting = true;
            lock.unlock();
            wake.notify_one();
            if (worker.joinable())
                worker.join();
        }

        /** Row y's place in the strip being filled, which starts at row first. */
        uint8_t* row (int y, int first) noexcept
        {
            return buffers[filling].data() + (size_t) (y - first) * (size_t) width * 4u;
        }

        /** Hands the filled strip (rows first .. first + count - 1) over and takes a free
            buffer for the next one. */
        void stripFilled (int first, int count)
        {
            std::unique_lock<std::mutex> lock (mutex);
            waiting.push_back ({ filling, first, count });
            while (freeBuffers.empty())
                turnWaitingStrip (lock);
            filling = freeBuffers.back();
            freeBuffers.pop_back();
            lock.unlock();
            wake.notify_one();
        }

    private:
        static constexpr int kBuffers = 4;

        struct Strip
        {
            int buffer, first, count;
        };

        /** Takes the oldest waiting strip (there is one, or the helper is laying the last
            of them: then this waits for its buffer) and lays it in on this thread. */
        void turnWaitingStrip (std::unique_lock<std::mutex>& lock)
        {
            if (waiting.empty())
                returned.wait (lock, [this] { return ! freeBuffers.empty(); });
            else
                turnOldestWaiting (lock);
        }

        /** Lays the oldest waiting strip in, outside the lock, and frees its buffer. */
        void turnOldestWaiting (std::unique_lock<std::mutex>& lock)
        {
            const Strip strip = waiting.front();
            waiting.pop_front();
            lock.unlock();
            copyRowsTurnedUpright (image, buffers[strip.buffer].data(), (size_t) width * 4u, width, height, strip.first,
                                   strip.count, orientation);
            lock.lock();
            freeBuffers.push_back (strip.buffer);
            returned.notify_one();
        }

        void turnStrips()
        {
            std::unique_lock<std::mutex> lock (mutex);
            for (;;)
            {
                wake.wait (lock, [this] { return ! waiting.empty() || quitting; });
                if (waiting.empty())
                    return;
                turnOldestWaiting (lock);
            }
        }

        SxImageRgbaBytes& image;
        const int width, height, orientation;
        std::vector<uint8_t> buffers[kBuffers];
        int filling = 0;
        std::thread worker;
        std::mutex mutex;
        std::condition_variable wake, returned;
        std::deque<Strip> waiting;
        std::vector<int> freeBuffers;
        bool quitting = false;
    };

    /** Rows decoded as A, R, G, B (alpha 255) and laid into the program's image turned
        upright for an Exif orientation, a strip of rows at a time (see StripTurner). */
    struct TurnedPixelRows
    {
        static constexpr J_COLOR_SPACE colourSpace = JCS_EXT_ARGB;
        static constexpr int components = 4;
        static constexpr int stripRows = 64;
        static constexpr int64_t kStripsFromPixels = 1 << 20;
        int orientation = 1;
        std::unique_ptr<SxImageRgbaBytes> image;
        std::unique_ptr<StripTurner> turner;
        int width = 0, height = 0, stripFirst = 0;

        bool turnsQuarter() const noexcept { return orientation == 6 || orientation == 8; }
        bool turns() const noexcept { return turnsQuarter() || orientation == 3; }

        bool allocate (int w, int h)
        {
            width = w;
            height = h;
            image = std::make_unique<SxImageRgbaBytes> (turnsQuarter() ? h : w, turnsQuarter() ? w : h);
            if (! image->hasPixels())
                return false;
            // A large upright photo goes through the strips too: the decoder then writes into
            // small buffers that stay in cache while the helper lays them in, and the helper,
            // not the decoder, takes the cost of touching the image's fresh pages first.
            if (turns() || (int64_t) w * h >= kStripsFromPixels)
                turner = std::make_unique<StripTurner> (*image, w, h, orientation, stripRows);
            return true;
        }

        uint8_t* row (int y) noexcept
        {
            if (turner == nullptr)
                return image->getRowPointer (y);
            return turner->row (y, stripFirst);
        }

        void rowDone (int y)
        {
            if (turner == nullptr || (y - stripFirst + 1 < stripRows && y + 1 < height))
                return;
            turner->stripFilled (stripFirst, y - stripFirst + 1);
            stripFirst = y + 1;
        }

        /** Waits until every strip handed over lies in the image. */
        void finish() { turner.reset(); }
    };

    /** True when the image was decoded completely into rows; the markers, density and
        "originalImageHadAlpha" go to properties. */
    template <typename Rows>
    bool decodeJpeg (const juce::MemoryBlock& data, Rows& rows, juce::NamedValueSet& properties, size_t& bytesConsumed)
    {
        jpeg_decompress_struct cinfo {};
        ErrorManager err;
        jpeg_source_mgr source;
        volatile bool allRowsRead = false;
        const CodecGuard<jpeg_decompress_struct, jpeg_destroy_decompress> guard { cinfo };

        setUpErrors (err);
        cinfo.err = &err.pub;

        // An error after the last row (in the codec's tidy-up) does not spoil the image.
        if (setjmp (err.jump) != 0)
            return allRowsRead;

        jpeg_create_decompress (&cinfo);

        source.init_source = initSource;
        source.fill_input_buffer = fillInput;
        source.skip_input_data = skipInput;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = termSource;
        source.next_input_byte = static_cast<const JOCTET*> (data.getData());
        source.bytes_in_buffer = data.getSize();
        cinfo.src = &source;

        for (int code = kMarkerApp0; code <= kMarkerApp15; ++code)
            jpeg_save_markers (&cinfo, code, 0xFFFF);
        jpeg_save_markers (&cinfo, kMarkerComment, 0xFFFF);

        jpeg_read_header (&cinfo, TRUE);

        if (! isAcceptableImageSize (cinfo.image_width, cinfo.image_height))
            return false;

        cinfo.out_color_space = Rows::colourSpace;
        jpeg_start_decompress (&cinfo);

        if (cinfo.output_components != Rows::components
            || ! rows.allocate ((int) cinfo.output_width, (int) cinfo.output_height))
            return false;

        // Data cut short is refused below; the rows after the cut are not worth decoding (a
        // few hundred bytes can state a photo of gigabytes).
        while (cinfo.output_scanline < cinfo.output_height && ! err.dataCutShort)
        {
            const int y = (int) cinfo.output_scanline;
            JSAMPROW row = rows.row (y);
            if (jpeg_read_scanlines (&cinfo, &row, 1) == 1)
                rows.rowDone (y);
        }

        if (err.dataCutShort)
            return false;

        recordMarkersAndDensity (cinfo, properties);
        properties.set ("originalImageHadAlpha", false);
        bytesConsumed = data.getSize(); // unless the codec's tidy-up tells where the data ended
        allRowsRead = true;

        jpeg_finish_decompress (&cinfo);
        bytesConsumed = err.ranOut ? data.getSize() : data.getSize() - cinfo.src->bytes_in_buffer;
        return true;
    }

    //==============================================================================
    struct Destination
    {
        jpeg_destination_mgr pub;
        juce::OutputStream* output = nullptr;
        bool failed = false;
        JOCTET buffer[16384];
    };

    void initDestination (j_compress_ptr cinfo)
    {
        auto* d = reinterpret_cast<Destination*> (cinfo->dest);
        d->pub.next_output_byte = d->buffer;
        d->pub.free_in_buffer = sizeof (d->buffer);
    }

    boolean emptyOutput (j_compress_ptr cinfo)
    {
        auto* d = reinterpret_cast<Destination*> (cinfo->dest);

        if (! d->output->write (d->buffer, sizeof (d->buffer)))
            d->failed = true;

        initDestination (cinfo);
        return TRUE;
    }

    void termDestination (j_compress_ptr cinfo)
    {
        auto* d = reinterpret_cast<Destination*> (cinfo->dest);
        const size_t pending = sizeof (d->buffer) - d->pub.free_in_buffer;

        if (pending > 0 && ! d->output->write (d->buffer, pending))
            d->failed = true;
    }

    /** A kept marker ready to be written. */
    struct MarkerToWrite
    {
        int code;
        juce::MemoryBlock payload;
    };

    bool startsWith (const juce::MemoryBlock& block, const char (&signature)[6]) noexcept
    {
        return block.getSize() >= 5 && std::memcmp (block.getData(), signature, 5) == 0;
    }

    std::vector<MarkerToWrite> collectMarkers (const juce::NamedValueSet& properties)
    {
        std::vector<MarkerToWrite> markers;
        const int count = getMarkerCount (properties);

        for (int n = 1; n <= count; ++n)
        {
            MarkerToWrite marker { getMarkerCode (properties, n), {} };

            if (! isKeptMarkerCode (marker.code)
                 || ! getMarkerPayload (properties, n, marker.payload)
                 || marker.payload.getSize() > kMaxMarkerPayload)
                continue;

            // The writer has just written its own JFIF header; a kept one would be a second.
            if (marker.code == kMarkerApp0
                 && (startsWith (marker.payload, "JFIF\0") || startsWith (marker.payload, "Adobe")))
                continue;

            markers.push_back (std::move (marker));
        }

        return markers;
    }

    uint16_t densityProperty (const juce::NamedValueSet& properties, const char* key)
    {
        const juce::var* value = properties.getVarPointer (key);
        const double density = value != nullptr ? (double) *value : 72.0;

        if (! std::isfinite (density) || std::abs (density) >= 2147483648.0)
            return 72;

        // The nearest whole dot per inch: 300 dpi read from a PNG's pixels per metre is
        // 299.9993. An integer, kept in 16 bits.
        return (uint16_t) std::llround (density);
    }

    /** Inputs of one compression, owned by the caller (see DecodeResult). rowAt gives the
        codec row y in the layout colourSpace and components name; the codec only reads it. */
    struct EncodeJob
    {
        int width = 0, height = 0;
        J_COLOR_SPACE colourSpace = JCS_RGB;
        int components = 3;
        std::function<JSAMPROW (int y)> rowAt;
        std::function<void (int rowsTaken)> taken;   // optional: rows 0 .. rowsTaken - 1 are done with
        std::vector<MarkerToWrite> markers;
        std::vector<JSAMPLE> rowBuffer;
        uint16_t densityX = 72, densityY = 72;
        int qualityPercent = 85;
    };

    /** Markers, density and quality of a write with the given properties and quality. */
    void setUpEncodeJob (EncodeJob& job, const juce::NamedValueSet& properties, float& quality)
    {
        if (! (quality >= 0.0f)) // also catches a NaN
            quality = 0.85f;

        job.markers = collectMarkers (properties);
        job.densityX = densityProperty (properties, "resX");
        job.densityY = densityProperty (properties, "resY");
        // Halves round to even, as the framework's rounding does.
        job.qualityPercent = juce::jlimit (0, 100, (int) std::nearbyint (quality * 100.0f));
    }

    bool encodeJpeg (EncodeJob& job, Destination& destination)
    {
        jpeg_compress_struct cinfo {};
        ErrorManager err;
        const CodecGuard<jpeg_compress_struct, jpeg_destroy_compress> guard { cinfo };

        setUpErrors (err);
        cinfo.err = &err.pub;

        if (setjmp (err.jump) != 0)
            return false;

        jpeg_create_compress (&cinfo);

        destination.pub.init_destination = initDestination;
        destination.pub.empty_output_buffer = emptyOutput;
        destination.pub.term_destination = termDestination;
        cinfo.dest = &destination.pub;

        cinfo.image_width = (JDIMENSION) job.width;
        cinfo.image_height = (JDIMENSION) job.height;
        cinfo.input_components = job.components;
        cinfo.in_color_space = job.colourSpace;
        jpeg_set_defaults (&cinfo);

        cinfo.write_JFIF_header = TRUE;
        cinfo.density_unit = 1;
        cinfo.X_density = job.densityX;
        cinfo.Y_density = job.densityY;
        cinfo.dct_method = JDCT_FLOAT;
        cinfo.optimize_coding = TRUE;
        jpeg_set_quality (&cinfo, job.qualityPercent, TRUE);

        jpeg_start_compress (&cinfo, TRUE);

        for (const auto& marker : job.markers)
            jpeg_write_marker (&cinfo, marker.code, static_cast<const JOCTET*> (marker.payload.getData()),
                               (unsigned int) marker.payload.getSize());

        while (cinfo.next_scanline < cinfo.image_height)
        {
            JSAMPROW row = job.rowAt ((int) cinfo.next_scanline);
            jpeg_write_scanlines (&cinfo, &row, 1);
            if (job.taken)
                job.taken ((int) cinfo.next_scanline);
        }

        jpeg_finish_compress (&cinfo);
        return ! destination.failed;
    }
}

//==============================================================================
bool JPEGImageFormat::canUnderstand (juce::InputStream& input)
{
    uint8_t header[3] = {};
    return input.read (header, 3) == 3 && header[0] == 0xFF && header[1] == 0xD8 && header[2] == 0xFF;
}

bool JPEGImageFormat::usesFileExtension (const juce::File& file)
{
    return file.hasFileExtension ("jpeg;jpg");
}

std::unique_ptr<PropertyImageFormat> JPEGImageFormat::createCopy() const
{
    auto copy = std::make_unique<JPEGImageFormat>();
    copy->setQuality (quality);
    return copy;
}

juce::Image JPEGImageFormat::decodeImageWithProperties (juce::InputStream& input, juce::NamedValueSet& properties)
{
    const juce::int64 start = input.getPosition();
    juce::MemoryBlock data;
    input.readIntoMemoryBlock (data);

    DecodeResult result;
    FrameworkImageRows rows { result.image };

    if (data.getSize() <= 16 || ! decodeJpeg (data, rows, result.properties, result.bytesConsumed))
        return {};

    input.setPosition (start + (juce::int64) result.bytesConsumed);

    for (const auto& entry : result.properties)
        properties.set (entry.name, entry.value);

    return result.image;
}

std::unique_ptr<SxImageRgbaBytes> decodeJpegUpright (const juce::MemoryBlock& data, int orientation,
                                                    juce::NamedValueSet& properties)
{
    TurnedPixelRows rows;
    rows.orientation = orientation;
    juce::NamedValueSet found;
    size_t consumed = 0;
    const bool decoded = data.getSize() > 16 && decodeJpeg (data, rows, found, consumed);
    rows.finish();
    if (! decoded)
        return nullptr;
    for (const auto& entry : found)
        properties.set (entry.name, entry.value);
    return std::move (rows.image);
}

bool JPEGImageFormat::writeImageWithProperties (const juce::Image& image, const juce::NamedValueSet& properties,
                                                juce::OutputStream& output)
{
    if (! image.isValid())
        return false;

    EncodeJob job;
    setUpEncodeJob (job, properties, quality);

    const juce::Image source = asRgbOrArgb (image);
    const RawPixels pixels = getRawPixels (source, juce::Image::BitmapData::readOnly);
    const bool directRows = source.getFormat() == juce::Image::RGB && pixels.pixelStride == 3;
    const int width = source.getWidth();

    job.width = width;
    job.height = source.getHeight();
    job.colourSpace = directRows ? JCS_EXT_BGR : JCS_RGB;
    job.components = 3;
    job.rowBuffer.resize ((size_t) width * 3);
    job.rowAt = [&] (int y) {
        const uint8_t* in = pixels.data + (size_t) y * pixels.lineStride;

        if (directRows)
            return const_cast<JSAMPROW> (in);

        // ARGB: colour un-premultiplied, alpha dropped.
        JSAMPLE* out = job.rowBuffer.data();

        for (int x = 0; x < width; ++x, in += pixels.pixelStride, out += 3)
        {
            juce::PixelARGB p (in[juce::PixelARGB::indexA], in[juce::PixelARGB::indexR],
                               in[juce::PixelARGB::indexG], in[juce::PixelARGB::indexB]);
            p.unpremultiply();
            out[0] = p.getRed();
            out[1] = p.getGreen();
            out[2] = p.getBlue();
        }

        return job.rowBuffer.data();
    };

    auto destination = std::make_unique<Destination>();
    destination->output = &output;
    return encodeJpeg (job, *destination);
}

bool JPEGImageFormat::writePhotoWithProperties (const SxImageRgbaBytes& photo, const juce::NamedValueSet& properties,
                                                juce::OutputStream& output,
                                                const std::function<void (int rowsTaken)>& rowsTaken)
{
    if (! photo.hasPixels())
        return false;

    EncodeJob job;
    setUpEncodeJob (job, properties, quality);

    const int width = photo.getWidth();
    job.width = width;
    job.height = photo.getHeight();
    // The codec skips the first byte of each pixel, the alpha.
    job.colourSpace = JCS_EXT_XRGB;
    job.components = 4;
    job.rowBuffer.resize ((size_t) width * 4);
    job.taken = rowsTaken;
    job.rowAt = [&] (int y) {
        const uint8_t* in = photo.getRowPointer (y);

        if (isOpaqueRow (in, width))
            return const_cast<JSAMPROW> (in);

        JSAMPLE* out = job.rowBuffer.data();

        for (int x = 0; x < width; ++x)
            roundTripThroughFrameworkCopy (in + x * 4, out + x * 4);

        return out;
    };

    auto destination = std::make_unique<Destination>();
    destination->output = &output;
    return encodeJpeg (job, *destination);
}
