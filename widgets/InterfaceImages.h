#pragma once

#include "foundation/PixelImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

//==============================================================================
/** An embedded interface image by its exact name, through the framework's image cache so
    each is decoded once per run. Interface images are stored at twice their display size.
    A null image when the name is unknown. */
juce::Image getInterfaceImage (const juce::String& name);

/** A packed colour (bytes alpha, red, green, blue in memory order, so alpha is bits 0-7 of
    the little-endian word) as a framework colour. */
juce::Colour colourFromPacked (uint32_t packed) noexcept;

/** The packed form of four bytes. */
constexpr uint32_t packColour (uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) noexcept
{
    return (uint32_t) alpha | ((uint32_t) red << 8) | ((uint32_t) green << 16) | ((uint32_t) blue << 24);
}

/** A framework image holding its own copy of the pixels (no reference to image is kept);
    a null image for an image without pixels. */
juce::Image makeIndependentJuceImage (const SxImageRgbaBytes& image);

/** Deletes a component later, from the message loop, when it still exists then. For a
    component that must go in reaction to its own callback or its own animator's message:
    never deleted inside the broadcaster's listener call. */
void deleteComponentLater (juce::Component* component);
