#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

//==============================================================================
/** The crash bookkeeping file "Crashes": a properties file in "KorvaneCommon" (beside the
    dump folder) with the same options as the main settings file. Its one key,
    "crashDumpNames", holds the names of every dump already seen. */
juce::PropertiesFile::Options makeCrashesFileOptions();

inline constexpr const char* kCrashDumpNamesKey = "crashDumpNames";

/** The path of the crash-report endpoint on the maker's web server. */
inline constexpr const char* kCrashReportPath = "/style/js/emailcrashvtwo.php";

/** The seen dump names as stored. The stored form puts "/" before every name (a file name
    never holds one), so no name can hide another that contains it. An older form
    concatenated the names with no separator: a text without a leading "/" is read as that
    form and cut after every ".dmp" (any case); what follows the last one is one more name. */
juce::StringArray readSeenDumpNames (const juce::String& stored);

/** The stored form of the names: "/name1/name2..."; empty for no names. */
juce::String writeSeenDumpNames (const juce::StringArray& names);

/** True for a dump file's name: it ends with ".dmp", in any case. */
bool isCrashDumpName (const juce::String& fileName);

/** The eight lines of system information sent with a report, joined by "\r\n" with no
    line break after the last: architecture, processor vendor, speed and count, memory,
    system name, system architecture and system type number. */
juce::String makeCrashSystemInfo();

//==============================================================================
/** What one check for new crash dumps needs. */
struct CrashDumpCheck
{
    /** The folder searched, sub-folders included. */
    juce::File dumpFolder;

    /** Where a report goes; empty: no report can be sent, so nothing is asked or recorded. */
    juce::String uploadUrl;

    /** The application's display name, sent as the report's message. */
    juce::String displayName;

    /** Asks the user whether to send a report; true for OK. */
    std::function<bool()> askToSend;

    /** Sends one dump (the default: SxEmailCrashesThread::run on the calling thread). */
    std::function<void (const juce::File& dump, const juce::String& uploadUrl, const juce::String& displayName)> upload;
};

/** Looks for dumps not yet seen and offers a report of one.

    Lists every file under the dump folder (hidden ones and sub-folders included) in
    order of their paths; a file is new when its name is a dump name and not yet among the
    seen names, which it then joins. When at least one is new, the user is asked, and on
    OK the first new dump is uploaded (the call waits for it). In every case the seen
    names are stored and the "Crashes" file saved at once; dumps are never deleted. A
    missing or unreadable "Crashes" file means no dump was seen yet.

    Without an upload address nothing is asked, sent or recorded: the dumps stay new
    until a report can be offered. Returns the number of new dumps found. */
int checkForCrashDumps (const CrashDumpCheck& check);

/** The question the main component asks before a report is sent: an OK/Cancel box titled
    "Send Crash Report?". Tests replace it (and put it back). */
std::function<bool()>& crashReportQuestion();

//==============================================================================
/** The upload of one crash dump: a multipart POST to the crash-report endpoint with the
    fields "message" (the display name), "filename" (the dump's name), "sysinfo"
    (makeCrashSystemInfo) in that order and the dump as the file part "crashdump" of type
    "text/plain". The request carries the client's own Host header and "Connection:
    keep-alive"; it gives up after kCrashUploadTimeoutMs without a connection or progress.
    The reply and any failure are ignored.

    The thread is never started: its run is called directly, on the message thread. */
class SxEmailCrashesThread : public juce::Thread
{
public:
    SxEmailCrashesThread (const juce::File& dumpFile, const juce::String& uploadUrl, const juce::String& displayName);
    ~SxEmailCrashesThread() override;

    void run() override;

    static constexpr int kCrashUploadTimeoutMs = 10000;

private:
    juce::File dumpFile;
    juce::String uploadUrl, displayName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxEmailCrashesThread)
};
