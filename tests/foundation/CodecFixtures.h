#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>
#include <vector>

/** Image files the codec tests build themselves, written with libjpeg and libpng directly
    (not through the formats under test), and small parsers to look inside files. */
namespace codecfixtures
{
    struct Marker
    {
        int code;
        std::vector<uint8_t> payload;

        bool operator== (const Marker& other) const { return code == other.code && payload == other.payload; }
    };

    std::vector<uint8_t> bytesOf (const std::string& text);

    //==============================================================================
    /** An Exif APP1 payload: "Exif\0\0", a TIFF header in the given byte order and a first
        directory with Make, Orientation, X/YResolution (72/1) and ResolutionUnit (inches). */
    std::vector<uint8_t> exifPayload (bool littleEndian, int orientation);

    /** Offset inside exifPayload of the Orientation entry's value (its first two bytes). */
    size_t exifOrientationValueOffset();

    std::vector<uint8_t> xmpPayload();
    std::vector<uint8_t> iccPayload();           // "ICC_PROFILE\0", 1, 1, a 132-byte profile

    /** The markers of a typical camera photo after its JFIF header: Exif, XMP, ICC, comment. */
    std::vector<Marker> photoMarkers();

    //==============================================================================
    struct JpegRecipe
    {
        int width = 16, height = 8;
        bool writeJfif = true;
        int densityUnit = 1, densityX = 72, densityY = 72;
        std::vector<Marker> markers;   // written after the codec's own JFIF header
        bool progressive = false;
    };

    /** A JPEG written with libjpeg: a horizontal grey ramp. */
    std::vector<uint8_t> makeJpeg (const JpegRecipe& recipe);

    /** Every marker segment from the start of image to the start of scan (not SOI itself),
        with its payload; stops at SOS or at a length that does not fit the data. */
    std::vector<Marker> jpegSegments (const std::vector<uint8_t>& jpeg);

    /** Reads the JFIF header's unit and densities; false when the first segment is not one. */
    bool readJfifDensity (const std::vector<uint8_t>& jpeg, int& unit, int& x, int& y);

    //==============================================================================
    struct PngRecipe
    {
        int width = 3, height = 2;
        int colourType = 2;            // PNG_COLOR_TYPE_RGB
        int bitDepth = 8;
        bool interlaced = false;
        bool withPhys = false;
        uint32_t physX = 0, physY = 0;
        int physUnit = 1;
        bool paletteTransparency = false;
    };

    /** A PNG written with libpng. Pixel (x, y) has red 40x + 10, green 50y + 20, blue 90 and
        alpha 255 - 60x where the colour type has alpha (grey types use the red value); a
        palette image has one palette entry per pixel, entry 0 transparent when asked. */
    std::vector<uint8_t> makePng (const PngRecipe& recipe);

    /** The data of the first chunk of that type, or an empty vector. */
    std::vector<uint8_t> pngChunk (const std::vector<uint8_t>& png, const char* type);

    /** Replaces the data of the first chunk of that type (same length) and fixes its CRC. */
    void patchPngChunk (std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data);

    uint32_t readBigEndian32 (const uint8_t* p);
    void writeBigEndian32 (uint8_t* p, uint32_t value);

    //==============================================================================
    /** A stream that reads forward only and cannot tell its length, as a pipe may. */
    class ForwardOnlyStream : public juce::InputStream
    {
    public:
        explicit ForwardOnlyStream (const juce::MemoryBlock& data) : inner (data, true) {}
        juce::int64 getTotalLength() override                 { return -1; }
        bool isExhausted() override                           { return inner.isExhausted(); }
        int read (void* dest, int bytes) override             { return inner.read (dest, bytes); }
        juce::int64 getPosition() override                    { return inner.getPosition(); }
        bool setPosition (juce::int64 p) override             { return p == inner.getPosition(); }

    private:
        juce::MemoryInputStream inner;
    };

    //==============================================================================
    juce::MemoryBlock toBlock (const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> toBytes (const void* data, size_t size);
    std::vector<uint8_t> toBytes (const juce::MemoryBlock& block);
}
