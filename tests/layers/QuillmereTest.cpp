/*
 * Exercises the Quillmere scene effect with gtest. The tests cover its randomised settings, its
 * registration by class name, and saving and loading its property set, including damaged records
 * and the built-in presets. They also cover fitting object images, crop and revert, document
 * changes, deleting, restacking and adding objects, and installing presets. Most tests build a
 * QuillmereTestScene, which puts the effect over a small working copy and can append objects
 * directly through place(). Each test then drives the effect's methods and checks its fields, the
 * order of its getFunItems list, and the host's undoSnapshots and previewRenderRequests counters.
 */
#include "tests/layers/QuillmereTestScene.h"

#include "foundation/PropertySet.h"
#include "layers/EffectRegistry.h"
#include "layers/QuillmereNames.h"
#include "resources/EmbeddedTables.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace
{
    // Absolute tolerance for centres and scales compared after a round trip or a rescale;
    // orientation uses a tighter 1e-6 instead.
    constexpr float kTolerance = 1.0e-3f;

    /** The objects' names in list order. */
    std::vector<juce::String> objectNames (Quillmere& q)
    {
        std::vector<juce::String> names;
        // Casts each entry to QuillmereItem, so every item in the list must be one; the order
        // returned is the stacking order that the restack tests compare.
        for (auto* item : q.getFunItems())
            names.push_back (static_cast<QuillmereItem*> (item)->objectName);
        return names;
    }

    /** A stored object record with the keys of a built-in preset (no blend, no aspect flag). */
    juce::String objectRecord (const juce::String& name, float cx, float cy, float w, float h,
                               int storedWidth = 40, int storedHeight = 30)
    {
        // Builds a record with the default stored size of 40 x 30 and a fixed orientation of 0.5,
        // so the cases below differ only in name and placement.
        SxPropertySet record;
        record.setStringValue ("fileName", name);
        record.setIntValue ("imageSize.x", storedWidth);
        record.setIntValue ("imageSize.y", storedHeight);
        record.setDoubleValue ("scaleX", w);
        record.setDoubleValue ("scaleY", h);
        record.setDoubleValue ("centerX", cx);
        record.setDoubleValue ("centerY", cy);
        record.setDoubleValue ("orientation", 0.5f);
        SxPropertySet holder;
        // Nests the record under key "r" and reads that key back as a string, which gives the
        // record's text form; loadState later parses this text from the FunItemPreset_N keys.
        SxPropertySet::setNestedSet (holder, "r", record);
        return holder.getValue ("r");
    }

    bool isRandomToneColour (uint32_t colour)
    {
        // The first argument is alpha, as the toneColorAlpha check of 200 shows, so all eight
        // colours are opaque. The randomise test expects exactly eight distinct colours, so this
        // list and the effect's choices must match one to one.
        const uint32_t colours[] = {
            packColour (255, 200, 0, 0), packColour (255, 0, 200, 0), packColour (255, 0, 0, 200),
            packColour (255, 200, 200, 0), packColour (255, 180, 0, 180), packColour (255, 0, 200, 200),
            packColour (255, 200, 128, 0), packColour (255, 200, 118, 0),
        };
        return std::find (std::begin (colours), std::end (colours), colour) != std::end (colours);
    }

    // Each range is half-open: the lower bound is allowed and the upper one is not.
    void expectRandomisedRanges (const Quillmere& q)
    {
        EXPECT_GE (q.toneColorStrength, 0.15f);     EXPECT_LT (q.toneColorStrength, 0.65f);
        EXPECT_GE (q.brightnessStrength, 0.05f);    EXPECT_LT (q.brightnessStrength, 0.8f);
        EXPECT_GE (q.contrastStrength, 0.5f);       EXPECT_LT (q.contrastStrength, 1.0f);
        EXPECT_GE (q.strength, 0.3f);               EXPECT_LT (q.strength, 0.7f);
        // The cloud name must equal one of the entries of cloudImageNames exactly.
        EXPECT_TRUE (std::any_of (std::begin (cloudImageNames), std::end (cloudImageNames),
                                  [&] (const char* n) { return q.cloudFileName == n; }));
        // Prints the colour in hex when it is not in the list.
        EXPECT_TRUE (isRandomToneColour (q.toneColor)) << std::hex << q.toneColor;
    }
}

//==============================================================================
TEST (Quillmere, NewEffectIsRandomisedAndRandomizeStaysInRange)
{
    // Constructing the scene already yields randomised values, which are checked before any
    // explicit randomize call.
    QuillmereTestScene s;
    expectRandomisedRanges (*s.scene);
    EXPECT_FLOAT_EQ (s.scene->objectBlend, 0.5f);

    std::set<juce::String> clouds;
    std::set<uint32_t> colours;
    // 2000 draws make a missed colour practically impossible: for one colour out of eight the
    // chance is (7/8)^2000.
    for (int i = 0; i < 2000; ++i)
    {
        s.scene->randomize();
        expectRandomisedRanges (*s.scene);
        clouds.insert (s.scene->cloudFileName);
        colours.insert (s.scene->toneColor);
    }
    EXPECT_EQ (clouds.size(), (size_t) kCloudImageCount);   // every cloud is reachable
    EXPECT_EQ (colours.size(), (size_t) 8);
    EXPECT_FLOAT_EQ (s.scene->objectBlend, 0.5f);            // never randomised
    EXPECT_EQ (s.scene->getEffectName(), "Quillmere");
    EXPECT_EQ (s.scene->getClassName(), "Quillmere");
}

// Registers a stack prototype and creates a layer from the class name alone.
TEST (Quillmere, RegisteredUnderItsClassName)
{
    Quillmere prototype;
    registerEffect (&prototype);
    std::unique_ptr<Layer> made (createLayerByClassName ("Quillmere"));
    // Unregisters before the assert, because a failing ASSERT returns at once and would otherwise
    // leave the registry pointing at the destroyed prototype.
    unregisterEffect (&prototype);
    ASSERT_NE (dynamic_cast<Quillmere*> (made.get()), nullptr);
}

TEST (Quillmere, StoredFormRoundTripKeepsEveryValue)
{
    QuillmereTestScene s;
    auto& q = *s.scene;
    q.strength = 0.61f;
    q.cloudFileName = "Rain5";
    q.toneColorStrength = 0.42f;
    // Uses alpha 200 rather than 255, so the separately stored alpha ("toneColorAlpha") is tested
    // with a value that is not the default.
    q.toneColor = packColour (200, 12, 34, 56);
    q.brightnessStrength = 0.33f;
    q.contrastStrength = 0.77f;
    q.name = "scene";
    auto solid = makeSolid (8, 8, 255, 9, 9, 9);
    auto* a = s.place (*solid, { 10.5f, 7.25f }, { 12, 6 }, 0.3, 0.2f, "castle");
    // Each flag is set on one object only, so the round trip checks both its true and its false
    // value.
    a->isCurrentlyLocked = true;
    s.place (*solid, { 30, 20 }, { 4, 8 }, -1.25, 0.9f, "skull")->isFreeFormAspect = true;

    SxPropertySet stored;
    q.saveState (stored, false);
    // objectBlend is a layer-level value that this save leaves out of the stored form; it travels
    // inside each object record instead.
    EXPECT_FALSE (stored.containsKey ("objectBlend"));
    EXPECT_EQ (stored.getValue ("placementPointsSize"), "2");
    EXPECT_EQ (stored.getValue ("toneColorAlpha"), "200");

    Quillmere loaded;
    loaded.loadState (stored, false);
    EXPECT_FLOAT_EQ (loaded.strength, 0.61f);
    EXPECT_EQ (loaded.cloudFileName, "Rain5");
    EXPECT_FLOAT_EQ (loaded.toneColorStrength, 0.42f);
    EXPECT_EQ (loaded.toneColor, q.toneColor);
    EXPECT_FLOAT_EQ (loaded.brightnessStrength, 0.33f);
    EXPECT_FLOAT_EQ (loaded.contrastStrength, 0.77f);
    EXPECT_EQ (loaded.name, "scene");
    ASSERT_EQ (objectNames (loaded), (std::vector<juce::String> { "castle", "skull" }));

    for (int i = 0; i < 2; ++i)
    {
        // Compares item i of the saved and the loaded lists, so loading must keep the stored
        // order.
        const auto* before = static_cast<QuillmereItem*> (q.getFunItems()[i]);
        const auto* after = static_cast<QuillmereItem*> (loaded.getFunItems()[i]);
        EXPECT_NEAR (after->centre.x, before->centre.x, kTolerance);
        EXPECT_NEAR (after->centre.y, before->centre.y, kTolerance);
        EXPECT_NEAR (after->scale.x, before->scale.x, kTolerance);
        EXPECT_NEAR (after->scale.y, before->scale.y, kTolerance);
        EXPECT_NEAR (after->orientation, before->orientation, 1.0e-6);
        EXPECT_FLOAT_EQ (after->objectBlend, before->objectBlend);
        EXPECT_EQ (after->isCurrentlyLocked, before->isCurrentlyLocked);
        EXPECT_EQ (after->isFreeFormAspect, before->isFreeFormAspect);
        // The image comes back from the embedded table, fitted into 900 x 900.
        ASSERT_NE (after->image, nullptr);
        // The loaded image is rebuilt from the embedded table by object name, not from the 8 x 8
        // solid, so its longer side is 900.
        EXPECT_EQ (std::max (after->image->getWidth(), after->image->getHeight()), 900);
    }
}

TEST (Quillmere, DamagedAndPartialRecords)
{
    // Each case edits an empty property set, then states the cloud name and object names that
    // loading must produce.
    struct Case
    {
        const char* what;
        std::function<void (SxPropertySet&)> edit;
        juce::String cloud;
        std::vector<juce::String> objects;
    };
    // Writes the records and the count separately, so the count can disagree with the number of
    // records present.
    const auto withObjects = [] (SxPropertySet& set, std::vector<juce::String> names, int count)
    {
        for (size_t i = 0; i < names.size(); ++i)
            set.setStringValue ("FunItemPreset_" + juce::String ((int) i), objectRecord (names[i], 10, 10, 5, 5));
        set.setIntValue ("placementPointsSize", count);
    };
    // A missing cloud name, "a-none" and an empty name all fall back to "01-mist 2". A ".JPG"
    // extension is stripped, and an unknown cloud name is kept. For objects, unresolvable records
    // are skipped in order, the count is limited by the records actually present, a negative count
    // loads none, and an unparsable record is skipped while later ones still load.
    const Case cases[] = {
        { "nothing stored", [] (SxPropertySet&) {}, "01-mist 2", {} },
        { "a-none", [] (SxPropertySet& s) { s.setStringValue ("cloudFileName", "a-none"); }, "01-mist 2", {} },
        { "empty name", [] (SxPropertySet& s) { s.setStringValue ("cloudFileName", ""); }, "01-mist 2", {} },
        { "extension", [] (SxPropertySet& s) { s.setStringValue ("cloudFileName", "03-clouds.JPG"); }, "03-clouds", {} },
        { "unknown cloud kept", [] (SxPropertySet& s) { s.setStringValue ("cloudFileName", "fog"); }, "fog", {} },
        { "unknown object dropped", [&] (SxPropertySet& s) { withObjects (s, { "crow", "no-such-thing", "skull", "castle" }, 4); },
          "01-mist 2", { "crow", "skull", "castle" } },
        { "count beyond the records", [&] (SxPropertySet& s) { withObjects (s, { "crow", "skull" }, 1000000000); },
          "01-mist 2", { "crow", "skull" } },
        { "count below the records", [&] (SxPropertySet& s) { withObjects (s, { "crow", "skull" }, 1); },
          "01-mist 2", { "crow" } },
        { "negative count", [&] (SxPropertySet& s) { withObjects (s, { "crow" }, -3); }, "01-mist 2", {} },
        { "record that is not XML", [&] (SxPropertySet& s) { withObjects (s, { "crow", "skull" }, 2);
                                                             // Overwrites the first record with text that cannot
                                                             // be parsed, so only "skull" survives.
                                                             s.setStringValue ("FunItemPreset_0", "<broken"); },
          "01-mist 2", { "skull" } },
    };

    for (const auto& c : cases)
    {
        QuillmereTestScene s;
        auto solid = makeSolid (4, 4, 255, 1, 2, 3);
        // Places a pre-existing object that every case expects to vanish, which proves loading
        // replaces the list rather than appending to it.
        s.place (*solid, { 5, 5 }, { 5, 5 });   // loading replaces the objects
        SxPropertySet set;
        c.edit (set);
        s.scene->loadState (set, false);
        EXPECT_EQ (s.scene->cloudFileName, c.cloud) << c.what;
        EXPECT_EQ (objectNames (*s.scene), c.objects) << c.what;
        // With nothing stored, loading also resets the fields: strength, colour and contrast
        // become zero, and objectBlend becomes 0.5.
        if (juce::String (c.what) == "nothing stored")
        {
            EXPECT_EQ (s.scene->strength, 0.0f);
            EXPECT_EQ (s.scene->toneColor, 0u);
            EXPECT_EQ (s.scene->objectBlend, 0.5f);
            EXPECT_EQ (s.scene->contrastStrength, 0.0f);
        }
    }
}

TEST (Quillmere, BuiltInPresetsLoadWithTheirLayerBlend)
{
    int presets = 0;
    // Walks the embedded table, treating only names ending in ".pre" as presets and parsing each
    // as plist XML.
    const EmbeddedTable table = getBuiltInPresetTable();
    for (int i = 0; i < table.count; ++i)
    {
        const juce::String name (table.names[i]);
        if (! name.endsWith (".pre"))
            continue;
        ++presets;
        const auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) table.data[i], table.sizes[i]));
        ASSERT_NE (xml, nullptr) << name;
        SxPropertySet preset;
        preset.fromPlistXml (*xml);

        // A fullFactor of 1 makes the full image the same size as the 1100 x 825 working copy.
        QuillmereTestScene s (1100, 825, 1);
        s.scene->loadState (preset, false);
        const int stored = preset.getIntValue ("placementPointsSize", 0);
        EXPECT_GT (stored, 0) << name;
        // Every stored record must resolve to an object; a dropped name would show up here as a
        // size mismatch.
        ASSERT_EQ (s.scene->getFunItems().size(), stored) << name;   // every object resolves

        // The preset's layer-level blend, or 0.5 when absent, must be copied into every object.
        const float layerBlend = (float) preset.getDoubleValue ("objectBlend", 0.5);
        for (auto* item : s.scene->getFunItems())
            EXPECT_FLOAT_EQ (static_cast<QuillmereItem*> (item)->objectBlend, layerBlend) << name;

        SxPropertySet saved;
        s.scene->saveState (saved, false);
        // On saving, that blend must appear inside the first object's record; the -1 default makes
        // a missing key fail.
        const auto record = SxPropertySet::getNestedSet (saved, "FunItemPreset_0");
        EXPECT_FLOAT_EQ ((float) record.getDoubleValue ("objectBlend", -1.0), layerBlend) << name;
    }
    // Exactly 16 presets are expected among the table entries.
    EXPECT_EQ (presets, 16);
}

TEST (Quillmere, FitIntoNineHundred)
{
    struct Case { int w, h, fittedW, fittedH; };
    // The longer side becomes 900 and the shorter one is scaled to match. For example, 1000 x 500
    // gives 900 x 449 (not 450), and 2 x 1000 gives 1 x 900, because a side never drops below 1.
    // Images smaller than 900 are scaled up, as 1 x 1 becomes 900 x 900.
    const Case cases[] = {
        { 1000, 1000, 900, 900 }, { 1000, 500, 900, 449 }, { 500, 1000, 449, 900 },
        { 1, 1, 900, 900 },       // one pixel: no division by zero
        { 2, 1000, 1, 900 },      // no side shrinks to nothing
        { 1000, 2, 900, 1 },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (c.w, c.h);
        Quillmere::fitObjectImage (image);
        EXPECT_EQ (image.getWidth(), c.fittedW) << c.w << "x" << c.h;
        EXPECT_EQ (image.getHeight(), c.fittedH) << c.w << "x" << c.h;
    }
}

TEST (Quillmere, CropThenRevertRestoresPlacements)
{
    QuillmereTestScene s (40, 30);
    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    auto* item = s.place (*solid, { 12.5f, 7.75f }, { 10, 6 }, 0.7);
    // The full image is 333 x 250 against the 40 x 30 working copy, so each axis has its own
    // ratio.
    SxImageRgbaBytes full (333, 250);
    s.scene->cloudImage = makeConstantMask (40, 30, 127);

    // Cropping drops the cloud image and scales each axis by full over working: centre.x 12.5
    // becomes 12.5 * 333 / 40 ≈ 104.06, and scale.y 6 becomes 6 * 250 / 30 = 50.
    s.scene->imageCropped (&s.workingCopy(), &full);
    EXPECT_EQ (s.scene->cloudImage, nullptr);
    EXPECT_NEAR (item->centre.x, 12.5f * 333.0f / 40.0f, kTolerance);
    EXPECT_NEAR (item->scale.y, 6.0f * 250.0f / 30.0f, kTolerance);

    // Reverting must restore every placement exactly and leave orientation unchanged.
    s.scene->imageCropReverted (&s.workingCopy(), &full);
    EXPECT_NEAR (item->centre.x, 12.5f, kTolerance);
    EXPECT_NEAR (item->centre.y, 7.75f, kTolerance);
    EXPECT_NEAR (item->scale.x, 10.0f, kTolerance);
    EXPECT_NEAR (item->scale.y, 6.0f, kTolerance);
    EXPECT_DOUBLE_EQ (item->orientation, 0.7);
}

TEST (Quillmere, DocumentImageChangedKeepsOrDropsObjects)
{
    QuillmereTestScene s (40, 30);
    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    auto* item = s.place (*solid, { 20, 15 }, { 10, 6 });

    SxImageRgbaBytes wider (80, 30);
    // Passing true keeps the objects when the document goes from 40 to 80 wide at the same height.
    // The scale ratio stays 1, and the centre moves by (80 - 40) / 2 = 20, from 20 to 40.
    s.scene->documentImageChanged (&wider, true);
    ASSERT_EQ (s.scene->getFunItems().size(), 1);
    EXPECT_NEAR (item->scale.x, 10.0f, kTolerance);     // fit: ratio 1
    EXPECT_NEAR (item->centre.x, 40.0f, kTolerance);    // fit and centre: moved by 20

    // Passing false drops every object.
    s.scene->documentImageChanged (&s.workingCopy(), false);
    EXPECT_TRUE (s.scene->getFunItems().isEmpty());
}

TEST (Quillmere, EachInstanceOwnsItsObjects)
{
    QuillmereTestScene s;
    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    s.place (*solid, { 5, 5 }, { 5, 5 });
    {
        // A second instance is loaded and reset inside this block; the first instance's list is
        // checked only after the second is destroyed, proving they share no objects.
        std::unique_ptr<Layer> second (s.scene->createInstance());
        SxPropertySet empty;
        second->loadState (empty, false);
        second->resetToDefaults();
    }
    EXPECT_EQ (s.scene->getFunItems().size(), 1);
}

TEST (Quillmere, DeletingObjects)
{
    QuillmereTestScene s;
    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    auto* first = s.place (*solid, { 5, 5 }, { 5, 5 });
    auto* second = s.place (*solid, { 15, 5 }, { 5, 5 });

    // An item that was never added to the list; deleting it must change nothing and record no undo
    // step.
    QuillmereItem stranger;
    s.scene->deleteFunItem (nullptr, &stranger);   // not in the list: nothing happens
    EXPECT_EQ (s.scene->getFunItems().size(), 2);
    EXPECT_EQ (s.app.undoSnapshots, 0);

    s.scene->deleteFunItem (nullptr, first);
    ASSERT_EQ (s.scene->getFunItems().size(), 1);
    // After a deletion the first remaining object becomes the selection, and each real deletion
    // adds one undo snapshot.
    EXPECT_TRUE (second->isSelected);               // the first remaining object is selected
    EXPECT_EQ (s.app.undoSnapshots, 1);

    s.scene->deleteFunItem (nullptr, second);
    EXPECT_TRUE (s.scene->getFunItems().isEmpty());
    EXPECT_EQ (s.scene->getSelectedFunItem(), nullptr);
    EXPECT_EQ (s.app.undoSnapshots, 2);
}

TEST (Quillmere, ControlsByName)
{
    QuillmereTestScene s;
    juce::Component front, back, reset, slider;
    // Controls are recognised only by these exact component names, spelled as the effect expects
    // them.
    front.setName ("bringtToFrontButton");
    back.setName ("sentToBackButton");
    reset.setName ("resetHalloweenStuffButton");
    slider.setName ("darkenSceneSlider");

    // With no objects the front button falls through to the generic path.
    s.scene->controlChanged (&front);
    // The generic path records an undo snapshot and requests a preview render.
    EXPECT_EQ (s.app.undoSnapshots, 1);
    EXPECT_EQ (s.app.previewRenderRequests, 1);

    auto solid = makeSolid (4, 4, 255, 1, 2, 3);
    auto* a = s.place (*solid, { 5, 5 }, { 5, 5 }, 0.0, 1.0f, "crow");
    s.place (*solid, { 15, 5 }, { 5, 5 }, 0.0, 1.0f, "skull");
    s.place (*solid, { 25, 5 }, { 5, 5 }, 0.0, 1.0f, "castle");
    s.scene->selectFunItemAndNotify (a);

    // Bring-to-front moves the selected "crow" to the end of the list; send-to-back then moves it
    // to the start.
    s.scene->controlChanged (&front);
    EXPECT_EQ (objectNames (*s.scene), (std::vector<juce::String> { "skull", "castle", "crow" }));
    s.scene->controlChanged (&back);
    EXPECT_EQ (objectNames (*s.scene), (std::vector<juce::String> { "crow", "skull", "castle" }));
    EXPECT_EQ (s.app.undoSnapshots, 3);              // each restack is an undo step
    s.scene->controlChanged (&back);                 // but one that changes nothing is not
    EXPECT_EQ (s.app.undoSnapshots, 3);

    // The slider and the reset button each add one undo snapshot, and reset also clears every
    // object.
    s.scene->controlChanged (&slider);
    EXPECT_EQ (s.app.undoSnapshots, 4);

    s.scene->controlChanged (&reset);
    EXPECT_TRUE (s.scene->getFunItems().isEmpty());
    EXPECT_EQ (s.app.undoSnapshots, 5);
}

TEST (Quillmere, AddingObjects)
{
    // A 1024-pixel working copy gives an image scale of 1.
    QuillmereTestScene s (1024, 600, 1);
    for (int i = 0; i < 8; ++i)
    {
        // Alternates tall 300 x 600 and wide 600 x 300 images.
        const bool tall = (i % 2) == 0;
        auto* item = s.scene->addFunItem (new SxImageRgbaBytes (tall ? 300 : 600, tall ? 600 : 300), "crow");
        ASSERT_NE (item, nullptr);
        // The first object draws a random blend in [0.35, 0.9); every later object copies the
        // blend of the first one in the list.
        if (i == 0)
        {
            EXPECT_GE (item->objectBlend, 0.35f);
            EXPECT_LT (item->objectBlend, 0.9f);
        }
        else
        {
            EXPECT_EQ (item->objectBlend, static_cast<QuillmereItem*> (s.scene->getFunItems()[0])->objectBlend);
        }
        if (tall)
        {
            EXPECT_GE (item->scale.y, 200.0f);
            EXPECT_LT (item->scale.y, 340.0f);
        }
        else
        {
            EXPECT_GE (item->scale.x, 350.0f);
            EXPECT_LT (item->scale.x, 500.0f);
        }
        // The aspect ratio survives fitting; for example, 300 x 600 fitted to 450 x 900 keeps the
        // ratio at 0.5.
        EXPECT_NEAR (item->scale.x / item->scale.y, item->image->getWidth() / (float) item->image->getHeight(), 0.02f);
        // Centres fall within the first 1/1.2 of each side, which for 1024 x 600 means x < 853.3
        // and y < 500.
        EXPECT_GE (item->centre.x, 0.0f);
        EXPECT_LT (item->centre.x, 1024.0f / 1.2f);
        EXPECT_GE (item->centre.y, 0.0f);
        EXPECT_LT (item->centre.y, 600.0f / 1.2f);
        // Every newly added object becomes the selected one.
        EXPECT_TRUE (item->isSelected);
        EXPECT_EQ (s.scene->getSelectedFunItem(), item);
    }
}

TEST (Quillmere, InstallsTheBuiltInPresets)
{
    QuillmereTestScene s;
    s.scene->installBuiltInPresets();
    const auto folder = s.scene->getPresetFolder();
    EXPECT_EQ (folder.getFileName(), "Quillmere");
    EXPECT_EQ (folder.getParentDirectory().getFileName(), "EffectPresets");
    // 32 files are expected in the EffectPresets/Quillmere folder, twice the 16 presets counted in
    // the table test.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 32);
    EXPECT_TRUE (folder.getChildFile ("Zombie Scene.pre").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Caldron Crypt.jpg").existsAsFile());
}
