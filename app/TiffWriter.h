#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>

/** Writes image as an uncompressed 8-bit RGBA TIFF, top row first, contiguous samples,
    the fourth sample marked as unassociated alpha (ExtraSamples = 2), with the two
    resolutions rounded to whole dots per inch in tags 282 and 283 (libtiff's default unit, inch). The file is written
    beside the target under a temporary name and moved over it, so a failure leaves any
    previous file as it was. False when nothing could be written. */
bool writeTiffFile (const SxImageRgbaBytes& image, float resolutionX, float resolutionY, const juce::File& file);
