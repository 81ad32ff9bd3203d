#pragma once

#include "app/QuillmereAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/ImageFormats.h"
#include "layers/LayerManager.h"
#include "layers/Quillmere.h"
#include "layers/QuillmereItem.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "tests/app/AppTestSupport.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxButtons.h"
#include "widgets/SxChipSliders.h"
#include "widgets/SxLabel.h"
#include "widgets/SxPanels.h"
#include "widgets/SxSliderCompounds.h"
#include "widgets/SxTabs.h"

/** The product's main component with an effect control area of its own making: a title
    label, a tab bar and a page switcher linked to each other, 256 pixels wide along the
    right edge, as the interface build places them. Nothing else of the interface is built;
    the pan tool is. */
class SceneApp : public QuillmereAppComponent
{
public:
    SceneApp()
    {
        initialise();
        buildPanTool();
        setSize (900, 700);

        addAndMakeVisible (area);
        area.setColor (packColour (255, 52, 52, 52));
        area.addAndMakeVisible (titleStrip);
        titleStrip.setColor (packColour (255, 77, 77, 77));
        titleStrip.addAndMakeVisible (title);
        title.setFont (juce::Font (13.0f));
        title.setJustificationType (juce::Justification::centred);
        title.setColour (juce::Label::textColourId, juce::Colours::white);
        titleStrip.addAndMakeVisible (tabBar);
        tabBar.centred = false;
        area.addAndMakeVisible (switcher);
        switcher.tabBar = &tabBar;
        tabBar.pageController = &switcher;
        resized();
    }

    ~SceneApp() override
    {
        // The pages go back to their layer before the switcher goes.
        showAdjustPanel (nullptr);
        removeChildComponent (&area);
    }

    void resized() override
    {
        QuillmereAppComponent::resized();
        area.setBounds (getWidth() - 256, 0, 256, getHeight());
        titleStrip.setBounds (0, 0, 256, 30);
        title.setBounds (0, 5, 256, 18);
        tabBar.setBounds (40, 0, 216, 30);
        switcher.setBounds (0, 30, 256, getHeight() - 30);
    }

    SxMainTabController* getPageSwitcher() const override { return const_cast<SxMainTabController*> (&switcher); }
    SxLabel* getEffectPanelLabel() const override         { return const_cast<SxLabel*> (&title); }

    Quillmere* scene() const { return dynamic_cast<Quillmere*> (getLayerManager()->getFirstEffectLayer()); }

    /** Opens a small photo and lets its first render finish. */
    void openAndSettle (const juce::File& file)
    {
        openImageFile (file);
        waitForPreviewRender();
    }

    /** A w x h gradient photo written to file. */
    static juce::File writePhoto (const juce::File& file, int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((uint8_t) (40 + x * 150 / w), (uint8_t) (60 + y * 120 / h), 120));
        file.deleteFile();
        EXPECT_TRUE (writeImageToFile (image, {}, file));
        return file;
    }

    SxColorComponent area;
    SxColorComponent titleStrip;
    SxLabel title { {}, {} };
    SxTabSegmentController tabBar;
    SxMainTabController switcher;
};

