#pragma once

#include "filters/BlurMaps.h"

class SxImageAlphaByte;

/** Writes mask / 255 (single precision, so 0 and 255 give exactly 0.0 and 1.0) into map,
    whose samples are neither allocated nor resized here. Maps and masks of one size are
    converted whole; otherwise only the area both cover is written, at the same positions,
    and the rest of the map keeps its values. */
void maskToFloatMap (FloatMap& map, const SxImageAlphaByte& mask) noexcept;
