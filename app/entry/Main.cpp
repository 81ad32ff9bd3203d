#include "app/AppFont.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
    class WelcomeComponent : public juce::Component
    {
    public:
        WelcomeComponent() { setSize (1024, 660); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff2b2b2b));
            g.setColour (juce::Colours::white);
            g.setFont (juce::Font (kInterfaceTypefaceName, 28.0f, juce::Font::plain));
            g.drawText ("Quillmere", getLocalBounds(), juce::Justification::centred);
        }
    };

    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& title)
            : DocumentWindow (title, juce::Colours::black, DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (new WelcomeComponent(), true);
            setResizable (true, false);
            setResizeLimits (1024, 660, 15000, 15000);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override
        {
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    };
}

class QuillmereApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return "Quillmere"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override          { return true; }

    void initialise (const juce::String&) override
    {
        installInterfaceFont();
        window = std::make_unique<MainWindow> (getApplicationName());
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<MainWindow> window;
};

START_JUCE_APPLICATION (QuillmereApplication)
