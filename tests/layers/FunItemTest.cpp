/*
 * Checks how a fun item stores and restores itself through an SxPropertySet: the order and text of
 * its keys, how a stored centre and size are mapped onto a working copy of another size, how a
 * missing blend falls back to the owner's, and how copying handles an owned image versus a shared
 * one.
 */
#include "tests/layers/QuillmereTestScene.h"

#include "foundation/PropertySet.h"

#include <gtest/gtest.h>

namespace
{
    constexpr float kTolerance = 1.0e-3f;
}

TEST (FunItem, StoredKeysInOrder)
{
    QuillmereTestScene s (40, 30);
    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    // Going by the stored values below, the item gets centre (12.5, 7), size 10 by 6, orientation
    // 0.25 and blend 0.4. The stored image size is the scene's 40 by 30.
    auto* item = s.place (*solid, { 12.5f, 7 }, { 10, 6 }, 0.25, 0.4f);
    item->placementImageFileName = "castle.png";
    item->isCurrentlyLocked = true;

    SxPropertySet set;
    item->saveState (set, false);
    const juce::StringArray expected { "placementImageFileName", "imageSize.x", "imageSize.y", "scaleX", "scaleY",
                                       "centerX", "centerY", "orientation", "isCurrentlyLocked", "isFreeFormAspect",
                                       "objectBlend" };
    // getAllKeys is compared as an ordered list, so any change to the write order fails the test.
    EXPECT_EQ (set.getAllProperties().getAllKeys(), expected);
    const juce::StringArray values { "castle.png", "40", "30", "10", "6", "12.5", "7", "0.25", "1", "0", "0.4" };
    EXPECT_EQ (set.getAllProperties().getAllValues(), values);

    // No file name, no key.
    SxFunItem plain;
    SxPropertySet plainSet;
    plain.saveState (plainSet, false);
    EXPECT_FALSE (plainSet.containsKey ("placementImageFileName"));
    // Saving an item with no file name writes no file name key. The item's class name is
    // "FunItem".
    EXPECT_EQ (plain.getClassName(), "FunItem");
}

TEST (FunItem, LoadingRescalesFromTheStoredWorkingCopy)
{
    struct Case
    {
        const char* what;
        int storedW, storedH;         // 0: key missing
        FloatPoint centre, size;      // expected
    };
    // Stored: centre (100, 50), size (40, 20); working copy 2202 x 1101.
    const Case cases[] = {
        { "same ratio, wider copy", 1101, 1101, { 650.5f, 50 }, { 40, 20 } },
        { "twice the size", 1101, 550, { 200, 100.5f }, { 80, 40 } },
        { "no stored size", 0, 0, { 100, 50 }, { 40, 20 } },
        { "zero stored size", 0, 550, { 100, 50 }, { 40, 20 } },
    };
    // Worked example: the size is multiplied by the smaller of the width and height ratios, and
    // the result is centred. For 1101 by 550 that is min(2, 2.0018) = 2, so the centre becomes
    // (200, 100 + (1101 - 1100) / 2).
    QuillmereTestScene s (2202, 1101, 1);
    for (const auto& c : cases)
    {
        SxPropertySet set;
        // Both keys are written whenever either one is nonzero, so the last case stores a width of
        // 0. That leaves the values unchanged, as a missing key does.
        if (c.storedW > 0 || c.storedH > 0)
        {
            set.setIntValue ("imageSize.x", c.storedW);
            set.setIntValue ("imageSize.y", c.storedH);
        }
        set.setDoubleValue ("scaleX", 40);
        set.setDoubleValue ("scaleY", 20);
        set.setDoubleValue ("centerX", 100);
        set.setDoubleValue ("centerY", 50);

        QuillmereItem item;
        item.owner = s.scene;
        item.loadState (set, false);
        EXPECT_NEAR (item.centre.x, c.centre.x, kTolerance) << c.what;
        EXPECT_NEAR (item.centre.y, c.centre.y, kTolerance) << c.what;
        EXPECT_NEAR (item.scale.x, c.size.x, kTolerance) << c.what;
        EXPECT_NEAR (item.scale.y, c.size.y, kTolerance) << c.what;
        EXPECT_TRUE (item.isFreeFormAspect) << c.what;       // missing key: true
        EXPECT_FALSE (item.isCurrentlyLocked) << c.what;
    }
}

TEST (FunItem, ObjectBlendFallsBackToTheOwner)
{
    QuillmereTestScene s;
    s.scene->objectBlend = 0.35f;
    struct Case { const char* stored; float expected; };
    // A missing key takes the owner's 0.35; a stored "0" is kept as 0 and does not fall back.
    const Case cases[] = { { nullptr, 0.35f }, { "0", 0.0f }, { "0.8", 0.8f } };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        if (c.stored != nullptr)
            set.setStringValue ("objectBlend", c.stored);
        QuillmereItem item;
        item.owner = s.scene;
        auto solid = makeSolid (4, 4, 255, 1, 2, 3);
        item.setImage (cloneRgbaImage (*solid));
        item.loadState (set, false);
        EXPECT_FLOAT_EQ (item.objectBlend, c.expected);
        EXPECT_EQ (item.image, nullptr);    // decoded again by name by the owner
    }
}

TEST (FunItem, CopyClonesAnOwnedImageAndBuildsItsOwnPanel)
{
    SxFunItem original;
    original.setImage (new SxImageRgbaBytes (3, 2));
    original.centre = { 4, 5 };
    original.scale = { 6, 7 };
    original.orientation = 0.5;
    original.canLock = true;
    original.placementImageFileName = "name";
    original.createControlPanel();

    std::unique_ptr<SxFunItem> copy (original.createInstance());
    copy->copyFrom (original);
    // An owned image is cloned, so the two items never share it.
    EXPECT_NE (copy->image, original.image);
    ASSERT_NE (copy->image, nullptr);
    EXPECT_EQ (copy->image->getWidth(), 3);
    EXPECT_EQ (copy->centre.x, 4.0f);
    EXPECT_EQ (copy->scale.y, 7.0f);
    EXPECT_EQ (copy->orientation, 0.5);
    EXPECT_TRUE (copy->canLock);
    EXPECT_EQ (copy->placementImageFileName, "name");
    EXPECT_TRUE (copy->hasControlPanel);
    // The copy builds a control panel of its own and does not share the original's.
    EXPECT_NE (copy->controlPanel.get(), original.controlPanel.get());

    // A shared image stays shared.
    SxImageRgbaBytes shared (2, 2);
    SxFunItem borrower;
    borrower.image = &shared;
    // A borrowed image is copied as the pointer, and the copy still does not own it.
    borrower.ownsImage = false;
    SxFunItem second;
    second.copyFrom (borrower);
    EXPECT_EQ (second.image, &shared);
    EXPECT_FALSE (second.ownsImage);

    // toggleLocked returns the new state: locked after the first call, unlocked after the second.
    EXPECT_TRUE (original.toggleLocked());
    EXPECT_FALSE (original.toggleLocked());
}
