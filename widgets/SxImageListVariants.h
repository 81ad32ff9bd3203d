#pragma once

#include "widgets/GenericImageList.h"

class SxLabelColorPicker;

/** The picker as a horizontal strip of pre-composed tiles across the bottom of the main
    component: opened and closed at once, without slides. Closed-button mode only. */
class SxHorizontalMobileImageList : public GenericImageList
{
public:
    explicit SxHorizontalMobileImageList (const juce::String& name);

    void buildTiles() override;
    void closeList() override;
    void buttonClicked (juce::Button* button) override;

private:
    void buildStripPanel();
    juce::Image composeTile (int index);
    void openStrip();
};

/** The picker with a colour picker above its grid; the owner also hears when the panel closes
    without a pick, and reads the colour from the variable it bound. */
class SxColorPickerImageList : public GenericImageList
{
public:
    SxColorPickerImageList (const juce::String& name, const juce::String& labelText, uint32_t* boundColour,
                            bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds);

    void buildTiles() override;
    void releaseTiles() override;
    void dismissList() override;
    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* source) override;

    SxLabelColorPicker* getColorPicker() const noexcept { return colorPicker; }

private:
    juce::String labelText;
    uint32_t* boundColour;
    SxLabelColorPicker* colorPicker = nullptr;
};

/** The picker whose tiles toggle their entries' names in selectedNames; nothing is reported
    and the panel stays open. */
class MultiSelectionImageList : public GenericImageList
{
public:
    MultiSelectionImageList (const juce::String& name, bool fullWindowPanel, bool popoverMode, const juce::String& contentBounds);

    void buildTiles() override;
    void buttonClicked (juce::Button* button) override;

    juce::StringArray selectedNames;
};
