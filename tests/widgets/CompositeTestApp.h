#pragma once

#include "app/AppSettings.h"
#include "tests/support/TestAppComponent.h"

#include <memory>

/** A windowless main component with a main settings file (in the test's own home folder),
    sized like a small window, recording the controls that report to it. */
struct CompositeTestApp : public TestAppComponent
{
    explicit CompositeTestApp (int width = 800, int height = 600)
    {
        openSettings();
        setSize (width, height);
    }

    /** Opens the settings file again, as a new start of the program would. */
    void openSettings()
    {
        settings = std::make_unique<juce::ApplicationProperties>();
        settings->setStorageParameters (makeMainSettingsOptions ("Quillmere"));
    }

    void controlChanged (juce::Component* source) override { reported.add (source->getName()); }

    juce::StringArray reported;
};
