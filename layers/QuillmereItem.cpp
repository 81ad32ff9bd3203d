#include "QuillmereItem.h"

#include "Quillmere.h"

#include "foundation/PropertySet.h"

QuillmereItem::~QuillmereItem() = default;

void QuillmereItem::buildControls (juce::Component* container)
{
    // The "Object Blend" slider ("objectBlendSlider", bound to objectBlend, this item as
    // its listener) is built here once the widget kit's sliders exist.
    juce::ignoreUnused (container);
}

void QuillmereItem::loadState (SxPropertySet& set, bool isUndoState)
{
    SxFunItem::loadState (set, isUndoState);
    setImage (nullptr);
    processedImage.reset();
    objectBlend = (float) set.getDoubleValue ("objectBlend", -1.0);
    if (objectBlend == -1.0f && owner != nullptr)
        objectBlend = owner->objectBlend;
}

void QuillmereItem::saveState (SxPropertySet& set, bool isUndoState)
{
    SxFunItem::saveState (set, isUndoState);
    set.setDoubleValue ("objectBlend", objectBlend);
}

SxImageRgbaBytes* QuillmereItem::getImage()
{
    if (processedImage == nullptr && image != nullptr)
        processedImage.reset (cloneRgbaImage (*image));
    return processedImage.get();
}

void QuillmereItem::objectSliderChanged (juce::Slider* slider)
{
    if (slider != nullptr && slider->getName() == "objectBlendSlider" && owner != nullptr)
        owner->controlChanged (slider);
}

void QuillmereItem::releaseProcessedImage()
{
    processedImage.reset();
}

bool QuillmereItem::reloadImage (bool fullSize)
{
    processedImage.reset();
    auto* decoded = Quillmere::loadObjectByName (objectName);
    if (decoded != nullptr && ! fullSize)
        Quillmere::fitObjectImage (*decoded);
    setImage (decoded);
    return decoded != nullptr;
}
