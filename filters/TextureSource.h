#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>

/** Where the texture looks find their embedded textures ("Canvas", "Fibers"). The filters
    sit below the embedded tables in the layout, so whoever links the tables installs a
    loader at start-up; until then, and for unknown names, no texture is found. */
using TextureLoader = SxImageAlphaByte* (*) (const juce::String& name);

/** Installs the loader (null removes it). Call before the looks run on other threads. */
void setTextureLoader (TextureLoader loader) noexcept;

/** A new mask of the named texture owned by the caller, or null. */
SxImageAlphaByte* loadFilterTexture (const juce::String& name);
