#include "tests/app/PhotoAppSupport.h"
#include "tests/foundation/ExifTestBlocks.h"

#include "app/CropMode.h"
#include "app/GenericApplication.h"
#include "canvas/CropController.h"
#include "app/TiffWriter.h"
#include "platform/NativeFileDialog.h"

#include <tiffio.h>

#include <array>
#include <cmath>
#include <thread>

using namespace exiftest;

namespace
{
    /** A photo with resolution and markers of its own: a 300 dpi JPEG carrying an Exif
        block and a comment. */
    class Saving : public PhotoTest
    {
    protected:
        juce::File writeMarkedJpeg (const juce::String& name, int w, int h)
        {
            TiffBuilder t (false);
            t.addDirectory ({ t.shortValue (274, 1) });
            const auto exif = exifSection (t.bytes);
            app1 = juce::MemoryBlock (exif.data() + 4, exif.size() - 4);

            juce::NamedValueSet properties;
            properties.set ("resX", 300);
            properties.set ("resY", 300);
            properties.set ("markerCount", 2);
            setMarker (properties, 1, 0xE1, app1);
            setMarker (properties, 2, 0xFE, comment);
            return writePhoto (name, w, h, juce::Colours::orange, properties);
        }

        /** Every marker the opened photo kept (its JFIF header, the Exif block and the
            comment) is in the saved file, in order and byte for byte, with its resolution. */
        void expectMarkersOf (const juce::NamedValueSet& opened, const juce::File& saved)
        {
            const auto back = loadImageFrom (saved);
            ASSERT_TRUE (back.isValid());
            ASSERT_EQ (getMarkerCount (back.properties), getMarkerCount (opened));
            juce::Array<int> codes;
            for (int n = 1; n <= getMarkerCount (opened); ++n)
            {
                juce::MemoryBlock before, after;
                EXPECT_EQ (getMarkerCode (back.properties, n), getMarkerCode (opened, n));
                ASSERT_TRUE (getMarkerPayload (opened, n, before));
                ASSERT_TRUE (getMarkerPayload (back.properties, n, after));
                EXPECT_EQ (before, after);
                codes.add (getMarkerCode (opened, n));
                if (codes.getLast() == 0xE1)
                {
                    EXPECT_EQ (after, app1);
                }
                else if (codes.getLast() == 0xFE)
                {
                    EXPECT_EQ (after, comment);
                }
            }
            EXPECT_TRUE (codes.contains (0xE1));
            EXPECT_TRUE (codes.contains (0xFE));
            EXPECT_NEAR (getResolutionProperty (back.properties, "resX"), 300.0, 0.01);
        }

        juce::MemoryBlock app1;
        const juce::MemoryBlock comment { "kept comment", 12 };
    };
}

namespace
{
    /** The pHYs chunk of a PNG file: pixels per unit across, down, and the unit; zeros
        when the file has none. */
    std::array<uint32_t, 3> pngPhysicalSize (const juce::File& png)
    {
        juce::MemoryBlock bytes;
        png.loadFileAsData (bytes);
        const auto* data = (const uint8_t*) bytes.getData();
        auto be32 = [data] (size_t i) { return (uint32_t) data[i] << 24 | (uint32_t) data[i + 1] << 16 | (uint32_t) data[i + 2] << 8 | data[i + 3]; };
        for (size_t at = 0; at + 13 < bytes.getSize(); ++at)
            if (memcmp (data + at, "pHYs", 4) == 0)
                return { be32 (at + 4), be32 (at + 8), data[at + 12] };
        return {};
    }
}

TEST_F (Saving, FullResolutionRenderUsesThePhotoAndRestoresThePreview)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("small.png", 20, 10, juce::Colours::black));
    app.current()->level = 77;
    app.current()->setDirty (true);

    auto result = app.renderFullResolution();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->getWidth(), 20);
    EXPECT_EQ (result->getHeight(), 10);
    uint8_t px[4];
    result->getPixel (px, 19, 9);
    EXPECT_EQ (px[1], 77);

    // The preview was rendered again from the working copy and is on screen.
    EXPECT_EQ (app.getLayerManager()->getBaseLayer()->image, app.getSourceImage());
    EXPECT_FALSE (app.getLayerManager()->isFinalRender);
    EXPECT_EQ (app.getCanvas()->getWorkingImage(), app.getLastPreviewImage());
    EXPECT_EQ (app.getLastPreviewImage()->getWidth(), 1101);
    EXPECT_FALSE (app.isRenderInProgress());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (Saving, AlphaIsFlattenedForJpegAndKeptInTiff)
{
    PhotoApp app;
    app.openAndSettle (writePhoto ("small.png", 4, 4, juce::Colours::black));

    auto makeResult = [] {
        auto image = std::make_unique<SxImageRgbaBytes> (1, 1);
        const uint8_t halfRed[] = { 128, 255, 0, 0 };
        image->setPixelBytes (halfRed, 0, 0);
        return image;
    };

    auto jpegResult = makeResult();
    const auto jpeg = app.saveRenderedPhoto (*jpegResult, folder.getChildFile ("out.jpg"), true);
    ASSERT_TRUE (jpeg.existsAsFile());
    const auto decoded = loadImageFrom (jpeg);
    ASSERT_TRUE (decoded.isValid());
    const auto colour = decoded.image.getPixelAt (0, 0);
    EXPECT_EQ (colour.getAlpha(), 255);
    EXPECT_NEAR (colour.getRed(), 255, 6);
    EXPECT_NEAR (colour.getGreen(), 127, 6);
    EXPECT_NEAR (colour.getBlue(), 127, 6);

    auto tiffResult = makeResult();
    const auto tiffFile = app.saveRenderedPhoto (*tiffResult, folder.getChildFile ("out.tif"), true);
    ASSERT_TRUE (tiffFile.existsAsFile());
    TIFF* tiff = TIFFOpen (tiffFile.getFullPathName().toRawUTF8(), "r");
    ASSERT_NE (tiff, nullptr);
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    ASSERT_EQ (TIFFGetField (tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds), 1);
    ASSERT_EQ (count, 1);
    EXPECT_EQ (kinds[0], EXTRASAMPLE_UNASSALPHA);
    float xres = 0;
    ASSERT_EQ (TIFFGetField (tiff, TIFFTAG_XRESOLUTION, &xres), 1);
    EXPECT_NEAR (app.getResolutionX(), 72.0f, 0.05f);
    EXPECT_EQ (xres, 72.0f);   // the nearest whole dot per inch
    uint8_t row[4] = {};
    ASSERT_EQ (TIFFReadScanline (tiff, row, 0, 0), 1);
    TIFFClose (tiff);
    EXPECT_EQ (row[0], 255);
    EXPECT_EQ (row[1], 0);
    EXPECT_EQ (row[2], 0);
    EXPECT_EQ (row[3], 128);
}

TEST_F (Saving, MarkersAndResolutionGoFromTheOpenedJpegToTheSavedFiles)
{
    PhotoApp app;
    app.openAndSettle (writeMarkedJpeg ("marked.jpg", 16, 16));
    EXPECT_NEAR (app.getResolutionX(), 300.0f, 0.01f);
    auto result = app.renderFullResolution();
    ASSERT_NE (result, nullptr);

    expectMarkersOf (app.getPhotoMetadata(), app.saveRenderedPhoto (*result, folder.getChildFile ("saved.jpeg"), true));

    // As PNG: a physical-size chunk of 11811 pixels per metre on both axes.
    const auto png = app.saveRenderedPhoto (*result, folder.getChildFile ("saved.png"), true);
    EXPECT_EQ (pngPhysicalSize (png), (std::array<uint32_t, 3> { 11811u, 11811u, 1u }));
}

TEST_F (Saving, WholeDotsPerInchComeBackExactlyThroughEveryFormat)
{
    // A resolution read from pixels per metre is not whole (11811 gives 299.9993): every
    // writer gives the nearest whole dot per inch back, and a PNG the same pixels per metre.
    const int densities[] = { 72, 96, 150, 200, 240, 300, 600 };
    const char* sources[] = { "png", "jpg", "tif" };

    PhotoApp app;
    for (int dpi : densities)
        for (auto* sourceKind : sources)
        {
            SCOPED_TRACE (juce::String (dpi) + " dpi from " + sourceKind);
            const auto name = "source" + juce::String (dpi) + "." + sourceKind;
            juce::File source;
            if (juce::String (sourceKind) == "tif")
            {
                SxImageRgbaBytes pixels (4, 3);
                source = folder.getChildFile (name);
                ASSERT_TRUE (writeTiffFile (pixels, (float) dpi, (float) dpi, source));
            }
            else
            {
                juce::NamedValueSet properties;
                properties.set ("resX", dpi);
                properties.set ("resY", dpi);
                source = writePhoto (name, 4, 3, juce::Colours::teal, properties);
            }
            app.openAndSettle (source);
            ASSERT_EQ (app.getPhotoFile(), source);
            auto result = app.renderFullResolution();
            ASSERT_NE (result, nullptr);

            const auto jpeg = app.saveRenderedPhoto (*result, folder.getChildFile ("out.jpg"), true);
            const auto decoded = loadImageFrom (jpeg);
            ASSERT_TRUE (decoded.isValid());
            EXPECT_EQ (decoded.properties["resX"], juce::var (dpi));
            EXPECT_EQ (decoded.properties["resY"], juce::var (dpi));

            const auto perMetre = (uint32_t) std::llround (dpi * 39.3701);
            const auto png = app.saveRenderedPhoto (*result, folder.getChildFile ("out.png"), true);
            EXPECT_EQ (pngPhysicalSize (png), (std::array<uint32_t, 3> { perMetre, perMetre, 1u }));

            const auto tiffFile = app.saveRenderedPhoto (*result, folder.getChildFile ("out.tif"), true);
            TIFF* tiff = TIFFOpen (tiffFile.getFullPathName().toRawUTF8(), "r");
            ASSERT_NE (tiff, nullptr);
            float x = 0, y = 0;
            TIFFGetField (tiff, TIFFTAG_XRESOLUTION, &x);
            TIFFGetField (tiff, TIFFTAG_YRESOLUTION, &y);
            TIFFClose (tiff);
            EXPECT_EQ (x, (float) dpi);
            EXPECT_EQ (y, (float) dpi);
        }
}

TEST_F (Saving, NamesEndingsAndReplacedFiles)
{
    PhotoApp app;
    const auto source = writePhoto ("photo.png", 4, 4, juce::Colours::blue);
    app.openAndSettle (source);
    auto result = app.renderFullResolution();
    ASSERT_NE (result, nullptr);

    // No extension: the one of the opened photo.
    const auto typed = app.saveRenderedPhoto (*result, folder.getChildFile ("typed"), true);
    EXPECT_EQ (typed, folder.getChildFile ("typed.png"));
    EXPECT_TRUE (loadImageFrom (typed).isValid());

    // Over a larger file: only the new file is left.
    const auto target = folder.getChildFile ("big.png");
    juce::MemoryBlock junk (200000, true);
    target.replaceWithData (junk.getData(), junk.getSize());
    ASSERT_EQ (app.saveRenderedPhoto (*result, target, true), target);
    EXPECT_LT (target.getSize(), 10000);
    const auto reread = loadImageFrom (target);
    ASSERT_TRUE (reread.isValid());
    EXPECT_EQ (reread.image.getWidth(), 4);

    // An ending no writer knows writes nothing and keeps what was there.
    const auto other = folder.getChildFile ("keep.bmp");
    other.replaceWithText ("old");
    EXPECT_EQ (app.saveRenderedPhoto (*result, other, true), juce::File());
    EXPECT_EQ (other.loadFileAsString(), "old");

    // A folder that cannot be written: nothing, reported as a failure.
    EXPECT_EQ (app.saveRenderedPhoto (*result, folder.getChildFile ("missing").getChildFile ("x.tif"), true), juce::File());
    EXPECT_EQ (app.saveRenderedPhoto (*result, folder.getChildFile ("missing").getChildFile ("x.jpg"), true), juce::File());
}

TEST_F (Saving, ChooserComesAfterTheRenderAndStartsAtTheRecordedPath)
{
    PhotoApp app;
    const auto photo = writePhoto ("holiday.png", 8, 6, juce::Colours::black);
    app.openAndSettle (photo);
    app.current()->change (200);
    app.waitForPreviewRender();
    auto* settings = app.getSettings();

    juce::Array<FileDialogRequest> requests;
    juce::File answer;
    int rendersAtChooser = 0;
    ScopedFileDialogAnswer dialog ([&] (const FileDialogRequest& request) {
        requests.add (request);
        rendersAtChooser = app.current()->renders;
        EXPECT_FALSE (app.isRenderInProgress());
        return answer == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { answer };
    });
    auto save = [&] (const juce::File& file) {
        answer = file;
        app.savePhoto();
    };

    // A typed name without an extension is saved as the opened photo's kind.
    const int rendersBefore = app.current()->renders;
    save (folder.getChildFile ("typed"));
    ASSERT_EQ (requests.size(), 1);
    EXPECT_EQ (requests[0].title, "Save Image Location");
    EXPECT_EQ (requests[0].patternText, "*.jpg;*.jpeg;*.png;*.tif");
    EXPECT_TRUE (requests[0].isSaveDialog && requests[0].warnAboutOverwriting);
    EXPECT_FALSE (requests[0].selectsFolders);
    EXPECT_EQ (requests[0].currentFileOrFolder, photo);
    EXPECT_GT (rendersAtChooser, rendersBefore);   // the render ran before the question

    const auto typed = loadImageFrom (folder.getChildFile ("typed.png"));
    ASSERT_TRUE (typed.isValid());
    EXPECT_EQ (typed.image.getWidth(), 8);
    EXPECT_EQ (typed.image.getPixelAt (7, 5).getRed(), 200);
    EXPECT_EQ (settings->getValue (settingskeys::imagePath), photo.getFullPathName());

    // Cancelled: the render's work is dropped and nothing is written.
    const int files = folder.getNumberOfChildFiles (juce::File::findFiles);
    save (juce::File());
    EXPECT_EQ (requests.size(), 2);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), files);

    // Without the photo's location kept, the saved file is recorded and the next chooser
    // starts there, named with the opened photo's extension.
    app.setUseImageLocation (false);
    const auto jpeg = folder.getChildFile ("out.jpg");
    save (jpeg);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (jpeg.loadFileAsData (bytes) && bytes.getSize() > 2);
    EXPECT_EQ ((uint8_t) bytes[0], 0xFF);   // JPEG data, not the photo's PNG
    EXPECT_EQ ((uint8_t) bytes[1], 0xD8);
    EXPECT_EQ (settings->getValue (settingskeys::imagePath), jpeg.getFullPathName());
    save (juce::File());
    EXPECT_EQ (requests.getLast().currentFileOrFolder, folder.getChildFile ("out.png"));
}

TEST_F (Saving, QuittingWithUnsavedEditsAsksAndQuitsOnlyOnceSavedOrDiscarded)
{
    struct QuitApp : PhotoApp
    {
        void askToSaveChanges (const juce::String&, std::function<void (QuitAnswer)> answered) override
        {
            ++asked;
            pending = std::move (answered);
        }
        void quitWithoutAsking() override { ++quits; }
        void answer (QuitAnswer a) { std::exchange (pending, {}) (a); }

        int asked = 0, quits = 0;
        std::function<void (QuitAnswer)> pending;
    } app;

    juce::File chosen;
    ScopedFileDialogAnswer dialog ([&] (const FileDialogRequest&) {
        return chosen == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { chosen };
    });

    // Nothing open, then a photo just opened: quit at once.
    EXPECT_TRUE (app.confirmQuit());
    app.openAndSettle (writePhoto ("edit.png", 8, 6, juce::Colours::black));
    EXPECT_TRUE (app.confirmQuit());
    EXPECT_EQ (app.asked, 0);

    // An edit: asked once, however often the quit comes; Cancel keeps the editor. (A quit
    // during the edit's render waits for it.)
    app.current()->change (120);
    app.waitForPreviewRender();
    EXPECT_FALSE (app.confirmQuit());
    EXPECT_FALSE (app.confirmQuit());
    EXPECT_EQ (app.asked, 1);
    app.answer (GenericAppComponent::QuitAnswer::cancel);
    EXPECT_EQ (app.quits, 0);

    // Save with the chooser cancelled: nothing written, no quit, still unsaved.
    EXPECT_FALSE (app.confirmQuit());
    app.answer (GenericAppComponent::QuitAnswer::save);
    EXPECT_EQ (app.quits, 0);
    EXPECT_TRUE (app.hasUnsavedEdits());

    // Save to a folder that cannot be written: no quit either.
    chosen = folder.getChildFile ("missing").getChildFile ("out.png");
    EXPECT_FALSE (app.confirmQuit());
    app.answer (GenericAppComponent::QuitAnswer::save);
    EXPECT_EQ (app.quits, 0);

    // A save that writes quits, and the saved edits ask nothing more.
    chosen = folder.getChildFile ("out.png");
    EXPECT_FALSE (app.confirmQuit());
    app.answer (GenericAppComponent::QuitAnswer::save);
    EXPECT_TRUE (chosen.existsAsFile());
    EXPECT_EQ (app.quits, 1);
    EXPECT_TRUE (app.confirmQuit());

    // Don't Save quits without writing; an edit taken back is no edit; a crop is one.
    app.current()->change (30);
    app.waitForPreviewRender();
    EXPECT_FALSE (app.confirmQuit());
    app.answer (GenericAppComponent::QuitAnswer::dontSave);
    EXPECT_EQ (app.quits, 2);
    app.current()->change (120);
    app.waitForPreviewRender();
    EXPECT_TRUE (app.confirmQuit());
    app.resetProject (true);
    EXPECT_TRUE (app.hasUnsavedEdits());
    EXPECT_EQ (app.asked, 5);
}

TEST_F (Saving, WhatArrivesDuringTheRenderOrAtTheChooserWaitsUntilTheSaveHasReturned)
{
    // A photo handed over by a second start (through the deferred-action queue, as the
    // application passes it on) or dropped on the window arrives while the full-resolution
    // render runs or while the chooser is open; so does a command.
    enum class Moment { render, chooser };
    enum class Road { handOver, drop };
    const struct { Moment moment; Road road; } cases[] = {
        { Moment::render, Road::handOver }, { Moment::render, Road::drop },
        { Moment::chooser, Road::handOver }, { Moment::chooser, Road::drop },
    };

    const auto first = writeMarkedJpeg ("first.jpg", 40, 30);
    const auto second = writePhoto ("second.png", 6, 4, juce::Colours::blue);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.moment == Moment::render ? "render, " : "chooser, ") + juce::String (c.road == Road::drop ? "drop" : "hand-over"));
        PhotoApp app;
        app.openAndSettle (first);
        app.current()->change (90);
        app.waitForPreviewRender();
        app.pushUndoSnapshot();
        const auto metadata = app.getPhotoMetadata();
        const int undoLevel = app.current()->level;

        bool arrivedWhileSaving = false;
        auto arrive = [&] {
            arrivedWhileSaving = app.isSavingPhoto();
            if (c.road == Road::handOver)
                app.runWhenNoRenderSaveOrBox ([&app, second] { app.openImageFile (second); });
            else
                app.filesDropped ({ second.getFullPathName() }, 10, 10);
            // A command asked for meanwhile (an undo) waits as well.
            juce::ApplicationCommandTarget::InvocationInfo undo (GenericAppComponent::undoCommand);
            app.perform (undo);
            // Nothing changed under the save.
            EXPECT_EQ (app.getPhotoFile(), first);
            EXPECT_EQ (app.getOriginalImage()->getWidth(), 40);
            EXPECT_EQ (app.current()->level, undoLevel);
        };

        const auto target = folder.getChildFile ("saved.jpg");
        target.deleteFile();
        ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest&) {
            if (c.moment == Moment::chooser)
                arrive();
            return juce::Array<juce::File> { target };
        });

        if (c.moment == Moment::render)
        {
            // The render waits at the gate until the arrival, posted meanwhile, has been
            // handled by the render's modal loop.
            TintLayer::gate = false;
            juce::MessageManager::callAsync ([&] { arrive(); TintLayer::gate = true; });
        }
        app.savePhoto();
        TintLayer::gate = true;
        EXPECT_TRUE (arrivedWhileSaving);

        // The file has the first photo's size, resolution and markers.
        const auto saved = loadImageFrom (target);
        ASSERT_TRUE (saved.isValid());
        EXPECT_EQ (saved.image.getWidth(), 40);
        EXPECT_EQ (saved.image.getHeight(), 30);
        expectMarkersOf (metadata, target);
        EXPECT_EQ (app.getPhotoFile(), first);

        // Once the save has returned, the second photo opens.
        for (int i = 0; i < 100 && app.getPhotoFile() != second; ++i)
            apptest::pump (10);
        app.waitForPreviewRender();
        EXPECT_EQ (app.getPhotoFile(), second);
        ASSERT_NE (app.getOriginalImage(), nullptr);
        EXPECT_EQ (app.getOriginalImage()->getWidth(), 6);
        EXPECT_FALSE (app.isSavingPhoto());
    }
}

namespace
{
    int shownRed (const SxImageRgbaBytes* image)
    {
        uint8_t px[4] = {};
        if (image != nullptr)
            image->getPixel (px, 1, 1);
        return px[1];
    }

    /** A tint that runs out of memory while armed: making its full-size source (on the
        message thread), rendering at full size (on the save's worker thread) or rendering
        the preview (on the render thread). It counts how often it is told that the
        document went to full size and back. */
    struct ThrowingTint : public TintLayer
    {
        enum class Where { nowhere, source, fullSizeRender, previewRender };

        Layer* createInstance() override { return new ThrowingTint(); }
        SxImageRgbaBytes* getFullResolutionSource (SxImageRgbaBytes* photo) override
        {
            if (armed == Where::source)
                throw std::bad_alloc();
            return TintLayer::getFullResolutionSource (photo);
        }
        void render (RenderContext& ctx) override
        {
            if (armed == (layerManager->isFinalRender ? Where::fullSizeRender : Where::previewRender))
            {
                if (armed == Where::previewRender)
                    armed = Where::nowhere;   // once: the completion pass renders again
                throw std::bad_alloc();
            }
            TintLayer::render (ctx);
        }
        void imageCropped (SxImageRgbaBytes* from, SxImageRgbaBytes* to) override
        {
            ++toFullSize;
            TintLayer::imageCropped (from, to);
        }
        void imageCropReverted (SxImageRgbaBytes* image, SxImageRgbaBytes* previous) override
        {
            ++backToWorkingCopy;
            TintLayer::imageCropReverted (image, previous);
        }
        static inline Where armed = Where::nowhere;
        int toFullSize = 0, backToWorkingCopy = 0;
    };

    /** A running application object with the photo app as its main component, so that
        photos arrive through its hand-over from a second start and the quit command goes
        through the command manager to the application, as in the program. */
    class SavingWithTheApplication : public Saving
    {
    protected:
        struct Application : public GenericApplication
        {
            const juce::String getApplicationName() override { return "QuillmereTest"; }
        };

        /** The photo app, counting the quits it is asked for and whether a save was still
            under way at the first one; its first effect may be one whose full-size source
            cannot be made. */
        struct EditorApp : public PhotoApp
        {
            explicit EditorApp (bool throwingTint = false) : PhotoApp (InitialisedLater {}), throwing (throwingTint)
            {
                initialise();
            }
            void createEffectLayers() override;
            void quitWithoutAsking() override
            {
                if (quits++ == 0)
                    quitDuringSave = isSavingPhoto();
            }
            void showWarning (const juce::String& title, const juce::String& text) override
            {
                warnings.add (title + ": " + text);
            }
            const bool throwing;
            int quits = 0;
            bool quitDuringSave = false;
            juce::StringArray warnings;
        };

        static juce::JUCEApplicationBase* makeNothing() { return nullptr; }

        void SetUp() override
        {
            Saving::SetUp();
            previousFactory = juce::JUCEApplicationBase::createInstance;
            juce::JUCEApplicationBase::createInstance = makeNothing;   // a standalone application object
            first = writePhoto ("first.png", 40, 30, juce::Colours::orange);
            second = writePhoto ("second.png", 6, 4, juce::Colours::blue);
            third = writePhoto ("third.png", 8, 8, juce::Colours::green);
            application = std::make_unique<Application>();
            startEditor (false);
        }

        void startEditor (bool throwingTint)
        {
            if (editor != nullptr)
                application->setMainComponent (nullptr);
            editor.reset();
            editor = std::make_unique<EditorApp> (throwingTint);
            application->setMainComponent (editor.get());
            // The editor holds the keyboard focus in the window: the keys' commands start there.
            getCommandManager()->setFirstCommandTarget (editor.get());
            editor->openAndSettle (first);
        }

        void TearDown() override
        {
            TintLayer::gate = true;
            application->setMainComponent (nullptr);
            editor.reset();
            application.reset();
            juce::JUCEApplicationBase::createInstance = previousFactory;
            Saving::TearDown();
        }

        void handOver (const juce::File& file) { application->anotherInstanceStarted (file.getFullPathName()); }
        static void command (juce::CommandID id) { getCommandManager()->invokeDirectly (id, false); }

        /** An edit made through the effect's control, with its render done. */
        void edit (int level)
        {
            auto* tint = editor->current();
            ASSERT_NE (tint, nullptr);
            tint->change (level);
            editor->waitForPreviewRender();
            editor->pushUndoSnapshot();
        }

        /** Lets what was posted run, and the renders it started end. */
        void settle()
        {
            for (int i = 0; i < 3; ++i)
            {
                apptest::pump (5);
                editor->waitForPreviewRender();
            }
        }

        juce::File first, second, third;
        std::unique_ptr<Application> application;
        std::unique_ptr<EditorApp> editor;
        juce::JUCEApplicationBase::CreateInstanceFunction previousFactory = nullptr;
    };
}

void SavingWithTheApplication::EditorApp::createEffectLayers()
{
    if (! throwing)
        return PhotoApp::createEffectLayers();
    addEffectToGroup (std::make_unique<ThrowingTint>());
    addEffectToGroup (std::make_unique<TintLayer> ("Warm"));
}

TEST_F (SavingWithTheApplication, WorkThatWaitsForTheSaveKeepsItsOrder)
{
    // One photo handed over while the chooser is open, a second one handed over as a
    // message posted before the write, delivered after the save has returned and before
    // what waited for it has run: the later one is the photo left open.
    edit (90);
    const auto target = folder.getChildFile ("saved.png");
    ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest&) {
        handOver (second);
        juce::MessageManager::callAsync ([&] { handOver (third); });
        return juce::Array<juce::File> { target };
    });

    command (GenericAppComponent::savePhotoCommand);
    EXPECT_TRUE (target.existsAsFile());
    settle();
    EXPECT_EQ (editor->getPhotoFile(), third);
    EXPECT_EQ (editor->getOriginalImage()->getWidth(), 8);
}

TEST_F (SavingWithTheApplication, AQuitDuringASaveWaitsForTheSaveAndAsksOnlyWhatIsLeft)
{
    editor->questionsExpected = true;
    // Ctrl+Q while the full-resolution render runs, and the window's close button while the
    // chooser is open: nothing is asked during the save. Once it has returned the editor
    // quits when the photo was written, and otherwise asks once, whose answer stands.
    using Answer = GenericAppComponent::QuitAnswer;
    const struct { const char* name; bool chooserWrites; Answer answer; bool secondChooserWrites; int questions, choosers, quits; } cases[] = {
        { "written", true, Answer::cancel, false, 0, 1, 1 },
        { "cancelled, then Cancel", false, Answer::cancel, false, 1, 1, 0 },
        { "cancelled, then Don't Save", false, Answer::dontSave, false, 1, 1, 1 },
        { "cancelled, then Save, written", false, Answer::save, true, 1, 2, 1 },
        { "cancelled, then Save, cancelled again", false, Answer::save, false, 1, 2, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->quits = 0;
        editor->answerAtOnce.reset();
        editor->questions.clear();
        edit (editor->current()->level + 10);

        const auto target = folder.getChildFile ("saved.png");
        target.deleteFile();
        int choosers = 0;
        ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest&) {
            if (++choosers == 1)
            {
                EXPECT_TRUE (editor->questions.isEmpty());
                application->systemRequestedQuit();   // the close button, during the save
            }
            const bool writes = choosers == 1 ? c.chooserWrites : c.secondChooserWrites;
            return writes ? juce::Array<juce::File> { target } : juce::Array<juce::File>();
        });

        TintLayer::gate = false;
        juce::MessageManager::callAsync ([&] {
            command (juce::StandardApplicationCommandIDs::quit);
            TintLayer::gate = true;
        });
        command (GenericAppComponent::savePhotoCommand);
        EXPECT_TRUE (editor->questions.isEmpty());
        settle();

        ASSERT_EQ (editor->questions.size(), c.questions);
        if (c.questions > 0)
        {
            editor->answerSaveQuestion (c.answer);
            settle();
        }

        // Nothing more is asked: both quits were one request, and its answer stands.
        EXPECT_EQ (editor->questions.size(), c.questions);
        EXPECT_EQ (choosers, c.choosers);
        EXPECT_EQ (editor->quits, c.quits);
        EXPECT_FALSE (editor->quitDuringSave);
        EXPECT_EQ (target.existsAsFile(), c.chooserWrites || c.secondChooserWrites);
        EXPECT_EQ (editor->hasUnsavedEdits(), ! (c.chooserWrites || c.secondChooserWrites));
    }
}

TEST_F (SavingWithTheApplication, AQuitAskedWhileAQuestionIsUpWaitsForItsAnswer)
{
    // A photo handed over the edits asks first; Ctrl+Q meanwhile is held, not dropped. Don't
    // Save opens the photo, whose untouched state then quits; Cancel keeps the edits, and
    // the quit then asks for them.
    using Answer = GenericAppComponent::QuitAnswer;
    for (const auto answer : { Answer::dontSave, Answer::cancel })
    {
        SCOPED_TRACE (answer == Answer::cancel ? "Cancel" : "Don't Save");
        startEditor (false);
        editor->questionsExpected = true;
        editor->answerAtOnce.reset();
        edit (55);
        handOver (second);
        settle();
        ASSERT_EQ (editor->questions.size(), 1);
        command (juce::StandardApplicationCommandIDs::quit);
        application->systemRequestedQuit();
        settle();
        EXPECT_EQ (editor->questions.size(), 1);
        EXPECT_EQ (editor->quits, 0);

        editor->answerSaveQuestion (answer);
        settle();
        if (answer == Answer::dontSave)
        {
            EXPECT_EQ (editor->getPhotoFile(), second);
            EXPECT_EQ (editor->questions.size(), 1);
            EXPECT_EQ (editor->quits, 1);
        }
        else
        {
            EXPECT_EQ (editor->getPhotoFile(), first);
            ASSERT_EQ (editor->questions.size(), 2);
            EXPECT_TRUE (editor->questions[1].contains ("before quitting"));
            editor->answerSaveQuestion (Answer::cancel);
            settle();
            EXPECT_EQ (editor->quits, 0);
            EXPECT_EQ (editor->questions.size(), 2);
        }
    }
}

TEST_F (SavingWithTheApplication, WorkWaitsWhileABoxIsOpenAndRunsInOrderOnceItCloses)
{
    // A box of the editor's (shown as the kit shows its panels) or any other modal
    // component (as a menu is): a photo handed over, an undo through the command manager
    // and a quit all wait while it is open, and run in the order they came once it closed.
    for (const bool editorsBox : { true, false })
    {
        SCOPED_TRACE (editorsBox ? "the editor's box" : "another modal component");
        startEditor (false);
        editor->questionsExpected = true;
        edit (40);
        edit (41);
        juce::Component box;
        editor->addAndMakeVisible (box);
        if (editorsBox)
            editor->modalShown (&box, true);
        else
            box.enterModalState (false);
        ASSERT_TRUE (editor->isWorkHeld());

        handOver (second);
        command (GenericAppComponent::undoCommand);
        command (juce::StandardApplicationCommandIDs::quit);
        settle();
        EXPECT_EQ (editor->getPhotoFile(), first);
        EXPECT_EQ (editor->current()->level, 41);
        EXPECT_TRUE (editor->questions.isEmpty());

        box.exitModalState (0);
        settle();
        // The open asked over the edits and was answered Don't Save, then the undo ran on
        // the new photo (nothing to undo), then the quit found nothing unsaved.
        ASSERT_EQ (editor->questions.size(), 1);
        EXPECT_TRUE (editor->questions[0].contains ("before opening \"second.png\""));
        EXPECT_EQ (editor->getPhotoFile(), second);
        EXPECT_EQ (editor->quits, 1);
        EXPECT_FALSE (editor->hasModalComponent());
        editor->removeChildComponent (&box);
    }
}

TEST_F (SavingWithTheApplication, APhotoHandedOverDuringCropOpensOnlyOnceCropModeHasClosed)
{
    editor->questionsExpected = true;
    // Crop is pressed on first.png and second.png is handed over while the crop box runs
    // its modal loop: the crop cuts first.png under its own name, and second.png then asks
    // over the crop before it opens; the save proposes the photo that is open.
    editor->setSize (900, 600);
    juce::TextButton cropButton ("crop");
    cropButton.setName ("cropButton");
    cropButton.setBounds (20, 5, 40, 30);
    editor->addAndMakeVisible (cropButton);

    auto& crop = editor->getCropMode();
    juce::MessageManager::callAsync ([&] {
        handOver (second);
        apptest::pump (20);
        EXPECT_EQ (editor->getPhotoFile(), first);
        ASSERT_NE (crop.getCropController(), nullptr);
        crop.getCropController()->setCropFractions ({ 0.0f, 0.0f, 0.5f, 1.0f }, 0);
        crop.getCropController()->applyButton->triggerClick();
    });
    editor->controlChanged (&cropButton);   // runs crop mode's modal loop until Apply

    EXPECT_EQ (editor->getPhotoFile(), first);
    EXPECT_EQ (editor->getTitleText(), "first.png");
    EXPECT_EQ (editor->getOriginalImage()->getWidth(), 20);   // first.png's own picture, cut
    settle();
    ASSERT_EQ (editor->questions.size(), 1);
    EXPECT_TRUE (editor->questions[0].contains ("\"first.png\" before opening \"second.png\""));
    EXPECT_EQ (editor->getPhotoFile(), second);
    EXPECT_EQ (editor->getTitleText(), "second.png");
    EXPECT_EQ (editor->getOriginalImage()->getWidth(), 6);

    juce::Array<juce::File> proposed;
    ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest& request) {
        proposed.add (request.currentFileOrFolder);
        return juce::Array<juce::File>();
    });
    edit (12);
    command (GenericAppComponent::savePhotoCommand);
    settle();
    ASSERT_EQ (proposed.size(), 1);
    EXPECT_EQ (proposed[0], second);
    editor->removeChildComponent (&cropButton);
}

TEST_F (SavingWithTheApplication, OneQuestionAtATimeAlsoWhileTheEditsAreCompared)
{
    editor->questionsExpected = true;
    // Comparing the edits waits for the running preview render and delivers messages
    // meanwhile: a second quit request posted before the first asks nothing more.
    editor->answerAtOnce.reset();
    auto* tint = editor->current();
    ASSERT_NE (tint, nullptr);
    TintLayer::gate = false;
    tint->change (60);
    ASSERT_TRUE (editor->isPreviewRenderRunning());
    std::thread opener ([] { juce::Thread::sleep (30); TintLayer::gate = true; });
    juce::MessageManager::callAsync ([] { command (juce::StandardApplicationCommandIDs::quit); });
    command (juce::StandardApplicationCommandIDs::quit);
    opener.join();
    settle();
    EXPECT_EQ (editor->questions.size(), 1);

    // Answered Cancel, the next quit asks again.
    editor->answerSaveQuestion (GenericAppComponent::QuitAnswer::cancel);
    command (juce::StandardApplicationCommandIDs::quit);
    EXPECT_EQ (editor->questions.size(), 2);
    EXPECT_EQ (editor->quits, 0);
}

TEST_F (SavingWithTheApplication, NoEditsAreReplacedWithoutAQuestion)
{
    editor->questionsExpected = true;
    // Every road by which another photo replaces the edited one: Get Photo (Ctrl+O), a
    // drop, a second start's hand-over, and a hand-over that waited for a save whose
    // chooser was cancelled.
    using Answer = GenericAppComponent::QuitAnswer;
    enum class Road { getPhoto, drop, handOver, afterFailedSave };
    const Road roads[] = { Road::getPhoto, Road::drop, Road::handOver, Road::afterFailedSave };
    const Answer answers[] = { Answer::cancel, Answer::save, Answer::dontSave };

    editor->answerAtOnce.reset();
    const auto saved = folder.getChildFile ("saved.png");
    bool failTheSave = false;
    ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest& request) -> juce::Array<juce::File> {
        if (! request.isSaveDialog)
            return { second };
        if (std::exchange (failTheSave, false))
        {
            handOver (second);   // it waits for the save, whose chooser is cancelled
            return {};
        }
        return { saved };
    });

    for (auto road : roads)
        for (auto answer : answers)
        {
            SCOPED_TRACE ("road " + juce::String ((int) road) + ", answer " + juce::String ((int) answer));
            editor->answerAtOnce = Answer::dontSave;
            editor->openAndSettle (first);
            editor->answerAtOnce.reset();
            editor->questions.clear();
            saved.deleteFile();
            const int level = editor->current()->level + 1;
            edit (level);

            switch (road)
            {
                case Road::getPhoto:  command (GenericAppComponent::getPhotoCommand); break;
                case Road::drop:      editor->filesDropped ({ second.getFullPathName() }, 10, 10); break;
                case Road::handOver:  handOver (second); break;
                case Road::afterFailedSave:
                    failTheSave = true;
                    command (GenericAppComponent::savePhotoCommand);
                    break;
            }
            settle();

            // Asked, and nothing replaced while the question is up.
            ASSERT_EQ (editor->questions.size(), 1);
            EXPECT_TRUE (editor->questions[0].contains ("\"first.png\"") && editor->questions[0].contains ("\"second.png\""));
            EXPECT_EQ (editor->getPhotoFile(), first);

            editor->answerSaveQuestion (answer);
            settle();

            if (answer == Answer::cancel)
            {
                // The edited photo stays with its edit, and the undo still takes it back.
                EXPECT_EQ (editor->getPhotoFile(), first);
                EXPECT_EQ (editor->current()->level, level);
                command (GenericAppComponent::undoCommand);
                editor->waitForPreviewRender();
                EXPECT_EQ (editor->current()->level, level - 1);
            }
            else
            {
                EXPECT_EQ (editor->getPhotoFile(), second);
                EXPECT_EQ (editor->getOriginalImage()->getWidth(), 6);
            }
            // Save writes the edited photo before the other opens; Don't Save writes nothing.
            EXPECT_EQ (saved.existsAsFile(), answer == Answer::save);
            if (answer == Answer::save)
            {
                EXPECT_EQ (loadImageFrom (saved).image.getWidth(), 40);
            }
            EXPECT_EQ (editor->questions.size(), 1);
        }
}

TEST_F (SavingWithTheApplication, TheSaveProposesThePhotoThatIsOpenNotOneThatFailedToOpen)
{
    // Open a photo, choose a damaged file with Get Photo, then save: by Ctrl+S and by
    // quitting answered Save, with the photo's location kept and with the last saved
    // location chosen in Preferences (before or after the failed open).
    const auto damaged = folder.getChildFile ("damaged.jpg");
    damaged.replaceWithText ("not a photo");

    const struct { const char* name; bool locationBefore, locationAfter; } cases[] = {
        { "image location", true, true },
        { "last saved location", false, false },
        { "last saved location chosen after the open", true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startEditor (false);
        editor->questionsExpected = true;
        editor->setUseImageLocation (c.locationBefore);
        edit (70);

        juce::Array<FileDialogRequest> saves;
        ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest& request) {
            if (! request.isSaveDialog)
                return juce::Array<juce::File> { damaged };
            saves.add (request);
            return juce::Array<juce::File>();
        });

        // Asked whether to save the edit first, answered Don't Save: the file does not open.
        command (GenericAppComponent::getPhotoCommand);
        settle();
        ASSERT_EQ (editor->getPhotoFile(), first);
        editor->setUseImageLocation (c.locationAfter);

        editor->answerAtOnce.reset();
        editor->questions.clear();
        command (GenericAppComponent::savePhotoCommand);
        settle();
        command (juce::StandardApplicationCommandIDs::quit);
        settle();
        ASSERT_EQ (editor->questions.size(), 1);
        editor->answerSaveQuestion (GenericAppComponent::QuitAnswer::save);
        settle();
        ASSERT_EQ (saves.size(), 2);
        for (const auto& request : saves)
            EXPECT_EQ (request.currentFileOrFolder.withFileExtension ("png"), first);
        EXPECT_TRUE (damaged.loadFileAsString() == "not a photo");
        EXPECT_EQ (editor->quits, 0);
    }
}

TEST_F (SavingWithTheApplication, ASaveThatRunsOutOfMemorySaysSoAndKeepsThePhoto)
{
    // The save runs out of memory making the full-size source, rendering at full size on
    // its worker thread, or at its chooser (where the write would): "Photo not saved" with
    // the reason, the photo and its edit kept, nothing busy; a photo handed over meanwhile
    // waits and then asks over the edit, and the next save works.
    using Where = ThrowingTint::Where;
    enum class Moment { source, workerThread, chooser };
    for (const auto moment : { Moment::source, Moment::workerThread, Moment::chooser })
    {
        SCOPED_TRACE ((int) moment);
        startEditor (true);
        editor->questionsExpected = true;
        edit (80);

        bool throwAtChooser = moment == Moment::chooser;
        ScopedFileDialogAnswer chooser ([&] (const FileDialogRequest&) -> juce::Array<juce::File> {
            if (std::exchange (throwAtChooser, false))
            {
                handOver (second);
                throw std::bad_alloc();
            }
            return { folder.getChildFile ("saved.png") };
        });

        if (moment != Moment::chooser)
        {
            // A render runs when the photo is handed over; the save waits for it and fails.
            TintLayer::gate = false;
            editor->current()->change (81);
            handOver (second);
            ThrowingTint::armed = moment == Moment::source ? Where::source : Where::fullSizeRender;
        }
        std::thread opener ([] { juce::Thread::sleep (30); TintLayer::gate = true; });
        EXPECT_FALSE (editor->savePhoto());
        opener.join();
        ThrowingTint::armed = Where::nowhere;

        // Told to go to full size, the layers were told to come back, also when the render failed.
        auto* tint = dynamic_cast<ThrowingTint*> (editor->effect (0));
        EXPECT_EQ (tint->backToWorkingCopy, tint->toFullSize);

        ASSERT_EQ (editor->warnings.size(), 1);
        EXPECT_TRUE (editor->warnings[0].startsWith ("Photo not saved: "));
        EXPECT_TRUE (editor->warnings[0].contains ("not enough memory"));
        EXPECT_FALSE (editor->isSavingPhoto());
        EXPECT_FALSE (editor->isRenderInProgress());
        EXPECT_FALSE (editor->getCanvas()->suppressToolPainting);
        EXPECT_FALSE (editor->getLayerManager()->isFinalRender);
        EXPECT_EQ (editor->getPhotoFile(), first);
        EXPECT_EQ (editor->getOriginalImage()->getWidth(), 40);
        EXPECT_TRUE (editor->hasUnsavedEdits());

        editor->answerAtOnce.reset();
        settle();
        ASSERT_EQ (editor->questions.size(), 1);
        editor->answerSaveQuestion (GenericAppComponent::QuitAnswer::save);
        settle();
        EXPECT_TRUE (folder.getChildFile ("saved.png").existsAsFile());
        EXPECT_EQ (editor->getPhotoFile(), second);
        folder.getChildFile ("saved.png").deleteFile();
    }
}

TEST_F (SavingWithTheApplication, APreviewRenderThatFailsEndsAsARenderEndsAndSaysSoOnce)
{
    // The render thread runs out of memory: the render ends through its own completion, as
    // the message loop delivers it; the view keeps the last good preview, the editor says
    // once why it is not up to date, and the next change renders again. A photo handed over
    // and a quit that waited for such a render run once it has ended.
    startEditor (true);
    editor->questionsExpected = true;
    edit (30);
    auto* tint = editor->current();
    auto* shown = editor->getCanvas()->getWorkingImage();
    auto pump = [this] {
        for (int i = 0; i < 100 && editor->isPreviewRenderRunning(); ++i)
            apptest::pump (10);
    };

    ThrowingTint::armed = ThrowingTint::Where::previewRender;
    tint->change (40);
    ASSERT_TRUE (editor->isPreviewRenderRunning());
    pump();
    EXPECT_FALSE (editor->isPreviewRenderRunning());
    EXPECT_FALSE (editor->isRenderInProgress());
    EXPECT_FALSE (editor->isWorkHeld());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    ASSERT_EQ (editor->warnings.size(), 1);
    EXPECT_TRUE (editor->warnings[0].startsWith ("Preview not updated: "));
    EXPECT_TRUE (editor->warnings[0].contains ("not enough memory"));
    EXPECT_EQ (editor->getCanvas()->getWorkingImage(), shown);
    EXPECT_EQ (shownRed (shown), 30);

    tint->change (50);
    editor->waitForPreviewRender();
    EXPECT_EQ (shownRed (editor->getCanvas()->getWorkingImage()), 50);
    EXPECT_EQ (editor->warnings.size(), 1);

    ThrowingTint::armed = ThrowingTint::Where::previewRender;
    tint->change (60);
    handOver (second);
    command (juce::StandardApplicationCommandIDs::quit);
    EXPECT_EQ (editor->quits, 0);
    pump();
    settle();
    EXPECT_EQ (editor->warnings.size(), 2);
    EXPECT_EQ (editor->getPhotoFile(), second);
    EXPECT_EQ (editor->quits, 1);
}

TEST_F (SavingWithTheApplication, WorkHeldByABoxThatOpenedAfterItWasQueuedRunsOnceTheBoxCloses)
{
    // A photo handed over waits for a running render; a menu opens meanwhile (a modal
    // component the editor did not show) and outlives the render; once it closes, the
    // photo opens.
    editor->questionsExpected = true;
    edit (20);
    TintLayer::gate = false;
    editor->current()->change (40);
    handOver (second);
    juce::Component menu;
    editor->addAndMakeVisible (menu);
    menu.enterModalState (false);
    TintLayer::gate = true;
    settle();
    EXPECT_EQ (editor->getPhotoFile(), first);   // held by the menu

    menu.exitModalState (0);
    settle();
    EXPECT_EQ (editor->getPhotoFile(), second);
    EXPECT_FALSE (editor->isWorkHeld());
    editor->removeChildComponent (&menu);
}
