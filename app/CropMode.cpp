#include "app/CropMode.h"

#include "app/GenericAppComponent.h"
#include "canvas/CropController.h"
#include "foundation/PixelImage.h"
#include "platform/AppFolders.h"
#include "widgets/SxCallOutBox.h"

namespace
{
    const char* const kCropSourceFile = "origBeforeEdit.tmp";
}

CropMode::CropMode (GenericAppComponent& owner) : app (owner)
{
    tellUser = [this] (const juce::String& text) { app.showWarning ("Crop", text); };
}

CropMode::~CropMode()
{
    if (cropCallOutBox != nullptr)
        cropCallOutBox->owner = nullptr;
    cropCallOutBox.reset();   // the box still refers to the panel while it goes
    panelOwner.reset();
}

void CropMode::clearStoredCrop() noexcept
{
    cropFractions = {};
    cropAspectMode = 0;
    photoAsOpened.reset();
}

void CropMode::releasePhotoAsOpened()
{
    // No open runs while the crop box is up (the editor holds it until crop mode has
    // finished), so nothing still shows the photo freed here.
    jassert (cropCallOutBox == nullptr);
    if (photoAsOpened != nullptr)
        clearStoredCrop();
}

bool CropMode::readCropSource (const juce::File& file, SxImageRgbaBytes& image)
{
    image.releaseBuffer();
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    const juce::int64 length = in.getTotalLength();
    if (length < 4)
        return false;

    const int width = (int) (juce::int16) in.readShort();
    const int height = (int) (juce::int16) in.readShort();
    if (width < 1 || height < 1)
        return false;

    const juce::int64 byteCount = (juce::int64) width * (juce::int64) height * 4;
    if (length != 4 + byteCount)
        return false;   // truncated, or not what its header says

    auto* pixels = static_cast<uint8_t*> (std::malloc ((size_t) byteCount));
    if (pixels == nullptr)
        return false;
    if (in.read (pixels, (size_t) byteCount) != byteCount)
    {
        std::free (pixels);
        return false;
    }
    image.adoptBuffer (pixels, width, height);
    return true;
}

bool CropMode::handleControlChanged (juce::Component* source)
{
    if (source == nullptr)
        return false;

    if (cropCallOutBox != nullptr && source == cropCallOutBox.get())
    {
        // The box was dismissed (a click outside, Escape on the box, or the Apply path);
        // it is deleted with the panel once the modal loop returns.
        cropController = nullptr;
        return true;
    }

    if (cropController != nullptr && source == cropController->applyButton)
    {
        if (source->getName() == "cropCancel")
            cancel();
        else
            apply();
        return true;
    }

    if (source->getName() == "cropButton")
    {
        if (cropCallOutBox == nullptr)
            open (*source);
        return true;
    }
    return false;
}

void CropMode::open (juce::Component& cropButton)
{
    // The swap file holds the photo as it was opened only when its write succeeded; a file
    // left by an earlier photo is never read in its place.
    std::unique_ptr<SxImageRgbaBytes> fromFile;
    SxImageRgbaBytes* source = nullptr;
    if (app.swapFileHoldsPhoto())
    {
        fromFile = std::make_unique<SxImageRgbaBytes>();
        if (readCropSource (getProductFolder().getChildFile (kCropSourceFile), *fromFile))
            source = fromFile.get();
    }
    else
    {
        source = photoAsOpened != nullptr ? photoAsOpened.get() : app.getOriginalImage();
    }

    if (source == nullptr || ! source->hasPixels())
    {
        if (tellUser)
            tellUser ("The photo as it was opened could not be read back, so it cannot be cropped.");
        return;
    }
    cropSourceFromFile = std::move (fromFile);
    cropSource = source;

    auto* window = app.getTopLevelComponent();
    const int side = juce::jmin ((int) (window->getWidth() / 1.5), (int) (window->getHeight() / 1.5));

    panelOwner = std::make_unique<CropController>();
    cropController = panelOwner.get();
    cropController->uncroppedPhoto = cropSource;
    cropController->listener = &app;
    cropController->setBounds (0, 0, side, side);
    cropController->buildContent();
    if (! isEmptyRect (cropFractions))
        cropController->setCropFractions (cropFractions, cropAspectMode);

    const auto area = window->getLocalArea (cropButton.getParentComponent(), cropButton.getBounds());
    cropCallOutBox = std::make_unique<SxCallOutBox> (*cropController, area, window);
    cropCallOutBox->owner = &app;
    app.modalShown (cropCallOutBox.get(), false);

    if (! runsModalLoop)
    {
        cropCallOutBox->enterModalState (true);
        return;
    }

    cropCallOutBox->runModalLoop();
    finish();

    // The box holds work until crop mode has finished, after its own end was reported.
    app.modalBoxesClosed();
}

void CropMode::apply()
{
    app.runWholeOrNotAtAll ("Photo not cropped", "The photo could not be cropped", [this] { applyNow(); });
}

void CropMode::applyNow()
{
    FloatRect f;
    int mode = 0;
    cropController->getCropFractions (f, mode);
    f.left = juce::jmax (0.0f, f.left);
    f.top = juce::jmax (0.0f, f.top);
    f.right = juce::jmin (1.0f, f.right);
    f.bottom = juce::jmin (1.0f, f.bottom);

    if (cropSource == nullptr || ! cropSource->hasPixels())
        return;

    const float W = (float) cropSource->getWidth(), H = (float) cropSource->getHeight();
    int w = (int) ((f.right - f.left) * W);
    int h = (int) ((f.bottom - f.top) * H);
    if (mode == 1)
        w = h = juce::jmin (w, h);   // the panel's square, measured in its own pixels, may be a pixel off here
    if (w < 1 || h < 1)
        return;   // nothing would be left of the photo: crop mode stays open

    cropFractions = f;
    cropAspectMode = mode;

    auto cropped = std::make_unique<SxImageRgbaBytes> (w, h);
    const float x0 = W * f.left, y0 = H * f.top;
    cropped->copyRectFrom (*cropSource, { x0, y0, x0 + (float) w - 1.0f, y0 + (float) h - 1.0f }, { 0.0f, 0.0f });

    // Cut from the full-size photo in place: it is the photo as opened, which the next crop
    // starts from again, so the uncropped photo is kept rather than deleted.
    auto previous = app.replaceFullSizePhoto (std::move (cropped));
    if (previous.get() == cropSource)
        photoAsOpened = std::move (previous);
    else
        app.keepUntilStepEnds (std::move (previous));
    cropSource = nullptr;
    cropSourceFromFile.reset();

    cropController = nullptr;
    if (cropCallOutBox != nullptr && ! cropCallOutBox->dismissed)
        cropCallOutBox->mouseUpOutsideModal();

    app.resetProject (true);
}

void CropMode::cancel()
{
    cropController = nullptr;
    if (cropCallOutBox != nullptr && ! cropCallOutBox->dismissed)
    {
        cropCallOutBox->owner = nullptr;
        cropCallOutBox->mouseUpOutsideModal();
    }
    cropSource = nullptr;
    cropSourceFromFile.reset();
}

void CropMode::finish()
{
    if (cropCallOutBox != nullptr)
    {
        cropCallOutBox->owner = nullptr;
        if (! cropCallOutBox->dismissed)
            cropCallOutBox->mouseUpOutsideModal();
    }
    cropCallOutBox.reset();   // the box still refers to the panel while it goes
    panelOwner.reset();
    cropController = nullptr;
    cropSource = nullptr;
    cropSourceFromFile.reset();
}
