#pragma once

#include "foundation/Geometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CropController;
class GenericAppComponent;
class SxCallOutBox;
class SxImageRgbaBytes;

//==============================================================================
/** The main component's crop mode: the crop button opens the crop panel in a modal
    call-out box over the photo as it was opened (read back from the swap file
    "origBeforeEdit.tmp"; when that file could not be written at the open, the photo in
    memory, read in place: the full-size photo until a crop replaces it, then the photo as
    opened that Apply kept); Apply cuts that photo and resets the project; Escape or a click
    outside the box closes it and changes nothing.

    The last applied rectangle (fractions of the opened photo) and its aspect mode are kept
    for the next opening until another photo is opened. The panel and the box are deleted
    only after the modal loop has returned, never inside one of their own handlers. */
class CropMode
{
public:
    explicit CropMode (GenericAppComponent& owner);
    ~CropMode();

    /** Handles the crop button, the panel's Apply button (or its "cropCancel" rename) and the
        box's dismissal; false for any other source. */
    bool handleControlChanged (juce::Component* source);

    /** Forgets the stored rectangle and mode and the photo kept as it was opened (a
        photo was opened). */
    void clearStoredCrop() noexcept;

    /** Called before another photo is decoded, so that the decode has the memory of the
        photo kept as it was opened. The stored rectangle goes with that photo: it was taken
        on it, and if the open fails the full-size photo that stays is the crop result, which
        the next crop then starts from as a whole. Never called while the crop box is open. */
    void releasePhotoAsOpened();

    const FloatRect& getCropFractions() const noexcept { return cropFractions; }
    int getCropAspectMode() const noexcept             { return cropAspectMode; }
    void setStoredCrop (const FloatRect& fractions, int mode) noexcept { cropFractions = fractions; cropAspectMode = mode; }

    SxCallOutBox* getCropCallOutBox() const noexcept      { return cropCallOutBox.get(); }
    CropController* getCropController() const noexcept    { return cropController; }
    /** The photo the open panel crops (read from the swap file, or one held elsewhere read
        in place); null while crop mode is closed. */
    SxImageRgbaBytes* getCropSourcePhoto() const noexcept { return cropSource; }

    /** The uncropped full-size photo, kept once a crop has replaced it when no swap file
        holds it; null otherwise. */
    const SxImageRgbaBytes* getPhotoAsOpened() const noexcept { return photoAsOpened.get(); }

    /** Gives the photo kept as opened back when it is photo (a crop that failed puts it
        back as the full-size photo); null otherwise. */
    std::unique_ptr<SxImageRgbaBytes> takeBackPhotoAsOpened (const SxImageRgbaBytes* photo)
    {
        return photo != nullptr && photoAsOpened.get() == photo ? std::move (photoAsOpened) : nullptr;
    }

    /** Whether opening runs the box's modal loop (and so returns only once crop mode is
        closed). Tests that drive the panel by hand switch it off and call finish. */
    bool runsModalLoop = true;

    /** Deletes the panel, the box and the crop source read from the swap file once the box
        is no longer modal; called when the modal loop returns. */
    void finish();

    /** Tells the user something went wrong; an alert by default. */
    std::function<void (const juce::String&)> tellUser;

    /** Reads the raw dump of the opened photo; false (the image left without pixels) when
        the file is missing, shorter than its header or its header disagrees with its
        length. */
    static bool readCropSource (const juce::File& file, SxImageRgbaBytes& image);

private:
    void open (juce::Component& cropButton);
    void apply();
    void applyNow();
    void cancel();

    GenericAppComponent& app;
    FloatRect cropFractions;
    int cropAspectMode = 0;

    std::unique_ptr<SxCallOutBox> cropCallOutBox;
    CropController* cropController = nullptr;   // owned through panelOwner while open
    std::unique_ptr<CropController> panelOwner;
    // What the panel crops: the photo read back from the swap file (owned here), or,
    // without one, the photo as opened where it already is in memory: a copy of a 24 MP
    // photo would hold 96 MB more while the box is open.
    std::unique_ptr<SxImageRgbaBytes> cropSourceFromFile;
    SxImageRgbaBytes* cropSource = nullptr;

    // Without a swap file the full-size photo is the only copy of the photo as opened, and
    // Apply replaces it: the uncropped photo is kept here so that the stored rectangle,
    // which is a fraction of it, still finds the same picture at the next crop.
    std::unique_ptr<SxImageRgbaBytes> photoAsOpened;
};
