#include "QuillmereItem.h"

#include "Quillmere.h"

#include "foundation/PropertySet.h"
#include "widgets/SxBounds.h"
#include "widgets/SxSliderCompounds.h"

QuillmereItem::~QuillmereItem() = default;

void QuillmereItem::buildControls (juce::Component* container)
{
    if (owner == nullptr || container == nullptr)
        return;

    auto* blend = new SxLabelSlider ("objectBlendSlider", nullptr, "Object Blend", false);
    blend->setValuePointer (&objectBlend);
    blend->addSliderListener (this);
    blend->slider->setTooltip ("Slide this to the right to make the objects blend in with the scene better.");
    container->addAndMakeVisible (blend);
    setBoundsExpression (*blend, "0, 0, left + parent.width, top + 44");
    blend->update();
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
