// The scene effect's control pages in the product's main component, after a photo opened.
#include "tests/app/AppTestSupport.h"
#include "tests/app/SceneAppSupport.h"
#include "tests/support/ModalSteps.h"
#include "widgets/SxCallOutBox.h"

#include "layers/QuillmereNames.h"
#include "resources/EmbeddedTables.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"

using apptest::pump;

namespace
{
    /** A checksum of the picture on screen. */
    juce::uint64 shownPicture (SceneApp& app)
    {
        const auto* image = app.getCanvas()->getWorkingImage();
        juce::uint64 sum = 0;
        for (int y = 0; y < image->getHeight(); y += 3)
            for (int x = 0; x < image->getWidth(); x += 3)
            {
                uint8_t px[4];
                image->getPixel (px, x, y);
                sum = sum * 31u + px[1] + px[2] * 7u + px[3] * 13u;
            }
        return sum;
    }

    class SceneControls : public FreshUserFolder
    {
    protected:
        void SetUp() override
        {
            FreshUserFolder::SetUp();
            app = std::make_unique<SceneApp>();
            app->openAndSettle (SceneApp::writePhoto (productFolder().getSiblingFile ("scene.png"), 48, 32));
            scene = app->scene();
            ASSERT_NE (scene, nullptr);
        }

        void TearDown() override
        {
            app.reset();
            FreshUserFolder::TearDown();
        }

        juce::Component& page (int index) { return *app->switcher.getPages()[index]; }

        template <typename T = juce::Component>
        T* control (int pageIndex, const juce::String& name) { return findNamed<T> (page (pageIndex), name); }

        int snapshots() const { return app->getUndoStore().getNewestPosition(); }
        int renders() const   { return app->getPreviewThreadsStarted(); }

        /** Places objects by their thumbnails and makes the placement tool current by its
            button; the last one placed is selected. */
        void placeObjectsWithThePlacementTool (std::initializer_list<int> thumbnails)
        {
            for (int index : thumbnails)
                scene->imageListItemClickedByName ("halloweenImageList", index);
            app->waitForPreviewRender();
            scene->placementTool->triggerClick();
            pump (30);
            ASSERT_EQ (app->getCurrentTool(), scene->placementTool);
        }

        /** A press, two drag steps and a release of the pointer on the canvas (view pixels). */
        void drag (FloatPoint from, FloatPoint to)
        {
            auto pointer = [] (FloatPoint at, FloatPoint down, bool dragged) {
                CanvasPointer p;
                p.position = { juce::roundToInt (at.x), juce::roundToInt (at.y) };
                p.mouseDownPosition = { juce::roundToInt (down.x), juce::roundToInt (down.y) };
                p.wasDragged = dragged;
                return p;
            };
            auto* canvas = app->getCanvas();
            canvas->pointerDown (pointer (from, from, false));
            canvas->pointerDrag (pointer ({ (from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f }, from, true));
            canvas->pointerDrag (pointer (to, from, true));
            canvas->pointerUp (pointer (to, from, true));
            app->waitForPreviewRender();
        }

        /** The placed objects' names, lowest first. */
        juce::String stackingOrder() const
        {
            juce::StringArray names;
            for (auto* item : scene->getFunItems())
                names.add (dynamic_cast<QuillmereItem*> (item)->objectName);
            return names.joinIntoString (",");
        }

        void performCommand (int commandID)
        {
            ASSERT_TRUE (app->perform (juce::ApplicationCommandTarget::InvocationInfo (commandID)));
            app->waitForPreviewRender();
        }

        std::unique_ptr<SceneApp> app;
        Quillmere* scene = nullptr;
    };
}

TEST_F (SceneControls, OpeningAPhotoShowsBothPagesWithTheirTabs)
{
    auto& switcher = app->switcher;
    ASSERT_EQ (switcher.getPages().size(), 2);
    EXPECT_EQ (switcher.ownerLayer, scene);
    EXPECT_EQ (switcher.getPages()[0]->getName(), "Scene");
    EXPECT_EQ (switcher.getPages()[1]->getName(), "Halloween Objects");
    EXPECT_EQ (switcher.getSelectedIndex(), 0);
    EXPECT_EQ (switcher.getPages()[0]->getAlpha(), 1.0f);
    EXPECT_EQ (switcher.getPages()[1]->getAlpha(), 0.0f);

    // The tabs: the pages' own buttons, half the size of their images, titled like the page.
    ASSERT_EQ (app->tabBar.getTabs().size(), 2);
    const auto adjust = getInterfaceImage ("icon_Mtab_adjust");
    ASSERT_TRUE (adjust.isValid());
    auto* sceneTab = app->tabBar.getTabs()[0];
    EXPECT_EQ (sceneTab->getWidth(), adjust.getWidth() / 2);
    EXPECT_EQ (sceneTab->getHeight(), adjust.getHeight() / 2);
    EXPECT_EQ (sceneTab->tabTitle, "Scene");
    EXPECT_EQ (app->tabBar.getTabs()[1]->tabTitle, "Halloween Objects");
    EXPECT_TRUE (sceneTab->selectedImage.isValid());
    EXPECT_TRUE (app->tabBar.getTabs()[1]->normalImage.isValid());

    EXPECT_EQ (app->title.getText(), "Quillmere");
    EXPECT_EQ (getBoundsExpression (app->title), "70,5, parent.width, top + 23");

    // The pan tool is current; the placement tool exists, named and sized.
    EXPECT_EQ (app->getCurrentTool(), app->getPanTool());
    ASSERT_NE (scene->placementTool, nullptr);
    EXPECT_EQ (scene->placementTool->getName(), "placementTool");
    EXPECT_EQ (scene->placementTool->getBounds(), juce::Rectangle<int> (43, 0, 60, 27));
    EXPECT_EQ (scene->getDefaultTool(), scene->placementTool);

    // A tab click shows the other page and the layer remembers it.
    app->tabBar.setSelectedTab (1, true, true);
    EXPECT_EQ (switcher.getSelectedIndex(), 1);
    EXPECT_EQ (scene->selectedPageIndex, 1);
    bool hiddenTakesClicks = true, hiddenChildrenTakeClicks = true;
    switcher.getPages()[0]->getInterceptsMouseClicks (hiddenTakesClicks, hiddenChildrenTakeClicks);
    EXPECT_FALSE (hiddenTakesClicks || hiddenChildrenTakeClicks);   // the unseen page lets clicks through

    // Shown again, the panel opens at the remembered page.
    app->showAdjustPanel (scene);
    ASSERT_EQ (switcher.getPages().size(), 2);
    EXPECT_EQ (switcher.getSelectedIndex(), 1);
    EXPECT_EQ (switcher.getPages()[1]->getAlpha(), 1.0f);
    EXPECT_EQ (switcher.getPages()[0]->getAlpha(), 0.0f);
}

TEST_F (SceneControls, PagesHoldTheNamedControls)
{
    struct Expected { int page; const char* name; const char* tooltip; };
    const Expected sliders[] = {
        { 0, "toneStrengthSlider", "Overal Tone of the image. Slide to the right to make the Tone stronger." },
        { 0, "darkenSceneSlider", "Darken up the scene by sliding to the right." },
        { 0, "contrastSlider", "Add contrast to the image by sliding to the right. Higher values will give a darker and lighter image." },
        { 0, "cloudStrengthImageListSlider", "Adjust the overall cloud strength on the image. Sliding to the right makes the clouds "
                                             "stronger and to the left less noticeable." },
    };
    int lastY = -1;
    for (const auto& e : sliders)
    {
        SCOPED_TRACE (e.name);
        auto* compound = control<SxSlider> (e.page, e.name);
        ASSERT_NE (compound, nullptr);
        EXPECT_EQ (compound->slider->getTooltip(), e.tooltip);
        EXPECT_GT (compound->getY(), lastY);   // stacked in this order
        lastY = compound->getY();
    }

    auto* tone = control<SxColorChipSelectionSlider> (0, "toneStrengthSlider");
    EXPECT_EQ (tone->label->getText(), "Tone");
    EXPECT_EQ (tone->controlCallback, scene);
    EXPECT_EQ (control<SxLabelSlider> (0, "darkenSceneSlider")->label->getText(), "Darken Scene");
    EXPECT_EQ (control<SxLabelSlider> (0, "contrastSlider")->label->getText(), "Contrast");

    auto* cloud = control<SxLabelImageListSlider> (0, "cloudStrengthImageListSlider");
    EXPECT_EQ (cloud, scene->cloudSlider.getComponent());
    EXPECT_EQ (cloud->label->getText(), "Cloud Strength");
    ASSERT_NE (cloud->picker, nullptr);
    EXPECT_EQ (cloud->picker->title, "Cloud");
    EXPECT_EQ (cloud->picker->imageCount, kCloudImageCount);
    for (int i = 0; i < kCloudImageCount; ++i)
    {
        EXPECT_STREQ (cloud->picker->names[i], cloudImageNames[i]);
        EXPECT_GT (cloud->picker->imageSizes[i], 0) << cloudImageNames[i];
    }

    // The objects page: the tool strip, the object controls and the picker.
    auto* caption = control<juce::Label> (1, "SxLabelSliderLabel");
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "Halloween Tools");
    const Expected buttons[] = {
        { 1, "bringtToFrontButton", "Click this to bring the currently selected object to the front of the other objects." },
        { 1, "sentToBackButton", "Click this to send the currently selected object to the back of the other objects." },
        { 1, "resetHalloweenStuffButton", "Click this to delete all the objects and start over." },
    };
    for (const auto& e : buttons)
    {
        SCOPED_TRACE (e.name);
        auto* button = control<SxImageButton> (1, e.name);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getTooltip(), e.tooltip);
        EXPECT_EQ (button->getHeight(), 24);
        EXPECT_TRUE (button->getImageSettings().normal.isValid());
        EXPECT_EQ (button->getImageSettings().normalOpacity, 0.9f);
    }

    auto* list = control<GenericImageList> (1, "halloweenImageList");
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list, scene->objectList.getComponent());
    EXPECT_EQ (list->callback, scene);
    EXPECT_EQ (list->title, "Halloween Objects");
    ASSERT_EQ ((int) list->getTiles().size(), kFunObjectImageCount);
    EXPECT_EQ (list->getY(), 130);
    EXPECT_EQ (list->getTiles()[1]->getY(), list->getTiles()[0]->getY());   // three to a row
    EXPECT_EQ (list->getTiles()[2]->getY(), list->getTiles()[0]->getY());
    EXPECT_GT (list->getTiles()[3]->getY(), list->getTiles()[0]->getY());

    ASSERT_NE (scene->objectControls, nullptr);
    EXPECT_EQ (scene->objectControls->getHeight(), 80);
    EXPECT_EQ (scene->objectControls->getNumChildComponents(), 0);
}

TEST_F (SceneControls, EachSceneSliderWritesOneUndoStepAndOneRender)
{
    struct Case { const char* name; float Quillmere::*field; };
    const Case cases[] = {
        { "toneStrengthSlider", &Quillmere::toneColorStrength },
        { "darkenSceneSlider", &Quillmere::brightnessStrength },
        { "contrastSlider", &Quillmere::contrastStrength },
        { "cloudStrengthImageListSlider", &Quillmere::strength },
    };
    // Snapshots keep six significant digits: the random values a new scene starts with are
    // first replaced by values the stored text keeps exactly, so undo can give the very same
    // picture back.
    for (const auto& c : cases)
        control<SxSlider> (0, c.name)->slider->setValue (0.25, juce::sendNotificationSync);
    app->waitForPreviewRender();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* slider = control<SxSlider> (0, c.name)->slider;
        const float before = scene->*c.field;
        EXPECT_NEAR (slider->getValue(), before, 0.006);
        const auto pictureBefore = shownPicture (*app);
        const int snapshotsBefore = snapshots(), rendersBefore = renders();

        const double target = before > 0.5f ? 0.05 : 0.95;
        slider->setValue (target, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (scene->*c.field, (float) target);
        EXPECT_EQ (snapshots(), snapshotsBefore + 1);
        EXPECT_EQ (renders(), rendersBefore + 1);
        app->waitForPreviewRender();
        EXPECT_NE (shownPicture (*app), pictureBefore);

        app->undo();
        app->waitForPreviewRender();
        EXPECT_NEAR (scene->*c.field, before, 1.0e-5f);   // snapshots keep decimal text
        EXPECT_NEAR (control<SxSlider> (0, c.name)->slider->getValue(), before, 0.006);
        EXPECT_EQ (shownPicture (*app), pictureBefore);
        app->redo();
        app->waitForPreviewRender();
        EXPECT_NEAR (scene->*c.field, (float) target, 1.0e-5f);
    }

    // The tone chip: its plain pop-up opened by a click, a colour set in the selector, the
    // pop-up dismissed. The colour is written once, with one undo step and one render.
    auto* tone = control<SxColorChipSelectionSlider> (0, "toneStrengthSlider");
    app->waitForPreviewRender();
    const int snapshotsBefore = snapshots(), rendersBefore = renders();
    const auto pictureBefore = shownPicture (*app);
    const auto chosen = juce::Colour (10, 200, 30);
    ASSERT_NE (packColour (255, 10, 200, 30), scene->toneColor);
    testsupport::clickWithModalSteps (*tone->chip, {
        [&] { tone->chip->getSelector()->setCurrentColour (chosen); },
        [&]
        {
            ASSERT_NE (tone->chip->getCallOutBox(), nullptr);
            tone->chip->getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        } });
    app->waitForPreviewRender();
    EXPECT_EQ (scene->toneColor, packColour (255, 10, 200, 30));
    EXPECT_EQ (tone->chip->getColour(), chosen);
    EXPECT_EQ (tone->chip->getCallOutBox(), nullptr);
    EXPECT_EQ (snapshots(), snapshotsBefore + 1);
    EXPECT_EQ (renders(), rendersBefore + 1);
    EXPECT_NE (shownPicture (*app), pictureBefore);
}

TEST_F (SceneControls, CloudPickLoadsThatCloudAndThePickerFollowsTheModel)
{
    auto* cloud = control<SxLabelImageListSlider> (0, "cloudStrengthImageListSlider");
    EXPECT_EQ (cloud->picker->selectedIndex, juce::StringArray (cloudImageNames, kCloudImageCount).indexOf (scene->cloudFileName));

    const int choice = scene->cloudFileName == "Rain5" ? 3 : 17;
    const int snapshotsBefore = snapshots(), rendersBefore = renders();
    const auto pictureBefore = shownPicture (*app);
    scene->imageListItemClicked (cloud->picker, choice);
    EXPECT_EQ (scene->cloudFileName, cloudImageNames[choice]);
    EXPECT_EQ (cloud->picker->selectedIndex, choice);
    EXPECT_EQ (snapshots(), snapshotsBefore + 1);
    EXPECT_EQ (renders(), rendersBefore + 1);
    app->waitForPreviewRender();
    EXPECT_NE (shownPicture (*app), pictureBefore);
    EXPECT_EQ (app->getUndoStore().getSnapshot (snapshots()).getValue ("cloudFileName", {}), cloudImageNames[choice]);

    // Opening and closing the picker's panel reports the same cloud again: no undo step, no
    // render, so the next undo still takes the pick back.
    const int snapshotsAfterPick = snapshots(), rendersAfterPick = renders();
    auto* list = cloud->picker;
    auto settle = [list]
    {
        for (int i = 0; i < 300 && (list->getAnimator().hasRunningTasks() || list->isTimerRunning (GenericImageList::openTimer)
                                    || list->isTimerRunning (GenericImageList::closedTimer)); ++i)
            pump (10);
        pump (50);
    };
    list->clickImageButton();
    settle();
    ASSERT_TRUE (list->isListOpen());
    list->clickImageButton();
    settle();
    EXPECT_FALSE (list->isListOpen());
    EXPECT_EQ (snapshots(), snapshotsAfterPick);
    EXPECT_EQ (renders(), rendersAfterPick);

    // Undo puts the picker back on the earlier cloud.
    const auto earlier = app->getUndoStore().getSnapshot (snapshots() - 1).getValue ("cloudFileName", {});
    app->undo();
    app->waitForPreviewRender();
    EXPECT_EQ (scene->cloudFileName, earlier);
    EXPECT_EQ (control<SxLabelImageListSlider> (0, "cloudStrengthImageListSlider")->picker->selectedIndex,
               juce::StringArray (cloudImageNames, kCloudImageCount).indexOf (earlier));
}

TEST_F (SceneControls, ObjectPickAddsOneObjectAtTheRandomRules)
{
    auto* list = control<GenericImageList> (1, "halloweenImageList");
    const int index = 59;   // "castle"
    const int snapshotsBefore = snapshots();

    // A click on a thumbnail adds that object (the picker reports it from the message loop).
    list->getTiles()[(size_t) index]->triggerClick();
    for (int i = 0; i < 100 && scene->getFunItems().isEmpty(); ++i)
        pump (5);
    ASSERT_EQ (scene->getFunItems().size(), 1);
    EXPECT_EQ (dynamic_cast<QuillmereItem*> (scene->getFunItems()[0])->objectName, "castle");
    EXPECT_EQ (snapshots(), snapshotsBefore + 1);
    app->waitForPreviewRender();

    // The random rules (the program's generator cannot be seeded: the framework's shared
    // generator refuses a seed), checked as ranges over several first objects: a blend in
    // [0.35, 0.9); a portrait image's height in [200e, 340e), any other's width in
    // [350e, 500e), the other side following the aspect; a centre in [0, W / 1.2) x
    // [0, H / 1.2) of the working copy; e = the working copy's longer side / 1024.
    const float e = 1100.0f / 1024.0f;
    const auto* copy = app->getSourceImage();
    QuillmereItem* item = nullptr;
    for (int round = 0; round < 6; ++round)
    {
        control<juce::Button> (1, "resetHalloweenStuffButton")->triggerClick();
        pump (20);
        app->waitForPreviewRender();
        ASSERT_TRUE (scene->getFunItems().isEmpty());
        const int pick = round % 2 == 0 ? index : 103;   // "castle" and "scary-tree"
        scene->imageListItemClicked (list, pick);
        ASSERT_EQ (scene->getFunItems().size(), 1);
        item = dynamic_cast<QuillmereItem*> (scene->getFunItems()[0]);
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->objectName, funObjectImageNames[pick]);
        EXPECT_GE (item->objectBlend, 0.35f);
        EXPECT_LT (item->objectBlend, 0.9f);
        const float aspect = (float) item->image->getWidth() / (float) item->image->getHeight();
        if (aspect < 1.0f)
        {
            EXPECT_EQ (item->scale.y, (float) (int) item->scale.y);
            EXPECT_GE (item->scale.y, (float) (int) (200.0f * e));
            EXPECT_LT (item->scale.y, 340.0f * e);
            EXPECT_FLOAT_EQ (item->scale.x, item->scale.y * aspect);
        }
        else
        {
            EXPECT_EQ (item->scale.x, (float) (int) item->scale.x);
            EXPECT_GE (item->scale.x, (float) (int) (350.0f * e));
            EXPECT_LT (item->scale.x, 500.0f * e);
            EXPECT_FLOAT_EQ (item->scale.y, item->scale.x / aspect);
        }
        EXPECT_GE (item->centre.x, 0.0f);
        EXPECT_LT (item->centre.x, copy->getWidth() / 1.2f);
        EXPECT_GE (item->centre.y, 0.0f);
        EXPECT_LT (item->centre.y, copy->getHeight() / 1.2f);
        EXPECT_EQ (std::max (item->image->getWidth(), item->image->getHeight()), 900);
        app->waitForPreviewRender();
    }

    // A later object copies the blend of the last one.
    scene->imageListItemClicked (list, 3);
    EXPECT_EQ (dynamic_cast<QuillmereItem*> (scene->getFunItems().getLast())->objectBlend, item->objectBlend);
    app->waitForPreviewRender();
    item = dynamic_cast<QuillmereItem*> (scene->getFunItems().getLast());

    // Selected, with its "Object Blend" slider on the page.
    EXPECT_TRUE (item->isSelected);
    auto* blendSlider = findNamed<SxLabelSlider> (*scene->objectControls, "objectBlendSlider");
    ASSERT_NE (blendSlider, nullptr);
    EXPECT_EQ (blendSlider->label->getText(), "Object Blend");
    EXPECT_NEAR (blendSlider->slider->getValue(), item->objectBlend, 0.006);
    EXPECT_EQ (blendSlider->slider->getTooltip(), "Slide this to the right to make the objects blend in with the scene better.");
    app->waitForPreviewRender();
}

TEST_F (SceneControls, ResetAndRestacking)
{
    for (int index : { 10, 20, 30 })
        scene->imageListItemClickedByName ("halloweenImageList", index);
    app->waitForPreviewRender();
    auto& items = scene->getFunItems();
    ASSERT_EQ (items.size(), 3);
    auto* a = items[0];
    auto* c = items[2];
    scene->placementTool->selectItemAndNotify (c);

    // Back and front: the order changes, one undo step each, no full render.
    const int snapshotsBefore = snapshots(), rendersBefore = renders();
    control<juce::Button> (1, "sentToBackButton")->triggerClick();
    pump (50);
    EXPECT_EQ (items[0], c);
    control<juce::Button> (1, "bringtToFrontButton")->triggerClick();
    pump (50);
    EXPECT_EQ (items.getLast(), c);
    EXPECT_EQ (items[0], a);
    control<juce::Button> (1, "bringtToFrontButton")->triggerClick();   // already on top: no step
    pump (50);
    EXPECT_EQ (snapshots(), snapshotsBefore + 2);
    EXPECT_EQ (renders(), rendersBefore);

    // Reset: every object goes, the object controls with them; one undo step, one render.
    control<juce::Button> (1, "resetHalloweenStuffButton")->triggerClick();
    pump (50);
    EXPECT_TRUE (items.isEmpty());
    EXPECT_EQ (scene->objectControls->getNumChildComponents(), 0);
    EXPECT_EQ (snapshots(), snapshotsBefore + 3);
    EXPECT_EQ (renders(), rendersBefore + 1);
    app->waitForPreviewRender();

    // With no objects the restacking buttons take the generic path.
    control<juce::Button> (1, "bringtToFrontButton")->triggerClick();
    pump (50);
    EXPECT_EQ (snapshots(), snapshotsBefore + 4);
    app->waitForPreviewRender();
}

TEST_F (SceneControls, UndoAndRedoRestoreTheStackingOfEachStep)
{
    // Two objects, the second on top and selected; the placement tool made current by its button.
    placeObjectsWithThePlacementTool ({ 59, 65 });   // "castle", "crow"
    auto& items = scene->getFunItems();
    ASSERT_EQ (items.size(), 2);
    ASSERT_TRUE (items[1]->isSelected);

    auto* canvas = app->getCanvas();
    auto order = [this] { return stackingOrder(); };
    auto crowWidth = [&items] {
        for (auto* item : items)
            if (dynamic_cast<QuillmereItem*> (item)->objectName == "crow")
                return item->scale.x;
        return 0.0f;
    };

    // The upper object moved 40 view pixels towards the middle of the photo, then scaled up
    // by dragging its corner 3 outwards; then sent to the back.
    auto* crow = items[1];
    const auto middle = canvas->imageToView ({ app->getSourceImage()->getWidth() * 0.5f,
                                               app->getSourceImage()->getHeight() * 0.5f });
    const auto centre = canvas->imageToView (crow->centre);
    drag (centre, { centre.x + (middle.x > centre.x ? 40.0f : -40.0f), centre.y + (middle.y > centre.y ? 40.0f : -40.0f) });
    const float movedWidth = crowWidth();
    const auto movedCentre = canvas->imageToView (crow->centre);
    const auto corner = canvas->imageToView (crow->corners[3]);
    drag (corner, { movedCentre.x + (corner.x - movedCentre.x) * 1.3f, movedCentre.y + (corner.y - movedCentre.y) * 1.3f });
    const float scaledWidth = crowWidth();
    ASSERT_GT (scaledWidth, movedWidth * 1.2f);
    control<juce::Button> (1, "sentToBackButton")->triggerClick();
    pump (50);
    ASSERT_EQ (order(), "crow,castle");

    // Each step back shows the objects as they were at that step, stacking included;
    // each step forward as well.
    struct Step { bool back; juce::String order; float width; };
    const Step steps[] = {
        { true, "castle,crow", scaledWidth },
        { true, "castle,crow", movedWidth },
        { false, "castle,crow", scaledWidth },
        { false, "crow,castle", scaledWidth },
    };
    for (const auto& step : steps)
    {
        performCommand (step.back ? GenericAppComponent::undoCommand : GenericAppComponent::redoCommand);
        EXPECT_EQ (order(), step.order) << (step.back ? "undo to " : "redo to ") << step.order;
        EXPECT_NEAR (crowWidth(), step.width, 0.01f) << (step.back ? "undo to " : "redo to ") << step.order;
    }
}

TEST_F (SceneControls, RestackingWithNothingSelectedMovesNothingAndKeepsTheRedo)
{
    placeObjectsWithThePlacementTool ({ 59, 65 });   // "castle", "crow"
    ASSERT_EQ (stackingOrder(), "castle,crow");
    auto arrangement = [this] {
        juce::String text = stackingOrder();
        for (auto* item : scene->getFunItems())
            text << " " << item->centre.x << "," << item->centre.y;
        return text;
    };
    auto pressButton = [this] (const char* name) {
        control<juce::Button> (1, name)->triggerClick();
        pump (50);
    };

    // Each row: the upper object, selected by a click on the canvas, is changed and the change
    // undone, which leaves no object selected while the tool still holds the index the change
    // left: the crow's after a move, the bottom one after a send to the back. The button then
    // pressed would move the object at that index if it read it.
    struct Row { const char* change; const char* button; };
    const Row rows[] = {
        { "move", "sentToBackButton" },
        { "sentToBackButton", "bringtToFrontButton" },
    };
    for (const auto& row : rows)
    {
        const juce::String what = juce::String (row.change) + ", undo, " + row.button;
        auto* crow = scene->getFunItems()[1];
        const auto centre = app->getCanvas()->imageToView (crow->centre);
        drag (centre, centre);
        ASSERT_TRUE (crow->isSelected) << what;
        if (juce::String (row.change) == "move")
            drag (centre, { centre.x + 6.0f, centre.y + 4.0f });
        else
            pressButton (row.change);
        const auto changed = arrangement();

        performCommand (GenericAppComponent::undoCommand);
        const auto undone = arrangement();
        ASSERT_NE (undone, changed) << what;
        for (auto* item : scene->getFunItems())
            ASSERT_FALSE (item->isSelected) << what;

        const int position = app->getUndoStore().getCurrentPosition(), newest = snapshots();
        pressButton (row.button);
        EXPECT_EQ (arrangement(), undone) << what;
        EXPECT_EQ (app->getUndoStore().getCurrentPosition(), position) << what << ": no step recorded";
        EXPECT_EQ (snapshots(), newest) << what << ": no step recorded";

        // The undone change is still there to redo; undone again, the crow is on top for the next row.
        performCommand (GenericAppComponent::redoCommand);
        EXPECT_EQ (arrangement(), changed) << what;
        performCommand (GenericAppComponent::undoCommand);
        ASSERT_EQ (arrangement(), undone) << what;
    }
}

TEST_F (SceneControls, ObjectBlendSliderSurvivesItsOwnNotification)
{
    scene->imageListItemClickedByName ("halloweenImageList", 5);
    app->waitForPreviewRender();
    auto* item = dynamic_cast<QuillmereItem*> (scene->getFunItems()[0]);
    juce::Component::SafePointer<SxLabelSlider> blend (findNamed<SxLabelSlider> (*scene->objectControls, "objectBlendSlider"));
    ASSERT_NE (blend, nullptr);

    const int snapshotsBefore = snapshots(), rendersBefore = renders();
    blend->slider->setValue (0.2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (item->objectBlend, 0.2f);
    EXPECT_EQ (snapshots(), snapshotsBefore + 1);
    EXPECT_EQ (renders(), rendersBefore + 1);
    EXPECT_NE (blend, nullptr);   // the same object stays selected: the slider stays
    app->waitForPreviewRender();
    pump (30);
    EXPECT_NE (blend, nullptr);

    // Another object selected behind the controls' back: they are rebuilt, but only later.
    scene->imageListItemClickedByName ("halloweenImageList", 6);
    app->waitForPreviewRender();
    auto* second = scene->getFunItems()[1];
    blend = findNamed<SxLabelSlider> (*scene->objectControls, "objectBlendSlider");
    item->isSelected = true;
    second->isSelected = false;
    scene->updateControls();
    EXPECT_NE (blend, nullptr);
    pump (50);
    EXPECT_EQ (blend, nullptr);
    auto* rebuilt = findNamed<SxLabelSlider> (*scene->objectControls, "objectBlendSlider");
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_NEAR (rebuilt->slider->getValue(), 0.2, 0.006);
}

TEST_F (SceneControls, RebuildsAndDeletionLeaveNoDanglingControls)
{
    scene->imageListItemClickedByName ("halloweenImageList", 7);
    app->waitForPreviewRender();
    juce::Component::SafePointer<juce::Component> oldPage (&page (0));

    // Twice in a row, through the main component and directly.
    app->showAdjustPanel (scene);
    scene->buildControls();
    EXPECT_EQ (oldPage, nullptr);
    EXPECT_EQ (scene->getControlPages().size(), 2);
    EXPECT_EQ (app->switcher.getPages().size(), 0);   // the direct build took its pages back
    scene->updateControls();
    app->showAdjustPanel (scene);
    ASSERT_EQ (app->switcher.getPages().size(), 2);
    scene->placementTool->selectItemAndNotify (scene->getFunItems()[0]);
    ASSERT_NE (findNamed (*scene->objectControls, "objectBlendSlider"), nullptr);

    // Deleting the controls clears every pointer to them; nothing reaches them afterwards.
    scene->deleteControls();
    EXPECT_EQ (scene->cloudSlider, nullptr);
    EXPECT_EQ (scene->objectList, nullptr);
    EXPECT_EQ (scene->objectControls, nullptr);
    EXPECT_EQ (app->switcher.getPages().size(), 0);
    EXPECT_EQ (app->switcher.ownerLayer, nullptr);
    scene->updateControls();
    scene->randomize();
    scene->controlChanged (nullptr);
    scene->funItemSelected (nullptr, scene->getFunItems()[0]);
    app->waitForPreviewRender();

    // An effect deleted while its pages are shown takes them out of the switcher.
    {
        auto other = std::make_unique<Quillmere>();
        other->host = app.get();
        other->layerManager = app->getLayerManager();
        app->showAdjustPanel (other.get());
        ASSERT_EQ (app->switcher.getPages().size(), 2);
        EXPECT_EQ (app->switcher.ownerLayer, other.get());
    }
    EXPECT_EQ (app->switcher.getPages().size(), 0);
    EXPECT_EQ (app->switcher.ownerLayer, nullptr);
    app->tabBar.setSelectedTab (1, true, true);
    app->showAdjustPanel (scene);
    EXPECT_EQ (app->switcher.getPages().size(), 2);
}

TEST_F (SceneControls, EveryObjectOwnsItsTitledPanel)
{
    scene->imageListItemClickedByName ("halloweenImageList", 12);
    app->waitForPreviewRender();
    auto* item = dynamic_cast<QuillmereItem*> (scene->getFunItems()[0]);
    ASSERT_NE (item->controlPanel, nullptr);
    EXPECT_TRUE (item->hasControlPanel);
    EXPECT_EQ (item->controlPanel->getWidth(), 320);
    EXPECT_EQ (item->controlPanel->getHeight(), 320);
    EXPECT_NE (item->controlPanel->getTitleLabel(), nullptr);
    EXPECT_TRUE (item->controlPanel->getTitleLabel()->isShowing() || item->controlPanel->getTitleLabel()->isVisible());
    auto* slider = findNamed<SxLabelSlider> (*item->controlPanel, "objectBlendSlider");
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getParentComponent()->getBounds(), juce::Rectangle<int> (10, 30, 300, 276));

    // The panel's slider re-reads the blend whenever the object refreshes its controls.
    item->objectBlend = 0.8f;
    item->updateControls();
    EXPECT_NEAR (slider->slider->getValue(), 0.8, 0.006);
}
