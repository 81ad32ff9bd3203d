// The scene effect's control pages: "Scene" (the look's sliders and the cloud picker) and
// "Halloween Objects" (the tool strip, the selected object's controls and the object picker),
// and how the effect keeps them in step with its parameters.
#include "Quillmere.h"

#include "app/GenericAppComponent.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "QuillmereNames.h"
#include "resources/EmbeddedTables.h"
#include "widgets/GenericImageList.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"
#include "widgets/SxChipSliders.h"
#include "widgets/SxLabel.h"
#include "widgets/SxTabs.h"

#include <array>

namespace
{
    /** The entries of a thumbnail table in the order of a name list, for a picker: an
        entry whose name the table lacks has no bytes (the picker shows an empty tile). */
    template <int count>
    struct OrderedThumbnails
    {
        using Finder = void (*) (const juce::String&, const uint8_t*&, int&) noexcept;

        OrderedThumbnails (const char* const* names, Finder find) : names (names)
        {
            for (int i = 0; i < count; ++i)
                find (names[i], data[(size_t) i], sizes[(size_t) i]);
        }

        const char* const* names;
        std::array<const uint8_t*, count> data {};
        std::array<int, count> sizes {};
    };

    const OrderedThumbnails<kCloudImageCount>& cloudThumbnails()
    {
        static const OrderedThumbnails<kCloudImageCount> table (cloudImageNames, findCloudThumbnailData);
        return table;
    }

    const OrderedThumbnails<kFunObjectImageCount>& objectThumbnails()
    {
        static const OrderedThumbnails<kFunObjectImageCount> table (funObjectImageNames, findObjectThumbnailData);
        return table;
    }

    /** An image strip that owns the buttons placed on it. */
    struct ToolStrip : public SxImageComponent
    {
        ToolStrip() : SxImageComponent ("toolDivider") {}
        ~ToolStrip() override { deleteAllChildren(); }
    };

    /** A page's own tab button from a pair of interface images; the page keeps its name as
        the tab's title. */
    void giveTab (SxMainTabComponent& page, const char* image, const juce::String& title)
    {
        const auto normal = getInterfaceImage (image);
        const auto active = getInterfaceImage (juce::String (image) + "_active");
        page.setTabImages (normal, active, active);
        page.setName (title);
    }

    void addToolButton (juce::Component& strip, Quillmere& owner, const char* name, const char* image,
                        const char* bounds, const char* tooltip)
    {
        const auto normal = getInterfaceImage (image);
        const auto active = getInterfaceImage (juce::String (image) + "_active");
        auto* button = new SxImageButton (name);
        button->setImages (false, true, true, normal, 0.9f, {}, normal, 1.0f, {}, active, 1.0f, {});
        button->setTooltip (tooltip);
        button->addListener (&owner);
        strip.addAndMakeVisible (button);
        setBoundsExpression (*button, bounds);
    }
}

//==============================================================================
void Quillmere::buildControls()
{
    // A second build replaces the first: its controls go (and every pointer to them) first.
    if (! getControlPages().isEmpty())
        deleteControls();

    Layer::buildControls();
    const auto pages = getControlPages();
    if (pages.size() < 2)
        return;

    auto* app = getAppComponent();
    if (app != nullptr)
        if (auto* label = app->getEffectPanelLabel())
            setBoundsExpression (*label, "70,5, parent.width, top + 23");

    //==============================================================================
    auto& scene = *pages.getUnchecked (0);
    scene.rebuild (5, 3);
    giveTab (scene, "icon_Mtab_adjust", "Scene");

    auto* tone = new SxColorChipSelectionSlider ("toneStrengthSlider", nullptr, "Tone", &toneColor, false);
    tone->setValuePointer (&toneColorStrength);
    tone->SxSlider::addSliderListener (this);
    tone->slider->setTooltip ("Overal Tone of the image. Slide to the right to make the Tone stronger.");
    tone->chip->setTooltip ({});
    tone->controlCallback = this;
    scene.addPanel (tone, false);

    auto* darken = new SxLabelSlider ("darkenSceneSlider", nullptr, "Darken Scene", false);
    darken->setValuePointer (&brightnessStrength);
    darken->addSliderListener (this);
    darken->slider->setTooltip ("Darken up the scene by sliding to the right.");
    scene.addPanel (darken, false);

    auto* contrast = new SxLabelSlider ("contrastSlider", nullptr, "Contrast", false);
    contrast->setValuePointer (&contrastStrength);
    contrast->addSliderListener (this);
    contrast->slider->setTooltip ("Add contrast to the image by sliding to the right. Higher values will give "
                                  "a darker and lighter image.");
    scene.addPanel (contrast, false);

    const auto& clouds = cloudThumbnails();
    auto* cloud = new SxLabelImageListSlider ("cloudStrengthImageListSlider", nullptr, "Cloud Strength", kCloudImageCount,
                                              clouds.data.data(), clouds.names, clouds.sizes.data(), "Cloud", false, false,
                                              "0, 0, left + parent.width, top + parent.height", true, true);
    cloud->setValuePointer (&strength);
    cloud->addSliderListener (this);
    cloud->picker->callback = this;
    cloud->slider->setTooltip ("Adjust the overall cloud strength on the image. Sliding to the right makes the "
                               "clouds stronger and to the left less noticeable.");
    if (auto* closed = cloud->picker->getClosedButton())
        closed->setTooltip ({});
    scene.addPanel (cloud, false);
    cloudSlider = cloud;
    scene.layoutPanels();

    //==============================================================================
    auto& objects = *pages.getUnchecked (1);
    objects.rebuild (5, 3);
    giveTab (objects, "icon_Mtab_quillmere", "Halloween Objects");

    auto* tools = new SxComponent ({});
    setBoundsExpression (*tools, "0, 0, left + parent.width, top + 67");
    addTitleLabel (*tools, "SxLabelSliderLabel", "Halloween Tools");
    auto* strip = new ToolStrip();
    strip->setImage (getInterfaceImage ("tool_divider_3"), juce::RectanglePlacement::stretchToFit);
    tools->addAndMakeVisible (strip);
    setBoundsExpression (*strip, "0, 20, left + 235, top + 47");
    addToolButton (*strip, *this, "bringtToFrontButton", "icon_Mtab_to-front", "55, 3, left + 24, top + 24",
                   "Click this to bring the currently selected object to the front of the other objects.");
    addToolButton (*strip, *this, "sentToBackButton", "icon_Mtab_to-back", "105, 3, left + 24, top + 24",
                   "Click this to send the currently selected object to the back of the other objects.");
    addToolButton (*strip, *this, "resetHalloweenStuffButton", "icon_Mtab_reset", "155, 3, left + 24, top + 24",
                   "Click this to delete all the objects and start over.");
    objects.addPanel (tools, false);

    auto* holder = new SxComponent ({});
    setBoundsExpression (*holder, "0, 0, left + parent.width, top + 80");
    objects.addPanel (holder, false);
    objectControls = holder;
    objectControlsItem = nullptr;

    const auto& things = objectThumbnails();
    auto* list = new GenericImageList (false, false, "0, 0, left + parent.width, top + parent.height", false);
    list->setName ("halloweenImageList");
    list->callback = this;
    list->imageCount = kFunObjectImageCount;
    list->imageData = things.data.data();
    list->names = things.names;
    list->imageSizes = things.sizes.data();
    list->columns = 3;
    list->tileSize = 50;
    list->title = "Halloween Objects";
    // A pick adds an object rather than choosing one: no selection marker, no numbers.
    list->markerShown = false;
    list->numbersShown = false;
    list->tileInset = true;
    list->setSize (256, 200);
    objects.addAndMakeVisible (list);
    setBoundsExpression (*list, "0, 130, left + parent.width, top + parent.height - 100 - 50");
    list->rebuild();
    objectList = list;

    createPlacementTool();   // also makes the pan tool current
    objects.layoutPanels();
    updateControls();
}

void Quillmere::deleteControls()
{
    stopTimer (objectControlsTimerId);
    cloudSlider = nullptr;
    objectList = nullptr;
    objectControls = nullptr;
    objectControlsItem = nullptr;
    Layer::deleteControls();
}

void Quillmere::updateControls()
{
    Layer::updateControls();

    if (auto* cloud = cloudSlider.getComponent(); cloud != nullptr && cloud->picker != nullptr)
        cloud->picker->selectByName (cloudFileName);

    auto* holder = objectControls.getComponent();
    if (holder == nullptr || funItems.isEmpty())
        return;

    // The controls shown are the selected object's: they only re-read their values. The
    // slider that reported the change may be among them, so they are never rebuilt here.
    if (getSelectedFunItem() == objectControlsItem)
    {
        for (auto* child : holder->getChildren())
            if (auto* control = dynamic_cast<SxUpdateComponent*> (child))
                control->update();
        return;
    }

    startTimer (objectControlsTimerId, 1);
}

void Quillmere::timerCallback (int timerId)
{
    Layer::timerCallback (timerId);
    if (timerId == objectControlsTimerId && objectControls != nullptr && ! funItems.isEmpty())
        showObjectControls (getSelectedFunItem());
}

void Quillmere::showObjectControls (SxFunItem* item)
{
    clearObjectControls();
    if (item == nullptr || objectControls == nullptr)
        return;

    // Built as an edit: controls that run out of memory half way are not left half built,
    // and the person is told.
    if (! runEdit ([&] {
            item->buildControls (objectControls);
            objectControlsItem = item;
        }))
        clearObjectControls();
}

void Quillmere::imageListItemClicked (GenericImageList* list, int index)
{
    if (list != nullptr)
        imageListItemClickedByName (list->getName(), index);
}
