/*
 * Tests the in-memory and file-backed named image caches and the helpers that save and load JPEG
 * files in the application folder. ExpiringImageCache keeps images by name for a time-out and
 * drops those nothing else holds; ImageCacheFile also writes each image to a file in its folder
 * and reads it back after the image has left memory. The process-wide static entry points of both
 * caches are checked too. The last test parses the saved JPEG's marker segments to check the
 * density values and the quantisation table for the quality used.
 */
#include "foundation/ImageFormats.h"
#include "foundation/NamedImageCaches.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>

namespace
{
    juce::Image makeImage (juce::Colour colour, int w = 6, int h = 4)
    {
        // A cleared ARGB image filled with one colour, so any pixel can be checked against it.
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    juce::File testFolder (const juce::String& name)
    {
        // Folders in the user's home directory, distinct per test.
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }
}

TEST (NamedImageCaches, NewestEntryOfANameAndNothingForAnEmptyName)
{
    // The argument is the expiry time-out in milliseconds.
    ExpiringImageCache cache (5000);
    const auto first = makeImage (juce::Colours::red), second = makeImage (juce::Colours::blue);
    cache.addEntry (first, "a");
    cache.addEntry (second, "a");
    cache.addEntry (makeImage (juce::Colours::green), "");
    cache.addEntry (juce::Image(), "null");

    // When a name is added twice, the newer image is returned.
    EXPECT_EQ (cache.findByName ("a"), second);
    EXPECT_FALSE (cache.findByName ("").isValid());
    // Lookups are case-sensitive.
    EXPECT_FALSE (cache.findByName ("A").isValid());
    EXPECT_FALSE (cache.findByName ("null").isValid());
    EXPECT_EQ (cache.getNumEntries(), 3);
    EXPECT_TRUE (cache.isExpiryTimerRunning());

    NamedImageCache::addImageWithName (first, "x");
    NamedImageCache::addImageWithName (second, "x");
    EXPECT_EQ (NamedImageCache::getFromName ("x"), second);
    EXPECT_FALSE (NamedImageCache::getFromName ("").isValid());
}

TEST (NamedImageCaches, EntriesExpireUnlessHeldElsewhere)
{
    ExpiringImageCache cache (5000);
    const auto held = makeImage (juce::Colours::red);
    cache.addEntry (held, "held");
    cache.addEntry (makeImage (juce::Colours::blue), "loose");

    const auto now = juce::Time::getApproximateMillisecondCounter();
    // Four seconds on is inside the 5000 ms time-out; six seconds on drops the entry only the
    // cache holds, while "held" survives because the test still holds that image.
    cache.expireEntries (now + 4000);
    EXPECT_EQ (cache.getNumEntries(), 2);      // within the time-out
    cache.expireEntries (now + 6000);
    EXPECT_EQ (cache.getNumEntries(), 1);
    EXPECT_TRUE (cache.findByName ("held").isValid());
    // The timer keeps running while any entry remains.
    EXPECT_TRUE (cache.isExpiryTimerRunning());

    // Drops unheld entries at once, without waiting for the time-out.
    cache.releaseUnusedImages();
    EXPECT_EQ (cache.getNumEntries(), 1);
    cache.addEntry (makeImage (juce::Colours::green), "loose");
    cache.releaseUnusedImages();
    EXPECT_EQ (cache.getNumEntries(), 1);
}

TEST (NamedImageCaches, ExpiredFileEntryIsReadBackFromItsFile)
{
    const auto folder = testFolder ("cache");
    {
        ImageCacheFile cache (folder);
        cache.addImage (makeImage (juce::Colours::orange, 9, 7), "photo one");
        EXPECT_EQ (cache.getNumEntries(), 1);

        const auto file = folder.getChildFile ("photo one.jpg");
        ASSERT_TRUE (file.existsAsFile());
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        ASSERT_GE (bytes.getSize(), 3u);
        // The file begins with the cache's own three-byte prefix, which is how the cache
        // recognises its files when it clears a folder.
        EXPECT_EQ (juce::String ((const char*) bytes.getData(), 3), "KRA");

        // Nothing else holds the image: gone from memory within the time-out plus a tick.
        cache.expireEntries (juce::Time::getApproximateMillisecondCounter() + 4000);
        EXPECT_EQ (cache.getNumEntries(), 0);
        // With no entries left the expiry timer stops.
        EXPECT_FALSE (cache.isExpiryTimerRunning());

        // Reading a name no longer in memory loads it from its file and adds it back as an entry.
        const auto reloaded = cache.getImage ("photo one");
        ASSERT_TRUE (reloaded.isValid());
        EXPECT_EQ (reloaded.getWidth(), 9);
        EXPECT_EQ (reloaded.getPixelAt (4, 3).getARGB(), juce::Colours::orange.getARGB());
        EXPECT_EQ (cache.getNumEntries(), 1);

        EXPECT_FALSE (cache.getImage ("never added").isValid());
    }
    // The cache made the folder and removes it with its files.
    EXPECT_FALSE (folder.exists());

    // The process-wide cache keeps its files in the product folder.
    ImageCacheFile::addImageWithName (makeImage (juce::Colours::red), "shared");
    EXPECT_TRUE (getProductFolder().getChildFile ("ImageCache/shared.jpg").existsAsFile());
    EXPECT_TRUE (ImageCacheFile::getFromName ("shared").isValid());
    EXPECT_FALSE (ImageCacheFile::getFromName ("").isValid());
}

TEST (NamedImageCaches, FileCacheTouchesOnlyItsOwnFiles)
{
    const auto folder = testFolder ("shared");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto stale = folder.getChildFile ("old.jpg");
    const auto realJpeg = folder.getChildFile ("holiday.jpg");
    const auto other = folder.getChildFile ("notes.txt");
    // A file with the cache's prefix is treated as left over and deleted when the cache opens the
    // folder; the real JPEG, whose first bytes differ, is kept.
    stale.replaceWithText ("KRA left over");
    realJpeg.replaceWithData ("\xff\xd8\xff", 3);
    other.replaceWithText ("keep");
    const auto outside = folder.getParentDirectory().getChildFile ("escape.jpg");

    {
        ImageCacheFile cache (folder);
        EXPECT_FALSE (stale.exists());             // what a previous run left is cleared
        EXPECT_TRUE (realJpeg.exists());

        // Names that could leave the folder or are empty are refused: nothing is stored and no
        // file is written.
        for (auto name : { "../escape", "a/b", "..", ".", "", "back\\slash" })
        {
            cache.addImage (makeImage (juce::Colours::red), name);
            EXPECT_FALSE (cache.getImage (name).isValid()) << name;
        }
        EXPECT_FALSE (outside.exists());
        EXPECT_EQ (cache.getNumEntries(), 0);

        cache.addImage (makeImage (juce::Colours::red), "mine");
        EXPECT_TRUE (folder.getChildFile ("mine.jpg").exists());
    }
    // The folder existed before the cache, so only the cache's own files are removed with it.
    EXPECT_TRUE (folder.isDirectory());            // not the cache's folder: it stays
    EXPECT_FALSE (folder.getChildFile ("mine.jpg").exists());
    EXPECT_TRUE (realJpeg.exists());
    EXPECT_TRUE (other.exists());
}

TEST (NamedImageCaches, JpegInTheAppFolderKeepsResolutionAndQuality)
{
    auto image = makeImage (juce::Colours::teal, 16, 16);
    juce::NamedValueSet properties;
    properties.set ("resX", 300);
    properties.set ("resY", 300);
    ASSERT_TRUE (saveImageAsJpegInAppFolder (image, "saved.jpg", &properties));

    const auto file = getProductFolder().getChildFile ("saved.jpg");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* b = (const uint8_t*) bytes.getData();
    ASSERT_GT (bytes.getSize(), 20u);

    // JFIF header: density unit 1 (dots per inch), 300 x 300.
    ASSERT_EQ (juce::String ((const char*) b + 6, 4), "JFIF");
    // Byte 13 is the JFIF density unit, followed by two big-endian densities.
    EXPECT_EQ (b[13], 1);
    EXPECT_EQ ((b[14] << 8) | b[15], 300);
    EXPECT_EQ ((b[16] << 8) | b[17], 300);

    // Quality 80 scales the example luminance table by 40 %: its first entry 16 becomes 6,
    // stored in the first quantisation table.
    size_t p = 2;
    bool foundTable = false;
    // Walks the marker segments from just after SOI; each length counts its own two bytes, so the
    // next marker is 2 + length further on.
    while (p + 4 < bytes.getSize() && b[p] == 0xFF)
    {
        const int length = (b[p + 2] << 8) | b[p + 3];
        if (b[p + 1] == 0xDB)
        {
            // The low nibble is the table id, 0 for the first table.
            EXPECT_EQ (b[p + 4] & 0x0F, 0);
            EXPECT_EQ (b[p + 5], (16 * 40 + 50) / 100);
            // The second stored entry, 11, scales likewise: (11 × 40 + 50) / 100 = 4.
            EXPECT_EQ (b[p + 6], (11 * 40 + 50) / 100);
            foundTable = true;
            break;
        }
        p += 2 + (size_t) length;
    }
    EXPECT_TRUE (foundTable);

    // Loads by the same file name from the application folder; a missing file gives an invalid
    // image.
    const auto loaded = getImageFromAppFolder ("saved.jpg");
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (loaded.getWidth(), 16);
    EXPECT_FALSE (getImageFromAppFolder ("missing.jpg").isValid());
}
