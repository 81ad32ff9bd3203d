// Apply in the crop panel's "Square" mode gives a square photo whatever the photo's size:
// the panel measures its square in its own pixels, and the fractions it hands back need not
// be square in the photo's pixels.

#include "app/CropMode.h"
#include "canvas/CropController.h"
#include "foundation/ImagePersistence.h"
#include "platform/AppFolders.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"
#include "widgets/SxSegments.h"

#include <gtest/gtest.h>

TEST (CropSquareApply, SquareModeCutsASquareFromPhotosOfManyShapes)
{
    getProductFolder().createDirectory();
    const struct { int w, h; } sizes[] = { { 400, 200 }, { 333, 500 }, { 517, 301 }, { 1000, 1501 }, { 641, 479 } };
    for (const auto& size : sizes)
    {
        TestAppComponent app;
        app.setSize (900, 600);
        app.openPhoto (size.w / 4, size.h / 4, size.w, size.h);
        std::unique_ptr<SxImageRgbaBytes> original (testimages::makeGradient (size.w, size.h));
        ASSERT_TRUE (SxImagePersistence::saveRawToAppFolder (*original, "origBeforeEdit.tmp"));
        juce::TextButton cropButton ("cropButton");
        cropButton.setBounds (20, 5, 40, 30);
        app.addAndMakeVisible (cropButton);
        auto& mode = app.getCropMode();
        mode.runsModalLoop = false;

        app.controlChanged (&cropButton);
        ASSERT_NE (mode.getCropController(), nullptr);
        mode.getCropController()->segmentChanged (1, mode.getCropController()->aspectControl);
        mode.getCropController()->applyButton->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        mode.finish();

        auto* photo = app.getOriginalImage();
        const int side = juce::jmin (size.w, size.h) * 4 / 5;   // the centred 80 % square
        EXPECT_EQ (photo->getWidth(), photo->getHeight()) << size.w << " x " << size.h;
        // The panel's pixel is coarser than the photo's: a few photo pixels either way.
        EXPECT_NEAR (photo->getWidth(), side, side / 100 + 2) << size.w << " x " << size.h;
        app.removeChildComponent (&cropButton);
    }
    getProductFolder().getChildFile ("origBeforeEdit.tmp").deleteFile();
}
