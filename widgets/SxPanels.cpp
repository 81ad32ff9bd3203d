/*
 * Small painted pieces of the kit: a component whose painting is handed to an outside painter,
 * flat fills from a packed or a framework colour, a two-line border, a three-image horizontal bar
 * and a rounded panel. Each class only paints. The rounded panel builds its body, title and bottom
 * paths in layoutShape() on construction and on every resize, and paint() then fills them in a
 * fixed order over a cached shadow.
 */
#include "widgets/SxPanels.h"

#include "widgets/InterfaceImages.h"

SxPaintComponent::SxPaintComponent (const juce::String& name, SxComponentPainter* p)
    : SxComponent (name), painter (p) {}

void SxPaintComponent::paint (juce::Graphics& g)
{
    // Without a painter nothing is drawn; the painter is not owned.
    if (painter != nullptr)
        painter->paintComponent (this, g);
}

//==============================================================================
SxColorComponent::SxColorComponent() : SxComponent ({}), colour (packColour (255, 255, 255, 255)) {}

// Only stores the value; a repaint is left to the caller.
void SxColorComponent::setColor (uint32_t packed) { colour = packed; }

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colourFromPacked (colour));
}

void ScColorVerticalBar::paint (juce::Graphics& g)
{
    g.setColour (colourFromPacked (colour));
    // A column one pixel wide at x 0, at any width of the component.
    g.fillRect (0, 0, 1, getHeight());
}

ColorComponent::ColorComponent() : SxComponent ({}), colour (juce::Colours::transparentBlack) {}

void ColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}

SxBorderComponent::SxBorderComponent (juce::Colour c) : SxComponent ({}), borderColour (c) {}

void SxBorderComponent::paint (juce::Graphics& g)
{
    // The black line sits one pixel inside the outer line, so the two one-pixel rectangles never
    // overlap.
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (borderColour);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}

//==============================================================================
HorizontalTileComponent::HorizontalTileComponent (const juce::Image& l, const juce::Image& m, const juce::Image& r)
    : leftImage (l), middleImage (m), rightImage (r) {}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    const int w = getWidth(), h = getHeight();
    // The caps are drawn at half their pixel width; a 20-pixel cap image fills 10 pixels.
    const int left = (int) ((float) leftImage.getWidth() * 0.5f);
    const int right = (int) ((float) rightImage.getWidth() * 0.5f);

    const auto drawWhole = [&g, h] (const juce::Image& image, int x, int width)
    {
        // A missing image is skipped, but its space is still reserved.
        if (image.isValid())
            g.drawImage (image, x, 0, width, h, 0, 0, image.getWidth(), image.getHeight());
    };
    drawWhole (leftImage, 0, left);
    // The middle fills the space between the caps: width 100 with 10-pixel caps gives x 10, width
    // 80.
    drawWhole (middleImage, left, w - right - left);
    drawWhole (rightImage, w - right, right);
}

//==============================================================================
namespace
{
    /** The kit's bubble builder: with no arrow (base width 0) a rounded rectangle. */
    void addBubbleVariant (juce::Path& path, juce::Rectangle<float> body, float corner)
    {
        path.addRoundedRectangle (body, corner);
    }

    void addBubble (juce::Path& path, bool variant, juce::Rectangle<float> body, juce::Rectangle<float> maximum)
    {
        // Both branches round the corners by 10; the non-variant branch passes Path::addBubble an
        // arrow tip at (0,0) with base width 0, which gives a plain rounded rectangle.
        if (variant)
            addBubbleVariant (path, body, 10.0f);
        else
            path.addBubble (body, maximum, { 0.0f, 0.0f }, 10.0f, 0.0f);
    }
}

SxRoundedComponent::SxRoundedComponent (const juce::String& name, float corner, bool titleBar, bool variant,
                                        bool shadow, bool bottom)
    : SxComponent (name), cornerSize ((int) corner), hasTitleBar (titleBar), bubbleVariant (variant),
      bottomBar (bottom), dropShadow (shadow)
{
    // At construction the size is usually still zero, so resized() later rebuilds the paths.
    layoutShape();
}

void SxRoundedComponent::layoutShape()
{
    repaint();
    bodyPath.clear();
    titlePath.clear();
    bottomPath.clear();

    const auto local = getLocalBounds().toFloat();
    // With a shadow the body is inset 30 pixels on each side to leave room for the blur: 300 by
    // 200 gives a body of (30,30,240,140); the size never goes below 0.
    const float inset = dropShadow ? 30.0f : 2.0f;
    const juce::Rectangle<float> body (inset, inset, juce::jmax (0.0f, local.getWidth() - 2.0f * inset),
                                       juce::jmax (0.0f, local.getHeight() - 2.0f * inset));

    addBubble (bodyPath, bubbleVariant, body, local);
    // The title bar is the body's top 25 pixels, or the whole body when it is shorter.
    addBubble (titlePath, bubbleVariant, body.withHeight (juce::jmin (25.0f, body.getHeight())), local);
    // A 200-high, 300-wide panel puts the bar at (25,140) with size 250 by 30.
    bottomPath.addRectangle (25.0f, (float) (getHeight() - bottomBarHeight - 30), (float) (getWidth() - 50), (float) bottomBarHeight);

    // The shadow is rendered only while no shadow image exists and the component has a size.
    if (dropShadow && getWidth() > 0 && getHeight() > 0 && ! shadowImage.isValid())
    {
        shadowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics shadowGraphics (shadowImage);
        // The shadow has a radius of 25 and no offset, and is drawn into a transparent image of
        // the panel's size.
        juce::DropShadow (juce::Colours::black, 25, { 0, 0 }).drawForPath (shadowGraphics, bodyPath);
    }
}

void SxRoundedComponent::resized()
{
    layoutShape();
}

void SxRoundedComponent::paint (juce::Graphics& g)
{
    // The cached shadow is stretched to the current size.
    if (dropShadow && shadowImage.isValid())
        g.drawImage (shadowImage, 0, 0, getWidth(), getHeight(), 0, 0, shadowImage.getWidth(), shadowImage.getHeight());

    g.setColour (juce::Colour::greyLevel (0.21f));
    g.fillPath (bodyPath);

    if (bottomBar)
    {
        // The clip keeps the bottom bar inside the body's rounded corners; it stays for the rest
        // of paint(), so the title bar and outline are clipped to the body too.
        g.reduceClipRegion (bodyPath);
        g.setColour (juce::Colour::greyLevel (0.24f));
        g.fillPath (bottomPath);
    }

    if (hasTitleBar)
    {
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (titlePath);
    }

    g.setColour (juce::Colours::white.withAlpha (0.8f));
    // The outline is white at 80% with mitered joins, outlineThickness wide.
    g.strokePath (bodyPath, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
