#pragma once

#include "app/GenericApplication.h"

/** The product's application object: named "Quillmere", with QuillmereAppComponent as its
    main component. */
class Quillmere_App : public GenericApplication
{
public:
    const juce::String getApplicationName() override { return "Quillmere"; }
    GenericAppComponent* createAppComponent() override;
};
