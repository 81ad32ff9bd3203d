#pragma once

#include "foundation/PixelImage.h"

//==============================================================================
/** The difference-of-Gaussians sketch that anisotropicPaintCImg runs before painting when
    asked (source mask, destination mask, radius, and three shaping values). The sketch
    lives with the recursive Gaussian effects; until those are linked in, the hook is empty
    and the pre-sketch step runs only its median filter. */
using DogSketchMaskFunction = void (*) (const SxImageAlphaByte& source, SxImageAlphaByte& destination,
                                        float radius, float a, float b, float c);

void setDogSketchMaskFunction (DogSketchMaskFunction function) noexcept;
DogSketchMaskFunction getDogSketchMaskFunction() noexcept;
