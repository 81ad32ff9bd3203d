#include "foundation/PixelImage.h"
#include "layers/SxBubbleItem.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxSegments.h"

#include <cstring>

#include <gtest/gtest.h>

namespace
{
    /** A bubble over an opaque light image with a text box inside it, controls built. */
    struct BubbleFixture : public ::testing::Test
    {
        void SetUp() override
        {
            auto* picture = new SxImageRgbaBytes (120, 80);
            for (uint64_t i = 0; i < picture->getByteCount(); i += 4)
            {
                auto* p = picture->getPixels() + i;
                p[0] = 255; p[1] = 240; p[2] = 240; p[3] = 240;
            }
            bubble.setImage (picture);
            bubble.textBox = { 10.0f, 10.0f, 109.0f, 69.0f };
            bubble.createControlPanel();
            ASSERT_NE (bubble.textEditor, nullptr);
            ASSERT_NE (bubble.fontChooser, nullptr);
        }

        bool renderedEqualsPlainImage()
        {
            auto* rendered = bubble.renderedImage.get();
            return rendered != nullptr && rendered->getByteCount() == bubble.image->getByteCount()
                   && std::memcmp (rendered->getPixels(), bubble.image->getPixels(), (size_t) rendered->getByteCount()) == 0;
        }

        SxBubbleItem bubble;
    };
}

TEST_F (BubbleFixture, ShortTextIsDrawnAtTheLargestFittingHeight)
{
    bubble.textEditor->setText ("Hi", false);
    bubble.renderText();
    ASSERT_NE (bubble.renderedImage, nullptr);
    EXPECT_FALSE (renderedEqualsPlainImage());
    EXPECT_EQ (bubble.getImage(), bubble.renderedImage.get());

    // The height drawn fits and the step above it (225, then 0.95 x truncated) does not.
    int previous = 0;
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
    EXPECT_FALSE (SxBubbleItem::layoutFittedText (font, "Hi", 90.0f, 54.0f, 8, lines));
}

TEST_F (BubbleFixture, OverLongTextLeavesThePlainBubbleImage)
{
    juce::String text;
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
    bubble.textEditorTextChanged (*bubble.textEditor);
    EXPECT_EQ (bubble.textEditor->getText(), "abc");
    EXPECT_NE (bubble.renderedImage, nullptr);
}

TEST_F (BubbleFixture, ChosenFontStaysChosenAfterAColourChange)
{
    if (bubble.fonts.size() < 2)
        GTEST_SKIP() << "one typeface installed";

    const int chosen = bubble.fontIndex == 1 ? 0 : 1;
    bubble.fontChooser->setSelectedId (chosen + 1, juce::sendNotificationSync);
    EXPECT_EQ (bubble.fontIndex, chosen);

    bubble.colorChanged (nullptr, packColour (255, 200, 10, 10));
    EXPECT_EQ (bubble.fontChooser->getSelectedId(), chosen + 1);
    EXPECT_EQ (bubble.textEditor->getFont().getTypefaceName(), bubble.fonts[chosen]);
    EXPECT_EQ (bubble.textColor, packColour (255, 200, 10, 10));
}

TEST_F (BubbleFixture, TheSameColourChangesNothing)
{
    bubble.colorChanged (nullptr, bubble.textColor);
    EXPECT_EQ (bubble.renderedImage, nullptr);
}

TEST_F (BubbleFixture, NoChoiceInTheChooserIsIgnored)
{
    const int before = bubble.fontIndex;
    bubble.fontChooser->setSelectedId (0, juce::dontSendNotification);
    bubble.comboBoxChanged (bubble.fontChooser);
    EXPECT_EQ (bubble.fontIndex, before);
}

TEST_F (BubbleFixture, AlignmentSegmentsSetTheAlignment)
{
    bubble.segmentChanged (2, bubble.alignmentControl.getComponent());
    EXPECT_EQ (bubble.alignment, 2);
    bubble.segmentChanged (0, nullptr);
    EXPECT_EQ (bubble.alignment, 2);
}
