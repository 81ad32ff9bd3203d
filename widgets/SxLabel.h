#pragma once

#include "widgets/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The kit's label: a framework label that can report the width its text needs. */
class SxLabel : public juce::Label
{
public:
    /** The framework label with an empty name and text, then setName (name) and the text
        without notification. */
    SxLabel (const juce::String& name, const juce::String& text);

    /** The width of the label's text on one line in the label's font (the bounding box of
        its glyphs, truncated), plus the label's left border (5 unless changed): the border
        is added once, not on both sides. Compound controls size their captions with it. */
    virtual int getTextWidth();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabel)
};

//==============================================================================
/** The folder the development loaders of the kit read images from (an image component's
    setImageFile, an image button's image names). A setting: by default no folder, and
    those loaders then load nothing. */
juce::File& getDevelopmentImageFolder();

//==============================================================================
/** A framework image component that is also updatable (its update does nothing). */
class SxImageComponent : public juce::ImageComponent,
                         public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& name);

    /** Stores the name and loads that file from the development image folder; when it
        loads, shows it, otherwise keeps the old image. */
    void setImageFile (const juce::String& name);

    const juce::String& getImageName() const noexcept { return imageName; }

private:
    juce::String imageName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxImageComponent)
};
