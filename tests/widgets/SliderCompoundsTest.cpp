/*
 * Tests the slider compounds, widgets that combine a caption, one or more sliders and extras such
 * as colour chips, black and white buttons or an image picker. Each is bound to model variables
 * through pointers. Row places a compound in a 300-wide row that owns it, so checks can read fixed
 * bounds, and the listeners record which slider or control reported. Throughout, a compound writes
 * its model variable before any listener hears and reports through controlCallback where one is
 * set. An empty title builds no caption or extras.
 */
#include "CompositeTestApp.h"
#include "KitTestHelpers.h"
#include "resources/EmbeddedTables.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxBounds.h"
#include "widgets/SxChipSliders.h"
#include "widgets/SxSliderCompounds.h"

#include <gtest/gtest.h>

namespace
{
    /** A row of a control page holding one compound. */
    struct Row : public juce::Component
    {
        explicit Row (juce::Component* compound, int width = 300)
        {
            setSize (width, 100);
            addAndMakeVisible (compound);
            // Row takes ownership of compound, whose layout is then checked inside the 300 x 100
            // row.
            owned.reset (compound);
        }
        // The compound is deleted in the destructor body, while the row's Component part still
        // exists.
        ~Row() override { owned.reset(); }
        std::unique_ptr<juce::Component> owned;
    };

    struct Listener : public juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* s) override { heard.add (s); }
        juce::Array<juce::Slider*> heard;
    };

    /** Stands for an effect layer: a slider listener and more. */
    struct FakeLayer : public SxControlChangedCallback, public juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* s) override { heard.add (s); }
        void controlChanged (juce::Component* c) override { controls.add (c); }
        juce::Array<juce::Slider*> heard;
        juce::Array<juce::Component*> controls;
    };
}

TEST (SxLabelSlider, FullAndCompactLayouts)
{
    auto* full = new SxLabelSlider ("darkenSceneSlider", nullptr, "Darken Scene", false);
    Row fullRow (full);
    // In the full layout the caption sits on top at 190 x 23, and the slider lies below from x 5,
    // y 10, 34 high, across the rest of the 300 width. The compound is 44 tall.
    EXPECT_EQ (full->getBounds(), juce::Rectangle<int> (0, 0, 300, 44));
    EXPECT_EQ (full->slider->getBounds(), juce::Rectangle<int> (5, 10, 295, 34));
    EXPECT_EQ (full->label->getBounds(), juce::Rectangle<int> (0, 0, 190, 23));
    EXPECT_EQ (full->slider->getName(), "darkenSceneSlider");

    auto* compact = new SxLabelSlider ("contrastSlider", nullptr, "Contrast", true);
    Row compactRow (compact);
    // The compact layout puts the caption beside the slider, so the slider's bounds expression
    // starts at the caption's text width.
    const int w = compact->label->getTextWidth();
    EXPECT_GT (w, 5);
    EXPECT_EQ (getBoundsExpression (*compact->slider), juce::String (w) + ", 0, left + parent.width - left, top + 34");
    EXPECT_EQ (compact->getHeight(), 34);
    EXPECT_EQ (compact->label->getPosition(), juce::Point<int> (0, 5));
}

TEST (SxLabelThreeSliders, EachSliderWritesOnlyItsOwnVariable)
{
    auto* three = new SxLabelThreeSliders ("three", nullptr, "A", "B", "C");
    Row row (three, 300);
    float a = 0.1f, b = 0.2f, c = 0.3f;
    three->setValuePointer (&a);
    three->setSecondValuePointer (&b);
    three->setThirdValuePointer (&c);
    // Each slider is bound to its own float, and update loads the third slider from c.
    three->update();
    EXPECT_DOUBLE_EQ (three->thirdSlider->getValue(), 0.3);

    FakeLayer layer;
    three->addSliderListener (&layer);   // the layer overload: every slider
    // Moving the third slider synchronously writes only c, and the layer hears it once, from that
    // slider.
    three->thirdSlider->setValue (0.75, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (c, 0.75f);
    EXPECT_FLOAT_EQ (a, 0.1f);
    EXPECT_FLOAT_EQ (b, 0.2f);
    ASSERT_EQ (layer.heard.size(), 1);
    EXPECT_EQ (layer.heard[0], three->thirdSlider);

    // Thirds of 300.
    EXPECT_EQ (three->slider->getBounds(), juce::Rectangle<int> (5, 10, 100, 34));
    // The first slider is 100 wide from x 5, the second runs from 105 to 200 and the third from
    // 200 to 300. The third caption sits 5 to its left, at 195.
    EXPECT_EQ (three->secondSlider->getBounds(), juce::Rectangle<int> (105, 10, 95, 34));
    EXPECT_EQ (three->thirdSlider->getBounds(), juce::Rectangle<int> (200, 10, 100, 34));
    EXPECT_EQ (three->thirdLabel->getX(), 195);
}

TEST (SxSliderCompounds, EmptyTitlesBuildOnlyTheSlider)
{
    auto* rgb = new SxRGBSlider ("rgb", nullptr, "");
    Row rgbRow (rgb);
    float red = 0.9f, blue = 0.4f;
    rgb->setRedValuePointer (&red);
    rgb->setBlueValuePointer (&blue);
    Listener listener;
    rgb->addSliderListener (&listener);
    // With an empty title only the main slider is a child, and update still reads red into it.
    rgb->update();
    EXPECT_EQ (rgb->getNumChildComponents(), 1);
    EXPECT_DOUBLE_EQ (rgb->slider->getValue(), 0.9);

    auto* bw = new SxBlackAndWhiteButtonSlider ("bw", nullptr, "");
    Row bwRow (bw);
    EXPECT_EQ (bw->getNumChildComponents(), 1);
    EXPECT_EQ (bw->whiteButton, nullptr);

    auto* full = new SxRGBSlider ("rgb", nullptr, "Filter");
    Row fullRow (full);
    // With a title, the blue slider is named from the compound name plus Blue, and getSliders
    // lists main, blue, green in that order.
    EXPECT_EQ (full->blueSlider->getName(), "rgbBlue");
    EXPECT_EQ (full->getSliders(), (juce::Array<juce::Slider*> { full->slider, full->blueSlider, full->greenSlider }));
}

TEST (SxNegativeToOneLabelSlider, StartsAtZeroAndShowsHundredths)
{
    auto* s = new SxNegativeToOneLabelSlider ("n", nullptr, "Tint", "Cool");
    Row row (s);
    EXPECT_DOUBLE_EQ (s->slider->getValue(), 0.0);
    // Values show as hundredths, so -0.25 reads -25.
    EXPECT_EQ (s->slider->getTextFromValue (-0.25), "-25");
    EXPECT_EQ (s->slider->getComponentID(), "sliderControlComponent");
}

TEST (SxBlackAndWhiteButtonSlider, ButtonsReachOnlyASetCallback)
{
    auto* s = new SxBlackAndWhiteButtonSlider ("fill", nullptr, "Fill");
    Row row (s);
    ASSERT_NE (s->whiteButton, nullptr);
    EXPECT_EQ (s->whiteButton->getName(), "fillwhite");
    EXPECT_EQ (s->blackButton->getBounds(), juce::Rectangle<int> (255, 12, 44, 23));
    s->buttonClicked (s->whiteButton);   // no callback: nothing
    FakeLayer owner;
    s->controlCallback = &owner;
    // Once a callback is set, the report names the clicked button itself, not the compound.
    s->buttonClicked (s->blackButton);
    EXPECT_EQ (owner.controls, (juce::Array<juce::Component*> { s->blackButton }));
}

TEST (SxColorChipSelectionSlider, ToneChipStoresReportsAndUpdates)
{
    // packColour takes alpha first, then red, green and blue, as the chip colours below show.
    uint32_t tone = packColour (255, 200, 100, 50);
    float strength = 0.3f;
    auto* compound = new SxColorChipSelectionSlider ("toneStrengthSlider", nullptr, "Tone", &tone, false);
    Row row (compound);
    FakeLayer layer;
    compound->setValuePointer (&strength);
    compound->addSliderListener (&layer);
    compound->controlCallback = &layer;

    EXPECT_EQ (compound->chip->getName(), "toneStrengthSliderColor");
    // Before update the chip shows its own default, not the model colour.
    EXPECT_EQ (compound->chip->getColour(), juce::Colour (135, 206, 250));
    EXPECT_EQ (compound->chip->getBounds(), juce::Rectangle<int> (255, 16, 44, 23));
    // The chip takes the right 44 pixels, so the slider narrows to 245.
    EXPECT_EQ (compound->slider->getBounds(), juce::Rectangle<int> (5, 10, 245, 34));
    compound->update();
    // update loads the chip from tone and the slider from strength.
    EXPECT_EQ (compound->chip->getColour(), juce::Colour (200, 100, 50));
    EXPECT_DOUBLE_EQ (compound->slider->getValue(), 0.3);

    // The colour already held is still stored and reported.
    compound->colorChanged (compound->chip, tone);
    compound->colorChanged (compound->chip, packColour (255, 1, 2, 3));
    EXPECT_EQ (tone, packColour (255, 1, 2, 3));
    // Both changes are reported with the compound, not the chip, as the source.
    EXPECT_EQ (layer.controls, (juce::Array<juce::Component*> { compound, compound }));
    EXPECT_EQ (compound->chip->getColour(), juce::Colour (1, 2, 3));

    // A chip without a model pointer stores nothing and tells nobody.
    compound->setColorPointer (nullptr);
    compound->colorChanged (compound->chip, packColour (255, 9, 9, 9));
    compound->update();
    EXPECT_EQ (layer.controls.size(), 2);
    // Without a pointer, update leaves the chip colour as it was.
    EXPECT_EQ (compound->chip->getColour(), juce::Colour (1, 2, 3));
}

TEST (SxTwoColorChipSelectionSlider, EachChipWritesItsOwnColour)
{
    uint32_t first = 1, second = 2;
    auto* compound = new SxTwoColorChipSelectionSlider ("two", nullptr, "Two", &first, &second, false);
    Row row (compound);
    FakeLayer layer;
    compound->controlCallback = &layer;
    // Changing the second chip writes only second and reports the compound once.
    compound->colorChanged (compound->secondChip, packColour (255, 7, 7, 7));
    EXPECT_EQ (first, 1u);
    EXPECT_EQ (second, packColour (255, 7, 7, 7));
    EXPECT_EQ (layer.controls, (juce::Array<juce::Component*> { compound }));
    EXPECT_EQ (compound->secondChip->getName(), "twoColor2");
}

TEST (SxLabelImageListSlider, CloudStrengthCompound)
{
    CompositeTestApp app;
    auto* compound = new SxLabelImageListSlider ("cloudStrengthImageListSlider", nullptr, "Cloud Strength", gCloudThumbnailsCount,
                                                 gCloudThumbnailsData, gCloudThumbnailsNames, gCloudThumbnailsSizes, "Cloud",
                                                 false, false, "0, 0, left + parent.width, top + parent.height", true, true);
    Row row (compound);
    // The embedded cloud table has 20 thumbnails, one tile each.
    ASSERT_EQ (gCloudThumbnailsCount, 20);
    ASSERT_NE (compound->picker, nullptr);
    EXPECT_EQ (compound->picker->getName(), "cloudStrengthImageListSlider");
    // The picker takes a 50 x 50 square at the right, and the slider moves down to y 18, centring
    // its 34 in the picker's 50. The compound grows to 60.
    EXPECT_EQ (compound->picker->getBounds(), juce::Rectangle<int> (249, 10, 50, 50));
    EXPECT_EQ (compound->slider->getBounds(), juce::Rectangle<int> (5, 18, 240, 34));
    EXPECT_EQ (compound->getHeight(), 60);
    EXPECT_EQ (compound->picker->getTiles().size(), 20u);
    EXPECT_NE (compound->picker->getClosedButton(), nullptr);

    // A release writes the strength before the layer hears.
    float strength = 0.1f;
    compound->setValuePointer (&strength);
    struct Layer : public juce::Slider::Listener, public GenericImageListCallback
    {
        // seen reads the model inside the listener, so 0.42 proves the write happened first.
        void sliderValueChanged (juce::Slider*) override { seen.push_back (*strength); }
        void imageListItemClicked (GenericImageList* list, int index) override { picks.add (list->getName() + " " + juce::String (index)); }
        float* strength;
        std::vector<float> seen;
        juce::StringArray picks;
    } layer;
    layer.strength = &strength;
    compound->addSliderListener (&layer);
    compound->picker->callback = &layer;
    compound->slider->setValue (0.42, juce::sendNotificationSync);
    ASSERT_EQ (layer.seen.size(), 1u);
    EXPECT_FLOAT_EQ (layer.seen[0], 0.42f);

    // A pick of cloud 7 reaches the layer later, from the picker named like the compound.
    juce::Component::SafePointer<juce::Component> tile (compound->picker->getTiles()[7]);
    // With shouldCloseImageList false, the pick is reported only once the message loop has run.
    app.getSettings()->setValue ("shouldCloseImageList", false);
    compound->picker->buttonClicked (compound->picker->getTiles()[7]);
    EXPECT_TRUE (layer.picks.isEmpty());
    kittest::pump();
    EXPECT_EQ (layer.picks, juce::StringArray ("cloudStrengthImageListSlider 7"));

    // The update moves the selection only through a name pointer; an unknown name selects 0.
    juce::String name ("no such cloud");
    compound->selectedNamePointer = &name;
    compound->update();
    EXPECT_EQ (compound->picker->selectedIndex, 0);

    // An empty title builds no picker and leaves only the slider, and update still has to run
    // without one.
    auto* bare = new SxLabelImageListSlider ("bare", nullptr, "", 20, gCloudThumbnailsData, gCloudThumbnailsNames,
                                             gCloudThumbnailsSizes, "Cloud", false, false, {}, true, true);
    Row bareRow (bare);
    EXPECT_EQ (bare->picker, nullptr);
    EXPECT_EQ (bare->getNumChildComponents(), 1);
    bare->update();
}

TEST (SxHueSelectionSlider, OwnsItsLookAndForwardsButtons)
{
    auto* hue = new SxHueSelectionSlider ("hue", nullptr, "Hue");
    Row row (hue);
    // The slider holds its own look and feel and draws with it.
    EXPECT_NE (hue->slider->lookAndFeel, nullptr);
    EXPECT_EQ (&hue->slider->getLookAndFeel(), hue->slider->lookAndFeel);
    // The slider fills the 300 width from y 19, 48 high.
    EXPECT_EQ (hue->slider->getBounds(), juce::Rectangle<int> (0, 19, 300, 48));
    juce::TextButton button ("b");
    FakeLayer owner;
    // Without a callback the click goes nowhere; once one is set, a single click gives a single
    // report.
    hue->buttonClicked (&button);
    hue->controlCallback = &owner;
    hue->buttonClicked (&button);
    EXPECT_EQ (owner.controls.size(), 1);
}
