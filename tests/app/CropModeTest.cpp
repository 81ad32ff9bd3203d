// The main component's crop mode, headless: reading the opened photo back, opening the
// panel in its call-out, Apply, Escape, a click outside and the stored rectangle.

#include "app/CropMode.h"
#include "canvas/CropController.h"
#include "canvas/CropInsideComponent.h"
#include "foundation/ImageBridges.h"
#include "foundation/ImagePersistence.h"
#include "platform/AppFolders.h"
#include "tests/app/PhotoAppSupport.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSegments.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
    /** A 900 x 600 main component holding a crop button, an opened 400 x 200 photo and its
        raw dump; crop mode runs without its modal loop so the test drives it. */
    struct CropFixture : public ::testing::Test
    {
        void SetUp() override
        {
            getProductFolder().createDirectory();
            app = std::make_unique<TestAppComponent>();
            app->setSize (900, 600);
            app->openPhoto (100, 50, 400, 200);
            original.reset (testimages::makeGradient (400, 200));
            ASSERT_TRUE (SxImagePersistence::saveRawToAppFolder (*original, "origBeforeEdit.tmp"));
            app->setSwapFileHoldsPhoto (true);
            cropButton.setName ("cropButton");
            cropButton.setBounds (20, 5, 40, 30);
            app->addAndMakeVisible (cropButton);
            mode().runsModalLoop = false;
            mode().tellUser = [this] (const juce::String& text) { told.add (text); };
        }

        void TearDown() override
        {
            app->removeChildComponent (&cropButton);
            app.reset();
            getProductFolder().getChildFile ("origBeforeEdit.tmp").deleteFile();
        }

        CropMode& mode() { return app->getCropMode(); }
        CropController* panel() { return mode().getCropController(); }
        void pressCropButton() { app->controlChanged (&cropButton); }
        static void runMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

        void expectClosed()
        {
            EXPECT_EQ (mode().getCropController(), nullptr);
            EXPECT_EQ (mode().getCropSourcePhoto(), nullptr);
            EXPECT_EQ (mode().getCropCallOutBox(), nullptr);
            EXPECT_FALSE (app->hasModalComponent());
        }

        std::unique_ptr<SxImageRgbaBytes> original;
        std::unique_ptr<TestAppComponent> app;
        juce::TextButton cropButton;
        juce::StringArray told;
    };
}

TEST_F (CropFixture, OpensOverThePhotoAsOpenedAndEscapeChangesNothing)
{
    const auto photoBefore = testimages::bytesOf (*app->getOriginalImage());
    mode().setStoredCrop ({ 0.1f, 0.1f, 0.9f, 0.9f }, 0);
    pressCropButton();

    ASSERT_NE (panel(), nullptr);
    ASSERT_NE (mode().getCropCallOutBox(), nullptr);
    EXPECT_EQ (panel()->getWidth(), 400);   // min (900, 600) / 1.5
    EXPECT_EQ (panel()->getHeight(), 400);
    EXPECT_EQ (mode().getCropCallOutBox()->getParentComponent(), app.get());
    EXPECT_TRUE (mode().getCropCallOutBox()->isCurrentlyModal (false));
    EXPECT_TRUE (app->hasModalComponent());
    EXPECT_EQ (testimages::bytesOf (*mode().getCropSourcePhoto()), testimages::bytesOf (*original));
    FloatRect shown;
    int shownMode = -1;
    panel()->getCropFractions (shown, shownMode);
    EXPECT_NEAR (shown.left, 0.1f, 1.0e-3f);
    EXPECT_NEAR (shown.bottom, 0.9f, 1.0e-3f);

    EXPECT_TRUE (panel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    runMessages();
    mode().finish();   // what the modal loop's return does

    expectClosed();
    EXPECT_EQ (testimages::bytesOf (*app->getOriginalImage()), photoBefore);
    EXPECT_TRUE (mode().getCropFractions() == (FloatRect { 0.1f, 0.1f, 0.9f, 0.9f }));
    EXPECT_EQ (app->projectResets, 0);
}

TEST_F (CropFixture, AClickOutsideClosesWithoutCropping)
{
    pressCropButton();
    ASSERT_NE (mode().getCropCallOutBox(), nullptr);
    mode().getCropCallOutBox()->mouseUpOutsideModal();
    EXPECT_EQ (panel(), nullptr);
    mode().finish();
    expectClosed();
    EXPECT_TRUE (isEmptyRect (mode().getCropFractions()));
    EXPECT_EQ (app->getOriginalImage()->getWidth(), 400);
    EXPECT_EQ (app->projectResets, 0);
}

TEST_F (CropFixture, ApplyCutsThePhotoAsOpenedAndIsRestoredNextTime)
{
    const struct { FloatRect fractions; int mode; int w, h, x0, y0; } table[] = {
        { { 0.0f, 0.0f, 1.0f, 1.0f }, 0, 400, 200, 0, 0 },
        { { 0.25f, 0.25f, 0.75f, 0.75f }, 0, 200, 100, 100, 50 },
    };
    for (const auto& row : table)
    {
        pressCropButton();
        ASSERT_NE (panel(), nullptr);
        panel()->setCropFractions (row.fractions, row.mode);
        const int resetsBefore = app->projectResets;
        panel()->applyButton->triggerClick();
        runMessages();
        mode().finish();
        expectClosed();

        EXPECT_EQ (app->projectResets, resetsBefore + 1);
        auto* photo = app->getOriginalImage();
        ASSERT_EQ (photo->getWidth(), row.w);
        ASSERT_EQ (photo->getHeight(), row.h);
        EXPECT_EQ (testimages::pixelOf (*photo, 0, 0), testimages::pixelOf (*original, row.x0, row.y0));
        EXPECT_EQ (testimages::pixelOf (*photo, row.w - 1, row.h - 1),
                   testimages::pixelOf (*original, row.x0 + row.w - 1, row.y0 + row.h - 1));
        EXPECT_NEAR (mode().getCropFractions().left, row.fractions.left, 1.0e-4f);
        EXPECT_NEAR (mode().getCropFractions().right, row.fractions.right, 1.0e-4f);
    }
    // The working copy stays for the project reset to replace (layers still show it).
    EXPECT_NE (app->getSourceImage(), nullptr);

    // Reopening starts from the photo as opened and shows the stored rectangle and mode.
    pressCropButton();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (mode().getCropSourcePhoto()->getWidth(), 400);
    FloatRect shown;
    int shownMode = -1;
    panel()->getCropFractions (shown, shownMode);
    EXPECT_EQ (shownMode, 0);
    EXPECT_NEAR (shown.left, 0.25f, 1.0e-4f);
    EXPECT_NEAR (shown.bottom, 0.75f, 1.0e-4f);

    // Square: the 80 % square, kept with its mode after Apply and shown again.
    panel()->segmentChanged (1, panel()->aspectControl);
    panel()->applyButton->triggerClick();
    runMessages();
    mode().finish();
    EXPECT_EQ (mode().getCropAspectMode(), 1);
    EXPECT_NEAR (mode().getCropFractions().left, 0.3f, 2.0e-3f);
    EXPECT_NEAR (app->getOriginalImage()->getWidth(), 160, 1);
    EXPECT_NEAR (app->getOriginalImage()->getHeight(), 160, 1);
    pressCropButton();
    ASSERT_NE (panel(), nullptr);
    EXPECT_EQ (panel()->aspectControl->getSelectedSegment(), 1);
    EXPECT_EQ (panel()->cropEditor->getAspectMode(), 1);
    mode().getCropCallOutBox()->mouseUpOutsideModal();
    mode().finish();

    // Opening another photo forgets the rectangle; a file that cannot be opened changes nothing.
    // (The crop is an edit: each open asks first, answered Don't Save.)
    app->questionsExpected = true;
    const auto other = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("other.png");
    app->openImageFile (other.getSiblingFile ("missing.png"));
    EXPECT_FALSE (isEmptyRect (mode().getCropFractions()));
    {
        juce::Image picture (juce::Image::ARGB, 40, 30, true);
        picture.clear (picture.getBounds(), juce::Colours::orange);
        other.deleteFile();
        juce::FileOutputStream out (other);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    app->openImageFile (other);
    EXPECT_TRUE (isEmptyRect (mode().getCropFractions()));
    EXPECT_EQ (mode().getCropAspectMode(), 0);
}

TEST_F (CropFixture, ApplyOfAnEmptyRectangleIsRefused)
{
    pressCropButton();
    ASSERT_NE (panel(), nullptr);
    panel()->cropEditor->setCropFractions ({ 0.5f, 0.5f, 0.5f, 0.5f });
    panel()->applyButton->triggerClick();
    runMessages();
    EXPECT_NE (panel(), nullptr);   // still open
    EXPECT_EQ (app->getOriginalImage()->getWidth(), 400);
    EXPECT_EQ (app->projectResets, 0);
    EXPECT_TRUE (isEmptyRect (mode().getCropFractions()));
    mode().finish();
    expectClosed();
}

TEST_F (CropFixture, ADamagedDumpKeepsCropModeClosed)
{
    const auto dump = getProductFolder().getChildFile ("origBeforeEdit.tmp");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (dump.loadFileAsData (bytes));

    const struct { const char* what; size_t keep; int width; } table[] = {
        { "missing", 0, 0 },
        { "truncated", 4 + 400 * 4, 0 },
        { "header wider than the data", bytes.getSize(), 401 },
        { "only a header", 4, 0 },
    };
    for (const auto& row : table)
    {
        told.clear();
        dump.deleteFile();
        if (row.keep > 0)
        {
            juce::MemoryBlock damaged (bytes.getData(), row.keep);
            if (row.width > 0)
                static_cast<juce::int16*> (damaged.getData())[0] = (juce::int16) row.width;
            ASSERT_TRUE (dump.replaceWithData (damaged.getData(), damaged.getSize()));
        }
        pressCropButton();
        EXPECT_EQ (told.size(), 1) << row.what;
        expectClosed();
        EXPECT_EQ (app->getOriginalImage()->getWidth(), 400);
    }
}

namespace
{
    /** The photo opening of the real main component, with a swap write that can fail; it
        notes whether crop mode still kept a photo as opened when each decode began. */
    class SwapFailingApp : public PhotoApp
    {
    public:
        bool writeSwapFile (const SxImageRgbaBytes& photo) override
        {
            return ! failSwapWrite && PhotoApp::writeSwapFile (photo);
        }

        bool decodePhoto (const juce::File& file, std::unique_ptr<SxImageRgbaBytes>& image,
                          juce::NamedValueSet& metadata, float& resX, float& resY) override
        {
            photoAsOpenedKeptWhileDecoding.push_back (getCropMode().getPhotoAsOpened() != nullptr);
            return PhotoApp::decodePhoto (file, image, metadata, resX, resY);
        }

        bool failSwapWrite = false;
        std::vector<bool> photoAsOpenedKeptWhileDecoding;
    };

    /** That main component at 900 x 600 with a crop button, crop mode driven by hand. */
    class CropSource : public PhotoTest
    {
    protected:
        void SetUp() override
        {
            PhotoTest::SetUp();
            app = std::make_unique<SwapFailingApp>();
            app->setSize (900, 600);
            cropButton.setBounds (20, 5, 40, 30);
            app->addAndMakeVisible (cropButton);
            mode().runsModalLoop = false;
        }

        void TearDown() override
        {
            app->removeChildComponent (&cropButton);
            app.reset();
            PhotoTest::TearDown();
        }

        CropMode& mode() { return app->getCropMode(); }
        void pressCropButton() { app->controlChanged (&cropButton); }

        /** Apply with the rectangle shown, then what the modal loop's return does. */
        void applyShownRectangle()
        {
            mode().getCropController()->applyButton->triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            mode().finish();
        }

        /** Opens a 40 x 20 photo whose pixels all differ with a failing swap write; returns
            its pixels. */
        std::unique_ptr<SxImageRgbaBytes> openGradientWithoutASwapFile()
        {
            std::unique_ptr<SxImageRgbaBytes> gradient (testimages::makeGradient (40, 20));
            juce::Image picture;
            createJuceImageCopy (*gradient, picture);
            const auto file = folder.getChildFile ("gradient.png");
            EXPECT_TRUE (writeImageToFile (picture, {}, file));
            app->failSwapWrite = true;
            app->openAndSettle (file);
            EXPECT_FALSE (app->swapFileHoldsPhoto());
            return gradient;
        }

        /** Crops the right half of the open photo. */
        void cropTheRightHalf()
        {
            pressCropButton();
            ASSERT_NE (mode().getCropController(), nullptr);
            mode().getCropController()->setCropFractions ({ 0.5f, 0.0f, 1.0f, 1.0f }, 0);
            applyShownRectangle();
            ASSERT_EQ (app->getOriginalImage()->getWidth(), 20);
        }

        std::unique_ptr<SwapFailingApp> app;
        juce::TextButton cropButton { "cropButton" };
    };
}

TEST_F (CropSource, AFailedSwapWriteCropsThePhotoInMemoryNeverTheFileOfAnEarlierOne)
{
    const auto swapFile = getProductFolder().getChildFile (GenericAppComponent::swapFileName);

    // The first photo's write succeeds: crop mode reads it back from the file.
    app->openAndSettle (writePhoto ("red.png", 40, 20, juce::Colours::red));
    EXPECT_TRUE (app->swapFileHoldsPhoto());
    ASSERT_TRUE (swapFile.existsAsFile());

    // The second one's fails: crop mode works from the photo in memory.
    app->failSwapWrite = true;
    app->openAndSettle (writePhoto ("blue.png", 30, 30, juce::Colours::blue));
    EXPECT_FALSE (app->swapFileHoldsPhoto());
    EXPECT_FALSE (swapFile.existsAsFile()) << "the earlier photo's file is not left to stand in";

    pressCropButton();
    auto* source = mode().getCropSourcePhoto();
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->getWidth(), 30);
    EXPECT_EQ (source->getHeight(), 30);
    uint8_t px[4];
    source->getPixel (px, 29, 29);
    EXPECT_EQ (std::vector<int> ({ px[1], px[2], px[3] }), std::vector<int> ({ 0, 0, 255 }));

    EXPECT_TRUE (mode().getCropController()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    mode().finish();
}

TEST_F (CropSource, WithoutASwapFileEveryCropStartsFromThePhotoAsOpened)
{
    // A 40 x 20 photo whose pixels all differ, opened with a failing swap write.
    app->questionsExpected = true;   // the crops are edits: the next open asks over them
    const auto gradient = openGradientWithoutASwapFile();
    ASSERT_FALSE (app->swapFileHoldsPhoto());
    const auto asOpened = testimages::bytesOf (*app->getOriginalImage());

    // The right half, then the same stored rectangle once more: both crops cut the photo
    // as it was opened, never the result of the one before.
    std::vector<uint8_t> firstCrop;
    for (int round = 0; round < 2; ++round)
    {
        pressCropButton();
        auto* source = mode().getCropSourcePhoto();
        ASSERT_NE (source, nullptr) << round;
        EXPECT_EQ (testimages::bytesOf (*source), asOpened) << round;
        if (round == 0)
            mode().getCropController()->setCropFractions ({ 0.5f, 0.0f, 1.0f, 1.0f }, 0);
        applyShownRectangle();

        auto* photo = app->getOriginalImage();
        ASSERT_EQ (photo->getWidth(), 20) << round;
        ASSERT_EQ (photo->getHeight(), 20) << round;
        EXPECT_EQ (testimages::pixelOf (*photo, 0, 0), testimages::pixelOf (*gradient, 20, 0)) << round;
        EXPECT_EQ (testimages::pixelOf (*photo, 19, 19), testimages::pixelOf (*gradient, 39, 19)) << round;
        if (round == 0)
            firstCrop = testimages::bytesOf (*photo);
        else
            EXPECT_EQ (testimages::bytesOf (*photo), firstCrop);
    }

    // Another photo forgets the kept one: its crop starts from the new photo.
    app->openAndSettle (writePhoto ("blue.png", 30, 30, juce::Colours::blue));
    pressCropButton();
    ASSERT_NE (mode().getCropSourcePhoto(), nullptr);
    EXPECT_EQ (mode().getCropSourcePhoto()->getWidth(), 30);
    mode().getCropCallOutBox()->mouseUpOutsideModal();
    mode().finish();
}

TEST_F (CropSource, WithoutASwapFileThePanelReadsThePhotoAsOpenedInPlace)
{
    openGradientWithoutASwapFile();
    const auto* asOpened = app->getOriginalImage();

    // Before any crop the panel shows the full-size photo itself, not a copy; Apply keeps that
    // very photo as the one opened, and every later panel shows it again: while the box is
    // open the photo as opened is held once.
    for (int round = 0; round < 3; ++round)
    {
        pressCropButton();
        ASSERT_NE (mode().getCropController(), nullptr) << round;
        EXPECT_EQ (mode().getCropSourcePhoto(), asOpened) << round;
        EXPECT_EQ (mode().getCropController()->uncroppedPhoto, asOpened) << round;
        if (round == 0)
        {
            EXPECT_EQ (mode().getPhotoAsOpened(), nullptr);
            mode().getCropController()->setCropFractions ({ 0.5f, 0.0f, 1.0f, 1.0f }, 0);
        }
        applyShownRectangle();
        EXPECT_EQ (mode().getPhotoAsOpened(), asOpened) << round;
        EXPECT_EQ (mode().getCropSourcePhoto(), nullptr) << round;
        EXPECT_EQ (app->getOriginalImage()->getWidth(), 20) << round;
    }
}

TEST_F (CropSource, AnOpenFreesThePhotoAsOpenedBeforeItDecodes)
{
    const auto other = writePhoto ("blue.png", 30, 30, juce::Colours::blue);
    const struct { const char* what; juce::File file; int widthAfter; } table[] = {
        { "a photo that opens", other, 30 },
        { "a file that cannot be decoded", other.getSiblingFile ("missing.png"), 20 },
    };
    for (const auto& row : table)
    {
        openGradientWithoutASwapFile();
        cropTheRightHalf();
        ASSERT_NE (mode().getPhotoAsOpened(), nullptr) << row.what;

        // The open waits for the crop's render, then asks over the crop (Don't Save).
        app->questionsExpected = true;
        app->photoAsOpenedKeptWhileDecoding.clear();
        app->openAndSettle (row.file);
        EXPECT_EQ (app->photoAsOpenedKeptWhileDecoding, std::vector<bool> { false }) << row.what;
        EXPECT_EQ (app->getOriginalImage()->getWidth(), row.widthAfter) << row.what;

        // Whether the open succeeded or not, the stored rectangle went with the picture it
        // was taken on: the next panel shows the whole full-size photo that is open.
        EXPECT_TRUE (isEmptyRect (mode().getCropFractions())) << row.what;
        pressCropButton();
        ASSERT_NE (mode().getCropController(), nullptr) << row.what;
        EXPECT_EQ (mode().getCropSourcePhoto(), app->getOriginalImage()) << row.what;
        FloatRect shown;
        int shownMode = -1;
        mode().getCropController()->getCropFractions (shown, shownMode);
        EXPECT_TRUE (shown == (FloatRect { 0.0f, 0.0f, 1.0f, 1.0f })) << row.what;
        mode().getCropCallOutBox()->mouseUpOutsideModal();
        mode().finish();
    }
}
