#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

/** Palettes (ordered lists of packed colours, alpha in the low byte) and the operations
    built on them: finding entries, replacing colours by the nearest entry (on two worker
    threads), snapping colours to the path through a palette, replacing hues, selection
    masks by palette hue and by L*a*b* distance, swatches, distinct colours, and gradient
    maps through five colour stops.

    Nearness of colours weighs the channel differences by 0.3, 0.59 and 0.11; of equally
    near entries the first wins. An empty palette or hue list leaves every image unchanged.
    Images and masks of one call are meant to share a size; only the area both cover is
    visited. Unless said, an operation changes its first image in place. */
using Palette = std::vector<uint32_t>;
using HueList = std::vector<int>;

//==============================================================================
/** Index of the first entry equal to the pixel's four bytes; -1 when none is. */
int findPaletteColorIndex (const Palette& palette, const uint8_t* pixel) noexcept;

/** Index of the nearest entry by R, G, B (the weighted squared distance, truncated);
    0 for an empty palette. */
int findNearestPaletteColor (const Palette& palette, const uint8_t* pixel) noexcept;

/** Every pixel becomes its nearest entry (all four bytes), on the calling thread. With
    sortByLuma the palette is first sorted by ascending luma in place. */
void replaceColorsWithPaletteSingle (SxImageRgbaBytes& image, Palette& palette, bool sortByLuma);

/** The same result, the top h / 2 rows and the rest replaced on two worker threads. */
void replaceColorsWithPalette (SxImageRgbaBytes& image, Palette& palette, bool sortByLuma);

/** Moves colour to the nearest point of the polyline through the entries (R, G, B) and
    makes it opaque; returns the index of the end entry of the nearest segment. Fewer
    than two entries leave the colour and return 0. */
int nearestPointOnPalettePath (const Palette& palette, uint32_t& colour) noexcept;

/** R, G, B of every pixel moved to the nearest point of the path plus a small offset drawn
    from the framework's shared generator; alpha kept. */
void snapToPalettePath (SxImageRgbaBytes& image, const Palette& palette);

/** The nearest listed hue around the circle (its value); the hue itself for an empty list. */
int nearestPaletteHue (const HueList& hues, int hue) noexcept;

/** Every pixel's HSV hue replaced by the nearest listed hue; alpha kept. */
void replaceHuesFromList (const HueList& hues, SxImageRgbaBytes& image) noexcept;

/** replaceHuesFromList with the hues of the palette's entries. */
void replaceHuesWithPalette (const Palette& palette, SxImageRgbaBytes& image);

/** Every mask byte becomes 255 - value, then value where some entry's hue lies closer than
    hueTolerance to the pixel's and levelLimit is above the pixel's brightness / 255. */
void selectByPaletteHue (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, Palette palette,
                         int hueTolerance, int levelLimit, uint8_t value) noexcept;

/** Mask bytes become 255 where the pixel lies closer than maxDistance to an entry in
    L*a*b*; others stay. */
void selectByLabDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, Palette palette, float maxDistance);

/** The same for an image already holding L*, a*, b* in its float channels 1 to 3. */
void selectByLabDistanceFloat (const SxImageRgbaFloat& image, SxImageAlphaByte& mask, Palette palette,
                               float maxDistance) noexcept;

/** Fills the image with opaque black and draws the entries row by row as a grid of blocks. */
void drawPaletteSwatches (SxImageRgbaBytes& image, Palette palette) noexcept;

/** Maps every pixel's luma (0.32 R + 0.39 G + 0.29 B) through a 205-entry ramp through the
    first five stops. Fewer than five stops leave the image unchanged. */
void gradientMap (const Palette& stops, SxImageRgbaBytes& image) noexcept;

/** Maps a sharpened grey copy of the image through a 252-entry ramp through the first five
    stops. Fewer than five stops leave the image unchanged. */
void gradientMapSharpened (SxImageRgbaBytes& image, const Palette& stops);

/** The distinct pixel values in first-seen order (rows outer). */
Palette collectDistinctColors (const SxImageRgbaBytes& image);

//==============================================================================
/** Replaces every pixel of a band by its nearest palette colour. Owns neither the band nor
    the palette; both must outlive the thread. */
class ReplaceColorsInImageThread : public juce::Thread
{
public:
    ReplaceColorsInImageThread (SxImageRgbaBytes* band, const Palette* palette);
    ~ReplaceColorsInImageThread() override;

    void run() override;

private:
    SxImageRgbaBytes* band;
    const Palette* palette;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplaceColorsInImageThread)
};
