/*
 * Tests the slider kit: SxSliderBase's value-to-text formatting and text parsing, the compound
 * SxSlider's binding of a float model and the order of model write and listener call, byte
 * binding, the shared look and feel's pixel output for track, thumb, bar and hue styles, and
 * EditableNumber's limited entry. Queued notifications are delivered only by kittest::pump, so
 * checks placed before and after a pump tell what happens inside a call from what is posted to the
 * message loop. The one piece of state shared across cases is the look returned by
 * getSxSliderLookAndFeel.
 */
#include "KitTestHelpers.h"
#include "widgets/SxSlider.h"
#include "widgets/SxSliderLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

TEST (SxSliderBase, ValueTextAndParsingOverTheThreeRanges)
{
    // Each row gives a range, a suffix, an input value and the exact text expected. The 0..1 and
    // -1..1 rows show the value times 100 (0.5 gives "50", -0.25 gives "-25"), while the 0..255
    // rows show the raw value rounded (127.6 gives "128").
    struct Case { double minimum, maximum; const char* suffix; double value; const char* text; };
    const Case shown[] = {
        { 0, 1, "", 0.5, "50" },
        { 0, 1, "", 0.125, "12" },     // 12.5: the tie goes to the even neighbour
        { 0, 1, "", 0.375, "38" },
        { 0, 1, "%", 1.0, "100%" },
        { -1, 1, "", -0.25, "-25" },
        { 0, 255, "", 127.6, "128" },
        { 0, 255, "", 0.0, "0" },
    };
    for (const auto& c : shown)
    {
        // A new slider for every row, so the range and suffix of one row cannot carry into the
        // next.
        SxSliderBase slider ("s");
        slider.setRange (c.minimum, c.maximum);
        slider.setTextValueSuffix (c.suffix);
        // Streaming the value into the failure message names the row that failed.
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text) << c.value;
    }

    // Parsing runs the other way: text in display units comes back in the slider's range, so "50%"
    // on 0..1 gives 0.5. Leading spaces and plus signs are skipped, trailing letters end the
    // number, and text with no digits gives 0. "1,5" reads as 1, which on a 0..1 range is 0.01.
    struct Parse { double minimum, maximum; const char* suffix; const char* text; double value; };
    const Parse parsed[] = {
        { -1, 1, "", "-25", -0.25 },
        { 0, 255, "", "+ 128", 128.0 },
        { 0, 255, "", "12abc", 12.0 },
        { 0, 255, "", "  ++7", 7.0 },
        { 0, 1, "%", "50%", 0.5 },
        { 0, 1, "%", "1,5", 0.01 },       // the comma ends the number
        { 0, 1, "", "none", 0.0 },
        { 0, 255, "", "2.5e1", 2.5 },      // only digits, points, commas and minus count
    };
    for (const auto& c : parsed)
    {
        SxSliderBase slider ("s");
        slider.setRange (c.minimum, c.maximum);
        slider.setTextValueSuffix (c.suffix);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so divided results such as 0.01
        // need not be bit-exact.
        EXPECT_DOUBLE_EQ (slider.getValueFromText (c.text), c.value) << c.text;
    }
}

namespace
{
    /** Reads the bound float when the slider tells it, as an owning layer does. */
    struct Owner : public juce::Slider::Listener
    {
        // Keeps a reference, not a copy, so each notification records the model as it stands when
        // the listener runs; that is how the test tells whether the write came first.
        explicit Owner (const float& v) : value (v) {}
        // The name is logged too, to prove that the notification comes from the inner slider
        // carrying the compound's name.
        void sliderValueChanged (juce::Slider* s) override { seen.add (value); names.add (s->getName()); }
        const float& value;
        juce::Array<float> seen;
        juce::StringArray names;
    };
}

TEST (SxSlider, WritesTheModelBeforeTheOwnerHearsAndOnlyOnChange)
{
    // Starts away from the slider's default of 0.5, so update() below visibly moves the slider.
    float model = 0.2f;
    Owner owner (model);
    SxSlider compound ("darkenSceneSlider", nullptr);
    compound.setSize (200, 30);
    EXPECT_EQ (compound.slider->getName(), "darkenSceneSlider");
    // With a 200 x 30 compound, the inner slider takes 195 x 20 at the top left.
    EXPECT_EQ (compound.slider->getBounds(), juce::Rectangle<int> (0, 0, 195, 20));
    EXPECT_EQ (compound.slider->getValue(), 0.5);
    EXPECT_TRUE (compound.slider->getLookAndFeel().isColourSpecified (juce::ColourSelector::labelTextColourId));
    compound.setValuePointer (&model);
    compound.addSliderListener (&owner);
    // A null listener must be harmless: the notifications below still reach the owner exactly once
    // each.
    compound.addSliderListener (nullptr);

    compound.update();                                   // re-read: moves, writes and tells nothing
    EXPECT_FLOAT_EQ ((float) compound.slider->getValue(), 0.2f);
    // Pumping after update() shows that no notification was queued either.
    kittest::pump();
    EXPECT_TRUE (owner.seen.isEmpty());

    // The release path: the framework writes through valueChanged, then calls the listeners
    // from the message loop.
    compound.slider->setValue (0.73, juce::sendNotificationAsync);
    // The model already holds the new value before any pump, so the write happens inside setValue
    // rather than in the queued notification.
    EXPECT_FLOAT_EQ (model, 0.73f);
    EXPECT_TRUE (owner.seen.isEmpty());
    // Only after the pump does the owner hear, and what it reads through its reference is the
    // value already written.
    kittest::pump();
    EXPECT_EQ (owner.seen, juce::Array<float> { 0.73f });
    EXPECT_EQ (owner.names, juce::StringArray ("darkenSceneSlider"));

    // The same value again is no change, so the framework queues nothing and the count stays at
    // one.
    compound.slider->setValue (0.73, juce::sendNotificationAsync);   // unchanged: nothing
    kittest::pump();
    EXPECT_EQ (owner.seen.size(), 1);

    compound.setSliderEnabled (false);
    EXPECT_FALSE (compound.slider->isEnabled());
}

TEST (SxSliderBase, ByteBindingTruncatesAndUnbindsTheFloat)
{
    float value = -1.0f;
    uint8_t byte = 0;
    SxSliderBase slider ("byte");
    slider.setRange (0.0, 255.0);
    slider.setValuePointer (&value);
    slider.setBytePointer (&byte);
    // With both pointers bound, the byte takes the value: 200.9 is truncated to 200, not rounded
    // to 201. The float keeps its -1 sentinel, so binding the byte unbinds the float.
    slider.setValue (200.9, juce::sendNotificationSync);
    EXPECT_EQ (byte, 200);
    EXPECT_EQ (value, -1.0f);

    byte = 17;
    // updateFromModel reads the byte back into the slider as a whole number.
    slider.updateFromModel();
    EXPECT_EQ (slider.getValue(), 17.0);
}

namespace
{
    /** Draws one of the look's operations on a 20-pixel-high horizontal slider into an image
        whose origin sits 10 pixels right of the image's left edge. */
    juce::Image drawTrack (SxSliderLookAndFeel& look, juce::Slider& slider, float sliderPos, bool thumb)
    {
        // The last argument clears the image, so every pixel starts transparent; any pixel with
        // alpha 0 afterwards was not drawn.
        juce::Image image (juce::Image::ARGB, 240, 20, true);
        juce::Graphics g (image);
        // The 10-pixel origin leaves room left of x 0, so a fill that starts at a negative x, such
        // as -3.5, still lands inside the image.
        g.setOrigin (10, 0);
        if (thumb)
            look.drawLinearSliderThumb (g, 0, 0, 200, 20, sliderPos, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
        else
            look.drawLinearSliderBackground (g, 0, 0, 200, 20, sliderPos, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
        return image;
    }
}

TEST (SxSliderLookAndFeel, TrackFillAndThumbAtTheSamplePoints)
{
    // The same instance comes back on every call; the test never deletes it.
    auto& look = *getSxSliderLookAndFeel();
    EXPECT_EQ (&look, getSxSliderLookAndFeel());   // one shared look
    SxSliderBase slider ("s");
    slider.setSize (200, 20);
    // The radius follows the slider's size: 200 x 20 gives 9 here, and 100 x 10 gives 7 at the end
    // of the test.
    EXPECT_EQ (look.getSliderThumbRadius (slider) - 2, 7);

    // When disabled, both fill and track are drawn darker. The loop redraws the same slider in
    // each state.
    struct Case { bool enabled; juce::Colour fill, track; };
    const Case cases[] = {
        { true, juce::Colour (79, 195, 212), juce::Colour (168, 173, 176) },
        { false, juce::Colour (28, 112, 131), juce::Colour (115, 120, 122) },
    };
    for (const auto& c : cases)
    {
        slider.setEnabled (c.enabled);
        // A sliderPos of 100 puts the split halfway along the 200-pixel track.
        const auto track = drawTrack (look, slider, 100.0f, false);
        // fill from -3.5 to 203.5, then the track from 103.5 to 207, both 2 pixels at y 8
        EXPECT_EQ (track.getPixelAt (10 + 0, 8), c.fill);
        EXPECT_EQ (track.getPixelAt (10 + 102, 9), c.fill);
        EXPECT_EQ (track.getPixelAt (10 + 106, 8), c.track);
        EXPECT_EQ (track.getPixelAt (10 + 205, 9), c.track);
        // Rows 7 and 10 lie just outside the 2-pixel band at y 8 and 9, and x 209 lies past the
        // track's end at 207; all three must stay clear.
        EXPECT_EQ (track.getPixelAt (10 + 50, 7).getAlpha(), 0);
        EXPECT_EQ (track.getPixelAt (10 + 50, 10).getAlpha(), 0);
        EXPECT_EQ (track.getPixelAt (10 + 209, 8).getAlpha(), 0);

        // the 38-pixel thumb at 19 x 19 from (90, 0), half transparent when disabled
        const auto thumb = drawTrack (look, slider, 100.0f, true);
        // Grows to the bounding box of every non-transparent pixel. It starts empty, so the first
        // hit seeds it.
        juce::Rectangle<int> drawn;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 240; ++x)
                if (thumb.getPixelAt (x, y).getAlpha() > 0)
                    drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });
        // The thumb drawn from 90 lands at 100 in the image because of the 10-pixel origin. The
        // box must fit in 19 x 19 and, by the next check, be wider than 12.
        EXPECT_TRUE (juce::Rectangle<int> (100, 0, 19, 19).contains (drawn)) << drawn.toString();
        EXPECT_GT (drawn.getWidth(), 12);
        // Pixel 109, 9 lies near the thumb's centre: opaque when enabled, about half alpha when
        // disabled, with 2 allowed for blending.
        EXPECT_NEAR (thumb.getPixelAt (10 + 99, 9).getAlpha(), c.enabled ? 255 : 128, 2);
    }

    slider.setSize (100, 10);
    EXPECT_EQ (look.getSliderThumbRadius (slider) - 2, 5);
}

TEST (SxSliderLookAndFeel, VerticalBarAndHueStyles)
{
    auto& look = *getSxSliderLookAndFeel();
    // A plain juce::Slider: the look's drawing calls are made directly, so the slider needs no
    // look attached.
    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setSize (20, 100);
    juce::Image image (juce::Image::ARGB, 20, 120, true);
    {
        juce::Graphics g (image);
        g.setOrigin (0, 10);
        look.drawLinearSliderBackground (g, 0, 0, 20, 100, 50.0f, 0, 100, juce::Slider::LinearVertical, vertical);
    }
    // In slider coordinates these rows are 0, 50 and 95, so both sides of the 50 position show the
    // same fill colour.
    for (int y : { 10, 60, 105 })   // one fill-coloured track, no grey part
        EXPECT_EQ (image.getPixelAt (10, y), juce::Colour (79, 195, 212)) << y;

    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxBelow);
    bar.setSize (200, 20);
    bar.setColour (juce::Slider::thumbColourId, juce::Colour (200, 60, 60));
    // With a transparent background only the filled part is drawn, so x 81, past the fill, stays
    // clear.
    bar.setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    juce::Image barImage (juce::Image::ARGB, 200, 20, true);
    {
        juce::Graphics g (barImage);
        // A sliderPos of 80 on a 200-wide bar is the 40 % fill; x 79 is its last filled column.
        look.drawLinearSlider (g, 0, 0, 200, 20, 80.0f, 0, 200, juce::Slider::LinearBar, bar);
    }
    // 40 % filled, flat, in the thumb colour at 0.9 of its saturation
    EXPECT_EQ (barImage.getPixelAt (0, 0), juce::Colour (200, 60, 60).withMultipliedSaturation (0.9f));
    EXPECT_EQ (barImage.getPixelAt (79, 19), juce::Colour (200, 60, 60).withMultipliedSaturation (0.9f));
    EXPECT_EQ (barImage.getPixelAt (81, 10).getAlpha(), 0);

    // The caller owns the returned label; the unique_ptr deletes it.
    std::unique_ptr<juce::Label> box (look.createSliderTextBox (bar));
    EXPECT_NE (dynamic_cast<SxSliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colour (juce::Colours::transparentBlack));
    EXPECT_EQ (box->getFont().getHeight(), 11.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));

    // A separate instance, not the shared look.
    SxHueSelectSliderLookAndFeel hue;
    juce::Slider hueSlider;
    hueSlider.setSize (200, 48);
    EXPECT_EQ (hue.getSliderThumbRadius (hueSlider), 10);
    juce::Image hueImage (juce::Image::ARGB, 200, 48, true);
    {
        juce::Graphics g (hueImage);
        hue.drawLinearSliderBackground (g, 0, 0, 200, 48, 0, 0, 0, juce::Slider::LinearHorizontal, hueSlider);
    }
    // The strip is inset: columns 9 and 190 and rows 9 and 38 stay transparent, so the gradient
    // sits inside these margins.
    EXPECT_EQ (hueImage.getPixelAt (9, 24).getAlpha(), 0);
    EXPECT_EQ (hueImage.getPixelAt (190, 24).getAlpha(), 0);
    EXPECT_EQ (hueImage.getPixelAt (100, 9).getAlpha(), 0);
    EXPECT_EQ (hueImage.getPixelAt (100, 38).getAlpha(), 0);
    EXPECT_EQ (kittest::dominant (hueImage, 11, 12), 0);                          // red at the start
    EXPECT_NEAR (hueImage.getPixelAt (100, 24).getHue(), 0.5f, 0.06f);           // half way: cyan
}

TEST (EditableNumber, EntryIsLimitedAndReported)
{
    // Logs each callback with its text and value, so both the order and the count can be checked.
    struct Entries : public EditableNumberCallback
    {
        void numberEntered (const juce::String& text, int value) override   { log.add ("entered " + text + " " + juce::String (value)); }
        void numberEditEnded (const juce::String& text, int value) override { log.add ("ended " + text + " " + juce::String (value)); }
        juce::StringArray log;
    } entries;

    EditableNumber number ("250", entries);
    number.setSize (60, 20);
    EXPECT_EQ (number.getLabel().getText(), "250");
    EXPECT_FALSE (number.isEditing());
    // The text "250" is kept as shown, but the value is limited to the default range, giving 100.
    EXPECT_EQ (number.getValue(), 100);            // limited to the default range

    struct Case { const char* text; int value; };
    // getValue reads the editor's current text: "-250" is limited to -100, leading spaces and
    // trailing letters are ignored, and empty text gives 0.
    const Case cases[] = { { "-7", -7 }, { "-250", -100 }, { "  42x", 42 }, { "", 0 } };
    for (const auto& c : cases)
    {
        number.getEditor().setText (c.text, false);
        EXPECT_EQ (number.getValue(), c.value) << c.text;
    }
    // A fractional range limits 9 to 5.9, and the whole-number result is 5.
    number.setRange (-5.9, 5.9);
    number.getEditor().setText ("9", false);
    EXPECT_EQ (number.getValue(), 5);

    // Typing: at most four characters, digits and signs only.
    number.getEditor().setText ("", false);
    // Unlike setText, insertTextAtCaret goes through the editor's input filter: the letter is
    // dropped and the fifth digit is refused.
    number.getEditor().insertTextAtCaret ("12a345");
    EXPECT_EQ (number.getEditor().getText(), "1234");

    number.getEditor().setVisible (true);
    number.textEditorReturnKeyPressed (number.getEditor());
    // Return reports through numberEntered with the typed text and the value limited to the
    // current range, so 1234 becomes 5; the label takes the typed text.
    EXPECT_EQ (entries.log, juce::StringArray ("entered 1234 5"));
    EXPECT_EQ (number.getLabel().getText(), "1234");
    EXPECT_FALSE (number.isEditing());
    // Losing focus after the edit has ended must not report a second time.
    number.textEditorFocusLost (number.getEditor());   // already ended: once only
    EXPECT_EQ (entries.log.size(), 1);
}
