// Decoded embedded images kept for the render: the cache's limits, and objects reloaded
// from it with the bytes of decoding them again.

#include "layers/DecodedImageCache.h"
#include "layers/Quillmere.h"
#include "layers/QuillmereItem.h"
#include "layers/QuillmereNames.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace decodedimagecachetest
{
    SxImageAlphaByte filled (int w, int h, uint8_t value)
    {
        SxImageAlphaByte image (w, h);
        std::memset (image.data, value, (size_t) image.getByteCount());
        return image;
    }

    bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
               && std::memcmp (a.getPixels(), b.getPixels(), (size_t) a.getByteCount()) == 0;
    }
}

using namespace decodedimagecachetest;

TEST (DecodedImageCache, KeepsTheNewestWithinItsCountAndBytes)
{
    DecodedImageCache<SxImageAlphaByte> cache (2, 1000);
    cache.keep ("a", 1, filled (10, 10, 1));
    cache.keep ("b", 1, filled (10, 10, 2));
    cache.keep ("c", 1, filled (10, 10, 3));        // over the count: "a" goes
    EXPECT_EQ (cache.find ("a", 1), nullptr);
    ASSERT_NE (cache.find ("b", 1), nullptr);      // found: now the newest
    EXPECT_EQ (cache.find ("b", 2), nullptr);      // another size is another image

    cache.keep ("d", 1, filled (30, 30, 4));        // 900 bytes: "b" (now second) still fits
    EXPECT_NE (cache.find ("b", 1), nullptr);
    cache.keep ("e", 1, filled (40, 40, 5));        // larger than the budget alone: kept, the rest go
    EXPECT_NE (cache.find ("e", 1), nullptr);
    EXPECT_EQ (cache.find ("d", 1), nullptr);
    EXPECT_EQ (cache.find ("b", 1), nullptr);
}

TEST (DecodedImageCache, PinnedImagesStayBesideTheLimits)
{
    DecodedImageCache<SxImageAlphaByte> cache (1, 1000);
    cache.pin ({ "a", "b" }, 1);
    cache.pin ({ "a" }, 1);                         // pins add up
    for (const char* name : { "a", "b", "c", "d" })
        cache.keep (name, 1, filled (10, 10, 1));
    EXPECT_NE (cache.find ("a", 1), nullptr);
    EXPECT_NE (cache.find ("b", 1), nullptr);
    EXPECT_NE (cache.find ("d", 1), nullptr);       // the newest unpinned one
    EXPECT_EQ (cache.find ("c", 1), nullptr);
    cache.keep ("a", 2, filled (10, 10, 1));        // a pin holds for its key only
    EXPECT_EQ (cache.find ("d", 1), nullptr);

    cache.unpin ({ "a", "b" }, 1);                  // "a" is pinned once more; "b" falls out
    EXPECT_NE (cache.find ("a", 1), nullptr);
    EXPECT_EQ (cache.find ("b", 1), nullptr);
    cache.unpin ({ "a" }, 1);
    cache.keep ("e", 1, filled (10, 10, 1));
    EXPECT_EQ (cache.find ("a", 1), nullptr);
}

TEST (DecodedImageCache, HandsOutCopiesAndKeepsItsOwn)
{
    DecodedImageCache<SxImageAlphaByte> cache (4, 1 << 20);
    auto original = filled (8, 4, 7);
    cache.keep ("x", 0, original);
    original.data[0] = 99;                          // the caller's image is not the kept one
    auto first = cache.find ("x", 0);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->data[0], 7);
    first->data[0] = 50;                            // nor is a copy handed out
    EXPECT_EQ (cache.find ("x", 0)->data[0], 7);
}

TEST (DecodedImageCache, ObjectsReloadWithTheBytesOfDecodingThemAgain)
{
    std::unique_ptr<SxImageRgbaBytes> full (Quillmere::loadObjectByName ("crow"));
    ASSERT_NE (full, nullptr);
    SxImageRgbaBytes fitted (*full);
    Quillmere::fitObjectImage (fitted);

    QuillmereItem item;
    item.objectName = "crow";
    for (int round = 0; round < 2; ++round)         // decoded, then from the cache
    {
        ASSERT_TRUE (item.reloadImage (true));
        EXPECT_TRUE (sameBytes (*item.image, *full)) << "full size, round " << round;
        ASSERT_TRUE (item.reloadImage (false));
        EXPECT_TRUE (sameBytes (*item.image, fitted)) << "fitted, round " << round;
        item.image->getPixels()[0] ^= 0xFF;         // an item's own image is not the cache's
    }

    item.objectName = "no such object";
    EXPECT_FALSE (item.reloadImage (false));
    EXPECT_EQ (item.image, nullptr);
}

// Objects' full-size images decoded ahead on a thread of their own are the ones a final
// render then reloads; an unknown name is skipped, and going away with work still queued
// waits only for the decode under way.
TEST (DecodedImageCache, FullSizeObjectsArePreparedAhead)
{
    {
        FullSizeObjectPreparation preparation;
        preparation.prepare ({ "skeleton", "no such object", "", "skeleton", "haunted-house" });
        preparation.waitUntilDone();
        EXPECT_TRUE (FullSizeObjectPreparation::isReady ("skeleton"));
        EXPECT_TRUE (FullSizeObjectPreparation::isReady ("haunted-house"));
        EXPECT_FALSE (FullSizeObjectPreparation::isReady ("no such object"));

        std::unique_ptr<SxImageRgbaBytes> decoded (Quillmere::loadObjectByName ("skeleton"));
        QuillmereItem item;
        item.objectName = "skeleton";
        ASSERT_TRUE (item.reloadImage (true));
        EXPECT_TRUE (sameBytes (*item.image, *decoded));
        preparation.prepare ({ "skeleton" });   // kept already: nothing to do
        preparation.waitUntilDone();
    }
    {
        FullSizeObjectPreparation preparation;
        preparation.prepare ({ "castle", "crow", "c_pumpkin01", "haunted-house", "skeleton" });
    }
}

// A scene with more objects than the cache's own limits keeps every full-size image it
// prepared, also after its objects were fitted again (as after a save), so a preview queues
// nothing to decode again; once the scene goes, they fall under the limits. The side a
// preview fits objects into cannot be set below one pixel.
TEST (DecodedImageCache, AScenesFullSizeObjectsStayPreparedWhateverTheirNumber)
{
    juce::StringArray names;
    for (int i = 0; i < 40; ++i)
        names.add (funObjectImageNames[i * 3]);
    {
        FullSizeObjectPreparation preparation;
        preparation.prepare (names);
        preparation.waitUntilDone();
        for (const auto& name : names)
        {
            QuillmereItem item;
            item.objectName = name;
            ASSERT_TRUE (item.reloadImage (false)) << name;
        }
        for (const auto& name : names)
            EXPECT_TRUE (FullSizeObjectPreparation::isReady (name)) << name;
    }
    const int side = Quillmere::getPreviewObjectSide();
    EXPECT_FALSE (Quillmere::setPreviewObjectSide (0));
    EXPECT_FALSE (Quillmere::setPreviewObjectSide (-900));
    EXPECT_EQ (Quillmere::getPreviewObjectSide(), side);
}
