#pragma once

#include "SxBrush.h"
#include "SxStroke.h"

#include <vector>

/** Many short strokes spread over the photo, every draw hashRandom (index, seed):
    - mode 0: straight lines on a grid of about count cells, each turned by the photo's
      brightness at its start (0..255 over 0..angleRange, plus angleOffset; 360 units make
      half a turn);
    - mode 1: count straight lines at random places and angles;
    - modes 7 and 9: one of two small curved templates on the grid, turned and sized at
      random;
    - any other mode: no stroke, the brush unchanged.
    Lengths and sizes vary by v = variation x 0.7 + 0.2. Colours come from the photo (all
    zero outside it) or are the fixed colour; a stroke whose colour's alpha is 10 or less is
    left out. In modes 0 and 1 a mask value of 10 or less at the sampling point leaves the
    stroke out (outside the mask counts as 0), and opacityFromMask sets the opacity to the
    value / 255. After the first cell or try the brush takes the diameter, that stroke's
    opacity as strength and softness 1, and its tip is rebuilt.
    The list is emptied first. A negative count, a photo without pixels or a mask of
    another size than the photo give no strokes and leave the brush alone. */
void makeScatteredStrokes (const SxImageRgbaBytes& photo, const SxImageAlphaByte* mask, int mode, int count, int seed,
                           float length, float variation, float diameter, float angleOffset, SxBrush& brush,
                           std::vector<SxStroke>& strokes, float angleRange, bool opacityFromMask,
                           bool colourFromPhoto, uint32_t colour);
