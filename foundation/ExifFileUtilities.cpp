/*
 * Small POSIX helpers for the Exif tools. They parse Exif date-time text into a std::tm and format
 * a record's file time as local time. They join folder and file names, rename the files that share
 * a base name, and create missing parent folders. statPath is the one stat wrapper used by both
 * the renaming and the folder walk.
 */
#include "ExifFileUtilities.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <utility>
#include <vector>

int parseExifDateTime (const char* text, std::tm& out)
{
    int a = 0, b = 0, c = 0, hour = 0, minute = 0, second = 0;
    // Each %*c skips exactly one separator character. With only five conversions the seconds stay
    // 0 and the call still succeeds.
    if (text == nullptr || std::sscanf (text, "%d%*c%d%*c%d%*c%d:%d:%d", &a, &b, &c, &hour, &minute, &second) < 5)
        return 0;

    int year = a, month = b, day = c;
    // The swap needs all three cues together. Text shaped as m.d.yyyy with a first number of at
    // most 12 and a third above 2000 is reordered; anything else is read year first.
    if (a <= 12 && c > 2000 && std::strlen (text) > 2 && text[2] == '.')
    {
        month = a;
        day = b;
        year = c;
    }

    // Value-initialising clears every field, including any extra ones a platform's tm may have.
    out = std::tm();
    out.tm_year = year - 1900;
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = hour;
    out.tm_min = minute;
    out.tm_sec = second;
    out.tm_wday = -1;
    // A negative tm_isdst lets mktime determine daylight saving itself.
    out.tm_isdst = -1;
    return 1;
}

bool toLocalTime (std::time_t time, std::tm& out)
{
    return localtime_r (&time, &out) != nullptr;
}

void formatFileTime (char* buffer, const ExifImageInfo& info)
{
    std::tm local {};
    buffer[0] = 0;
    // localtime_r fills local without touching shared static storage. The output stays empty when
    // the conversion fails.
    if (toLocalTime (info.fileDateTime, local))
        if (std::strftime (buffer, 20, "%Y:%m:%d %H:%M:%S", &local) == 0)
            buffer[0] = 0;
}

int statPath (const char* path, struct stat& status)
{
    return stat (path, &status);
}

int exifNoOperation()
{
    return 0;
}

std::string joinPath (const std::string& folder, const std::string& name)
{
    // Any name starting with '.' is returned unjoined, whether it is "./x", "../x" or a dot-named
    // file.
    if (! name.empty() && (name[0] == '/' || name[0] == '.'))
        return name;
    if (! folder.empty() && folder.back() != '/')
        return folder + "/" + name;
    return folder + name;
}

void renameSiblingFiles (const char* path, const char* newBasePath)
{
    const std::string full (path);
    const size_t slash = full.rfind ('/');
    const size_t dot = full.rfind ('.');
    // A last dot that sits inside the folder part means the file name has no extension, so nothing
    // is renamed.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return;

    const std::string folder = slash == std::string::npos ? std::string() : full.substr (0, slash + 1);
    const std::string prefix = full.substr (folder.size(), dot - folder.size());

    std::vector<std::string> names;
    if (DIR* dir = opendir (folder.empty() ? "." : folder.c_str()))
    {
        // Names are collected before any rename, because renaming entries while readdir is still
        // walking the folder can make entries be skipped or seen twice.
        while (const dirent* entry = readdir (dir))
            if (std::strncmp (entry->d_name, prefix.c_str(), prefix.size()) == 0)
                names.emplace_back (entry->d_name);
        closedir (dir);
    }

    for (const auto& name : names)
    {
        const std::string oldPath = folder + name;
        struct stat status {};
        const size_t extension = name.rfind ('.');
        if (extension == std::string::npos || statPath (oldPath.c_str(), status) != 0 || ! S_ISREG (status.st_mode))
            continue;

        // For example, with newBasePath "out/X", the siblings IMG.JPG and IMG.xmp become out/X.JPG
        // and out/X.xmp.
        const std::string newPath = std::string (newBasePath) + name.substr (extension);
        struct stat taken {};
        if (newPath == oldPath || statPath (newPath.c_str(), taken) == 0)
            continue;   // never over another file
        if (std::rename (oldPath.c_str(), newPath.c_str()) == 0)
            std::printf ("%s --> %s\n", oldPath.c_str(), newPath.c_str());
    }
}

int ensureFolderPathExists (const char* path)
{
    const std::string full (path);
    const size_t last = full.rfind ('/');
    // A path with no slash, or with only a leading one, has no folder to create.
    if (last == std::string::npos || last == 0)
        return 1;
    const std::string target = full.substr (0, last);

    // Back to the deepest folder that exists.
    size_t existing = target.size();
    for (;;)
    {
        struct stat status {};
        const std::string candidate = target.substr (0, existing);
        if (statPath (candidate.c_str(), status) == 0)
        {
            if (! S_ISDIR (status.st_mode))
            {
                std::fprintf (stderr, "Can't create path '%s' due to file conflict\n", candidate.c_str());
                return 0;
            }
            break;
        }
        const size_t previous = candidate.rfind ('/');
        if (previous == std::string::npos || previous == 0)
        {
            // An existing value of 0 means only the root of an absolute path is present, so
            // creation starts after it. The npos value means nothing of a relative path exists, so
            // creation starts at its first character.
            existing = previous == 0 ? 0 : std::string::npos;
            break;
        }
        existing = previous;
    }

    // Then forward, one missing folder at a time.
    size_t from = existing == std::string::npos ? 0 : existing + 1;
    while (from <= target.size())
    {
        size_t next = target.find ('/', from);
        if (next == std::string::npos)
            next = target.size();
        if (next > 0)
        {
            const std::string folder = target.substr (0, next);
            // An EEXIST error is accepted, so a folder that appeared in the meantime is not
            // treated as a failure.
            if (mkdir (folder.c_str(), 0777) != 0 && errno != EEXIST)
            {
                std::fprintf (stderr, "Could not create directory '%s'\n", folder.c_str());
                return 0;
            }
        }
        from = next + 1;
    }
    return 1;
}
