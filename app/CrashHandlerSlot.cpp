/*
 * Places crash dumps under the common application folder and installs the platform crash handler
 * there, passing the product's report entries as name/value string pairs.
 */
#include "app/CrashHandlerSlot.h"

#include "app/StartupGlobals.h"
#include "platform/AppFolders.h"
#include "platform/CrashHandler.h"

juce::File getCrashDumpFolder()
{
    return getCommonAppFolder().getChildFile ("CrashDumps");
}

bool installCrashHandler()
{
    const auto folder = getCrashDumpFolder();
    // A dump folder that cannot be created installs no handler.
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;

    const auto& info = getCrashReportInfo();
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 2; ++i)
        entries.emplace_back (juce::String (info.names[i]).toStdString(), juce::String (info.values[i]).toStdString());

    return installCrashHandler (folder, entries);
}
