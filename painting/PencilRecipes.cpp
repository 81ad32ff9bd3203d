/*
 * Pencil drawing recipes and pencil-sketch masks. Each drawing function makes a pencil brush at
 * the truncated diameter, fills a stroke list from the photo with one or more stroke makers, and
 * paints the strokes onto target through paintStrokesTextured with the paper texture, its strength
 * and its scale. Edge hatching runs on a copy of the photo fitted into a 1500 x 1500 box, then
 * maps the new strokes back to the photo's size and gives them one colour. The sketch functions
 * divide the grey by its blur, invert, adjust brightness and contrast, optionally blur and
 * multiply, and leave the output untouched when sizes differ.
 */
#include "PencilRecipes.h"

#include "HatchStrokes.h"
#include "ScatteredStrokes.h"
#include "StrokePainting.h"
#include "filters/BevelProfile.h"
#include "filters/Blur.h"
#include "filters/ToneAdjust.h"
#include "foundation/PixelOps.h"
#include "stylise/masks/AlphaMaskEffects.h"

namespace
{
    std::unique_ptr<SxPencilBrush> pencilBrush (float diameter, bool buildTip)
    {
        // The diameter is truncated toward zero: 3.7 gives a brush of 3.
        auto brush = std::make_unique<SxPencilBrush> ((float) (int) diameter, 1.0f, 1.0f);

        // Painting brushes build their tip; the edge-hatch maker asks for a brush without one.
        if (buildTip)
            brush->buildTip();

        return brush;
    }

    void paint (SxImageRgbaBytes& target, std::vector<SxStroke>& strokes, SxBrush& brush, int painterValue,
                float paperStrength, const SxImageAlphaByte* paper, float paperScale)
    {
        paintStrokesTextured (&target, target, strokes, brush, painterValue, paperStrength, paper, paperScale, true);
    }
}

void drawPencilScatteredHatch (const SxImageRgbaBytes& photo, SxImageRgbaBytes& target, int count, int hatchSeed,
                               float length, float variation, float diameter, float angleOffset, float painterValue,
                               float paperStrength, const SxImageAlphaByte* paper, float paperScale)
{
    auto brush = pencilBrush (diameter, true);
    std::vector<SxStroke> strokes;
    // Scattered strokes are made first and the hatch strokes are then made into the same list, so
    // one paint call draws both.
    makeScatteredStrokes (photo, nullptr, 0, count, 0, length, variation, diameter, angleOffset, *brush, strokes, 360,
                          false, true, 0xFFFFFFFFu);
    makeHatchStrokesFromSketch (photo, strokes, count, hatchSeed, 10, *brush);
    // The float painterValue is truncated here: 2.9 gives 2.
    paint (target, strokes, *brush, (int) painterValue, paperStrength, paper, paperScale);
}

void drawPencilHatch (const SxImageRgbaBytes& photo, SxImageRgbaBytes& target, int density, int seed, float diameter,
                      int painterValue, float paperStrength, const SxImageAlphaByte* paper, float paperScale)
{
    auto brush = pencilBrush (diameter, true);
    std::vector<SxStroke> strokes;
    makeHatchStrokesFromSketch (photo, strokes, density, seed, 10, *brush);
    paint (target, strokes, *brush, painterValue, paperStrength, paper, paperScale);
}

void drawPencilEdgeHatch (const SxImageRgbaBytes& photo, SxImageRgbaBytes& target, int density, int seed,
                          float diameter, int painterValue, float paperStrength, const SxImageAlphaByte* paper,
                          float paperScale, uint32_t colour, float edgeSmoothing)
{
    auto brush = pencilBrush (diameter, true);
    std::vector<SxStroke> strokes;
    // The stroke maker takes the diameter and colour itself and makes its own brush.
    makeEdgeHatchStrokes (photo, strokes, density, seed, diameter, colour, edgeSmoothing);
    paint (target, strokes, *brush, painterValue, paperStrength, paper, paperScale);
}

FloatPoint edgeHatchWorkingSize (int width, int height) noexcept
{
    FloatRect rect { 0.0f, 0.0f, (float) width, (float) height };
    // fitAspectRectInside fits the photo's rectangle into a 1500 x 1500 box; the hatch strokes are
    // generated at that working size.
    fitAspectRectInside (rect, { 0.0f, 0.0f, 1500.0f, 1500.0f });
    return { rect.right - rect.left + 1.0f, rect.bottom - rect.top + 1.0f };
}

void makeEdgeHatchStrokes (const SxImageRgbaBytes& photo, std::vector<SxStroke>& strokes, int density, int seed,
                           float diameter, uint32_t colour, float edgeSmoothing)
{
    if (! photo.hasPixels())
        return;

    const auto size = edgeHatchWorkingSize (photo.getWidth(), photo.getHeight());
    // The working size is truncated to whole pixels.
    SxImageRgbaBytes working ((int) size.x, (int) size.y);
    drawScaled (working, photo, { 0.0f, 0.0f, (float) photo.getWidth() - 1.0f, (float) photo.getHeight() - 1.0f },
                { 0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f }, 1);

    const auto brush = pencilBrush (diameter, false);
    // The list's size before the call marks where the new strokes begin, so strokes already in the
    // list are neither rescaled nor recoloured.
    const auto first = strokes.size();
    makeHatchStrokesFromEdges (working, strokes, density, seed, 10.0f, *brush, 5.0f, 25.0f, edgeSmoothing);

    const FloatPoint photoSize { (float) photo.getWidth(), (float) photo.getHeight() };

    for (auto i = first; i < strokes.size(); ++i)
    {
        // Each new stroke is mapped from the working size back to the photo's size.
        strokes[i].rescale (photoSize, size);
        // The given colour replaces whatever colour the maker gave the stroke.
        strokes[i].mColor = colour;
    }
}

//==============================================================================
void sketchMaskFromGrey (const SxImageAlphaByte& grey, SxImageAlphaByte& out, const SxImageAlphaByte* multiplier,
                         float radius, float blurRadius, float level)
{
    // Any size mismatch returns at once, leaving out as it was.
    if (grey.width != out.width || grey.height != out.height
         || (multiplier != nullptr && (multiplier->width != out.width || multiplier->height != out.height)))
        return;

    // All steps work on a scratch mask, so out is written only once, by the final copy.
    SxImageAlphaByte t (out.width, out.height);
    divideByBlurMask (grey, t, radius, level);

    for (uint64_t i = 0; i < t.getByteCount(); ++i)
        t.data[i] = (uint8_t) (255 - t.data[i]);

    brightnessContrastMask (t, t, 0.4f, 0.985f);

    if (blurRadius > 0.0f)
    {
        // The blur reads from a separate unblurred copy, keeping its source apart from its output.
        const SxImageAlphaByte unblurred (t);
        blurMaskFractional (unblurred, t, blurRadius);
    }

    // The multiplier is optional; without one the mask is kept as it is.
    if (multiplier != nullptr)
        multiplyMask (t, *multiplier);

    out.copyFrom (t);
}

void sketchMaskFromImage (const SxImageRgbaBytes& photo, SxImageAlphaByte& out, const SxImageAlphaByte* multiplier,
                          float radius, float blurRadius, float level)
{
    if (out.width != photo.getWidth() || out.height != photo.getHeight())
        return;

    SxImageAlphaByte grey (photo.getWidth(), photo.getHeight());
    // The grey is taken from the photo at its full size.
    setFromGrey (grey, photo);
    sketchMaskFromGrey (grey, out, multiplier, radius, blurRadius, level);
}

void sketchImageRgba (const SxImageRgbaBytes& photo, SxImageRgbaBytes& out, const SxImageAlphaByte* multiplier,
                      float radius, float blurRadius, float level)
{
    if (out.getWidth() != photo.getWidth() || out.getHeight() != photo.getHeight())
        return;

    SxImageAlphaByte mask (photo.getWidth(), photo.getHeight());
    sketchMaskFromImage (photo, mask, multiplier, radius, blurRadius, level);
    // The finished mask is written into out as grey.
    copyGreyFromAlphaImage (out, mask);
}
