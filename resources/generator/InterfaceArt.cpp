// Flat interface art: buttons with their down, hover and active states, tab and tool icons,
// segment and slider pieces, panels and shadows, all at twice their display size.
#include "AssetArt.h"

#include <map>

namespace assetgen
{
namespace
{
    // Shared palette: the first four are button faces for the normal, down, hover and active
    // states, kGlyph is the light ink for symbols and outlines, and kPanel is the dark fill of
    // panels and of the back sheet in drawShape.
    const juce::Colour kFace (0xff565a64), kDown (0xff34373e), kHover (0xff6c717c),
                       kActive (0xffe8821e), kGlyph (0xffeeeeee), kPanel (0xff2b2d33);

    // Case-insensitive substring test anywhere in the name, so a word also matches inside longer
    // words and in any letter case.
    bool has (const juce::String& name, const char* word) { return name.containsIgnoreCase (word); }

    enum class State { normal, down, hover, active, disabled };

    // Order matters: "disabled" is tested first, and "inactive" before "active" because it
    // contains "active" and would otherwise count as active. A name ending in "2" counts as
    // active, so "activity-window2" is active while "activity-window" is normal.
    State stateOf (const juce::String& n)
    {
        if (has (n, "disabled")) return State::disabled;
        if (has (n, "inactive")) return State::normal;
        if (has (n, "active") || has (n, "selected") || has (n, "pressed") || n.endsWith ("2")) return State::active;
        if (has (n, "down") || has (n, "over")) return State::down;
        if (has (n, "hover")) return State::hover;
        return State::normal;
    }

    // Names holding "blu" or "Cyan" (any case, so "blue" too) get a blue face whatever the state:
    // darker when down or active, lighter otherwise, and not faded when disabled. For example,
    // "Button_Cyan_Left_Active" is active and gets 0xff1f5fa8.
    juce::Colour faceFor (State s, const juce::String& n)
    {
        if (has (n, "blu") || has (n, "Cyan"))
            return s == State::down || s == State::active ? juce::Colour (0xff1f5fa8) : juce::Colour (0xff3a86d8);
        switch (s)
        {
            case State::down:     return kDown;
            case State::hover:    return kHover;
            case State::active:   return kActive;
            // Disabled faces keep the normal colour at 45% opacity.
            case State::disabled: return kFace.withAlpha (0.45f);
            case State::normal:   break;
        }
        return kFace;
    }

    /** Symbols drawn as paths: the interface font has no fitting character for them. */
    enum class Shape { none, toFront, toBack, cropMarks, hand, lasso, overlappingSquares };

    /** The symbol of the images whose name holds the word: a character of the interface
        font (glyph) or a shape. The first rule whose word a name holds wins. */
    struct Rule { const char* word; const char* glyph; Shape shape = Shape::none; };
    // Searched in array order by symbolRuleFor, so a word contained in another must come after it:
    // "save-preset" precedes "save", "unlock" precedes "lock", "zoom-in" and "zoom-out" precede
    // "zoom", and the "share_" entries precede "share". Each entry gives either a UTF-8 glyph
    // string or a shape.
    const Rule kSymbolRules[] = {
        // Both images of the pan tool (the top bar's and the tool strip's) show the hand.
        { "tool_pan", nullptr, Shape::hand }, { "tool_move", nullptr, Shape::hand },
        { "save-preset", "+" }, { "random-style", "\xe2\x9a\x84" },
        { "undo", "\xe2\x86\xb6" }, { "redo", "\xe2\x86\xb7" }, { "zoom-in", "+" }, { "zoom-out", "\xe2\x88\x92" },
        { "arrowL", "\xe2\x97\x80" }, { "arrow-left", "\xe2\x97\x80" }, { "arrowR", "\xe2\x96\xb6" }, { "arrow-right", "\xe2\x96\xb6" },
        { "arrow-up", "\xe2\x96\xb2" }, { "arrow_up", "\xe2\x96\xb2" }, { "arrow-down", "\xe2\x96\xbc" }, { "arrow_down", "\xe2\x96\xbc" },
        { "close", "\xe2\x9c\x95" }, { "delete", "\xe2\x9c\x95" }, { "clear", "\xe2\x9c\x95" }, { "add", "+" },
        { "reset", "\xe2\x9f\xb2" }, { "info", "i" }, { "save", "\xe2\x86\x93" }, { "crop", nullptr, Shape::cropMarks },
        { "brush", "\xe2\x9c\x8e" }, { "eraser", "\xe2\x8c\xab" }, { "eye", "\xe2\x97\x89" }, { "light", "\xe2\x98\x80" },
        { "text", "T" }, { "cloud", "\xe2\x98\x81" }, { "rain", "\xe2\x98\x82" }, { "snowflake", "\xe2\x9d\x84" },
        { "quillmere", "\xe2\x98\xbe" }, { "funobject", "\xe2\x98\x85" }, { "adjust", "\xe2\x89\xa1" }, { "style", "\xe2\x9c\xb1" },
        { "selection", "\xe2\xac\x9a" }, { "to-front", nullptr, Shape::toFront }, { "to-back", nullptr, Shape::toBack },
        { "random", "\xe2\x9a\x84" },
        { "orig", "\xe2\x97\x90" }, { "home", "\xe2\x8c\x82" }, { "rotate", "\xe2\x86\xbb" },
        { "unlock", "\xe2\x97\x8b" }, { "lock", "\xe2\x97\x8f" }, { "show", "\xe2\x97\x89" },
        { "hide", "\xe2\x97\x8c" }, { "photo", "\xe2\x96\xa3" }, { "image", "\xe2\x96\xa3" }, { "print", "\xe2\x96\xa4" },
        { "share_fb", "f" }, { "share_tweet", "t" }, { "share_tmblr", "t" }, { "share_flkr", "\xe2\x97\x8f\xe2\x97\x8f" },
        { "share_instagram", "\xe2\x97\x8e" }, { "share_mms", "\xe2\x9c\x89" }, { "share_contact", "\xe2\x98\xba" },
        { "share_newsletter", "\xe2\x96\xa4" }, { "share_korv", "\xe2\x8c\x82" }, { "share_unknown", "?" },
        { "mail", "\xe2\x9c\x89" }, { "settings", "\xe2\x9a\x99" },
        { "duplicate", nullptr, Shape::overlappingSquares }, { "clone", nullptr, Shape::overlappingSquares },
        { "ellipse", "\xe2\x97\xaf" }, { "lasso", nullptr, Shape::lasso }, { "flip-h", "\xe2\x87\x86" }, { "flip-v", "\xe2\x87\x85" },
        { "border", "\xe2\x96\xa2" }, { "vignette", "\xe2\x97\x8e" }, { "texture", "\xe2\x96\xa6" }, { "color", "\xe2\x97\x95" },
        { "overlay", "\xe2\x97\xa7" }, { "spotlight", "\xe2\x97\x8e" }, { "diagnol", "\xe2\x95\xb1" }, { "layer", "\xe2\x96\xa4" },
        { "share", "\xe2\x87\xaa" }, { "fx", "f" }, { "focus", "\xe2\x8a\x99" }, { "content", "\xe2\x96\xa4" },
        { "freeform", "\xe2\x88\xbf" }, { "keyboard", "\xe2\x8c\xa8" }, { "calender", "\xe2\x96\xa6" }, { "align_left", "\xe2\x89\xa1" },
        { "align_right", "\xe2\x89\xa1" }, { "align_center", "\xe2\x89\xa1" }, { "zoom", "\xe2\x8a\x95" }, { "products", "\xe2\x96\xa6" },
        { "take-pict", "\xe2\x97\x89" }, { "get", "\xe2\x96\xa3" }, { "placement", "\xe2\x9c\xa5" }, { "object", "\xe2\x98\x85" },
    };

    /** Symbols drawn outside the rules: the busy arrow and the object handles' turn and close. */
    const char* const kBusySymbol = "\xe2\x9f\xb3";
    // The rotate and close symbols mark the object handles drawn in drawFunItemUiImage; all three
    // fixed symbols are included in interfaceSymbols.
    const char* const kRotateSymbol = "\xe2\x86\xbb";
    const char* const kCloseSymbol = "\xe2\x9c\x95";

    /** The rule for the image's meaning, or null for an image without a symbol. */
    const Rule* symbolRuleFor (const juce::String& n)
    {
        // Linear scan; the first entry whose word occurs anywhere in the name, in any case, wins.
        // "butn_unlock" takes the "unlock" rule.
        for (const auto& r : kSymbolRules)
            if (has (n, r.word))
                return &r;
        return nullptr;
    }

    /** The hand of the pan tool, raised and open, filling the unit square. */
    juce::Path openHand()
    {
        // Built in unit coordinates for drawShape to scale. Four fingers 0.12 wide at a 0.16 pitch
        // from x 0.27 each run from their own top down to y 0.6; the second, with its top at 0.07,
        // is the longest at 0.53. They sit over a palm 0.6 wide that spans y 0.46 to 0.96.
        juce::Path hand;
        const float fingerTops[] = { 0.16f, 0.07f, 0.11f, 0.22f };
        const float fingerWidth = 0.12f, pitch = 0.16f, left = 0.27f;
        for (int i = 0; i < 4; ++i)
            hand.addRoundedRectangle (left + pitch * (float) i, fingerTops[i], fingerWidth, 0.6f - fingerTops[i], fingerWidth * 0.5f);
        hand.addRoundedRectangle (left, 0.46f, pitch * 3.0f + fingerWidth, 0.5f, 0.16f);
        juce::Path thumb;
        // The thumb is made around the origin, near its lower end, so the -0.6 radian rotation
        // turns it about that end before it is moved to (0.32, 0.76) at the palm's lower left.
        thumb.addRoundedRectangle (-0.065f, -0.36f, 0.13f, 0.4f, 0.065f);
        hand.addPath (thumb, juce::AffineTransform::rotation (-0.6f).translated (left + 0.05f, 0.76f));
        return hand;
    }

    /** Draws a shape symbol in the ink, centred in r at the size a font symbol would have. */
    void drawShape (juce::Graphics& g, Shape shape, juce::Rectangle<float> r, juce::Colour ink)
    {
        // The sheet pair uses its own layout and returns early, so the unit-square setup below
        // serves only the other shapes.
        if (shape == Shape::toFront || shape == Shape::toBack)
        {
            // Two overlapping sheets, the chosen one filled: drawn over the other for "to front",
            // under it for "to back" (the other's face then hides part of it).
            const float side = juce::jmin (r.getWidth(), r.getHeight()) * 0.42f;
            const juce::Rectangle<float> chosen (r.getCentreX() - side * 0.85f, r.getCentreY() - side * 0.15f, side, side);
            const juce::Rectangle<float> other (r.getCentreX() - side * 0.15f, r.getCentreY() - side * 0.85f, side, side);
            const float line = juce::jmax (2.0f, side * 0.12f);
            auto drawOther = [&]
            {
                g.setColour (kPanel);
                g.fillRect (other);
                g.setColour (ink);
                g.drawRect (other, line);
            };
            if (shape == Shape::toFront)
                drawOther();
            g.setColour (ink);
            g.fillRect (chosen);
            if (shape == Shape::toBack)
                drawOther();
            return;
        }

        // The box matches the font size glyph rules get, jmin(h*0.62, w*0.7), shrunk to 82%. A 60
        // x 54 tool gives jmin(33.5, 42) * 0.82, about 27.5 px.
        const float side = juce::jmin (r.getHeight() * 0.62f, r.getWidth() * 0.7f) * 0.82f;
        const auto box = r.withSizeKeepingCentre (side, side);
        // Paths below are written in the unit square and mapped into the box by this transform.
        const auto toBox = juce::AffineTransform::scale (side).translated (box.getX(), box.getY());
        // The line is at least 2 px, otherwise 12% of the box side, with mitered joins and square
        // ends for sharp corners.
        const juce::PathStrokeType stroke (juce::jmax (2.0f, side * 0.12f), juce::PathStrokeType::mitered, juce::PathStrokeType::square);
        g.setColour (ink);
        juce::Path p;
        switch (shape)
        {
            case Shape::cropMarks:
                // Two interlocking corners, the marks of a crop frame.
                p.startNewSubPath (0.25f, 0.0f);
                p.lineTo (0.25f, 0.75f);
                p.lineTo (1.0f, 0.75f);
                p.startNewSubPath (0.0f, 0.25f);
                p.lineTo (0.75f, 0.25f);
                p.lineTo (0.75f, 1.0f);
                g.strokePath (p, stroke, toBox);
                break;
            case Shape::hand:
                g.fillPath (openHand(), toBox);
                break;
            case Shape::lasso:
                // A rope loop with its end hanging from the knot.
                p.addEllipse (0.06f, 0.04f, 0.88f, 0.56f);
                // The loop takes a plain stroke of the same thickness; the hanging end below gets
                // rounded joins and ends.
                g.strokePath (p, juce::PathStrokeType (stroke.getStrokeThickness()), toBox);
                p.clear();
                p.startNewSubPath (0.3f, 0.57f);
                p.cubicTo (0.18f, 0.72f, 0.46f, 0.8f, 0.3f, 0.98f);
                g.strokePath (p, juce::PathStrokeType (stroke.getStrokeThickness(), juce::PathStrokeType::curved, juce::PathStrokeType::rounded), toBox);
                // A knot disc 0.18 of the box across, centred where the end leaves the loop.
                g.fillEllipse (juce::Rectangle<float> (0.18f, 0.18f).withCentre ({ 0.3f, 0.57f }).transformedBy (toBox));
                break;
            case Shape::overlappingSquares:
                // Two outlined squares, one over the other's corner: the copy and its original.
                p.addRectangle (0.0f, 0.0f, 0.64f, 0.64f);
                p.addRectangle (0.36f, 0.36f, 0.64f, 0.64f);
                g.strokePath (p, stroke, toBox);
                break;
            // The sheet shapes already returned above, and none draws nothing.
            case Shape::none:
            case Shape::toFront:
            case Shape::toBack:
                break;
        }
    }

    /** Pixel sizes the interface code relies on (its layouts use half of them). */
    const std::map<juce::String, juce::Point<int>>& knownSizes()
    {
        // Built once, on the first call, by an immediately invoked lambda. Lookups are exact,
        // whole-name and case-sensitive, unlike the substring tests elsewhere in this file.
        static const std::map<juce::String, juce::Point<int>> sizes = []
        {
            std::map<juce::String, juce::Point<int>> m;
            // Gives every listed name the same size; a name listed twice would keep the later
            // size.
            auto set = [&m] (std::initializer_list<const char*> names, int w, int h) { for (auto* n : names) m[n] = { w, h }; };
            set ({ "box_big_drag_here" }, 116, 116);
            set ({ "butn_close", "butn_clone", "butn_lock", "butn_unlock", "butn_edit", "butn_reset" }, 46, 46);
            set ({ "butn_tool", "butn_tool-down", "tool_pan-clear", "tool_pan-hover", "tool_pan-down" }, 102, 60);
            set ({ "Notify_Number_Circle" }, 26, 26);
            set ({ "butn_calender" }, 50, 40);
            set ({ "align_left", "align_center", "align_right" }, 62, 54);
            set ({ "buttonArrowR", "buttonArrowR-down", "buttonArrowR-hover" }, 24, 28);
            set ({ "check_box_square_active", "check_box_square_inactive", "check_box_circle_active", "check_box_circle_inactive" }, 32, 32);
            set ({ "ui_slider-thumb" }, 46, 46);
            set ({ "ui_slider_thumb_phone" }, 38, 38);
            set ({ "activity-window", "activity-window2" }, 472, 338);
            set ({ "Activity_Indicator", "Activity_Indicator_Still" }, 130, 130);
            set ({ "tool_divider_1", "tool_divider_2or4" }, 502, 94);   // the tool row's 251 x 47
            set ({ "icon_vert_divider" }, 4, 40);                       // the tool bar's 2 x 20 line
            set ({ "butn_blu-dialog-r", "butn_blu-dialog-r-down", "butn_blk-dialog-r", "butn_blk-dialog-r-down",
                   "butn_iphone-dialog", "butn_iphone-dialog-down" }, 194, 62);
            set ({ "butn_blk-dialog-long", "butn_blk-dialog-long-down" }, 386, 62);
            set ({ "breaker-bar_share" }, 294, 2);
            set ({ "ShareTableButton_Down", "ShareTableButton_Normal" }, 516, 72);
            set ({ "shadow-preset" }, 220, 220);
            set ({ "ImageListBorder" }, 108, 108);
            set ({ "Thumbnail_Number-Circle" }, 60, 59);
            set ({ "shadow-image-list" }, 110, 110);
            set ({ "drag-image-here" }, 544, 544);
            set ({ "bar_top-shadow" }, 82, 16);
            set ({ "ui_rpanel-top-left", "ui_rpanel-top-right", "ui_bpanel-left", "ui_bpanel-right",
                   "ui_rpanel-bottom-left", "ui_rpanel-bottom-right" }, 52, 54);
            set ({ "ui_rpanel-top-center", "ui_bpanel-center", "ui_rpanel-bottom-center" }, 118, 54);
            set ({ "ui_inset-rpanel-top", "ui_inset-rpanel-center", "ui_inset-rpanel-bottom" }, 446, 54);
            set ({ "doc_shadow-up-L", "doc_shadow-up-R", "doc_shadow-low-L", "doc_shadow-low-R",
                   "doc_shadow-cntr-T", "doc_shadow-cntr-B", "doc_shadow-cntr-L", "doc_shadow-cntr-R" }, 44, 44);
            set ({ "Button_Cyan_Left", "Button_Cyan_Center", "Button_Cyan_Right", "Button_Cyan_Left_Active",
                   "Button_Cyan_Center_Active", "Button_Cyan_Right_Active" }, 12, 54);
            return m;
        }();
        return sizes;
    }

    // Exact entries win first. After that, prefix and substring rules run in order and the first
    // match decides, so narrower tests must come first. "icon_Mtab_home" is 48 x 48 while other
    // "icon_" names are 64 x 64, and "seg_small_" is tested before "seg_".
    juce::Point<int> sizeFor (const juce::String& n)
    {
        if (const auto known = knownSizes().find (n); known != knownSizes().end())
            return known->second;
        if (n.startsWith ("icon_Mtab_"))     return { 48, 48 };
        // Case-insensitive: a page name holding "phone" is 640 x 1136, one holding "ipad" is 1536
        // x 1152, and any other is 1600 x 1000.
        if (n.startsWith ("Tindlewick_Wizard_Page_1")) return has (n, "Phone") ? juce::Point<int> { 640, 1136 }
                                                         : (has (n, "iPad") ? juce::Point<int> { 1536, 1152 } : juce::Point<int> { 1600, 1000 });
        if (n == "BackgroundTile")           return { 256, 256 };
        // The two exact activity window names have known sizes; any other name with this prefix is
        // 400 x 200.
        if (n.startsWith ("activity-window")) return { 400, 200 };
        if (n.startsWith ("icon_"))          return { 64, 64 };
        if (n.startsWith ("share_scrollview") || n.startsWith ("share_brushed") || n.startsWith ("share_TitleBar")) return { 256, 64 };
        if (n.startsWith ("share_"))         return { 120, 120 };
        if (n.startsWith ("seg_small_"))     return { 12, 44 };   // caps and middle of a 22-pixel segment
        if (n.startsWith ("seg_"))           return { 12, 54 };   // of a 27-pixel one
        if (n.startsWith ("ui_slider-thumb") || n.startsWith ("ui_slider_thumb")) return { 40, 40 };
        if (n.startsWith ("ui_slider"))      return { 16, 12 };
        // Any shadow name not listed exactly is sized here, before the panel and button prefixes
        // are checked.
        if (has (n, "shadow"))               return { 32, 32 };
        if (n.startsWith ("ui_rpanel") || n.startsWith ("ui_inset") || n.startsWith ("ui_bpanel")) return { 48, 48 };
        // The preset drawer's effect tiles and their bar: 107 x 28 on screen, the tiles as
        // wide as half their image.
        if (n.startsWith ("butn-style-bar")) return { 214, 56 };
        // The drawer's and the adjust area's arrow buttons: 41 x 30 on screen.
        if (n.startsWith ("ui_arrow"))       return { 82, 60 };
        if (n.startsWith ("Button_") || n.startsWith ("tab-")) return { 40, 60 };
        if (n.startsWith ("butn_") || n.startsWith ("butn-") || has (n, "Button")) return { 120, 60 };
        if (n.startsWith ("tool_divider"))   return { 470, 94 };
        if (n.startsWith ("tool_"))          return { 60, 54 };
        if (n.startsWith ("check_box"))      return { 36, 36 };
        if (n.startsWith ("crop-circle"))    return { 40, 40 };
        if (n.startsWith ("layer") || n.startsWith ("sublayer")) return { 64, 64 };
        if (has (n, "bar") || has (n, "divider") || has (n, "breaker")) return { 64, 16 };
        // Names matching no rule are 64 x 64.
        return { 64, 64 };
    }

    // Fonts scale with the page height, so a 1000 px page gets a 70 px title and 40 px step text.
    // The title is one fitted line at the top of an 8% inset. The steps fill a band inset 12% from
    // the sides and 30% from the top and bottom, up to eight lines.
    void drawPage (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& n)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1d2230), r.getX(), r.getY(), juce::Colour (0xff3b2a4a), r.getRight(), r.getBottom(), false));
        g.fillRect (r);
        g.setColour (kActive);
        g.setFont (sansFont (r.getHeight() * 0.07f, true));
        g.drawFittedText ("Welcome to Quillmere", r.reduced (r.getWidth() * 0.08f).toNearestInt(), juce::Justification::centredTop, 1);
        g.setColour (kGlyph);
        g.setFont (sansFont (r.getHeight() * 0.04f, false));
        g.drawFittedText ("1. Get a photo\n2. Choose a scene preset\n3. Add Halloween objects and move them around\n4. Save your photo",
                          r.reduced (r.getWidth() * 0.12f, r.getHeight() * 0.3f).toNearestInt(), juce::Justification::centredLeft, 8);
    }
}

// Collects every symbol string this file passes to drawSymbol: the three fixed symbols first, then
// each rule's glyph in table order. Shape rules add nothing, and a glyph shared by several rules
// is appended once per rule.
juce::String interfaceSymbols()
{
    juce::String all = juce::String::fromUTF8 (kBusySymbol) + juce::String::fromUTF8 (kRotateSymbol) + juce::String::fromUTF8 (kCloseSymbol);
    for (const auto& r : kSymbolRules)
        if (r.glyph != nullptr)
            all += juce::String::fromUTF8 (r.glyph);
    return all;
}

juce::Image drawInterfaceImage (const juce::String& n, bool& asJpeg)
{
    // Only the background tile and the wizard pages are flagged for JPEG. They are made as RGB
    // images with no alpha channel, and all others as cleared ARGB.
    asJpeg = n == "BackgroundTile" || n.startsWith ("Tindlewick_Wizard_Page_1");
    const auto size = sizeFor (n);
    juce::Image image (asJpeg ? juce::Image::RGB : juce::Image::ARGB, size.x, size.y, true);
    juce::Graphics g (image);
    const auto r = image.getBounds().toFloat();
    // Derived once from the name and used by the button slice, circle and generic button branches
    // below.
    const State state = stateOf (n);

    // Branches are tried in order and the first that fits draws and returns, so exact names and
    // specific prefixes come before the broad substring tests near the end.
    if (n.startsWith ("Tindlewick_Wizard_Page_1")) { drawPage (g, r, n); return image; }
    if (n == "BackgroundTile")
    {
        g.fillAll (juce::Colour (0xff2e3036));
        // A fixed seed makes each run draw the same speckle: 900 white squares 2 px wide at
        // positions 0..255, each at 2% to 5% opacity.
        juce::Random random (7);
        for (int i = 0; i < 900; ++i)
        {
            g.setColour (juce::Colours::white.withAlpha (0.02f + 0.03f * random.nextFloat()));
            g.fillRect ((float) random.nextInt (256), (float) random.nextInt (256), 2.0f, 2.0f);
        }
        return image;
    }
    if (n == "Notify_Number_Circle")
    {
        // A badge behind a light number.
        g.setColour (juce::Colour (0xffd8332a));
        // Inset so the anti-aliased rim stays inside the 26 px image.
        g.fillEllipse (r.reduced (1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.drawEllipse (r.reduced (1.5f), 1.5f);
        return image;
    }
    if (n == "Thumbnail_Number-Circle")
    {
        // A dark badge under a tile's light number.
        g.setColour (juce::Colours::black.withAlpha (0.62f));
        g.fillEllipse (r.reduced (2.0f));
        g.setColour (kGlyph.withAlpha (0.85f));
        g.drawEllipse (r.reduced (3.0f), 3.0f);
        return image;
    }
    if (n == "ImageListBorder")
    {
        // The selection frame of a thumbnail: an accent outline, clear inside.
        g.setColour (kActive);
        g.drawRoundedRectangle (r.reduced (4.0f), 8.0f, 6.0f);
        return image;
    }
    if (n.startsWith ("butn-style-bar"))
    {
        // A light bar; its tiles are pieces of it ("-l" tiles end in a divider), the active
        // tile a dark pressed face for a white title with an accent line under it.
        const bool activeTile = has (n, "active");
        g.setGradientFill (juce::ColourGradient (activeTile ? juce::Colour (0xff4d515a) : juce::Colour (0xffe2e2e2), 0, 0,
                                                 activeTile ? juce::Colour (0xff2f3238) : juce::Colour (0xffb9b9b9), 0, r.getHeight(), false));
        g.fillRect (r);
        g.setColour (juce::Colours::white.withAlpha (activeTile ? 0.12f : 0.6f));
        g.fillRect (0.0f, 0.0f, r.getWidth(), 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, r.getHeight() - 2.0f, r.getWidth(), 2.0f);
        if (activeTile)
        {
            g.setColour (kActive);
            g.fillRect (8.0f, r.getHeight() - 7.0f, r.getWidth() - 16.0f, 4.0f);
        }
        if (has (n, "-l"))
        {
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRect (r.getWidth() - 2.0f, 6.0f, 2.0f, r.getHeight() - 12.0f);
        }
        if (has (n, "-r"))
        {
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.fillRect (0.0f, 6.0f, 2.0f, r.getHeight() - 12.0f);
        }
        return image;
    }
    if (n.startsWith ("Button_") && (has (n, "_Left") || has (n, "_Center") || has (n, "_Right")))
    {
        // One slice of a three-slice button: the caps are the rounded ends of one face and
        // the centre a flat strip of its middle, so the slices join into one button at any width.
        const float sliceWidth = r.getWidth();
        // The slice is a window onto a face four slices wide: offset 0 shows the left rounded end,
        // 3 widths the right end, and 1.5 widths a flat stretch in the middle. The radius is
        // capped at one slice minus a pixel so each end fits in its cap; a 12 x 54 slice has a
        // face 50 high and a radius of jmin(11, 15) = 11.
        const juce::Rectangle<float> whole (0.0f, 0.0f, sliceWidth * 4.0f, r.getHeight());
        const float offset = has (n, "_Left") ? 0.0f : (has (n, "_Right") ? sliceWidth * 3.0f : sliceWidth * 1.5f);
        g.addTransform (juce::AffineTransform::translation (-offset, 0.0f));
        const auto face = whole.reduced (1.0f, 2.0f);
        const float corner = juce::jmin (sliceWidth - 1.0f, face.getHeight() * 0.3f);
        g.setGradientFill (juce::ColourGradient (faceFor (state, n).brighter (0.15f), 0, face.getY(),
                                                 faceFor (state, n).darker (0.2f), 0, face.getBottom(), false));
        g.fillRoundedRectangle (face, corner);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawRoundedRectangle (face, corner, 1.5f);
        return image;
    }
    if (n.startsWith ("seg_"))
    {
        // Pieces of a row of joined segments: the row's outer ends are rounded caps, the
        // joins flat, with a dark line where a segment ends.
        const bool activeSegment = has (n, "active");
        const juce::Colour face = activeSegment ? juce::Colour (0xff2f7fd0) : juce::Colour (0xff4a4e57);
        const bool outerLeft = has (n, "_L_left"), outerRight = has (n, "_R_right");
        const float width = r.getWidth();
        // Outer-left pieces view the left end of a 3-width body starting at 0, and outer-right
        // pieces view the right end of one starting at -2 widths and ending at the image's right
        // edge. Other pieces view the middle of a 5-width body from -2 to 3 widths, so both
        // rounded ends lie outside and the piece is flat; with width 12 that body runs from -24 to
        // 36.
        const juce::Rectangle<float> whole (outerLeft ? 0.0f : -width * 2.0f, 0.0f, width * (outerLeft || outerRight ? 3.0f : 5.0f), r.getHeight());
        const auto body = whole.reduced (1.0f, 2.0f);
        g.setGradientFill (juce::ColourGradient (face.brighter (0.15f), 0, body.getY(), face.darker (0.2f), 0, body.getBottom(), false));
        g.fillRoundedRectangle (body, juce::jmin (width - 1.0f, body.getHeight() * 0.3f));
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawRoundedRectangle (body, juce::jmin (width - 1.0f, body.getHeight() * 0.3f), 1.5f);
        // Pieces that end a segment get a 1 px line at the right edge, in the dark outline colour
        // still set.
        if (has (n, "_L_right") || has (n, "_C_right"))
            g.fillRect (r.getRight() - 1.0f, body.getY(), 1.0f, body.getHeight());
        return image;
    }
    if (n.startsWith ("Activity_Indicator"))
    {
        // A ring of twelve bars fading round the circle; the still frame shows them even.
        const bool still = n.endsWith ("Still");
        // Twelve bars 30 degrees apart, each reaching from 8% to 34% of the height below the top
        // and rotated about the centre. Opacity rises from 0.15 for the first bar to 1.0 for the
        // twelfth, or is 0.6 for all bars in the still frame.
        for (int i = 0; i < 12; ++i)
        {
            g.setColour (kGlyph.withAlpha (still ? 0.6f : 0.15f + 0.85f * (float) i / 11.0f));
            const auto t = juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::twoPi / 12.0f, r.getCentreX(), r.getCentreY());
            juce::Path bar;
            bar.addRoundedRectangle (r.getCentreX() - r.getWidth() * 0.04f, r.getY() + r.getHeight() * 0.08f, r.getWidth() * 0.08f, r.getHeight() * 0.26f, r.getWidth() * 0.04f);
            g.fillPath (bar, t);
        }
        return image;
    }
    if (has (n, "shadow"))
    {
        // Radial gradient (last argument true): 45% black at the centre fading to clear at the
        // distance of the top-left corner.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), r.getCentreX(), r.getCentreY(),
                                                 juce::Colours::transparentBlack, r.getX(), r.getY(), true));
        g.fillRect (r);
        return image;
    }
    // Track pieces are pills half the image height, so a 16 x 12 piece keeps its middle 6 px with
    // 3 px rounding. Names holding "blue" are blue; the others take the down colour.
    if (n.startsWith ("ui_slider") && ! has (n, "thumb"))
    {
        g.setColour (has (n, "blue") ? juce::Colour (0xff3c8ee0) : kDown);
        g.fillRoundedRectangle (r.reduced (0, r.getHeight() * 0.25f), r.getHeight() * 0.25f);
        return image;
    }
    if (has (n, "thumb") || n.startsWith ("check_box") || n.startsWith ("crop-circle") || n.startsWith ("open_circle")
        || has (n, "Circle") || has (n, "dot") || n == "HueSelection")
    {
        // Inset 10% per side. Check boxes are dark unless active, and other round pieces take the
        // accent when active and the light ink otherwise. Names holding "square" get a rounded
        // square instead of a disc.
        const auto c = r.reduced (r.getWidth() * 0.1f);
        g.setColour (n.startsWith ("check_box") && state != State::active ? kDown : (state == State::active ? kActive : kGlyph));
        if (has (n, "square")) g.fillRoundedRectangle (c, 4.0f); else g.fillEllipse (c);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        if (has (n, "square")) g.drawRoundedRectangle (c, 4.0f, 2.0f); else g.drawEllipse (c, 2.0f);
        return image;
    }
    if (n.startsWith ("activity-window") || (n.startsWith ("ui_") && ! n.startsWith ("ui_arrow")) || n.startsWith ("layer_bar") || n.startsWith ("share_scrollview")
        || n.startsWith ("share_brushed") || n.startsWith ("share_TitleBar") || has (n, "panel") || has (n, "bkgnd")
        || has (n, "Background") || has (n, "box_") || n == "ImageListBorder")
    {
        g.setColour (kPanel.withAlpha (0.94f));
        // The corner is 10 px or a fifth of the height, whichever is smaller, so short strips get
        // small corners.
        g.fillRoundedRectangle (r.reduced (1.0f), juce::jmin (10.0f, r.getHeight() * 0.2f));
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (r.reduced (1.5f), juce::jmin (10.0f, r.getHeight() * 0.2f), 1.5f);
        // Names holding box_big_drag get the busy symbol at half the image height over the panel.
        if (n.startsWith ("Activity_Indicator") || n.startsWith ("box_big_drag"))
        {
            g.setColour (kGlyph);
            drawSymbol (g, juce::String::fromUTF8 (kBusySymbol), r, r.getHeight() * 0.5f, n);
        }
        return image;
    }
    if (has (n, "bar") || has (n, "divider") || has (n, "breaker") || has (n, "gripper") || has (n, "swipe"))
    {
        g.setGradientFill (juce::ColourGradient (kHover, 0, 0, kDown, 0, r.getHeight(), false));
        // Dividers and breakers taller than 4 px are cut to the middle 16% of their height, so a
        // 64 x 16 divider becomes a strip about 2.6 px high. Everything else, including a 2 px
        // breaker, fills the whole image.
        const bool thinLine = (has (n, "divider") || has (n, "breaker")) && r.getHeight() > 4.0f;
        g.fillRect (r.reduced (0, r.getHeight() * (thinLine ? 0.42f : 0.0f)));
        return image;
    }

    // Buttons, tabs, tools and icons: a rounded face in the state's colour and a symbol.
    const float corner = juce::jmin (r.getWidth(), r.getHeight()) * 0.22f;
    const auto face = r.reduced (2.0f);
    // Icon-like names get no button face. In the normal state only the symbol is drawn, and in
    // other states a translucent tint of the state colour. tool_main and tool_button names count
    // as icons here but still get the full face.
    const bool isIcon = n.startsWith ("icon") || n.startsWith ("tool") || n.startsWith ("share_") || n.startsWith ("layer")
                        || n.startsWith ("sublayer") || n.startsWith ("Phone_") || n.startsWith ("tab_") || n.startsWith ("align")
                        || n.startsWith ("Ellipse") || n == "eyedropper_cursor" || n == "funStuffrotate";
    if (! isIcon || n.startsWith ("tool_main") || n.startsWith ("tool_button"))
    {
        g.setGradientFill (juce::ColourGradient (faceFor (state, n).brighter (0.15f), 0, face.getY(), faceFor (state, n).darker (0.2f), 0, face.getBottom(), false));
        g.fillRoundedRectangle (face, corner);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawRoundedRectangle (face, corner, 1.5f);
    }
    else if (state != State::normal)
    {
        // The active tint is 35% opaque; the other states are 60%.
        g.setColour (faceFor (state, n).withAlpha (state == State::active ? 0.35f : 0.6f));
        g.fillRoundedRectangle (face, corner);
    }
    if (const Rule* rule = symbolRuleFor (n))
    {
        // Active icons draw their symbol in a lightened accent, since they have no solid active
        // face; buttons keep the light ink.
        const auto ink = isIcon && state == State::active ? kActive.brighter (0.4f) : kGlyph;
        if (rule->shape != Shape::none)
            drawShape (g, rule->shape, r, ink);
        else
        {
            g.setColour (ink);
            // The font size is the smaller of 62% of the height and 70% of the width, so a 120 x
            // 60 button gets jmin(37.2, 84) = 37.2.
            drawSymbol (g, juce::String::fromUTF8 (rule->glyph), r, juce::jmin (r.getHeight() * 0.62f, r.getWidth() * 0.7f), n);
        }
    }
    return image;
}

// Draws the text editing panels and the object handles here; every other name falls through to
// drawInterfaceImage, and its JPEG flag is discarded.
juce::Image drawFunItemUiImage (const juce::String& n)
{
    bool asJpeg = false;
    if (n.startsWith ("text-editor") || n == "text-bar")
    {
        // text-bar is 640 x 88; the other text-editor images are 640 x 480.
        juce::Image image (juce::Image::ARGB, n == "text-bar" ? 640 : 640, n == "text-bar" ? 88 : 480, true);
        juce::Graphics g (image);
        // The editor background is more see-through (80% opaque) than the other text panels (96%).
        g.setColour (kPanel.withAlpha (n == "text-editor_bkgnd" ? 0.8f : 0.96f));
        g.fillRoundedRectangle (image.getBounds().toFloat().reduced (2.0f), 16.0f);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.drawRoundedRectangle (image.getBounds().toFloat().reduced (3.0f), 16.0f, 2.0f);
        return image;
    }
    if (n.startsWith ("FunStuff-close") || n == "funStuffrotate")
    {
        juce::Image image (juce::Image::ARGB, 56, 56, true);
        juce::Graphics g (image);
        // Names ending in "over" get the accent fill. The 48 px disc sits 4 px in from each edge
        // of the 56 px image, with the symbol drawn 30 px over it.
        g.setColour (n.endsWith ("over") ? kActive : juce::Colour (0xff202020));
        g.fillEllipse (4, 4, 48, 48);
        g.setColour (juce::Colours::white);
        g.drawEllipse (4, 4, 48, 48, 3.0f);
        drawSymbol (g, juce::String::fromUTF8 (n == "funStuffrotate" ? kRotateSymbol : kCloseSymbol), image.getBounds().toFloat(), 30.0f, n);
        return image;
    }
    return drawInterfaceImage (n, asJpeg);
}

// Every coordinate is a fraction of size, so any requested size gives the same picture. It is a
// rounded square inset 6% with an 18% corner, a pale disc at the upper right, and a wide orange
// ellipse with a small green stem above it and light triangles and a bar on it. At 1024 px the
// square is about 901 px across.
juce::Image drawAppIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    const float s = (float) size;
    const juce::Rectangle<float> r (s * 0.06f, s * 0.06f, s * 0.88f, s * 0.88f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a1f45), r.getCentreX(), r.getY(), juce::Colour (0xff0e0b18), r.getCentreX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, s * 0.18f);
    g.setColour (juce::Colour (0xfff3e7b0));
    g.fillEllipse (s * 0.55f, s * 0.14f, s * 0.26f, s * 0.26f);
    g.setColour (juce::Colour (0xffe8761a));
    g.fillEllipse (s * 0.2f, s * 0.42f, s * 0.6f, s * 0.42f);
    g.setColour (juce::Colour (0xff3b6b1e));
    g.fillRoundedRectangle (s * 0.47f, s * 0.34f, s * 0.07f, s * 0.12f, s * 0.02f);
    g.setColour (juce::Colour (0xfffff0a0));
    juce::Path face;
    face.addTriangle (s * 0.33f, s * 0.58f, s * 0.41f, s * 0.58f, s * 0.37f, s * 0.5f);
    face.addTriangle (s * 0.59f, s * 0.58f, s * 0.67f, s * 0.58f, s * 0.63f, s * 0.5f);
    face.addRectangle (s * 0.36f, s * 0.68f, s * 0.28f, s * 0.05f);
    g.fillPath (face);
    return image;
}
}
