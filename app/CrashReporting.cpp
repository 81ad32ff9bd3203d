/*
 * Finds crash dumps not seen before, asks whether to send one, and uploads it with system details
 * in a POST. checkForCrashDumps reads the seen names from a separate properties record and scans
 * the dump folder for new .dmp files in path order. If the question agrees, it hands the first one
 * to an upload function. It then writes every found name back as seen, so each dump is offered
 * once. GenericAppComponent builds the check from the maker web server setting; with no server
 * nothing happens.
 */
#include "app/CrashReporting.h"

#include "app/AppSettings.h"
#include "app/CrashHandlerSlot.h"
#include "app/GenericAppComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>

namespace
{
    constexpr const char* kDumpSuffix = ".dmp";

    void sendWithUploadThread (const juce::File& dump, const juce::String& uploadUrl, const juce::String& displayName)
    {
        SxEmailCrashesThread thread (dump, uploadUrl, displayName);
        // run is called directly rather than started, so the upload blocks the caller until it
        // finishes or times out.
        thread.run();
    }

    bool askWithAlertWindow()
    {
        // With no component or callback the box returns the choice itself, true for OK.
        return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Send Crash Report?",
                                                   "We detected that a Korvane App crashed the last time it ran. "
                                                   "Would you like to send the crash report?",
                                                   "OK", "Cancel", nullptr, nullptr);
    }
}

// Any program using these options reads and writes the same seen-dump list.
juce::PropertiesFile::Options makeCrashesFileOptions()
{
    return makeProductFileOptions ("Crashes", "KorvaneCommon", 3000);
}

// A text starting with "/" is a slash-separated list; otherwise names run together, each cut after
// ".dmp" in any case, e.g. "a.dmpB.DMPc" gives "a.dmp", "B.DMP", "c".
juce::StringArray readSeenDumpNames (const juce::String& stored)
{
    juce::StringArray names;

    if (stored.startsWithChar ('/'))
    {
        names.addTokens (stored.substring (1), "/", {});
    }
    else
    {
        auto rest = stored;
        for (int end = rest.indexOfIgnoreCase (kDumpSuffix); end >= 0; end = rest.indexOfIgnoreCase (kDumpSuffix))
        {
            const int nameLength = end + (int) std::strlen (kDumpSuffix);
            names.add (rest.substring (0, nameLength));
            rest = rest.substring (nameLength);
        }
        names.add (rest);
    }

    // Drops empty entries, such as those from "//" or an empty remainder; whitespace-only names
    // stay.
    names.removeEmptyStrings (false);
    return names;
}

// Each name gets a leading "/", e.g. "/a.dmp/b.dmp", so readSeenDumpNames takes the slash branch;
// no names give "".
juce::String writeSeenDumpNames (const juce::StringArray& names)
{
    juce::String text;
    for (const auto& name : names)
        text << "/" << name;
    return text;
}

bool isCrashDumpName (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (kDumpSuffix);
}

juce::String makeCrashSystemInfo()
{
    using Stats = juce::SystemStats;
    juce::StringArray lines;
    lines.add ("App Architecture : x64");
    lines.add ("CPU Vendor : " + Stats::getCpuVendor());
    lines.add ("CPU Speed : " + juce::String (Stats::getCpuSpeedInMegahertz()) + " mhz");
    lines.add ("CPU Num of Cores/Threads : " + juce::String (Stats::getNumCpus()));
    lines.add ("Memory Size : " + juce::String (Stats::getMemorySizeInMegabytes()) + " mbs");
    lines.add ("OS Name : " + Stats::getOperatingSystemName());
    lines.add (juce::String ("OS Architecture : ") + (Stats::isOperatingSystem64Bit() ? "x64" : "x32"));
    lines.add ("OS Type : " + juce::String ((int) Stats::getOperatingSystemType()));
    return lines.joinIntoString ("\r\n");
}

//==============================================================================
int checkForCrashDumps (const CrashDumpCheck& check)
{
    // Without an upload address neither the record nor the folder is touched.
    if (check.uploadUrl.isEmpty())
        return 0;

    const auto options = makeCrashesFileOptions();
    // A damaged record is deleted before the framework reads it, so every dump then counts as new.
    dropUnreadablePropertiesFile (options);
    juce::PropertiesFile record (options);
    auto seen = readSeenDumpNames (record.getValue (kCrashDumpNamesKey));

    auto files = check.dumpFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::noCycles);
    // Path order fixes which dump is sent first, the same on every run.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });

    juce::Array<juce::File> newDumps;
    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        // A name is compared case-sensitively, and adding it to seen makes a repeat in another
        // subfolder count once.
        if (isCrashDumpName (name) && ! seen.contains (name))
        {
            newDumps.add (file);
            seen.add (name);
        }
    }

    // A missing question function sends nothing, yet the dumps are still marked seen below.
    if (! newDumps.isEmpty() && check.askToSend != nullptr && check.askToSend())
    {
        // Only the first new dump is uploaded; the rest are only recorded.
        const auto upload = check.upload != nullptr ? check.upload : sendWithUploadThread;
        upload (newDumps.getFirst(), check.uploadUrl, check.displayName);
    }

    // Saved even when sending was declined; saveIfNeeded writes only a changed value.
    record.setValue (kCrashDumpNamesKey, writeSeenDumpNames (seen));
    record.saveIfNeeded();
    return newDumps.size();
}

// One shared, replaceable question; GenericAppComponent copies it at each check.
std::function<bool()>& crashReportQuestion()
{
    static std::function<bool()> question = askWithAlertWindow;
    return question;
}

//==============================================================================
SxEmailCrashesThread::SxEmailCrashesThread (const juce::File& dump, const juce::String& url, const juce::String& name)
    : juce::Thread ("SxInfoWizardControllerEmailThread"), dumpFile (dump), uploadUrl (url), displayName (name)
{
}

SxEmailCrashesThread::~SxEmailCrashesThread() = default;

void SxEmailCrashesThread::run()
{
    if (uploadUrl.isEmpty())
        return;

    // The dump is attached with type text/plain alongside the display name, file name and system
    // summary.
    const auto url = juce::URL (uploadUrl)
                         .withParameter ("message", displayName)
                         .withParameter ("filename", dumpFile.getFileName())
                         .withParameter ("sysinfo", makeCrashSystemInfo())
                         .withFileToUpload ("crashdump", dumpFile, "text/plain");

    // The framework writes the Host line itself; a second one would make servers refuse
    // the request.
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withExtraHeaders ("Connection: keep-alive")
                             .withConnectionTimeoutMs (kCrashUploadTimeoutMs);

    // Reading the whole response waits for the server; the reply is discarded and a failed
    // connection is ignored.
    if (auto stream = url.createInputStream (options))
        stream->readEntireStreamAsString();
}

//==============================================================================
juce::String GenericAppComponent::getCrashReportUrl() const
{
    // An empty server gives an empty address, which makes the check return at once.
    const auto server = getMakerWebServer();
    return server.isEmpty() ? juce::String() : server + kCrashReportPath;
}

// upload stays null, so the default in-thread upload is used; the count returned is ignored.
void GenericAppComponent::checkForCrashDumps()
{
    CrashDumpCheck check;
    check.dumpFolder = getCrashDumpFolder();
    check.uploadUrl = getCrashReportUrl();
    check.displayName = getApplicationDisplayName();
    check.askToSend = crashReportQuestion();
    ::checkForCrashDumps (check);
}
