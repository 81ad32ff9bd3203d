// Every road a person takes through the editor, with an allocation failing at each point of
// its step in turn (the allocation functions of this executable fail the n-th allocation
// after being armed, on any thread): the editor lives, nothing holds work, the photo and the
// scene are as before the step or as the whole step leaves them, a failed step says so
// once, and a later save writes the bytes of a save that never met a failure.
#include "tests/app/memory/FailingAllocator.h"
#include "tests/app/memory/SweepState.h"
#include "tests/app/SceneAppSupport.h"
#include "tests/foundation/ExifTestBlocks.h"

#include "app/CropMode.h"
#include "canvas/CropController.h"
#include "foundation/JpegFormat.h"
#include "foundation/PropertySet.h"
#include "foundation/Random.h"
#include "widgets/SxCallOutBox.h"
#include "platform/NativeFileDialog.h"

#include <functional>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    using apptest::pump;

    /** The product's main component with a small working box; its warnings and quits are
        recorded and the save question is answered Don't Save. */
    class SweepApp : public SceneApp
    {
    public:
        explicit SweepApp (bool) {}

        FloatRect getWorkingImageBounds() const override { return { 0.0f, 0.0f, 95.0f, 95.0f }; }
        void showWarning (const juce::String& title, const juce::String& text) override { warnings.add (title + ": " + text); }
        void askToSaveChanges (const juce::String&, std::function<void (QuitAnswer)> answered) override
        {
            answered (QuitAnswer::dontSave);
        }
        void quitWithoutAsking() override { ++quits; }

        juce::StringArray warnings;
        int quits = 0;
    };

    /** One editor with the sweep's photo open and a road's preparation done. */
    struct Editor
    {
        Editor (const juce::File& photo, const std::function<void (Editor&)>& prepare) : app (seeded())
        {
            app.openAndSettle (photo);
            prepare (*this);
            settle();
            app.warnings.clear();
        }

        /** Lets what was posted run, and the renders it started end. The settings are
            written now rather than by their timer: writing draws a random temporary name
            from the generator that new scenes and objects draw from too. */
        void settle (bool writeSettings = true)
        {
            for (int i = 0; i < 3; ++i)
            {
                pump (1);
                app.waitForPreviewRender();
            }
            if (auto* settings = app.getSettings(); settings != nullptr && writeSettings)
                settings->saveIfNeeded();
        }

        sweep::State state (const juce::File& target) { return sweep::State::of (app, target); }

        juce::Component& page (int index) { return *app.switcher.getPages()[index]; }

        /** A slider moved and released by the person: arm (when given) once it is found. */
        void slider (const juce::String& name, double value, const std::function<void()>& arm = [] {})
        {
            auto* found = findNamed<SxSlider> (page (0), name)->slider;
            arm();
            found->setValue (value, juce::sendNotificationSync);
        }

        /** An object's thumbnail clicked in the objects' picker. */
        void placeObject (int thumbnail, const std::function<void()>& arm = [] {})
        {
            const juce::String picker ("halloweenImageList");
            arm();
            app.scene()->imageListItemClickedByName (picker, thumbnail);
        }

        void command (juce::CommandID id, const std::function<void()>& arm = [] {})
        {
            const juce::ApplicationCommandTarget::InvocationInfo info (id);
            arm();
            app.perform (info);
        }

        /** A new scene starts with random settings: every editor starts from the same ones. */
        static bool seeded()
        {
            sxSrand (1);
            setRandomSeed (1);
            juce::Random::getSystemRandom() = juce::Random (1);   // it refuses setSeed
            return true;
        }

        SweepApp app;
    };

    struct Road
    {
        const char* name;
        std::function<void (Editor&)> prepare;
        std::function<void (Editor&, const std::function<void()>& arm)> step;
        const char* saveTo = nullptr;   ///< the file a save road writes
    };

    class AllocationFailureSweep : public FreshUserFolder
    {
    protected:
        void SetUp() override
        {
            FreshUserFolder::SetUp();
            folder = productFolder().getSiblingFile ("sweep");
            folder.deleteRecursively();
            folder.createDirectory();
            photo = SceneApp::writePhoto (folder.getChildFile ("photo.png"), 36, 24);
            other = SceneApp::writePhoto (folder.getChildFile ("other.png"), 20, 30);
            turned = writeTurnedJpeg (folder.getChildFile ("turned.jpg"), 30, 20);
            SweepApp first (true);   // writes the built-in presets, which draws random file names
        }

        void TearDown() override
        {
            folder.deleteRecursively();
            FreshUserFolder::TearDown();
        }

        /** The bytes of a save made now (as PNG, without failure), as a hash. */
        juce::uint64 checkSave (Editor& run)
        {
            const auto check = folder.getChildFile ("check.png");
            check.deleteFile();
            chooserAnswer = check;
            EXPECT_TRUE (run.app.savePhoto());
            run.settle();
            chooserAnswer = juce::File();
            return sweep::hashFile (check);
        }

        /** A JPEG stored on its side (Exif orientation 6): its decode goes through the
            strips that turn it upright. */
        static juce::File writeTurnedJpeg (const juce::File& file, int w, int h)
        {
            exiftest::TiffBuilder t (false);
            t.addDirectory ({ t.shortValue (274, 6) });
            const auto exif = exiftest::exifSection (t.bytes);
            juce::NamedValueSet properties;
            properties.set ("markerCount", 1);
            setMarker (properties, 1, 0xE1, juce::MemoryBlock (exif.data() + 4, exif.size() - 4));
            juce::Image image (juce::Image::RGB, w, h, false);
            image.clear (image.getBounds(), juce::Colours::orange);
            EXPECT_TRUE (writeImageToFile (image, properties, file));
            return file;
        }

        juce::File folder, photo, other, turned, chooserAnswer;
        ScopedFileDialogAnswer chooser { [this] (const FileDialogRequest&) {
            return chooserAnswer == juce::File() ? juce::Array<juce::File>() : juce::Array<juce::File> { chooserAnswer };
        } };
    };

    /** The allocations the sweep fails, of those a step makes that the program made
        itself: every one when they are few; otherwise the first and last of them and an even
        spread between, which reaches every stage of the step (each makes many), so that the
        sweep stays within minutes in the sanitizer build too. */
    constexpr size_t kPointsPerRoad = 36;

    std::vector<uint64_t> failurePoints (const std::vector<uint64_t>& failable, size_t budget)
    {
        if (failable.size() <= budget)
            return failable;
        std::vector<uint64_t> points;
        const size_t edge = budget / 4;
        for (size_t i = 0; i < edge; ++i)
            points.push_back (failable[i]);
        const size_t middle = budget - 2 * edge;
        const size_t span = failable.size() - 2 * edge;
        for (size_t i = 1; i <= middle; ++i)
            points.push_back (failable[edge + i * span / (middle + 1)]);
        for (size_t i = failable.size() - edge; i < failable.size(); ++i)
            points.push_back (failable[i]);
        return points;
    }
}

TEST_F (AllocationFailureSweep, EveryRoadSurvivesAFailedAllocationAtEachPointOfItsStep)
{
    const auto preset = productFolder().getChildFile ("EffectPresets").getChildFile ("Quillmere");
    auto nothing = [] (Editor&) {};
    auto edited = [] (Editor& r) {
        r.slider ("darkenSceneSlider", 0.3);
        r.settle();
        r.placeObject (59);
    };
    auto save = [this] (const char* name) {
        return [this, name] (Editor& r, const std::function<void()>& arm) {
            chooserAnswer = folder.getChildFile (name);
            arm();
            r.app.savePhoto();
        };
    };

    const Road roads[] = {
        { "open a photo", nothing, [this] (Editor& r, auto& arm) { arm(); r.app.openImageFile (other); } },
        { "open a JPEG photo stored on its side", nothing,
          [this] (Editor& r, auto& arm) { arm(); r.app.openImageFile (turned); } },
        { "a preview after a slider change", nothing,
          [] (Editor& r, auto& arm) { r.slider ("darkenSceneSlider", 0.8, arm); } },
        { "placing an object", nothing, [] (Editor& r, auto& arm) { r.placeObject (59, arm); } },
        { "save as JPEG", edited, save ("saved.jpg"), "saved.jpg" },
        { "save as PNG", edited, save ("saved.png"), "saved.png" },
        { "save as TIFF", edited, save ("saved.tif"), "saved.tif" },
        { "crop Apply", edited,
          [] (Editor& r, auto& arm) {
              juce::TextButton cropButton ("crop");
              cropButton.setName ("cropButton");
              r.app.addAndMakeVisible (cropButton);
              juce::MessageManager::callAsync ([&r, &arm] {
                  auto* controller = r.app.getCropMode().getCropController();
                  if (controller == nullptr)
                      return;
                  controller->setCropFractions ({ 0.1f, 0.0f, 0.8f, 1.0f }, 0);
                  controller->applyButton->triggerClick();   // delivered as a message: the click is the person's
                  juce::MessageManager::callAsync ([&r] {
                      // A crop that failed leaves crop mode open: a click outside closes it.
                      if (auto* box = r.app.getCropCallOutBox(); box != nullptr && ! box->dismissed)
                          box->mouseUpOutsideModal();
                  });
                  arm();
              });
              r.app.controlChanged (&cropButton);   // crop mode's modal loop, until Apply
              r.app.removeChildComponent (&cropButton);
          } },
        { "undo", edited, [] (Editor& r, auto& arm) { r.command (GenericAppComponent::undoCommand, arm); } },
        { "redo",
          [edited] (Editor& r) {
              edited (r);
              r.settle();
              r.command (GenericAppComponent::undoCommand);
          },
          [] (Editor& r, auto& arm) { r.command (GenericAppComponent::redoCommand, arm); } },
        { "applying a preset", edited,
          [preset] (Editor& r, auto& arm) {
              auto files = preset.findChildFiles (juce::File::findFiles, false, "*.pre");
              files.sort();
              ASSERT_FALSE (files.isEmpty());
              arm();
              r.app.loadPreset (files[0]);
          } },
    };

    // QUILL_SWEEP_ROAD=<name> sweeps that road alone, QUILL_SWEEP_POINTS=<count> fails that
    // many points of each step (every one with a count above the step's), QUILL_SWEEP_AT=<n>
    // fails that allocation alone (a breakpoint on failingAllocation shows who made it).
    const auto only = juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_ROAD", {});
    for (const auto& road : roads)
    {
        if (only.isNotEmpty() && only != road.name)
            continue;
        SCOPED_TRACE (road.name);
        const auto target = folder.getChildFile (road.saveTo != nullptr ? road.saveTo : "none");

        // Once without failure: the allocations the step makes, its whole result, and the
        // saves made before and after it.
        sweep::State before, whole;
        juce::uint64 savedBefore = 0, savedWhole = 0;
        uint64_t count = 0;
        std::vector<uint64_t> failable;
        {
            Editor run (photo, road.prepare);
            savedBefore = checkSave (run);
        }
        {
            Editor run (photo, road.prepare);
            before = run.state (target);
            road.step (run, [] { failingallocator::arm (0, true); });
            run.settle (false);
            count = failingallocator::disarm();
            failable = failingallocator::failableAllocations();
            whole = run.state (target);
            ASSERT_TRUE (run.app.warnings.isEmpty()) << run.app.warnings.joinIntoString ("; ");
            savedWhole = checkSave (run);
        }
        ASSERT_FALSE (before == whole);
        ASSERT_GT (count, 0u);

        int failed = 0, completed = 0, spared = 0;
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int partsBefore = result->total_part_count();
        const auto budget = juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_POINTS", juce::String (kPointsPerRoad));
        auto points = failurePoints (failable, (size_t) budget.getLargeIntValue());
        if (const auto at = juce::SystemStats::getEnvironmentVariable ("QUILL_SWEEP_AT", {}); at.isNotEmpty())
            points = { (uint64_t) at.getLargeIntValue() };   // one point alone, to look into it
        for (const auto n : points)
        {
            SCOPED_TRACE ("allocation " + juce::String (n) + " of " + juce::String (count));
            target.deleteFile();
            Editor run (photo, road.prepare);
            try
            {
                road.step (run, [n] { failingallocator::arm (n); });
                run.settle (false);
            }
            catch (const std::exception& e)
            {
                failingallocator::disarm();
                ADD_FAILURE() << "escaped the editor: " << e.what();
                break;
            }
            failingallocator::disarm();
            run.settle();
            if (! failingallocator::failed())
            {
                spared += failingallocator::spared() ? 1 : 0;
                continue;   // spared, or another thread's allocations made the count differ
            }

            // Nothing holds work: what is asked for runs, a quit comes.
            EXPECT_FALSE (run.app.isWorkHeld());
            bool ran = false;
            run.app.runWhenNoRenderSaveOrBox ([&ran] { ran = true; });
            EXPECT_TRUE (ran);

            const auto after = run.state (target);
            const bool asBefore = after == before, asWhole = after == whole;
            EXPECT_TRUE (asBefore || asWhole) << "differs from before in " << after.differences (before)
                                              << "; from the whole step in " << after.differences (whole);
            if (asBefore)
            {
                ++failed;
                EXPECT_EQ (run.app.warnings.size(), 1) << run.app.warnings.joinIntoString ("; ");
            }
            else
            {
                ++completed;
                EXPECT_LE (run.app.warnings.size(), 1) << run.app.warnings.joinIntoString ("; ");
            }

            EXPECT_EQ (checkSave (run), asBefore ? savedBefore : savedWhole);
            EXPECT_TRUE (run.app.confirmQuit());
            if (result->total_part_count() > partsBefore)
                break;   // one point's failures say enough about this road
        }
        std::cout << "[ sweep    ] " << road.name << ": " << count << " allocations, " << failable.size()
                  << " made by the program, " << points.size() << " failed in turn: " << failed
                  << " left the step undone, " << completed << " its whole result, " << spared << " spared"
                  << std::endl;
    }
}

TEST_F (AllocationFailureSweep, ARenderWhoseThreadCannotStartSaysSoAndHoldsNothing)
{
    // The system has no room for another thread: the save says "Photo not saved" with the
    // reason and writes nothing, a preview says it is not up to date; then both work again.
    Editor run (photo, [] (Editor& r) { r.placeObject (59); });
    const auto target = folder.getChildFile ("saved.png");
    chooserAnswer = target;
    failingallocator::failNextThreadStart();
    EXPECT_FALSE (run.app.savePhoto());
    run.settle();
    ASSERT_EQ (run.app.warnings.size(), 1);
    EXPECT_EQ (run.app.warnings[0], "Photo not saved: The photo could not be saved: its worker thread could not be started.");
    EXPECT_FALSE (target.existsAsFile());
    EXPECT_FALSE (run.app.isWorkHeld());

    failingallocator::failNextThreadStart();
    run.slider ("darkenSceneSlider", 0.9);
    run.settle();
    ASSERT_EQ (run.app.warnings.size(), 2);
    EXPECT_TRUE (run.app.warnings[1].startsWith ("Preview not updated: "));
    EXPECT_TRUE (run.app.warnings[1].contains ("the render thread could not be started"));
    EXPECT_FALSE (run.app.isWorkHeld());

    EXPECT_TRUE (run.app.savePhoto());
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (run.app.warnings.size(), 2);
}

//==============================================================================
#if ! defined(__SANITIZE_ADDRESS__)
namespace
{
    constexpr const char* kLimitedChildVariable = "QUILL_SAVE_UNDER_LIMIT_CHILD";

    /** The address space the process has reserved now, in bytes. */
    rlim_t addressSpaceInUse()
    {
        const auto statm = juce::File ("/proc/self/statm").loadFileAsString();
        return (rlim_t) statm.upToFirstOccurrenceOf (" ", false, false).getLargeIntValue() * (rlim_t) sysconf (_SC_PAGESIZE);
    }
}
#endif

TEST_F (AllocationFailureSweep, ASaveUnderAnAddressSpaceLimitKeepsTheObjectsAndTheNextSaveWritesTheSameBytes)
{
   #if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves its shadow memory up front: no limit can be set under it";
   #else
    // No injection: the process gets no more address space than it has plus a margin too
    // small for the full-size render of a 3300 x 2200 photo, in a child process of its own
    // (this same test run alone), so that the limit touches nothing else.
    if (juce::SystemStats::getEnvironmentVariable (kLimitedChildVariable, {}).isEmpty())
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        setenv (kLimitedChildVariable, "1", 1);
        // One heap for every thread: the allocator's other heaps keep address space in
        // reserve, which the limit does not see them take. Large blocks are mapped on their
        // own, as they are until the allocator raises its threshold after freeing one.
        setenv ("MALLOC_ARENA_MAX", "1", 1);
        setenv ("MALLOC_MMAP_THRESHOLD_", "1048576", 1);
        juce::ChildProcess child;
        const bool started = child.start (juce::StringArray { self.getFullPathName(),
                                                               juce::String ("--gtest_filter=") + test->test_suite_name()
                                                                   + "." + test->name() });
        for (auto* name : { kLimitedChildVariable, "MALLOC_ARENA_MAX", "MALLOC_MMAP_THRESHOLD_" })
            unsetenv (name);
        ASSERT_TRUE (started);
        const auto output = child.readAllProcessOutput();
        EXPECT_TRUE (child.waitForProcessToFinish (120000));
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    const auto large = SceneApp::writePhoto (folder.getChildFile ("large.png"), 3300, 2200);
    Editor run (large, [] (Editor& r) {
        r.placeObject (59);
        r.settle();
        r.placeObject (65);
    });
    const auto objects = run.state ({}).scene;
    const auto savedBefore = checkSave (run);
    ASSERT_NE (savedBefore, 0u);

    malloc_trim (0);
    rlimit limit {};
    ASSERT_EQ (getrlimit (RLIMIT_AS, &limit), 0);
    const auto unlimited = limit;
    limit.rlim_cur = addressSpaceInUse() + (rlim_t) 24 * 1024 * 1024;   // less than one full-size layer image
    ASSERT_EQ (setrlimit (RLIMIT_AS, &limit), 0);

    chooserAnswer = folder.getChildFile ("limited.png");
    const bool saved = run.app.savePhoto();
    run.settle (false);
    ASSERT_EQ (setrlimit (RLIMIT_AS, &unlimited), 0);

    EXPECT_FALSE (saved);
    ASSERT_EQ (run.app.warnings.size(), 1);
    EXPECT_TRUE (run.app.warnings[0].startsWith ("Photo not saved: "));
    EXPECT_TRUE (run.app.warnings[0].contains ("not enough memory"));
    EXPECT_FALSE (folder.getChildFile ("limited.png").existsAsFile());
    EXPECT_EQ (run.state ({}).scene, objects);   // the objects where they stood
    EXPECT_FALSE (run.app.isWorkHeld());
    EXPECT_EQ (checkSave (run), savedBefore);
   #endif
}
