/*
 * Checks the notice counter. A LoopbackHttpServer stands in for both notice addresses, the
 * product's component fetches the count, and the test reads the info button's badge, the stored
 * counter and the last value fetched. Most checks run directly through
 * SxAppUpdateChecker::handleAsyncUpdate; one runs through the timer and the message loop. Clicks
 * are observed through the recorded openUrl calls. parseLeadingInteger, which reads the reply
 * text, is tested on its own at the end.
 */
#include "tests/app/AppTestSupport.h"
#include "tests/app/LoopbackHttpServer.h"

#include "app/AppSettings.h"
#include "app/SxAppUpdateChecker.h"
#include "widgets/SxButtons.h"

#include <climits>

namespace
{
    /** The product's component with both notice addresses pointing at a test server, an
        info button, and the pages it opens recorded. */
    class NoticesComponent : public StartedComponent
    {
    public:
        explicit NoticesComponent (const std::string& server)
            : countUrl (server + "/count.txt"), pageUrl (server + "/notices.html")
        {
            addAndMakeVisible (infoButton);
        }

        // Takes the member button out of the component before the member itself is destroyed.
        ~NoticesComponent() override { removeChildComponent (&infoButton); }

        juce::String getNotificationCountUrl() const override { return countUrl; }
        juce::String getNotificationPageUrl() const override  { return pageUrl; }
        // Pages are recorded here instead of being opened.
        void openUrl (const juce::String& url) override       { opened.add (url); }

        juce::String countUrl, pageUrl;
        juce::StringArray opened;
        SxNotifyButton infoButton { "infoButton", juce::Image(), "Info" };
    };

    // Set as the badge before a check, so a badge the check leaves alone can be told apart from
    // one it sets to 0.
    constexpr int kUntouched = 42;
}

using NotificationCounter = FreshUserFolder;

TEST_F (NotificationCounter, TheBadgeShowsWhatIsNewSinceTheStoredCounter)
{
    struct Case
    {
        int stored;
        const char* reply;
        int badge;
        int storedAfter;
        int valueAfter;
    };

    // With 5 stored and "8" fetched, the badge shows 8 - 5 = 3 and the stored counter stays 5; "
    // +9 notices" reads as 9 and gives 4. A fetched value equal to or below the stored one leaves
    // the badge alone, and valueAfter is the value read in every row.
    const Case cases[] = {
        { 5, "8", 3, 5, 8 },
        { 8, "8", kUntouched, 8, 8 },
        { 8, "6\n", kUntouched, 8, 6 },
        { 0, "12", 0, 12, 12 },                 // the first check only records the counter
        { 5, "", kUntouched, 5, 0 },            // an empty reply changes nothing
        { 5, "  +9 notices", 4, 5, 9 },
        { 5, "none", kUntouched, 5, 0 },        // not a number counts as 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.stored) + " / \"" + c.reply + "\"");
        // A new server and component for each row, so each server sees exactly one request.
        LoopbackHttpServer server (c.reply);
        NoticesComponent app (server.baseUrl());
        app.initialise();
        app.getSettings()->setValue (settingskeys::lastNotifyValue, c.stored);
        app.setNotificationBadge (kUntouched);

        // Runs the check directly rather than through the timer; the assertions below expect its
        // request and result to be complete when it returns.
        SxAppUpdateChecker (app).handleAsyncUpdate();

        ASSERT_EQ (server.requests().size(), 1u);
        const auto request = server.requests()[0];
        EXPECT_EQ (request.substr (0, request.find ("\r\n")), "GET /count.txt HTTP/1.1");
        EXPECT_EQ (app.infoButton.getNumber(), c.badge);
        EXPECT_EQ (app.getNotificationBadge(), c.badge);
        EXPECT_EQ (app.getSettings()->getIntValue (settingskeys::lastNotifyValue), c.storedAfter);
        EXPECT_EQ (app.getNotificationValue(), c.valueAfter);
    }
}

TEST_F (NotificationCounter, FailuresAndMissingAddressesChangeNothing)
{
    {
        // A server error page is not a counter.
        LoopbackHttpServer server ("12", 500);
        NoticesComponent app (server.baseUrl());
        app.initialise();
        app.setNotificationBadge (kUntouched);
        SxAppUpdateChecker (app).handleAsyncUpdate();
        EXPECT_EQ (server.requests().size(), 1u);
        EXPECT_EQ (app.infoButton.getNumber(), kUntouched);
        // The counter is not stored at all, so even a first check records nothing from an error
        // reply.
        EXPECT_FALSE (app.getSettings()->containsKey (settingskeys::lastNotifyValue));
    }

    for (bool pageMissing : { true, false })
    {
        LoopbackHttpServer server ("12");
        NoticesComponent app (server.baseUrl());
        (pageMissing ? app.pageUrl : app.countUrl) = {};
        app.initialise();
        SxAppUpdateChecker (app).handleAsyncUpdate();
        EXPECT_EQ (server.connectionCount(), 0);
        EXPECT_FALSE (app.getSettings()->containsKey (settingskeys::lastNotifyValue));
    }
}

TEST_F (NotificationCounter, TheTimerChecksAndAClickAcknowledges)
{
    LoopbackHttpServer server ("8");
    NoticesComponent app (server.baseUrl());
    app.initialise();
    app.getSettings()->setValue (settingskeys::lastNotifyValue, 5);

    app.startNotificationCheck();
    // Runs the message loop in 10 ms steps, up to about three seconds, until the timer's check
    // sets a badge.
    for (int i = 0; i < 300 && app.getNotificationBadge() == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (app.infoButton.getNumber(), 3);

    app.notificationClicked();
    EXPECT_EQ (app.infoButton.getNumber(), 0);
    // The click stores the fetched 8 as the counter, so the next check counts from it.
    EXPECT_EQ (app.getSettings()->getIntValue (settingskeys::lastNotifyValue), 8);
    EXPECT_EQ (app.opened, juce::StringArray (server.baseUrl() + "/notices.html"));

    // Without a notices page the click opens the information page instead.
    app.pageUrl = {};
    // The information page address is built from this setting, as the second opened entry below
    // shows.
    app.getSettings()->setValue (settingskeys::makerWebServer, juce::String (server.baseUrl()));
    app.notificationClicked();
    EXPECT_EQ (app.opened, juce::StringArray (juce::String (server.baseUrl() + "/notices.html"),
                                              juce::String (server.baseUrl() + "/quillmere/info-Desktop.html")));
}

TEST (LeadingInteger, ReadsLikeAtoiAndClamps)
{
    // The rows follow atoi: leading whitespace and one sign are skipped, reading stops at the
    // first non-digit, no digits give 0, and values beyond the int range clamp to INT_MAX or
    // INT_MIN.
    const std::pair<const char*, int> cases[] = {
        { "12", 12 }, { " \t\n7x", 7 }, { "-3", -3 }, { "+4", 4 }, { "abc", 0 }, { "", 0 }, { "- 5", 0 },
        { "99999999999", INT_MAX }, { "-99999999999", INT_MIN }, { "2147483647", INT_MAX }, { "-2147483648", INT_MIN },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (parseLeadingInteger (text), value) << text;
}
