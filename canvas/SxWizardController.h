#pragma once

#include "widgets/SxComponent.h"

//==============================================================================
/** A one-time help page over the whole main component: a dark translucent backdrop with
    the page in the middle at half its pixel size. It shows only the first time for a key
    (remembered in the main settings file) unless forced, runs modally until a click
    anywhere, and is gone by the time showPage returns. */
class SxWizardController : public SxComponent
{
public:
    /** Shows page modally over the main component when the setting
        settingsKeyPrefix + key reads true (a missing key reads true) or force is set;
        writes the key with an empty value (so it then reads false), tells the main
        component the overlay is modal, and returns after the closing click, with the
        overlay deleted. Returns whether the page was shown. Nothing without a main
        component. */
    static bool showPage (const juce::Image& page, const juce::String& key, bool force);

    /** Whether showPage would show the page for key without force. */
    static bool shouldOpen (const juce::String& key);

    static constexpr const char* settingsKeyPrefix = "SxWizardControllerShouldOpen_";

    /** An overlay showing page; showPage makes, shows and deletes these. */
    explicit SxWizardController (const juce::Image& page);
    ~SxWizardController() override;

    /** Any press closes the overlay: the main component hears modalDismissed and the
        modal loop ends. */
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Where the page lands in an overlay of the given size: (W / 2 - a / 2,
        H / 2 - b / 2, a, b) with a, b half the page's size, all in integers. */
    static juce::Rectangle<int> pageArea (int pageWidth, int pageHeight, int width, int height) noexcept;

    /** The overlay on screen right now (while showPage runs); null otherwise. */
    static SxWizardController* getShowing() noexcept;

    /** Closes the overlay as a click would. */
    void dismiss();

private:
    juce::Image pageImage;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxWizardController)
};
