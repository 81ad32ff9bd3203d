/*
 * Checks the embedded resource tables against the committed name lists, their file formats read
 * straight from PNG and JPEG headers, and decoded image sizes and content. It also covers
 * exact-name lookups, the image name registry with its absolute-path fallback, and the image
 * caches. Reference-counted images returned by loaders are released through Owned, while cached
 * getters keep ownership themselves.
 */
#include "resources/EmbeddedTables.h"
#include "resources/ImageCaches.h"
#include "resources/ImageNameRegistry.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace
{
    /** The committed name lists the generator draws from, one name a line in table order. */
    juce::StringArray committedNames (const char* table)
    {
        const juce::File folder = getSourceTree().getChildFile ("resources/generator/names");
        juce::StringArray lines;
        folder.getChildFile (juce::String (table) + ".txt").readLines (lines);
        // Drops blank lines, so a trailing newline adds no name.
        lines.removeEmptyStrings();
        return lines;
    }

    juce::StringArray namesOf (const EmbeddedTable& table)
    {
        juce::StringArray names;
        for (int i = 0; i < table.count; ++i)
            names.add (juce::String::fromUTF8 (table.names[i]));
        return names;
    }

    // Checks the start of the PNG signature. Requiring more than 8 bytes keeps the reads in range.
    bool isPng (const uint8_t* d, int size)  { return size > 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G'; }
    // Checks the JPEG start-of-image marker at the front and the end-of-image marker at the very
    // end.
    bool isJpeg (const uint8_t* d, int size) { return size > 4 && d[0] == 0xFF && d[1] == 0xD8 && d[size - 2] == 0xFF && d[size - 1] == 0xD9; }

    /** The component count of a JPEG's first frame header, or -1. */
    int jpegComponents (const uint8_t* d, int size)
    {
        // Walks the segments after the start marker. Each segment is FF, a marker byte and a
        // big-endian length that counts itself but not those two bytes, so the next one starts at
        // p + 2 + length. In a baseline to lossless frame header (C0 to C3), the component count
        // is the byte after precision, height and width, at p + 9. For example, a segment at p = 2
        // with length 16 moves p to 20.
        for (int p = 2; p + 9 < size;)
        {
            if (d[p] != 0xFF) return -1;
            const int marker = d[p + 1], length = (d[p + 2] << 8) | d[p + 3];
            if (marker >= 0xC0 && marker <= 0xC3)
                return d[p + 9];
            p += 2 + length;
        }
        return -1;
    }

    // PNG IHDR layout: 8 signature bytes plus chunk length and type put the big-endian width at 16
    // to 19, the bit depth at 24 and the colour type at 25. Colour type 6 means colour with alpha.
    int pngColourType (const uint8_t* d) { return d[25]; }
    int pngWidth (const uint8_t* d)      { return (d[16] << 24) | (d[17] << 16) | (d[18] << 8) | d[19]; }

    // Images are released by dropping a reference, not by delete. Null is ignored.
    struct Releaser { void operator() (SxSmartPtr* p) const { if (p != nullptr) p->dropReference(); } };
    template <typename T> using Owned = std::unique_ptr<T, Releaser>;
}

//==============================================================================
TEST (EmbeddedTables, NamesCountsAndOrderFollowTheCommittedLists)
{
    // Thumbnail tables share the name list of their full-size tables.
    struct Case { EmbeddedTable table; const char* list; int count; };
    const Case cases[] = {
        { getFunItemUiImageTable(), "gFunItemUiImages", 19 },
        { getInterfaceImageTable(), "gInterfaceImages", 585 },
        { getObjectImageTable(), "gObjectImages", 137 },
        { getObjectThumbnailTable(), "gObjectImages", 137 },
        { getCloudImageTable(), "gCloudImages", 20 },
        { getCloudThumbnailTable(), "gCloudImages", 20 },
        { getBuiltInPresetTable(), "gBuiltInPresetFiles", 32 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.list);
        EXPECT_EQ (c.table.count, c.count);
        EXPECT_EQ (namesOf (c.table), committedNames (c.list));
        for (int i = 0; i < c.table.count; ++i)
            EXPECT_GT (c.table.sizes[i], 0);
    }
    // Spot checks tie particular indices to names.
    EXPECT_EQ (juce::String (gObjectImagesNames[75]), "hand 2");
    EXPECT_EQ (juce::String (gCloudImagesNames[0]), "01-mist 2");
    EXPECT_EQ (juce::String (gBuiltInPresetFilesNames[31]), "Zombie Scene.pre");
}

TEST (EmbeddedTables, FileFormatsMatchEachTable)
{
    // Every interface image is JPEG or PNG, and exactly four are JPEG.
    int interfaceJpegs = 0;
    const auto interface = getInterfaceImageTable();
    for (int i = 0; i < interface.count; ++i)
    {
        const bool jpeg = isJpeg (interface.data[i], interface.sizes[i]);
        interfaceJpegs += jpeg ? 1 : 0;
        EXPECT_TRUE (jpeg || isPng (interface.data[i], interface.sizes[i])) << interface.names[i];
    }
    EXPECT_EQ (interfaceJpegs, 4);

    const auto ui = getFunItemUiImageTable();
    for (int i = 0; i < ui.count; ++i)
        EXPECT_TRUE (isPng (ui.data[i], ui.sizes[i])) << ui.names[i];

    // All objects are PNG, 134 of them with alpha, and all are between 366 and 1700 pixels wide.
    int withAlpha = 0;
    const auto objects = getObjectImageTable();
    for (int i = 0; i < objects.count; ++i)
    {
        ASSERT_TRUE (isPng (objects.data[i], objects.sizes[i])) << objects.names[i];
        withAlpha += pngColourType (objects.data[i]) == 6 ? 1 : 0;
        EXPECT_GE (pngWidth (objects.data[i]), 366) << objects.names[i];
        EXPECT_LE (pngWidth (objects.data[i]), 1700) << objects.names[i];
    }
    EXPECT_EQ (withAlpha, 134);

    const auto clouds = getCloudImageTable();
    for (int i = 0; i < clouds.count; ++i)
    {
        ASSERT_TRUE (isJpeg (clouds.data[i], clouds.sizes[i])) << clouds.names[i];
        // Clouds are single-component, that is greyscale, JPEGs.
        EXPECT_EQ (jpegComponents (clouds.data[i], clouds.sizes[i]), 1) << clouds.names[i];
    }

    const auto presets = getBuiltInPresetTable();
    // Presets come in pairs: an even-index .jpg followed by the .pre of the same stem, e.g. index
    // 30 must then be "Zombie Scene.jpg".
    for (int i = 0; i < presets.count; i += 2)
    {
        EXPECT_TRUE (juce::String (presets.names[i]).endsWith (".jpg"));
        EXPECT_TRUE (isJpeg (presets.data[i], presets.sizes[i])) << presets.names[i];
        EXPECT_EQ (juce::String (presets.names[i]).dropLastCharacters (4) + ".pre", juce::String (presets.names[i + 1]));
    }
}

TEST (EmbeddedTables, EveryThumbnailIs200Square)
{
    for (const auto& table : { getObjectThumbnailTable(), getCloudThumbnailTable() })
        for (int i = 0; i < table.count; ++i)
        {
            ASSERT_TRUE (isJpeg (table.data[i], table.sizes[i]));
            const juce::Image image = juce::ImageFileFormat::loadFrom (table.data[i], (size_t) table.sizes[i]);
            EXPECT_EQ (image.getWidth(), 200) << table.names[i];
            EXPECT_EQ (image.getHeight(), 200) << table.names[i];
        }
}

TEST (EmbeddedTables, CloudsHaveTheirSizesAndABalancedMean)
{
    const auto clouds = getCloudImageTable();
    for (int i = 0; i < clouds.count; ++i)
    {
        const juce::String name = clouds.names[i];
        Owned<SxImageAlphaByte> cloud (loadCloudAlpha (name));
        ASSERT_NE (cloud, nullptr) << name;
        // Rain5 and Rain6 are 1333 wide, Rain7 is 1240, and all the others are 1000. Every cloud
        // is 1000 high.
        EXPECT_EQ (cloud->width, name == "Rain5" || name == "Rain6" ? 1333 : (name == "Rain7" ? 1240 : 1000)) << name;
        EXPECT_EQ (cloud->height, 1000) << name;
        uint64_t sum = 0;
        for (uint64_t p = 0; p < cloud->getByteCount(); ++p)
            sum += cloud->data[p];
        // The mean byte value must lie within 6 of 127.
        EXPECT_NEAR ((double) sum / (double) cloud->getByteCount(), 127.0, 6.0) << name;
    }
}

TEST (EmbeddedTables, EveryObjectDecodesWithAlphaWhereItHasIt)
{
    const auto objects = getObjectImageTable();
    for (int i = 0; i < objects.count; ++i)
    {
        const juce::String name = objects.names[i];
        Owned<SxImageRgbaBytes> image (loadObjectImage (name));
        ASSERT_NE (image, nullptr) << name;
        EXPECT_EQ (image->getWidth(), pngWidth (objects.data[i])) << name;
        // An object with an alpha channel stands free: some of its pixels are transparent.
        bool anyTransparent = false;
        for (int y = 0; y < image->getHeight() && ! anyTransparent; ++y)
        {
            const uint8_t* row = image->getRowPointer (y);
            for (int x = 0; x < image->getWidth() && ! anyTransparent; ++x)
                anyTransparent = row[x * 4] == 0;
        }
        // A transparent pixel must occur exactly when the PNG has colour type 6.
        EXPECT_EQ (anyTransparent, pngColourType (objects.data[i]) == 6) << name;
    }
}

//==============================================================================
TEST (EmbeddedTables, LookupIsExactAndCaseSensitive)
{
    struct Case { const char* name; bool found; };
    // Matching is exact and case-sensitive: no extension, no added space. "01-mist" and "09-Mist"
    // are names of their own.
    const Case cases[] = { { "01-mist 2", true }, { "01-Mist 2", false }, { "01-mist 2.jpg", false }, { "01-mist", true },
                           { "09-Mist", true }, { "", false }, { "01-mist 2 ", false } };
    for (const auto& c : cases)
    {
        // Both outputs start at values the lookup never returns, so the checks prove a miss
        // overwrites them with null and 0.
        const uint8_t* data = reinterpret_cast<const uint8_t*> (1);
        int size = -1;
        findCloudImageData (c.name, data, size);
        EXPECT_EQ (data != nullptr, c.found) << c.name;
        EXPECT_EQ (size > 0, c.found) << c.name;
        if (! c.found)
        {
            EXPECT_EQ (size, 0);
        }
    }
    const uint8_t* data = nullptr;
    int size = 0;
    findCloudImageData ("01-mist 2", data, size);
    // A hit returns the table's own pointer and size.
    EXPECT_EQ (data, gCloudImagesData[0]);
    EXPECT_EQ (size, gCloudImagesSizes[0]);

    EXPECT_EQ (loadCloudAlpha ("no such cloud"), nullptr);
    Owned<SxImageAlphaByte> rain (loadCloudAlpha ("Rain5"));
    ASSERT_NE (rain, nullptr);
    EXPECT_EQ (rain->width, 1333);
    EXPECT_EQ (rain->height, 1000);
    findBuiltInPresetData ("Ghost Scene.pre", data, size);
    EXPECT_NE (data, nullptr);
    findObjectThumbnailData ("withch", data, size);
    EXPECT_NE (data, nullptr);
}

TEST (EmbeddedTables, ObjectLookupByFileNameReducesTheName)
{
    struct Case { const char* fileName; const char* reduced; bool found; };
    // Reducing cuts at the first dot, turns spaces into underscores and removes hyphens, e.g.
    // "hand 2.png" becomes "hand_2". Only reduced names present in the table are found.
    const Case cases[] = { { "castle.png", "castle", true }, { "hand 2.png", "hand_2", false }, { "c_hat.tar.gz", "c_hat", true },
                           { "zombie01", "zombie01", true }, { "moon-3.png", "moon3", false }, { "unknown.png", "unknown", false } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (reduceObjectFileName (c.fileName), c.reduced);
        // On a hit the 3-byte block is replaced by a new block holding the object's bytes. On a
        // miss the same block stays.
        auto previous = std::make_unique<juce::MemoryBlock> (3);
        auto* before = previous.get();
        findObjectImageDataByFileName (c.fileName, previous);
        if (c.found)
        {
            const uint8_t* data = nullptr;
            int size = 0;
            findObjectImageData (c.reduced, data, size);
            ASSERT_NE (previous.get(), before);
            EXPECT_EQ (*previous, juce::MemoryBlock (data, (size_t) size));
        }
        else
            EXPECT_EQ (previous.get(), before) << c.fileName;
    }
}

TEST (EmbeddedTables, NamedResourcesHaveTheirSizesAndNeedTheExactName)
{
    struct Case { const char* name; int size; };
    const Case cases[] = { { "icon_128x128_png", 41340 }, { "icon_256x256_png", 144207 }, { "icon_512x512_png", 521419 },
                           { "icon_512x5122x_png", 1786130 }, { "icon_png", 1500927 }, { "Quillmere_entitlements", 357 },
                           { "PIGeneral_r", 2066 }, { "PIMI_r", 4969 }, { "PIPL_r", 49112 } };
    for (const auto& c : cases)
    {
        int size = 0;
        EXPECT_NE (findEmbeddedResource (c.name, size), nullptr) << c.name;
        EXPECT_EQ (size, c.size) << c.name;
    }
    // Starting size at 7 shows that an empty or null name resets it to 0.
    int size = 7;
    EXPECT_EQ (findEmbeddedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    size = 7;
    EXPECT_EQ (findEmbeddedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // 'n' + 1 and 'g' - 31 leave h * 31 + c unchanged: the same hash, another name.
    ASSERT_EQ (hashResourceName ("icon_poH"), hashResourceName ("icon_png"));
    // Lookup compares the name itself, so a hash collision does not find the resource.
    EXPECT_EQ (findEmbeddedResource ("icon_poH", size), nullptr);

    Owned<SxImageRgbaBytes> icon (loadColourImageByName ("icon_png"));
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (icon->getWidth(), 1024);
}

//==============================================================================
TEST (ImageNameRegistry, HoldsTheControlInterfaceAndTextureImagesInOrder)
{
    auto& registry = getImageNameRegistry();
    // Asserted, so the indexed getName calls below stay in range.
    ASSERT_EQ (registry.size(), 614);
    EXPECT_EQ (registry.getName (0), "align_center");
    EXPECT_EQ (registry.getName (19), "activity-window");
    EXPECT_EQ (registry.getName (603), "Tindlewick_Wizard_Page_1_Phone");
    EXPECT_EQ (registry.getName (604), "Canvas");
    EXPECT_EQ (registry.getName (613), "Realism-4");

    for (const char* name : { "funStuffrotate", "tool_undo", "BackgroundTile" })
    {
        Owned<SxImageRgbaBytes> colour (registry.decodeColourImage (name));
        Owned<SxImageAlphaByte> alpha (registry.decodeAlphaImage (name));
        EXPECT_NE (colour, nullptr) << name;
        EXPECT_NE (alpha, nullptr) << name;
    }
    // Registry names are case-sensitive.
    EXPECT_EQ (registry.decodeColourImage ("Tool_undo"), nullptr);
    EXPECT_EQ (registry.decodeAlphaImage ("castle"), nullptr);   // objects are not in the registry
}

TEST (ImageNameRegistry, NameLoadersFallBackToFilesByAbsolutePath)
{
    const juce::File file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("quill-name-loader.png");
    {
        // A 3 by 2 image cleared to transparent, with one opaque pixel at (1, 1): red 30, green
        // 60, blue 90.
        juce::Image image (juce::Image::ARGB, 3, 2, true);
        image.setPixelAt (1, 1, juce::Colour ((juce::uint8) 30, (juce::uint8) 60, (juce::uint8) 90, (juce::uint8) 255));
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    Owned<SxImageRgbaBytes> colour (loadColourImageByName (file.getFullPathName()));
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (colour->getWidth(), 3);
    uint8_t pixel[4];
    colour->getPixel (pixel, 1, 1);
    // getPixel yields alpha first, then red, green and blue.
    EXPECT_EQ (pixel[0], 255); EXPECT_EQ (pixel[1], 30); EXPECT_EQ (pixel[2], 60); EXPECT_EQ (pixel[3], 90);

    Owned<SxImageAlphaByte> alpha (loadAlphaImageByName (file.getFullPathName()));
    ASSERT_NE (alpha, nullptr);
    // The alpha loader stores the mean of red, green and blue, (30 + 60 + 90) / 3 = 60, at row 1
    // times width 3 plus column 1.
    EXPECT_EQ (alpha->data[1 * 3 + 1], (30 + 60 + 90) / 3);

    Owned<SxImageRgbaBytes> control (loadColourImageByName ("tool_undo"));
    EXPECT_NE (control, nullptr);
    EXPECT_EQ (loadColourImageByName ("no-such-image"), nullptr);
    // A bare file name is not taken as a path.
    EXPECT_EQ (loadColourImageByName ("quill-name-loader.png"), nullptr);   // relative names are no paths
    EXPECT_EQ (loadAlphaImageByName (file.getFullPathName() + "-missing"), nullptr);
    file.deleteFile();
}

//==============================================================================
TEST (ImageCaches, ASecondInsertUnderANameKeepsTheFirstImage)
{
    SxColorImageCache cache (false, 10000);
    auto* first = new SxImageRgbaBytes (2, 2);
    // second is held by Owned because its insert is refused, so the test releases it itself. first
    // is not released by the test.
    Owned<SxImageRgbaBytes> second (new SxImageRgbaBytes (3, 3));
    EXPECT_EQ (cache.find ("a"), nullptr);
    EXPECT_TRUE (cache.insert (first, "a"));
    EXPECT_FALSE (cache.insert (second.get(), "a"));
    EXPECT_EQ (cache.find ("a"), first);
    // Cache keys are case-sensitive.
    EXPECT_EQ (cache.find ("A"), nullptr);
    EXPECT_EQ (cache.size(), 1);
    cache.clear();
    EXPECT_EQ (cache.find ("a"), nullptr);
    EXPECT_EQ (cache.size(), 0);

    SxGrayImageCache grey (false, 10000);
    EXPECT_TRUE (grey.insert (new SxImageAlphaByte (2, 2), "m"));
    EXPECT_NE (grey.find ("m"), nullptr);
}

TEST (ImageCaches, CachedGettersDecodeOnceAndKeepOwnership)
{
    // A second call returns the same pointer, so each image is decoded once. The test does not
    // release what the cache hands out.
    SxImageAlphaByte* first = getCachedCloudThumbnailAlpha ("Rain1");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (getCachedCloudThumbnailAlpha ("Rain1"), first);
    SxImageRgbaBytes* thumb = getCachedObjectThumbnail ("crow");
    ASSERT_NE (thumb, nullptr);
    EXPECT_EQ (getCachedObjectThumbnail ("crow"), thumb);
    EXPECT_EQ (getCachedObjectImage ("no such object"), nullptr);
    // Cached cloud lookup is case-sensitive like the table lookup.
    EXPECT_EQ (getCachedCloudImage ("01-Mist 2"), nullptr);
}
