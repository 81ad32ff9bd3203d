/*
 * Draws the Halloween figures that the object art is composed from: each public function paints
 * one motif into an area of a juce::Graphics, placing nearly every point and size as a fraction of
 * that area through sub, at and unit, so one figure scales to any rectangle. The helpers in the
 * anonymous namespace turn fraction lists into paths and build the stock gradients; glow and
 * fillOutlined are the shared finishing passes. Random detail comes from juce::Random seeded with
 * a fixed number or the caller's seed, so a call with the same arguments paints the same pixels.
 * Bigger figures are built by calling smaller ones, and the functions that transform or clip the
 * context bracket that work with saveState and restoreState.
 */
#include "DrawingKit.h"

#include <cmath>

namespace assetgen::kit
{
using juce::Colour;
using juce::Path;
using juce::Point;

namespace
{
    // Palette shared by several figures. Every value has an alpha byte of ff, so these colours are
    // opaque unless a caller applies withAlpha.
    const Colour kSilhouette (0xff121014), kBone (0xffe9e3cf), kStone (0xff8a8e95), kStoneDark (0xff4e5258),
                 kOrange (0xffee7a18), kGlowYellow (0xffffe27a), kWood (0xff5b3b20), kGhost (0xfff2f5ff),
                 kStraw (0xffd9b44a), kZombie (0xff86a86a);

    // Linear gradient running from the area's top edge to its bottom edge along its left side. The
    // colour therefore changes with y only and is flat across any row.
    juce::ColourGradient vertical (Colour top, Colour bottom, Area a)
    {
        return juce::ColourGradient (top, a.getX(), a.getY(), bottom, a.getX(), a.getBottom(), false);
    }

    // Radial gradient centred on the area, with its outer point on the left edge, so the radius is
    // half the area's width. In a tall area, everything farther than that from the centre gets the
    // outer colour.
    juce::ColourGradient radial (Colour inner, Colour outer, Area a)
    {
        return juce::ColourGradient (inner, a.getCentreX(), a.getCentreY(), outer, a.getX(), a.getCentreY(), true);
    }

    /** A closed shape through points given as fractions of the area, smoothed with quadratics. */
    Path smoothShape (Area a, std::initializer_list<Point<float>> fractions)
    {
        // Every point is a fraction of a, passed through at, so that the shape follows the area
        // when the area is moved or resized.
        std::vector<Point<float>> p;
        for (auto f : fractions) p.push_back (at (a, f.x, f.y));
        Path path;
        const size_t n = p.size();
        // mid(i) is the midpoint between point i and the next point, wrapping at the end. The
        // curve starts at mid(0). Each quadratic uses point i as its control and ends at mid(i),
        // so the outline runs through the midpoints and only bends towards the given points. With
        // three points p0, p1 and p2, the path starts at (p0+p1)/2. It bends past p1 to (p1+p2)/2,
        // past p2 to (p2+p0)/2, and past p0 back to (p0+p1)/2, closing on its start.
        auto mid = [&] (size_t i) { return (p[i % n] + p[(i + 1) % n]) * 0.5f; };
        path.startNewSubPath (mid (0));
        for (size_t i = 1; i <= n; ++i)
            path.quadraticTo (p[i % n], mid (i));
        path.closeSubPath();
        return path;
    }

    // Straight-edged version of smoothShape: the first fraction opens the sub-path, each later one
    // adds a line, and closeSubPath joins the last point to the first.
    Path polygon (Area a, std::initializer_list<Point<float>> fractions)
    {
        Path path;
        bool first = true;
        for (auto f : fractions)
        {
            if (first) path.startNewSubPath (at (a, f.x, f.y)); else path.lineTo (at (a, f.x, f.y));
            first = false;
        }
        path.closeSubPath();
        return path;
    }

    // Draws a straight stroke between two fractional points. The width is in pixels, and callers
    // usually scale it with unit.
    void line (juce::Graphics& g, Area a, float x0, float y0, float x1, float y1, float width)
    {
        g.drawLine ({ at (a, x0, y0), at (a, x1, y1) }, width);
    }

    // Shorter side of the area. Stroke widths and glow radii are multiplied by it, so they keep
    // the same weight relative to the figure whether the area is wide or tall.
    float unit (Area a) { return juce::jmin (a.getWidth(), a.getHeight()); }
}

// Sub-rectangle whose position and size are fractions of a. Values outside 0..1 reach beyond a,
// which portal relies on. For example, with a at x 100, y 200, 400 wide and 300 high, sub (a,
// 0.25, 0.5, 0.5, 0.25) gives x 200, y 350, 200 wide and 75 high.
Area sub (Area a, float fx, float fy, float fw, float fh)
{
    return { a.getX() + fx * a.getWidth(), a.getY() + fy * a.getHeight(), fw * a.getWidth(), fh * a.getHeight() };
}

// Point at fractions of the area. With the same area, at (a, 0.5, 1.0) is (300, 500), the middle
// of the bottom edge.
Point<float> at (Area a, float fx, float fy)
{
    return { a.getX() + fx * a.getWidth(), a.getY() + fy * a.getHeight() };
}

// Six strokes of the same colour, each at 0.07 of its alpha, with widths from 2 × radius down to
// radius / 3. The strokes overlap, so coverage builds towards the path. A pixel inside the
// narrowest stroke is painted six times and ends at about 1 − 0.93⁶ ≈ 0.35 of the colour's alpha,
// while the outer band gets 0.07. Callers draw the glow before the fill so that the fill hides the
// inner part.
void glow (juce::Graphics& g, const Path& p, Colour c, float radius)
{
    for (int i = 6; i >= 1; --i)
    {
        g.setColour (c.withMultipliedAlpha (0.07f));
        g.strokePath (p, juce::PathStrokeType (radius * (float) i / 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// Fills the path and then strokes it when the width is above zero. The stroke comes second so that
// it lies on top, straddling the edge. A width of zero or less gives a fill with no outline.
void fillOutlined (juce::Graphics& g, const Path& p, const juce::FillType& fill, Colour outline, float width)
{
    g.setFillType (fill);
    g.fillPath (p);
    if (width > 0)
    {
        g.setColour (outline);
        g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved));
    }
}

//==============================================================================
void bat (juce::Graphics& g, Area a, Colour c, int variant)
{
    // Odd variants lift the wing tips by 0.18 of the height and the lower wing points by half
    // that, giving a wings-up pose. Even variants keep the wings level.
    const float up = variant % 2 == 0 ? 0.0f : 0.18f;
    Path wings;
    // The wing outline starts at the body centre and curves out to the left tip. It then follows a
    // scalloped trailing edge of quadratics across to the right tip and curves back. Every x used
    // on the right mirrors one on the left about 0.5.
    wings.startNewSubPath (at (a, 0.5f, 0.42f));
    wings.cubicTo (at (a, 0.38f, 0.22f - up), at (a, 0.2f, 0.12f - up), at (a, 0.0f, 0.28f - up));
    wings.quadraticTo (at (a, 0.08f, 0.42f), at (a, 0.06f, 0.62f - up * 0.5f));
    wings.quadraticTo (at (a, 0.14f, 0.5f), at (a, 0.2f, 0.62f));
    wings.quadraticTo (at (a, 0.27f, 0.52f), at (a, 0.33f, 0.66f));
    wings.quadraticTo (at (a, 0.4f, 0.55f), at (a, 0.5f, 0.72f));
    wings.quadraticTo (at (a, 0.6f, 0.55f), at (a, 0.67f, 0.66f));
    wings.quadraticTo (at (a, 0.73f, 0.52f), at (a, 0.8f, 0.62f));
    wings.quadraticTo (at (a, 0.86f, 0.5f), at (a, 0.94f, 0.62f - up * 0.5f));
    wings.quadraticTo (at (a, 0.92f, 0.42f), at (a, 1.0f, 0.28f - up));
    wings.cubicTo (at (a, 0.8f, 0.12f - up), at (a, 0.62f, 0.22f - up), at (a, 0.5f, 0.42f));
    wings.closeSubPath();
    g.setColour (c);
    g.fillPath (wings);
    // Body, the pointed ears (one polygon) and the two eyes are drawn over the wings in the same
    // colour. The eyes are then painted in their own fixed colour, whatever colour the caller
    // passed.
    g.fillEllipse (sub (a, 0.43f, 0.3f, 0.14f, 0.42f));
    g.fillPath (polygon (a, { { 0.44f, 0.36f }, { 0.45f, 0.18f }, { 0.49f, 0.3f }, { 0.51f, 0.3f }, { 0.55f, 0.18f }, { 0.56f, 0.36f } }));
    g.setColour (Colour (0xffff5a2a));
    g.fillEllipse (sub (a, 0.465f, 0.33f, 0.025f, 0.04f));
    g.fillEllipse (sub (a, 0.51f, 0.33f, 0.025f, 0.04f));
}

void ghost (juce::Graphics& g, Area a, int variant, float lean)
{
    // lean moves the top of the head and the face sideways by 0.15 of the width per unit of lean.
    // The hem is not moved, so the body shears instead of sliding.
    const float l = lean * 0.15f;
    Path body;
    body.startNewSubPath (at (a, 0.5f + l, 0.02f));
    body.cubicTo (at (a, 0.86f + l, 0.02f), at (a, 0.86f, 0.35f), at (a, 0.84f, 0.55f));
    // Variant 1 adds a raised arm on each side: a loop that juts out to x 0.98 here and to x 0.0
    // on the other side.
    if (variant == 1)
    {
        body.quadraticTo (at (a, 1.0f, 0.5f), at (a, 0.98f, 0.3f));
        body.quadraticTo (at (a, 0.94f, 0.56f), at (a, 0.85f, 0.68f));
    }
    body.quadraticTo (at (a, 0.86f, 0.85f), at (a, 0.9f, 0.98f));
    // The hem has 4 + variant waves from x 0.9 down to 0.1, and alternate waves dip to different
    // depths. With 4 waves, the end points fall at x 0.7, 0.5, 0.3 and 0.1, with control points at
    // 0.8, 0.6, 0.4 and 0.2.
    const int waves = 4 + variant;
    for (int i = 0; i < waves; ++i)
    {
        const float x1 = 0.9f - 0.8f * (float) (i + 1) / (float) waves, xm = (0.9f - 0.8f * ((float) i + 0.5f) / (float) waves);
        body.quadraticTo (at (a, xm, (i % 2 == 0 ? 0.82f : 0.9f)), at (a, x1, i % 2 == 0 ? 0.92f : 0.98f));
    }
    body.quadraticTo (at (a, 0.14f, 0.85f), at (a, 0.16f, 0.62f));
    if (variant == 1)
    {
        body.quadraticTo (at (a, 0.04f, 0.5f), at (a, 0.0f, 0.32f));
        body.quadraticTo (at (a, 0.1f, 0.48f), at (a, 0.16f, 0.52f));
    }
    body.cubicTo (at (a, 0.14f, 0.35f), at (a, 0.14f + l, 0.02f), at (a, 0.5f + l, 0.02f));
    body.closeSubPath();
    // The glow goes down first, with a radius of 3% of the shorter side, so the body fill covers
    // its inner part.
    glow (g, body, Colour (0xffbfd8ff), unit (a) * 0.03f);
    // The body fades towards the bottom. Variant 2 fades further (0.15 alpha against 0.55) and has
    // a flatter mouth, set below.
    g.setGradientFill (vertical (kGhost, kGhost.withAlpha (variant == 2 ? 0.15f : 0.55f), a));
    g.fillPath (body);
    g.setColour (Colour (0xff1b1b2a));
    g.fillEllipse (sub (a, 0.34f + l, 0.2f, 0.11f, 0.15f));
    g.fillEllipse (sub (a, 0.55f + l, 0.2f, 0.11f, 0.15f));
    g.fillEllipse (sub (a, 0.44f + l, 0.4f, 0.12f, variant == 2 ? 0.06f : 0.14f));
}

void grass (juce::Graphics& g, Area a, int seed)
{
    // Draws 60 triangular blades, each 0.03 of the width at the base, with a height of 30–100% of
    // the area and a tip offset of up to ±0.025. Each blade reads the generator three times in a
    // fixed order (x, height, tip), so changing that order changes every blade after it.
    juce::Random r (seed);
    g.setColour (Colour (0xff223318));
    for (int i = 0; i < 60; ++i)
    {
        const float x = r.nextFloat(), h = 0.3f + 0.7f * r.nextFloat();
        g.fillPath (polygon (a, { { x - 0.015f, 1.0f }, { x + (r.nextFloat() - 0.5f) * 0.05f, 1.0f - h }, { x + 0.015f, 1.0f } }));
    }
}

void tombstone (juce::Graphics& g, Area a, int shape, const juce::String& text)
{
    Path stone;
    // s is the stone's own area, used by the gable shape and the rounded shape.
    const Area s = sub (a, 0.1f, 0.0f, 0.8f, 0.92f);
    // Shape 1 is a cross made of two rectangles. Shape 2 is a pointed gable. Any other value gives
    // a slab whose top corners have a radius of half the slab's width, which makes a semicircular
    // top; its bottom corners stay square.
    if (shape == 1)
    {
        stone.addRectangle (sub (a, 0.38f, 0.0f, 0.24f, 0.92f));
        stone.addRectangle (sub (a, 0.1f, 0.18f, 0.8f, 0.2f));
    }
    else if (shape == 2)
        stone = polygon (s, { { 0, 0.22f }, { 0.5f, 0 }, { 1, 0.22f }, { 1, 1 }, { 0, 1 } });
    else
    {
        stone.addRoundedRectangle (s.getX(), s.getY(), s.getWidth(), s.getHeight(), s.getWidth() * 0.5f, s.getWidth() * 0.5f,
                                   true, true, false, false);
    }
    // Stone gradient from lighter grey at the top to dark at the bottom, with an outline 2% of the
    // shorter side wide.
    fillOutlined (g, stone, juce::FillType (vertical (kStone.brighter (0.3f), kStoneDark, a)), Colour (0xff2a2c30), unit (a) * 0.02f);
    g.setColour (Colour (0xff3c3f44));
    Path crack;
    crack.startNewSubPath (at (a, 0.72f, 0.3f));
    crack.lineTo (at (a, 0.66f, 0.4f)); crack.lineTo (at (a, 0.7f, 0.48f)); crack.lineTo (at (a, 0.63f, 0.6f));
    g.strokePath (crack, juce::PathStrokeType (unit (a) * 0.012f));
    // The text is drawn twice: dark first, then in 25% white two pixels lower, which gives an
    // engraved edge. On the cross, the text sits on the crossbar in a smaller font. drawFittedText
    // may wrap it onto at most two lines.
    if (text.isNotEmpty())
    {
        g.setFont (serifFont (a.getHeight() * (shape == 1 ? 0.09f : 0.16f), true));
        const auto textArea = shape == 1 ? sub (a, 0.1f, 0.18f, 0.8f, 0.2f) : sub (a, 0.15f, 0.28f, 0.7f, 0.25f);
        g.setColour (Colour (0xff2b2d31));
        g.drawFittedText (text, textArea.toNearestInt(), juce::Justification::centred, 2);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawFittedText (text, textArea.translated (0, 2).toNearestInt(), juce::Justification::centred, 2);
    }
    // The grass seed depends on the shape (3, 10 or 17), so each stone shape gets its own tuft.
    grass (g, sub (a, 0.0f, 0.82f, 1.0f, 0.18f), shape * 7 + 3);
}

void pumpkin (juce::Graphics& g, Area a, int face, bool lit)
{
    // The pumpkin body fills the lower 82% of the area. The stem is drawn first so that the body
    // covers its base.
    const Area body = sub (a, 0.0f, 0.18f, 1.0f, 0.82f);
    g.setColour (Colour (0xff3d6b22));
    g.fillPath (polygon (a, { { 0.45f, 0.26f }, { 0.47f, 0.02f }, { 0.56f, 0.0f }, { 0.55f, 0.26f } }));
    // Each rib is an ellipse starting at x = rib, as a fraction of the body's width, with width
    // max (1 − 2 × rib, 0.36). Rib 0 spans the whole body, and rib 0.13 starts at 0.13 and is 0.74
    // wide. Rib 0.5 would have zero width, so the minimum makes it 0.36 wide from 0.5. Later ribs
    // are drawn over earlier ones.
    const float ribs[] = { 0.0f, 0.13f, 0.28f, 0.5f };
    for (int side = 0; side < 2; ++side)
        for (float rib : ribs)
        {
            const float w = 1.0f - 2 * rib;
            const Area r = sub (body, rib * (side == 0 ? 1.0f : 0.6f) + (side == 0 ? 0.0f : rib * 0.4f), 0.0f, juce::jmax (w, 0.36f), 1.0f);
            Path p; p.addEllipse (r);
            // Each rib is shaded with a radial gradient whose bright centre is left of the middle
            // and in the upper third. It darkens towards the ellipse's bottom-right corner, and a
            // faint outline separates neighbouring ribs.
            g.setGradientFill (juce::ColourGradient (kOrange.brighter (0.35f), r.getCentreX() - r.getWidth() * 0.15f, r.getY() + r.getHeight() * 0.3f,
                                                     kOrange.darker (0.55f), r.getRight(), r.getBottom(), true));
            g.fillPath (p);
            g.setColour (Colour (0x55401000));
            g.strokePath (p, juce::PathStrokeType (unit (a) * 0.008f));
        }
    // Face 0 is a plain pumpkin. Every other value carves a face, with the carving's coordinates
    // taken relative to the body, not the whole area.
    if (face == 0)
        return;
    Path f;
    // Faces 1 and 3 have upright triangular eyes, and the other faces have slanted ones. Face 3
    // has a plain trapezoid mouth, and the others have the jagged 14-point grin.
    if (face == 1 || face == 3)
    {
        f.addPath (polygon (body, { { 0.25f, 0.42f }, { 0.33f, 0.24f }, { 0.41f, 0.42f } }));
        f.addPath (polygon (body, { { 0.59f, 0.42f }, { 0.67f, 0.24f }, { 0.75f, 0.42f } }));
    }
    else
    {
        f.addPath (polygon (body, { { 0.24f, 0.3f }, { 0.42f, 0.38f }, { 0.3f, 0.44f } }));
        f.addPath (polygon (body, { { 0.76f, 0.3f }, { 0.58f, 0.38f }, { 0.7f, 0.44f } }));
    }
    f.addPath (polygon (body, { { 0.46f, 0.5f }, { 0.5f, 0.43f }, { 0.54f, 0.5f } }));
    if (face == 3)
        f.addPath (polygon (body, { { 0.22f, 0.6f }, { 0.78f, 0.6f }, { 0.7f, 0.8f }, { 0.3f, 0.8f } }));
    else
        f.addPath (polygon (body, { { 0.2f, 0.58f }, { 0.3f, 0.64f }, { 0.36f, 0.6f }, { 0.42f, 0.68f }, { 0.5f, 0.62f }, { 0.58f, 0.68f },
                                    { 0.64f, 0.6f }, { 0.7f, 0.64f }, { 0.8f, 0.58f }, { 0.7f, 0.8f }, { 0.6f, 0.74f }, { 0.5f, 0.82f },
                                    { 0.4f, 0.74f }, { 0.3f, 0.8f } }));
    // A lit pumpkin gets a yellow glow and a radial fill from pale to orange across the body, as
    // if a flame were inside. An unlit one fills the carving with a dark brown.
    if (lit)
    {
        glow (g, f, kGlowYellow, unit (a) * 0.02f);
        g.setGradientFill (radial (Colour (0xfffff6c0), Colour (0xffffa726), body));
    }
    else
        g.setColour (Colour (0xff2a1403));
    g.fillPath (f);
}

void cat (juce::Graphics& g, Area a, int pose, Colour fur)
{
    Path p;
    // Pose 0 is a cat sitting and facing forward. Any other pose falls through to the arched side
    // view below.
    if (pose == 0)
    {
        p = smoothShape (a, { { 0.3f, 1.0f }, { 0.22f, 0.7f }, { 0.3f, 0.45f }, { 0.38f, 0.3f }, { 0.5f, 0.28f }, { 0.62f, 0.3f },
                              { 0.7f, 0.45f }, { 0.78f, 0.7f }, { 0.72f, 1.0f } });
        p.addEllipse (sub (a, 0.32f, 0.08f, 0.36f, 0.3f));
        p.addPath (polygon (a, { { 0.34f, 0.18f }, { 0.33f, 0.0f }, { 0.45f, 0.1f } }));
        p.addPath (polygon (a, { { 0.66f, 0.18f }, { 0.67f, 0.0f }, { 0.55f, 0.1f } }));
        Path tail;
        tail.startNewSubPath (at (a, 0.72f, 0.95f));
        tail.cubicTo (at (a, 0.98f, 0.95f), at (a, 0.98f, 0.7f), at (a, 0.88f, 0.55f));
        // The tail is stroked before the body is filled, so the body hides where the tail joins
        // it.
        g.setColour (fur);
        g.strokePath (tail, juce::PathStrokeType (unit (a) * 0.06f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillPath (p);
        // Round eyes first, then narrow black pupils centred inside them.
        g.setColour (Colour (0xffd6ff3a));
        g.fillEllipse (sub (a, 0.38f, 0.17f, 0.08f, 0.07f));
        g.fillEllipse (sub (a, 0.54f, 0.17f, 0.08f, 0.07f));
        g.setColour (Colour (0xff000000));
        g.fillEllipse (sub (a, 0.41f, 0.175f, 0.02f, 0.06f));
        g.fillEllipse (sub (a, 0.57f, 0.175f, 0.02f, 0.06f));
        return;
    }
    // Arched back, tail up: the Halloween cat.
    p = smoothShape (a, { { 0.1f, 1.0f }, { 0.14f, 0.7f }, { 0.2f, 0.45f }, { 0.45f, 0.15f }, { 0.7f, 0.4f }, { 0.74f, 0.7f },
                          { 0.8f, 1.0f }, { 0.75f, 1.0f }, { 0.66f, 0.68f }, { 0.3f, 0.66f }, { 0.18f, 1.0f } });
    p.addEllipse (sub (a, 0.68f, 0.3f, 0.26f, 0.24f));
    p.addPath (polygon (a, { { 0.7f, 0.38f }, { 0.7f, 0.2f }, { 0.79f, 0.32f } }));
    p.addPath (polygon (a, { { 0.92f, 0.38f }, { 0.94f, 0.2f }, { 0.84f, 0.32f } }));
    Path tail;
    tail.startNewSubPath (at (a, 0.16f, 0.55f));
    tail.cubicTo (at (a, 0.02f, 0.4f), at (a, 0.06f, 0.1f), at (a, 0.14f, 0.02f));
    g.setColour (fur);
    g.strokePath (tail, juce::PathStrokeType (unit (a) * 0.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (p);
    g.setColour (Colour (0xffd6ff3a));
    g.fillEllipse (sub (a, 0.73f, 0.38f, 0.06f, 0.05f));
    g.fillEllipse (sub (a, 0.84f, 0.38f, 0.06f, 0.05f));
}

void cauldron (juce::Graphics& g, Area a, Colour brew)
{
    // The legs are drawn first so that the bottom of the pot covers their tops.
    g.setColour (kSilhouette);
    g.fillRect (sub (a, 0.2f, 0.82f, 0.08f, 0.18f));
    g.fillRect (sub (a, 0.72f, 0.82f, 0.08f, 0.18f));
    Path pot; pot.addEllipse (sub (a, 0.05f, 0.28f, 0.9f, 0.64f));
    g.setGradientFill (juce::ColourGradient (Colour (0xff4a4a52), a.getX() + a.getWidth() * 0.3f, a.getY() + a.getHeight() * 0.45f,
                                             Colour (0xff0a0a0c), a.getRight(), a.getBottom(), true));
    g.fillPath (pot);
    g.setColour (brew);
    g.fillEllipse (sub (a, 0.1f, 0.24f, 0.8f, 0.14f));
    // The fixed seed 5 makes every cauldron's bubbles identical whatever brew colour is passed.
    // Each bubble's height fraction is multiplied by width / height, so it comes out as a circle
    // with a diameter of s times the area's width. For example, in a 200 × 100 area, s = 0.1 gives
    // a 20 × 20 bubble.
    juce::Random r (5);
    for (int i = 0; i < 9; ++i)
    {
        const float s = 0.05f + 0.08f * r.nextFloat();
        g.setColour (brew.brighter (0.3f * r.nextFloat()));
        g.fillEllipse (sub (a, 0.15f + 0.65f * r.nextFloat(), 0.1f + 0.16f * r.nextFloat(), s, s * a.getWidth() / a.getHeight()));
    }
    // The rim ring is stroked last so that it sits over both the brew surface and the bubbles.
    g.setColour (Colour (0xff2b2b30));
    Path rim; rim.addEllipse (sub (a, 0.06f, 0.22f, 0.88f, 0.18f));
    g.strokePath (rim, juce::PathStrokeType (unit (a) * 0.045f));
}

void hand (juce::Graphics& g, Area a, int style, bool downwards)
{
    // The state is saved because the flip below is added to the context's transform, and
    // restoreState at the end removes it again for the caller.
    g.saveState();
    if (downwards)
        g.addTransform (juce::AffineTransform::verticalFlip (a.getY() * 2 + a.getHeight()));
    // Style 1 is bone, style 2 a pale green, and any other style the zombie green.
    const Colour skin = style == 1 ? kBone : (style == 2 ? Colour (0xff9fb58e) : kZombie);
    Path palm = smoothShape (a, { { 0.3f, 1.0f }, { 0.3f, 0.62f }, { 0.26f, 0.45f }, { 0.5f, 0.38f }, { 0.74f, 0.45f }, { 0.7f, 0.62f }, { 0.7f, 1.0f } });
    // Bone fingers are about half as thick as fleshy ones (0.045 of the shorter side against
    // 0.085).
    const float w = unit (a) * (style == 1 ? 0.045f : 0.085f);
    Path fingers;
    // Each row is a finger's start point and tip (x0, y0, x1, y1). The control point is the
    // midpoint pushed 0.04 to the right, so every finger curves the same way.
    const float tips[5][4] = { { 0.28f, 0.5f, 0.08f, 0.28f }, { 0.38f, 0.42f, 0.3f, 0.04f }, { 0.5f, 0.4f, 0.5f, 0.0f },
                               { 0.62f, 0.42f, 0.7f, 0.05f }, { 0.71f, 0.48f, 0.86f, 0.16f } };
    for (auto& t : tips)
    {
        fingers.startNewSubPath (at (a, t[0], t[1]));
        fingers.quadraticTo (at (a, (t[0] + t[2]) * 0.5f + 0.04f, (t[1] + t[3]) * 0.5f), at (a, t[2], t[3]));
    }
    g.setColour (skin);
    g.strokePath (fingers, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The skeletal hand gets a narrow wrist bone and a small palm. Other styles get a full palm
    // with a darker outline and a sleeve over the wrist.
    if (style == 1)
    {
        g.fillRect (sub (a, 0.44f, 0.5f, 0.12f, 0.5f));
        g.fillPath (smoothShape (a, { { 0.3f, 0.55f }, { 0.5f, 0.4f }, { 0.7f, 0.55f }, { 0.5f, 0.62f } }));
    }
    else
    {
        g.fillPath (palm);
        g.setColour (skin.darker (0.5f));
        g.strokePath (palm, juce::PathStrokeType (unit (a) * 0.01f));
        g.setColour (Colour (0xff3b2a1a));
        g.fillRect (sub (a, 0.24f, 0.78f, 0.52f, 0.22f));   // torn sleeve
    }
    g.restoreState();
}

void house (juce::Graphics& g, Area a, int style)
{
    // All the parts of the house go into one path: the walls, two gables, the tower, its spire and
    // the chimney. One fill covers them all, and the single stroke traces every part's outline,
    // including where the parts overlap.
    Path p;
    p.addRectangle (sub (a, 0.12f, 0.45f, 0.76f, 0.55f));
    p.addPath (polygon (a, { { 0.08f, 0.47f }, { 0.35f, 0.18f }, { 0.62f, 0.47f } }));
    p.addPath (polygon (a, { { 0.5f, 0.47f }, { 0.72f, 0.25f }, { 0.92f, 0.47f } }));
    p.addRectangle (sub (a, 0.66f, 0.1f, 0.14f, 0.4f));
    p.addPath (polygon (a, { { 0.63f, 0.12f }, { 0.73f, 0.0f }, { 0.83f, 0.12f } }));
    p.addRectangle (sub (a, 0.22f, 0.2f, 0.05f, 0.12f));
    const Colour body = style == 0 ? Colour (0xff1d1a24) : Colour (0xff2c2530);
    g.setColour (body);
    g.fillPath (p);
    g.setColour (body.brighter (0.3f));
    g.strokePath (p, juce::PathStrokeType (unit (a) * 0.006f));
    // The seed is style + 11, so each style has its own fixed pattern of lit windows. The eight
    // windows are filled row by row, and each is lit with probability 0.6.
    juce::Random r (style + 11);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
        {
            const Area w = sub (a, 0.18f + col * 0.17f, 0.55f + row * 0.2f, 0.08f, 0.11f);
            const bool lit = r.nextFloat() < 0.6f;
            g.setColour (lit ? kGlowYellow : Colour (0xff35304a));
            g.fillRect (w);
            g.setColour (body);
            // The vertical glazing bar is 10% of the window's width and centred. The horizontal
            // bar starts at the window's centre line and extends below it.
            g.fillRect (w.withWidth (w.getWidth() * 0.1f).withX (w.getCentreX() - w.getWidth() * 0.05f));
            g.fillRect (w.withHeight (w.getHeight() * 0.08f).withY (w.getCentreY()));
        }
    g.setColour (kGlowYellow.withAlpha (0.9f));
    g.fillEllipse (sub (a, 0.7f, 0.18f, 0.06f, 0.06f));
    g.setColour (Colour (0xff3a2618));
    g.fillRect (sub (a, 0.45f, 0.8f, 0.1f, 0.2f));
}

void moon (juce::Graphics& g, Area a, bool crescent, Colour c)
{
    // The disc is inset by 12% of the shorter side. The halo fills the whole area with a radial
    // gradient that fades to transparent at half the area's width from the centre.
    const Area disc = a.reduced (unit (a) * 0.12f);
    g.setGradientFill (radial (c.withAlpha (0.45f), c.withAlpha (0.0f), a));
    g.fillEllipse (a);
    Path p; p.addEllipse (disc);
    if (crescent)
    {
        const float cx = disc.getCentreX(), cy = disc.getCentreY(), r = disc.getWidth() / 2;
        const float pi = juce::MathConstants<float>::pi;
        Path crescentShape;
        crescentShape.addCentredArc (cx, cy, r, r, 0, 2 * pi, pi, true);
        crescentShape.addCentredArc (cx, cy, r * 0.45f, r, 0, pi, 2 * pi, false);
        crescentShape.closeSubPath();
        const auto turn = juce::AffineTransform::rotation (0.35f, cx, cy);
        g.setGradientFill (juce::ColourGradient (c.brighter (0.3f), disc.getX(), cy, c.darker (0.2f), cx, cy, false));
        g.fillPath (crescentShape, turn);
        return;
    }
    g.setGradientFill (juce::ColourGradient (c.brighter (0.2f), disc.getX() + disc.getWidth() * 0.35f, disc.getY() + disc.getHeight() * 0.35f,
                                             c.darker (0.25f), disc.getRight(), disc.getBottom(), true));
    g.fillPath (p);
    // With the fixed seed 3, every full moon gets the same nine craters. Their corners lie within
    // 0.15–0.75 of the disc, and their sizes within 0.05–0.17, so every crater ends inside 0.92 of
    // the disc.
    juce::Random r (3);
    for (int i = 0; i < 9; ++i)
    {
        const float s = 0.05f + 0.12f * r.nextFloat();
        const Area crater = sub (disc, 0.15f + 0.6f * r.nextFloat(), 0.15f + 0.6f * r.nextFloat(), s, s);
        g.setColour (c.darker (0.35f).withAlpha (0.45f));
        g.fillEllipse (crater);
    }
}

void tree (juce::Graphics& g, Area a, int seed, Colour c, bool withLeaves)
{
    juce::Random r (seed);
    g.setColour (c);
    // std::function is needed because the lambda calls itself through the captured variable. Angle
    // 0 points straight up: x grows with sin (angle) and y falls with cos (angle). Each segment is
    // a quadratic, and only the x of its midpoint gets random jitter, which bends the branch.
    std::function<void (Point<float>, float, float, float, int)> branch = [&] (Point<float> p, float angle, float length, float width, int depth)
    {
        Path seg;
        const Point<float> mid = p + Point<float> (std::sin (angle + (r.nextFloat() - 0.5f) * 0.6f), -std::cos (angle)) * length * 0.5f;
        const Point<float> end = p + Point<float> (std::sin (angle), -std::cos (angle)) * length;
        seg.startNewSubPath (p);
        seg.quadraticTo (mid, end);
        g.strokePath (seg, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        if (depth == 0)
            return;
        // Each branch splits into 2 children, or into 3 with probability 0.35. The children's
        // spread runs from −0.5 to 0.5 and is multiplied by 1.3 radians. Each child is 62–82% as
        // long as its parent and 62% as wide. Starting at depth 6 gives seven levels: 127 segments
        // if every split is binary, 1093 if every split is three-way.
        const int children = 2 + (r.nextFloat() < 0.35f ? 1 : 0);
        for (int i = 0; i < children; ++i)
        {
            const float spread = (float) i / (float) juce::jmax (1, children - 1) - 0.5f;
            branch (end, angle + spread * 1.3f + (r.nextFloat() - 0.5f) * 0.5f, length * (0.62f + 0.2f * r.nextFloat()), width * 0.62f, depth - 1);
        }
    };
    // The roots are filled before the trunk, so the trunk's stroke sits over them. The generator
    // is read depth-first through the recursion, so any change to one branch's draws moves every
    // branch drawn after it.
    const Point<float> base = at (a, 0.5f, 1.0f);
    Path roots = polygon (a, { { 0.32f, 1.0f }, { 0.46f, 0.82f }, { 0.54f, 0.82f }, { 0.68f, 1.0f } });
    g.fillPath (roots);
    // The trunk leans up to ±0.1 radians. Its length is 36% of the area's height and its starting
    // width 9% of the area's width.
    branch (base, (r.nextFloat() - 0.5f) * 0.2f, a.getHeight() * 0.36f, a.getWidth() * 0.09f, 6);
    // Thirty leaves are scattered over the upper part of the crown, after the branches, using the
    // same generator. They vary with the seed as well.
    if (withLeaves)
        for (int i = 0; i < 30; ++i)
        {
            g.setColour (Colour (0xff8a3b12).withAlpha (0.8f));
            const float s = 0.02f + 0.02f * r.nextFloat();
            g.fillEllipse (sub (a, 0.1f + 0.8f * r.nextFloat(), 0.05f + 0.5f * r.nextFloat(), s, s));
        }
}

void skull (juce::Graphics& g, Area a, Colour bone)
{
    // The cranium is one smoothed outline, lit from upper left to lower right, with a darker
    // outline drawn on top.
    Path head = smoothShape (a, { { 0.5f, 0.0f }, { 0.95f, 0.08f }, { 0.95f, 0.55f }, { 0.78f, 0.7f }, { 0.74f, 0.95f }, { 0.26f, 0.95f },
                                  { 0.22f, 0.7f }, { 0.05f, 0.55f }, { 0.05f, 0.08f } });
    fillOutlined (g, head, juce::FillType (juce::ColourGradient (bone.brighter (0.2f), a.getX() + a.getWidth() * 0.4f, a.getY() + a.getHeight() * 0.25f,
                                                                bone.darker (0.35f), a.getRight(), a.getBottom(), true)),
                  bone.darker (0.7f), unit (a) * 0.015f);
    g.setColour (Colour (0xff1a1414));
    g.fillPath (smoothShape (a, { { 0.2f, 0.42f }, { 0.3f, 0.3f }, { 0.44f, 0.36f }, { 0.42f, 0.56f }, { 0.26f, 0.58f } }));
    g.fillPath (smoothShape (a, { { 0.8f, 0.42f }, { 0.7f, 0.3f }, { 0.56f, 0.36f }, { 0.58f, 0.56f }, { 0.74f, 0.58f } }));
    g.fillPath (polygon (a, { { 0.5f, 0.58f }, { 0.44f, 0.7f }, { 0.56f, 0.7f } }));
    // Six teeth, 0.064 apart from x 0.31. The last one ends at 0.68, so the row is centred under
    // the nose.
    for (int i = 0; i < 6; ++i)
    {
        const Area t = sub (a, 0.31f + i * 0.064f, 0.78f, 0.05f, 0.13f);
        g.setColour (bone.brighter (0.1f));
        g.fillRoundedRectangle (t, t.getWidth() * 0.3f);
        g.setColour (Colour (0xff3a3030));
        g.drawRoundedRectangle (t, t.getWidth() * 0.3f, unit (a) * 0.006f);
    }
}

void word (juce::Graphics& g, Area a, const juce::String& text, Colour top, Colour bottom, bool serif)
{
    juce::GlyphArrangement glyphs;
    // The text is laid out at a 100-point font only to get glyph outlines. The whole path is
    // scaled to fit afterwards, so the drawn size depends only on the area.
    const juce::Font font = serif ? serifFont (100.0f, true) : sansFont (100.0f, true);
    juce::StringArray lines = juce::StringArray::fromLines (text);
    Path p;
    // Each line of the text becomes its own path with 115 units between baselines. Each path is
    // shifted left by half its width so that every line is centred on the same vertical line.
    for (int i = 0; i < lines.size(); ++i)
    {
        juce::GlyphArrangement line;
        line.addLineOfText (font, lines[i], 0, (float) i * 115.0f);
        Path lp; line.createPath (lp);
        const float lw = lp.getBounds().getWidth();
        lp.applyTransform (juce::AffineTransform::translation (-lw / 2, 0));
        p.addPath (lp);
    }
    const Area inner = a.reduced (unit (a) * 0.08f);
    // Scales the combined outline into the area minus an 8% margin, keeping its proportions.
    p.applyTransform (p.getTransformToScaleToFit (inner, true));
    // Drawn in three passes: a glow in the top colour, a dark rounded outline, then the fill. The
    // fill's gradient spans the text's own bounds, so it runs from the top of the first line to
    // the bottom of the last.
    glow (g, p, top.withAlpha (0.8f), unit (a) * 0.035f);
    g.setColour (Colour (0xff140a04));
    g.strokePath (p, juce::PathStrokeType (unit (a) * 0.03f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill (vertical (top, bottom, p.getBounds()));
    g.fillPath (p);
}

void lightning (juce::Graphics& g, Area a, int seed)
{
    juce::Random r (seed);
    Path bolt;
    // Each call walks nine steps down the area. Every step moves down by length / 9 times cos
    // (direction), and sideways by sin (direction) plus up to ±0.45 of that step in random jitter.
    std::function<void (Point<float>, float, float, int)> fork = [&] (Point<float> p, float direction, float length, int depth)
    {
        bolt.startNewSubPath (p);
        const int steps = 9;
        for (int i = 0; i < steps; ++i)
        {
            p += Point<float> (std::sin (direction) + (r.nextFloat() - 0.5f) * 0.9f, std::cos (direction)) * (length / steps);
            bolt.lineTo (p);
            // While depth remains, each step has a 0.22 chance to split off a fork at ±0.6 radians
            // and 45% of the length. Because the fork draws into the same path, a new sub-path is
            // started at p afterwards. Without it, the main bolt would continue from the end of
            // the fork.
            if (depth > 0 && r.nextFloat() < 0.22f)
            {
                fork (p, direction + (r.nextFloat() < 0.5f ? -0.6f : 0.6f), length * 0.45f, depth - 1);
                bolt.startNewSubPath (p);
            }
        }
    };
    // The bolt starts at the top centre, heads within ±0.2 radians of straight down, and spans 98%
    // of the height. A depth of 2 allows forks off forks.
    fork (at (a, 0.5f, 0.0f), (r.nextFloat() - 0.5f) * 0.4f, a.getHeight() * 0.98f, 2);
    // The wide blue glow comes first, then a pale stroke with rounded caps, then a thin white core
    // on top.
    glow (g, bolt, Colour (0xff8fb7ff), unit (a) * 0.06f);
    g.setColour (Colour (0xffdfe9ff));
    g.strokePath (bolt, juce::PathStrokeType (unit (a) * 0.02f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white);
    g.strokePath (bolt, juce::PathStrokeType (unit (a) * 0.008f));
}

void mist (juce::Graphics& g, Area a, int seed, Colour c)
{
    juce::Random r (seed);
    // Seventy soft blobs, each a radial gradient from 0.16 alpha to transparent. Their positions
    // are drawn so that each blob stays horizontally inside the area and vertically between 0.1
    // and 0.9.
    for (int i = 0; i < 70; ++i)
    {
        const float w = 0.2f + 0.35f * r.nextFloat(), h = 0.15f + 0.35f * r.nextFloat();
        const Area blob = sub (a, r.nextFloat() * (1 - w), 0.1f + r.nextFloat() * (0.8f - h), w, h);
        g.setGradientFill (radial (c.withAlpha (0.16f), c.withAlpha (0.0f), blob));
        g.fillEllipse (blob);
    }
}

void fence (juce::Graphics& g, Area a, int style)
{
    const Colour c = style == 0 ? Colour (0xff1a1a1e) : Colour (0xff4a3522);
    g.setColour (c);
    // Style 0 is an iron railing with 14 thin posts and round finials. Any other style is a wooden
    // fence with 9 wider posts.
    const int posts = style == 0 ? 14 : 9;
    for (int i = 0; i < posts; ++i)
    {
        const float x = (i + 0.5f) / posts, w = style == 0 ? 0.016f : 0.06f;
        // The wooden posts tilt without using the generator: (i × 37) mod 7 − 3 gives −3..3,
        // multiplied by 0.004. For post 1, 37 mod 7 = 2, so the tilt is −0.004.
        const float tilt = style == 1 ? (float) ((i * 37) % 7 - 3) * 0.004f : 0.0f;
        g.fillPath (polygon (a, { { x - w / 2, 1.0f }, { x - w / 2 + tilt, 0.12f }, { x + tilt, 0.0f }, { x + w / 2 + tilt, 0.12f }, { x + w / 2, 1.0f } }));
        if (style == 0)
            g.fillEllipse (sub (a, x - 0.012f, 0.12f, 0.024f, 0.05f));
    }
    // Two rails cross every post. They are thicker for the wooden style.
    g.fillRect (sub (a, 0.0f, 0.28f, 1.0f, style == 0 ? 0.035f : 0.07f));
    g.fillRect (sub (a, 0.0f, 0.75f, 1.0f, style == 0 ? 0.035f : 0.07f));
}

void witchHat (juce::Graphics& g, Area a)
{
    Path hat;
    hat.startNewSubPath (at (a, 0.36f, 0.72f));
    hat.cubicTo (at (a, 0.45f, 0.4f), at (a, 0.5f, 0.2f), at (a, 0.78f, 0.02f));
    hat.cubicTo (at (a, 0.64f, 0.25f), at (a, 0.64f, 0.45f), at (a, 0.68f, 0.72f));
    hat.closeSubPath();
    // The brim ellipse goes into the same path as the cone, so one diagonal gradient shades the
    // whole hat.
    hat.addEllipse (sub (a, 0.02f, 0.66f, 0.96f, 0.24f));
    g.setGradientFill (juce::ColourGradient (Colour (0xff3a2a55), a.getX(), a.getY(), Colour (0xff0f0a18), a.getRight(), a.getBottom(), false));
    g.fillPath (hat);
    g.setColour (Colour (0xff7b3fb5));
    g.fillRect (sub (a, 0.36f, 0.64f, 0.32f, 0.07f));
    // The buckle is a yellow square with a smaller purple square drawn over it, which leaves a
    // yellow frame.
    g.setColour (kGlowYellow);
    g.fillRect (sub (a, 0.48f, 0.635f, 0.07f, 0.08f));
    g.setColour (Colour (0xff7b3fb5));
    g.fillRect (sub (a, 0.495f, 0.65f, 0.04f, 0.05f));
}

void broom (juce::Graphics& g, Area a)
{
    g.setColour (kWood);
    // The handle is drawn first and the bristles over its lower end. The ten darker strands fan
    // out across the bristles, and the band is drawn last.
    line (g, a, 0.02f, 0.1f, 0.68f, 0.62f, unit (a) * 0.06f);
    Path bristles = polygon (a, { { 0.62f, 0.52f }, { 1.0f, 0.7f }, { 0.98f, 0.98f }, { 0.56f, 0.66f } });
    g.setColour (kStraw);
    g.fillPath (bristles);
    g.setColour (kStraw.darker (0.4f));
    for (int i = 0; i < 10; ++i)
        line (g, a, 0.6f + 0.005f * i, 0.6f, 0.99f - 0.005f * i, 0.72f + 0.026f * i, unit (a) * 0.006f);
    g.setColour (Colour (0xff6b2a18));
    g.fillRect (sub (a, 0.58f, 0.54f, 0.06f, 0.1f));
}

void spiderWeb (juce::Graphics& g, Area a, bool withSpider)
{
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    // The web is anchored at the area's top-left corner. Its eight spokes are spread evenly over a
    // quarter turn, so the first runs along the top edge and the last down the left edge.
    const Point<float> corner = at (a, 0.0f, 0.0f);
    const int spokes = 8;
    // The radius comes from the width alone (1.05 of it). The spokes and outer rings can therefore
    // run past the area's edges.
    const float radius = a.getWidth() * 1.05f;
    for (int i = 0; i < spokes; ++i)
    {
        const float ang = juce::MathConstants<float>::halfPi * (float) i / (float) (spokes - 1);
        g.drawLine ({ corner, corner + Point<float> (std::cos (ang), std::sin (ang)) * radius }, unit (a) * 0.006f);
    }
    for (int ring = 1; ring <= 7; ++ring)
    {
        Path p;
        for (int i = 0; i < spokes; ++i)
        {
            const float ang = juce::MathConstants<float>::halfPi * (float) i / (float) (spokes - 1);
            // Ring k reaches the spokes at k / 7.5 of the radius. Its control points sit at k /
            // 8.2, closer to the corner, so each thread sags inward between spokes.
            const auto pt = corner + Point<float> (std::cos (ang), std::sin (ang)) * radius * (float) ring / 7.5f;
            if (i == 0) p.startNewSubPath (pt);
            else
            {
                const float mid = juce::MathConstants<float>::halfPi * ((float) i - 0.5f) / (float) (spokes - 1);
                p.quadraticTo (corner + Point<float> (std::cos (mid), std::sin (mid)) * radius * (float) ring / 8.2f, pt);
            }
        }
        g.strokePath (p, juce::PathStrokeType (unit (a) * 0.005f));
    }
    if (withSpider)
    {
        // The thread is drawn while the colour is still the web's white. Only the body, head and
        // four legs a side use the silhouette colour.
        line (g, a, 0.62f, 0.45f, 0.62f, 0.72f, unit (a) * 0.004f);
        g.setColour (kSilhouette);
        g.fillEllipse (sub (a, 0.57f, 0.72f, 0.1f, 0.12f));
        g.fillEllipse (sub (a, 0.59f, 0.68f, 0.06f, 0.06f));
        for (int i = 0; i < 4; ++i)
        {
            line (g, a, 0.6f, 0.76f + i * 0.02f, 0.5f, 0.7f + i * 0.06f, unit (a) * 0.01f);
            line (g, a, 0.64f, 0.76f + i * 0.02f, 0.74f, 0.7f + i * 0.06f, unit (a) * 0.01f);
        }
    }
}

void crow (juce::Graphics& g, Area a, bool flying)
{
    g.setColour (kSilhouette);
    // A flying crow reuses the bat with the silhouette colour and variant 0, including the bat's
    // eyes.
    if (flying)
    {
        bat (g, a, kSilhouette, 0);
        return;
    }
    g.fillPath (smoothShape (a, { { 0.2f, 0.45f }, { 0.35f, 0.3f }, { 0.6f, 0.35f }, { 0.75f, 0.55f }, { 0.6f, 0.75f }, { 0.3f, 0.7f } }));
    g.fillEllipse (sub (a, 0.6f, 0.15f, 0.22f, 0.24f));
    g.fillPath (polygon (a, { { 0.8f, 0.22f }, { 1.0f, 0.3f }, { 0.8f, 0.32f } }));
    g.fillPath (polygon (a, { { 0.28f, 0.5f }, { 0.0f, 0.78f }, { 0.1f, 0.8f }, { 0.36f, 0.62f } }));
    line (g, a, 0.45f, 0.72f, 0.42f, 0.98f, unit (a) * 0.025f);
    line (g, a, 0.55f, 0.72f, 0.56f, 0.98f, unit (a) * 0.025f);
    g.setColour (Colour (0xffffd24a));
    g.fillEllipse (sub (a, 0.7f, 0.22f, 0.04f, 0.04f));
}

void vulture (juce::Graphics& g, Area a, bool flying)
{
    if (flying)
    {
        // The wings are one smoothed shape, with five feather strokes near each wingtip and a
        // tail. The pale red head is drawn last so that it sits over the wings.
        g.setColour (Colour (0xff1e1812));
        Path wings = smoothShape (a, { { 0.0f, 0.35f }, { 0.25f, 0.3f }, { 0.5f, 0.45f }, { 0.75f, 0.3f }, { 1.0f, 0.35f }, { 0.8f, 0.55f }, { 0.5f, 0.6f }, { 0.2f, 0.55f } });
        g.fillPath (wings);
        for (int i = 0; i < 5; ++i)
        {
            line (g, a, 0.04f + i * 0.03f, 0.42f, 0.0f + i * 0.035f, 0.6f, unit (a) * 0.03f);
            line (g, a, 0.96f - i * 0.03f, 0.42f, 1.0f - i * 0.035f, 0.6f, unit (a) * 0.03f);
        }
        g.fillPath (polygon (a, { { 0.44f, 0.55f }, { 0.5f, 0.8f }, { 0.56f, 0.55f } }));
        g.setColour (Colour (0xffb5655a));
        g.fillEllipse (sub (a, 0.46f, 0.34f, 0.08f, 0.1f));
        return;
    }
    // Perched pose: body, pale ruff, bare neck and head, hooked beak, and a perch bar along the
    // bottom.
    g.setColour (Colour (0xff241c16));
    g.fillPath (smoothShape (a, { { 0.5f, 0.28f }, { 0.8f, 0.35f }, { 0.82f, 0.8f }, { 0.6f, 0.95f }, { 0.4f, 0.95f }, { 0.18f, 0.8f }, { 0.2f, 0.35f } }));
    g.setColour (Colour (0xffe8e0d0));
    g.fillEllipse (sub (a, 0.32f, 0.22f, 0.36f, 0.14f));
    g.setColour (Colour (0xffb8756a));
    line (g, a, 0.5f, 0.28f, 0.46f, 0.1f, unit (a) * 0.05f);
    g.fillEllipse (sub (a, 0.4f, 0.0f, 0.14f, 0.14f));
    g.setColour (Colour (0xffd9c9a0));
    g.fillPath (polygon (a, { { 0.4f, 0.05f }, { 0.3f, 0.1f }, { 0.41f, 0.1f } }));
    g.setColour (kSilhouette);
    g.fillRect (sub (a, 0.1f, 0.94f, 0.8f, 0.06f));
}

void rat (juce::Graphics& g, Area a)
{
    const Colour fur (0xff4a4440);
    Path tail;
    tail.startNewSubPath (at (a, 0.2f, 0.75f));
    tail.cubicTo (at (a, 0.0f, 0.8f), at (a, 0.05f, 0.4f), at (a, 0.0f, 0.3f));
    // The tail is stroked first so that it passes behind the body. The whiskers all start from the
    // same point at the snout and fan out.
    g.setColour (Colour (0xffc7968a));
    g.strokePath (tail, juce::PathStrokeType (unit (a) * 0.03f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill (vertical (fur.brighter (0.3f), fur.darker (0.5f), a));
    g.fillPath (smoothShape (a, { { 0.18f, 0.9f }, { 0.15f, 0.6f }, { 0.4f, 0.35f }, { 0.7f, 0.35f }, { 0.98f, 0.7f }, { 0.85f, 0.8f }, { 0.6f, 0.92f } }));
    g.setColour (Colour (0xffd8a0a0));
    g.fillEllipse (sub (a, 0.6f, 0.28f, 0.12f, 0.14f));
    g.setColour (Colour (0xffff2a2a));
    g.fillEllipse (sub (a, 0.8f, 0.5f, 0.04f, 0.05f));
    g.setColour (Colour (0xffdddddd));
    for (int i = 0; i < 3; ++i)
        line (g, a, 0.94f, 0.68f, 1.0f, 0.6f + i * 0.06f, unit (a) * 0.004f);
    g.setColour (fur.darker (0.6f));
    g.fillRect (sub (a, 0.3f, 0.86f, 0.06f, 0.1f));
    g.fillRect (sub (a, 0.7f, 0.82f, 0.06f, 0.14f));
}

void eyes (juce::Graphics& g, Area a, int pairs, Colour c, int seed)
{
    juce::Random r (seed);
    for (int i = 0; i < pairs; ++i)
    {
        // With one pair, the eyes get a fixed large size and position and the generator is not
        // used. With more pairs, each pair gets a random width of 0.12–0.2 and a random position.
        // The x range 0.9 − 2.2 × w keeps the pair, which spans 2.25 × w, at about 0.9 of the
        // width.
        const float w = pairs == 1 ? 0.3f : 0.12f + 0.08f * r.nextFloat();
        const float x = pairs == 1 ? 0.12f : r.nextFloat() * (0.9f - w * 2.2f), y = pairs == 1 ? 0.3f : 0.1f + r.nextFloat() * 0.7f;
        for (int side = 0; side < 2; ++side)
        {
            // The second eye is offset by 1.25 eye widths. The height fraction is multiplied by
            // width / height, so each eye is 0.45 as high as it is wide in pixels, whatever the
            // area's shape.
            const Area e = sub (a, x + side * w * 1.25f, y, w, w * 0.45f * a.getWidth() / a.getHeight());
            // The left eye's upper point is slightly lower than the right eye's, which gives the
            // pair a lopsided look.
            Path p = smoothShape (e, { { 0, 0.5f }, { 0.5f, side == 0 ? 0.1f : 0.0f }, { 1, 0.5f }, { 0.5f, 1.0f } });
            // The glow radius is 40% of the eye's own shorter side. Each eye then gets a narrow
            // black slit pupil, 14% of its width and 85% of its height.
            glow (g, p, c, unit (e) * 0.4f);
            g.setColour (c);
            g.fillPath (p);
            g.setColour (Colour (0xff000000));
            g.fillEllipse (e.withSizeKeepingCentre (e.getWidth() * 0.14f, e.getHeight() * 0.85f));
        }
    }
}

void castle (juce::Graphics& g, Area a)
{
    Path p;
    p.addRectangle (sub (a, 0.15f, 0.5f, 0.7f, 0.5f));
    // Each row is a tower's x, top y and width. Each tower runs down to the bottom of the area,
    // and its roof triangle rises 0.16 above the top and overhangs it by 0.02 on each side.
    const float towers[][3] = { { 0.05f, 0.25f, 0.16f }, { 0.79f, 0.25f, 0.16f }, { 0.4f, 0.08f, 0.2f } };
    for (auto& t : towers)
    {
        p.addRectangle (sub (a, t[0], t[1], t[2], 1.0f - t[1]));
        p.addPath (polygon (a, { { t[0] - 0.02f, t[1] }, { t[0] + t[2] / 2, t[1] - 0.16f }, { t[0] + t[2] + 0.02f, t[1] } }));
    }
    // Seven merlons along the top of the curtain wall, 0.1 apart.
    for (int i = 0; i < 7; ++i)
        p.addRectangle (sub (a, 0.17f + i * 0.1f, 0.45f, 0.05f, 0.06f));
    g.setGradientFill (vertical (Colour (0xff3a3848), Colour (0xff15141c), a));
    g.fillPath (p);
    // The fixed seed 9 places ten windows anywhere on the facade. Each is lit with probability
    // 0.6, and each window is a rounded slot.
    juce::Random r (9);
    for (int i = 0; i < 10; ++i)
    {
        g.setColour (r.nextFloat() < 0.6f ? kGlowYellow : Colour (0xff2a2838));
        const Area w = sub (a, 0.08f + r.nextFloat() * 0.82f, 0.3f + r.nextFloat() * 0.5f, 0.025f, 0.05f);
        g.fillRoundedRectangle (w, w.getWidth() * 0.5f);
    }
    g.setColour (Colour (0xff0a0a0e));
    g.fillRoundedRectangle (sub (a, 0.44f, 0.78f, 0.12f, 0.22f), unit (a) * 0.05f);
}

void crypt (juce::Graphics& g, Area a)
{
    Path roof = polygon (a, { { 0.05f, 0.32f }, { 0.5f, 0.05f }, { 0.95f, 0.32f } });
    // The roof is outlined, and the wall below it is filled without an outline, with a slightly
    // darker gradient.
    fillOutlined (g, roof, juce::FillType (vertical (kStone.brighter (0.2f), kStoneDark, a)), Colour (0xff2a2c30), unit (a) * 0.012f);
    g.setGradientFill (vertical (kStone, kStoneDark.darker (0.3f), a));
    g.fillRect (sub (a, 0.1f, 0.32f, 0.8f, 0.6f));
    g.setColour (kStone.brighter (0.15f));
    // Four pillars, two on each side of the door. For i = 0 to 3, x is 0.13, 0.25, 0.61 and 0.73,
    // which leaves the door's span of 0.38–0.62 clear.
    for (int i = 0; i < 4; ++i)
        g.fillRect (sub (a, 0.13f + i * (i < 2 ? 0.12f : 0.0f) + (i >= 2 ? 0.48f + (i - 2) * 0.12f : 0.0f), 0.36f, 0.06f, 0.52f));
    g.setColour (Colour (0xff0c0c10));
    Path door;
    // The door's top corners have a radius of 0.12 of the area's width, half the door's width,
    // which gives a round arch. Its position comes from sub, and its size is set directly.
    door.addRoundedRectangle (sub (a, 0.38f, 0.48f, 0.24f, 0.44f).getX(), sub (a, 0.38f, 0.48f, 0.24f, 0.44f).getY(),
                              a.getWidth() * 0.24f, a.getHeight() * 0.44f, a.getWidth() * 0.12f, a.getWidth() * 0.12f, true, true, false, false);
    g.fillPath (door);
    g.setColour (kStoneDark.darker (0.2f));
    g.fillRect (sub (a, 0.02f, 0.9f, 0.96f, 0.1f));
    g.setColour (Colour (0xff2b2d31));
    g.setFont (serifFont (a.getHeight() * 0.07f, true));
    g.drawFittedText ("REQUIESCAT", sub (a, 0.2f, 0.18f, 0.6f, 0.1f).toNearestInt(), juce::Justification::centred, 1);
}

void gargoyle (juce::Graphics& g, Area a, int variant)
{
    // A crouching winged demon on a plinth; variants change the stone, the wings and the side it faces.
    const Colour stone = variant % 2 == 0 ? Colour (0xff767a80) : Colour (0xff5c6066);
    // Variants 3 and 5 are mirrored about the area's vertical centre line. Even variants use the
    // lighter stone.
    const bool facingLeft = variant == 3 || variant == 5;
    g.saveState();
    if (facingLeft)
        g.addTransform (juce::AffineTransform::scale (-1.0f, 1.0f, a.getCentreX(), 0.0f));
    // lift is 0, 0.06 or 0.12, depending on variant mod 3. It raises the wing tips, the wing ribs
    // and the horn tips together.
    const float lift = 0.06f * (float) (variant % 3);
    Path wings;
    for (int side = 0; side < 2; ++side)
    {
        const float d = side == 0 ? -1.0f : 1.0f;
        auto x = [d] (float f) { return 0.5f + d * f; };
        wings.startNewSubPath (at (a, x (0.05f), 0.42f));
        wings.quadraticTo (at (a, x (0.2f), 0.12f - lift), at (a, x (0.46f), 0.02f - lift * 0.5f));
        wings.quadraticTo (at (a, x (0.4f), 0.2f), at (a, x (0.48f), 0.36f));
        wings.quadraticTo (at (a, x (0.36f), 0.32f), at (a, x (0.38f), 0.48f));
        wings.quadraticTo (at (a, x (0.28f), 0.4f), at (a, x (0.26f), 0.56f));
        wings.quadraticTo (at (a, x (0.18f), 0.48f), at (a, x (0.1f), 0.58f));
        wings.closeSubPath();
    }
    fillOutlined (g, wings, juce::FillType (vertical (stone.darker (0.1f), stone.darker (0.55f), a)), stone.darker (0.8f), unit (a) * 0.008f);
    g.setColour (stone.darker (0.6f));
    for (int side = 0; side < 2; ++side)
    {
        const float d = side == 0 ? -1.0f : 1.0f;
        for (float tip : { 0.36f, 0.26f, 0.16f })
            line (g, a, 0.5f + d * 0.08f, 0.36f, 0.5f + d * (tip + 0.1f), 0.42f - lift * 0.3f, unit (a) * 0.008f);
    }
    Path body;
    // The body is built from one path: haunches, torso, forelegs, head, horns and ears. This gives
    // a single gradient fill and an outline around every part.
    body.addEllipse (sub (a, 0.26f, 0.55f, 0.26f, 0.3f));   // haunches
    body.addEllipse (sub (a, 0.48f, 0.55f, 0.26f, 0.3f));
    body.addPath (smoothShape (a, { { 0.5f, 0.3f }, { 0.66f, 0.36f }, { 0.68f, 0.62f }, { 0.5f, 0.72f }, { 0.32f, 0.62f }, { 0.34f, 0.36f } }));
    body.addPath (polygon (a, { { 0.36f, 0.45f }, { 0.42f, 0.45f }, { 0.44f, 0.86f }, { 0.36f, 0.86f } }));   // forelegs
    body.addPath (polygon (a, { { 0.58f, 0.45f }, { 0.64f, 0.45f }, { 0.64f, 0.86f }, { 0.56f, 0.86f } }));
    body.addEllipse (sub (a, 0.38f, 0.16f, 0.24f, 0.2f));                                                       // head
    body.addPath (polygon (a, { { 0.4f, 0.22f }, { 0.33f, 0.06f - lift }, { 0.45f, 0.18f } }));                // horns
    body.addPath (polygon (a, { { 0.6f, 0.22f }, { 0.67f, 0.06f - lift }, { 0.55f, 0.18f } }));
    body.addPath (polygon (a, { { 0.38f, 0.26f }, { 0.3f, 0.22f }, { 0.39f, 0.31f } }));                        // ears
    body.addPath (polygon (a, { { 0.62f, 0.26f }, { 0.7f, 0.22f }, { 0.61f, 0.31f } }));
    fillOutlined (g, body, juce::FillType (juce::ColourGradient (stone.brighter (0.35f), a.getX() + a.getWidth() * 0.42f, a.getY() + a.getHeight() * 0.3f,
                                                                stone.darker (0.5f), a.getRight(), a.getBottom(), true)),
                  stone.darker (0.75f), unit (a) * 0.008f);
    // Only variant 4 has red eyes. Every other variant's eyes are the same dark colour as the
    // mouth.
    g.setColour (variant == 4 ? Colour (0xffff3a20) : Colour (0xff1c1c1c));
    g.fillPath (polygon (a, { { 0.42f, 0.23f }, { 0.48f, 0.25f }, { 0.43f, 0.27f } }));
    g.fillPath (polygon (a, { { 0.58f, 0.23f }, { 0.52f, 0.25f }, { 0.57f, 0.27f } }));
    g.setColour (Colour (0xff1c1c1c));
    g.fillRoundedRectangle (sub (a, 0.43f, 0.3f, 0.14f, 0.04f), unit (a) * 0.01f);
    g.setColour (kBone.withAlpha (0.9f));
    g.fillPath (polygon (a, { { 0.44f, 0.3f }, { 0.455f, 0.335f }, { 0.47f, 0.3f }, { 0.53f, 0.3f }, { 0.545f, 0.335f }, { 0.56f, 0.3f } }));
    g.setColour (stone.darker (0.65f));
    for (float x : { 0.37f, 0.4f, 0.57f, 0.6f })
        line (g, a, x, 0.84f, x - 0.01f, 0.87f, unit (a) * 0.01f);                                               // claws
    // The mirror transform ends here, so the plinth below is drawn unflipped, centred under the
    // figure for every variant.
    g.restoreState();
    g.setGradientFill (vertical (kStone.brighter (0.1f), kStoneDark, sub (a, 0.2f, 0.86f, 0.6f, 0.14f)));
    g.fillRect (sub (a, 0.2f, 0.86f, 0.6f, 0.14f));
    g.setColour (kStoneDark.darker (0.4f));
    g.drawRect (sub (a, 0.2f, 0.86f, 0.6f, 0.14f), unit (a) * 0.006f);
}

void grimReaper (juce::Graphics& g, Area a)
{
    // The shaft of the scythe is drawn first. The blade is the area between two quadratics from
    // the top of the shaft; its control point at y −0.02 lets the curve rise slightly above the
    // area.
    g.setColour (kWood.darker (0.3f));
    line (g, a, 0.82f, 0.04f, 0.86f, 1.0f, unit (a) * 0.035f);
    Path blade;
    blade.startNewSubPath (at (a, 0.82f, 0.06f));
    blade.quadraticTo (at (a, 0.5f, -0.02f), at (a, 0.2f, 0.2f));
    blade.quadraticTo (at (a, 0.5f, 0.06f), at (a, 0.82f, 0.14f));
    blade.closeSubPath();
    g.setGradientFill (vertical (Colour (0xffd8dde6), Colour (0xff6a7280), sub (a, 0.2f, 0.0f, 0.6f, 0.2f)));
    g.fillPath (blade);
    // The robe is drawn over the shaft, and after it the hood's dark opening, the bony face and
    // its eyes. The bony arm that reaches to the shaft comes last.
    Path robe = smoothShape (a, { { 0.5f, 0.12f }, { 0.7f, 0.2f }, { 0.74f, 0.5f }, { 0.82f, 1.0f }, { 0.5f, 0.96f }, { 0.16f, 1.0f }, { 0.26f, 0.5f }, { 0.3f, 0.2f } });
    g.setGradientFill (vertical (Colour (0xff2a2a30), Colour (0xff050507), a));
    g.fillPath (robe);
    g.setColour (kSilhouette.darker (0.5f));
    g.fillEllipse (sub (a, 0.39f, 0.18f, 0.22f, 0.18f));
    g.setColour (kBone.withAlpha (0.8f));
    g.fillEllipse (sub (a, 0.43f, 0.22f, 0.14f, 0.12f));
    g.setColour (Colour (0xff000000));
    g.fillEllipse (sub (a, 0.455f, 0.25f, 0.035f, 0.035f));
    g.fillEllipse (sub (a, 0.51f, 0.25f, 0.035f, 0.035f));
    g.setColour (kBone);
    line (g, a, 0.68f, 0.45f, 0.84f, 0.42f, unit (a) * 0.025f);
}

void scarecrow (juce::Graphics& g, Area a, bool pumpkinHead)
{
    // The post and crossbar are drawn first, and the shirt covers the middle of the crossbar.
    g.setColour (kWood);
    g.fillRect (sub (a, 0.47f, 0.15f, 0.06f, 0.85f));
    g.fillRect (sub (a, 0.05f, 0.3f, 0.9f, 0.05f));
    Path shirt = polygon (a, { { 0.1f, 0.28f }, { 0.9f, 0.28f }, { 0.88f, 0.42f }, { 0.68f, 0.4f }, { 0.7f, 0.72f }, { 0.3f, 0.72f }, { 0.32f, 0.4f }, { 0.12f, 0.42f } });
    g.setColour (Colour (0xff8a3a2a));
    g.fillPath (shirt);
    g.setColour (Colour (0xff5a2418));
    // Five vertical stitches on the sleeves and five horizontal stitches across the body.
    for (int i = 0; i < 5; ++i)
    {
        line (g, a, 0.2f + i * 0.15f, 0.28f, 0.2f + i * 0.15f, 0.42f, unit (a) * 0.008f);
        line (g, a, 0.34f, 0.45f + i * 0.06f, 0.66f, 0.45f + i * 0.06f, unit (a) * 0.008f);
    }
    g.setColour (kStraw);
    // Straw tufts at both cuffs and along the shirt's hem, seven strands in each.
    for (int i = 0; i < 7; ++i)
    {
        line (g, a, 0.1f, 0.3f + i * 0.015f, 0.02f, 0.3f + i * 0.03f, unit (a) * 0.008f);
        line (g, a, 0.9f, 0.3f + i * 0.015f, 0.98f, 0.3f + i * 0.03f, unit (a) * 0.008f);
        line (g, a, 0.35f + i * 0.05f, 0.72f, 0.33f + i * 0.055f, 0.8f, unit (a) * 0.008f);
    }
    // With a pumpkin head, the head is a lit pumpkin with face 2. Otherwise it is a sack head with
    // crossed-out eyes, a stitched mouth and a brown hat.
    if (pumpkinHead)
        pumpkin (g, sub (a, 0.36f, 0.08f, 0.28f, 0.22f), 2, true);
    else
    {
        g.setColour (Colour (0xffd8c08a));
        g.fillEllipse (sub (a, 0.39f, 0.1f, 0.22f, 0.2f));
        g.setColour (kSilhouette);
        line (g, a, 0.44f, 0.16f, 0.48f, 0.19f, unit (a) * 0.01f); line (g, a, 0.48f, 0.16f, 0.44f, 0.19f, unit (a) * 0.01f);
        line (g, a, 0.52f, 0.16f, 0.56f, 0.19f, unit (a) * 0.01f); line (g, a, 0.56f, 0.16f, 0.52f, 0.19f, unit (a) * 0.01f);
        line (g, a, 0.44f, 0.25f, 0.56f, 0.25f, unit (a) * 0.008f);
        g.setColour (Colour (0xff5e4525));
        g.fillPath (polygon (a, { { 0.32f, 0.12f }, { 0.68f, 0.12f }, { 0.58f, 0.0f }, { 0.42f, 0.0f } }));
    }
}

void haystack (juce::Graphics& g, Area a, bool bale)
{
    Path p;
    // A bale is a rounded block, and a loose stack a mound.
    if (bale) p.addRoundedRectangle (sub (a, 0.02f, 0.2f, 0.96f, 0.78f), unit (a) * 0.08f);
    else p = smoothShape (a, { { 0.02f, 1.0f }, { 0.08f, 0.5f }, { 0.3f, 0.1f }, { 0.5f, 0.0f }, { 0.7f, 0.1f }, { 0.92f, 0.5f }, { 0.98f, 1.0f } });
    g.setGradientFill (vertical (kStraw.brighter (0.2f), kStraw.darker (0.45f), a));
    g.fillPath (p);
    // The straw strokes are clipped to the shape, inside saveState and restoreState, so the clip
    // does not outlast the call. The seed depends on the form (2 or 4). Bale straws lie flatter,
    // with a drop of 0.02 against 0.08.
    juce::Random r (bale ? 2 : 4);
    g.saveState();
    g.reduceClipRegion (p);
    for (int i = 0; i < 220; ++i)
    {
        g.setColour ((r.nextFloat() < 0.5f ? kStraw.darker (0.5f) : kStraw.brighter (0.4f)).withAlpha (0.7f));
        const float x = r.nextFloat(), y = r.nextFloat();
        line (g, a, x, y, x + (r.nextFloat() - 0.5f) * 0.12f, y + (bale ? 0.02f : 0.08f), unit (a) * 0.006f);
    }
    // The bale's two bands are drawn while the clip is still in place, so their rounded ends
    // follow the bale's outline.
    if (bale)
    {
        g.setColour (Colour (0xff6a4a20));
        g.fillRect (sub (a, 0.28f, 0.2f, 0.03f, 0.78f));
        g.fillRect (sub (a, 0.68f, 0.2f, 0.03f, 0.78f));
    }
    g.restoreState();
}

void horseman (juce::Graphics& g, Area a)
{
    g.setColour (kSilhouette);
    // Everything except the head and the eye is silhouette black. The legs and tail are stroked
    // over the horse's body, and the rider's torso and cape over the back.
    Path horse = smoothShape (a, { { 0.2f, 0.5f }, { 0.55f, 0.48f }, { 0.72f, 0.3f }, { 0.86f, 0.22f }, { 0.96f, 0.3f }, { 0.9f, 0.36f },
                                   { 0.78f, 0.4f }, { 0.74f, 0.62f }, { 0.5f, 0.68f }, { 0.22f, 0.66f }, { 0.1f, 0.56f } });
    g.fillPath (horse);
    const float legs[][4] = { { 0.24f, 0.62f, 0.1f, 0.95f }, { 0.3f, 0.64f, 0.34f, 0.98f }, { 0.66f, 0.62f, 0.8f, 0.9f }, { 0.7f, 0.6f, 0.92f, 0.72f } };
    for (auto& l : legs) line (g, a, l[0], l[1], l[2], l[3], unit (a) * 0.035f);
    Path tail; tail.startNewSubPath (at (a, 0.14f, 0.52f)); tail.quadraticTo (at (a, 0.0f, 0.5f), at (a, 0.04f, 0.75f));
    g.strokePath (tail, juce::PathStrokeType (unit (a) * 0.04f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    Path rider = polygon (a, { { 0.42f, 0.5f }, { 0.44f, 0.22f }, { 0.56f, 0.22f }, { 0.6f, 0.5f } });
    g.fillPath (rider);
    Path cape = polygon (a, { { 0.44f, 0.22f }, { 0.2f, 0.32f }, { 0.3f, 0.4f }, { 0.45f, 0.4f } });
    g.fillPath (cape);
    line (g, a, 0.55f, 0.26f, 0.7f, 0.16f, unit (a) * 0.03f);
    // The rider's head is a small lit pumpkin with face 1. It sits at the end of the arm line,
    // held out in front of the rider.
    pumpkin (g, sub (a, 0.68f, 0.04f, 0.12f, 0.12f), 1, true);
    g.setColour (Colour (0xffff4a1a));
    g.fillEllipse (sub (a, 0.88f, 0.26f, 0.02f, 0.02f));
}

void mummy (juce::Graphics& g, Area a)
{
    Path body = smoothShape (a, { { 0.5f, 0.02f }, { 0.64f, 0.08f }, { 0.62f, 0.22f }, { 0.76f, 0.3f }, { 0.95f, 0.36f }, { 0.95f, 0.42f }, { 0.72f, 0.42f },
                                  { 0.7f, 0.98f }, { 0.54f, 0.98f }, { 0.5f, 0.6f }, { 0.46f, 0.98f }, { 0.3f, 0.98f }, { 0.28f, 0.42f }, { 0.05f, 0.42f },
                                  { 0.05f, 0.36f }, { 0.24f, 0.3f }, { 0.38f, 0.22f }, { 0.36f, 0.08f } });
    g.setColour (Colour (0xffd8cfb4));
    g.fillPath (body);
    // The bandages are clipped to the body, inside save and restore. There are forty strips from
    // top to bottom in alternating shades. Each strip drops 0.04 across the width, with up to
    // ±0.015 of jitter at each end from the fixed seed 13.
    g.saveState();
    g.reduceClipRegion (body);
    juce::Random r (13);
    for (int i = 0; i < 40; ++i)
    {
        const float y = (float) i / 40.0f;
        g.setColour ((i % 2 == 0 ? Colour (0xffb8ad8e) : Colour (0xfff0e8d2)).withAlpha (0.9f));
        line (g, a, 0.0f, y + (r.nextFloat() - 0.5f) * 0.03f, 1.0f, y + 0.04f + (r.nextFloat() - 0.5f) * 0.03f, unit (a) * 0.012f);
    }
    g.restoreState();
    // The dark eye slit and the glowing eyes are drawn after the clip is removed, so they are not
    // cut off by the body's outline.
    g.setColour (Colour (0xff221a10));
    g.fillRect (sub (a, 0.4f, 0.09f, 0.2f, 0.035f));
    g.setColour (Colour (0xffd0ff30));
    g.fillEllipse (sub (a, 0.43f, 0.095f, 0.04f, 0.025f));
    g.fillEllipse (sub (a, 0.53f, 0.095f, 0.04f, 0.025f));
}

void skeleton (juce::Graphics& g, Area a)
{
    g.setColour (kBone);
    // The bone width comes from the area's width, not its shorter side, so the limbs thicken as
    // the area gets wider.
    const float w = a.getWidth() * 0.06f;
    skull (g, sub (a, 0.36f, 0.0f, 0.28f, 0.17f), kBone);
    // The colour is set again because skull leaves its own last colour in the context.
    g.setColour (kBone);
    line (g, a, 0.5f, 0.16f, 0.5f, 0.55f, w);
    // Five pairs of ribs, each pair two curves from the spine, 0.05 apart going down.
    for (int i = 0; i < 5; ++i)
    {
        Path rib;
        rib.startNewSubPath (at (a, 0.5f, 0.22f + i * 0.05f));
        rib.quadraticTo (at (a, 0.36f, 0.2f + i * 0.05f), at (a, 0.38f, 0.27f + i * 0.05f));
        rib.startNewSubPath (at (a, 0.5f, 0.22f + i * 0.05f));
        rib.quadraticTo (at (a, 0.64f, 0.2f + i * 0.05f), at (a, 0.62f, 0.27f + i * 0.05f));
        g.strokePath (rib, juce::PathStrokeType (w * 0.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    line (g, a, 0.34f, 0.2f, 0.66f, 0.2f, w * 0.8f);
    // The left arm hangs down to y 0.55, while the right forearm turns up to y 0.3, so the figure
    // waves with one hand.
    line (g, a, 0.34f, 0.2f, 0.26f, 0.38f, w * 0.7f); line (g, a, 0.26f, 0.38f, 0.2f, 0.55f, w * 0.6f);
    line (g, a, 0.66f, 0.2f, 0.74f, 0.38f, w * 0.7f); line (g, a, 0.74f, 0.38f, 0.82f, 0.3f, w * 0.6f);
    g.fillEllipse (sub (a, 0.4f, 0.54f, 0.2f, 0.08f));
    line (g, a, 0.44f, 0.6f, 0.42f, 0.8f, w * 0.8f); line (g, a, 0.42f, 0.8f, 0.4f, 0.98f, w * 0.7f);
    line (g, a, 0.56f, 0.6f, 0.58f, 0.8f, w * 0.8f); line (g, a, 0.58f, 0.8f, 0.6f, 0.98f, w * 0.7f);
    line (g, a, 0.4f, 0.98f, 0.34f, 0.99f, w * 0.6f); line (g, a, 0.6f, 0.98f, 0.66f, 0.99f, w * 0.6f);
}

void zombie (juce::Graphics& g, Area a, int variant)
{
    // Variant 0 has green skin and a blue shirt. Every other variant has paler skin and a
    // red-brown shirt.
    const Colour skin = variant == 0 ? kZombie : Colour (0xff9aa88a);
    const Colour shirt = variant == 0 ? Colour (0xff3f4e6a) : Colour (0xff6a3f3a);
    g.setColour (Colour (0xff2a2420));
    g.fillPath (polygon (a, { { 0.34f, 0.6f }, { 0.66f, 0.6f }, { 0.7f, 1.0f }, { 0.54f, 1.0f }, { 0.5f, 0.72f }, { 0.46f, 1.0f }, { 0.3f, 1.0f } }));
    g.setColour (shirt);
    g.fillPath (polygon (a, { { 0.3f, 0.26f }, { 0.7f, 0.26f }, { 0.68f, 0.62f }, { 0.62f, 0.58f }, { 0.56f, 0.64f }, { 0.46f, 0.58f }, { 0.38f, 0.65f }, { 0.32f, 0.6f } }));
    // Both arms stretch out to the right. Each arm is a sleeve polygon ending at a hand ellipse,
    // drawn after the shirt.
    g.fillPath (polygon (a, { { 0.3f, 0.26f }, { 0.96f, 0.3f }, { 0.96f, 0.38f }, { 0.34f, 0.36f } }));
    g.fillPath (polygon (a, { { 0.66f, 0.28f }, { 0.92f, 0.4f }, { 0.9f, 0.47f }, { 0.64f, 0.38f } }));
    g.setColour (skin);
    g.fillEllipse (sub (a, 0.94f, 0.29f, 0.06f, 0.08f));
    g.fillEllipse (sub (a, 0.88f, 0.4f, 0.06f, 0.08f));
    g.fillEllipse (sub (a, 0.37f, 0.04f, 0.26f, 0.24f));
    g.setColour (Colour (0xff1a1010));
    g.fillEllipse (sub (a, 0.42f, 0.11f, 0.05f, 0.05f));
    g.fillEllipse (sub (a, 0.53f, 0.12f, 0.05f, 0.04f));
    g.fillPath (polygon (a, { { 0.44f, 0.21f }, { 0.58f, 0.2f }, { 0.55f, 0.24f }, { 0.46f, 0.24f } }));
    g.setColour (Colour (0xffe8e0c0));
    // A small pale glint in the left eye. The hair is drawn last, over the top of the head.
    g.fillEllipse (sub (a, 0.432f, 0.12f, 0.02f, 0.02f));
    g.setColour (Colour (0xff3a2a1a));
    g.fillPath (polygon (a, { { 0.37f, 0.1f }, { 0.42f, 0.03f }, { 0.5f, 0.06f }, { 0.58f, 0.02f }, { 0.63f, 0.1f }, { 0.55f, 0.06f } }));
}

void witch (juce::Graphics& g, Area a)
{
    // The broom is drawn first, across the middle band of the area, so the witch's body sits over
    // its handle.
    broom (g, sub (a, 0.0f, 0.45f, 1.0f, 0.45f));
    g.setColour (kSilhouette);
    Path body = polygon (a, { { 0.35f, 0.35f }, { 0.55f, 0.35f }, { 0.62f, 0.62f }, { 0.75f, 0.8f }, { 0.3f, 0.72f } });
    g.fillPath (body);
    g.fillEllipse (sub (a, 0.38f, 0.2f, 0.14f, 0.16f));
    // The hat is a single polygon from the brim out to the point, and the nose is a small triangle
    // pointing right.
    g.fillPath (polygon (a, { { 0.3f, 0.24f }, { 0.6f, 0.22f }, { 0.5f, 0.18f }, { 0.52f, 0.0f }, { 0.42f, 0.18f } }));
    g.fillPath (polygon (a, { { 0.5f, 0.28f }, { 0.58f, 0.3f }, { 0.5f, 0.32f } }));
    g.fillPath (polygon (a, { { 0.35f, 0.35f }, { 0.1f, 0.52f }, { 0.14f, 0.58f }, { 0.38f, 0.5f } }));
    line (g, a, 0.55f, 0.4f, 0.64f, 0.55f, unit (a) * 0.03f);
    line (g, a, 0.66f, 0.74f, 0.72f, 0.92f, unit (a) * 0.03f);
}

void flame (juce::Graphics& g, Area a)
{
    Path outer = smoothShape (a, { { 0.5f, 0.0f }, { 0.75f, 0.4f }, { 0.9f, 0.7f }, { 0.7f, 1.0f }, { 0.3f, 1.0f }, { 0.1f, 0.7f }, { 0.3f, 0.4f } });
    // The glow radius is 30% of the shorter side, much wider than elsewhere, so the flame lights
    // up its surroundings.
    glow (g, outer, Colour (0xffffa030), unit (a) * 0.3f);
    g.setGradientFill (vertical (Colour (0xffffd040), Colour (0xffff5a10), a));
    g.fillPath (outer);
    g.setGradientFill (vertical (Colour (0xffffffff), Colour (0xffffe070), a));
    // A lighter inner core in the lower middle, taking 40% of the width and 65% of the height.
    g.fillPath (smoothShape (sub (a, 0.3f, 0.35f, 0.4f, 0.65f), { { 0.5f, 0.0f }, { 0.9f, 0.6f }, { 0.6f, 1.0f }, { 0.4f, 1.0f }, { 0.1f, 0.6f } }));
}

void candle (juce::Graphics& g, Area a)
{
    // The wax is shaded across its width rather than down, which makes the candle look round. A
    // top ellipse and a drip on the right complete it.
    g.setGradientFill (juce::ColourGradient (Colour (0xfff4ecd8), a.getX(), a.getCentreY(), Colour (0xffb8a888), a.getRight(), a.getCentreY(), false));
    g.fillRect (sub (a, 0.2f, 0.3f, 0.6f, 0.7f));
    g.fillEllipse (sub (a, 0.2f, 0.26f, 0.6f, 0.08f));
    g.setColour (Colour (0xfff4ecd8));
    g.fillEllipse (sub (a, 0.55f, 0.3f, 0.12f, 0.2f));
    g.setColour (kSilhouette);
    line (g, a, 0.5f, 0.22f, 0.5f, 0.3f, unit (a) * 0.05f);
    // The flame sits in the top 24% of the area, just above the wick.
    flame (g, sub (a, 0.3f, 0.0f, 0.4f, 0.24f));
}

void torch (juce::Graphics& g, Area a, bool pumpkinHead)
{
    g.setColour (kWood);
    g.fillPath (polygon (a, { { 0.46f, 0.5f }, { 0.54f, 0.5f }, { 0.52f, 1.0f }, { 0.48f, 1.0f } }));
    // The head is a lit pumpkin with face 3, or else a skull. The flame in the top third is drawn
    // last, over the head.
    if (pumpkinHead) pumpkin (g, sub (a, 0.25f, 0.32f, 0.5f, 0.26f), 3, true);
    else skull (g, sub (a, 0.3f, 0.32f, 0.4f, 0.26f), kBone);
    flame (g, sub (a, 0.3f, 0.0f, 0.4f, 0.34f));
}

void bottle (juce::Graphics& g, Area a, Colour vapourColour)
{
    // The vapour is drawn first in the upper half, so the bottle's neck covers where it starts.
    vapour (g, sub (a, 0.1f, 0.0f, 0.8f, 0.5f), vapourColour, 21);
    Path b = smoothShape (a, { { 0.44f, 0.45f }, { 0.56f, 0.45f }, { 0.58f, 0.6f }, { 0.8f, 0.75f }, { 0.8f, 1.0f }, { 0.2f, 1.0f }, { 0.2f, 0.75f }, { 0.42f, 0.6f } });
    g.setColour (Colour (0x8844aa66));
    g.fillPath (b);
    g.setColour (vapourColour.withAlpha (0.8f));
    // The liquid band is in the vapour's colour, and a pale outline and a short glint line give
    // the glass its edge.
    g.fillRect (sub (a, 0.22f, 0.82f, 0.56f, 0.17f));
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.strokePath (b, juce::PathStrokeType (unit (a) * 0.015f));
    line (g, a, 0.3f, 0.8f, 0.32f, 0.95f, unit (a) * 0.02f);
}

void stars (juce::Graphics& g, Area a, int count, int seed)
{
    juce::Random r (seed);
    for (int i = 0; i < count; ++i)
    {
        // s = 0.02 + 0.05 × u × v, where u and v are uniform draws. Their product averages 0.25,
        // so most stars are small (a mean s of about 0.0325) and a few are large.
        const float s = 0.02f + 0.05f * r.nextFloat() * r.nextFloat();
        const auto c = at (a, r.nextFloat(), r.nextFloat());
        Path star;
        // Each star has four points: its inner radius is 0.15 × s and its outer radius 0.6 × s of
        // the shorter side. Each star gets its own glow before its fill.
        star.addStar (c, 4, unit (a) * s * 0.15f, unit (a) * s * 0.6f);
        glow (g, star, Colour (0xfffff2c0), unit (a) * s * 0.2f);
        g.setColour (Colour (0xfffff8e0));
        g.fillPath (star);
    }
}

void window (juce::Graphics& g, Area a)
{
    g.setColour (Colour (0xff2a2630));
    g.fillRect (a);
    Path arch;
    const Area w = sub (a, 0.2f, 0.1f, 0.6f, 0.8f);
    // The pane's top corners have a radius of half its width, which gives a round-topped glowing
    // arch.
    arch.addRoundedRectangle (w.getX(), w.getY(), w.getWidth(), w.getHeight(), w.getWidth() / 2, w.getWidth() / 2, true, true, false, false);
    g.setGradientFill (radial (Colour (0xffffd36a), Colour (0xffb85a10), w));
    g.fillPath (arch);
    g.setColour (Colour (0xff2a2630));
    // The glazing bars are in the frame colour. After them comes a silhouetted head and shoulders
    // at the lower left, then a border stroked around the whole area.
    g.fillRect (sub (a, 0.48f, 0.1f, 0.04f, 0.8f));
    g.fillRect (sub (a, 0.2f, 0.45f, 0.6f, 0.03f));
    g.setColour (kSilhouette);
    g.fillEllipse (sub (a, 0.32f, 0.5f, 0.12f, 0.12f));
    g.fillPath (polygon (a, { { 0.28f, 0.9f }, { 0.3f, 0.62f }, { 0.46f, 0.62f }, { 0.48f, 0.9f } }));
    g.setColour (Colour (0xff46404e));
    g.drawRect (a, unit (a) * 0.02f);
}

void stoneWall (juce::Graphics& g, Area a, int seed)
{
    juce::Random r (seed);
    g.setColour (Colour (0xff3a3a3e));
    g.fillRect (a);
    // Six courses of stone. Odd courses start 0.06 to the left of the area, so their joints fall
    // between the joints of the course below.
    const int rows = 6;
    for (int row = 0; row < rows; ++row)
    {
        float x = row % 2 == 0 ? 0.0f : -0.06f;
        // Stones of random width 0.1–0.18 are laid until x reaches 1, so the last stone of a
        // course may run past the right edge. Each stone is inset by 0.004 on each side, and its
        // brightness is random between 0.4 and 0.6.
        while (x < 1.0f)
        {
            const float w = 0.1f + 0.08f * r.nextFloat();
            const Area s = sub (a, x + 0.004f, (float) row / rows + 0.01f, w - 0.008f, 1.0f / rows - 0.02f);
            const Colour c = kStone.withBrightness (0.4f + 0.2f * r.nextFloat());
            g.setGradientFill (vertical (c.brighter (0.2f), c.darker (0.3f), s));
            g.fillRoundedRectangle (s, unit (s) * 0.15f);
            x += w;
        }
    }
}

void pedestal (juce::Graphics& g, Area a)
{
    // The cap, shaft and base share one gradient that runs from light on the left to dark on the
    // right.
    g.setGradientFill (juce::ColourGradient (kStone.brighter (0.3f), a.getX(), a.getCentreY(), kStoneDark, a.getRight(), a.getCentreY(), false));
    g.fillRect (sub (a, 0.0f, 0.0f, 1.0f, 0.12f));
    g.fillRect (sub (a, 0.15f, 0.12f, 0.7f, 0.76f));
    g.fillRect (sub (a, 0.0f, 0.88f, 1.0f, 0.12f));
    g.setColour (kStoneDark.darker (0.3f));
    // Four grooves down the shaft at x 0.25, 0.4, 0.55 and 0.7.
    for (int i = 0; i < 4; ++i) g.fillRect (sub (a, 0.25f + i * 0.15f, 0.16f, 0.03f, 0.68f));
}

void statue (juce::Graphics& g, Area a)
{
    // The pedestal takes the middle 60% of the lower 30% of the area, and the angel stands on it.
    pedestal (g, sub (a, 0.2f, 0.7f, 0.6f, 0.3f));
    // The robe, head and both wings are one path, so they share a single gradient and one outline.
    Path angel = smoothShape (a, { { 0.5f, 0.1f }, { 0.6f, 0.2f }, { 0.62f, 0.4f }, { 0.66f, 0.7f }, { 0.34f, 0.7f }, { 0.38f, 0.4f }, { 0.4f, 0.2f } });
    angel.addEllipse (sub (a, 0.43f, 0.04f, 0.14f, 0.12f));
    angel.addPath (smoothShape (a, { { 0.58f, 0.22f }, { 0.9f, 0.05f }, { 0.82f, 0.4f }, { 0.62f, 0.42f } }));
    angel.addPath (smoothShape (a, { { 0.42f, 0.22f }, { 0.1f, 0.05f }, { 0.18f, 0.4f }, { 0.38f, 0.42f } }));
    fillOutlined (g, angel, juce::FillType (vertical (kStone.brighter (0.35f), kStoneDark, a)), kStoneDark.darker (0.5f), unit (a) * 0.008f);
    g.setColour (Colour (0xff202020));
    g.fillEllipse (sub (a, 0.46f, 0.08f, 0.025f, 0.02f));
    g.fillEllipse (sub (a, 0.52f, 0.08f, 0.025f, 0.02f));
}

void face (juce::Graphics& g, Area a, int variant)
{
    // Only variant 0 paints a head. The other variants draw just the eyes and mouth over whatever
    // is already under the area.
    if (variant == 0)
    {
        Path head = smoothShape (a, { { 0.5f, 0.0f }, { 0.9f, 0.2f }, { 0.85f, 0.75f }, { 0.5f, 1.0f }, { 0.15f, 0.75f }, { 0.1f, 0.2f } });
        g.setGradientFill (radial (Colour (0xffd8e0c8), Colour (0xff5a6050), a));
        g.fillPath (head);
    }
    g.setColour (Colour (0xff0a0606));
    g.fillPath (smoothShape (a, { { 0.22f, 0.36f }, { 0.4f, 0.3f }, { 0.42f, 0.46f }, { 0.25f, 0.46f } }));
    g.fillPath (smoothShape (a, { { 0.78f, 0.36f }, { 0.6f, 0.3f }, { 0.58f, 0.46f }, { 0.75f, 0.46f } }));
    g.setColour (Colour (0xffff3020));
    g.fillEllipse (sub (a, 0.3f, 0.37f, 0.05f, 0.05f));
    g.fillEllipse (sub (a, 0.65f, 0.37f, 0.05f, 0.05f));
    Path mouth;
    mouth.startNewSubPath (at (a, 0.2f, 0.62f));
    // Variant 1 drops the mouth's lower curve to y 0.98, against 0.9 for the others, for a wider,
    // gaping mouth.
    mouth.quadraticTo (at (a, 0.5f, variant == 1 ? 0.98f : 0.9f), at (a, 0.8f, 0.62f));
    mouth.quadraticTo (at (a, 0.5f, 0.76f), at (a, 0.2f, 0.62f));
    g.setColour (Colour (0xff140404));
    g.fillPath (mouth);
    g.setColour (juce::Colours::white);
    for (int i = 0; i < 9; ++i)
    {
        const float x = 0.26f + i * 0.06f;
        // Nine triangular teeth, 0.06 apart. Each tooth's top corners rise with their distance
        // from the middle: at x 0.26, the top is 0.66 − 0.024 = 0.636.
        g.fillPath (polygon (a, { { x, 0.66f + std::abs (x - 0.5f) * -0.1f }, { x + 0.03f, 0.74f }, { x + 0.06f, 0.66f + std::abs (x - 0.47f) * -0.1f } }));
    }
}

void puffyCloud (juce::Graphics& g, Area a, int seed, Colour c)
{
    juce::Random r (seed);
    Path p;
    // A rounded base with six puffs above it. Each puff's height fraction is multiplied by width /
    // height so that it stays circular, and the puffs are lifted by a random amount.
    p.addRoundedRectangle (sub (a, 0.08f, 0.5f, 0.84f, 0.38f), unit (a) * 0.18f);
    for (int i = 0; i < 6; ++i)
    {
        const float s = 0.25f + 0.2f * r.nextFloat();
        p.addEllipse (sub (a, 0.05f + i * 0.13f, 0.55f - s * (0.6f + 0.6f * r.nextFloat()), s, s * a.getWidth() / a.getHeight()));
    }
    // The glow and the gradient fill cover the base and every puff together.
    glow (g, p, c.withAlpha (0.5f), unit (a) * 0.04f);
    g.setGradientFill (vertical (c.brighter (0.3f), c.darker (0.35f), a));
    g.fillPath (p);
}

void portal (juce::Graphics& g, Area a)
{
    g.setColour (Colour (0xff141a12));
    g.fillRect (a);
    Path arch;
    // The same rectangle positions the glowing ellipse and the gradient that lights it.
    arch.addEllipse (sub (a, 0.22f, 0.15f, 0.56f, 0.8f));
    g.setGradientFill (radial (Colour (0xffc8ff9a), Colour (0xff1e4a2a), sub (a, 0.22f, 0.15f, 0.56f, 0.8f)));
    g.fillPath (arch);
    // The two trees stand mostly outside the area, one from x −0.2 and one to x 1.2, so only their
    // inner halves show and they frame the glow. The fixed seeds 31 and 32 give the same branches
    // each time.
    tree (g, sub (a, -0.2f, 0.0f, 0.6f, 1.0f), 31, Colour (0xff0a0c08), false);
    tree (g, sub (a, 0.6f, 0.0f, 0.6f, 1.0f), 32, Colour (0xff0a0c08), false);
    g.setColour (Colour (0xff0a0c08));
    g.fillRect (sub (a, 0.0f, 0.9f, 1.0f, 0.1f));
}

void candy (juce::Graphics& g, Area a, int seed)
{
    juce::Random r (seed);
    const Colour colours[] = { Colour (0xffff4a8a), Colour (0xff4ad0ff), Colour (0xffffd23a), Colour (0xff8a4aff), Colour (0xff4aff7a) };
    // Fourteen wrapped sweets. The colours cycle through the five entries, and the positions come
    // from the caller's seed.
    for (int i = 0; i < 14; ++i)
    {
        const Area c = sub (a, r.nextFloat() * 0.8f, r.nextFloat() * 0.6f, 0.2f, 0.14f);
        g.setColour (colours[i % 5]);
        // The sweet itself is the centre of its area, with 20% trimmed from each side, and the
        // wrapper's twisted ends are triangles on either side.
        g.fillEllipse (c.reduced (c.getWidth() * 0.2f, 0));
        g.fillPath (polygon (c, { { 0.22f, 0.5f }, { 0.0f, 0.1f }, { 0.0f, 0.9f } }));
        g.fillPath (polygon (c, { { 0.78f, 0.5f }, { 1.0f, 0.1f }, { 1.0f, 0.9f } }));
    }
}

void vapour (juce::Graphics& g, Area a, Colour c, int seed)
{
    juce::Random r (seed);
    for (int i = 0; i < 5; ++i)
    {
        Path curl;
        // Five curls rise from the bottom edge. Each is an S-shaped cubic that ends near the top
        // at a random x, and is drawn as a glow under a stroke at half alpha.
        const float x = 0.3f + 0.4f * r.nextFloat();
        curl.startNewSubPath (at (a, x, 1.0f));
        curl.cubicTo (at (a, x - 0.3f, 0.7f), at (a, x + 0.3f, 0.4f), at (a, x + (r.nextFloat() - 0.5f) * 0.5f, 0.05f));
        glow (g, curl, c, unit (a) * 0.08f);
        g.setColour (c.withAlpha (0.5f));
        g.strokePath (curl, juce::PathStrokeType (unit (a) * 0.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void victorianFigure (juce::Graphics& g, Area a, bool man)
{
    Path p;
    if (man)
    {
        // Top hat, frock coat with tails, trousers and a cane.
        p.addRectangle (sub (a, 0.4f, 0.0f, 0.2f, 0.11f));
        // The hat brim's corner radius is 4 pixels, not a fraction of the area, so it does not
        // grow with the figure.
        p.addRoundedRectangle (sub (a, 0.33f, 0.1f, 0.34f, 0.025f), 4.0f);
        p.addEllipse (sub (a, 0.42f, 0.11f, 0.16f, 0.11f));
        p.addPath (smoothShape (a, { { 0.5f, 0.2f }, { 0.68f, 0.24f }, { 0.7f, 0.45f }, { 0.74f, 0.66f }, { 0.62f, 0.62f },
                                     { 0.38f, 0.62f }, { 0.26f, 0.66f }, { 0.3f, 0.45f }, { 0.32f, 0.24f } }));
        p.addPath (polygon (a, { { 0.38f, 0.58f }, { 0.49f, 0.58f }, { 0.47f, 0.98f }, { 0.39f, 0.98f } }));
        p.addPath (polygon (a, { { 0.51f, 0.58f }, { 0.62f, 0.58f }, { 0.61f, 0.98f }, { 0.53f, 0.98f } }));
        p.addPath (polygon (a, { { 0.68f, 0.26f }, { 0.78f, 0.5f }, { 0.74f, 0.52f }, { 0.64f, 0.32f } }));
        p.addPath (polygon (a, { { 0.32f, 0.26f }, { 0.24f, 0.52f }, { 0.28f, 0.53f }, { 0.36f, 0.32f } }));
    }
    else
    {
        // Hair in a bun, puffed sleeves, narrow waist and a long bell skirt.
        p.addEllipse (sub (a, 0.43f, 0.0f, 0.14f, 0.07f));
        p.addEllipse (sub (a, 0.4f, 0.05f, 0.2f, 0.13f));
        p.addPath (smoothShape (a, { { 0.5f, 0.18f }, { 0.62f, 0.22f }, { 0.58f, 0.38f }, { 0.55f, 0.42f }, { 0.45f, 0.42f }, { 0.42f, 0.38f }, { 0.38f, 0.22f } }));
        p.addEllipse (sub (a, 0.3f, 0.19f, 0.16f, 0.11f));
        p.addEllipse (sub (a, 0.54f, 0.19f, 0.16f, 0.11f));
        p.addPath (polygon (a, { { 0.33f, 0.27f }, { 0.28f, 0.5f }, { 0.33f, 0.51f }, { 0.4f, 0.3f } }));
        p.addPath (polygon (a, { { 0.67f, 0.27f }, { 0.72f, 0.5f }, { 0.67f, 0.51f }, { 0.6f, 0.3f } }));
        Path skirt;
        skirt.startNewSubPath (at (a, 0.44f, 0.4f));
        skirt.lineTo (at (a, 0.56f, 0.4f));
        skirt.cubicTo (at (a, 0.66f, 0.6f), at (a, 0.86f, 0.85f), at (a, 0.9f, 1.0f));
        // The skirt's hem has six scallops, running from x 0.9 back towards x 0.1. Their end
        // points fall at 0.76, 0.627, 0.494, 0.361, 0.228 and 0.095. The final cubic then returns
        // up the left side to the waist.
        for (int i = 0; i < 6; ++i)
            skirt.quadraticTo (at (a, 0.83f - i * 0.133f, i % 2 == 0 ? 0.93f : 1.0f), at (a, 0.76f - i * 0.133f, i % 2 == 0 ? 0.98f : 0.95f));
        skirt.cubicTo (at (a, 0.14f, 0.85f), at (a, 0.34f, 0.6f), at (a, 0.44f, 0.4f));
        skirt.closeSubPath();
        p.addPath (skirt);
    }
    // Both figures are drawn as ghosts: a blue glow, then a fill that fades towards the bottom. A
    // faint outline follows, and the eyes are placed higher for the woman.
    glow (g, p, Colour (0xffa8d0ff), unit (a) * 0.05f);
    g.setGradientFill (vertical (Colour (0xeef0f8ff), Colour (0x40b8d0ff), a));
    g.fillPath (p);
    g.setColour (Colour (0x60f8fcff));
    g.strokePath (p, juce::PathStrokeType (unit (a) * 0.006f));
    g.setColour (Colour (0x90203048));
    const float eyeY = man ? 0.155f : 0.1f;
    g.fillEllipse (sub (a, 0.455f, eyeY, 0.03f, 0.015f));
    g.fillEllipse (sub (a, 0.515f, eyeY, 0.03f, 0.015f));
}
}
