/*
 * Checks opening a photo into a PhotoApp. It covers the working-copy size, the layer stack built
 * around it, the first preview render, the turn read from EXIF, TIFF row order and default
 * resolution, PNG resolution, refused files, dropped files and the file chooser. Each test writes
 * its photos into PhotoTest's scratch folder with writePhoto or libtiff. It opens them with
 * openAndSettle, or by dropping or choosing them followed by waitForPreviewRender, and then reads
 * the component's images, settings and title. Failed opens are compared with the state captured
 * after the last good open.
 */
#include "tests/app/PhotoAppSupport.h"
#include "tests/foundation/ExifTestBlocks.h"

#include "foundation/ImagePersistence.h"
#include "foundation/JpegFormat.h"
#include "platform/AppFolders.h"
#include "platform/NativeFileDialog.h"

#include <tiffio.h>

using namespace exiftest;

TEST (WorkingCopy, SizeFitsTheLongerSideIntoTheBox)
{
    struct Case { int w, h, expectW, expectH; };
    // The longer side becomes 1101, and for most rows the shorter becomes 1100 x (short - 1) /
    // (long - 1) + 1, truncated. So 4000 x 3000 gives 1100 x 2999 / 3999 = 824, + 1 = 825, and 20
    // x 10 gives 521 + 1 = 522, an enlargement. The 1 x 500 row keeps its size.
    const Case cases[] = { { 4000, 3000, 1101, 825 }, { 3000, 4000, 825, 1101 }, { 1101, 1101, 1101, 1101 },
                           { 1, 500, 1, 500 }, { 20, 10, 1101, 522 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const auto size = GenericAppComponent::getWorkingCopySize (c.w, c.h, { 0.0f, 0.0f, 1100.0f, 1100.0f });
        EXPECT_EQ (size.x, c.expectW);
        EXPECT_EQ (size.y, c.expectH);
    }
}

using PhotoOpening = PhotoTest;

TEST_F (PhotoOpening, OpenRebuildsTheStackAroundTheWorkingCopy)
{
    PhotoApp app;
    auto* settings = app.getSettings();

    // Before a photo: no stack, no render, a render scale of 1.
    EXPECT_FLOAT_EQ (app.getRenderScale(), 1.0f);
    // Selecting an effect before any photo builds no stack and starts no render.
    app.selectEffect (0, true);
    EXPECT_EQ (app.getLayerManager()->getLayerCount(), 0);
    EXPECT_EQ (app.getPreviewThreadsStarted(), 0);

    // Green 200 and blue 30 survive the tint, which only sets red.
    const auto file = writePhoto ("wide.png", 40, 30, juce::Colour ((juce::uint8) 10, (juce::uint8) 200, (juce::uint8) 30));
    app.openAndSettle (file);

    ASSERT_NE (app.getSourceImage(), nullptr);
    EXPECT_EQ (app.getSourceImage()->getWidth(), 1101);
    EXPECT_EQ (app.getSourceImage()->getHeight(), 818); // 1100 x 29 / 39 = 817, + 1
    EXPECT_EQ (app.getOriginalImage()->getWidth(), 40);

    auto* manager = app.getLayerManager();
    ASSERT_EQ (manager->getLayerCount(), 2);
    ASSERT_NE (manager->getBaseLayer(), nullptr);
    EXPECT_EQ (manager->getBaseLayer()->image, app.getSourceImage());
    EXPECT_EQ (manager->getFirstEffectLayer(), app.effect (0));
    EXPECT_NEAR (app.getRenderScale(), 1101.0f / 1024.0f, 1e-6);

    EXPECT_EQ (app.getPreviewThreadsStarted(), 1);
    EXPECT_EQ (app.getUndoStore().getCurrentPosition(), 0);
    EXPECT_TRUE (app.areControlsEnabled());
    EXPECT_EQ (app.getTitleText(), "wide.png");
    EXPECT_EQ (settings->getValue ("ImagePath"), file.getFullPathName());
    EXPECT_TRUE (settings->getBoolValue ("freshProject"));

    // The screen shows the render: the tint's red over the photo's green and blue.
    ASSERT_NE (app.getCanvas()->getWorkingImage(), nullptr);
    // The canvas shows the very image object the last preview render produced.
    EXPECT_EQ (app.getCanvas()->getWorkingImage(), app.getLastPreviewImage());
    uint8_t px[4];
    // Byte 1 holds red, byte 2 green and byte 3 blue, as TintLayer writes them; the tint level of
    // 0 replaced the photo's red of 10.
    app.getLastPreviewImage()->getPixel (px, 500, 400);
    EXPECT_EQ (px[1], 0);
    EXPECT_EQ (px[2], 200);
    EXPECT_EQ (px[3], 30);
}

TEST_F (PhotoOpening, ExifTurnIsKeptInThePhotoAndTheSwapFile)
{
    TiffBuilder t (false);
    // A one-entry TIFF directory that serves as the photo's EXIF turn; once the photo is opened,
    // the 3000 x 2000 image reads as 2000 x 3000.
    t.addDirectory ({ t.shortValue (274, 6) });
    const auto exif = exifSection (t.bytes);

    juce::NamedValueSet properties;
    properties.set ("markerCount", 1);
    // The marker carries the EXIF section without its first four bytes.
    setMarker (properties, 1, 0xE1, juce::MemoryBlock (exif.data() + 4, exif.size() - 4));
    const auto file = writePhoto ("turned.jpg", 3000, 2000, juce::Colours::grey, properties);

    PhotoApp app;
    app.openAndSettle (file);

    ASSERT_NE (app.getOriginalImage(), nullptr);
    EXPECT_EQ (app.getOriginalImage()->getWidth(), 2000);
    EXPECT_EQ (app.getOriginalImage()->getHeight(), 3000);
    EXPECT_EQ (app.getSourceImage()->getWidth(), 734);
    // The turned photo's taller side is fitted: 1100 x 1999 / 2999 = 733, + 1 = 734.
    EXPECT_EQ (app.getSourceImage()->getHeight(), 1101);

    juce::MemoryBlock swap;
    ASSERT_TRUE (getProductFolder().getChildFile ("origBeforeEdit.tmp").loadFileAsData (swap));
    // Four header bytes, then four bytes for each pixel of the turned original, so the swap file
    // stores the photo after the turn.
    ASSERT_EQ (swap.getSize(), 4u + 2000u * 3000u * 4u);
    const auto* b = (const uint8_t*) swap.getData();
    // The header holds the width, then the height, each as a little-endian 16-bit value.
    EXPECT_EQ (b[0] | (b[1] << 8), 2000);
    EXPECT_EQ (b[2] | (b[3] << 8), 3000);
}

TEST_F (PhotoOpening, TiffKeepsRowOrderAndDefaultResolution)
{
    // Top row red, bottom row blue; no resolution tags; the ending in capitals.
    const auto file = folder.getChildFile ("rows.TIFF");
    {
        // Written with libtiff directly, so the file has no resolution tags and an upper-case
        // ending.
        TIFF* tiff = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
        ASSERT_NE (tiff, nullptr);
        TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, 2);
        TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        uint8_t red[] = { 255, 0, 0, 255, 0, 0 }, blue[] = { 0, 0, 255, 0, 0, 255 };
        TIFFWriteScanline (tiff, red, 0, 0);
        TIFFWriteScanline (tiff, blue, 1, 0);
        TIFFClose (tiff);
    }

    PhotoApp app;
    app.openAndSettle (file);

    ASSERT_NE (app.getOriginalImage(), nullptr);
    uint8_t px[4];
    app.getOriginalImage()->getPixel (px, 1, 0);
    // Red is byte 1 at the top right, so the top row must stay on top.
    EXPECT_EQ (px[1], 255);
    app.getOriginalImage()->getPixel (px, 0, 1);
    EXPECT_EQ (px[3], 255);
    // With no resolution tags, the photo reads as 72 in both directions.
    EXPECT_FLOAT_EQ (app.getResolutionX(), 72.0f);
    EXPECT_FLOAT_EQ (app.getResolutionY(), 72.0f);
    EXPECT_EQ (app.getPhotoMetadata().size(), 0);
    EXPECT_EQ (app.getSourceImage()->getWidth(), 1101);
}

TEST_F (PhotoOpening, PngResolutionIsReadInDotsPerInch)
{
    juce::NamedValueSet properties;
    properties.set ("resX", 300.0);
    properties.set ("resY", 300.0);
    const auto file = writePhoto ("dense.png", 8, 8, juce::Colours::green, properties);

    PhotoApp app;
    app.openAndSettle (file);
    EXPECT_NEAR (app.getResolutionX(), 300.0f, 0.05f);
    EXPECT_NEAR (app.getResolutionY(), 300.0f, 0.05f);
}

TEST_F (PhotoOpening, ADamagedFileLeavesTheOpenPhoto)
{
    PhotoApp app;
    const auto good = writePhoto ("good.jpg", 32, 16, juce::Colours::white);
    app.openAndSettle (good);
    auto* photo = app.getOriginalImage();
    const auto metadata = app.getPhotoMetadata();
    ASSERT_NE (photo, nullptr);

    // A truncated JPEG, a text file and a missing TIFF.
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);
    const auto damaged = folder.getChildFile ("damaged.jpg");
    // Keeps only the first 40 bytes, which cuts the JPEG short.
    damaged.replaceWithData (bytes.getData(), 40);
    const auto text = folder.getChildFile ("notes.kqp");
    text.replaceWithText ("not a photo");

    // Wider than the crop swap file's 16-bit sizes hold: refused, not half opened.
    const auto tooWide = writePhoto ("wide.png", 32768, 1, juce::Colours::red);

    // Each failed open must leave the earlier photo's image, title, metadata, stored path and base
    // layer as they were.
    for (const auto& file : { damaged, text, folder.getChildFile ("missing.tif"), tooWide })
    {
        SCOPED_TRACE (file.getFileName());
        app.openImageFile (file);
        // Same address, so the original image object itself was not replaced.
        EXPECT_EQ (app.getOriginalImage(), photo);
        EXPECT_EQ (app.getTitleText(), "good.jpg");
        EXPECT_EQ (app.getPhotoMetadata(), metadata);
        EXPECT_EQ (app.getSettings()->getValue ("ImagePath"), good.getFullPathName());
        EXPECT_EQ (app.getLayerManager()->getBaseLayer()->image, app.getSourceImage());
    }
}

TEST_F (PhotoOpening, DropFilterAndFirstFileOnly)
{
    PhotoApp app;
    EXPECT_FALSE (app.isInterestedInFileDrag ({ "notes.txt" }));
    // One matching name is enough, and the case of the ending is ignored.
    EXPECT_TRUE (app.isInterestedInFileDrag ({ "notes.txt", "b.JpEg" }));
    EXPECT_TRUE (app.isInterestedInFileDrag ({ "preset.kqp" }));
    EXPECT_TRUE (app.isInterestedInFileDrag ({ "motif" })); // the whole name is tested

    const auto first = writePhoto ("first.png", 4, 4, juce::Colours::red);
    const auto second = writePhoto ("second.png", 6, 6, juce::Colours::blue);
    // Only the first of the dropped files is opened.
    app.filesDropped ({ first.getFullPathName(), second.getFullPathName() }, 0, 0);
    app.waitForPreviewRender();
    EXPECT_EQ (app.getPhotoFile(), first);
}

TEST_F (PhotoOpening, ChooserOpensTheChosenFileAndKeepsItsPath)
{
    PhotoApp app;
    auto imagePath = [&app] { return app.getSettings()->getValue (settingskeys::imagePath); };
    const auto photo = writePhoto ("chosen.png", 6, 4, juce::Colours::green);
    const auto other = writePhoto ("other.png", 4, 4, juce::Colours::red);
    const auto damaged = folder.getChildFile ("damaged.jpg");
    damaged.replaceWithText ("not a photo");

    juce::Array<FileDialogRequest> requests;
    juce::File answer;
    // Stands in for the native dialog: each request is recorded, and an empty answer comes back as
    // a cancelled dialog with no files.
    ScopedFileDialogAnswer dialog ([&] (const FileDialogRequest& request) {
        requests.add (request);
        return answer == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { answer };
    });
    auto choose = [&] (const juce::File& file) {
        answer = file;
        app.choosePhotoToOpen();
        app.waitForPreviewRender();
    };

    choose (photo);
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].title, "Image Selection");
    EXPECT_EQ (requests[0].patternText, "*.jpg;*.jpeg;*.png;*.tiff;*.tif");
    // A single-file open dialog, not a save, folder or multi-file one.
    EXPECT_FALSE (requests[0].isSaveDialog || requests[0].selectMultipleFiles || requests[0].selectsFolders);
    EXPECT_EQ (app.getPhotoFile(), photo);
    EXPECT_EQ (app.getTitleText(), "chosen.png");
    EXPECT_EQ (imagePath(), photo.getFullPathName());

    // In either mode only a photo that opened is recorded: a cancelled chooser, a file
    // that is gone or one that cannot be read leave the open photo and its path.
    for (const bool keepImageLocation : { true, false })
    {
        SCOPED_TRACE (keepImageLocation ? "image location" : "last saved location");
        // Both settings of the image-location mode get the same checks.
        app.setUseImageLocation (keepImageLocation);
        choose (other);
        EXPECT_EQ (imagePath(), other.getFullPathName());
        // A cancelled chooser, a file that does not exist and a file that is not an image.
        for (const auto& chosen : { juce::File(), folder.getChildFile ("gone.png"), damaged })
        {
            choose (chosen);
            EXPECT_EQ (imagePath(), other.getFullPathName());
            EXPECT_EQ (app.getPhotoFile(), other);
            EXPECT_EQ (app.getTitleText(), "other.png");
        }
    }
}
