// Drawing an image through a rotated rectangle, against a per-pixel evaluation written
// from the rectangle's geometry: the offset from the centre turned back by the
// orientation gives the unit-square position of each destination pixel.
#include "foundation/PixelOps.h"
#include "foundation/Transform.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
    // Position in the rectangle's unit square: u runs across its width and v across its height,
    // each from 0 to 1 inside.
    struct Local { double u, v; };

    // Turns the offset from the centre back by the orientation, divides by the size and adds 0.5,
    // so the centre maps to (0.5, 0.5); unrotated, with centre (12.3, 10.6) and size (17, 11),
    // pixel (3.8, 5.1) gives u = -8.5 / 17 + 0.5 = 0 and v = -5.5 / 11 + 0.5 = 0.
    Local referenceLocal (FloatPoint centre, double orientation, FloatPoint size, double x, double y)
    {
        const double dx = x - centre.x, dy = y - centre.y;
        const double c = std::cos (orientation), s = std::sin (orientation);
        return { (dx * c - dy * s) / size.x + 0.5, (dx * s + dy * c) / size.y + 0.5 };
    }

    // Excludes u = 1 and v = 1, so the nearest-pixel lookup below, (int) (u * 5) and (int) (v *
    // 4), stays within the 5 x 4 source.
    bool halfOpen (Local l)  { return l.u >= 0 && l.u < 1 && l.v >= 0 && l.v < 1; }
    // Counts the far edges as inside, so a coverage sample lying exactly on an edge still counts.
    bool closed (Local l)    { return l.u >= 0 && l.u <= 1 && l.v >= 0 && l.v <= 1; }

    // Fraction of nine samples inside the closed square: the pixel itself, plus points 0.8 and 1.6
    // away along each axis; for example one sample inside gives 1/9.
    double referenceCoverage (FloatPoint centre, double orientation, FloatPoint size, double x, double y)
    {
        static const double offsets[9][2] = { { 0, 0 }, { -1.6, 0 }, { 0, -1.6 }, { 1.6, 0 }, { 0, 1.6 },
                                              { -0.8, 0 }, { 0, -0.8 }, { 0.8, 0 }, { 0, 0.8 } };
        int inside = 0;
        for (auto& o : offsets)
            inside += closed (referenceLocal (centre, orientation, size, x + o[0], y + o[1])) ? 1 : 0;
        // Steps of 1/9 from 0 to 1.
        return inside / 9.0;
    }

    /** Whether any of the nine coverage samples of (x, y) lies within a hair of an edge,
        where single-precision mapping may rightly fall on the other side. */
    bool onAnEdge (FloatPoint centre, double orientation, FloatPoint size, double x, double y)
    {
        // Same nine offsets as referenceCoverage, so every sample that decides coverage is
        // checked.
        static const double offsets[9][2] = { { 0, 0 }, { -1.6, 0 }, { 0, -1.6 }, { 1.6, 0 }, { 0, 1.6 },
                                              { -0.8, 0 }, { 0, -0.8 }, { 0.8, 0 }, { 0, 0.8 } };
        for (auto& o : offsets)
        {
            const Local l = referenceLocal (centre, orientation, size, x + o[0], y + o[1]);
            // Within 1e-3 of u or v being 0 or 1 means the sample sits on one of the four edges.
            for (double t : { l.u, l.v, l.u - 1, l.v - 1 })
                if (std::abs (t) < 1.0e-3)
                    return true;
            // Sample positions a hair from a source pixel boundary.
            const double su = l.u * 5, sv = l.v * 4;
            // Scaled by the 5 x 4 source size, an integer value marks a boundary between source
            // pixels, where truncation can pick either neighbour.
            if (std::abs (su - std::round (su)) < 1.0e-3 || std::abs (sv - std::round (sv)) < 1.0e-3)
                return true;
        }
        // No sample is near an edge or a boundary, so the pixel can be compared exactly.
        return false;
    }

    /** The drawing area: the corners' truncated box, its right and bottom one short, as the
        rectangle's corner bounds give it (all coordinates here are positive). */
    FloatRect referenceArea (FloatPoint centre, double orientation, FloatPoint size)
    {
        const double c = std::cos (orientation), s = std::sin (orientation);
        // Sentinels that the first corner replaces.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (int i = 0; i < 4; ++i)
        {
            // Bit 1 picks the +0.5 width side and bit 0 the +0.5 height side, so i = 0..3 visits
            // all four corners.
            const double su = (i & 2) ? 0.5 : -0.5, sv = (i & 1) ? 0.5 : -0.5;
            // Forward turn, the inverse of referenceLocal: width runs along (cos, -sin) and height
            // along (sin, cos).
            const double x = centre.x + su * size.x * c + sv * size.y * s;
            const double y = centre.y - su * size.x * s + sv * size.y * c;
            minX = std::min (minX, x); maxX = std::max (maxX, x);
            minY = std::min (minY, y); maxY = std::max (maxY, y);
        }
        // The int casts truncate, which floors for the positive coordinates here; right and bottom
        // are one less than the truncated maxima and inclusive, so a maximum x of 20.7 gives right
        // = 19.
        return { (float) (int) minX, (float) (int) minY, (float) ((int) maxX - 1), (float) ((int) maxY - 1) };
    }

    // All four sides are inclusive, to match right and bottom already being one short.
    bool inside (const FloatRect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

    /** A 5 x 4 source of distinct, partly transparent colours. */
    std::unique_ptr<SxImageRgbaBytes> makeSource()
    {
        auto image = std::make_unique<SxImageRgbaBytes> (5, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // Each byte changes with x or y, so neighbouring source pixels differ; byte 0,
                // used as alpha below, runs from 120 to 210, and every value fits in a byte.
                const uint8_t px[4] = { (uint8_t) (120 + 30 * y), (uint8_t) (50 * x), (uint8_t) (60 * y), (uint8_t) (200 - 20 * x) };
                image->setPixelBytes (px, x, y);
            }
        return image;
    }

    std::unique_ptr<SxImageRgbaBytes> makeDestination()
    {
        // A uniform, partly opaque background, so compositing over it shows in every byte.
        auto image = std::make_unique<SxImageRgbaBytes> (26, 22);
        const uint8_t colour[4] = { 200, 10, 90, 30 };
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                image->setPixelBytes (colour, x, y);
        return image;
    }

    // Replaces the low byte of the loaded pixel with alpha, which must be in 0..255.
    uint32_t withAlpha (uint32_t pixel, int alpha) { return (pixel & 0xffffff00u) | (uint32_t) alpha; }

    const FloatPoint kCentre { 12.3f, 10.6f };
    const FloatPoint kSize { 17.0f, 11.0f };
    // The orientation in radians; it keeps no edge axis-aligned.
    constexpr double kTurn = 0.41;
}

TEST (TransformDrawing, DrawImageMatchesTheGeometryPixelByPixel)
{
    // clipped selects the clip rectangle below; opacity 1 skips the opacity step in the reference.
    struct Case { const char* name; bool antialias, bilinear; float opacity; bool clipped; };
    const Case cases[] = {
        { "nearest", false, false, 1.0f, false },
        { "bilinear, antialiased", true, true, 1.0f, false },
        { "nearest, half opacity, clipped", false, false, 0.5f, true },
        { "antialiased, opacity 0.3", true, false, 0.3f, false },
    };
    // Bounds compared inclusively on all sides, as at the clip test in the loop.
    const FloatRect clip { 4.0f, 6.0f, 15.0f, 13.0f };
    const auto source = makeSource();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxTransform t (kCentre, kTurn, kSize);   // corners not computed: drawImage does it
        auto actual = makeDestination();
        // A null clip draws without clipping.
        t.drawImage (*actual, *source, c.clipped ? &clip : nullptr, c.antialias, c.bilinear, c.opacity);

        auto expected = makeDestination();
        // Pixels outside this truncated box are skipped even where their unit-square position is
        // inside.
        const FloatRect area = referenceArea (kCentre, kTurn, kSize);
        int drawn = 0;
        // Builds the expected image one pixel at a time, using the same compositing call that
        // drawImage is expected to match.
        for (int y = 0; y < expected->getHeight(); ++y)
            for (int x = 0; x < expected->getWidth(); ++x)
            {
                if (! inside (area, x, y))
                    continue;
                if (c.clipped && (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom))
                    continue;
                const Local l = referenceLocal (kCentre, kTurn, kSize, x, y);
                if (! halfOpen (l))
                    continue;
                ++drawn;
                uint8_t bytes[4];
                if (c.bilinear)
                    sample (*source, bytes, (float) (l.u * 5), (float) (l.v * 4), 1);
                else
                    source->getPixel (bytes, (int) (l.u * 5), (int) (l.v * 4));
                // Alpha starts as byte 0 of the looked-up source pixel.
                int alpha = bytes[0];
                if (c.antialias)
                    alpha = (int) ((float) referenceCoverage (kCentre, kTurn, kSize, x, y) * (float) alpha);
                if (c.opacity != 1.0f)
                    alpha = (int) ((float) alpha * c.opacity);
                compositePixelOver (expected->getRowPointer (y) + x * 4, withAlpha (loadPixel (bytes), alpha));
            }

        // Guards against a reference that draws almost nothing, where an untouched destination
        // would also match.
        EXPECT_GT (drawn, 40);
        // Bilinear weights from single- or double-precision positions may differ by a step.
        const int tolerance = c.bilinear ? 1 : 0;
        for (int y = 0; y < expected->getHeight(); ++y)
            for (int x = 0; x < expected->getWidth(); ++x)
                if (! onAnEdge (kCentre, kTurn, kSize, x, y))
                {
                    for (int b = 0; b < 4; ++b)
                        EXPECT_NEAR (actual->getRowPointer (y)[x * 4 + b], expected->getRowPointer (y)[x * 4 + b], tolerance)
                            << "at " << x << ", " << y << " byte " << b;
                }
    }
}

// drawImageWithin looks up source pixels through a second rectangle, sourceTransform, but draws
// only where the first rectangle covers.
TEST (TransformDrawing, DrawImageWithinDrawsOnlyWhereBothRectanglesCover)
{
    const auto source = makeSource();
    const FloatPoint sourceCentre { 9.4f, 8.7f }, sourceSize { 14.0f, 12.0f };
    constexpr double sourceTurn = -0.2;
    SxTransform sourceTransform (sourceCentre, sourceTurn, sourceSize);
    // The source rectangle's corners are computed before it is passed in.
    sourceTransform.updateCorners();

    for (bool antialias : { false, true })
    {
        SCOPED_TRACE (antialias ? "antialiased" : "plain");
        SxTransform within (kCentre, kTurn, kSize);
        auto actual = makeDestination();
        within.drawImageWithin (*actual, *source, sourceTransform, nullptr, antialias);

        auto expected = makeDestination();
        const FloatRect area = referenceArea (kCentre, kTurn, kSize);
        int drawn = 0, outsideSource = 0;
        for (int y = 0; y < expected->getHeight(); ++y)
            for (int x = 0; x < expected->getWidth(); ++x)
            {
                // The pixel must lie in the drawn rectangle's area and unit square before the
                // source rectangle is consulted.
                if (! inside (area, x, y) || ! halfOpen (referenceLocal (kCentre, kTurn, kSize, x, y)))
                    continue;
                // The colour comes from where the pixel falls in the source rectangle, not in the
                // drawn one.
                const Local l = referenceLocal (sourceCentre, sourceTurn, sourceSize, x, y);
                if (! halfOpen (l))
                {
                    ++outsideSource;
                    continue;
                }
                ++drawn;
                uint8_t bytes[4];
                // Always nearest-pixel here, since this call gets no bilinear flag.
                source->getPixel (bytes, (int) (l.u * 5), (int) (l.v * 4));
                int alpha = bytes[0];
                // Coverage comes from the drawn rectangle only.
                if (antialias)
                    alpha = (int) ((float) referenceCoverage (kCentre, kTurn, kSize, x, y) * (float) alpha);
                compositePixelOver (expected->getRowPointer (y) + x * 4, withAlpha (loadPixel (bytes), alpha));
            }

        EXPECT_GT (drawn, 30);
        EXPECT_GT (outsideSource, 10);   // the two rectangles only partly overlap
        for (int y = 0; y < expected->getHeight(); ++y)
            for (int x = 0; x < expected->getWidth(); ++x)
                if (! onAnEdge (kCentre, kTurn, kSize, x, y) && ! onAnEdge (sourceCentre, sourceTurn, sourceSize, x, y))
                {
                    // The whole pixel must match exactly: no tolerance, since no bilinear weights
                    // are involved.
                    EXPECT_EQ (loadPixel (actual->getRowPointer (y) + x * 4), loadPixel (expected->getRowPointer (y) + x * 4))
                        << "at " << x << ", " << y;
                }
    }
}

TEST (TransformDrawing, AnEmptySourceDrawsNothing)
{
    // A default-constructed image with no pixels.
    SxImageRgbaBytes empty;
    auto destination = makeDestination();
    // Pixel (12, 10) is next to the centre (12.3, 10.6), so any drawing would change it.
    const uint32_t before = loadPixel (destination->getRowPointer (10) + 12 * 4);
    SxTransform (kCentre, kTurn, kSize).drawImage (*destination, empty, nullptr, true, true, 1.0f);
    EXPECT_EQ (loadPixel (destination->getRowPointer (10) + 12 * 4), before);
}
