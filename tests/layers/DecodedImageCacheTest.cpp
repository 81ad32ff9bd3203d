// Decoded embedded images kept for the render: the cache's limits, and objects reloaded
// from it with the bytes of decoding them again.

#include "layers/DecodedImageCache.h"
#include "layers/Quillmere.h"
#include "layers/QuillmereItem.h"
#include "layers/QuillmereNames.h"
#include "foundation/PropertySet.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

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

    /** A scene over a small working copy holding objects of the given names, each drawn
        from a small grey square, after a preview: the full-size images of its objects are
        pinned from then on. */
    struct PreviewedScene
    {
        explicit PreviewedScene (const juce::StringArray& names = {})
        {
            testimages::fill (workingCopy, 255, 90, 90, 90);
            SxImageRgbaBytes square (8, 8);
            testimages::fill (square, 255, 200, 200, 200);
            for (const auto& name : names)
            {
                auto* item = new QuillmereItem();
                item->owner = &scene;
                item->delegate = &scene;
                item->objectName = name;
                item->setImage (cloneRgbaImage (square));
                item->centre = { 20, 15 };
                item->scale = { 8, 8 };
                item->updateCorners();
                scene.getFunItems().add (item);
            }
            preview();
        }

        void preview()
        {
            RenderContext ctx;
            ctx.inputImage = &workingCopy;
            ctx.renderScale = 0.04f;
            scene.setDirty (true);
            scene.getRenderedImage (ctx);
        }

        /** A render of a photo twice the working copy's size, as a save renders it. */
        void save()
        {
            SxImageRgbaBytes photo (80, 60);
            testimages::fill (photo, 255, 90, 90, 90);
            scene.imageCropped (&workingCopy, &photo);
            RenderContext ctx;
            ctx.inputImage = &photo;
            ctx.renderScale = 0.08f;
            ctx.isFinalRender = true;
            scene.setDirty (true);
            scene.getRenderedImage (ctx);
            scene.imageCropReverted (&workingCopy, &photo);
        }

        SxImageRgbaBytes workingCopy { 40, 30 };
        Quillmere scene;
    };

    /** Keeps the full-size image of each name, as a final render does. */
    void keepFullSize (const juce::StringArray& names)
    {
        for (const auto& name : names)
        {
            QuillmereItem item;
            item.objectName = name;
            item.reloadImage (true);
        }
    }

    /** A stored scene holding one object of each name, as a preset or an undo step holds it. */
    SxPropertySet storedSceneWith (const juce::StringArray& names)
    {
        SxPropertySet stored;
        stored.setIntValue ("placementPointsSize", names.size());
        for (int i = 0; i < names.size(); ++i)
        {
            SxPropertySet record;
            record.setStringValue ("fileName", names[i]);
            SxPropertySet::setNestedSet (stored, "FunItemPreset_" + juce::String (i), record);
        }
        return stored;
    }

    /** Waits (a minute at most) until the full-size image of every name is kept, as the
        preparation a preview starts leaves them. */
    bool waitUntilReady (const juce::StringArray& names)
    {
        for (int wait = 0; wait < 6000; ++wait)
        {
            if (std::all_of (names.begin(), names.end(), FullSizeObjectPreparation::isReady))
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return false;
    }

    /** Objects fitted into a small square while it lives: the scenes here render every
        object's look, and only the number of decodes matters. */
    struct SmallPreviewObjects
    {
        SmallPreviewObjects() { Quillmere::setPreviewObjectSide (48); }
        ~SmallPreviewObjects() { Quillmere::setPreviewObjectSide (side); }
        const int side = Quillmere::getPreviewObjectSide();
    };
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

    cache.unpin ({ "a", "b" }, 1);                  // "a" is pinned once more; "b" was in use until
    EXPECT_EQ (cache.find ("a", 2), nullptr);       // now: the newest, it pushes out "a" of key 2
    EXPECT_NE (cache.find ("a", 1), nullptr);
    EXPECT_NE (cache.find ("b", 1), nullptr);
    cache.unpin ({ "a" }, 1);                       // now the newest: "b" falls out
    EXPECT_EQ (cache.find ("b", 1), nullptr);
    cache.keep ("e", 1, filled (10, 10, 1));
    EXPECT_EQ (cache.find ("a", 1), nullptr);

    cache.pin ({ "x", "y" }, 1);                    // the first name unpinned is the newest
    cache.keep ("x", 1, filled (10, 10, 1));
    cache.keep ("y", 1, filled (10, 10, 1));
    cache.unpin ({ "x", "y" }, 1);
    EXPECT_NE (cache.find ("x", 1), nullptr);
    EXPECT_EQ (cache.find ("y", 1), nullptr);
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

// Whatever way a scene stops holding objects (deleted one by one, emptied, a stored state such
// as a preset or an undo step in their place, a new photo), the full-size images of those it no
// longer holds fall under the cache's own bound of 24, while those it still holds stay kept.
// Two scenes of 14 objects: 28 images pinned, more than the bound.
TEST (DecodedImageCache, AScenesObjectImagesGoWhenItNoLongerHoldsThem)
{
    constexpr int kObjectsEach = 14, kOwnBound = 24;
    const auto deleteFrom = [] (Quillmere& q, int kept)
    {
        while (q.getFunItems().size() > kept)
            q.deleteFunItem (nullptr, q.getFunItems().getLast());
    };
    SxImageRgbaBytes newPhoto (50, 40);
    struct Case { const char* name; std::function<void (Quillmere&, const juce::String& first)> letGo; bool keepsFirst; };
    const Case cases[] = {
        { "all but the first deleted", [&] (Quillmere& q, const juce::String&) { deleteFrom (q, 1); }, true },
        { "every object deleted", [&] (Quillmere& q, const juce::String&) { deleteFrom (q, 0); }, false },
        { "emptied by its reset button", [] (Quillmere& q, const juce::String&)
          {
              juce::Component reset;
              reset.setName ("resetHalloweenStuffButton");
              q.controlChanged (&reset);
          }, false },
        { "a stored state of its first object loaded", [] (Quillmere& q, const juce::String& first)
          {
              auto stored = storedSceneWith ({ first });
              q.loadState (stored, false);
          }, true },
        { "a new photo", [&] (Quillmere& q, const juce::String&) { q.documentImageChanged (&newPhoto, false); }, false },
    };

    juce::StringArray names[2];
    for (int i = 0; i < 2 * kObjectsEach; ++i)
        names[i / kObjectsEach].add (funObjectImageNames[i * 4 + 1]);
    for (const auto& c : cases)
    {
        PreviewedScene scenes[2] { PreviewedScene (names[0]), PreviewedScene (names[1]) };
        for (const auto& sceneNames : names)
            keepFullSize (sceneNames);
        for (const auto& sceneNames : names)
            for (const auto& name : sceneNames)
                ASSERT_TRUE (FullSizeObjectPreparation::isReady (name)) << c.name << ": " << name;

        int released = 0, releasedKept = 0;
        for (int s = 0; s < 2; ++s)
        {
            c.letGo (scenes[s].scene, names[s][0]);
            ASSERT_EQ (scenes[s].scene.getFunItems().size(), c.keepsFirst ? 1 : 0) << c.name;
        }
        for (int s = 0; s < 2; ++s)
            for (int i = 0; i < kObjectsEach; ++i)
            {
                const bool ready = FullSizeObjectPreparation::isReady (names[s][i]);
                if (i == 0 && c.keepsFirst)
                {
                    EXPECT_TRUE (ready) << c.name << ": " << names[s][i] << " is still held";
                    continue;
                }
                ++released;
                releasedKept += ready ? 1 : 0;
            }
        EXPECT_LE (releasedKept, kOwnBound) << c.name << ": of " << released << " released";
    }
}

// An undo right after the scene was emptied (its reset button) finds the full-size images the
// cache's bound of 24 still keeps of the 30 objects it brings back, and fits them: it decodes
// no more objects than the bound left out, and the preview after it decodes none of them
// again, also when a save had made every fitted image newer than the full-size ones. Each
// fitted image the undo kept pushed out of the cache the full-size image of the next object,
// so every object was decoded on the undo and again for the preview.
TEST (DecodedImageCache, AnUndoAfterTheSceneWasEmptiedDecodesOnlyWhatTheBoundLeftOut)
{
    constexpr int kObjects = 30, kOwnBound = 24;
    const SmallPreviewObjects small;
    juce::StringArray names;
    for (int i = 0; i < kObjects; ++i)
        names.add (funObjectImageNames[i * 4 + 2]);

    for (const bool saved : { false, true })
    {
        const char* when = saved ? "after a save" : "after a preview";
        PreviewedScene previewed;
        auto& scene = previewed.scene;
        auto preset = storedSceneWith (names);
        scene.loadState (preset, false);
        ASSERT_EQ (scene.getFunItems().size(), kObjects) << when;
        previewed.preview();
        ASSERT_TRUE (waitUntilReady (names)) << when;
        if (saved)
            previewed.save();

        SxPropertySet undoStep;
        scene.saveState (undoStep, true);
        juce::Component reset;
        reset.setName ("resetHalloweenStuffButton");
        scene.controlChanged (&reset);
        ASSERT_TRUE (scene.getFunItems().isEmpty()) << when;

        const auto before = Quillmere::getObjectDecodeCount();
        scene.loadState (undoStep, true);
        ASSERT_EQ (scene.getFunItems().size(), kObjects) << when;
        EXPECT_LE (Quillmere::getObjectDecodeCount() - before, kObjects - kOwnBound) << when << ": by the undo";

        previewed.preview();
        ASSERT_TRUE (waitUntilReady (names)) << when;
        EXPECT_LE (Quillmere::getObjectDecodeCount() - before, kObjects - kOwnBound)
            << when << ": by the undo and the preview after it";
    }
}
