/*
 * Tests for reading and writing preset files, making preset thumbnails, saving and loading presets
 * through a test main component, switching effect groups, the drawer's image sizes, and listing
 * and deleting presets in a folder. The helpers write raw bytes to scratch files under the roaming
 * app data folder. ver2 builds a binary record whose count need not match its pairs. pairsOf and
 * stateOf flatten property sets into string pairs so whole states compare with one equality. The
 * fixture and the standalone tests delete the roaming folder before or after their work, so files
 * from one test are not seen by the next.
 */
#include "app/PresetFiles.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/Quillmere.h"
#include "platform/AppFolders.h"
#include "resources/EmbeddedTables.h"
#include "tests/support/TestAppComponent.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    // Makes the "scratch" folder on every call, so a file can be written even after an earlier
    // step deleted that folder.
    juce::File scratchFile (const juce::String& name)
    {
        auto folder = getRoamingAppDataFolder().getChildFile ("scratch");
        folder.createDirectory();
        return folder.getChildFile (name);
    }

    // Replaces any file of the same name, so cases that reuse a name such as "cut.pre" overwrite
    // one another rather than adding up.
    juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = scratchFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    /** "VER2", a count, then the given raw bytes. */
    juce::MemoryBlock ver2 (int32_t count, const char* pairs, size_t size)
    {
        // The magic and the count are written as 32-bit little-endian integers, the layout checked
        // again in the save test. The count is written unchecked, so cases can claim more pairs
        // than follow, or a negative number.
        juce::MemoryOutputStream out;
        out.writeInt (kPresetMagic);
        out.writeInt (count);
        out.write (pairs, size);
        return out.getMemoryBlock();
    }

    // Key i is paired with value i of the same set, so the result has one entry per property and
    // two states compare with a single ==.
    juce::StringPairArray pairsOf (juce::PropertySet& set)
    {
        juce::StringPairArray pairs;
        const auto& all = set.getAllProperties();
        for (int i = 0; i < all.getAllKeys().size(); ++i)
            pairs.set (all.getAllKeys()[i], all.getAllValues()[i]);
        return pairs;
    }

    // Saves the layer's state with the false flag used throughout these tests and flattens it for
    // comparison.
    juce::StringPairArray stateOf (Layer& layer)
    {
        SxPropertySet set;
        layer.saveState (set, false);
        return pairsOf (set);
    }

    /** A main component with the scene effect current over a small photo. */
    struct PresetHost : public ::testing::Test
    {
        // Deletes the roaming folder first so presets saved by earlier tests do not show up here.
        // The effect is the first effect of the first group. The assertion checks that adding its
        // layer made it the first effect layer, which the save and load tests rely on.
        void SetUp() override
        {
            getRoamingAppDataFolder().deleteRecursively();
            app = std::make_unique<TestAppComponent>();
            app->addEffectGroup ("Quillmere", {});
            app->addEffectToGroup (std::make_unique<Quillmere>());
            effect = app->getEffectGroups().front().effects.front().get();
            app->openPhoto (48, 32, 96, 64);
            app->addEffectLayer (effect, false);
            ASSERT_EQ (app->getLayerManager()->getFirstEffectLayer(), effect);
        }

        // The component is destroyed before the folder is deleted.
        void TearDown() override
        {
            app.reset();
            getRoamingAppDataFolder().deleteRecursively();
        }

        // Saves go to the effect's own preset folder, so the tests look for files there.
        juce::File presetFolder() const { return effect->getPresetFolder(); }

        std::unique_ptr<TestAppComponent> app;
        Layer* effect = nullptr;
    };
}

//==============================================================================
TEST (PresetFile, CompletePairsOnlyAndTheCountIsNeverTrusted)
{
    getRoamingAppDataFolder().createDirectory();

    // Each case is a VER2 record with a count and the bytes after it, plus the expected form and
    // pairs. A pair counts only when both its key and its value end in a NUL. The count never
    // yields more pairs than the data holds: 0x7fffffff with one pair gives just "a=1".
    struct Case { const char* what; int32_t count; std::string bytes; PresetForm form; const char* expected; };
    const Case cases[] = {
        { "two whole pairs",              2,          std::string ("a\0" "1\0" "b\0" "2\0", 8), PresetForm::pairs, "a=1,b=2" },
        { "value cut before its NUL",     2,          std::string ("a\0" "1\0" "b\0" "2", 7),   PresetForm::pairs, "a=1" },
        { "key cut before its NUL",       2,          std::string ("a\0" "1\0" "bb", 6),        PresetForm::pairs, "a=1" },
        { "huge count, one pair",         0x7fffffff, std::string ("a\0" "1\0", 4),             PresetForm::pairs, "a=1" },
        { "empty key skipped",            2,          std::string ("\0" "x\0" "c\0" "3\0", 7),  PresetForm::pairs, "c=3" },
        { "negative count",               -4,         std::string ("a\0" "1\0", 4),             PresetForm::empty, "" },
        { "count larger, nothing after",  3,          std::string(),                            PresetForm::empty, "" },
    };

    // Every case writes to "cut.pre", so each read sees only that case's bytes.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = writeBytes ("cut.pre", ver2 (c.count, c.bytes.data(), c.bytes.size()));
        auto contents = readPresetFile (file);
        EXPECT_EQ (contents.form, c.form);

        // The expected text lists pairs in the order they were read. For the empty-key case the
        // bytes "\0x\0" form a pair with key "" and value "x", which is dropped, and "c=3"
        // follows.
        juce::StringArray got;
        const auto pairs = pairsOf (contents.set);
        for (auto& key : pairs.getAllKeys())
            got.add (key + "=" + pairs[key]);
        EXPECT_EQ (got.joinIntoString (","), c.expected);
    }

    // Only the magic, or less than the magic: no pairs; a short text file is text.
    EXPECT_EQ (readPresetFile (writeBytes ("magic.pre", ver2 (0, "", 0))).form, PresetForm::empty);
    // Two bytes are shorter than the 4-byte magic, so the file is taken as legacy text, not as an
    // empty binary record.
    EXPECT_EQ (readPresetFile (writeBytes ("short.pre", juce::MemoryBlock ("VE", 2))).form, PresetForm::lines);
    EXPECT_EQ (readPresetFile (scratchFile ("missing.pre")).form, PresetForm::empty);

    // Legacy text is split at LF, CR and CR LF.
    const auto legacy = scratchFile ("legacy.pre");
    // The null line-ending argument writes the text as given, so LF, CR and CR LF all reach the
    // file for the split to handle.
    legacy.replaceWithText ("one\ntwo\rthree\r\nfour", false, false, nullptr);
    const auto lines = readPresetFile (legacy);
    EXPECT_EQ (lines.form, PresetForm::lines);
    EXPECT_EQ (lines.lines.joinIntoString ("|"), "one|two|three|four");

    getRoamingAppDataFolder().deleteRecursively();
}

TEST (PresetFile, DamagedTextNeverReachesTheXmlParserUnread)
{
    getRoamingAppDataFolder().createDirectory();

    // A plist file with a Latin-1 byte reads as the framework reads any text file.
    const std::string plist = "<plist><dict><key>name</key><string>caf\xe9</string></dict></plist>";
    // The lone 0xE9 byte is not valid UTF-8, yet the value comes back as "é", the same as a
    // Latin-1 reading of that byte.
    auto text = readPresetFile (writeBytes ("latin.pre", juce::MemoryBlock (plist.data(), plist.size())));
    EXPECT_EQ (text.form, PresetForm::plist);
    EXPECT_EQ (text.set.getValue ("name", {}), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));

    // Broken bytes inside a closing tag: the parser reads the tag as it reads any closing
    // tag, and nothing is read past the end of the text.
    const std::string cut = "<plist><dict><key>a</key><string>b</string></dict></pli\xff\xff>";
    // 0xFF bytes inside "</pli…>" still leave a closing tag the parser accepts, so the pair before
    // it is read.
    auto plistCut = readPresetFile (writeBytes ("cut-plist.pre", juce::MemoryBlock (cut.data(), cut.size())));
    EXPECT_EQ (plistCut.form, PresetForm::plist);
    EXPECT_EQ (plistCut.set.getValue ("a", {}), "b");

    // A "VER2" pair holding that text as a nested record reads the bytes as replacement
    // characters.
    const std::string pair = std::string ("object0\0", 8) + cut + std::string (1, '\0');
    // The pair is key "object0" with the damaged plist as its value. The stored value ends in
    // U+FFFD and ">", while getNestedSet still parses that value and finds a=b.
    auto pairs = readPresetFile (writeBytes ("cut-pairs.pre", ver2 (1, pair.data(), pair.size())));
    ASSERT_EQ (pairs.form, PresetForm::pairs);
    EXPECT_TRUE (pairs.set.getValue ("object0", {}).endsWith (juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd>"))));
    EXPECT_EQ (SxPropertySet::getNestedSet (pairs.set, "object0").getValue ("a", {}), "b");

    // A processing instruction inside the document would keep the parser busy for ever:
    // such a file is legacy text.
    const std::string pi = "<plist><dict><key>a</key>\x03<?x?>\r\nk</dict></plist>";
    // The 0x03 byte before a "<?x?>" processing instruction makes the reader give up on XML and
    // return the file as lines.
    EXPECT_EQ (readPresetFile (writeBytes ("pi.pre", juce::MemoryBlock (pi.data(), pi.size()))).form, PresetForm::lines);

    getRoamingAppDataFolder().deleteRecursively();
}

TEST (PresetThumbnail, CoversTheSquareWithTheMiddleOverGrey)
{
    // Left third red, middle third green, right third blue: a 1100 x 733 render shows
    // about its middle 733 x 733, so the thumbnail's edges are mostly the outer colours
    // and its centre green.
    SxImageRgbaBytes wide (1100, 733);
    for (int y = 0; y < wide.getHeight(); ++y)
        for (int x = 0; x < wide.getWidth(); ++x)
        {
            // The first byte is alpha, fully opaque, then red, green and blue, the order at()
            // reads back. Columns 0..366 are red, 367..732 green and 733..1099 blue.
            const uint8_t pixel[4] = { 255, (uint8_t) (x < 367 ? 255 : 0), (uint8_t) (x >= 367 && x < 733 ? 255 : 0), (uint8_t) (x >= 733 ? 255 : 0) };
            wide.setPixelBytes (pixel, x, y);
        }

    const auto thumb = makePresetThumbnail (wide);
    ASSERT_EQ (thumb->getWidth(), 200);
    ASSERT_EQ (thumb->getHeight(), 200);

    // The visible range is x 183 .. 916 of the render: red covers 183..366 (about a
    // quarter of the thumbnail), green 367..732, blue 733..916.
    auto at = [&] (int x, int y) { uint8_t p[4]; thumb->getPixel (p, x, y); return std::array<int, 4> { p[0], p[1], p[2], p[3] }; };
    EXPECT_EQ (at (10, 100),  (std::array<int, 4> { 255, 255, 0, 0 }));
    EXPECT_EQ (at (100, 100), (std::array<int, 4> { 255, 0, 255, 0 }));
    EXPECT_EQ (at (190, 100), (std::array<int, 4> { 255, 0, 0, 255 }));

    int redColumns = 0;
    for (int x = 0; x < 200; ++x)
        redColumns += at (x, 5)[1] > 128 ? 1 : 0;
    // Worked number: a centred 733-wide square starts at (1100 − 733) / 2 ≈ 183. Red fills render
    // columns 183..366, 184 of 733, so 184 / 733 × 200 ≈ 50 thumbnail columns.
    EXPECT_NEAR (redColumns, 50, 2);

    // A fully transparent render gives plain grey 127, also through the JPEG file.
    SxImageRgbaBytes clearRender (733, 1100);
    const auto grey = makePresetThumbnail (clearRender);
    for (int y = 0; y < 200; y += 37)
        for (int x = 0; x < 200; x += 41)
        {
            uint8_t p[4];
            grey->getPixel (p, x, y);
            EXPECT_EQ ((std::array<int, 4> { p[0], p[1], p[2], p[3] }), (std::array<int, 4> { 255, 127, 127, 127 }));
        }

    getRoamingAppDataFolder().createDirectory();
    const auto jpg = scratchFile ("grey.jpg");
    ASSERT_TRUE (writePresetThumbnail (jpg, *grey));
    const auto read = juce::ImageFileFormat::loadFrom (jpg);
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read.getWidth(), 200);
    for (int y = 0; y < 200; y += 50)
        for (int x = 0; x < 200; x += 50)
        {
            // JPEG compression is lossy, so the grey read back from the file may differ by a few
            // levels.
            const auto c = read.getPixelAt (x, y);
            EXPECT_NEAR (c.getRed(), 127, 3);
            EXPECT_NEAR (c.getGreen(), 127, 3);
            EXPECT_NEAR (c.getBlue(), 127, 3);
        }
    getRoamingAppDataFolder().deleteRecursively();
}

//==============================================================================
TEST_F (PresetHost, SavingWritesVer2AndASecondSaveReplacesTheFirst)
{
    // One save writes both files of the pair: the settings and the thumbnail.
    ASSERT_TRUE (app->savePreset ("mine"));
    auto pre = presetFolder().getChildFile ("mine.pre");
    ASSERT_TRUE (pre.existsAsFile());
    ASSERT_TRUE (presetFolder().getChildFile ("mine.jpg").existsAsFile());

    // The second save under the same name must hold the randomised state, not the first one.
    effect->randomize();
    const auto second = stateOf (*effect);
    ASSERT_TRUE (app->savePreset ("mine"));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (pre.loadFileAsData (bytes));
    ASSERT_GE (bytes.getSize(), 8u);
    // The header is "VER2" followed by the pair count, which must equal the number of properties
    // in the saved state.
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "VER2");
    EXPECT_EQ ((int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4), second.size());

    auto contents = readPresetFile (pre);
    EXPECT_EQ (contents.form, PresetForm::pairs);
    EXPECT_EQ (pairsOf (contents.set), second);

    // The thumbnail is a 200 x 200 JPEG, and nothing but the pair is left in the folder.
    const auto thumb = juce::ImageFileFormat::loadFrom (presetFolder().getChildFile ("mine.jpg"));
    EXPECT_EQ (thumb.getWidth(), 200);
    EXPECT_EQ (thumb.getHeight(), 200);
    // Exactly the .pre and the .jpg carry the name, so the second save leaves nothing else behind.
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false, "mine*").size(), 2);
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, ".*"), 0);
}

TEST_F (PresetHost, AFailedSaveIsReportedAndAnEmptyNameWritesNothing)
{
    // The effect's preset folder cannot be made: a file stands where it should be.
    presetFolder().getParentDirectory().createDirectory();
    // A plain file stands at the folder's path, so the folder cannot be created and savePreset
    // returns false.
    presetFolder().replaceWithText ("in the way");
    EXPECT_FALSE (app->savePreset ("mine"));

    presetFolder().deleteFile();
    auto* dialog = app->showSavePresetDialog();
    // A dialog finished with an empty name, and a name reported without a dialog, must both write
    // nothing, so the folder is never created.
    app->namingDialogFinished ({}, dialog);
    app->namingDialogFinished ("other", nullptr);
    EXPECT_FALSE (presetFolder().exists());
}

TEST_F (PresetHost, Ver2AndPlistWithTheSamePairsLoadTheSameSettings)
{
    effect->randomize();
    const auto saved = stateOf (*effect);
    SxPropertySet set;
    effect->saveState (set, false);

    // The same pairs are stored twice: once as a binary VER2 record and once as plist XML text.
    const auto binary = scratchFile ("binary.pre");
    ASSERT_TRUE (writePresetFile (binary, set));
    const auto plist = scratchFile ("plist.pre");
    ASSERT_TRUE (plist.replaceWithText (set.toPlistXml()->toString()));

    for (const auto& file : { binary, plist })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        // Resetting first makes sure the equality below comes from the load. Each load of either
        // form pushes exactly one undo snapshot.
        effect->resetToDefaults();
        const int undoBefore = app->undoSnapshots;
        app->loadPreset (file);
        EXPECT_EQ (stateOf (*effect), saved);
        EXPECT_EQ (app->undoSnapshots, undoBefore + 1);
    }

    // parsePresetXml reads only the plist file and gives an empty set for the binary one.
    // readPresetLines gives no lines for the plist.
    EXPECT_EQ (pairsOf (*app->parsePresetXml (plist)), saved);
    EXPECT_TRUE (app->parsePresetXml (binary)->getAllProperties().size() == 0);
    EXPECT_TRUE (app->readPresetLines (plist).isEmpty());
}

TEST_F (PresetHost, LegacyTextAddsAnUndoStepOnlyAndEmptyFilesNothing)
{
    // Legacy text changes no settings yet still counts as one undo step and one render. An empty
    // file, a record with no pairs and an empty plist dict cause neither. Render requests are
    // expected to match undo steps in every case.
    struct Case { const char* name; juce::MemoryBlock bytes; int undoSteps; };
    const Case cases[] = {
        { "legacy.pre", juce::MemoryBlock ("strength 0.5\nother 1", 20), 1 },
        { "empty.pre",  juce::MemoryBlock(),                              0 },
        { "nopairs.pre", ver2 (0, "", 0),                                  0 },
        { "plist.pre",  juce::MemoryBlock ("<plist><dict/></plist>", 22),  0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = stateOf (*effect);
        const int undoBefore = app->undoSnapshots;
        const int rendersBefore = app->previewRenderRequests;
        app->loadPreset (writeBytes (c.name, c.bytes));
        EXPECT_EQ (stateOf (*effect), before);
        EXPECT_EQ (app->undoSnapshots - undoBefore, c.undoSteps);
        EXPECT_EQ (app->previewRenderRequests - rendersBefore, c.undoSteps);
    }

    // The legacy file written in the loop is still there and is read back split at its LF.
    EXPECT_EQ (app->readPresetLines (scratchFile ("legacy.pre")).joinIntoString ("|"), "strength 0.5|other 1");
}

TEST_F (PresetHost, NoPhotoNoLoad)
{
    SxPropertySet set;
    effect->saveState (set, false);
    const auto file = scratchFile ("p.pre");
    ASSERT_TRUE (writePresetFile (file, set));

    // The fixture's component is destroyed, and a bare component with no photo open loads the
    // preset. No undo snapshot shows the load was ignored.
    app.reset();

    TestAppComponent bare;
    bare.loadPreset (file);
    EXPECT_EQ (bare.undoSnapshots, 0);
}

TEST_F (PresetHost, RandomisingPushesOneUndoStepAndRenders)
{
    const auto before = stateOf (*effect);
    // Randomising the settings must change the state and push one undo step, and ask for at least
    // one render.
    app->randomizeEffectSettings();
    EXPECT_NE (stateOf (*effect), before);
    EXPECT_EQ (app->undoSnapshots, 1);
    EXPECT_GE (app->previewRenderRequests, 1);

    // With one effect in the group, a random effect is that same effect again, yet it still adds
    // an undo step.
    app->randomizeEffect();
    EXPECT_EQ (app->getLayerManager()->getFirstEffectLayer(), effect);
    EXPECT_EQ (app->undoSnapshots, 2);

    // Choosing the current effect again changes nothing but is one undo step.
    const auto now = stateOf (*effect);
    // Choosing index 0 again leaves the state as it was but still pushes one undo step, the third.
    app->selectEffectWithUndo (0);
    EXPECT_EQ (stateOf (*effect), now);
    EXPECT_EQ (app->undoSnapshots, 3);
}

//==============================================================================
TEST (PresetGroups, SwitchingStoresTheGroupAndReselectingWritesNothing)
{
    getRoamingAppDataFolder().deleteRecursively();
    {
        struct Host : public TestAppComponent
        {
            // Records every group name the component reports, so the test can check which switches
            // were reported.
            void presetGroupChanged (const juce::String& name) override { titles.add (name); }
            juce::StringArray titles;
        };

        Host app;
        app.initialise();
        app.addEffectGroup ("Autumn", {});
        app.addEffectToGroup (std::make_unique<Quillmere>());
        app.addEffectGroup ("Winter", {});
        app.addEffectToGroup (std::make_unique<Quillmere>());
        const auto& groups = app.getEffectGroups();
        // The two groups added here come after any groups from initialise: Winter is the last one
        // and Autumn the one before it.
        const int winter = (int) groups.size() - 1;
        auto* autumnEffect = groups[(size_t) winter - 1].effects.front().get();
        auto* winterEffect = groups[(size_t) winter].effects.front().get();
        app.openPhoto (16, 16, 16, 16);
        app.addEffectLayer (winterEffect, false);

        const auto names = app.getCategoryNames();
        EXPECT_EQ (names.back(), "Winter");
        EXPECT_EQ (app.getCategoryIcons().size(), names.size());

        auto* settings = app.getSettings();
        ASSERT_NE (settings, nullptr);
        // The key is removed so the next step shows whether reselecting writes it again.
        settings->removeValue ("LastCategory");

        // Winter's effect is already current, so selecting Winter stores no key and reports no
        // name.
        app.selectCategory (winter, 0, false);
        EXPECT_FALSE (settings->containsKey ("LastCategory"));
        EXPECT_TRUE (app.titles.isEmpty());

        app.selectCategoryByName ("Autumn", 0, false);
        EXPECT_EQ (app.getCurrentGroupIndex(), winter - 1);
        EXPECT_EQ (settings->getIntValue ("LastCategory", -1), winter - 1);
        EXPECT_EQ (app.getLayerManager()->getFirstEffectLayer(), autumnEffect);

        // Index 99 is past the last group, and the selection ends on Winter.
        app.selectCategory (99, 0, true);
        EXPECT_EQ (app.getCurrentGroupIndex(), winter);
        EXPECT_EQ (app.getLayerManager()->getFirstEffectLayer(), winterEffect);

        // An unknown name falls back to group 0 and stores 0. The names reported overall are
        // Autumn, Winter, then the first group's name.
        app.selectCategoryByName ("nope", 0, false);
        EXPECT_EQ (app.getCurrentGroupIndex(), 0);
        EXPECT_EQ (settings->getIntValue ("LastCategory", -1), 0);
        EXPECT_EQ (app.titles.joinIntoString (","), "Autumn,Winter," + names.front());
    }
    getRoamingAppDataFolder().deleteRecursively();
}

TEST (PresetDrawerImages, TilesAndShadowHaveTheirSizes)
{
    struct Case { const char* name; int width, height; };
    const Case cases[] = {
        { "butn-style-bar-l_mac", 214, 56 },        { "butn-style-bar-l-active_mac", 214, 56 },
        { "butn-style-bar_mac", 214, 56 },          { "butn-style-bar-active_mac", 214, 56 },
        { "butn-style-bar-l_mac_multi", 214, 56 },  { "butn-style-bar-active_mac_multi", 214, 56 },
        { "butn-style-bar-l", 214, 56 },            { "butn-style-bar-active", 214, 56 },
        { "butn-style-bar-r_mac", 214, 56 },       { "butn-style-bar-stretch_mac", 214, 56 },
        { "butn-style-bar-stretch_mac_multiApps", 214, 56 }, { "butn-style-bar-stretch", 214, 56 },
        { "shadow-preset", 220, 220 },              { "ImageListBorder", 108, 108 },
        { "butn_close", 46, 46 },
        { "ui_arrow-up", 82, 60 },                  { "ui_arrow_down_grey", 82, 60 },
        { "ui_arrow-down", 82, 60 },
    };

    for (const auto& c : cases)
    {
        // Each loaded image carries a reference that the test gives back with dropReference once
        // its size is checked.
        auto* image = loadInterfaceImage (c.name);
        ASSERT_NE (image, nullptr) << c.name;
        EXPECT_EQ (image->getWidth(), c.width) << c.name;
        EXPECT_EQ (image->getHeight(), c.height) << c.name;
        image->dropReference();
    }
}

TEST (PresetListing, SortedByNameWithTheirOwnThumbnails)
{
    auto folder = getRoamingAppDataFolder().getChildFile ("listing");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    // Four presets and four JPEGs, "stray.jpg" among them, make eight files. "Alpha" has no
    // thumbnail of its own even though "alpha.jpg" exists.
    for (auto name : { "beta", "Alpha", "gamma", "alpha" })
        folder.getChildFile (juce::String (name) + ".pre").replaceWithText ("x");
    for (auto name : { "beta", "gamma", "alpha" })  // no thumbnail for "Alpha"
        folder.getChildFile (juce::String (name) + ".jpg").replaceWithText ("j");
    folder.getChildFile ("stray.jpg").replaceWithText ("j");

    auto entries = listPresets (folder);
    juce::StringArray names, thumbs;
    for (const auto& e : entries)
    {
        names.add (e.preset.getFileName());
        thumbs.add (e.thumbnail.existsAsFile() ? e.thumbnail.getFileName() : "-");
    }
    // "Alpha" sorts just before "alpha", and "stray.jpg" yields no entry, since it has no .pre
    // file.
    EXPECT_EQ (names.joinIntoString (","), "Alpha.pre,alpha.pre,beta.pre,gamma.pre");
    EXPECT_EQ (thumbs.joinIntoString (","), "-,alpha.jpg,beta.jpg,gamma.jpg");

    // Deleting one preset takes exactly its own two files.
    ASSERT_TRUE (deletePreset (entries[2]));
    EXPECT_FALSE (folder.getChildFile ("beta.pre").exists());
    EXPECT_FALSE (folder.getChildFile ("beta.jpg").exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 6);
    EXPECT_FALSE (deletePreset (entries[2]));

    folder.deleteRecursively();
}
