/*
 * Switches the process to de_DE.UTF-8, building that locale with localedef under the home folder
 * when it is missing, and counts it active only if printf then writes a comma; the destructor
 * restores the saved locale.
 */
#include "CommaDecimalLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

ScopedCommaDecimalLocale::ScopedCommaDecimalLocale()
    : saved (std::setlocale (LC_ALL, nullptr))
{
    isActive = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
    if (! isActive)
    {
        const char* home = std::getenv ("HOME");
        const std::string folder = std::string (home != nullptr ? home : "/tmp") + "/locales";
        mkdir (folder.c_str(), 0700);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system (command.c_str()) == 0)
        {
            setenv ("LOCPATH", folder.c_str(), 1);
            isActive = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    if (isActive)
    {
        // Only a locale that really writes a comma counts.
        char printed[16];
        std::snprintf (printed, sizeof (printed), "%.1f", 0.5);
        isActive = std::string (printed) == "0,5";
    }
}

ScopedCommaDecimalLocale::~ScopedCommaDecimalLocale()
{
    std::setlocale (LC_ALL, saved.c_str());
}
