/*
 * Runs the image picker: the constructor lays out a caption, a choose button, a close button that
 * starts hidden, and a border on top. Clicks, file drops and setImagePath all lead to either
 * loadPath or clear. loadPath decodes the file, has showImage draw a thumbnail, and tells each
 * registered callback. showImage scales twice through scaledCover, first to a cover size and then
 * to a 200 x 200 thumbnail. clear puts the "drag here" picture back and sends every callback a
 * null image with an empty path.
 */
#include "widgets/SxCustomImageComponent.h"

#include "foundation/Geometry.h"
#include "foundation/PhotoLoader.h"
#include "foundation/PixelOps.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxPanels.h"

namespace
{
    /** The whole image scaled with mode into a new image of at least its own aspect covering
        target (inclusive edges); null for an image without pixels. */
    std::unique_ptr<SxImageRgbaBytes> scaledCover (const SxImageRgbaBytes& image, int width, int height,
                                                   const FloatRect& target, int mode)
    {
        if (! image.hasPixels())
            return {};

        // Edges are inclusive, so a 640-pixel-wide image spans 0 to 639.
        FloatRect cover { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
        cover.fitAspectAround (target);
        // With width 0 the output takes the fitted rectangle's size: a cover spanning 0 to 300
        // gives 301 pixels. The cover is then reset to the whole output, so the image fills the
        // new image.
        if (width <= 0)
        {
            width = (int) (cover.right - cover.left + 1.0f);
            height = (int) (cover.bottom - cover.top + 1.0f);
            cover = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
        }
        auto scaled = std::make_unique<SxImageRgbaBytes> (width, height);
        const FloatRect source { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
        drawScaled (*scaled, image, source, cover, mode);
        return scaled;
    }
}

// The name argument is ignored, and the component itself keeps an empty name.
SxCustomImageComponent::SxCustomImageComponent (const juce::String&, const juce::String& labelText)
    : SxComponent ({})
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 60");
    modalInputCallback = nullptr;

    label = new juce::Label ("SxLabelColorPickerLabel", labelText);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setInterceptsMouseClicks (false, false);
    label->setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (label);
    // The caption's right edge leaves room for the 50-pixel choose button plus a 20-pixel gap, so
    // it starts at parent.width - 220.
    setBoundsExpression (*label, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    closeButton = new SxImageButton ("SxCustomImageComponentCloseButton");
    chooseButton = new SxImageButton ("SxCustomImageComponentButton");
    // Both buttons must exist before this call, because it sets the choose button's pictures and
    // hides the close button.
    showImage (nullptr);
    addAndMakeVisible (chooseButton);
    setBoundsExpression (*chooseButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    chooseButton->addListener (this);

    const auto close = getInterfaceImage ("butn_close");
    closeButton->setImages (false, true, true, close, 1.0f, {}, close, 1.0f, {}, close, 1.0f, {});
    // Added as a hidden child; it only appears once an image is loaded.
    addChildComponent (closeButton);
    setBoundsExpression (*closeButton, "0, 0, left + 23, top + 23");
    closeButton->addListener (this);

    // Added last so it draws over the buttons; since it takes no clicks, the buttons still get
    // them.
    auto* border = new SxBorderComponent (juce::Colour (150, 150, 150));
    border->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (border);
    setBoundsExpression (*border, "0, 0, left + parent.width, top + parent.height");
}

void SxCustomImageComponent::buttonClicked (juce::Button* button)
{
    if (button == closeButton)
    {
        // Callbacks first get imageRemoved, and then clear sends them imageChosen (null, "") as
        // well.
        for (auto* callback : callbacks)
            callback->imageRemoved();
        clear();
        return;
    }

    if (button == chooseButton)
    {
        const auto path = chooseImageFile();
        // An empty path from the chooser is treated as a cancelled choice.
        if (path.isNotEmpty())
            loadPath (path, true);
        else
            for (auto* callback : callbacks)
                callback->imageSelectionCancelled();
    }
}

void SxCustomImageComponent::loadPath (const juce::String& path, bool notify)
{
    // Set before decoding, so the flag stays set even when no callback decodes the file or
    // decoding fails.
    hasImage = true;
    closeButton->setVisible (true);

    for (auto* callback : callbacks)
    {
        // A callback that wants only the path is told without any decoding. When notify is off, it
        // falls through instead, so the file is still decoded for the thumbnail.
        if (! callback->wantsDecodedImage() && notify)
        {
            callback->imageChosen (nullptr, path);
            continue;
        }

        // The file is decoded again for each callback that reaches this point. A failed decode
        // skips that callback without any notice.
        auto decoded = loadImageFile (path);
        if (decoded == nullptr)
            continue;

        // Scaled to cover 300 x 300 first; showImage then reduces that copy to the thumbnail.
        if (auto copy = scaledCover (*decoded, 0, 0, { 0.0f, 0.0f, 300.0f, 300.0f }, 1))
            showImage (copy.get());

        if (notify)
            callback->imageChosen (decoded.get(), juce::File (path).existsAsFile() ? path : juce::String());
    }
}

void SxCustomImageComponent::showImage (const SxImageRgbaBytes* image)
{
    if (image == nullptr)
    {
        hasImage = false;
        const auto dragHere = getInterfaceImage ("box_big_drag_here");
        chooseButton->setImages (false, true, true, dragHere, 0.9f, {}, dragHere, 1.0f, {}, dragHere, 1.0f, {});
        closeButton->setVisible (false);
        return;
    }

    hasImage = true;
    // The target 0 to 199 is the whole 200 x 200 output. An image without pixels leaves the
    // button's previous pictures in place.
    if (auto thumbnail = scaledCover (*image, 200, 200, { 0.0f, 0.0f, 199.0f, 199.0f }, 3))
    {
        // The thumbnail is freed at the end of this block, so the button gets an image made from
        // it rather than the thumbnail itself.
        const auto shown = makeIndependentJuceImage (*thumbnail);
        chooseButton->setImages (false, true, true, shown, 0.9f, {}, shown, 1.0f, {}, shown, 1.0f, {});
    }
    closeButton->setVisible (hasImage);
}

void SxCustomImageComponent::clear()
{
    hasImage = false;
    closeButton->setVisible (false);
    showImage (nullptr);
    for (auto* callback : callbacks)
        callback->imageChosen (nullptr, {});
}

void SxCustomImageComponent::setImagePath (const juce::String& path, bool notify)
{
    // An empty or missing path ends in clear, which notifies callbacks whatever notify says.
    if (path.isNotEmpty() && juce::File (path).existsAsFile())
        loadPath (path, notify);
    else
        clear();
}

bool SxCustomImageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // The drag is accepted when at least one of the files is a droppable photo.
    for (const auto& f : files)
        if (isDroppablePhotoPath (f))
            return true;
    return false;
}

void SxCustomImageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first dropped file is loaded; the others are ignored.
    if (! files.isEmpty())
        loadPath (files[0], true);
}
