#pragma once
#include "foundation/PixelImage.h"
// TEMPORARY stand-in until the blur library lands on main; not committed.
void blurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);
void gaussianBlurMask (SxImageAlphaByte& mask, double radius);
