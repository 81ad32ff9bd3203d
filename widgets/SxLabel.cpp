/*
 * SxLabel measures the width its text needs. SxImageComponent loads a named image file from a
 * shared development folder, held as a function-local static that callers set through the returned
 * reference.
 */
#include "widgets/SxLabel.h"

#include "widgets/InterfaceImages.h"
#include "resources/ImageNameRegistry.h"

#include <memory>

SxLabel::SxLabel (const juce::String& name, const juce::String& text)
{
    setName (name);
    setText (text, juce::dontSendNotification);
}

int SxLabel::getTextWidth()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    // The glyphs are laid out from x 0, so the box width is the text's extent; the cast to int
    // drops the fraction.
    return (int) glyphs.getBoundingBox (0, -1, true).getWidth() + getBorderSize().getLeft();
}

//==============================================================================
juce::File& getDevelopmentImageFolder()
{
    static juce::File folder;
    return folder;
}

SxImageComponent::SxImageComponent (const juce::String& name)
{
    setName (name);
}

void SxImageComponent::setImageFile (const juce::String& name)
{
    imageName = name;
    const juce::File folder = getDevelopmentImageFolder();
    // A default File means no folder has been set; in that case only the name is stored.
    if (folder == juce::File() || name.isEmpty())
        return;

    std::unique_ptr<SxImageRgbaBytes> loaded (loadColourImageByName (folder.getChildFile (name).getFullPathName()));
    if (loaded != nullptr)
        setImage (makeIndependentJuceImage (*loaded));
}
