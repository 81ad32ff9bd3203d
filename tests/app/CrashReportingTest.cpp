/*
 * Tests the start-up check for crash dumps. It finds dump files in the crash folder, asks once
 * about the new ones and uploads only the first on OK. It records every name it saw in a
 * properties file. The helpers read and seed that record directly, swap the app's crash question
 * for a counted fixed answer, and split a captured multipart request into its named fields. A
 * loopback server captures the real upload's HTTP request, and a child process that raises SIGSEGV
 * with the handler installed leaves a real dump for the end-to-end test.
 */
#include "tests/app/AppTestSupport.h"
#include "tests/app/DamagedPropertiesFiles.h"
#include "tests/app/LoopbackHttpServer.h"
#include "tests/support/CrashingChild.h"

#include "app/AppSettings.h"
#include "app/CrashHandlerSlot.h"
#include "app/CrashReporting.h"

#include <csignal>

namespace
{
    // Opens the record afresh on each call, so it shows what was last saved to disk rather than
    // state held by the check, and parses it with readSeenDumpNames.
    juce::StringArray storedNames()
    {
        juce::PropertiesFile record (makeCrashesFileOptions());
        return readSeenDumpNames (record.getValue (kCrashDumpNamesKey));
    }

    // Stores the text exactly as given, so a case can seed either the "/"-separated form or the
    // older unseparated one; saveIfNeeded flushes it before the check opens its own record.
    void storeRaw (const juce::String& text)
    {
        juce::PropertiesFile record (makeCrashesFileOptions());
        record.setValue (kCrashDumpNamesKey, text);
        record.saveIfNeeded();
    }

    /** Sets the question's answer for a scope and counts the questions. */
    struct AnsweredQuestion
    {
        explicit AnsweredQuestion (bool ok)
        {
            // The lambda captures this, so the object must outlive every call of the question made
            // while it is in place.
            crashReportQuestion() = [this, ok] { ++asked; return ok; };
        }
        ~AnsweredQuestion() { crashReportQuestion() = saved; }

        // Member initialisers run before the constructor body, so saved holds the question as it
        // was before the replacement.
        std::function<bool()> saved = crashReportQuestion();
        int asked = 0;
    };

    /** The request's multipart fields in order: name and value. */
    std::vector<std::pair<std::string, std::string>> formFields (const std::string& request)
    {
        std::vector<std::pair<std::string, std::string>> fields;
        // The delimiter is "--" followed by the header text after "boundary=", whose 9 characters
        // are skipped.
        const auto boundary = "--" + headerValue (request, "Content-Type").substr (headerValue (request, "Content-Type").find ("boundary=") + 9);
        const std::string nameKey = "name=\"";

        // Each field lies between two delimiters; the closing delimiter has none after it, so the
        // loop stops there.
        for (auto at = request.find (boundary); at != std::string::npos;)
        {
            const auto next = request.find (boundary, at + boundary.size());
            if (next == std::string::npos)
                break;
            const auto part = request.substr (at + boundary.size(), next - at - boundary.size());
            const auto nameStart = part.find (nameKey) + nameKey.size();
            // The field's body starts after the blank line that ends its part headers.
            const auto bodyStart = part.find ("\r\n\r\n") + 4;
            // The part ends with the line break that comes before the next boundary.
            fields.emplace_back (part.substr (nameStart, part.find ('"', nameStart) - nameStart),
                                 part.substr (bodyStart, part.size() - bodyStart - 2));
            // Tagging text/plain parts in the name lets a single pair comparison check name, type
            // and value, as with "crashdump (text/plain)".
            fields.back().first += part.find ("Content-Type: text/plain") != std::string::npos ? " (text/plain)" : "";
            at = next;
        }
        return fields;
    }
}

//==============================================================================
class CrashDumpCheckTest : public FreshUserFolder
{
protected:
    // Creates parent folders, so paths like "old/z.dmp" work; the body "dump <path>" lets the
    // upload test recognise the file it sent.
    void writeDump (const juce::String& relativePath)
    {
        const auto file = getCrashDumpFolder().getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("dump " + relativePath));
    }

    /** Runs the check with a fixed answer; the names of the dumps it uploaded. */
    juce::StringArray check (bool answer)
    {
        // The upload is replaced by a lambda that only collects file names, so the port-9 address
        // is never contacted.
        CrashDumpCheck setup;
        setup.dumpFolder = getCrashDumpFolder();
        setup.uploadUrl = "http://127.0.0.1:9/never";
        setup.displayName = "Quillmere";
        setup.askToSend = [this, answer] { ++asked; return answer; };
        juce::StringArray uploaded;
        setup.upload = [&uploaded] (const juce::File& dump, const juce::String&, const juce::String&) { uploaded.add (dump.getFileName()); };
        checkForCrashDumps (setup);
        return uploaded;
    }

    int asked = 0;
};

TEST_F (CrashDumpCheckTest, NewDumpsAreAskedAboutOnceAndOnlyTheFirstIsSent)
{
    struct Case
    {
        const char* name;
        juce::StringArray files;
        juce::String storedBefore;
        bool answer;
        int asked;
        juce::StringArray uploaded;
        juce::StringArray storedAfter;
    };

    // In the first case b.dmp is written before a.dmp, yet a.dmp is the one expected to be
    // uploaded and recorded first. In the "nothing new" case, "/a.dmp/b.dmp" already covers both
    // files, so nothing is asked.
    const Case cases[] = {
        { "two new dumps, OK", { "b.dmp", "a.dmp" }, {}, true, 1, { "a.dmp" }, { "a.dmp", "b.dmp" } },
        { "suffix in capitals counts, a text file never", { "A.DMP", "a.txt" }, {}, true, 1, { "A.DMP" }, { "A.DMP" } },
        { "Cancel sends nothing but records both", { "a.dmp", "b.dmp" }, {}, false, 1, {}, { "a.dmp", "b.dmp" } },
        { "nothing new asks nothing", { "a.dmp", "b.dmp" }, "/a.dmp/b.dmp", true, 0, {}, { "a.dmp", "b.dmp" } },
        { "one new beside a seen one", { "a.dmp", "c.dmp" }, "/a.dmp", true, 1, { "c.dmp" }, { "a.dmp", "c.dmp" } },
        { "a dump in a sub-folder counts", { "old/z.dmp" }, {}, true, 1, { "z.dmp" }, { "z.dmp" } },
        // A name inside a longer stored name is not hidden by it.
        { "contained name is still new", { "a.dmp" }, "/xa.dmp", true, 1, { "a.dmp" }, { "xa.dmp", "a.dmp" } },
        // The older form without separators is read name by name.
        { "older form read", { "abc.dmp", "def.DMP" }, "abc.dmpdef.DMP", true, 0, {}, { "abc.dmp", "def.DMP" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        getRoamingAppDataFolder().deleteRecursively();
        for (const auto& file : c.files)
            writeDump (file);
        if (c.storedBefore.isNotEmpty())
            storeRaw (c.storedBefore);
        asked = 0;

        EXPECT_EQ (check (c.answer), c.uploaded);
        EXPECT_EQ (asked, c.asked);
        EXPECT_EQ (storedNames(), c.storedAfter);

        // Dumps are never deleted, and a second start asks nothing about them.
        for (const auto& file : c.files)
            EXPECT_TRUE (getCrashDumpFolder().getChildFile (file).existsAsFile());
        asked = 0;
        // A second run answering OK must neither ask nor upload, showing the first run recorded
        // every dump, whatever the answer was.
        EXPECT_TRUE (check (true).isEmpty());
        EXPECT_EQ (asked, 0);
    }
}

TEST_F (CrashDumpCheckTest, SeenNamesKeepTheirForm)
{
    EXPECT_EQ (writeSeenDumpNames ({ "a.dmp", "b.DMP" }), "/a.dmp/b.DMP");
    EXPECT_EQ (readSeenDumpNames ("/a.dmp/b.DMP"), juce::StringArray ({ "a.dmp", "b.DMP" }));
    EXPECT_EQ (readSeenDumpNames (""), juce::StringArray());
    // The older form is split after each ".dmp", and trailing text such as "left" becomes a name
    // of its own.
    EXPECT_EQ (readSeenDumpNames ("a.dmpb.dmpleft"), juce::StringArray ({ "a.dmp", "b.dmp", "left" }));
}

//==============================================================================
TEST_F (CrashDumpCheckTest, UploadSendsTheFieldsInOrderWithOneHostLine)
{
    LoopbackHttpServer server ("thanks");
    writeDump ("first.dmp");
    const auto dump = getCrashDumpFolder().getChildFile ("first.dmp");

    // run() is called on this thread, so the request has finished before the server's captured
    // requests are read.
    SxEmailCrashesThread upload (dump, server.baseUrl() + kCrashReportPath, "Quillmere");
    EXPECT_EQ (upload.getThreadName(), "SxInfoWizardControllerEmailThread");
    upload.run();

    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ (request.substr (0, request.find ("\r\n")), "POST /style/js/emailcrashvtwo.php HTTP/1.1");

    int hostLines = 0;
    EXPECT_EQ (headerValue (request, "Host", &hostLines), server.baseUrl().substr (7));
    EXPECT_EQ (hostLines, 1);
    EXPECT_EQ (headerValue (request, "Connection"), "keep-alive");

    const auto fields = formFields (request);
    ASSERT_EQ (fields.size(), 4u);
    EXPECT_EQ (fields[0], std::make_pair (std::string ("message"), std::string ("Quillmere")));
    EXPECT_EQ (fields[1], std::make_pair (std::string ("filename"), std::string ("first.dmp")));
    EXPECT_EQ (fields[2].first, "sysinfo");
    EXPECT_EQ (fields[3], std::make_pair (std::string ("crashdump (text/plain)"), std::string ("dump first.dmp")));

    const auto sysinfo = juce::String (fields[2].second);
    EXPECT_TRUE (sysinfo.startsWith ("App Architecture : x64\r\nCPU Vendor : ")) << sysinfo;
    EXPECT_FALSE (sysinfo.endsWith ("\r\n"));
    juce::StringArray lines;
    // Each CR and each LF breaks a token, so CRLF leaves empty tokens. Removing them and rejoining
    // with CRLF must give back the text, which proves the lines are split by single CRLFs with no
    // blank line.
    lines.addTokens (sysinfo, "\r\n", {});
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 8);
    EXPECT_EQ (sysinfo, lines.joinIntoString ("\r\n"));
    EXPECT_TRUE (lines[2].startsWith ("CPU Speed : ") && lines[2].endsWith (" mhz"));
    EXPECT_EQ (lines[3], "CPU Num of Cores/Threads : " + juce::String (juce::SystemStats::getNumCpus()));
    EXPECT_TRUE (lines[4].startsWith ("Memory Size : ") && lines[4].endsWith (" mbs"));
    EXPECT_EQ (lines[6], "OS Architecture : x64");
    EXPECT_EQ (lines[7], "OS Type : " + juce::String ((int) juce::SystemStats::getOperatingSystemType()));
}

TEST_F (CrashDumpCheckTest, ACrashAtOneStartIsOfferedAtTheNext)
{
    // The crash: a child with the handler installed dies by the signal and leaves one dump.
    const auto end = runInChild ([] {
        // The signal is raised only if installing succeeded; otherwise the child ends normally and
        // the killedBySignal expectation fails.
        if (installCrashHandler())
            std::raise (SIGSEGV);
    });
    EXPECT_TRUE (end.killedBySignal);
    EXPECT_EQ (end.signal, SIGSEGV);
    const auto dumps = getCrashDumpFolder().findChildFiles (juce::File::findFiles, false, "*.dmp");
    ASSERT_EQ (dumps.size(), 1);
    EXPECT_TRUE (dumps[0].loadFileAsString().contains ("\nprod: CrashTestApp\nver: 1.0\n"));

    // The next start: with the maker's server set, the question is asked and on OK the dump goes there.
    LoopbackHttpServer server ("");
    // Declared before the app's scope, so the earlier question is restored only after the app is
    // destroyed.
    AnsweredQuestion answer (true);
    {
        StartedComponent app;
        app.initialise();
        // The server is set after initialise and before buildInterface; in that order the test
        // expects one question and one request.
        app.getSettings()->setValue (settingskeys::makerWebServer, juce::String (server.baseUrl()));
        app.buildInterface();
    }
    // These checks run after the scope, once the app has been destroyed.
    EXPECT_EQ (answer.asked, 1);
    const auto requests = server.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (formFields (requests[0])[1].second, dumps[0].getFileName().toStdString());
    EXPECT_EQ (storedNames(), juce::StringArray (dumps[0].getFileName()));
}

TEST_F (CrashDumpCheckTest, WithoutTheMakersServerNothingIsAskedSentOrRecorded)
{
    writeDump ("a.dmp");
    // connectionCount shows that the server was never contacted, whatever reply it holds.
    LoopbackHttpServer server ("3");
    AnsweredQuestion answer (true);
    {
        StartedComponent app;
        app.initialise();
        app.buildInterface();
        app.onInitialiseComplete();
        app.startNotificationCheck();
        // Running the message loop lets any queued notification check deliver before the click is
        // simulated.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        app.notificationClicked();
    }
    EXPECT_EQ (answer.asked, 0);
    EXPECT_TRUE (storedNames().isEmpty());
    EXPECT_EQ (server.connectionCount(), 0);
}

TEST_F (CrashDumpCheckTest, ADamagedRecordReadsAsNoSeenNamesAndIsStoredWhole)
{
    const auto record = makeCrashesFileOptions().getDefaultFile();
    for (const auto& damaged : damagedproperties::damagedFiles (kCrashDumpNamesKey))
    {
        SCOPED_TRACE (damaged.name);
        getRoamingAppDataFolder().deleteRecursively();
        writeDump ("9");   // named as the damaged file's value: were that value read, it would count as seen
        writeDump ("a.dmp");
        damagedproperties::writeDamaged (record, damaged);
        asked = 0;

        // A damaged record must read as no seen names: the question is asked once, Cancel sends
        // nothing, and the file is saved again readable holding only "a.dmp", so nothing of the
        // damaged value was kept.
        EXPECT_TRUE (check (false).isEmpty());
        EXPECT_EQ (asked, 1);
        EXPECT_TRUE (isReadablePropertiesFile (record));
        EXPECT_EQ (storedNames(), juce::StringArray ("a.dmp"));
    }
}
