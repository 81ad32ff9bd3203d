#include "tests/app/AppTestSupport.h"

#include "app/GenericApplication.h"
#include "app/KorvMainWindow.h"

TEST (CommandLine, PathTrimmingTable)
{
    struct Case { const char* commandLine; const char* path; };
    const Case cases[] = {
        { "", "" },
        { "/photos/a.jpg", "/photos/a.jpg" },
        { "\"/photos/my photo.jpg\"", "/photos/my photo.jpg" },
        { "/photos/a.jpg\"", "/photos/a.jpg" },            // ends with a quote only
        { "\"/photos/a.jpg", "/photos/a.jpg" },            // starts with a quote only
        { "\"\"\\\\photos\\a.jpg\"", "photos\\a.jpg" },    // quotes, then backslashes
        { "\"", "" },
        { "\\photos\\a.jpg", "\\photos\\a.jpg" },          // backslashes only go after a quote
    };

    for (const auto& c : cases)
        EXPECT_EQ (trimCommandLinePath (c.commandLine), juce::String (c.path)) << c.commandLine;
}

TEST (MainWindow, FirstSizeTable)
{
    struct Case { int displayWidth, width, height; };
    const Case cases[] = {
        { 2560, 1024, 601 },  // 768 x 499 raised
        { 5000, 1500, 975 },
        { 7680, 1920, 1497 }, // 2304 limited; the height from the unlimited width
        { 1024, 1024, 601 },
    };

    for (const auto& c : cases)
    {
        const auto size = firstWindowSize (c.displayWidth);
        EXPECT_EQ (size.x, c.width) << c.displayWidth;
        EXPECT_EQ (size.y, c.height) << c.displayWidth;
    }
}

namespace
{
    struct Recording : public StartedComponent
    {
        void openImageFile (const juce::File& file) override     { opened.add ("photo:" + file.getFileName()); }
        void openProjectFile (const juce::File& file) override   { opened.add ("project:" + file.getFileName()); }
        bool isPreviewRenderRunning() const override             { return rendering; }

        juce::StringArray opened;
        bool rendering = false;
    };

    struct TestApplication : public GenericApplication
    {
        const juce::String getApplicationName() override { return "QuillmereTest"; }
    };

    juce::JUCEApplicationBase* makeNothing() { return nullptr; }
}

class SecondInstance : public FreshUserFolder
{
protected:
    void SetUp() override
    {
        FreshUserFolder::SetUp();
        folder = getRoamingAppDataFolder().getChildFile ("photos");
        folder.getChildFile ("sub").createDirectory();
        folder.getChildFile ("a b.jpg").replaceWithText ("x");
        previousFactory = juce::JUCEApplicationBase::createInstance;
        juce::JUCEApplicationBase::createInstance = makeNothing; // a standalone application object
    }

    void TearDown() override
    {
        juce::JUCEApplicationBase::createInstance = previousFactory;
        FreshUserFolder::TearDown();
    }

    juce::File folder;
    juce::JUCEApplicationBase::CreateInstanceFunction previousFactory = nullptr;
};

TEST_F (SecondInstance, RoutesPhotosAndProjects)
{
    TestApplication app;
    Recording component;
    EXPECT_EQ (getApplication(), &app);
    EXPECT_EQ (app.getApplicationVersion(), "1.12");
    app.setMainComponent (&component);

    const auto photo = folder.getChildFile ("a b.jpg").getFullPathName();
    struct Case { juce::String commandLine; const char* opened; };
    const Case cases[] = {
        { "", "" },
        { "\"" + photo + "\"", "photo:a b.jpg" },
        { photo, "photo:a b.jpg" },
        { photo + "\"", "photo:a b.jpg" },
        // A folder or a missing file is still tried, so the person hears why nothing opened.
        { folder.getChildFile ("sub").getFullPathName(), "photo:sub" },
        { folder.getChildFile ("missing.jpg").getFullPathName(), "photo:missing.jpg" },
        { "/projects/Winter.KQP", "project:Winter.KQP" },              // need not exist
        { "\"/projects/old.krp\"", "project:old.krp" },
    };

    for (const auto& c : cases)
    {
        component.opened.clear();
        app.anotherInstanceStarted (c.commandLine);
        EXPECT_EQ (component.opened.joinIntoString (","), juce::String (c.opened)) << c.commandLine;
    }

    // The first start's own command line opens photos only: a project named there is tried
    // as a photo, which says why it could not be opened.
    component.opened.clear();
    app.openCommandLineFile ("\"" + photo + "\"");
    app.openCommandLineFile ("/projects/Winter.kqp");
    EXPECT_EQ (component.opened.joinIntoString (","), "photo:a b.jpg,photo:Winter.kqp");

    // While a preview render runs, the hand-over waits for it.
    component.opened.clear();
    component.rendering = true;
    app.anotherInstanceStarted (photo);
    EXPECT_TRUE (component.opened.isEmpty());
    component.rendering = false;
    component.previewRenderFinished();
    EXPECT_EQ (component.opened.joinIntoString (","), "photo:a b.jpg");

    app.setMainComponent (nullptr);
}

TEST_F (SecondInstance, InitializeCompleteReachesTheMainComponent)
{
    struct Waiting : public StartedComponent
    {
        void onInitialiseComplete() override { ++completed; }
        int completed = 0;
    };

    Waiting component;
    (new InitializeCompleteMessage())->post();
    EXPECT_EQ (component.completed, 0); // delivered by the message loop, not at once
    for (int i = 0; i < 100 && component.completed == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (component.completed, 1);
}
