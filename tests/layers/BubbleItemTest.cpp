/*
 * Checks an SxBubbleItem over a 120 by 80 light image with a text box inside it: how large its
 * text is drawn, what happens when nothing fits, how its editor, font chooser, colour and
 * alignment controls feed it, and how a click shows its panel in a modal call-out. Each test gets
 * a fresh fixture that has picked a typeface able to draw Latin letters and has built the control
 * panel. "Nothing drawn" is judged by comparing the rendered image byte for byte with the plain
 * image.
 */
#include "canvas/GenericAppDocument.h"
#include "foundation/PixelImage.h"
#include "layers/SxBubbleItem.h"
#include "tests/support/TestAppComponent.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxCallOutBox.h"
#include "widgets/SxSegments.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{
    /** A bubble that counts the ends of its call-out. */
    struct CountedBubble : public SxBubbleItem
    {
        // Counts each end of the call-out, so the click test can compare against a count taken
        // just before each click.
        void callOutClosed() override { ++callOutsClosed; }
        int callOutsClosed = 0;
    };

    /** The first typeface that draws Latin letters: the bubble starts on a random one, and
        a symbol font among them would draw nothing for a plain text. */
    int firstLatinTypeface (const juce::StringArray& names)
    {
        // Typefaces are tried in list order. One counts as drawing Latin letters when "Hi" laid
        // out at height 30 gives a non-empty outline; if none does, index 0 is used anyway.
        for (int i = 0; i < names.size(); ++i)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (juce::Font (names[i], 30.0f, juce::Font::plain), "Hi", 0.0f, 30.0f);
            juce::Path outline;
            glyphs.createPath (outline);
            if (! outline.isEmpty())
                return i;
        }
        return 0;
    }

    /** A bubble over an opaque light image with a text box inside it, controls built. */
    struct BubbleFixture : public ::testing::Test
    {
        void SetUp() override
        {
            // Every 4-byte pixel is set to 255 followed by three bytes of 240.
            auto* picture = new SxImageRgbaBytes (120, 80);
            for (uint64_t i = 0; i < picture->getByteCount(); i += 4)
            {
                auto* p = picture->getPixels() + i;
                p[0] = 255; p[1] = 240; p[2] = 240; p[3] = 240;
            }
            bubble.setImage (picture);
            bubble.textBox = { 10.0f, 10.0f, 109.0f, 69.0f };
            bubble.fontIndex = firstLatinTypeface (bubble.fonts);
            bubble.createControlPanel();
            // A failed assertion here ends the test before its body runs, and every test
            // dereferences these two controls.
            ASSERT_NE (bubble.textEditor, nullptr);
            ASSERT_NE (bubble.fontChooser, nullptr);
        }

        // True only when a rendered image exists and has the same byte count and the same bytes as
        // the plain image, that is, when no text was drawn onto it.
        bool renderedEqualsPlainImage()
        {
            auto* rendered = bubble.renderedImage.get();
            return rendered != nullptr && rendered->getByteCount() == bubble.image->getByteCount()
                   && std::memcmp (rendered->getPixels(), bubble.image->getPixels(), (size_t) rendered->getByteCount()) == 0;
        }

        CountedBubble bubble;
    };
}

TEST_F (BubbleFixture, ShortTextIsDrawnAtTheLargestFittingHeight)
{
    bubble.textEditor->setText ("Hi", false);
    bubble.renderText();
    ASSERT_NE (bubble.renderedImage, nullptr);
    EXPECT_FALSE (renderedEqualsPlainImage());
    // Once text is rendered, the bubble hands out the rendered image in place of the plain one.
    EXPECT_EQ (bubble.getImage(), bubble.renderedImage.get());

    // The height drawn fits and the step above it (225, then 0.95 x truncated) does not.
    int previous = 0;
    // Walks the same sequence of heights: 225, 213 (0.95 x 225 = 213.75), 202, 191 and so on, down
    // to the first value of 7 or less. When the loop stops at the fitted height, previous holds
    // the step just above it.
    for (int s = 225; s > 7; s = (int) (0.95 * s))
    {
        if (s == bubble.lastFittedHeight)
            break;
        previous = s;
    }
    ASSERT_GT (bubble.lastFittedHeight, 7);
    juce::StringArray lines;
    auto font = bubble.textEditor->getFont();
    font.setHeight ((float) previous);
    // At that larger step, "Hi" must not fit in 90 by 54.
    EXPECT_FALSE (SxBubbleItem::layoutFittedText (font, "Hi", 90.0f, 54.0f, 8, lines));
}

TEST_F (BubbleFixture, OverLongTextLeavesThePlainBubbleImage)
{
    juce::String text;
    // 400 words make 2000 characters, more than fits at any height, so no height is recorded and
    // the image stays plain.
    for (int i = 0; i < 400; ++i)
        text << "word ";
    bubble.textEditor->setText (text, false);
    bubble.renderText();
    EXPECT_EQ (bubble.lastFittedHeight, 0);
    EXPECT_TRUE (renderedEqualsPlainImage());
}

TEST_F (BubbleFixture, PastedLineBreaksAreRemoved)
{
    bubble.textEditor->setText ("a\nb\r\nc", false);
    // setText with false sends no change message, so the handler is called directly. Both the "\n"
    // and the "\r\n" break are removed, and the edit also renders.
    bubble.textEditorTextChanged (*bubble.textEditor);
    EXPECT_EQ (bubble.textEditor->getText(), "abc");
    EXPECT_NE (bubble.renderedImage, nullptr);
}

TEST_F (BubbleFixture, ChosenFontStaysChosenAfterAColourChange)
{
    if (bubble.fonts.size() < 2)
        GTEST_SKIP() << "one typeface installed";

    // Picks an index other than the current one. Chooser ids are indices plus one, because id 0
    // means that nothing is chosen.
    const int chosen = bubble.fontIndex == 1 ? 0 : 1;
    bubble.fontChooser->setSelectedId (chosen + 1, juce::sendNotificationSync);
    EXPECT_EQ (bubble.fontIndex, chosen);

    // A new colour must be stored without resetting the chosen font, either in the chooser or in
    // the editor.
    bubble.colorChanged (nullptr, packColour (255, 200, 10, 10));
    EXPECT_EQ (bubble.fontChooser->getSelectedId(), chosen + 1);
    EXPECT_EQ (bubble.textEditor->getFont().getTypefaceName(), bubble.fonts[chosen]);
    EXPECT_EQ (bubble.textColor, packColour (255, 200, 10, 10));
}

TEST_F (BubbleFixture, TheSameColourChangesNothing)
{
    // The fixture never rendered, so a null image shows that an unchanged colour did not trigger a
    // render.
    bubble.colorChanged (nullptr, bubble.textColor);
    EXPECT_EQ (bubble.renderedImage, nullptr);
}

TEST_F (BubbleFixture, NoChoiceInTheChooserIsIgnored)
{
    const int before = bubble.fontIndex;
    // The chooser is cleared without a notification, then the handler is called by hand so that it
    // sees id 0.
    bubble.fontChooser->setSelectedId (0, juce::dontSendNotification);
    bubble.comboBoxChanged (bubble.fontChooser);
    EXPECT_EQ (bubble.fontIndex, before);
}

TEST_F (BubbleFixture, AlignmentSegmentsSetTheAlignment)
{
    // Segment 2 of the alignment control sets the alignment to 2; a call naming no component
    // leaves it unchanged.
    bubble.segmentChanged (2, bubble.alignmentControl.getComponent());
    EXPECT_EQ (bubble.alignment, 2);
    bubble.segmentChanged (0, nullptr);
    EXPECT_EQ (bubble.alignment, 2);
}

TEST_F (BubbleFixture, AClickShowsThePanelInACallOutOverTheCanvasUntilDismissed)
{
    TestAppComponent app;
    app.setSize (600, 400);
    GenericAppDocument canvas;
    app.addAndMakeVisible (canvas);
    canvas.setBounds (0, 0, 600, 400);
    bubble.canvas = &canvas;
    bubble.alignment = 2;
    bubble.textEditor->setText ("Hey", false);

    // Escape, then a release outside the box: each dismisses it once.
    for (const bool byEscape : { true, false })
    {
        SCOPED_TRACE (byEscape ? "Escape" : "release outside");
        // Clearing the image first lets renderedFirst show whether this click drew the text again.
        bubble.renderedImage.reset();
        bool inCanvas = false, holdsPanel = false, modal = false, recorded = false, renderedFirst = false;
        int shownSegment = -1;
        // While the box waits in its modal loop: look at it, then dismiss it.
        juce::Timer::callAfterDelay (50, [&]
        {
            // The timer fires inside the modal loop that itemClicked runs. If no box exists, every
            // flag keeps its false or -1 value and the checks below fail.
            auto* box = bubble.callOutBox.get();
            if (box == nullptr)
                return;
            inCanvas = box->getParentComponent() == &canvas;
            holdsPanel = bubble.controlPanel != nullptr && bubble.controlPanel->getParentComponent() == box;
            modal = box->isCurrentlyModal (false);
            recorded = app.hasModalComponent();
            renderedFirst = bubble.renderedImage != nullptr;
            shownSegment = bubble.alignmentControl->getSelectedSegment();
            if (byEscape)
                box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            else
                box->mouseUpOutsideModal();
        });
        const int closedBefore = bubble.callOutsClosed;
        // Blocks in the box's modal loop until the timer callback dismisses it.
        bubble.itemClicked();   // returns once the box is dismissed

        EXPECT_TRUE (inCanvas);
        EXPECT_TRUE (holdsPanel);
        EXPECT_TRUE (modal);
        EXPECT_TRUE (recorded);
        EXPECT_TRUE (renderedFirst) << "the text is drawn before the box shows";
        EXPECT_EQ (shownSegment, 2);
        // After the dismissal the bubble no longer holds a box and no modal component is left.
        EXPECT_EQ (bubble.callOutBox, nullptr);
        EXPECT_EQ (bubble.callOutsClosed, closedBefore + 1);
        EXPECT_FALSE (app.hasModalComponent());
    }

    // Without a canvas there is nowhere to point: the text is drawn, no box shows.
    bubble.canvas = nullptr;
    bubble.renderedImage.reset();
    const int closedBefore = bubble.callOutsClosed;
    // With no canvas, itemClicked returns at once, so no timer is needed.
    bubble.itemClicked();
    EXPECT_NE (bubble.renderedImage, nullptr);
    EXPECT_EQ (bubble.callOutsClosed, closedBefore);
    app.removeChildComponent (&canvas);
}
