#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/*  Writing the Exif orientation back. A photo the loader turned upright by its Exif
    orientation must be saved with orientation 1, or other programs turn it a second time. */

/** Sets the orientation tag (0x0112, a SHORT) of the first image directory inside an Exif
    APP1 payload ("Exif\0\0", then the TIFF header in either byte order) to orientation, in
    place. Every offset and count is checked against the payload size. Returns true when the
    tag was found and set; false for a payload that is not Exif, is damaged, or has no such
    tag (the payload is then unchanged). */
bool setExifOrientation (uint8_t* payload, size_t size, int orientation) noexcept;

/** Sets the orientation inside every kept Exif marker (an APP1 whose payload begins
    "Exif\0\0") of a decoded JPEG's image properties ("markerCount", "Marker" + n,
    "MarkerData" + n). Returns the number of markers changed. */
int setExifOrientationInProperties (juce::NamedValueSet& properties, int orientation);
