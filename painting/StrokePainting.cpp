/*
 * Paints stroke lists onto a colour image in two ways. The compositing painters share
 * paintIntoCopy: it reorders the painter's own copy of the list with numbers from
 * strokeOrderSource and may resample each line. It then presses dabs along every stroke into a
 * clone of the target, cuts the clone's alpha with the paper when one is given, and composites the
 * clone over the target. ScopedStrokeOrderSource swaps the file-wide source pointer and restores
 * the previous one on destruction, so nested scopes must end in reverse order. The wet painter
 * instead dabs straight onto the canvas in list order, refilling a colour reservoir for each
 * stroke and turning each dab along the stroke.
 */
#include "StrokePainting.h"

#include "PaperTextures.h"
#include "foundation/PixelOps.h"
#include "foundation/Random.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    // File-wide pointer that is read at every draw, so a ScopedStrokeOrderSource alive while
    // painting decides the order.
    float (*strokeOrderSource)() = randomFloat;

    template <typename Draw>
    void reorder (std::vector<SxStroke>& strokes, Draw&& draw)
    {
        const int n = (int) strokes.size();

        // Runs i up to n - 2, so an empty or one-stroke list draws nothing from the generator.
        for (int i = 0; i < n - 1; ++i)
        {
            const float r = draw();
            // With n = 4 and r = 0.6, r x n - 1 = 1.4 truncates to 1, so stroke i swaps with
            // stroke 1. Any r below 0.5 gives 0, and r = 1 gives 3, the last index.
            const int j = std::clamp ((int) (r * (float) n - 1.0f), 0, n - 1);
            std::swap (strokes[(size_t) i], strokes[(size_t) j]);
        }
    }

    void resampleLines (std::vector<SxStroke>& strokes, float spacing)
    {
        PointList resampled;

        for (auto& stroke : strokes)
            if (! stroke.mLine.empty())
            {
                // Resampling goes into a scratch list that is then swapped in, so the next
                // stroke's scratch reuses the old line's storage. Empty lines are skipped and stay
                // empty.
                resampled.clear();
                resamplePointList (stroke.mLine, resampled, spacing);
                stroke.mLine.swap (resampled);
            }
    }

    /** The compositing painters' spacing: diameter x 0.135 x 0.3, kept above 0 so that a
        tiny or negative diameter cannot ask for endless points. */
    float dabSpacing (const SxBrush& brush) noexcept
    {
        const float spacing = brush.diameter * 0.135f * 0.3f;
        return spacing > 0.01f ? spacing : 0.01f;
    }

    template <typename Dab>
    void dabAlongStroke (const SxStroke& stroke, Dab&& dab)
    {
        const auto& p = stroke.mLine;
        const int n = (int) p.size();

        if (n == 0)
            return;

        if (n == 1)
        {
            dab (p[0], stroke.mOpacity);
            return;
        }

        // half = trunc(n / 2). For n = 10, half = 5: points 1 to 5 keep full opacity, the dab at k
        // = 8 gets (1 - 3/5)^2 = 0.16 and the dab at k = 9 gets 0.04.
        const int half = (int) ((float) n * 0.5f);

        for (int k = 1; k < n; ++k)
        {
            // A point equal to the one before it gives no dab, but it still counts toward k, and
            // so toward the fade.
            if (p[(size_t) k].x == p[(size_t) k - 1].x && p[(size_t) k].y == p[(size_t) k - 1].y)
                continue;

            float w = 1.0f;

            if (k > half)
            {
                const float f = 1.0f - (float) (k - half) / (float) (n - half);
                w = f * f;
            }

            dab (p[(size_t) k], stroke.mOpacity * w);
        }
    }

    template <typename Dab>
    void paintIntoCopy (SxImageRgbaBytes& target, std::vector<SxStroke>& strokes, SxBrush& brush, bool resample,
                        const SxImageAlphaByte* paper, float paperScale, float paperStrength, Dab&& dab)
    {
        // The lambda reads strokeOrderSource at each call, so the source current during painting
        // is used.
        reorder (strokes, [] { return strokeOrderSource(); });

        if (resample)
            resampleLines (strokes, dabSpacing (brush));

        // Dabs land in a clone so that the paper cuts only the new paint's alpha before
        // compositing. If the clone is null, the target is left unpainted.
        std::unique_ptr<SxImageRgbaBytes> work (cloneRgbaImage (target));

        if (work == nullptr)
            return;

        for (const auto& stroke : strokes)
            dabAlongStroke (stroke, [&] (FloatPoint at, float opacity) { dab (*work, at, stroke.mColor, opacity); });

        if (paper != nullptr)
            applyTextureToAlpha (*work, *work, *paper, paperScale, paperStrength * 0.75f, true);

        compositeOver (target, *work);
    }
}

ScopedStrokeOrderSource::ScopedStrokeOrderSource (float (*source)())
    : previous (strokeOrderSource)
{
    // A null source falls back to randomFloat, so the reorder never calls a null pointer.
    strokeOrderSource = source != nullptr ? source : randomFloat;
}

ScopedStrokeOrderSource::~ScopedStrokeOrderSource()
{
    strokeOrderSource = previous;
}

void shuffleStrokes (std::vector<SxStroke>& strokes, int seed)
{
    if (strokes.size() < 2)
        return;

    // Seeds the program-wide generator, so the sequence that later seededRandomFloat callers see
    // is also reset to this seed.
    setRandomSeed (seed);
    reorder (strokes, [] { return seededRandomFloat(); });
}

void paintStrokesTextured (const SxImageRgbaBytes*, SxImageRgbaBytes& target, std::vector<SxStroke> strokes,
                           SxBrush& brush, int, float paperStrength, const SxImageAlphaByte* paper,
                           float paperScale, bool resample)
{
    paintIntoCopy (target, strokes, brush, resample, paper, paperScale, paperStrength,
                   [&] (SxImageRgbaBytes& work, FloatPoint at, uint32_t colour, float opacity)
                   {
                       // paperStrength reaches every dab here and, later, the paper pass in
                       // paintIntoCopy.
                       paintTexturedColorDab (work, at, colour, brush, opacity, paperStrength, nullptr);
                   });
}

void paintStrokesRotated (const SxImageRgbaBytes*, SxImageRgbaBytes& target, std::vector<SxStroke> strokes,
                          SxBrush& brush, float, bool resample)
{
    paintIntoCopy (target, strokes, brush, resample, nullptr, 1.0f, 0.0f,
                   [&] (SxImageRgbaBytes& work, FloatPoint at, uint32_t colour, float opacity)
                   {
                       // Angle 0 for every dab, so the tip is never turned.
                       paintRotatedColorDab (work, at, colour, brush, 0.0f, opacity, nullptr);
                   });
}

void paintStrokesWet (SxImageRgbaBytes& canvas, std::vector<SxStroke> strokes, SxBrush& brush, float deposit, int seed,
                      bool resample, float pickup)
{
    // The rotation cache holds the unturned tip at every angle, sized from the tip itself.
    const SxImageAlphaByte* tip = brush.getScaledTip (1.0f);

    // Without a tip that has pixels, nothing is painted.
    if (tip == nullptr || tip->data == nullptr)
        return;

    RotationCache cache;
    cache.reserve (360);

    for (int d = 0; d < 360; ++d)
        cache.push_back (std::make_unique<SxImageAlphaByte> (*tip));

    if (resample)
    {
        const float d = brush.diameter;
        // The spacing reduces to (d - 3) x 0.084375 with a floor of 0.075. Diameter 11 gives
        // 0.675, and any diameter below about 3.89 gives 0.075.
        resampleLines (strokes, std::max ((1.0f - (16.0f - (d - 3.0f)) * 0.0625f) * 4.5f, 0.25f) * 0.3f);
    }

    // The cap at 65536 keeps the int cast in range. A diameter of 0 or less leaves the reservoir
    // at the tip's size, and never below 1.
    const int fromDiameter = brush.diameter > 0.0f ? (int) std::min (brush.diameter + 1.0f, 65536.0f) : 0;
    const int side = std::max ({ fromDiameter, tip->width, tip->height, 1 });
    SxImageRgbaBytes reservoir (side, side);
    int counter = 0;

    for (const auto& stroke : strokes)
    {
        // The drift is fixed per stroke and multiplied by k + 1 below, so the turn builds up along
        // the stroke. The counter also advances for skipped strokes, so a stroke's drift depends
        // only on its position in the list.
        const double drift = ((double) hashRandom (counter, seed) * 2.0 - 1.0) * 0.0775;
        ++counter;
        float strokeDeposit = deposit * stroke.mOpacity;
        const auto& p = stroke.mLine;

        // The reservoir is refilled even for strokes of 1 to 5 points, which are then skipped
        // without a dab.
        if (! p.empty())
            fill (reservoir, stroke.mColor);

        if (p.size() <= 5)
            continue;

        // q starts one step behind p[0], mirrored through it, so the first dab's angle follows the
        // direction from p[0] to p[1].
        FloatPoint q { p[0].x - (p[1].x - p[0].x), p[0].y - (p[1].y - p[0].y) };
        strokeDeposit *= 0.6f;

        for (size_t k = 0; k < p.size(); ++k)
        {
            // atan2 takes the x difference first, so angle 0 points along +y.
            const double angle = std::atan2 ((double) (p[k].x - q.x), (double) (p[k].y - q.y)) + drift * (double) (k + 1);
            paintWetBrushDab (canvas, reservoir, p[k], brush, strokeDeposit, (float) angle, pickup, &cache);
            q = p[k];
        }
    }
}
