/*
 * Tests the JPEG codec by building source files with the libjpeg fixtures, decoding them into an
 * image plus a property set, and writing them back through the codec. Kept markers travel as
 * numbered property entries: getMarkerCount, getMarkerCode and getMarkerPayload read them,
 * setMarker builds them, and the helpers below turn them into Marker lists so whole sequences
 * compare at once. Written files are checked by parsing their bytes with jpegSegments and
 * readJfifDensity, not only by decoding them again. The cases cover density to resolution, which
 * APP0 payloads the writer drops, quality rounding, damaged marker entries, alpha, stream position
 * and progressive files.
 */
#include "CodecFixtures.h"
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"

#include <gtest/gtest.h>

using namespace codecfixtures;

namespace
{
    // Marker codes the filters and expectations compare against; the round-trip test treats kApp0
    // to kApp0 + 15 as the APPn range.
    constexpr int kApp0 = 0xE0, kApp1 = 0xE1, kApp2 = 0xE2, kApp14 = 0xEE, kCom = 0xFE;

    // Decodes with JPEGImageFormat itself rather than loadImageFrom, so a failure points at this
    // codec; the stream does not own the bytes, which the vector keeps alive for the whole call.
    DecodedImage decodeJpeg (const std::vector<uint8_t>& bytes)
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        DecodedImage result;
        result.image = JPEGImageFormat().decodeImageWithProperties (stream, result.properties);
        return result;
    }

    // A quality of -1 is passed on as is; the quality test shows the writer then uses 0.85.
    // EXPECT_TRUE only records a failed write, so the caller still gets whatever bytes were
    // produced.
    std::vector<uint8_t> encodeJpeg (const juce::Image& image, const juce::NamedValueSet& properties, float quality = -1.0f)
    {
        JPEGImageFormat format;
        format.setQuality (quality);
        juce::MemoryOutputStream out;
        EXPECT_TRUE (format.writeImageWithProperties (image, properties, out));
        return toBytes (out.getMemoryBlock());
    }

    /** The kept markers of a property set, decoded. */
    std::vector<Marker> markersOf (const juce::NamedValueSet& properties)
    {
        std::vector<Marker> markers;
        // Entries are numbered from 1 to markerCount; a payload that fails to read is recorded as
        // a failure but still pushed, empty, so list positions keep matching the numbering.
        for (int n = 1; n <= getMarkerCount (properties); ++n)
        {
            juce::MemoryBlock payload;
            EXPECT_TRUE (getMarkerPayload (properties, n, payload));
            markers.push_back ({ getMarkerCode (properties, n), toBytes (payload) });
        }
        return markers;
    }

    juce::NamedValueSet propertiesWithMarkers (const std::vector<Marker>& markers)
    {
        juce::NamedValueSet properties;
        // The writer reads markerCount and then entries 1..n in order, so list order here is the
        // order the written file is checked against.
        properties.set ("markerCount", (int) markers.size());
        for (size_t i = 0; i < markers.size(); ++i)
            setMarker (properties, (int) i + 1, markers[i].code, toBlock (markers[i].payload));
        return properties;
    }

    juce::Image greyImage()
    {
        // A flat 16x8 grey image: only the header and markers around the pixels are under test.
        juce::Image image (juce::Image::RGB, 16, 8, false);
        image.clear (image.getBounds(), juce::Colour (128, 128, 128));
        return image;
    }
}

TEST (CodecJpeg, PhotoMarkersAndDensitySurviveARoundTrip)
{
    JpegRecipe recipe;
    recipe.densityX = recipe.densityY = 300;
    recipe.markers = photoMarkers();
    const auto source = makeJpeg (recipe);

    const DecodedImage decoded = decodeJpeg (source);
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.image.getFormat(), juce::Image::RGB);
    EXPECT_EQ (decoded.image.getWidth(), 16);
    EXPECT_EQ ((int) decoded.properties["resX"], 300);
    EXPECT_EQ ((int) decoded.properties["resY"], 300);
    EXPECT_FALSE ((bool) decoded.properties["originalImageHadAlpha"]);

    // The source's own JFIF header is kept too, first, as the file has it.
    auto kept = markersOf (decoded.properties);
    // Five entries: the source's JFIF APP0 plus the four from photoMarkers.
    ASSERT_EQ (kept.size(), 5u);
    EXPECT_EQ (kept[0].code, kApp0);
    EXPECT_EQ (std::vector<Marker> (kept.begin() + 1, kept.end()), recipe.markers);
    // The kept APP0 is byte-identical to the one libjpeg wrote into the source.
    EXPECT_EQ (jpegSegments (source)[0], kept[0]);

    // Writing with the decoded properties hands the writer a kept APP0 alongside its own JFIF
    // header built from resX and resY.
    const auto written = encodeJpeg (decoded.image, decoded.properties);
    const auto segments = jpegSegments (written);
    int unit = 0, x = 0, y = 0;
    ASSERT_TRUE (readJfifDensity (written, unit, x, y));
    EXPECT_EQ (unit, 1);
    EXPECT_EQ (x, 300);
    EXPECT_EQ (y, 300);

    // Exactly one JFIF header, then every other marker once, in order, byte-identical.
    std::vector<Marker> appAndComments;
    // Keeps only APP0..APP15 and comments, so the tables, frame and scan segments, whose number
    // depends on the encoder, do not affect the count.
    for (const auto& s : segments)
        if ((s.code >= kApp0 && s.code <= kApp0 + 15) || s.code == kCom)
            appAndComments.push_back (s);
    // Five means a single APP0: the kept JFIF header was not written a second time next to the
    // writer's own.
    ASSERT_EQ (appAndComments.size(), 5u);
    EXPECT_EQ (appAndComments[0].code, kApp0);
    EXPECT_EQ (std::vector<Marker> (appAndComments.begin() + 1, appAndComments.end()), recipe.markers);
    EXPECT_EQ (segments[0].code, kApp0); // before the tables, the frame and the image data

    // And the written file reads back the same way.
    const DecodedImage again = decodeJpeg (written);
    EXPECT_EQ ((int) again.properties["resX"], 300);
    const auto keptAgain = markersOf (again.properties);
    ASSERT_EQ (keptAgain.size(), 5u);
    // The first kept marker of the rewritten file is the writer's own header, compared with the
    // first segment the file actually holds.
    EXPECT_EQ (keptAgain[0], segments[0]);
    EXPECT_EQ (std::vector<Marker> (keptAgain.begin() + 1, keptAgain.end()), recipe.markers);
}

TEST (CodecJpeg, DensityBecomesResolution)
{
    struct Case { const char* name; bool jfif; int unit, x, y, resX, resY; };
    // Only unit 1 (dots per inch) with both densities above 1 is taken as is, e.g. 300x150 gives
    // resX 300 and resY 150; per-centimetre units, aspect-ratio-only headers, a density of 1 on
    // either axis and a missing header all give 72 on both axes.
    const Case cases[] = {
        { "dots per inch",          true,  1, 300, 150, 300, 150 },
        { "dots per centimetre",    true,  2, 118, 118, 72, 72 },
        { "aspect ratio only",      true,  0, 1, 1, 72, 72 },
        { "x density of 1",         true,  1, 1, 300, 72, 72 },
        { "y density of 1",         true,  1, 300, 1, 72, 72 },
        { "no JFIF header",         false, 1, 300, 300, 72, 72 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        JpegRecipe recipe;
        recipe.writeJfif = c.jfif;
        recipe.densityUnit = c.unit;
        recipe.densityX = c.x;
        recipe.densityY = c.y;
        const DecodedImage decoded = decodeJpeg (makeJpeg (recipe));
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ ((int) decoded.properties["resX"], c.resX);
        EXPECT_EQ ((int) decoded.properties["resY"], c.resY);
        // The recipe adds no markers, so markerCount exists exactly when a JFIF header was kept.
        EXPECT_EQ (decoded.properties.contains ("markerCount"), c.jfif); // the JFIF header is the only marker
    }
}

TEST (CodecJpeg, WriterSkipsOnlyASecondJfifHeader)
{
    struct Case { const char* name; Marker marker; bool written; };
    // Dropped: an APP0 starting with "JFIF" and a NUL, the APP0 "Adobe" payload, a non-APPn/COM
    // code, and a 65534-byte payload, since the 16-bit segment length also counts its own two
    // bytes and 65533 + 2 = 65535 is the most it holds. Kept: JFXX, "JFIF" without its NUL or
    // shorter than five bytes, the same bytes under APP1 or APP14, an empty comment.
    const Case cases[] = {
        { "APP0 JFIF",               { kApp0, bytesOf (std::string ("JFIF\0\1\2", 7)) }, false },
        { "APP0 Adobe",              { kApp0, bytesOf ("Adobe and more") }, false },
        { "APP0 JFXX extension",     { kApp0, bytesOf (std::string ("JFXX\0\x10", 6)) }, true },
        { "APP0 JFIF without NUL",   { kApp0, bytesOf ("JFIFX") }, true },
        { "APP0 shorter than 5",     { kApp0, bytesOf ("JFIF") }, true },
        { "APP14 Adobe",             { kApp14, bytesOf ("Adobe\0\x64\0\0\0\0\1") }, true },
        { "APP1 beginning JFIF",     { kApp1, bytesOf (std::string ("JFIF\0", 5)) }, true },
        { "empty comment",           { kCom, {} }, true },
        { "largest payload",         { kApp2, std::vector<uint8_t> (65533, 7) }, true },
        { "payload too long",        { kApp2, std::vector<uint8_t> (65534, 7) }, false },
        { "not an APPn or COM code", { 0xC0, bytesOf ("frame") }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Two comments around the tested marker show in a single comparison both whether it was
        // written and that its neighbours were left alone.
        const std::vector<Marker> markers { { kCom, bytesOf ("before") }, c.marker, { kCom, bytesOf ("after") } };
        const auto segments = jpegSegments (encodeJpeg (greyImage(), propertiesWithMarkers (markers)));

        std::vector<Marker> expected { { kCom, bytesOf ("before") } };
        if (c.written)
            expected.push_back (c.marker);
        expected.push_back ({ kCom, bytesOf ("after") });

        // One segment more than expected for the writer's own APP0; when the middle marker is
        // dropped, "before" must be followed directly by "after".
        ASSERT_GE (segments.size(), expected.size() + 1);
        EXPECT_EQ (segments[0].code, kApp0);
        EXPECT_EQ (std::vector<Marker> (segments.begin() + 1, segments.begin() + 1 + (long) expected.size()), expected);
    }
}

TEST (CodecJpeg, WriterDensityQualityAndDamagedProperties)
{
    struct Case { const char* name; juce::var resX, resY; int x, y; };
    // 300.5 rounds to 301 and 150.4 to 150; the "from a PNG" values are what the PNG reader
    // returns for 11811 and 2834 per metre and round to 300 and 72; 65536 + 300 is expected to
    // come out as 300, the value left in the 16-bit field.
    const Case cases[] = {
        { "no properties",   juce::var(), juce::var(), 72, 72 },
        { "fractional",      300.5, 150.4, 301, 150 },   // the nearest whole dot
        { "from a PNG",      299.999267578125, 71.98356628417969, 300, 72 },
        { "kept in 16 bits", 65536 + 300, 96, 300, 96 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::NamedValueSet properties;
        if (! c.resX.isVoid()) properties.set ("resX", c.resX);
        if (! c.resY.isVoid()) properties.set ("resY", c.resY);
        const auto written = encodeJpeg (greyImage(), properties);
        int unit = 0, x = 0, y = 0;
        ASSERT_TRUE (readJfifDensity (written, unit, x, y));
        EXPECT_EQ (unit, 1);
        EXPECT_EQ (x, c.x);
        EXPECT_EQ (y, c.y);
        // With no marker entries, the writer's header is directly followed by the tables segment.
        EXPECT_EQ (jpegSegments (written)[1].code, 0xDB); // no marker but the header: tables follow
    }

    // The unset quality is 0.85 and is stored back; halves of a percent round to even.
    JPEGImageFormat format;
    juce::MemoryOutputStream unset;
    ASSERT_TRUE (format.writeImageWithProperties (greyImage(), {}, unset));
    EXPECT_FLOAT_EQ (format.getQuality(), 0.85f);
    EXPECT_EQ (toBytes (unset.getMemoryBlock()), encodeJpeg (greyImage(), {}, 0.85f));
    EXPECT_EQ (encodeJpeg (greyImage(), {}, 0.125f), encodeJpeg (greyImage(), {}, 0.12f));
    EXPECT_NE (encodeJpeg (greyImage(), {}, 0.135f), encodeJpeg (greyImage(), {}, 0.13f));

    // Marker entries that a damaged set could hold: a count beyond the entries, a missing
    // code, text that is not base-64.
    juce::NamedValueSet damaged;
    // Only entry 1 has a code, its data cannot be decoded, and entry 2 has data but no code; the
    // write must still succeed and put nothing between its header and the tables.
    damaged.set ("markerCount", 1000000);
    damaged.set ("Marker1", kCom);
    damaged.set ("MarkerData1", "not base 64 at all");
    damaged.set ("MarkerData2", juce::MemoryBlock ("ab", 2).toBase64Encoding());
    const auto segments = jpegSegments (encodeJpeg (greyImage(), damaged));
    ASSERT_GE (segments.size(), 2u);
    EXPECT_EQ (segments[1].code, 0xDB);
}

TEST (CodecJpeg, AlphaIsDroppedAfterUnpremultiplying)
{
    juce::Image argb (juce::Image::ARGB, 16, 8, false);
    // The image holds this colour premultiplied by 128; a written red near 200 rather than about
    // 100 shows it was unpremultiplied before alpha was dropped, within 3 for JPEG loss.
    argb.clear (argb.getBounds(), juce::Colour ((juce::uint8) 200, 100, 50, (juce::uint8) 128));
    const DecodedImage decoded = decodeJpeg (encodeJpeg (argb, {}));
    ASSERT_TRUE (decoded.isValid());
    const juce::Colour c = decoded.image.getPixelAt (5, 5);
    EXPECT_NEAR (c.getRed(), 200, 3);
    EXPECT_NEAR (c.getGreen(), 100, 3);
    EXPECT_NEAR (c.getBlue(), 50, 3);
    EXPECT_EQ (c.getAlpha(), 255);
}

TEST (CodecJpeg, StreamIsLeftAfterTheJpegData)
{
    // Eight bytes follow the end of the JPEG; the decoder must stop exactly at jpegSize so those
    // bytes stay readable from the stream.
    auto bytes = makeJpeg ({});
    const size_t jpegSize = bytes.size();
    for (char c : std::string ("trailing"))
        bytes.push_back ((uint8_t) c);

    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    juce::NamedValueSet properties;
    ASSERT_TRUE (JPEGImageFormat().decodeImageWithProperties (stream, properties).isValid());
    EXPECT_EQ (stream.getPosition(), (juce::int64) jpegSize);
}

TEST (CodecJpeg, ProgressiveFileDecodes)
{
    JpegRecipe progressive;
    // The fixture's ramp runs from 0 at the left to 255 at the right, so the two end pixels show
    // the progressive scans were all decoded.
    progressive.progressive = true;
    progressive.markers = { { kCom, bytesOf ("progressive") } };
    const DecodedImage decoded = decodeJpeg (makeJpeg (progressive));
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.image.getWidth(), 16);
    EXPECT_NEAR (decoded.image.getPixelAt (15, 3).getRed(), 255, 3);
    EXPECT_NEAR (decoded.image.getPixelAt (0, 3).getRed(), 0, 3);
    // The comment is the last kept marker, after the source's JFIF header.
    EXPECT_EQ (markersOf (decoded.properties).back(), (Marker { kCom, bytesOf ("progressive") }));
}
