#pragma once

#include "ExifReader.h"

#include <ctime>
#include <string>
#include <sys/stat.h>

/*  File, path and time helpers of the Exif tools. Paths use "/" and POSIX calls. Error
    lines go to the standard error stream. */

/** Reads "year:month:day hour:minute:second" (any single separators in the date) into out:
    month zero-based, year from 1900, week day and daylight saving -1. A text whose first
    number is at most 12, whose third is above 2000 and whose third character is '.' is
    read as month.day.year. Returns 1, or 0 when fewer than five numbers were read. */
int parseExifDateTime (const char* text, std::tm& out);

/** The record's file time as local time, "%Y:%m:%d %H:%M:%S", into a 20-byte buffer. */
void formatFileTime (char* buffer, const ExifImageInfo& info = getExifReader().getImageInfo());

/** For a path with an extension: renames every file (not folder) beside it whose name
    starts with the path's name without its extension to newBasePath plus that file's own
    extension (from its last '.'), printing "<old> --> <new>" for each. A file without an
    extension, or one whose new name is already taken, is left alone. */
void renameSiblingFiles (const char* path, const char* newBasePath);

/** Makes sure the folders leading to the file path (everything before its last "/")
    exist, creating the missing ones from the deepest existing folder down. Returns 1, or 0
    (after a line on the standard error stream) when a file stands in the way or a folder
    cannot be created. */
int ensureFolderPathExists (const char* path);

/** name alone when it begins with "/" or "."; otherwise folder, a "/" when folder does not
    end with one, and name. */
std::string joinPath (const std::string& folder, const std::string& name);

/** stat of the path: 0 when it exists. */
int statPath (const char* path, struct stat& status);

/** The local time of a time value; false when it cannot be converted. */
bool toLocalTime (std::time_t time, std::tm& out);

/** The answer of a hook that has nothing to do: always 0. */
int exifNoOperation();
