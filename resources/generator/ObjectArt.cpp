// The decorative objects: each name composed from the drawing kit so that it shows what
// the name says.
#include "AssetArt.h"
#include "DrawingKit.h"

#include <map>

namespace assetgen
{
namespace
{
    using namespace kit;
    using juce::Colour;

    const Colour kBatBlack (0xff141116), kGhostWhite (0xfff2f5ff), kMoon (0xfff3e7b0), kBoneWhite (0xffe9e3cf),
                 kTree (0xff16120f), kTextOrange (0xffffb030), kTextRed (0xffd0341c);

    /** The words of the word objects, in the order of their names. */
    const std::map<juce::String, const char*>& wordTexts()
    {
        // Built once on the first call and returned by reference after that, so describeObject and
        // drawNamed share one table. A "\n" in a text marks a two-line word, and describeObject
        // gives those pieces a taller canvas.
        static const std::map<juce::String, const char*> texts {
            { "01-words_t", "Happy\nHalloween" }, { "02-words_t", "Happy Haunting" }, { "word-02", "Boo!" },
            { "word-03", "Trick or Treat" }, { "word-07", "Ghostly\nGreetings" }, { "word-08", "Beware" },
            { "word-09", "Spooky" }, { "word-10", "Rest In Peace" }, { "word-11", "Eek!" }, { "word-12", "Keep Out" },
            { "word-13", "Enter If\nYou Dare" }, { "word-14", "Haunted" } };
        return texts;
    }

    // Draws count bats from a Random seeded with seed, so the same name always gives the same
    // picture. Each loop uses the random stream in a fixed order (size, then two position values,
    // then tilt), so changing any draw moves every bat after it. When count is 1, no position
    // values are drawn and the single bat fills the whole area.
    void batSwarm (juce::Graphics& g, Area a, int count, int seed)
    {
        juce::Random r (seed);
        for (int i = 0; i < count; ++i)
        {
            // Scale fraction s runs from 0.22 to 0.52. For example, nextFloat 0.5 gives s = 0.37.
            // The ×4 for a single bat has no effect on placement, because that bat takes all of a.
            const float s = (0.22f + 0.3f * r.nextFloat()) * (count == 1 ? 4.0f : 1.0f);
            // Multiplying the height fraction by width/height keeps every bat's pixel height at
            // 0.6 of its pixel width on any canvas. On a 1200×800 area with s = 0.37, the bat gets
            // 0.37 of the width and 0.333 of the height. The x offset is scaled by (1 − s) so the
            // bat's right edge stays inside a.
            const Area b = count == 1 ? a : sub (a, r.nextFloat() * (1 - s), r.nextFloat() * (1 - s * 0.6f), s, s * 0.6f * a.getWidth() / a.getHeight());
            // The state is saved and restored around each bat so its tilt (up to ±0.3 rad about
            // its own centre) does not add onto the next bat's transform.
            g.saveState();
            g.addTransform (juce::AffineTransform::rotation ((r.nextFloat() - 0.5f) * 0.6f, b.getCentreX(), b.getCentreY()));
            bat (g, b, kBatBlack, i);
            g.restoreState();
        }
    }

    /** A hanging lantern: a ring, a dark frame with glass panes and a candle glowing inside. */
    void lantern (juce::Graphics& g, Area a)
    {
        // The glass takes the middle 60% of the width, from 22% to 84% of the height. The frame,
        // centre bar, roof and base below are all placed around this box.
        const Area glass = sub (a, 0.2f, 0.22f, 0.6f, 0.62f);
        // The final true makes the gradient radial: warm and bright at the pane centre, fading out
        // to a thin orange at the glass's left edge.
        g.setGradientFill (juce::ColourGradient (Colour (0xccffd878), glass.getCentreX(), glass.getCentreY(),
                                                 Colour (0x33ff9a30), glass.getX(), glass.getCentreY(), true));
        g.fillRect (glass);
        // The candle is painted before the frame so the frame's outline and centre bar are drawn
        // over it.
        candle (g, sub (a, 0.38f, 0.3f, 0.24f, 0.5f));
        g.setColour (Colour (0xff1e1a16));
        // The outline is 4% of the lantern width thick, so it scales with the canvas.
        g.drawRect (glass, a.getWidth() * 0.04f);
        // A narrow vertical bar through the middle splits the glass into two panes.
        g.fillRect (sub (a, 0.48f, 0.22f, 0.04f, 0.62f));
        juce::Path roof;
        roof.addTriangle (at (a, 0.12f, 0.24f), at (a, 0.5f, 0.06f), at (a, 0.88f, 0.24f));
        g.fillPath (roof);
        g.fillRect (sub (a, 0.15f, 0.82f, 0.7f, 0.08f));
        // The hanging ring is a stroked outline, not a fill, so it stays open in the middle.
        g.drawEllipse (sub (a, 0.42f, 0.0f, 0.16f, 0.1f), a.getWidth() * 0.03f);
    }

    /** A candle on a brass candlestick. */
    void candlestick (juce::Graphics& g, Area a)
    {
        // The candle fills the top 70%. The drip tray starts at 66%, so drawing the brass parts
        // afterwards covers the candle's foot.
        candle (g, sub (a, 0.25f, 0.0f, 0.5f, 0.7f));
        // Both gradient points share y = 0, so the brass shades left to right only: light gold on
        // the left edge, dark on the right. Every brass part below reuses this fill.
        g.setGradientFill (juce::ColourGradient (Colour (0xffe8c060), a.getX(), 0, Colour (0xff7a5a18), a.getRight(), 0, false));
        g.fillRoundedRectangle (sub (a, 0.15f, 0.66f, 0.7f, 0.06f), a.getWidth() * 0.03f);
        g.fillRect (sub (a, 0.42f, 0.7f, 0.16f, 0.22f));
        g.fillEllipse (sub (a, 0.05f, 0.9f, 0.9f, 0.1f));
    }

    // Places count tombstones left to right with a seeded Random. Every stone's bottom sits on the
    // area's bottom edge, because its top is 1 − h and its height is h.
    void graveyard (juce::Graphics& g, Area a, int seed, int count)
    {
        juce::Random r (seed);
        for (int i = 0; i < count; ++i)
        {
            // Widths run from 0.16 to 0.26. Each stone starts at its slot i/count, jittered by
            // ±0.02. For example, with count 3 and i = 2, x is about 0.667.
            const float w = 0.16f + 0.1f * r.nextFloat(), x = (float) i / (float) count + (r.nextFloat() - 0.5f) * 0.04f;
            const float h = 0.5f + 0.4f * r.nextFloat();
            g.saveState();
            // jlimit keeps the left edge between 0 and 1 − w, so a wide stone in the last slot is
            // pushed left instead of crossing the right edge.
            const Area t = sub (a, juce::jlimit (0.0f, 1.0f - w, x), 1.0f - h, w, h);
            // The stone tilts by up to ±0.1 rad about its bottom centre, so it leans from its base
            // without lifting off the ground line.
            g.addTransform (juce::AffineTransform::rotation ((r.nextFloat() - 0.5f) * 0.2f, t.getCentreX(), t.getBottom()));
            // nextInt(3) picks one of three stone styles. About 60% of stones get "RIP" and the
            // rest are left blank.
            tombstone (g, t, r.nextInt (3), r.nextFloat() < 0.6f ? "RIP" : "");
            g.restoreState();
        }
    }

    // For "04-night_t", JUCE finds no trailing digits, so the seed is 0 + 4×7 = 28. The seed only
    // drives the hanging pieces and the default star and bat layout. The fixed scenes below use
    // their own constant seeds.
    void nightScene (juce::Graphics& g, Area a, const juce::String& n)
    {
        // "_t" pieces hang from the top of the picture, "_r" pieces stand at its right edge.
        const int seed = n.getTrailingIntValue() + n.substring (0, 2).getIntValue() * 7;
        // The full scene is checked before the suffix tests. Each of its parts uses a fixed seed,
        // so its layout does not depend on the name.
        if (n == "02-night")
        {
            moon (g, sub (a, 0.62f, 0.0f, 0.3f, 0.4f), false, kMoon);
            graveyard (g, sub (a, 0.0f, 0.55f, 1.0f, 0.45f), 4, 5);
            tree (g, sub (a, 0.0f, 0.05f, 0.35f, 0.95f), 5, kTree, false);
            batSwarm (g, sub (a, 0.35f, 0.05f, 0.3f, 0.3f), 4, 6);
            return;
        }
        // Standing pieces use fixed tree seeds 41–43. Any "_r" name that does not start with 02 or
        // 03 gets the tree with a crow.
        if (n.endsWith ("_r"))
        {
            if (n.startsWith ("02")) tree (g, sub (a, 0.1f, 0.0f, 0.9f, 1.0f), 41, kTree, false);
            else if (n.startsWith ("03")) { house (g, sub (a, 0.25f, 0.35f, 0.75f, 0.65f), 1); tree (g, sub (a, 0.0f, 0.25f, 0.35f, 0.75f), 42, kTree, false); }
            else { tree (g, sub (a, 0.2f, 0.0f, 0.8f, 1.0f), 43, kTree, false); crow (g, sub (a, 0.3f, 0.3f, 0.16f, 0.12f), false); }
            return;
        }
        // Hanging from the top: branches, webs, spiders, the moon and stars.
        juce::Random r (seed);
        // A dark strip along the top 4% gives the hanging pieces something to hang from. It is
        // painted before the case chosen below.
        g.setColour (kTree);
        g.fillRect (sub (a, 0.0f, 0.0f, 1.0f, 0.04f));
        // The two-digit prefix picks the piece. Prefix 08 and any prefix not listed fall to the
        // default case.
        switch (n.substring (0, 2).getIntValue())
        {
            case 3:
                stars (g, a, 40, seed);
                moon (g, sub (a, 0.4f, 0.2f, 0.25f, 0.6f), true, kMoon);
                break;
            case 4:
                spiderWeb (g, sub (a, 0.0f, 0.0f, 0.45f, 1.0f), true);
                batSwarm (g, sub (a, 0.5f, 0.1f, 0.5f, 0.8f), 4, seed);
                break;
            case 6:
                // Spiders hanging on their threads at different heights.
                for (int i = 0; i < 5; ++i)
                {
                    // The five spiders sit at x = 0.1, 0.3, 0.5, 0.7 and 0.9. Each thread ends
                    // between 25% and 70% of the height, and the body starts where its thread
                    // ends.
                    const float x = 0.1f + (float) i * 0.2f, len = 0.25f + 0.45f * r.nextFloat();
                    g.setColour (juce::Colours::white.withAlpha (0.85f));
                    g.drawLine ({ at (a, x, 0.0f), at (a, x, len) }, 3.0f);
                    const Area body = sub (a, x - 0.045f, len, 0.09f, 0.2f);
                    g.setColour (kBatBlack);
                    for (int leg = 0; leg < 4; ++leg)
                    {
                        // Four leg pairs step down by 0.035 below the body's top. Reach is 0.085 −
                        // |leg − 1.5|×0.01, so the middle two pairs reach 0.08 and the outer two
                        // reach 0.07.
                        const float y = len + 0.05f + (float) leg * 0.035f, reach = 0.085f - (float) std::abs (leg - 1.5f) * 0.01f;
                        juce::Path legs;
                        legs.startNewSubPath (at (a, x, y));
                        // Each leg curves up to a control point above its root and then down and
                        // outward. The second sub-path mirrors it on the other side of the thread.
                        legs.quadraticTo (at (a, x - reach * 0.6f, y - 0.09f), at (a, x - reach, y + 0.05f));
                        legs.startNewSubPath (at (a, x, y));
                        legs.quadraticTo (at (a, x + reach * 0.6f, y - 0.09f), at (a, x + reach, y + 0.05f));
                        // The stroke width is 0.5% of the canvas width, so legs keep their weight
                        // at any size.
                        g.strokePath (legs, juce::PathStrokeType (a.getWidth() * 0.005f));
                    }
                    // The legs are drawn first so the abdomen (lower 70% of the body box) and the
                    // narrower head (top 40%, trimmed 15% on each side) cover their roots.
                    g.fillEllipse (body.withTrimmedTop (body.getHeight() * 0.3f));
                    g.fillEllipse (body.withHeight (body.getHeight() * 0.4f).reduced (body.getWidth() * 0.15f, 0));
                    g.setColour (juce::Colour (0xffff3020));
                    // Two small red eyes sit just below the thread end, one on each side of x.
                    g.fillEllipse (sub (a, x - 0.015f, len + 0.04f, 0.01f, 0.02f));
                    g.fillEllipse (sub (a, x + 0.005f, len + 0.04f, 0.01f, 0.02f));
                }
                break;
            case 7:
                for (int i = 0; i < 3; ++i)
                {
                    g.saveState();
                    // verticalFlip with 2·top + height mirrors the area onto itself, so each tree
                    // hangs upside down from the top strip. A tree box 1.2 tall from the top ends
                    // up running from 0.2 above the area down to its bottom.
                    g.addTransform (juce::AffineTransform::verticalFlip (a.getY() * 2 + a.getHeight()));
                    // The three trees overlap at −0.1, 0.25 and 0.6 of the width. Only the middle
                    // one gets the true flag.
                    tree (g, sub (a, -0.1f + i * 0.35f, 0.0f, 0.45f, 1.2f), 50 + i, kTree, i == 1);
                    g.restoreState();
                }
                break;
            default:
                stars (g, a, 30, seed);
                batSwarm (g, sub (a, 0.0f, 0.2f, 1.0f, 0.7f), 7, seed);
                break;
        }
    }

    // Resolves a name to a drawing in a fixed order. Word names come first, then any name
    // containing "night", then exact and prefix matches. A name that matches nothing is drawn as a
    // plain ghost.
    void drawNamed (juce::Graphics& g, Area a, const juce::String& n)
    {
        if (wordTexts().count (n) != 0)
        {
            // These four words use a red pair of colours; every other word uses the orange pair.
            const bool red = n == "word-10" || n == "word-12" || n == "word-13" || n == "word-08";
            // The last argument is false only for "word-11" and "word-02".
            word (g, a, wordTexts().at (n), red ? Colour (0xffff6040) : kTextOrange, red ? Colour (0xff7a0c06) : kTextRed,
                  n != "word-11" && n != "word-02");
            return;
        }
        // Any name containing "night" goes to nightScene, including names it has no case for. For
        // example, "05-night_t" ends in the default stars and bats.
        if (n.contains ("night")) { nightScene (g, a, n); return; }

        if (n == "01-bats1")  { batSwarm (g, a, 9, 1); return; }
        if (n == "02-bats2")  { batSwarm (g, a, 5, 2); return; }
        if (n == "c_bats01")  { batSwarm (g, a, 1, 3); return; }
        if (n == "c_moon-bats") { moon (g, sub (a, 0.1f, 0.05f, 0.8f, 0.8f), false, kMoon); batSwarm (g, sub (a, 0.0f, 0.2f, 1.0f, 0.6f), 5, 4); return; }

        if (n == "01-ghost")  { ghost (g, a, 0, 0.0f); return; }
        if (n == "03-ghost")  { ghost (g, a, 1, 0.3f); return; }
        if (n == "04-ghost")  { ghost (g, a, 2, -0.3f); return; }
        if (n == "05-ghost")  { ghost (g, a, 1, -0.4f); return; }
        if (n == "09-ghost")  { ghost (g, a, 2, 0.5f); return; }
        if (n == "c_ghost04") { ghost (g, a, 0, -0.6f); return; }
        if (n == "c_ghosts01" || n == "c_ghosts02")
        {
            // v is 1 or 2, so the second ghost's style 2 − v is 1 or 0. Only "c_ghosts02" adds the
            // small third ghost in the middle.
            const int v = n.getTrailingIntValue();
            ghost (g, sub (a, 0.0f, 0.2f, 0.45f, 0.75f), v, 0.3f);
            ghost (g, sub (a, 0.5f, 0.0f, 0.5f, 0.85f), 2 - v, -0.3f);
            if (v == 2) ghost (g, sub (a, 0.33f, 0.45f, 0.3f, 0.55f), 0, 0.0f);
            return;
        }
        if (n == "victorian-ghost")      { victorianFigure (g, a, false); return; }
        if (n == "victorian-ghostman")   { victorianFigure (g, a, true); return; }
        if (n == "victorian-ghosttwins") { victorianFigure (g, sub (a, 0.0f, 0.0f, 0.55f, 1.0f), false); victorianFigure (g, sub (a, 0.45f, 0.0f, 0.55f, 1.0f), false); return; }

        if (n == "01-tombstones")       { graveyard (g, a, 11, 3); return; }
        if (n == "02-gravestone")       { tombstone (g, a, 0, "R.I.P."); return; }
        if (n == "02-gravestones-left") { graveyard (g, sub (a, 0.0f, 0.0f, 0.8f, 1.0f), 12, 3); return; }
        if (n == "02-gravestones-right"){ graveyard (g, sub (a, 0.2f, 0.0f, 0.8f, 1.0f), 13, 3); return; }
        if (n == "c_tombstone01")       { tombstone (g, a, 1, "RIP"); return; }
        if (n == "c_graveyard02")       { fence (g, sub (a, 0.0f, 0.45f, 1.0f, 0.45f), 0); graveyard (g, sub (a, 0.05f, 0.3f, 0.9f, 0.7f), 14, 4); return; }

        if (n == "02-hand_t")       { hand (g, a, 0, true); return; }
        if (n == "c_creepyhand")    { hand (g, a, 2, false); return; }
        if (n == "hand")            { hand (g, a, 0, false); return; }
        if (n == "hand 2")          { hand (g, a, 1, false); return; }
        if (n == "hands")           { hand (g, sub (a, 0.0f, 0.1f, 0.5f, 0.9f), 0, false); hand (g, sub (a, 0.5f, 0.0f, 0.5f, 1.0f), 2, false); return; }
        if (n == "hands-eyeballs")
        {
            hand (g, sub (a, 0.0f, 0.2f, 0.6f, 0.8f), 2, false);
            for (int i = 0; i < 3; ++i)
            {
                // The eyes run diagonally down and to the right. The height fraction is scaled by
                // width/height so each eye is round: on 1000×900 it is 0.14 × 1000/900 ≈ 0.156.
                const Area e = sub (a, 0.55f + i * 0.14f, 0.08f + i * 0.25f, 0.14f, 0.14f * a.getWidth() / a.getHeight());
                g.setColour (juce::Colours::white); g.fillEllipse (e);
                // Trimming 28% from each side leaves an iris 44% of the eye's width. Trimming 40%
                // leaves a pupil 20% wide. The red rim is stroked last so it lies on top.
                g.setColour (Colour (0xff2a7a3a)); g.fillEllipse (e.reduced (e.getWidth() * 0.28f));
                g.setColour (juce::Colours::black); g.fillEllipse (e.reduced (e.getWidth() * 0.4f));
                g.setColour (Colour (0xffb02020)); g.drawEllipse (e, 2.0f);
            }
            return;
        }

        if (n == "black-cat-01") { cat (g, a, 0, kBatBlack); return; }
        if (n == "black-cat-2")  { cat (g, a, 1, kBatBlack); return; }
        if (n == "haunted-cat")  { cat (g, a, 1, Colour (0xcc8fa8c8)); return; }

        if (n.startsWith ("c_pumpkin"))
        {
            // A name with no trailing digits gives v = 0. The style cycles through v % 4, and only
            // 2 and 9 get false for the last flag.
            const int v = n.getTrailingIntValue();
            pumpkin (g, a, v % 4, v != 2 && v != 9);
            return;
        }
        if (n == "jack-olantern-lrg")     { pumpkin (g, a, 2, true); return; }
        if (n == "jack-o-lantern_family") { pumpkin (g, sub (a, 0.0f, 0.2f, 0.45f, 0.8f), 2, true); pumpkin (g, sub (a, 0.4f, 0.0f, 0.38f, 1.0f), 1, true);
                                            pumpkin (g, sub (a, 0.72f, 0.45f, 0.28f, 0.55f), 3, true); return; }
        if (n == "pumpkin-candy")  { candy (g, sub (a, 0.1f, 0.0f, 0.8f, 0.4f), 7); pumpkin (g, sub (a, 0.05f, 0.2f, 0.9f, 0.8f), 2, false); return; }
        if (n == "torch-pumpkin")  { torch (g, a, true); return; }
        if (n == "torch-skull")    { torch (g, a, false); return; }

        if (n == "c_caldron") { cauldron (g, a, Colour (0xff5cff3a)); return; }
        if (n == "caldron")   { cauldron (g, sub (a, 0.0f, 0.15f, 1.0f, 0.85f), Colour (0xff5cff3a));
                                vapour (g, sub (a, 0.2f, 0.0f, 0.6f, 0.35f), Colour (0xff7aff5a), 3); return; }
        if (n == "caldron-pumpkins") { cauldron (g, sub (a, 0.2f, 0.0f, 0.6f, 0.8f), Colour (0xffff8a2a)); pumpkin (g, sub (a, 0.0f, 0.55f, 0.3f, 0.45f), 1, true);
                                       pumpkin (g, sub (a, 0.7f, 0.5f, 0.3f, 0.5f), 2, true); return; }
        if (n == "bottle-vapor")   { bottle (g, a, Colour (0xff7aff8a)); return; }
        if (n == "green-vapor")    { vapour (g, a, Colour (0xff6aff4a), 8); return; }

        if (n == "c_broom01") { broom (g, a); return; }
        if (n == "c_hat")     { witchHat (g, a); return; }
        if (n == "withch")    { witch (g, a); return; }
        if (n == "c_fence-01") { fence (g, a, 0); return; }
        if (n == "c_fence-02") { fence (g, a, 1); return; }
        if (n == "c_house")   { house (g, a, 0); return; }
        if (n == "c_house02") { house (g, a, 1); return; }
        if (n == "c_house03") { house (g, sub (a, 0.1f, 0.1f, 0.8f, 0.9f), 2); return; }
        if (n == "haunted-house") { house (g, sub (a, 0.0f, 0.15f, 1.0f, 0.85f), 0); ghost (g, sub (a, 0.68f, 0.0f, 0.16f, 0.25f), 0, 0.2f);
                                    batSwarm (g, sub (a, 0.0f, 0.0f, 0.4f, 0.3f), 3, 9); return; }
        if (n == "castle")    { castle (g, a); return; }
        if (n == "crypt")     { crypt (g, a); return; }
        if (n == "c_scarecrow") { scarecrow (g, a, true); return; }
        if (n == "scarecrow")   { scarecrow (g, a, false); return; }
        if (n == "c_skull01" || n == "skull") { skull (g, a, kBoneWhite); return; }
        if (n == "skull2") { skull (g, a, Colour (0xffd8c8a0)); return; }
        if (n == "skull3") { skull (g, sub (a, 0.0f, 0.1f, 0.55f, 0.9f), kBoneWhite); skull (g, sub (a, 0.45f, 0.0f, 0.55f, 0.9f), Colour (0xffd0c4a8)); return; }
        if (n == "skull4") { skull (g, sub (a, 0.0f, 0.0f, 1.0f, 0.75f), Colour (0xffc8d0c0)); candle (g, sub (a, 0.4f, 0.55f, 0.2f, 0.45f)); return; }
        if (n == "skeleton")          { skeleton (g, a); return; }
        if (n == "skeleton-lantern")  { skeleton (g, sub (a, 0.0f, 0.0f, 0.7f, 1.0f)); lantern (g, sub (a, 0.62f, 0.24f, 0.3f, 0.3f)); return; }
        if (n == "c_spiderweb") { spiderWeb (g, a, true); return; }
        if (n == "c_tree01") { tree (g, a, 61, kTree, false); return; }
        if (n == "c_tree02") { tree (g, a, 62, kTree, true); return; }
        if (n == "c_tree03") { tree (g, a, 63, Colour (0xff2a2018), false); return; }
        if (n == "scary-tree")   { tree (g, a, 64, kTree, false); eyes (g, sub (a, 0.38f, 0.5f, 0.24f, 0.1f), 1, Colour (0xffffe040), 1); return; }
        if (n == "scary-tree-2") { tree (g, a, 65, kTree, false); face (g, sub (a, 0.4f, 0.55f, 0.2f, 0.25f), 1); return; }
        // The four trees step 0.27 across and overlap. The odd-numbered ones start 5% lower and
        // are 5% shorter, so the tops alternate while all bottoms stay on one line.
        if (n == "spooky-trees") { for (int i = 0; i < 4; ++i) tree (g, sub (a, -0.05f + i * 0.27f, 0.05f * (i % 2), 0.3f, 1.0f - 0.05f * (i % 2)), 70 + i, kTree, false); return; }
        if (n == "forest-portal") { portal (g, a); return; }
        if (n == "cloud-1") { puffyCloud (g, a, 1, Colour (0xffdde3ea)); return; }
        if (n == "cloud-2") { puffyCloud (g, a, 2, Colour (0xff8e96a2)); return; }
        if (n == "cloud-3") { puffyCloud (g, a, 3, Colour (0xff4e5562)); return; }
        if (n == "cloud-face") { puffyCloud (g, a, 4, Colour (0xff9aa2b0)); face (g, sub (a, 0.3f, 0.3f, 0.4f, 0.6f), 2); return; }
        if (n == "horse-cloud") { puffyCloud (g, a, 5, Colour (0xff70788a)); horseman (g, sub (a, 0.2f, 0.05f, 0.6f, 0.7f)); return; }
        if (n == "creepy-smile") { face (g, a, 1); return; }
        if (n == "scary-face")   { face (g, a, 0); return; }
        if (n == "crow")  { crow (g, a, false); return; }
        if (n == "vulture-flying")  { vulture (g, a, true); return; }
        if (n == "vulture-sitting") { vulture (g, a, false); return; }
        if (n == "horror-rat") { rat (g, a); return; }
        if (n.startsWith ("gargoyle")) { gargoyle (g, a, n.getTrailingIntValue()); return; }
        if (n == "grim-reaper")  { grimReaper (g, a); return; }
        if (n == "hay-bail-2")   { haystack (g, a, true); return; }
        if (n == "haystacks")    { haystack (g, sub (a, 0.0f, 0.15f, 0.55f, 0.85f), false); haystack (g, sub (a, 0.42f, 0.0f, 0.58f, 1.0f), false); return; }
        if (n == "headless-horeseman") { horseman (g, a); return; }
        // The seed is the trailing number ×5 + 1, so the three bolts use seeds 6, 11 and 16.
        if (n == "lightning-bolt_01" || n == "lightning-bolt_02" || n == "lightning-bolt_03") { lightning (g, a, n.getTrailingIntValue() * 5 + 1); return; }
        if (n == "mist")  { mist (g, a, 1, Colour (0xffe8eef8)); return; }
        if (n == "mist2") { mist (g, a, 2, Colour (0xffc8d8c8)); return; }
        if (n == "moon-3") { moon (g, a, true, kMoon); return; }
        if (n == "moon-4") { moon (g, a, false, Colour (0xffffb070)); return; }
        if (n == "object-moon") { moon (g, a, false, kMoon); return; }
        if (n == "object-m-stars") { stars (g, a, 30, 5); moon (g, sub (a, 0.3f, 0.2f, 0.4f, 0.6f), true, kMoon); return; }
        if (n == "mummies") { mummy (g, sub (a, 0.0f, 0.05f, 0.55f, 0.95f)); mummy (g, sub (a, 0.45f, 0.0f, 0.55f, 1.0f)); return; }
        if (n == "pedistal") { pedestal (g, a); return; }
        if (n == "spooky-statue01") { statue (g, a); return; }
        // The three candlesticks are 0.34 apart. The middle one starts at 0.15 instead of 0.3 and
        // is taller, so its foot still reaches the bottom. The ghost is drawn last, over them.
        if (n == "candlesticks-ghouls") { for (int i = 0; i < 3; ++i) candlestick (g, sub (a, i * 0.34f, 0.3f - 0.15f * (i % 2), 0.3f, 0.7f + 0.15f * (i % 2)));
                                          ghost (g, sub (a, 0.3f, 0.0f, 0.4f, 0.4f), 2, 0.0f); return; }
        // Plain "spooky-eyes" gives 1, "spooky-eyes2" gives 3, and any other name with this prefix
        // gives 6. Only "spooky-eyes3" is red, and the last argument is the trailing number (0 for
        // the plain name).
        if (n.startsWith ("spooky-eyes")) { eyes (g, a, n == "spooky-eyes" ? 1 : (n == "spooky-eyes2" ? 3 : 6), n == "spooky-eyes3" ? Colour (0xffff3a2a) : Colour (0xffffe040),
                                                  n.getTrailingIntValue()); return; }
        if (n == "spooky-window") { window (g, a); return; }
        if (n == "stonewall") { stoneWall (g, a, 3); return; }
        if (n == "zombie")   { zombie (g, a, 0); return; }
        if (n == "zombie01") { zombie (g, a, 1); return; }
        // Names that match nothing above still produce a drawing: the first ghost style, upright.
        ghost (g, a, 0, 0.0f);
    }
}

// Gives the canvas size and alpha flag for a name, checking in this order: the three opaque
// scenery pieces, the word texts, the size table, and then fallbacks by prefix or substring.
// drawObject depends on this agreeing with drawNamed's name matching.
ObjectLayout describeObject (const juce::String& n)
{
    // Opaque pieces (no alpha channel): scenery meant to fill their own rectangle.
    if (n == "forest-portal" || n == "spooky-window" || n == "stonewall")
        return { n == "stonewall" ? 1700 : 900, n == "stonewall" ? 620 : 1100, false };
    // Every word is 1400 wide. Two-line texts (those containing "\n") get 760 of height, and
    // single-line ones get 420.
    if (wordTexts().count (n) != 0)
        return { 1400, juce::String (wordTexts().at (n)).containsChar ('\n') ? 760 : 420, true };
    static const std::map<juce::String, ObjectLayout> sizes {
        { "01-bats1", { 1200, 800 } }, { "02-bats2", { 1000, 700 } }, { "c_bats01", { 800, 480 } }, { "c_moon-bats", { 900, 900 } },
        { "01-tombstones", { 1300, 700 } }, { "02-gravestones-left", { 1200, 700 } }, { "02-gravestones-right", { 1200, 700 } },
        { "02-gravestone", { 600, 800 } }, { "c_tombstone01", { 560, 820 } }, { "c_graveyard02", { 1500, 800 } },
        { "02-night", { 1600, 1000 } }, { "02-night_r", { 800, 1200 } }, { "03-night_r", { 1000, 1000 } }, { "04-night_r", { 800, 1200 } },
        { "03-night_t", { 1500, 600 } }, { "04-night_t", { 1500, 700 } }, { "06-night_t", { 1400, 800 } }, { "07-night_t", { 1600, 700 } },
        { "08-night_t", { 1500, 700 } }, { "02-hand_t", { 600, 900 } }, { "hand", { 600, 900 } }, { "hand 2", { 560, 900 } },
        { "hands", { 1000, 900 } }, { "hands-eyeballs", { 1000, 900 } }, { "c_creepyhand", { 600, 900 } },
        { "black-cat-01", { 600, 900 } }, { "black-cat-2", { 1000, 800 } }, { "haunted-cat", { 1000, 800 } },
        { "c_fence-01", { 1700, 600 } }, { "c_fence-02", { 1600, 600 } }, { "c_hat", { 800, 700 } }, { "c_broom01", { 1200, 700 } },
        { "withch", { 1100, 800 } }, { "castle", { 1400, 1000 } }, { "crypt", { 1200, 1000 } }, { "haunted-house", { 1200, 1100 } },
        { "c_house", { 1000, 900 } }, { "c_house02", { 1000, 900 } }, { "c_house03", { 900, 900 } },
        { "c_scarecrow", { 900, 1200 } }, { "scarecrow", { 900, 1200 } }, { "skeleton", { 600, 1200 } }, { "skeleton-lantern", { 800, 1200 } },
        { "zombie", { 900, 1200 } }, { "zombie01", { 900, 1200 } }, { "mummies", { 1000, 1100 } }, { "grim-reaper", { 800, 1200 } },
        { "victorian-ghost", { 600, 1200 } }, { "victorian-ghostman", { 600, 1200 } }, { "victorian-ghosttwins", { 1000, 1200 } },
        { "c_ghosts01", { 1100, 1000 } }, { "c_ghosts02", { 1100, 1000 } }, { "c_spiderweb", { 900, 900 } },
        { "c_tree01", { 1000, 1200 } }, { "c_tree02", { 1000, 1200 } }, { "c_tree03", { 1000, 1200 } }, { "scary-tree", { 1000, 1300 } },
        { "scary-tree-2", { 1000, 1300 } }, { "spooky-trees", { 1600, 1100 } }, { "cloud-1", { 1200, 700 } }, { "cloud-2", { 1200, 700 } },
        { "cloud-3", { 1200, 700 } }, { "cloud-face", { 1200, 800 } }, { "horse-cloud", { 1400, 900 } }, { "creepy-smile", { 1000, 700 } },
        { "scary-face", { 800, 1000 } }, { "crow", { 700, 600 } }, { "vulture-flying", { 1300, 700 } }, { "vulture-sitting", { 700, 1000 } },
        { "horror-rat", { 1000, 600 } }, { "grim-reaper", { 800, 1200 } }, { "hay-bail-2", { 1000, 700 } }, { "haystacks", { 1400, 900 } },
        { "headless-horeseman", { 1400, 1100 } }, { "lightning-bolt_01", { 600, 1300 } }, { "lightning-bolt_02", { 700, 1300 } },
        { "lightning-bolt_03", { 800, 1200 } }, { "mist", { 1600, 700 } }, { "mist2", { 1600, 800 } }, { "moon-3", { 800, 800 } },
        { "moon-4", { 800, 800 } }, { "object-moon", { 900, 900 } }, { "object-m-stars", { 1200, 800 } }, { "pedistal", { 600, 900 } },
        { "spooky-statue01", { 700, 1200 } }, { "candlesticks-ghouls", { 1000, 1000 } }, { "spooky-eyes", { 800, 366 } },
        { "spooky-eyes2", { 1000, 700 } }, { "spooky-eyes3", { 1200, 800 } }, { "skull3", { 1000, 700 } }, { "skull4", { 800, 1000 } },
        { "torch-pumpkin", { 500, 1200 } }, { "torch-skull", { 500, 1200 } }, { "jack-o-lantern_family", { 1400, 900 } },
        { "caldron-pumpkins", { 1300, 900 } }, { "caldron", { 900, 1000 } }, { "c_caldron", { 900, 800 } }, { "bottle-vapor", { 500, 1000 } },
        { "green-vapor", { 700, 1000 } }, { "pumpkin-candy", { 900, 1000 } }, { "jack-olantern-lrg", { 1400, 1200 } },
        { "gargoyle", { 900, 1000 } }, { "gargoyle-02", { 900, 1000 } }, { "gargoyle-03", { 900, 1000 } }, { "gargoyle-04", { 900, 1000 } },
        { "gargoyle-05", { 900, 1000 } }, { "c_skull01", { 366, 420 } }, { "skull", { 700, 800 } }, { "skull2", { 700, 800 } },
    };
    // The exact lookup runs before the fallbacks, so "victorian-ghost" keeps its 600×1200 entry
    // rather than the generic ghost size.
    const auto it = sizes.find (n);
    if (it != sizes.end())
        return it->second;
    // Pumpkins not in the table share one size. Other names containing "ghost", such as "01-ghost"
    // or "c_ghost04", get a tall 800×1000 canvas. Anything else gets a 900 square.
    if (n.startsWith ("c_pumpkin")) return { 900, 800, true };
    if (n.contains ("ghost"))       return { 800, 1000, true };
    return { 900, 900, true };
}

juce::Image drawObject (const juce::String& name)
{
    const ObjectLayout layout = describeObject (name);
    // The final true clears the new image, so alpha pieces start fully transparent.
    juce::Image image (layout.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, layout.width, layout.height, true);
    juce::Graphics g (image);
    // Opaque pieces have no transparency, so they are filled with a near-black background before
    // drawing.
    if (! layout.hasAlpha)
        g.fillAll (juce::Colour (0xff101014));
    // Alpha pieces get an inset of 3% of the shorter side so strokes do not touch the edge. For
    // 1200×800 that is 24 px on every side, leaving 1152×752 to draw in. Opaque scenery uses no
    // margin so it fills its rectangle.
    const float margin = layout.hasAlpha ? 0.03f * (float) juce::jmin (layout.width, layout.height) : 0.0f;
    drawNamed (g, image.getBounds().toFloat().reduced (margin), name);
    return image;
}
}
