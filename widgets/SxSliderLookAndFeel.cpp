/*
 * Draws the kit's sliders. One shared look is made on first use through a singleton that the
 * framework deletes at shutdown. It paints bar styles as a flat fill up to the position, and
 * linear styles as a thin track plus a thumb image. It also builds the value box and lets the
 * value pop-up open on any side. drawLinearSlider is the entry the framework calls; for non-bar
 * styles it calls the background and then the thumb through virtual calls, so the hue look only
 * replaces those two steps to get a rainbow track and triangle markers.
 */
#include "widgets/SxSliderLookAndFeel.h"

#include "widgets/InterfaceImages.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
    /** Holds the shared look until the framework shuts down. */
    struct SharedSliderLook : private juce::DeletedAtShutdown
    {
        // Clears the singleton pointer so that a call to getSxSliderLookAndFeel after shutdown
        // makes a new instance rather than returning a deleted one.
        ~SharedSliderLook() override { clearSingletonInstance(); }
        SxSliderLookAndFeel look;
        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedSliderLook)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedSliderLook)

    bool isBarStyle (juce::Slider::SliderStyle style)
    {
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    }

    void fillSolid (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float corner)
    {
        // Both ends of the gradient have the same colour, so the result is a solid fill inside the
        // rounded rectangle.
        g.setGradientFill (juce::ColourGradient (colour, area.getX(), area.getY(), colour, area.getRight(), area.getBottom(), false));
        g.fillRoundedRectangle (area, corner);
    }
}

SxSliderLookAndFeel* getSxSliderLookAndFeel()
{
    // getInstance builds the holder on the first call; every later call returns the same look.
    return &SharedSliderLook::getInstance()->look;
}

SxSliderLookAndFeel::SxSliderLookAndFeel()
{
    // The colour selector draws its slider captions ("Red:", "Green:", "Blue:") on its own
    // light grey background (229); white there cannot be read.
    setColour (juce::ColourSelector::labelTextColourId, juce::Colour (40, 40, 40));
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                            juce::Slider& slider)
{
    // The whole slider area is cleared to the background colour before any style draws on it.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (isBarStyle (style))
    {
        const bool mouseOver = (slider.isMouseOverOrDragging()) && slider.isEnabled();
        const bool pressed = mouseOver || slider.isMouseButtonDown();
        // A disabled slider halves the thumb colour's saturation; the bar is then drawn a little
        // less saturated again.
        const auto c = slider.findColour (juce::Slider::thumbColourId).withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f);
        auto base = c.withMultipliedSaturation (0.9f);
        if (pressed)
            base = base.contrasting (0.2f);
        else if (mouseOver)
            base = base.contrasting (0.1f);

        g.setColour (base);
        // Bar styles fill from the left edge to the current position, at full height, with no
        // thumb and no track.
        g.fillRect ((float) x, (float) y, sliderPos - (float) x, (float) height);
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                      float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The call is qualified, so it skips any override; a subclass radius, such as the hue look's
    // 10, does not change this track.
    const float r = (float) (LookAndFeel_V2::getSliderThumbRadius (slider) - 2);
    const bool enabled = slider.isEnabled();
    const juce::Colour track = enabled ? juce::Colour (168, 173, 176) : juce::Colour (115, 120, 122);
    const juce::Colour fill = enabled ? juce::Colour (79, 195, 212) : juce::Colour (28, 112, 131);

    if (slider.isHorizontal())
    {
        // The track is 2 pixels high and sits just above the vertical centre line.
        const float iy = (float) y + (float) height * 0.5f - 2.0f;
        // The cyan fill spans the whole length, extended by half the radius at each end. The grey
        // track is then painted over the part to the right of the thumb, so only the part left of
        // the thumb stays cyan.
        fillSolid (g, fill, { (float) x - r / 2.0f, iy, (float) width + r, 2.0f }, 1.0f);
        fillSolid (g, track, { sliderPos + r / 2.0f, iy, (float) width - (sliderPos - (float) x - r / 2.0f), 2.0f }, 1.0f);
    }
    else
    {
        const float ix = (float) x + (float) width * 0.5f - r / 2.0f;
        fillSolid (g, fill, { ix, (float) y - r / 2.0f, r, (float) height + r }, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                 float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::Point<float> centre;
    // Only the two plain linear styles get a thumb; every other style returns without drawing one.
    if (style == juce::Slider::LinearHorizontal)
        centre = { sliderPos, (float) y + (float) height * 0.5f };
    else if (style == juce::Slider::LinearVertical)
        centre = { (float) x + (float) width * 0.5f, sliderPos };
    else
        return;

    // Looking the image up by its name needs memory: without it the thumb is left out of
    // this paint (the next one draws it), as a paint must let nothing escape into the
    // framework.
    juce::Image image;
    try
    {
        image = getInterfaceImage ("ui_slider_thumb_phone");
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    // An image that cannot be found is skipped the same way, with no thumb drawn.
    if (! image.isValid())
        return;

    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);
    // The image is drawn at half its pixel size and moved back by half of that drawn height, so it
    // centres on the position. For example, a 40-pixel-high image is drawn 20 high with q = 10.
    const float q = (float) (image.getHeight() / 2) * 0.5f;
    g.drawImage (image, (int) (centre.x - q), (int) (centre.y - q), image.getWidth() / 2, image.getHeight() / 2,
                 0, 0, image.getWidth(), image.getHeight());
}

juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = new SxSliderLabelComp();
    box->setFont (juce::Font (11.0f, juce::Font::plain));
    box->setJustificationType (juce::Justification::centred);

    const bool bar = isBarStyle (slider.getSliderStyle());
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    box->setColour (juce::Label::textColourId, text);
    // In bar styles the label background is transparent so the bar fill shows through, and the
    // editor background is drawn at 70 % alpha.
    box->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::TextEditor::textColourId, text);
    box->setColour (juce::TextEditor::backgroundColourId, background.withAlpha (bar ? 0.7f : 1.0f));
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return box;
}

int SxSliderLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // All four directions are allowed, so the bubble can go on whichever side has room.
    return juce::BubbleComponent::above | juce::BubbleComponent::below | juce::BubbleComponent::left | juce::BubbleComponent::right;
}

//==============================================================================
void SxHueSelectSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float, float,
                                                               juce::Slider::SliderStyle, juce::Slider& slider)
{
    const float radius = (float) getSliderThumbRadius (slider);
    juce::ColourGradient gradient (juce::Colours::red, 0.0f, radius, juce::Colours::red,
                                   (float) slider.getWidth(), (float) slider.getHeight() - radius, false);
    // The two red stops from the constructor are removed. Stops are then added every 0.02 of hue,
    // starting with red at the left edge.
    gradient.clearColours();
    for (float p = 0.0f; p <= 1.0f; p += 0.02f)
        gradient.addColour (p, juce::Colour::fromHSV (p, 1.0f, 1.0f, 1.0f));

    g.setGradientFill (gradient);
    // The rainbow fills the slider bounds inset by the thumb radius, which is 10 in this look, on
    // every side.
    g.fillRect (slider.getLocalBounds().toFloat().reduced (radius));
}

void SxHueSelectSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                                          float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // r is 10 - 2 = 8 here. For a horizontal slider at 100.6, left truncates to 92, so each marker
    // spans 92 to 108 with its tip at 100.
    const float r = (float) (getSliderThumbRadius (slider) - 2);
    float left, top;
    if (style == juce::Slider::LinearHorizontal)
    {
        left = (float) (int) (sliderPos - r);
        top = (float) y;
    }
    else if (style == juce::Slider::LinearVertical)
    {
        left = (float) (int) ((float) x + (float) width * 0.5f);
        top = (float) (int) sliderPos;
    }
    else
        return;

    const float h = (float) slider.getHeight();
    juce::Path markers;
    markers.addTriangle (left, top, left + r, top + r, left + 2.0f * r, top);
    // The lower marker points up from the slider's own bottom edge, using its height rather than y
    // + height.
    markers.addTriangle (left, h, left + r, h - r, left + 2.0f * r, h);
    g.setColour (juce::Colours::white.withAlpha (0.75f));
    g.fillPath (markers);
    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.strokePath (markers, juce::PathStrokeType (1.2f));
}
