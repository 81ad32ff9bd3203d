// The editor's interface in a real window under Xvfb: the product's main component as the
// application builds it, driven by real X pointer and key input (xdotool).
#include "app/AppSettings.h"
#include "app/PresetManager.h"
#include "app/QuillmereAppComponent.h"
#include "canvas/GenericAppDocument.h"
#include "canvas/SxToolBar.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/SxFunStuffPlacementTool.h"
#include "platform/AppFolders.h"
#include "tests/app/AppTestSupport.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"
#include "widgets/EaseComponentAnimator.h"
#include "widgets/InterfaceImages.h"
#include "widgets/SxBounds.h"
#include "widgets/SxButtons.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

using namespace windowinput;

namespace
{
    /** The product's main component; web pages are recorded instead of opened, and the
        texts of the warnings it shows are kept. */
    struct Editor : public QuillmereAppComponent
    {
        void openUrl (const juce::String& url) override
        {
            if (url.isNotEmpty())
                openedUrls.add (url);
        }
        void showWarning (const juce::String& title, const juce::String& text) override
        {
            warnings.add (title + ": " + text);
            QuillmereAppComponent::showWarning (title, text);
        }
        juce::StringArray openedUrls, warnings;
    };

    /** Lets the message loop run until condition holds (slow builds deliver X input late),
        at most two seconds. */
    bool waitFor (std::function<bool()> condition)
    {
        for (int i = 0; i < 200 && ! condition(); ++i)
            pump (10);
        return condition();
    }

    juce::Component* findNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name || child->getComponentID() == name)
                return child;
            if (auto* found = findNamed (*child, name))
                return found;
        }
        return nullptr;
    }

    /** The editor 1024 wide in a top-level window, initialised and built as the main window
        does; settings written before the build are seen by it. */
    struct EditorWindow : public juce::Component
    {
        explicit EditorWindow (std::function<void (juce::PropertiesFile&)> prepare = {})
        {
            setOpaque (true);
            editor.initialise();
            if (prepare)
                prepare (*editor.getSettings());
            editor.buildInterface();
            addAndMakeVisible (editor);
            setBounds (0, 0, 1024, 700);
            editor.setBounds (getLocalBounds());
            windowinput::showOnDesktop (*this);
            pump (200);
            editor.setWantsKeyboardFocus (true);
            editor.grabKeyboardFocus();

            // The first pointer event after a window appears can go astray: a move over the
            // empty canvas takes that place.
            const auto centre = editor.getCanvas()->getScreenBounds().getCentre();
            xdotool ({ "mousemove", juce::String (centre.x), juce::String (centre.y) });
        }

        ~EditorWindow() override { removeChildComponent (&editor); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

        juce::Component& child (const char* name)
        {
            auto* found = findNamed (editor, name);
            EXPECT_NE (found, nullptr) << name;
            return found != nullptr ? *found : editor;
        }

        juce::StringArray clickOn (const char* name)
        {
            auto& c = child (name);
            const auto p = c.localPointToGlobal (c.getLocalBounds().getCentre());
            return { "mousemove", juce::String (p.x), juce::String (p.y), "click", "1" };
        }

        /** Opens a generated photo and lets its first render finish. */
        void openPhoto()
        {
            auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("interface-photo.png");
            juce::Image image (juce::Image::ARGB, 300, 200, true);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (juce::Colours::darkblue, 0, 0, juce::Colours::orange, 300, 200, false));
            g.fillAll();
            file.deleteFile();
            {
                juce::FileOutputStream out (file);
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
            editor.openImageFile (file);
            editor.waitForPreviewRender();
            pump (100);
            file.deleteFile();
        }

        void settle() { pump (700); }

        PresetManager& drawer()
        {
            auto* found = editor.getPresetDrawer();
            EXPECT_NE (found, nullptr);
            return *found;
        }

        /** Waits until both panels rest, their arrows' fades included, and says how they
            stand, as panels() words it: the drawer shown (in view, its up arrow gone) or
            hidden (out of view, its up arrow showing), the adjust panel shown (in view,
            only its hide arrow showing) or hidden (out of view, only its show arrow
            showing); a panel in neither state is described. */
        juce::String panelsAtRest()
        {
            auto& area = child ("effectControlComponent");
            auto& presets = drawer();
            waitFor ([&]
            {
                return ! presets.getAnimator().hasRunningTasks() && ! presets.isTimerRunning (PresetManager::openedTimer)
                       && ! presets.isTimerRunning (PresetManager::closedTimer)
                       && ! editor.getEffectAreaAnimator()->isAnimating (&area)
                       && ! editor.isTimerRunning (GenericAppComponent::effectAreaOpenedTimerId)
                       && ! editor.isTimerRunning (GenericAppComponent::effectAreaClosedTimerId);
            });
            pump (400);   // the arrows' fades

            const auto seen = [] (juce::Component* c) { return c != nullptr && c->isVisible() && c->getAlpha() > 0.0f; };
            auto* up = presets.getUpArrowButton();
            auto& showArea = child ("leftArrowButton");
            auto& hideArea = child ("arrowRightButton");

            juce::String drawerState = "drawer top " + juce::String (presets.getY()) + " with its up arrow "
                                       + (seen (up) ? "seen" : "unseen");
            if (presets.getY() == 700 - 140 && ! seen (up))
                drawerState = "drawer shown";
            else if (presets.getY() == 700 && seen (up))
                drawerState = "drawer hidden";

            juce::String areaState = "adjust panel left " + juce::String (area.getX()) + " with its show arrow "
                                     + (seen (&showArea) ? "seen" : "unseen") + " and its hide arrow "
                                     + (seen (&hideArea) ? "seen" : "unseen");
            if (area.getX() == 1024 - 256 && ! seen (&showArea) && seen (&hideArea) && hideArea.isEnabled())
                areaState = "adjust panel shown";
            else if (area.getX() == 1024 && seen (&showArea) && showArea.isEnabled() && ! seen (&hideArea))
                areaState = "adjust panel hidden";
            return drawerState + ", " + areaState;
        }

        /** The words of panelsAtRest for the two panels at rest. */
        static juce::String panels (bool drawerShown, bool areaShown)
        {
            return juce::String (drawerShown ? "drawer shown" : "drawer hidden") + ", "
                   + (areaShown ? "adjust panel shown" : "adjust panel hidden");
        }

        /** Whether the stored settings name the panels' states as panels() words them. */
        juce::String storedPanels()
        {
            auto* settings = editor.getSettings();
            return panels (settings->getBoolValue (settingskeys::presetManagerOpened, true),
                           settings->getBoolValue (settingskeys::effectControlComponentOpened, true));
        }

        /** Gives the window the X input focus and the editor the keyboard focus, so that
            the next keys reach it (a tooltip window may have come and gone meanwhile). */
        void focusEditor()
        {
            if (auto* peer = getPeer())
                xdotool ({ "windowfocus", "--sync", juce::String ((juce::pointer_sized_int) peer->getNativeHandle()) });
            editor.grabKeyboardFocus();
            pump (100);
        }

        Editor editor;
    };

    /** Every case starts without settings. */
    class InterfaceWindow : public FreshUserFolder {};
}

TEST_F (InterfaceWindow, BuildPlacesEveryPanelAndButton)
{
    EditorWindow window;
    auto& editor = window.editor;

    for (const auto* name : { "topBar", "topBarShadow", "getPhotoButton", "savePhotoButton", "cropButton", "undoButton",
                              "zoomInButton", "zoomOutButton", "redoButton", "originalButton", "infoButton", "productsButton",
                              "randomizeButton", "presetControlComponent", "effectControlComponent", "arrowRightButton",
                              "leftArrowButton", "subToolBarComp", "subToolInsideControlComponent" })
        EXPECT_NE (findNamed (editor, name), nullptr) << name;

    // Texts exactly as the interface shows them, trailing space included.
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (window.child ("getPhotoButton")).getTooltip(),
               "Load a photo from your hard drive. ");
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient&> (window.child ("leftArrowButton")).getTooltip(),
               "Click to show the Adjust Tab.");
    EXPECT_NE (dynamic_cast<SxNotifyButton*> (&window.child ("infoButton")), nullptr);

    // The product's tool tab bar regroups six buttons left of the centre.
    EXPECT_EQ (getBoundsExpression (window.child ("cropButton")), "(parent.width / 2 - 25) - 320 + 70, 1, left + 50, top + 30");
    EXPECT_EQ (window.child ("cropButton").getX(), 1024 / 2 - 25 - 320 + 70);
    EXPECT_EQ (getBoundsExpression (window.child ("presetControlComponent")), "0, parent.height, left + parent.width, top + 140");

    // Closed effect area just outside the right edge; the canvas reaches one pixel past
    // its left and under the sub-tool bar.
    auto& area = window.child ("effectControlComponent");
    EXPECT_EQ (area.getBounds(), juce::Rectangle<int> (1024, 33, 256, 700 - 33));
    auto* canvas = editor.getCanvas();
    EXPECT_EQ (canvas->getRight(), area.getX() + 1);
    EXPECT_EQ (canvas->getY(), window.child ("subToolBarComp").getBottom());
    EXPECT_EQ (canvas->getBottom(), 700 + 1);

    // The pan tool stands in the tool tab bar and is current; the photo controls wait, but
    // the way to a photo is open.
    ASSERT_NE (editor.getPanTool(), nullptr);
    EXPECT_EQ (editor.getPanTool()->getParentComponent(), editor.getToolTabBar());
    EXPECT_EQ (editor.getCurrentTool(), editor.getPanTool());
    EXPECT_TRUE (window.child ("getPhotoButton").isEnabled());
    EXPECT_FALSE (window.child ("cropButton").isEnabled());
    EXPECT_FALSE (window.child ("undoButton").isEnabled());
    EXPECT_TRUE (window.child ("leftArrowButton").isEnabled());
    EXPECT_FALSE (editor.areControlsEnabled());

    // One tooltip window however often it is asked for; a new one after hiding.
    auto* tips = editor.getTooltipWindow();
    ASSERT_NE (tips, nullptr);
    editor.showToolTipsIfEnabled();
    editor.showToolTipsIfEnabled();
    EXPECT_EQ (editor.getTooltipWindow(), tips);
    editor.hideToolTips();
    EXPECT_EQ (editor.getTooltipWindow(), nullptr);
    editor.showToolTipsIfEnabled();
    EXPECT_NE (editor.getTooltipWindow(), nullptr);

    saveWindowShot (window, "interface-built.png");
}

TEST_F (InterfaceWindow, TooltipsOffInTheSettingsMakeNoWindow)
{
    EditorWindow window ([] (juce::PropertiesFile& settings) { settings.setValue (settingskeys::showToolTips, false); });
    EXPECT_EQ (window.editor.getTooltipWindow(), nullptr);
    window.editor.showToolTipsIfEnabled();
    EXPECT_EQ (window.editor.getTooltipWindow(), nullptr);
}

TEST_F (InterfaceWindow, CommandsMenusAndPagesBeforeAPhoto)
{
    EditorWindow window;
    auto& editor = window.editor;

    juce::Array<juce::CommandID> ids;
    editor.getAllCommands (ids);
    ASSERT_EQ (ids.size(), 23);
    EXPECT_EQ (ids.getFirst(), 0x2011);
    EXPECT_EQ (ids.getLast(), 0x4002);

    juce::Array<juce::CommandID> active;
    for (auto id : ids)
    {
        juce::ApplicationCommandInfo info (id);
        editor.getCommandInfo (id, info);
        EXPECT_EQ (info.categoryName, "General");
        if ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0)
            active.add (id);
    }
    EXPECT_EQ (active, (juce::Array<juce::CommandID> { 0x2011, 0x5000, 0x5002, 0x2010, 0x3005, 0x4001, 0x4002 }));

    juce::ApplicationCommandInfo redo (0x2003);
    editor.getCommandInfo (0x2003, redo);
    EXPECT_EQ (redo.shortName, "Redo");
    ASSERT_EQ (redo.defaultKeypresses.size(), 1);
    EXPECT_EQ (redo.defaultKeypresses[0], juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));

    EXPECT_FALSE (editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x7777)));
    EXPECT_TRUE (editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2005)));   // Copy: handled, nothing

    // The menus' rows (the framework's own rows appear where the application registers them).
    const auto menuIds = [&editor] (int index)
    {
        juce::Array<int> rows;
        auto menu = editor.getMenuForIndex (index, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                rows.add (it.getItem().itemID);
        return rows;
    };
    EXPECT_EQ (editor.getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Window", "Help" }));
    EXPECT_EQ (menuIds (0), (juce::Array<int> { 0x2011, 0x2001, 0x2000, 0x2010 }));
    EXPECT_EQ (menuIds (1), (juce::Array<int> { 0x2002, 0x2003 }));   // no Select All outside layer mode
    EXPECT_EQ (menuIds (2), (juce::Array<int> { 0x3001, 0x3002, 0x3003, 0x3004, 0x3005 }));
    EXPECT_EQ (menuIds (3), (juce::Array<int> { 0x4001, 0x4002 }));
    EXPECT_TRUE (menuIds (7).isEmpty());
}

namespace
{
    /** The message box on the desktop, or null. */
    juce::AlertWindow* shownMessage()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); alert != nullptr && alert->isShowing())
                return alert;
        return nullptr;
    }

    /** The pop-up menu on the desktop (a showing window with items that is neither the
        editor's window nor a message box), or null. */
    juce::Component* shownMenu (juce::Component& window)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* c = desktop.getComponent (i);
            if (c != &window && c->isShowing() && dynamic_cast<juce::AlertWindow*> (c) == nullptr
                && dynamic_cast<juce::TooltipWindow*> (c) == nullptr && c->getNumChildComponents() > 0)
                return c;
        }
        return nullptr;
    }
}

TEST_F (InterfaceWindow, WebPageItemsWithoutAnAddressSaySoAndOpenNothing)
{
    EditorWindow window;
    auto& editor = window.editor;

    // The menu bar the application's window gives the editor, here over its top strip.
    juce::MenuBarComponent menuBar (&editor);
    window.addAndMakeVisible (menuBar);
    menuBar.setBounds (0, 0, 360, 22);
    auto& look = menuBar.getLookAndFeel();
    int helpLeft = 0;
    const auto names = editor.getMenuBarNames();
    for (int i = 0; i < 3; ++i)
        helpLeft += look.getMenuBarItemWidth (menuBar, i, names[i]);
    const juce::Point<int> helpMenu (helpLeft + look.getMenuBarItemWidth (menuBar, 3, names[3]) / 2, 11);

    /** Clicks the Help menu's row (0 "Korvane Info", 1 "Korvane Products"). */
    auto clickHelpRow = [&] (int row) -> juce::StringArray
    {
        xdotool (clickAt (menuBar, helpMenu));
        auto* menu = shownMenu (window);
        EXPECT_TRUE (waitFor ([&] { return (menu = shownMenu (window)) != nullptr; })) << "no Help menu";
        if (menu == nullptr)
            return {};
        juce::Array<juce::Component*> rows;
        for (auto* item : menu->getChildren())
            if (item->isVisible())
                rows.add (item);
        std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
        EXPECT_EQ (rows.size(), 2);
        return rows.size() > row ? clickAt (*rows[row], rows[row]->getLocalBounds().getCentre()) : juce::StringArray();
    };

    struct Case { const char* how; std::function<juce::StringArray()> click; const char* page; };
    const Case cases[] = {
        { "info button", [&] { return window.clickOn ("infoButton"); }, "info page" },
        { "products button", [&] { return window.clickOn ("productsButton"); }, "products page" },
        { "Help > Korvane Info", [&] { return clickHelpRow (0); }, "info page" },
        { "Help > Korvane Products", [&] { return clickHelpRow (1); }, "products page" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        xdotool (c.click());
        ASSERT_TRUE (waitFor ([] { return shownMessage() != nullptr; }));
        auto* message = shownMessage();
        EXPECT_EQ (message->getName(), "Page not opened");
        EXPECT_EQ (editor.warnings, juce::StringArray ("Page not opened: No web address is set for the maker's web site, so the "
                                                       + juce::String (c.page) + " cannot be opened."));
        editor.warnings.clear();
        if (juce::String (c.how) == "info button")
        {
            // The warning sign stands whole inside the box, left of the text: its reddish
            // pixels keep off the box's left and top edges.
            const auto shot = message->createComponentSnapshot (message->getLocalBounds());
            saveShotImage (shot, "no-web-address.png");
            juce::Rectangle<int> sign;
            for (int y = 0; y < shot.getHeight(); ++y)
                for (int x = 0; x < shot.getWidth(); ++x)
                    if (const auto p = shot.getPixelAt (x, y); p.getRed() > p.getGreen() + 30)
                        sign = sign.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : sign.getUnion ({ x, y, 1, 1 });
            EXPECT_GT (sign.getWidth(), 40) << "no warning sign";
            EXPECT_GE (sign.getX(), 4) << "the sign's left edge is cut";
            EXPECT_GE (sign.getY(), 4) << "the sign's top is cut";
            EXPECT_LE (sign.getRight(), 90) << "the sign reaches into the text";
        }

        juce::Button* ok = nullptr;
        for (auto* child : message->getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                ok = button;
        ASSERT_NE (ok, nullptr);
        xdotool (clickAt (*ok, ok->getLocalBounds().getCentre()));
        EXPECT_TRUE (waitFor ([] { return shownMessage() == nullptr; }));
        EXPECT_TRUE (editor.openedUrls.isEmpty());
    }

    // With an address the products page opens, and no message comes.
    editor.getSettings()->setValue (settingskeys::makerWebServer, "http://127.0.0.1:9");
    xdotool (window.clickOn ("productsButton"));
    waitFor ([&] { return ! editor.openedUrls.isEmpty(); });
    EXPECT_EQ (editor.openedUrls, juce::StringArray ({ "http://127.0.0.1:9/products.html" }));
    EXPECT_EQ (shownMessage(), nullptr);
    window.removeChildComponent (&menuBar);
}

TEST_F (InterfaceWindow, EffectAreaSlidesInOnceAndIsRemembered)
{
    EditorWindow window;
    auto& editor = window.editor;
    auto& area = window.child ("effectControlComponent");
    auto* animator = editor.getEffectAreaAnimator();

    // A real double click: the second click finds the arrow gone and the area moving.
    auto clicks = window.clickOn ("leftArrowButton");
    clicks.removeRange (3, 2);
    xdotool (clicks + juce::StringArray ({ "click", "--repeat", "2", "--delay", "40", "1" }));
    waitFor ([&] { return area.getX() == 1024 - 256; });
    window.settle();
    EXPECT_EQ (area.getX(), 1024 - 256);
    EXPECT_FALSE (animator->isAnimating (&area));
    EXPECT_EQ (editor.getSettings()->getValue (settingskeys::effectControlComponentOpened), "1");
    EXPECT_EQ (editor.getCanvas()->getRight(), 1024 - 256 + 1);
    EXPECT_TRUE (window.child ("arrowRightButton").isEnabled());
    EXPECT_FLOAT_EQ (window.child ("arrowRightButton").getAlpha(), 1.0f);
    EXPECT_FALSE (window.child ("leftArrowButton").isEnabled());
    saveWindowShot (window, "interface-area-open.png");

    // The area follows the window once it rests.
    editor.setSize (1200, 700);
    EXPECT_EQ (area.getX(), 1200 - 256);
    editor.setSize (1024, 700);

    // Two clicks within 150 ms (the same click sent twice at once): one slide out.
    editor.controlChanged (&window.child ("arrowRightButton"));
    editor.controlChanged (&window.child ("arrowRightButton"));
    EXPECT_EQ (animator->getComponentDestination (&area).getX(), 1024);
    window.settle();
    EXPECT_EQ (area.getX(), 1024);
    EXPECT_FALSE (editor.getSettings()->getBoolValue (settingskeys::effectControlComponentOpened, true));
    EXPECT_TRUE (window.child ("leftArrowButton").isEnabled());
    EXPECT_TRUE (window.child ("leftArrowButton").isVisible());
}

TEST_F (InterfaceWindow, StartUpRestoresEachPanelFromItsSetting)
{
    // "0" as a person's settings may hold it, "" as hiding a panel stores it, null for none
    // stored (both open by default).
    struct Row { const char* drawer; const char* area; bool drawerShown, areaShown; const char* shot; };
    const Row table[] = {
        { "0", "0", false, false, "interface-start-panels-hidden.png" },
        { "", "", false, false, nullptr },
        { "1", "", true, false, "interface-start-drawer-only.png" },
        { "0", "1", false, true, "interface-start-adjust-panel-only.png" },
        { nullptr, nullptr, true, true, "interface-start-panels-shown.png" },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (juce::String ("stored ") + (row.drawer != nullptr ? row.drawer : "nothing") + " / "
                      + (row.area != nullptr ? row.area : "nothing"));
        getRoamingAppDataFolder().deleteRecursively();
        EditorWindow window ([&row] (juce::PropertiesFile& settings)
        {
            if (row.drawer != nullptr)
                settings.setValue (settingskeys::presetManagerOpened, row.drawer);
            if (row.area != nullptr)
                settings.setValue (settingskeys::effectControlComponentOpened, row.area);
        });
        window.editor.onInitialiseComplete();
        const auto expected = EditorWindow::panels (row.drawerShown, row.areaShown);
        EXPECT_EQ (window.panelsAtRest(), expected);
        EXPECT_EQ (window.storedPanels(), expected);
        EXPECT_TRUE (window.editor.isTimerRunning (GenericAppComponent::notificationTimerId));
        if (row.shot != nullptr)
            saveWindowShot (window, row.shot);
    }
}

TEST_F (InterfaceWindow, ModalPanelsHoldTheControlsUntilTheLastGoes)
{
    EditorWindow window;
    auto& editor = window.editor;
    window.openPhoto();
    ASSERT_TRUE (editor.areControlsEnabled());
    EXPECT_TRUE (window.child ("cropButton").isEnabled());

    juce::Component first, second;
    editor.addAndMakeVisible (first);
    editor.addAndMakeVisible (second);
    editor.modalShown (&first, true);
    editor.modalShown (&second, true);
    EXPECT_FALSE (editor.areControlsEnabled());
    EXPECT_TRUE (second.isCurrentlyModal (false));

    editor.modalDismissed (&first);
    EXPECT_FALSE (first.isCurrentlyModal (false));
    EXPECT_FALSE (editor.areControlsEnabled());
    EXPECT_FALSE (editor.isAlertSoundEnabled());
    EXPECT_FALSE (window.child ("undoButton").isEnabled());

    editor.modalDismissed (&second);
    EXPECT_TRUE (editor.areControlsEnabled());
    EXPECT_TRUE (editor.isAlertSoundEnabled());
    EXPECT_TRUE (window.child ("undoButton").isEnabled());
    editor.removeChildComponent (&first);
    editor.removeChildComponent (&second);

    // The preferences panel slides down, is modal, and goes again on "Done".
    editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x2010));
    auto* panel = editor.getPreferencesPanel();
    ASSERT_NE (panel, nullptr);
    window.settle();
    EXPECT_EQ (panel->getY(), -26);
    EXPECT_EQ (panel->getX(), (1024 - 450) / 2);
    EXPECT_FALSE (editor.areControlsEnabled());
    saveWindowShot (window, "interface-preferences.png");
    xdotool (window.clickOn ("savePreferenceDoneButton"));
    waitFor ([&] { return editor.getPreferencesPanel() == nullptr; });
    EXPECT_EQ (editor.getPreferencesPanel(), nullptr);
    EXPECT_TRUE (editor.areControlsEnabled());
}

TEST_F (InterfaceWindow, APhotoShowsTheEffectAndTheKeysWork)
{
    EditorWindow window;
    auto& editor = window.editor;
    window.openPhoto();
    EXPECT_EQ (editor.getEffectTitleLabel()->getText(), "Quillmere");

    juce::ApplicationCommandInfo undo (0x2002);
    editor.getCommandInfo (0x2002, undo);
    EXPECT_EQ (undo.flags & juce::ApplicationCommandInfo::isDisabled, 0);

    // Undo and redo from the keyboard step through the store.
    auto& store = editor.getUndoStore();
    editor.randomizeEffectSettings();
    editor.waitForPreviewRender();
    const int newest = store.getCurrentPosition();
    ASSERT_GE (newest, 1);
    editor.hideToolTips();
    window.focusEditor();
    xdotool ({ "key", "ctrl+z" });
    EXPECT_TRUE (waitFor ([&] { return store.getCurrentPosition() == newest - 1; }));
    editor.waitForPreviewRender();
    xdotool ({ "key", "ctrl+shift+z" });
    EXPECT_TRUE (waitFor ([&] { return store.getCurrentPosition() == newest; }));
    editor.waitForPreviewRender();

    // Tab: one toggle per press, whether it arrives as a key state change or a command.
    auto& area = window.child ("effectControlComponent");
    ASSERT_EQ (area.getX(), 1024);
    xdotool ({ "key", "Tab" });
    window.settle();
    EXPECT_TRUE (waitFor ([&] { return area.getX() == 1024 - 256; }));
    window.settle();   // a second toggle of the same press would show here
    EXPECT_EQ (area.getX(), 1024 - 256);
    xdotool ({ "key", "Tab" });
    window.settle();
    EXPECT_TRUE (waitFor ([&] { return area.getX() == 1024; }));
    window.settle();
    EXPECT_EQ (area.getX(), 1024);
    editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x3005));   // from the menu
    window.settle();
    EXPECT_EQ (area.getX(), 1024 - 256);

    // Holding the space bar borrows the pan tool from the object tool.
    auto* layer = editor.getLayerManager()->getFirstEffectLayer();
    ASSERT_NE (layer, nullptr);
    const auto image = getInterfaceImage ("tool_move");
    auto* objectTool = new SxFunStuffPlacementTool ("objectTool", image, image, image);
    layer->addTool (objectTool);
    editor.getToolTabBar()->rebuild (true, true);
    editor.setActiveTool (objectTool);
    ASSERT_EQ (editor.getCurrentTool(), objectTool);
    window.focusEditor();
    xdotool ({ "keydown", "space" });
    EXPECT_TRUE (waitFor ([&] { return editor.getCurrentTool() == editor.getPanTool(); }));
    xdotool ({ "keyup", "space" });
    EXPECT_TRUE (waitFor ([&] { return editor.getCurrentTool() == objectTool; }));

    // With the pan tool current, space changes nothing either way.
    editor.setActiveTool (editor.getPanTool());
    xdotool ({ "keydown", "space" });
    xdotool ({ "keyup", "space" });
    pump (300);
    EXPECT_EQ (editor.getCurrentTool(), editor.getPanTool());

    // The original shows while its button is held.
    auto& original = window.child ("originalButton");
    const auto p = original.localPointToGlobal (original.getLocalBounds().getCentre());
    xdotool ({ "mousemove", juce::String (p.x), juce::String (p.y), "mousedown", "1" });
    EXPECT_TRUE (waitFor ([&] { return editor.isShowingOriginal(); }));
    xdotool ({ "mouseup", "1" });
    EXPECT_TRUE (waitFor ([&] { return ! editor.isShowingOriginal(); }));

    // Zoom buttons and commands reach the canvas.
    auto* canvas = editor.getCanvas();
    editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x3003));
    const float fitted = canvas->getZoom();
    xdotool (window.clickOn ("zoomInButton"));
    EXPECT_TRUE (waitFor ([&] { return canvas->getZoom() > fitted; }));
    editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x3004));
    EXPECT_FLOAT_EQ (canvas->getZoom(), 1.0f);
    editor.perform (juce::ApplicationCommandTarget::InvocationInfo (0x3003));
    EXPECT_FLOAT_EQ (canvas->getZoom(), fitted);
    saveWindowShot (window, "interface-photo.png");
}

TEST_F (InterfaceWindow, EachArrowMovesItsOwnPanelAndTabClosesWhatIsOpen)
{
    // Both panels stored hidden, as the editor is built.
    EditorWindow window ([] (juce::PropertiesFile& settings)
    {
        settings.setValue (settingskeys::presetManagerOpened, "0");
        settings.setValue (settingskeys::effectControlComponentOpened, "0");
    });
    auto& editor = window.editor;
    window.openPhoto();
    ASSERT_EQ (window.panelsAtRest(), EditorWindow::panels (false, false));

    // One after the other, each from where the row before left the panels; the arrows are
    // clicked for real where they show. Tab opens both when both are hidden, and otherwise
    // hides what shows.
    struct Row { const char* input; bool drawerShown, areaShown; const char* shot; };
    const Row table[] = {
        { "upArrowButton", true, false, "interface-drawer-arrow.png" },
        { "leftArrowButton", true, true, nullptr },
        { "presetArrowDownButton", false, true, "interface-adjust-panel-alone.png" },
        { "Tab", false, false, nullptr },
        { "Tab", true, true, "interface-tab-opened-both.png" },
        { "arrowRightButton", true, false, nullptr },
        { "Tab", false, false, "interface-tab-closed-the-drawer.png" },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.input);
        editor.hideToolTips();
        window.focusEditor();
        const bool tab = juce::String (row.input) == "Tab";
        xdotool (tab ? juce::StringArray { "key", "Tab" } : window.clickOn (row.input));
        const auto expected = EditorWindow::panels (row.drawerShown, row.areaShown);
        EXPECT_EQ (window.panelsAtRest(), expected);
        EXPECT_EQ (window.storedPanels(), expected);
        if (row.shot != nullptr)
            saveWindowShot (window, row.shot);
    }
}

TEST_F (InterfaceWindow, FastTabsAmongClicksCountEveryPress)
{
    EditorWindow window;
    auto& editor = window.editor;
    window.openPhoto();
    editor.hideToolTips();
    window.focusEditor();
    xdotool ({ "key", "Tab" });
    ASSERT_EQ (window.panelsAtRest(), EditorWindow::panels (true, true));

    // Where a person clicks: the top bar's Randomize and the first slider of the adjust panel
    // (while the panel is out of view the click lands on the canvas).
    const auto randomize = window.clickOn ("randomizeButton");
    juce::Slider* slider = nullptr;
    std::function<void (juce::Component&)> findSlider = [&] (juce::Component& parent)
    {
        for (auto* c : parent.getChildren())
            if (slider == nullptr && c->isShowing())
                if (slider = dynamic_cast<juce::Slider*> (c); slider == nullptr)
                    findSlider (*c);
    };
    findSlider (window.child ("effectControlComponent"));
    ASSERT_NE (slider, nullptr);
    const auto sliderClick = clickAt (*slider, { slider->getWidth() / 3, slider->getHeight() / 2 });

    // Each row is one burst of input without waiting for the slides between its steps; every
    // press counts, so the row's presses decide where both panels come to rest.
    // The drawer's up arrow stays where it is while the drawer moves (it is seen only
    // while the drawer is out), so it can be clicked in the middle of a burst.
    const auto drawerArrow = window.clickOn ("upArrowButton");
    const juce::StringArray tab { "key", "Tab" };
    const auto pause = [] (const char* seconds) { return juce::StringArray { "sleep", seconds }; };
    const auto both = EditorWindow::panels (true, true), none = EditorWindow::panels (false, false);
    const auto drawerOnly = EditorWindow::panels (true, false);
    const struct { const char* what; juce::StringArray input; juce::String after; } bursts[] = {
        { "two presses 0.2 s apart", tab + pause ("0.2") + tab, both },
        { "three presses at once", tab + tab + tab, none },
        { "presses among Randomize clicks", tab + randomize + tab + pause ("0.1") + randomize + tab, both },
        { "presses among slider clicks", sliderClick + tab + pause ("0.05") + sliderClick + tab + pause ("0.25") + tab, none },
        { "everything at once", randomize + tab + sliderClick + tab + pause ("0.2") + tab + randomize + tab, none },
        { "two presses, then the drawer's arrow", tab + tab + drawerArrow, drawerOnly },
        { "the drawer's arrow among presses", tab + drawerArrow + pause ("0.1") + tab + tab, both },
        { "a press, then the drawer's arrow while the drawer slides out", tab + drawerArrow, drawerOnly },
    };
    for (const auto& burst : bursts)
    {
        SCOPED_TRACE (burst.what);
        window.focusEditor();
        xdotool (burst.input);
        const auto state = window.panelsAtRest();
        EXPECT_EQ (state, burst.after);
        if (state != both && state != none && state != drawerOnly)
            saveWindowShot (window, "interface-panels-out-of-step.png");
        editor.waitForPreviewRender();
    }
    saveWindowShot (window, "interface-panels-after-bursts.png");
}

