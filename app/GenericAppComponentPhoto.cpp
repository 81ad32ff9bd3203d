#include "app/GenericAppComponent.h"

#include "app/AppSettings.h"
#include "app/CropMode.h"
#include "app/ThreadedActivityWindow.h"
#include "app/TiffWriter.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/ImageBridges.h"
#include "foundation/ImageFormats.h"
#include "foundation/ImagePersistence.h"
#include "foundation/PhotoLoader.h"
#include "foundation/PixelOps.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/AppFolders.h"
#include "platform/NativeFileDialog.h"

#include <functional>
#include <utility>

namespace
{
    bool endsWithAny (const juce::String& name, std::initializer_list<const char*> endings)
    {
        for (auto* ending : endings)
            if (name.endsWithIgnoreCase (ending))
                return true;
        return false;
    }

    /** Renders the stack at full resolution on the activity window's thread, takes the
        layers back to the working copy as soon as the result is there, then renders the
        preview again when asked to. */
    class RenderHiResActivityThread : public ThreadedActivityWindow
    {
    public:
        RenderHiResActivityThread (LayerManager& m, bool rerender, std::function<void()> backToWorkingCopyAction)
            : ThreadedActivityWindow ("Rendering...", 10000), manager (m), rerenderPreview (rerender),
              backToWorkingCopy (std::move (backToWorkingCopyAction))
        {
        }

        void runJob() override
        {
            result.reset (manager.renderStack (nullptr, false, true));
            backToWorkingCopy();

            if (rerenderPreview)
                preview = manager.renderStack (nullptr, false, false);
        }

        LayerManager& manager;
        const bool rerenderPreview;
        const std::function<void()> backToWorkingCopy;
        std::unique_ptr<SxImageRgbaBytes> result;
        SxImageRgbaBytes* preview = nullptr;
    };
}

//==============================================================================
void GenericAppComponent::choosePhotoToOpen()
{
    // The path is recorded by the open once the photo has opened: a file that cannot be
    // read must never become what the save proposes.
    const auto path = chooseImageFile();
    if (path.isNotEmpty())
        openImageFile (juce::File (path));
}

void GenericAppComponent::takeKeysBack()
{
    // A chooser or question window held the focus and leaves none behind, and without a
    // window manager the system gives the main window none either. A component of this
    // window that has the focus keeps it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool focusedHere = focused != nullptr && focused->isShowing() && (focused == this || isParentOf (focused));
    if (isShowing() && ! focusedHere)
        grabKeyboardFocus();
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! isHostMode (2) && ! isHostMode (4))
        for (const auto& name : files)
            if (endsWithAny (name, { "kqp", "JPG", "PNG", "JPEG", "TIF", "TIFF" }))
                return true;

    // The window asks the component under a drag again only when the pointer reaches
    // another component; nothing tells it that a refused drag has ended, so a photo dropped
    // later at the same place would never be asked about. Once this drag's event has been
    // handled, the window forgets where the refused drag was.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<juce::Component> (this)] {
        if (auto* peer = self != nullptr ? self->getPeer() : nullptr)
            peer->handleDragExit ({});
    });
    return false;
}

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        openImageFile (juce::File (files[0]));
}

//==============================================================================
bool GenericAppComponent::decodePhoto (const juce::File& file, std::unique_ptr<SxImageRgbaBytes>& image,
                                       juce::NamedValueSet& metadata, float& resX, float& resY)
{
    auto loaded = loadPhoto (file.getFullPathName());
    if (loaded.ranOutOfMemory)
        throw std::bad_alloc();   // the open fails as a step that ran out of memory, not as a bad file
    if (loaded.image == nullptr)
        return false;

    image = std::move (loaded.image);
    metadata = std::move (loaded.properties);
    resX = loaded.resolutionX;
    resY = loaded.resolutionY;
    return true;
}

void GenericAppComponent::openImageFile (const juce::File& file)
{
    // A save reads the photo, its metadata and the stack until it has returned, a question
    // is answered before the next one is asked, and a box (crop among them) works on the
    // photo that is open: the open waits its turn.
    runWholeOrNotAtAll ("Photo not opened", "The photo could not be opened", [this, &file] {
        juce::Component::SafePointer<GenericAppComponent> self (this);
        if (! waitsForItsTurn ([self, file] { if (self != nullptr) self->askThenOpen (file); }))
            askThenOpen (file);
    });
}

void GenericAppComponent::askThenOpen (const juce::File& file)
{
    // Comparing the edits waits for a running render and delivers messages meanwhile:
    // what arrives then waits behind this open.
    askingToSave = true;
    try
    {
        if (! hasUnsavedEdits())
        {
            askingToSave = false;
            replacePhoto (file);
            runWaitingWork();
            return;
        }

        const auto message = "Do you want to save the changes made to \"" + photoFile.getFileName()
                             + "\" before opening \"" + file.getFileName() + "\"?";
        askToSaveChanges (message, [self = juce::Component::SafePointer<GenericAppComponent> (this), file] (QuitAnswer answer) {
            if (self == nullptr)
                return;
            self->askingToSave = false;

            // Cancel, or a save that failed: the edited photo stays and the new one is dropped.
            if (answer == QuitAnswer::dontSave || (answer == QuitAnswer::save && self->savePhoto()))
                self->replacePhoto (file);

            self->runWaitingWork();
        });
    }
    catch (...)
    {
        askingToSave = false;   // a question that could not be asked holds nothing
        throw;
    }
}

void GenericAppComponent::replacePhoto (const juce::File& file)
{
    runWholeOrNotAtAll ("Photo not opened", "The photo could not be opened", [this, &file] { replacePhotoNow (file); });
}

void GenericAppComponent::replacePhotoNow (const juce::File& file)
{
    cropMode->releasePhotoAsOpened();   // before the decode, which needs its memory
    // The stack reads the images this replaces.
    waitForPreviewRender();

    // Decoded first: a file that cannot be read leaves the open photo, its title, its
    // metadata and the settings as they were.
    std::unique_ptr<SxImageRgbaBytes> photo;
    juce::NamedValueSet metadata;
    float resX = 72.0f, resY = 72.0f;

    if (! decodePhoto (file, photo, metadata, resX, resY))
    {
        showWarning ("Photo not opened", "\"" + file.getFileName() + "\" could not be opened: "
                                             + describeUnreadablePhoto (file.getFullPathName()) + ".");
        return;
    }

    // The swap file of the crop dialog holds 16-bit sizes.
    if (photo->getWidth() > SxImagePersistence::kMaxSide || photo->getHeight() > SxImagePersistence::kMaxSide)
    {
        showWarning ("Photo too large",
                     "\"" + file.getFileName() + "\" is " + juce::String (photo->getWidth()) + " x "
                         + juce::String (photo->getHeight()) + " pixels; photos of at most "
                         + juce::String (SxImagePersistence::kMaxSide) + " pixels a side can be opened.");
        return;
    }

    if (auto* settingsFile = getSettings())
    {
        settingsFile->setValue (settingskeys::imagePath, file.getFullPathName());
        settingsFile->setValue (settingskeys::freshProject, true);
        settingsFile->setValue (settingskeys::freshProjectUndoCount, juce::var (juce::String()));
        settingsFile->setValue (settingskeys::needsToLoadImagePath, juce::String());
    }

    photoFile = file;
    cropMode->clearStoredCrop();   // a stored crop belongs to the photo it was made on
    photoMetadata = std::move (metadata);
    titleText = file.getFileName();
    if (auto* window = getTopLevelComponent(); window != nullptr && window != this)
        window->setName (titleText);
    resolutionX = resX;
    resolutionY = resY;

    if (auto* base = layerManager->getBaseLayer())
        base->image = nullptr;
    if (canvas != nullptr)
        canvas->setImage (nullptr);
    lastPreviewImage = nullptr;
    keepUntilStepEnds (std::move (sourceImage));
    keepUntilStepEnds (std::exchange (originalImage, std::move (photo)));

    // A swap file left by an earlier photo must not stand in for this one.
    swapFileWritten = writeSwapFile (*originalImage);
    if (! swapFileWritten)
        getProductFolder().getChildFile (swapFileName).deleteFile();

    resetProject (false);
    markEditsSaved();
}

bool GenericAppComponent::writeSwapFile (const SxImageRgbaBytes& photo)
{
    getProductFolder().createDirectory();
    return SxImagePersistence::saveRawToAppFolder (photo, swapFileName);
}

juce::Point<int> GenericAppComponent::getWorkingCopySize (int width, int height, const FloatRect& box)
{
    const int W = (int) (box.right - box.left);
    const int H = (int) (box.bottom - box.top);
    const int64_t dw = width - 1, dh = height - 1;

    if (dw == 0 || dh == 0)
        return { width, height };

    int64_t a = (int64_t) W * dh / dw;
    int64_t b = W;
    if (a > H)
    {
        a = H;
        b = (int64_t) H * dw / dh;
    }
    return { (int) b + 1, (int) a + 1 };
}

void GenericAppComponent::resetProject (bool keepObjects)
{
    if (originalImage == nullptr)
        return;

    waitForPreviewRender();

    if (keepObjects)
    {
        photoChangedSinceSave = true;   // the photo was cropped under the objects
        if (auto* file = getSettings())
            file->setValue (settingskeys::freshProject, true);
    }

    const auto size = getWorkingCopySize (originalImage->getWidth(), originalImage->getHeight(), getWorkingImageBounds());

    if (auto* base = layerManager->getBaseLayer())
        base->image = nullptr;
    if (canvas != nullptr)
        canvas->setImage (nullptr);
    lastPreviewImage = nullptr;

    auto working = std::make_unique<SxImageRgbaBytes> (size.x, size.y);
    drawScaled (*working, *originalImage,
                { 0.0f, 0.0f, (float) (originalImage->getWidth() - 1), (float) (originalImage->getHeight() - 1) },
                { 0.0f, 0.0f, (float) (size.x - 1), (float) (size.y - 1) }, usesAreaAverageScaling() ? 3 : 1);
    keepUntilStepEnds (std::exchange (sourceImage, std::move (working)));

    if (isLayerMode())
        layerManager->removeLayers (true, true);

    auto* base = layerManager->getBaseLayer();
    if (base == nullptr)
    {
        base = new StaticImageLayer();
        base->layerManager = layerManager.get();
        base->host = this;
        layerManager->appendLayer (base);
    }
    base->image = sourceImage.get();

    for (auto& group : effectGroups)
        for (auto& effect : group.effects)
        {
            effect->host = this;
            if (! isLayerMode())
                effect->documentImageChanged (sourceImage.get(), keepObjects);
        }

    if (isLayerMode())
        return finishLayerModeReset();

    if (auto* first = layerManager->getFirstEffectLayer())
        first->setDirty (true);
    else
        selectEffect (0, false);

    showRenderedImage (sourceImage.get());
    if (canvas != nullptr)
        canvas->zoomToFit (false);

    undoStore.reset();
    pushUndoSnapshot();

    requestPreviewRender();

    if (! interfaceRestored)
    {
        restoreInterface();
        interfaceRestored = true;
    }
}

//==============================================================================
std::unique_ptr<SxImageRgbaBytes> GenericAppComponent::renderFullResolution()
{
    auto* base = layerManager->getBaseLayer();
    auto* working = getSourceImage();
    auto* photo = getOriginalImage();

    if (base == nullptr || working == nullptr || photo == nullptr)
        return {};

    // A preview render reads the stack this rewrites.
    waitForPreviewRender();

    // What the full-size render changes in the layers and the view is put back by this one
    // guard on every way out of it, a failure included: the placed objects' scale and the
    // other size-bound state of the layers (told once that the document went back to the
    // working copy), the base layer's image, the final-render flag, the source made for
    // the render, the view's private copy and, when the render did not finish, the layers'
    // outputs (left at full size or let go), which render again for the preview.
    struct FullSizeRender
    {
        FullSizeRender (GenericAppComponent& c, StaticImageLayer& b, SxImageRgbaBytes& w, SxImageRgbaBytes& p)
            : app (c), base (b), working (w), photo (p)
        {
        }

        /** Once, as soon as the full-size result is there (on the job's thread), and here
            otherwise. */
        void backToWorkingCopy()
        {
            auto& manager = *app.layerManager;
            if (std::exchange (layersAtFullSize, false))
                manager.notifyImageCropReverted (&working, base.image);
            manager.isFinalRender = false;
            base.image = &working;
        }

        ~FullSizeRender()
        {
            backToWorkingCopy();
            if (source != &photo)
                delete source;

            app.renderInProgress = false;
            if (app.canvas != nullptr)
                app.canvas->suppressToolPainting = false;

            if (finished)
            {
                if (app.canvas != nullptr && app.canvas->getWorkingImage() == shown.get())
                    app.canvas->setImage (&working);
                return;
            }

            app.lastPreviewImage = nullptr;
            app.showRenderedImage (&working);
            app.layerManager->invalidateAll();
            try
            {
                app.requestPreviewRender();   // after a save, once it has returned
            }
            catch (...)
            {
                // The layers stay dirty: the next change renders them.
            }
        }

        GenericAppComponent& app;
        StaticImageLayer& base;
        SxImageRgbaBytes& working;
        SxImageRgbaBytes& photo;
        SxImageRgbaBytes* source = &photo;
        std::unique_ptr<SxImageRgbaBytes> shown;
        bool layersAtFullSize = false;
        bool finished = false;
    };

    std::unique_ptr<SxImageRgbaBytes> result;
    {
        FullSizeRender render (*this, *base, *working, *photo);
        renderInProgress = true;

        // The view shows a private copy while the layers' outputs are rewritten.
        if (canvas != nullptr)
        {
            canvas->suppressToolPainting = true;
            if (auto* current = canvas->getWorkingImage())
            {
                render.shown = std::make_unique<SxImageRgbaBytes> (*current);
                canvas->setImage (render.shown.get());
            }
            canvas->repaint();
        }

        layerManager->isFinalRender = true;

        auto* firstEffect = layerManager->getFirstEffectLayer();
        render.source = firstEffect != nullptr ? firstEffect->getFullResolutionSource (photo) : photo;
        base->image = render.source;
        render.layersAtFullSize = true;
        layerManager->notifyImageCropped (working, render.source);

        const bool rerender = rerendersPreviewAfterSave() || isLayerMode();
        RenderHiResActivityThread job (*layerManager, rerender, [&render] { render.backToWorkingCopy(); });
        job.setActivityMessage ("Saving...");
        job.runWithActivityWindow (juce::Thread::Priority::normal);

        result = std::move (job.result);
        render.finished = true;

        if (rerender)
        {
            lastPreviewImage = job.preview;
            showRenderedImage (showingOriginal ? working : lastPreviewImage);
        }
        else
        {
            showRenderedImage (nullptr);
        }
    }

    renderFinished();
    return result;
}

bool GenericAppComponent::savePhoto()
{
    // The render's modal loop and the chooser's deliver posted messages: a second save
    // asked for meanwhile comes after this one, like everything else that waited.
    if (savingPhoto)
    {
        runWhenNoRenderSaveOrBox ([this] { savePhoto(); });
        return false;
    }

    // Whatever way the save ends, a throw included, what waited for it runs afterwards.
    struct RunWhatWaitedLater
    {
        ~RunWhatWaitedLater() { updater.triggerAsyncUpdate(); }
        juce::AsyncUpdater& updater;
    } const runWhatWaitedLater { *saveReturned };

    juce::String failure;
    try
    {
        const juce::ScopedValueSetter<bool> busy (savingPhoto, true);

        if (isHostMode (2) || isHostMode (3) || isHostMode (4))
        {
            writeBackToHost();
            return false;
        }
        return saveRenderedStack();
    }
    catch (...)
    {
        failure = describeFailure (std::current_exception(),
                                   "there is not enough memory to render and write it at full size");
    }

    // The render has restored what it changed: the photo and its edits stay as they were.
    showWarning ("Photo not saved", "The photo could not be saved: " + failure + ".");
    return false;
}

void GenericAppComponent::runWhatWaitedForTheSave()
{
    if (savingPhoto)
        return;   // a later save runs it when it returns

    previewRenderFinished();

    if (std::exchange (previewOwedAfterSave, false) && getSourceImage() != nullptr)
        requestPreviewRender();
}

bool GenericAppComponent::saveRenderedStack()
{
    if (getSourceImage() == nullptr)
        return false;

    auto result = renderFullResolution();
    if (result == nullptr)
        return false;

    const auto lastPath = getSaveStartFile();
    const auto start = lastPath.getFullPathName().isEmpty() ? juce::File()
                                                            : lastPath.withFileExtension (photoFile.getFileExtension());

    juce::Array<juce::File> chosen;
    showNativeFileDialog (chosen, "Save Image Location", start, "*.jpg;*.jpeg;*.png;*.tif", false, true, true, true,
                          false, nullptr);
    if (chosen.isEmpty() || chosen[0] == juce::File())
        return false;

    if (! saveRenderedPhoto (std::move (result), chosen[0]).existsAsFile())
        return false;

    markEditsSaved();
    return true;
}

juce::File GenericAppComponent::getSaveStartFile() const
{
    // With the photo's location kept, the photo that is open: never a file that was
    // chosen or handed over but could not be opened.
    if (useImageLocation)
        return photoFile;

    auto* file = getSettings();
    return juce::File (file != nullptr ? file->getValue (settingskeys::imagePath) : juce::String());
}

juce::File GenericAppComponent::saveRenderedPhoto (SxImageRgbaBytes& result, juce::File target, bool quietly)
{
    return writeRenderedPhoto (result, target, quietly, false);
}

juce::File GenericAppComponent::saveRenderedPhoto (std::unique_ptr<SxImageRgbaBytes> result, juce::File target, bool quietly)
{
    return result != nullptr ? writeRenderedPhoto (*result, target, quietly, true) : juce::File();
}

juce::File GenericAppComponent::writeRenderedPhoto (SxImageRgbaBytes& result, juce::File target, bool quietly, bool spent)
{
    auto* settingsFile = getSettings();
    const auto lastPath = getSaveStartFile();

    if (target.getFileExtension().isEmpty())
        target = target.getSiblingFile (target.getFileName() + lastPath.getFileExtension());

    const auto name = target.getFileName();
    const bool isJpeg = endsWithAny (name, { "jpg", "jpeg" });
    const bool isPng = name.endsWithIgnoreCase ("png");
    const bool isTiff = endsWithAny (name, { "tiff", "tif" });

    if (! (isJpeg || isPng || isTiff))
    {
        if (! quietly)
            showWarning ("Photo not saved", "\"" + name + "\" has no ending this program writes: use .jpg, .png or .tif.");
        return {};
    }

    if (isJpeg)
        flattenOntoColour (result, 0xFFFFFFFFu);

    if (! useImageLocation && settingsFile != nullptr)
        settingsFile->setValue (settingskeys::imagePath, target.getFullPathName());

    bool ok = false;

    if (isTiff)
    {
        ok = writeTiffFile (result, resolutionX, resolutionY, target);
    }
    else
    {
        juce::NamedValueSet properties (photoMetadata);
        properties.set ("resX", resolutionX);
        properties.set ("resY", resolutionY);

        ok = spent ? writeSpentPhotoToFile (result, properties, target) : writePhotoToFile (result, properties, target);
    }

    if (! ok)
    {
        if (! quietly)
            showWarning ("Photo not saved", "\"" + target.getFullPathName() + "\" could not be written.");
        return {};
    }

    return target;
}
