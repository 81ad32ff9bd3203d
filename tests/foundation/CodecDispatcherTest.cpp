/*
 * Tests the layer that picks an image codec, by file extension or by the data's content, and
 * routes loads and saves through it. Decoding is checked from memory, from a seekable stream, from
 * a stream that cannot go back, and from files. Writing is checked through writeImageToFile and
 * the photo writers, whose files must match a framework copy byte for byte. Tests that touch the
 * disk make a fresh folder under the home directory and delete it at the end.
 */
#include "CodecFixtures.h"
#include "foundation/ImageBridges.h"
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"
#include "foundation/KraFormat.h"
#include "foundation/PngFormat.h"

#include <gtest/gtest.h>

using codecfixtures::ForwardOnlyStream;

namespace
{
    // A cleared 5 x 4 image with one known pixel at (2, 1), so a lossless round trip can be
    // checked on a single value.
    juce::Image smallImage (juce::Image::PixelFormat format)
    {
        juce::Image image (format, 5, 4, true);
        image.setPixelAt (2, 1, juce::Colour (200, 40, 10));
        return image;
    }

    // Encodes with an empty property set. A failed write is reported through EXPECT, but the block
    // is returned anyway.
    juce::MemoryBlock encoded (PropertyImageFormat& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (format.writeImageWithProperties (image, {}, out));
        return out.getMemoryBlock();
    }

    /** A 1 x 1 GIF with a two-colour table. */
    juce::MemoryBlock gifData()
    {
        const juce::uint8 gif[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                    ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';' };
        return { gif, sizeof (gif) };
    }

    juce::MemoryBlock contentsOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    juce::File freshFolder()
    {
        // getNonexistentChildFile picks a name that is not yet taken, so files left by an earlier
        // test are never reused.
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("codecs", "");
        folder.createDirectory();
        return folder;
    }
}

TEST (CodecDispatcher, DefaultListOrder)
{
    // The list is null-terminated: four formats in this order, then nullptr at index 4.
    auto* const* formats = defaultImageFormats();
    const char* names[] = { "PNG", "JPEG", "GIF", "KRA" };
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE (formats[i], nullptr);
        EXPECT_EQ (formats[i]->getFormatName(), names[i]);
    }
    EXPECT_EQ (formats[4], nullptr);
    // The same pointer from a second call shows that the list is built once and then reused.
    EXPECT_EQ (defaultImageFormats(), formats); // built once

    struct Case { const char* file; const char* format; };
    // Extension matching ignores case ("a.PNG", "c.Jpeg"). "f.tif" has no codec, and a file named
    // just "png" has no extension at all, so both give nullptr.
    for (const auto& c : { Case { "a.PNG", "PNG" }, { "b.jpg", "JPEG" }, { "c.Jpeg", "JPEG" }, { "d.gif", "GIF" },
                           { "e.kra", "KRA" }, { "f.tif", nullptr }, { "png", nullptr } })
    {
        auto* format = findImageFormatForFileExtension (juce::File ("/tmp").getChildFile (c.file));
        EXPECT_EQ (format != nullptr ? format->getFormatName() : juce::String(), juce::String (c.format)) << c.file;
    }
}

TEST (CodecDispatcher, RecognisesEveryFormatByContent)
{
    PNGImageFormat png;
    JPEGImageFormat jpeg;
    RAWJuceImageFormat kra;

    struct Case { const char* name; juce::MemoryBlock data; const char* format; };
    const Case cases[] = {
        { "png", encoded (png, smallImage (juce::Image::ARGB)), "PNG" },
        { "jpeg", encoded (jpeg, smallImage (juce::Image::RGB)), "JPEG" },
        { "gif", gifData(), "GIF" },
        { "kra", encoded (kra, smallImage (juce::Image::RGB)), "KRA" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Passing false makes the stream read c.data in place, which stays alive for the whole
        // loop.
        juce::MemoryInputStream stream (c.data, false);
        auto* format = findImageFormatForStream (stream);
        ASSERT_NE (format, nullptr);
        EXPECT_EQ (format->getFormatName(), c.format);
        // Detection must leave the stream at its start, so the same stream can then be handed to
        // the decoder.
        EXPECT_EQ (stream.getPosition(), 0);

        if (juce::String (c.name) == "gif")
            continue; // decoded below

        const DecodedImage fromMemory = loadImageFrom (c.data.getData(), c.data.getSize());
        ASSERT_TRUE (fromMemory.isValid());
        EXPECT_EQ (fromMemory.image.getWidth(), 5);
        // JPEG is lossy, so for it only the width is checked.
        if (juce::String (c.name) != "jpeg") // lossless formats give the pixel back exactly
        {
            EXPECT_EQ (fromMemory.image.getPixelAt (2, 1), juce::Colour (200, 40, 10));
        }

        // A stream that cannot go back still gives the decoder every byte.
        ForwardOnlyStream forward (c.data);
        EXPECT_TRUE (loadImageFrom (forward).isValid());

        // The framework-level call carries the properties on the image itself.
        juce::MemoryInputStream again (c.data, false);
        const juce::Image plain = format->decodeImage (again);
        ASSERT_TRUE (plain.isValid());
        // Each format here except KRA records originalImageHadAlpha among the image's own
        // properties.
        EXPECT_EQ (plain.getProperties()->contains ("originalImageHadAlpha"), juce::String (c.name) != "kra");
    }
}

TEST (CodecDispatcher, DecodesGifThroughTheFramework)
{
    const auto gif = gifData();
    const DecodedImage decoded = loadImageFrom (gif.getData(), gif.getSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.image.getWidth(), 1);
}

TEST (CodecDispatcher, ShortAndUnknownDataGiveNothing)
{
    // An 11-byte JFIF start. Every prefix, from 0 bytes up to all 11, is too short to hold an
    // image, and each is checked both from memory and as a stream; size 0 passes nullptr.
    const juce::uint8 bytes[] = { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0 };

    for (size_t size = 0; size <= sizeof (bytes); ++size)
    {
        EXPECT_FALSE (loadImageFrom (size == 0 ? nullptr : bytes, size).isValid()) << size;
        juce::MemoryInputStream stream (bytes, size, false);
        EXPECT_FALSE (loadImageFrom (stream).isValid()) << size;
    }

    const char text[] = "just some text, no image here";
    EXPECT_FALSE (loadImageFrom (text, sizeof (text)).isValid());
    // A missing file gives an invalid result rather than an error.
    EXPECT_FALSE (loadImageFrom (juce::File ("/nonexistent/folder/x.png")).isValid());
}

TEST (CodecDispatcher, FileIsReadByContentNotByName)
{
    const auto folder = freshFolder();
    const auto file = folder.getChildFile ("really-a-kra.png");
    RAWJuceImageFormat kra;
    // The KRA format is passed explicitly, so the .png name does not choose the encoder; loading
    // must then go by content.
    ASSERT_TRUE (writeImageToFile (smallImage (juce::Image::RGB), {}, kra, file));

    const DecodedImage loaded = loadImageFrom (file);
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.image.getPixelAt (2, 1), juce::Colour (200, 40, 10));
    folder.deleteRecursively();
}

TEST (CodecDispatcher, FailedSaveLeavesThePreviousFile)
{
    const auto folder = freshFolder();
    const auto image = smallImage (juce::Image::RGB);

    const auto target = folder.getChildFile ("photo.png");
    // With no format given, the encoder is chosen from the extension.
    ASSERT_TRUE (writeImageToFile (image, {}, target));
    const auto before = contentsOf (target);
    ASSERT_GT (before.getSize(), 0u);
    ASSERT_TRUE (loadImageFrom (target).isValid());

    // The extension names GIF, which cannot be written, and an unknown extension.
    const auto gif = folder.getChildFile ("photo.gif");
    // The .gif target is filled with the PNG bytes first, so the test can see that a failed write
    // leaves it untouched.
    ASSERT_TRUE (gif.replaceWithData (before.getData(), before.getSize()));
    EXPECT_FALSE (writeImageToFile (image, {}, gif));
    EXPECT_EQ (contentsOf (gif), before);
    EXPECT_FALSE (writeImageToFile (image, {}, folder.getChildFile ("photo.xyz")));

    // A null image and a missing folder fail too.
    EXPECT_FALSE (writeImageToFile (juce::Image(), {}, target));
    EXPECT_FALSE (writeImageToFile (image, {}, folder.getChildFile ("missing").getChildFile ("a.png")));
    EXPECT_EQ (contentsOf (target), before);

    // No temporary file is left behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2);
    folder.deleteRecursively();
}

// A photo's own rows make the same file as its premultiplied framework copy did, for opaque
// and translucent pixels (whose colours the copy's truncation changes), in both formats; so
// does a spent photo, whose rows' memory goes back while the codec works (tall enough for
// several steps of whole pages).
TEST (CodecDispatcher, PhotoWriteMatchesItsFrameworkCopyByteForByte)
{
    const auto folder = freshFolder();
    // The same resolution values, one comment marker and markerCount 1 go to all three writers, so
    // any difference between the files can only come from the pixel paths.
    juce::NamedValueSet properties;
    properties.set ("resX", 300.0f);
    properties.set ("resY", 150.0f);
    setMarker (properties, 1, 0xFE, juce::MemoryBlock ("kept comment", 12));
    properties.set ("markerCount", 1);

    const struct { const char* name; bool translucent; } cases[] = {
        { "opaque.jpg", false }, { "translucent.jpg", true }, { "opaque.png", false }, { "translucent.png", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Odd sizes (not whole JPEG blocks); the translucent photo has opaque rows between
        // rows of every kind of alpha.
        SxImageRgbaBytes photo (1101, 151);
        for (int y = 0; y < photo.getHeight(); ++y)
        {
            uint8_t* p = photo.getRowPointer (y);
            for (int x = 0; x < photo.getWidth(); ++x, p += 4)
            {
                const uint8_t alphas[] = { 0, 1, 127, 128, 254, 255 };
                // The first byte of each pixel takes the alpha pattern. For the translucent case,
                // rows where y % 3 is 0 stay at 255 and the other rows cycle through six values by
                // (x + y) % 6; (1, 1) gives index 2, which is 127. The other bytes are ramps that
                // wrap at 256.
                p[0] = c.translucent && y % 3 != 0 ? alphas[(x + y) % 6] : 255;
                p[1] = (uint8_t) (x * 7 + y);
                p[2] = (uint8_t) (255 - y * 11);
                p[3] = (uint8_t) ((x * y * 13) & 255);
            }
        }

        const auto direct = folder.getChildFile (c.name);
        const auto viaCopy = folder.getChildFile (juce::String ("copy-") + c.name);
        juce::Image copy;
        // The premultiplied framework copy is the reference; both the direct write and the spent
        // write must produce identical file bytes.
        createJuceImageCopy (photo, copy);
        ASSERT_TRUE (writeImageToFile (copy, properties, viaCopy));
        ASSERT_TRUE (writePhotoToFile (photo, properties, direct));
        EXPECT_EQ (contentsOf (direct), contentsOf (viaCopy));

        const auto spent = folder.getChildFile (juce::String ("spent-") + c.name);
        ASSERT_TRUE (writeSpentPhotoToFile (photo, properties, spent));
        EXPECT_EQ (contentsOf (spent), contentsOf (viaCopy));
    }

    // Only JPEG and PNG are written so; a photo without pixels is refused, no file made.
    SxImageRgbaBytes tiny (2, 2);
    // A .tif name is refused even with pixels, an empty photo is refused, and neither leaves a
    // file behind.
    EXPECT_FALSE (writePhotoToFile (tiny, {}, folder.getChildFile ("photo.tif")));
    EXPECT_FALSE (writePhotoToFile (SxImageRgbaBytes(), {}, folder.getChildFile ("empty.jpg")));
    EXPECT_FALSE (folder.getChildFile ("photo.tif").exists() || folder.getChildFile ("empty.jpg").exists());
    folder.deleteRecursively();
}

TEST (CodecDispatcher, ResolutionProperty)
{
    juce::NamedValueSet properties;
    properties.set ("resX", 300);
    properties.set ("resY", 96.5);
    // An int value reads back as a double; once the key is removed, the result falls back to 72.
    EXPECT_EQ (getResolutionProperty (properties, "resX"), 300.0);
    EXPECT_EQ (getResolutionProperty (properties, "resY"), 96.5);
    properties.remove ("resY");
    EXPECT_EQ (getResolutionProperty (properties, "resY"), 72.0);
}
