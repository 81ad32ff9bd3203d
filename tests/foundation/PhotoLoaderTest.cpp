/*
 * Checks photo loading from several sides: which path a file takes by the end of its name, Exif
 * orientation turning a JPEG upright, upright JPEG decoding matching decoding followed by a
 * whole-image turn, resolution taken from Exif or JFIF, turned photos saved with orientation 1,
 * the TIFF path, the reasons given for unreadable files, and shrinkRectToBoxSide. Test pictures
 * are built from a 32 x 16 four-colour image and encoded in memory, optionally with an Exif APP1
 * marker. The fixture writes each input to a temporary file named as the case needs, since the
 * name decides the path, and TearDown deletes those files.
 */
#include "foundation/PhotoLoader.h"
#include "foundation/ExifReader.h"
#include "foundation/ImageBridges.h"
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"
#include "foundation/PixelOps.h"
#include "ExifTestBlocks.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <juce_graphics/juce_graphics.h>
#include <tiffio.h>

using namespace exiftest;

namespace
{
    // Indexed by quadrant q, where q % 2 is the column and q / 2 is the row. makeQuadrants and
    // expectQuadrant both rely on this order.
    const juce::Colour quadrantColours[4] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::white };

    /** 32 x 16: red, green / blue, white quadrants of 16 x 8, big enough to survive JPEG. */
    juce::Image makeQuadrants()
    {
        juce::Image image (juce::Image::RGB, 32, 16, true);
        // Quadrant q fills columns (q % 2) * 16 and rows (q / 2) * 8. For example, q = 3 (white)
        // covers x 16..31 and y 8..15.
        for (int q = 0; q < 4; ++q)
            image.clear ({ (q % 2) * 16, (q / 2) * 8, 16, 8 }, quadrantColours[q]);
        return image;
    }

    // Writes the image through the given format into memory and returns a copy of the bytes
    // written.
    Bytes encode (juce::ImageFileFormat& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    /** A JPEG of the quadrants (JFIF density from "resX"/"resY" when given) with the Exif
        section, when given, kept as a marker. */
    Bytes quadrantJpeg (const Bytes& exif = {}, int dpi = 0)
    {
        juce::NamedValueSet properties;
        // With dpi of 0 or less no resX/resY is set, so this helper gives the JFIF header no
        // density.
        if (dpi > 0)
        {
            properties.set ("resX", dpi);
            properties.set ("resY", dpi);
        }
        if (! exif.empty())
        {
            properties.set ("markerCount", 1);
            // The first four bytes of the section are dropped, so only its payload is stored as
            // marker 1 with code 0xE1. exifOrientationKept rebuilds a section from such a payload
            // with section (0xE1, ...).
            setMarker (properties, 1, 0xE1, juce::MemoryBlock (exif.data() + 4, exif.size() - 4));
        }
        JPEGImageFormat jpeg;
        // Highest quality keeps the flat quadrant colours within expectQuadrant's tolerance of 12.
        jpeg.setQuality (1.0f);
        juce::MemoryOutputStream out;
        EXPECT_TRUE (jpeg.writeImageWithProperties (makeQuadrants(), properties, out));
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    // Appends tag 274 (TIFF Orientation, type SHORT) after any extra entries and writes them as
    // one directory, in Motorola byte order when motorola is true.
    Bytes orientationExif (bool motorola, uint32_t orientation, std::vector<Entry> more = {})
    {
        TiffBuilder t (motorola);
        more.push_back (t.shortValue (274, orientation));
        t.addDirectory (more);
        return exifSection (t.bytes);
    }

    /** The colour near the centre of the quadrant of image that should hold quadrant q. */
    void expectQuadrant (const SxImageRgbaBytes& image, int cellX, int cellY, int q)
    {
        // Samples the centre of one half-by-half cell, away from the edges that JPEG blurs. For a
        // 16 x 32 image, cw = 8 and ch = 16, so cell (1, 0) is read at (12, 8).
        const int cw = image.getWidth() / 2, ch = image.getHeight() / 2;
        uint8_t px[4];
        image.getPixel (px, cellX * cw + cw / 2, cellY * ch + ch / 2);
        const auto c = quadrantColours[q];
        // Pixel bytes come back as A, R, G, B. Alpha must be fully opaque, and each colour byte
        // must lie within 12 of the expected value.
        EXPECT_EQ (px[0], 255);
        EXPECT_NEAR (px[1], c.getRed(), 12) << "cell " << cellX << "," << cellY;
        EXPECT_NEAR (px[2], c.getGreen(), 12) << "cell " << cellX << "," << cellY;
        EXPECT_NEAR (px[3], c.getBlue(), 12) << "cell " << cellX << "," << cellY;
    }

    /** The orientation in the kept Exif marker, read back through the Exif reader. */
    int exifOrientationKept (const juce::NamedValueSet& properties)
    {
        // Markers are numbered from 1. The first APP1 marker whose payload can be read is rebuilt
        // into a minimal JPEG and run through the Exif reader. The result is -1 when there is no
        // such marker.
        for (int n = 1; n <= getMarkerCount (properties); ++n)
        {
            juce::MemoryBlock payload;
            if (getMarkerCode (properties, n) != 0xE1 || ! getMarkerPayload (properties, n, payload))
                continue;
            const Bytes app1 = section (0xE1, Bytes ((const uint8_t*) payload.getData(), (const uint8_t*) payload.getData() + payload.getSize()));
            const auto file = writeTempFile (jpegHeaders ({ app1 }), "kept.jpg");
            getExifReader().clearSectionList();
            getExifReader().loadJpegMetadata (file.getFullPathName().toRawUTF8(), ExifReader::readAnyFile);
            file.deleteFile();
            return getExifReader().getImageInfo().orientation;
        }
        return -1;
    }

    // Inputs go through temporary files because loadPhoto takes a path and chooses its path by the
    // file name.
    class PhotoLoaderTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            for (auto& f : files)
                f.deleteFile();
        }

        LoadedPhoto load (const Bytes& bytes, const juce::String& name)
        {
            // The file is recorded before loading, so TearDown deletes it even if a later
            // assertion stops the test.
            files.push_back (writeTempFile (bytes, name));
            ::testing::internal::CaptureStderr();
            LoadedPhoto photo = loadPhoto (files.back().getFullPathName());
            ::testing::internal::GetCapturedStderr();
            return photo;
        }

        std::vector<juce::File> files;
    };
}

// The cases show matching by the tail of the name, ignoring case. "motif", "scan.TIF2" and
// "scan.tiff~" count as TIFF, while a ".tif.png" name or a "tif.d" folder does not.
TEST (PhotoLoaderRoads, ByTheEndOfTheName)
{
    struct Case { const char* path; bool tiff, jpeg; };
    const Case cases[] = {
        { "/p/scan.tif", true, false }, { "/p/SCAN.TIFF", true, false }, { "/p/photo.tif.png", false, false },
        { "/p/motif", true, false }, { "/p/photo.JPG", false, true }, { "/p/photo.jpeg", false, true },
        { "/p/photo.jpg.png", false, false }, { "/p/x.Jpeg", false, true },
        { "/p/scan.TIF2", true, false }, { "/p/scan.tiff~", true, false }, { "/p/tif.d/photo.png", false, false },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (isTiffPath (c.path), c.tiff) << c.path;
        EXPECT_EQ (isJpegPath (c.path), c.jpeg) << c.path;
    }
}

TEST_F (PhotoLoaderTest, ExifOrientationTurnsTheJpeg)
{
    // Where quadrants 0..3 (red, green / blue, white) end up, as cells of the loaded image.
    struct Case { int orientation; bool motorola; int width; int cells[4][2]; };
    // Unturned orientations (0, 1, 2, 7) keep width 32, and quarter turns (6, 8) give 16. For
    // orientation 6, red (q0) lands in cell (1, 0), so the top-left moves to the top-right, a
    // clockwise quarter turn.
    const Case cases[] = {
        { 0, false, 32, { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } } },
        { 1, true, 32, { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } } },
        { 2, false, 32, { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } } },
        { 7, true, 32, { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } } },
        { 6, false, 16, { { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } } },
        { 6, true, 16, { { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } } },
        { 3, true, 32, { { 1, 1 }, { 0, 1 }, { 1, 0 }, { 0, 0 } } },
        { 8, false, 16, { { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } } },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.orientation);
        // Orientation 0 means the JPEG carries no Exif section at all, and exifOrientation is then
        // expected to be 0.
        const auto photo = load (quadrantJpeg (c.orientation == 0 ? Bytes() : orientationExif (c.motorola, (uint32_t) c.orientation)),
                                 "photo.jpg");
        ASSERT_NE (photo.image, nullptr);
        EXPECT_EQ (photo.image->getWidth(), c.width);
        // The source is 32 x 16, so the sides always add up to 48 whether or not the picture is
        // turned.
        EXPECT_EQ (photo.image->getHeight(), 48 - c.width);
        EXPECT_EQ (photo.exifOrientation, c.orientation);
        for (int q = 0; q < 4; ++q)
            expectQuadrant (*photo.image, c.cells[q][0], c.cells[q][1], q);
    }
}

namespace
{
    /** Decoding turned upright for orientations 6, 3 and 8 gives the bytes of decoding,
        then turning the whole image. */
    void expectUprightDecodesEqualWholeTurns (const juce::MemoryBlock& file, const SxImageRgbaBytes& decoded)
    {
        // Pairs each orientation with the whole-image turn it should equal: 6 with clockwise, 3
        // with half, 8 with counter-clockwise.
        for (const auto& [orientation, turn] : { std::pair<int, SxImageRgbaBytes* (*) (const SxImageRgbaBytes&)> { 6, rotated90Clockwise },
                                                 { 3, rotated180 }, { 8, rotated90CounterClockwise } })
        {
            juce::NamedValueSet properties;
            const auto upright = decodeJpegUpright (file, orientation, properties);
            // The turn returns a new image, which this unique_ptr owns and frees.
            const std::unique_ptr<SxImageRgbaBytes> turned (turn (decoded));
            ASSERT_NE (upright, nullptr);
            // A single memcmp over the whole buffer works only when both images have the same size
            // and stride, so it compares the layout as well as the pixels.
            EXPECT_EQ (0, std::memcmp (upright->getPixels(), turned->getPixels(), (size_t) turned->getByteCount())) << orientation;
        }
    }

    /** A textured picture written as JPEG. */
    juce::MemoryBlock stripedJpegFile (int w, int h)
    {
        juce::Image picture (juce::Image::RGB, w, h, false);
        {
            const juce::Image::BitmapData bitmap (picture, juce::Image::BitmapData::writeOnly);
            // Every channel mixes x and y, so a pixel placed in the wrong column or row changes
            // the bytes compared.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    auto* p = bitmap.getPixelPointer (x, y);
                    p[0] = (juce::uint8) (x * 3 + y);
                    p[1] = (juce::uint8) (y ^ (x * 9));
                    p[2] = (juce::uint8) (y / 3 + x / 5);
                }
        }
        juce::MemoryOutputStream out;
        // A failed write gives an empty block, and callers catch that through hasPixels on the
        // decoded reference.
        if (! JPEGImageFormat().writeImageWithProperties (picture, {}, out))
            return {};
        return juce::MemoryBlock (out.getData(), out.getDataSize());
    }

    juce::Image decodedByTheFormat (const juce::MemoryBlock& file)
    {
        juce::MemoryInputStream in (file, false);
        juce::NamedValueSet ignored;
        return JPEGImageFormat().decodeImageWithProperties (in, ignored);
    }

    /** That file, and the framework decoder's reading of it. */
    struct StripedJpeg
    {
        // file is declared before decoded, so it is built first and decoded can be read from it in
        // this initializer list.
        StripedJpeg (int w, int h) : file (stripedJpegFile (w, h)), decoded (decodedByTheFormat (file)) {}

        const juce::MemoryBlock file;
        const SxImageRgbaBytes decoded;
    };
}

TEST (JpegUprightDecode, EqualsDecodingThenTurning)
{
    // A textured picture whose height is no multiple of the decoder's strips of rows and
    // whose width is odd.
    constexpr int W = 45, H = 70;
    juce::Image picture (juce::Image::RGB, W, H, false);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 5 + y), (juce::uint8) (y * 7 ^ x), (juce::uint8) ((x * y) & 255)));
    juce::NamedValueSet stored;
    stored.set ("resX", 300);
    stored.set ("resY", 300);
    JPEGImageFormat jpeg;
    juce::MemoryOutputStream out;
    ASSERT_TRUE (jpeg.writeImageWithProperties (picture, stored, out));
    const juce::MemoryBlock file (out.getData(), out.getDataSize());

    juce::MemoryInputStream in (file, false);
    juce::NamedValueSet expectedProperties;
    // The framework decoder's pixels and properties are the reference that every upright decode
    // must match.
    const SxImageRgbaBytes decoded (JPEGImageFormat().decodeImageWithProperties (in, expectedProperties));
    ASSERT_TRUE (decoded.hasPixels());

    // Where source pixel (x, y) lands, from the turns' definitions.
    struct Case { int orientation; bool quarter; int (*toX) (int x, int y); int (*toY) (int x, int y); };
    // toX and toY give where source pixel (x, y) lands in the upright image. With W = 45 and H =
    // 70, orientation 6 sends (0, 0) to (69, 0), and orientation 8 sends it to (0, 44).
    const Case cases[] = {
        { 0, false, [] (int x, int) { return x; }, [] (int, int y) { return y; } },
        { 2, false, [] (int x, int) { return x; }, [] (int, int y) { return y; } },
        { 6, true, [] (int, int y) { return H - 1 - y; }, [] (int x, int) { return x; } },
        { 3, false, [] (int x, int) { return W - 1 - x; }, [] (int, int y) { return H - 1 - y; } },
        { 8, true, [] (int, int y) { return y; }, [] (int x, int) { return W - 1 - x; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.orientation);
        juce::NamedValueSet properties;
        const auto upright = decodeJpegUpright (file, c.orientation, properties);
        ASSERT_NE (upright, nullptr);
        // Quarter turns swap the sides, giving 70 x 45.
        ASSERT_EQ (upright->getWidth(), c.quarter ? H : W);
        ASSERT_EQ (upright->getHeight(), c.quarter ? W : H);
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                wrong += std::memcmp (decoded.getRowPointer (y) + x * 4,
                                      upright->getRowPointer (c.toY (x, y)) + c.toX (x, y) * 4, 4) != 0 ? 1 : 0;
        EXPECT_EQ (wrong, 0);
        // For every orientation, the properties read must equal the ones the framework decoder
        // reported.
        EXPECT_EQ (properties, expectedProperties);
    }

    // The whole-image turns agree with turning while decoding.
    expectUprightDecodesEqualWholeTurns (file, decoded);

    // What the format refuses gives nothing here either.
    juce::NamedValueSet untouched;
    // Half the file, and then plain text: both must give null and leave the properties untouched.
    const juce::MemoryBlock cut (file.getData(), file.getSize() / 2);
    EXPECT_EQ (decodeJpegUpright (cut, 6, untouched), nullptr);
    EXPECT_EQ (decodeJpegUpright (juce::MemoryBlock ("not a jpeg at all", 17), 1, untouched), nullptr);
    EXPECT_TRUE (untouched.isEmpty());
}

TEST (JpegUprightDecode, ManyStripsEqualTheWholeImageTurns)
{
    // More strips of rows than the decoder keeps buffers for, so that some are turned by
    // the decoding thread and some by its helper.
    const StripedJpeg jpeg (33, 700);
    ASSERT_TRUE (jpeg.decoded.hasPixels());
    expectUprightDecodesEqualWholeTurns (jpeg.file, jpeg.decoded);
}

// A photo of a million pixels or more is decoded through the strips even when it stays
// upright; the bytes are the framework decoder's, and a cut file still gives nothing.
TEST (JpegUprightDecode, ALargeUprightPhotoGoesThroughTheStrips)
{
    // 1030 x 1021 is 1,051,630 pixels, just over a million.
    constexpr int W = 1030, H = 1021;
    const StripedJpeg jpeg (W, H);
    const juce::MemoryBlock& file = jpeg.file;
    const SxImageRgbaBytes& decoded = jpeg.decoded;
    ASSERT_TRUE (decoded.hasPixels());

    for (const int orientation : { 0, 1 })
    {
        juce::NamedValueSet properties;
        const auto upright = decodeJpegUpright (file, orientation, properties);
        ASSERT_NE (upright, nullptr);
        ASSERT_EQ (upright->getWidth(), W);
        ASSERT_EQ (upright->getHeight(), H);
        // Orientations 0 and 1 leave the picture unturned, so the bytes must equal the framework
        // decode exactly.
        EXPECT_EQ (0, std::memcmp (upright->getPixels(), decoded.getPixels(), (size_t) decoded.getByteCount())) << orientation;
    }
    expectUprightDecodesEqualWholeTurns (file, decoded);

    juce::NamedValueSet untouched;
    // A file cut to three fifths of its length must also give null without touching the
    // properties.
    EXPECT_EQ (decodeJpegUpright (juce::MemoryBlock (file.getData(), file.getSize() * 3 / 5), 1, untouched), nullptr);
    EXPECT_TRUE (untouched.isEmpty());
}

TEST_F (PhotoLoaderTest, OnlyFilesNamedAsJpegAreTurned)
{
    const Bytes turnedJpeg = quadrantJpeg (orientationExif (false, 6));
    // ".jpe" is not treated as a JPEG name here, so orientation 6 is ignored: the width stays 32
    // and exifOrientation is 0.
    const auto photo = load (turnedJpeg, "photo.jpe");
    ASSERT_NE (photo.image, nullptr);
    EXPECT_EQ (photo.image->getWidth(), 32);
    EXPECT_EQ (photo.exifOrientation, 0);

    // A PNG named .jpg decodes by content; the Exif reader finds no JPEG in it.
    juce::PNGImageFormat png;
    const auto named = load (encode (png, makeQuadrants()), "x.jpg");
    ASSERT_NE (named.image, nullptr);
    EXPECT_EQ (named.image->getWidth(), 32);
    EXPECT_EQ (named.exifOrientation, 0);
    // White still sits in cell (1, 1), so the PNG was not turned.
    expectQuadrant (*named.image, 1, 1, 3);
}

TEST_F (PhotoLoaderTest, ExifResolutionOfAJpeg)
{
    TiffBuilder t (true);
    // Tags 282 and 283 are XResolution and YResolution. With only X given, Y takes X's 300.
    const auto xOnly = load (quadrantJpeg (orientationExif (true, 1, { t.rational (282, 300, 1) })), "photo.jpg");
    ASSERT_NE (xOnly.image, nullptr);
    EXPECT_EQ (xOnly.resolutionX, 300.0f);
    EXPECT_EQ (xOnly.resolutionY, 300.0f);

    const auto both = load (quadrantJpeg (orientationExif (true, 1, { t.rational (282, 240, 1), t.rational (283, 120, 1) })), "photo.jpg");
    EXPECT_EQ (both.resolutionX, 240.0f);
    EXPECT_EQ (both.resolutionY, 120.0f);

    // Not named as JPEG: the Exif block is not read.
    const auto other = load (quadrantJpeg (orientationExif (true, 1, { t.rational (282, 300, 1) })), "photo.bin");
    ASSERT_NE (other.image, nullptr);
    // With the Exif not read, the resolution falls back to 72.
    EXPECT_EQ (other.resolutionX, 72.0f);
}

TEST_F (PhotoLoaderTest, JfifDensityUnlessExifGivesTheResolution)
{
    const auto jfif = load (quadrantJpeg ({}, 300), "photo.jpg");
    ASSERT_NE (jfif.image, nullptr);
    EXPECT_EQ (jfif.resolutionX, 300.0f);
    EXPECT_EQ (jfif.resolutionY, 300.0f);

    TiffBuilder t (false);
    // Exif's 200 wins over JFIF's 300. Only X is given, so Y follows it at 200.
    const auto exif = load (quadrantJpeg (orientationExif (false, 1, { t.rational (283, 200, 1) }), 300), "photo.jpg");
    EXPECT_EQ (exif.resolutionX, 200.0f);
    EXPECT_EQ (exif.resolutionY, 200.0f);

    // Without JFIF density or Exif resolution: 72.
    const auto plain = load (quadrantJpeg (orientationExif (false, 1)), "photo.jpg");
    EXPECT_EQ (plain.resolutionX, 72.0f);
}

TEST_F (PhotoLoaderTest, ATurnedPhotoIsSavedWithOrientationOne)
{
    for (bool motorola : { false, true })
    {
        const auto photo = load (quadrantJpeg (orientationExif (motorola, 6)), "photo.jpg");
        ASSERT_NE (photo.image, nullptr);
        ASSERT_EQ (photo.image->getWidth(), 16);
        // The photo came in turned by orientation 6, but the Exif kept in its properties now says
        // 1.
        EXPECT_EQ (exifOrientationKept (photo.properties), 1);

        // Saved with its properties, opened again: upright once, not turned a second time.
        SxImageRgbaBytes copy (*photo.image);
        juce::Image framework;
        // The pixel copy is converted to a framework image so writeImageToFile can store it with
        // the kept properties.
        createJuceImageCopy (copy, framework);
        const auto saved = scratchFolder().getNonexistentChildFile ("saved", ".jpg");
        files.push_back (saved);
        ASSERT_TRUE (writeImageToFile (framework, photo.properties, saved));

        ::testing::internal::CaptureStderr();
        const auto again = loadPhoto (saved.getFullPathName());
        ::testing::internal::GetCapturedStderr();
        ASSERT_NE (again.image, nullptr);
        // Reopened, the file reports orientation 1, stays 16 wide, and has red at cell (1, 0), so
        // it was not turned again.
        EXPECT_EQ (again.exifOrientation, 1);
        EXPECT_EQ (again.image->getWidth(), 16);
        expectQuadrant (*again.image, 1, 0, 0);
    }

    // A photo that was not turned keeps its orientation value.
    EXPECT_EQ (exifOrientationKept (load (quadrantJpeg (orientationExif (false, 2)), "photo.jpg").properties), 2);
}

TEST_F (PhotoLoaderTest, TiffRoadKeepsItsTagsAndNoProperties)
{
    const juce::File file = scratchFolder().getNonexistentChildFile ("scan", ".TIFF");
    files.push_back (file);
    // Writes a 2 x 1 RGB TIFF through libtiff that sets X resolution but not Y.
    TIFF* t = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
    ASSERT_NE (t, nullptr);
    TIFFSetField (t, TIFFTAG_IMAGEWIDTH, 2u);
    TIFFSetField (t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) 3);
    TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, (uint16_t) 8);
    TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField (t, TIFFTAG_XRESOLUTION, 300.0f);
    uint8_t row[6] = { 10, 20, 30, 40, 50, 60 };
    TIFFWriteScanline (t, row, 0, 0);
    TIFFClose (t);

    const auto photo = loadPhoto (file.getFullPathName());
    ASSERT_NE (photo.image, nullptr);
    EXPECT_EQ (photo.resolutionX, 300.0f);
    // On the TIFF path a missing Y resolution gives 72 instead of following X as the JPEG Exif
    // case does.
    EXPECT_EQ (photo.resolutionY, 72.0f);
    EXPECT_EQ (photo.properties.size(), 0);
    uint8_t px[4];
    EXPECT_EQ (std::vector<uint8_t> (px, px + 4), std::vector<uint8_t> (photo.image->getPixel (px, 1, 0), px + 4));
    // Pixel (1, 0) is the second triple (40, 50, 60). px[1] holds red in A, R, G, B order, so it
    // reads 40.
    EXPECT_EQ (px[1], 40);
}

TEST_F (PhotoLoaderTest, BadFilesGiveNullAndSayWhy)
{
    juce::PNGImageFormat png;
    const Bytes pngBytes = encode (png, makeQuadrants());
    Bytes truncatedExif = quadrantJpeg();
    truncatedExif.resize (200);
    Bytes truncatedPng = pngBytes;
    truncatedPng.resize (60);
    // A PNG header stating 70000 x 70000 pixels, and a TIFF directory stating 60000 x 60000
    // (little-endian, width and height as LONG).
    Bytes hugePng (pngBytes.begin(), pngBytes.begin() + 33);
    // Bytes 16..23 are the IHDR width and height, each big-endian 32-bit: 0x00011170 = 65536 +
    // 4464 = 70000.
    hugePng[16] = 0; hugePng[17] = 1; hugePng[18] = 0x11; hugePng[19] = 0x70;
    hugePng[20] = 0; hugePng[21] = 1; hugePng[22] = 0x11; hugePng[23] = 0x70;
    // A little-endian TIFF header pointing to a directory of two entries, tags 256 and 257, each
    // LONG with value 0xEA60 = 60000, followed by a next-directory offset of 0.
    const Bytes hugeTiff { 'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,
                           0, 1, 4, 0, 1, 0, 0, 0, 0x60, 0xEA, 0, 0,
                           1, 1, 4, 0, 1, 0, 0, 0, 0x60, 0xEA, 0, 0, 0, 0, 0, 0 };
    const char* textBytes = "just some words\n";

    struct Case { const char* name; Bytes bytes; const char* reason; };
    // The reason depends on both name and content, as in a PNG named .tif or a TIFF named .png.
    const Case cases[] = {
        { "photo.jpg", Bytes (100, 0x42), "it is not a JPEG, PNG or TIFF photo" },
        { "photo.jpg", Bytes {}, "the file is empty" },
        { "notes.jpg", Bytes (textBytes, textBytes + strlen (textBytes)), "it is not a JPEG, PNG or TIFF photo" },
        { "scan.tif", pngBytes, "its name ends in .tif but it does not hold a TIFF photo" },
        { "motif", pngBytes, "its name ends in .tif but it does not hold a TIFF photo" },
        { "photo.png", Bytes { 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0 }, "it holds a TIFF photo but its name does not end in .tif or .tiff" },
        { "photo.jpg", Bytes { 0xFF, 0xD8, 0xFF }, "the file is damaged or cut short" },
        { "cut.jpg", truncatedExif, "the file is damaged or cut short" },
        { "cut.png", truncatedPng, "the file is damaged or cut short" },
        { "huge.png", hugePng, "it states a size of 70000 x 70000 pixels, more than this program can open" },
        { "huge.tif", hugeTiff, "it states a size of 60000 x 60000 pixels, more than this program can open" },
        { "scan.tif", Bytes { 'M', 'M', 0, 42, 0, 0, 0, 8, 0 }, "the file is damaged or cut short" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (load (c.bytes, c.name).image, nullptr);
        files.back().create();   // writing no bytes leaves no file
        EXPECT_EQ (describeUnreadablePhoto (files.back().getFullPathName()), c.reason);
    }

    // An empty path and a path in a missing folder both give null from loadImageFile.
    EXPECT_EQ (loadImageFile (""), nullptr);
    EXPECT_EQ (loadImageFile ("/nonexistent-folder/photo.jpg"), nullptr);
    EXPECT_EQ (describeUnreadablePhoto ("/nonexistent-folder/photo.jpg"), "the file does not exist");
    EXPECT_EQ (describeUnreadablePhoto (juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName()),
               "it is a folder, not a photo");
}

TEST (ShrinkRectToBoxSide, Cases)
{
    // The cases show a rect's shorter side brought to the box's side with its proportions kept
    // (3999 x 2999 becomes 1465 x 1099), while a rect whose shorter side already fits comes back
    // as it was.
    const FloatRect box { 0, 0, 1099, 1099 };
    struct Case { FloatRect rect; FloatRect expected; };
    const Case cases[] = {
        { { 0, 0, 3999, 2999 }, { 0, 0, 1465, 1099 } },
        { { 0, 0, 2999, 3999 }, { 0, 0, 1099, 1465 } },
        { { 0, 0, 799, 599 }, { 0, 0, 799, 599 } },
        { { 0, 0, 1099, 1099 }, { 0, 0, 1099, 1099 } },
        { { 10, 20, 2209, 2219 }, { 10, 20, 1109, 1119 } },       // square: the box's width
        { { 0, 0, 1199, 899 }, { 0, 0, 1199, 899 } },             // would grow its width: unchanged
        { { 5, 5, 4, 4 }, { 5, 5, 4, 4 } },                       // no area
    };
    for (auto& c : cases)
    {
        const FloatRect r = shrinkRectToBoxSide (c.rect, box);
        EXPECT_EQ (r, c.expected) << c.rect.right << " x " << c.rect.bottom << " -> " << r.right << " x " << r.bottom;
    }
}
