#pragma once

#include "widgets/SxComponent.h"

#include <cstdint>

//==============================================================================
/** Paints on behalf of an SxPaintComponent. */
class SxComponentPainter
{
public:
    virtual ~SxComponentPainter() = default;

    /** Paints component with g. */
    virtual void paintComponent (juce::Component* component, juce::Graphics& g) = 0;
};

/** A component whose painting is done by a painter it does not own. */
class SxPaintComponent : public SxComponent
{
public:
    SxPaintComponent (const juce::String& name, SxComponentPainter* painter);
    void paint (juce::Graphics& g) override;

    SxComponentPainter* painter;
};

//==============================================================================
/** Fills itself with a packed colour (bytes alpha, red, green, blue); opaque white at first. */
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent();

    /** Stores the colour; the owner repaints. */
    virtual void setColor (uint32_t packed);
    uint32_t getColor() const noexcept { return colour; }

    void paint (juce::Graphics& g) override;

protected:
    uint32_t colour;
};

/** A one-pixel line of its colour down its left edge. */
class ScColorVerticalBar : public SxColorComponent
{
public:
    ScColorVerticalBar() = default;
    void paint (juce::Graphics& g) override;
};

/** Fills itself with its colour member (transparent black at first), which owners assign. */
class ColorComponent : public SxComponent
{
public:
    ColorComponent();
    void paint (juce::Graphics& g) override;

    juce::Colour colour;
};

/** A black one-pixel outline just inside a one-pixel outline in the border colour. */
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent (juce::Colour borderColour);
    void paint (juce::Graphics& g) override;

    juce::Colour borderColour;
};

//==============================================================================
/** A horizontal bar of three images stored at twice their display size: the end caps at half
    their pixel width, the middle stretched between them, all the component's height. */
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right);
    void paint (juce::Graphics& g) override;

    juce::Image leftImage, middleImage, rightImage;
};

//==============================================================================
/** A rounded panel body with an optional title bar, bottom bar and a cached drop shadow. */
class SxRoundedComponent : public SxComponent
{
public:
    /** The corner size is kept truncated to an integer. */
    SxRoundedComponent (const juce::String& name, float cornerSize, bool titleBar, bool bubbleVariant,
                        bool dropShadow, bool bottomBar);

    /** Builds the body, title-bar and bottom-bar paths for the current size and, with the
        drop shadow, renders the shadow once (it is not rebuilt on later resizes). */
    virtual void layoutShape();

    void resized() override;
    void paint (juce::Graphics& g) override;

    const juce::Path& getBodyPath() const noexcept { return bodyPath; }
    const juce::Image& getShadowImage() const noexcept { return shadowImage; }

protected:
    int cornerSize;
    bool hasTitleBar, bubbleVariant, bottomBar, dropShadow;
    float outlineThickness = 3.0f;
    int bottomBarHeight = 30;
    juce::Path bodyPath, titlePath, bottomPath;
    juce::Image shadowImage;
};
