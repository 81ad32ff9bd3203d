#pragma once

#include "ExifReader.h"

#include <cstdint>
#include <memory>

/*  Editing the Exif reader's section list in place and writing a JPEG file back from it,
    building a minimal Exif block, resetting the orientation and saving or replacing the
    Exif thumbnail. Each operation works on a reader (the process-wide one unless given) and
    its last read. Files are written through a temporary file in the same folder that is
    renamed over the target, so a failure never leaves a half-written file. Every read of a
    section is bounded by the bytes it holds. */

//==============================================================================
/** Marker types of the sections these operations look at. */
namespace jpegmarker
{
    constexpr int app0 = 0xE0, app1 = 0xE1, app13 = 0xED, comment = 0xFE;
}

/** Keeps the first Exif (APP1), comment, IPTC (APP13) and XMP section, in that order, and
    frees all others. */
void keepOnlyMetadataSections (ExifReader& reader = getExifReader());

/** The first section of the type, or null. */
JpegSection* findJpegSection (int type, ExifReader& reader = getExifReader());

/** Removes the first section of the type among all but the last; 1, or 0 when none. */
int removeJpegSection (int type, ExifReader& reader = getExifReader());

/** Removes, among all but the last section, every one that is not a frame header, a table,
    a restart interval, a scan, a start or end of image, APP0, APP1, APP13, a comment or
    XMP (an APP2 colour profile goes, for example); true when any was removed. */
bool removeUnknownJpegSections (ExifReader& reader = getExifReader());

/** Inserts a section holding data (its two big-endian length bytes first, size bytes): an
    APP1 first, any other after the leading APP0 and APP1 sections. Returns the new section,
    or null for data shorter than its length bytes. */
JpegSection* insertJpegSection (int type, std::unique_ptr<uint8_t[]> data, int size,
                                ExifReader& reader = getExifReader());

/** Writes the sections back as a JPEG file: start of image, a JFIF header when the first
    section is neither APP0 nor APP1 (its density from the Exif resolution when the Exif
    unit is inch or centimetre, else from the record's JFIF fields), every section but the
    last with its marker, and the last one's data (the image data) as it is. Needs the image
    data to have been read (mode readImageData) and still to be the last section. True when
    the file was written. */
bool rewriteJpegWithSections (const char* path, ExifReader& reader = getExifReader());

/** Builds a 134-byte Intel-order Exif block with the date (the record's date when the last
    read found one, else the file time) as DateTime and DateTimeOriginal and an empty
    thumbnail at its end, puts it in place of the first Exif section and parses it. */
void createMinimalExif (ExifReader& reader = getExifReader());

/** Writes 1 into every remembered orientation value of the Exif section, in its number
    format and the block's byte order. Returns the name of the former orientation, or null
    when none was remembered or one has a format other than a byte, 16-bit or 32-bit
    integer. */
const char* resetExifOrientation (ExifReader& reader = getExifReader());

//==============================================================================
/** Writes the Exif thumbnail's bytes to path ("-" for the standard output). 0 with
    "Image contains no thumbnail" on the standard error stream when there is none or its
    bytes are not all in the Exif section; 0 when the path is null or empty or the file
    cannot be written; else 1. */
int saveExifThumbnail (const char* path, ExifReader& reader = getExifReader());

/** Replaces the thumbnail at the end of the Exif block with the file's bytes, or removes it
    when path is null, and rewrites the thumbnail length and the section length. 0 (with a
    line on the standard error stream when a path was given) when the block has no
    thumbnail at its end; 0 when there was none to remove, the file cannot be read or the
    block would grow beyond 65516 bytes; else 1. */
int replaceExifThumbnail (const char* path, ExifReader& reader = getExifReader());
