// The editor with its whole interface in a real window under Xvfb, with one allocation
// failing at a stage of a step a person takes with the mouse (the allocation functions of
// this executable fail the n-th allocation the program makes itself at one stage of the
// message thread after being armed): what runs only with the interface (the canvas view's
// paint, the sliders' value bubble and thumb, the object tool's handlers, the controls built
// for an object, the buttons of the top bar, the pickers' clicks, slides and reports) lets
// nothing escape into the framework's message loop, which would end the program; the editor
// holds no work, the photo and the scene are as before the step or as the whole step leaves
// them, and a failed step says so once. Not every allocation of a step is failed, only a
// spread that reaches each of its stages (failurePoints): each point takes the road again
// with the window, and a step makes hundreds.
#include "tests/app/memory/FailingAllocator.h"
#include "tests/app/memory/SweepState.h"
#include "tests/app/AppTestSupport.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

#include "app/AppSettings.h"
#include "app/QuillmereAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "foundation/Random.h"
#include "layers/Quillmere.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "widgets/GenericImageList.h"
#include "widgets/SxChipSliders.h"
#include "widgets/SxSliderCompounds.h"
#include "widgets/SxTabs.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

using namespace windowinput;

namespace
{
    /** The product's main component with a small working box; its warnings are recorded,
        the save question is answered Don't Save and a quit is counted. */
    struct SweepEditor : public QuillmereAppComponent
    {
        FloatRect getWorkingImageBounds() const override { return { 0.0f, 0.0f, 95.0f, 95.0f }; }

        void showWarning (const juce::String& title, const juce::String& text) override
        {
            warnings.add (title + ": " + text);
        }

        void askToSaveChanges (const juce::String&, std::function<void (QuitAnswer)> answered) override
        {
            answered (QuitAnswer::dontSave);
        }

        void quitWithoutAsking() override { ++quits; }

        Quillmere* scene() const { return dynamic_cast<Quillmere*> (getLayerManager()->getFirstEffectLayer()); }

        juce::StringArray warnings;
        int quits = 0;
    };

    /** The left button's state at a point of component, delivered to its window as the
        window's own X events are: the framework finds the component under the pointer and
        tells it (press, drag, release, click). */
    void pointerAt (juce::Component& component, juce::Point<int> local, bool buttonDown)
    {
        auto* peer = component.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = peer->getComponent().getLocalPoint (&component, local).toFloat();
        auto modifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        if (buttonDown)
            modifiers = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        juce::ModifierKeys::currentModifiers = modifiers;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    }

    void clickOn (juce::Component& component, juce::Point<int> local)
    {
        pointerAt (component, local, false);
        pointerAt (component, local, true);
        pointerAt (component, local, false);
    }

    void clickOn (juce::Component& component) { clickOn (component, component.getLocalBounds().getCentre()); }

    /** A press at from, four moves to to and a release there. */
    void dragOn (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
    {
        pointerAt (component, from, false);
        pointerAt (component, from, true);
        for (int i = 1; i <= 4; ++i)
            pointerAt (component, from + (to - from) * i / 4, true);
        pointerAt (component, to, false);
    }

    /** The name of a function of the program, as the sweep reports where it failed. */
    juce::String functionName (const void* function)
    {
        Dl_info info {};
        if (function == nullptr || dladdr (function, &info) == 0 || info.dli_sname == nullptr)
            return "the test itself";
        int status = 0;
        char* name = abi::__cxa_demangle (info.dli_sname, nullptr, nullptr, &status);
        const juce::String result (name != nullptr ? name : info.dli_sname);
        std::free (name);
        return result.upToFirstOccurrenceOf ("(", false, false);
    }

    /** The product's main component 1024 x 700 in a top-level window, built and started as
        the main window does, with the adjust panel open (the preset drawer closed, as a
        person's settings may keep it) and a photo open. */
    struct Window : public juce::Component
    {
        explicit Window (const juce::File& photoToOpen) : photo (photoToOpen)
        {
            setOpaque (true);
            seed();
            editor.initialise();
            editor.getSettings()->setValue (settingskeys::presetManagerOpened, "0");
            editor.buildInterface();
            addAndMakeVisible (editor);
            setBounds (0, 0, 1024, 700);
            editor.setBounds (getLocalBounds());
            showOnDesktop (*this);
            editor.openImageFile (photo);
            editor.waitForPreviewRender();
            editor.onInitialiseComplete();
            // The start's slides and fits, and the canvas's first repaint after the build; a
            // loaded machine (the sanitizer build beside other tests) may take longer.
            const auto started = [this] {
                return editor.scene() != nullptr && editor.isEffectControlAreaOpen() && ! startIsMoving();
            };
            for (int i = 0; i < 4 && ! started(); ++i)
                waitFor (started);
            pump (600);
            if (auto* scene = editor.scene())
                scene->saveState (startingScene, true);
        }

        ~Window() override { removeChildComponent (&editor); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        bool startIsMoving()
        {
            return editor.isTimerRunning (GenericAppComponent::effectAreaOpenedTimerId)
                   || editor.isTimerRunning (GenericAppComponent::zoomToFitTimerId) || editor.getCanvas()->isAnimating();
        }

        /** A new scene starts with random settings: every run starts from the same ones. */
        static void seed()
        {
            sxSrand (1);
            setRandomSeed (1);
            juce::Random::getSystemRandom() = juce::Random (1);
        }

        /** The scene's settings as they started, the photo opened again (which empties the
            scene and the undo steps), then a road's preparation. */
        void startRoad (const std::function<void (Window&)>& prepare)
        {
            seed();
            editor.waitForPreviewRender();
            editor.scene()->loadState (startingScene, true);
            editor.openImageFile (photo);
            settle (1);
            prepare (*this);
            settle();
            editor.warnings.clear();
        }

        /** Lets what was posted run (paints, timers, what those post), and the renders it
            started end. */
        void settle (int turns = 3)
        {
            for (int i = 0; i < turns; ++i)
            {
                pump (25);
                editor.waitForPreviewRender();
            }
        }

        juce::Component& page (int index) { return *editor.getPageSwitcher()->getPages()[index]; }

        void showPage (int index)
        {
            auto& tabs = editor.getPageSwitcher()->tabBar->getTabs();
            if (editor.getPageSwitcher()->getSelectedIndex() != index)
                clickOn (*tabs[index]);
        }

        GenericImageList& objectPicker() { return *findNamed<GenericImageList> (page (1), "halloweenImageList"); }

        /** The thumbnail's click that places an object; arm runs just before it. */
        void placeObject (int tile, const std::function<void()>& arm = [] {})
        {
            auto& thumbnail = *objectPicker().getTiles()[(size_t) tile];
            arm();
            clickOn (thumbnail);
        }

        GenericImageList& cloudPicker()
        {
            return *findNamed<SxLabelImageListSlider> (page (0), "cloudStrengthImageListSlider")->picker;
        }

        SxFunStuffPlacementTool& objectTool() { return *editor.scene()->placementTool; }

        /** The object's centre in the canvas view. */
        juce::Point<int> centreOf (SxFunItem& item)
        {
            const auto c = editor.getCanvas()->imageToView (item.withFreshCorners().centre);
            return { (int) c.x, (int) c.y };
        }

        const juce::File photo;
        SweepEditor editor;
        SxPropertySet startingScene;
    };

    /** A road: what brings the editor to the step, then the step itself, which calls arm
        just before the person's input that starts it. A step that changes only what the
        editor shows (the tool, the object selected) stores nothing: after a failure the
        photo and the scene are as before, and at most one warning says why. */
    struct Road
    {
        const char* name;
        std::function<void (Window&)> prepare;
        std::function<void (Window&, const std::function<void()>& arm)> step;
        bool stores = true;
        /** What the person does after a failed step to take up work again (a panel left
            open is closed), once the photo and the scene are checked. */
        std::function<void (Window&)> leave = [] (Window&) {};
    };

    /** An allocation the sweep fails: the number-th the program makes itself at stage. */
    struct Point
    {
        const void* stage;
        uint64_t number;
        bool operator< (const Point& o) const { return std::tie (stage, number) < std::tie (o.stage, o.number); }
        bool operator== (const Point& o) const { return stage == o.stage && number == o.number; }
    };

    /** The allocations the sweep fails, of those the program makes itself on the step's
        message thread: not every one (a point takes the road again from its start, half a
        second with the window, and a step makes hundreds), but a spread that reaches every
        stage of the step (a paint, a mouse handler, a timer, an edit, ...): each stage's
        first and last, and points evenly between them, as many as its share of the
        allocations comes to out of budget. */
    std::vector<Point> failurePoints (const std::vector<uint64_t>& failable, size_t budget)
    {
        std::map<const void*, uint64_t> made;
        for (const auto n : failable)
            ++made[failingallocator::stageOf (n)];

        std::vector<Point> points;
        for (const auto& [stage, count] : made)
        {
            const auto share = std::max<uint64_t> (2, (budget * count + failable.size() / 2) / failable.size());
            const auto spread = std::min (share, count);
            for (uint64_t i = 0; i < spread; ++i)
                points.push_back ({ stage, spread == 1 ? 1 : 1 + i * (count - 1) / (spread - 1) });
        }
        points.erase (std::unique (points.begin(), points.end()), points.end());
        return points;
    }

    constexpr size_t kPointsPerRoad = 10;
}

class OutOfMemoryWindow : public FreshUserFolder
{
protected:
    void SetUp() override
    {
        FreshUserFolder::SetUp();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("out-of-memory-window");
        folder.deleteRecursively();
        folder.createDirectory();
        photo = folder.getChildFile ("photo.png");
        juce::Image image (juce::Image::RGB, 36, 24, false);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 36; ++x)
                image.setPixelAt (x, y, juce::Colour ((uint8_t) (40 + x * 4), (uint8_t) (60 + y * 5), 120));
        juce::FileOutputStream out (photo);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        FreshUserFolder::TearDown();
    }

    juce::File folder, photo;
};

TEST_F (OutOfMemoryWindow, EveryStepByTheInterfaceSurvivesAFailedAllocationAtEachStage)
{
    auto objectsPage = [] (Window& w) { w.showPage (1); };
    auto placed = [] (Window& w) {
        w.showPage (1);
        w.settle();
        w.placeObject (4);
    };
    auto objectTool = [placed] (Window& w) {
        placed (w);
        w.settle();
        if (w.editor.getCurrentTool() != &w.objectTool())
            clickOn (w.objectTool());
    };

    const Road roads[] = {
        { "placing an object by its thumbnail", objectsPage, [] (Window& w, auto& arm) { w.placeObject (4, arm); } },
        { "moving an object with the object tool", objectTool,
          [] (Window& w, auto& arm) {
              auto& canvas = *w.editor.getCanvas();
              const auto from = w.centreOf (*w.editor.scene()->getFunItems()[0]);
              arm();
              dragOn (canvas, from, from + juce::Point<int> (40, 25));
          } },
        { "a slider change", [] (Window& w) { w.showPage (0); },
          [] (Window& w, auto& arm) {
              auto& slider = *findNamed<SxLabelSlider> (w.page (0), "darkenSceneSlider")->slider;
              const int x = (int) slider.getPositionOfValue (slider.getValue());
              arm();
              dragOn (slider, { x, slider.getHeight() / 2 }, { x + 50, slider.getHeight() / 2 });
          } },
        { "the object tool chosen in the tool bar", placed,
          [] (Window& w, auto& arm) {
              auto& tool = w.objectTool();
              arm();
              clickOn (tool);
          },
          false },
        { "an object chosen by a click with the object tool",
          [objectTool] (Window& w) {
              objectTool (w);
              w.settle();
              w.placeObject (9);
          },
          [] (Window& w, auto& arm) {
              // A point of the first object that the second does not cover.
              auto& objects = w.editor.scene()->getFunItems();
              auto& canvas = *w.editor.getCanvas();
              auto* first = objects[0];
              juce::Point<int> at = w.centreOf (*first);
              for (float u = 0.1f; u < 0.95f; u += 0.1f)
                  for (float v = 0.1f; v < 0.95f; v += 0.1f)
                  {
                      const auto p = canvas.imageToView (first->withFreshCorners().mapFromLocal (u, v));
                      if (! objects[1]->withFreshCorners().hitTest (canvas.viewToImage (p)))
                          at = { (int) p.x, (int) p.y };
                  }
              arm();
              clickOn (canvas, at);
          },
          false },
        { "an object closed with its close handle", objectTool,
          [] (Window& w, auto& arm) {
              auto& tool = w.objectTool();
              auto* item = w.editor.scene()->getFunItems()[0];
              const auto handle = tool.getHandlePosition (item, SxFunStuffPlacementTool::handleSpacing, 0);
              auto& canvas = *w.editor.getCanvas();
              arm();
              clickOn (canvas, { (int) handle.x, (int) handle.y });
          } },
        { "a cloud chosen in its sliding picker", [] (Window& w) { w.showPage (0); },
          [] (Window& w, auto& arm) {
              auto& picker = w.cloudPicker();
              arm();
              clickOn (*picker.getClosedButton());
              if (! picker.isListOpen())
                  return;   // it could not open, and said so
              waitFor ([&picker] { return picker.isListOpen() && ! picker.getAnimator().isAnimating (picker.getPanel()); });
              pump (350);   // the panel is pinned where it came to rest
              clickOn (*picker.getTiles()[3]);
              pump (700);   // it slides out, then reports the pick
          },
          true,
          [] (Window& w) {
              // A pick that failed leaves the panel open: the person closes it.
              auto& picker = w.cloudPicker();
              if (picker.isListOpen())
              {
                  clickOn (*picker.getClosedButton());
                  pump (700);
              }
          } },
        { "undo by the top bar's button", placed,
          [] (Window& w, auto& arm) {
              auto& button = *findNamed (w.editor, "undoButton");
              arm();
              clickOn (button);
          } },
        { "redo by the top bar's button",
          [placed] (Window& w) {
              placed (w);
              w.settle();
              clickOn (*findNamed (w.editor, "undoButton"));
          },
          [] (Window& w, auto& arm) {
              auto& button = *findNamed (w.editor, "redoButton");
              arm();
              clickOn (button);
          } },
    };

    // QUILL_SWEEP_ROAD=<name> sweeps that road alone, QUILL_SWEEP_POINTS=<count> spreads
    // about that many points over each step (every allocation with a count above the
    // step's), QUILL_SWEEP_AT=<n> fails the first allocation of the stage that the step's
    // n-th allocation of the program's is made at alone, QUILL_SWEEP_VERBOSE=1 prints each
    // point and what it left (QUILL_SWEEP_TRACE, FailingAllocator.h, prints its stack).
    const auto only = juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_ROAD", {});
    const auto budget = (size_t) juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_POINTS", juce::String (kPointsPerRoad))
                            .getLargeIntValue();
    const bool verbose = juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_VERBOSE", {}).isNotEmpty();
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (const auto& road : roads)
    {
        if (only.isNotEmpty() && only != road.name)
            continue;
        SCOPED_TRACE (road.name);
        Window w (photo);
        ASSERT_NE (w.editor.scene(), nullptr) << "the editor did not start";

        // Once unarmed first: what the step fills for the rest of the run (an object's
        // decoded image, say) is then there in every later run too. Then once more to count
        // the allocations and note where each is made, with the step's whole result.
        w.startRoad (road.prepare);
        road.step (w, [] {});
        w.settle();
        w.startRoad (road.prepare);
        const auto before = sweep::State::of (w.editor);
        road.step (w, [] { failingallocator::recordStages(); });
        w.settle();
        const auto count = failingallocator::disarm();
        const auto failable = failingallocator::failableAllocations();
        const auto whole = sweep::State::of (w.editor);
        ASSERT_TRUE (w.editor.warnings.isEmpty()) << w.editor.warnings.joinIntoString ("; ");
        ASSERT_EQ (before == whole, ! road.stores) << "the whole step changed " << whole.differences (before);
        ASSERT_FALSE (failable.empty());

        auto points = failurePoints (failable, budget);
        if (const auto at = juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_AT", {}); at.isNotEmpty())
            points = { { failingallocator::stageOf ((uint64_t) at.getLargeIntValue()), 1 } };

        int failed = 0, completed = 0, late = 0;
        const int partsBefore = result->total_part_count();
        for (const auto point : points)
        {
            SCOPED_TRACE ("allocation " + juce::String (point.number) + " made in " + functionName (point.stage));
            w.startRoad (road.prepare);
            ASSERT_TRUE (sweep::State::of (w.editor) == before) << "the road does not start where it did";
            try
            {
                road.step (w, [point] { failingallocator::armAtStage (point.stage, point.number); });
                w.settle();
            }
            catch (const std::exception& e)
            {
                failingallocator::disarm();
                pointerAt (w.editor, { 1, 1 }, false);
                ADD_FAILURE() << "escaped into the message loop, which ends the program: " << e.what();
                break;   // the window is not to be trusted after that
            }
            failingallocator::disarm();
            if (verbose)
                std::cout << "[ point    ] allocation " << point.number << " made in " << functionName (point.stage)
                          << (failingallocator::failed() ? ": failed" : ": not reached") << "; warnings: "
                          << w.editor.warnings.joinIntoString ("; ") << std::endl;
            w.settle (1);
            if (! failingallocator::failed())
            {
                ++late;
                continue;   // the step ended before
            }

            const auto after = sweep::State::of (w.editor);
            const bool asBefore = after == before, asWhole = after == whole;
            EXPECT_TRUE (asBefore || asWhole) << "differs from before in " << after.differences (before)
                                              << "; from the whole step in " << after.differences (whole);
            if (asBefore && failed == 0)   // the window as the first failure left it
                saveWindowShot (w, (juce::String (road.name).replaceCharacter (' ', '-') + ".png").toRawUTF8());
            (asBefore ? failed : completed) += 1;
            if (asBefore && road.stores)
                EXPECT_EQ (w.editor.warnings.size(), 1) << w.editor.warnings.joinIntoString ("; ");
            else
                EXPECT_LE (w.editor.warnings.size(), 1) << w.editor.warnings.joinIntoString ("; ");

            // Nothing holds work: what is asked for runs, a quit comes.
            road.leave (w);
            EXPECT_FALSE (w.editor.isWorkHeld());
            bool ran = false;
            w.editor.runWhenNoRenderSaveOrBox ([&ran] { ran = true; });
            EXPECT_TRUE (ran);

            const int quits = w.editor.quits;
            EXPECT_TRUE (w.editor.confirmQuit() || w.editor.quits > quits);
            if (result->total_part_count() > partsBefore)
                break;   // one point's failures say enough about this road
        }
        std::cout << "[ sweep    ] " << road.name << ": " << count << " allocations on the message thread, "
                  << failable.size() << " made by the program, " << points.size() << " failed in turn: ";
        if (road.stores)
            std::cout << failed << " left the step undone, " << completed << " its whole result";
        else
            std::cout << failed + completed << " left the photo and the scene as they were";
        std::cout << ", " << late << " came after the step had ended" << std::endl;
    }
}
