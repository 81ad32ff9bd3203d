#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxComponent;
class SxToolCallback;

//==============================================================================
/** The base class of every canvas tool: a button the user clicks in a tool bar to make
    the tool current, the owner of the tool's options panel, and the tool's selected
    state. The main component decides which tool is current (LayerCallback::setActiveTool);
    a tool only asks for it. Layers own their tools and destroy them through the virtual
    destructor. */
class SxTool : public juce::ImageButton,
               public juce::Button::Listener,
               public juce::MultiTimer
{
public:
    /** Builds an unselected tool button named name, showing the three images (rescaled
        with the button, proportions kept, opacity 1, no overlay colour), with an empty
        options panel named "toolUIComponent". The tool listens to its own button. */
    SxTool (const juce::String& name, const juce::Image& normalImage,
            const juce::Image& overImage, const juce::Image& downImage);

    ~SxTool() override;

    /** Stores the new state, tells the tool callback (when set) and re-styles the
        button: selected shows the down image in all three states. */
    virtual void setSelected (bool shouldBeSelected);

    /** The selected flag. */
    bool isSelected() const noexcept { return selected; }

    /** The panel holding the tool's options; owned by the tool. */
    SxComponent* getOptionsPanel() const noexcept { return optionsPanel.get(); }

    /** A click asks the main component to make this tool current, or to leave no tool
        current when this one is selected already. */
    void buttonClicked (juce::Button* button) override;

    /** The base timer callback does nothing. */
    void timerCallback (int timerId) override;

    /** Told after the selected state changed; not owned, null until a tool bar sets it. */
    SxToolCallback* toolCallback = nullptr;

protected:
    std::unique_ptr<SxComponent> optionsPanel;
    juce::Image normalImage, overImage, downImage;

private:
    void applyImages();

    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
