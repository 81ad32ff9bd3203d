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
    "origBeforeEdit.tmp"; the full-size photo in memory when that file could not be
    written at the open, kept as it was opened once a crop has replaced it); Apply cuts
    that photo and resets the project; Escape or a click outside the box closes it and
    changes nothing.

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

    const FloatRect& getCropFractions() const noexcept { return cropFractions; }
    int getCropAspectMode() const noexcept             { return cropAspectMode; }
    void setStoredCrop (const FloatRect& fractions, int mode) noexcept { cropFractions = fractions; cropAspectMode = mode; }

    SxCallOutBox* getCropCallOutBox() const noexcept      { return cropCallOutBox.get(); }
    CropController* getCropController() const noexcept    { return cropController; }
    SxImageRgbaBytes* getCropSourcePhoto() const noexcept { return cropSourcePhoto.get(); }

    /** Whether opening runs the box's modal loop (and so returns only once crop mode is
        closed). Tests that drive the panel by hand switch it off and call finish. */
    bool runsModalLoop = true;

    /** Deletes the panel, the box and the crop source once the box is no longer modal;
        called when the modal loop returns. */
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
    void cancel();

    GenericAppComponent& app;
    FloatRect cropFractions;
    int cropAspectMode = 0;

    std::unique_ptr<SxCallOutBox> cropCallOutBox;
    CropController* cropController = nullptr;   // owned through panelOwner while open
    std::unique_ptr<CropController> panelOwner;
    std::unique_ptr<SxImageRgbaBytes> cropSourcePhoto;

    // Without a swap file the full-size photo is the only copy of the photo as opened, and
    // Apply replaces it: the uncropped photo is kept here so that the stored rectangle,
    // which is a fraction of it, still finds the same picture at the next crop.
    std::unique_ptr<SxImageRgbaBytes> photoAsOpened;
    bool applied = false;
};
