#pragma once

#include "ExifReader.h"

#include <cstdint>

/*  Printed reports of what the Exif reader extracted: the full report and the one-line
    summary of the image information, and the printing routines for Exif values, XMP text,
    IPTC blocks and maker-note bytes. Reports go to the standard output stream, error lines
    to the standard error stream. Every read is bounded by the bytes the caller says are
    there. No feature of the product prints them. */

//==============================================================================
/** "Undefined", "Normal", ... "rotate 270" for Exif orientations 0 to 8; null otherwise. */
const char* getOrientationName (int orientation) noexcept;

/** The name of a JPEG frame-header marker ("Baseline" for 0xC0, ...); null when unknown. */
const char* getJpegProcessName (int marker) noexcept;

/** The label of an IPTC dataset ("Object Name" for 5, ...); null when unknown. */
const char* getIptcDatasetLabel (int dataset) noexcept;

/** The reader's dump switches, all off in this system. */
struct ExifDumpSwitches
{
    /** Section lines as the reader meets them, the tag dump of Exif blocks, XMP and IPTC
        text; the IPTC printer also reports a block whose signature does not match. */
    bool showTags = false;
    /** The map of each Exif block, after its tag dump. */
    bool showMaps = false;
    /** Above 0: the quality of each quantisation table is printed instead of being kept as
        the estimate; 2 and up: a line for each quantisation and Huffman table; 3 and up:
        their contents. */
    int dumpLevel = 0;
};

/** Sets the switches. With any of them on, the reader prints its dumps to the standard
    output stream while it reads (through its section listener); all off removes them. */
void setExifDumpSwitches (const ExifDumpSwitches& switches, ExifReader& reader = getExifReader());
const ExifDumpSwitches& getExifDumpSwitches() noexcept;

//==============================================================================
/** The full report of the reader's image information, one line a fact, each only when it
    has a value; withFileLines adds the file name, size and date the caller put into the
    record. */
void printImageReport (bool withFileLines, const ExifReader& reader = getExifReader());

/** One line: the quoted file name, the size, and the exposure, aperture, 35 mm focal
    length, flash and black-and-white marks that apply. */
void printImageSummary (const ExifReader& reader = getExifReader());

/** Up to 16 values of byteCount bytes in number format 1 to 12 (in the reader's byte
    order), separated by ", ", then "..." when more remain. Formats without a printed form
    print "Unknown format <n>:" and nothing else. */
void printExifValues (const uint8_t* value, int format, int byteCount, const ExifReader& reader = getExifReader());

/** The XMP section's text in lines of at most 100 characters: printable ASCII is kept, a
    line feed ends a line, other bytes become '?'; runs of blank lines print once. */
void printXmpText (const JpegSection& section);

/** The IPTC records of a Photoshop APP13 section (data from its length bytes, length
    bytes long): "======= IPTC data: =======" and one line a record. A block too short, with
    a record running past its end or without the Photoshop signature prints a non-fatal
    message instead (the signature message only with the tag dump on). */
void printIptcBlock (const uint8_t* data, int length);

/** " %02x" for each of the first 11 bytes, "..." when more follow, " (<size> bytes)". */
void dumpMakerNoteBytes (const uint8_t* data, int size);

//==============================================================================
/** The name of an Exif or TIFF tag in the tag dump ("Orientation" for 274, ...); null when
    the dump does not know it. */
const char* getExifTagName (int tag) noexcept;

/** The tag dump of an Exif section (data from its length bytes, length bytes long), as the
    reader prints it with its tag dump on: the header lines, each directory's entry count and
    one line a tag (name or number, value), the Exif, interoperability and GPS
    sub-directories, continued directories and the maker note, then the size of a thumbnail
    that lies in the block. With showMaps, where each
    directory and each value outside its entry lies, then the whole block in rows of ten
    bytes. The walk is bounded like the reader's: nesting beyond level 4, entries or values
    outside the block and bad formats are skipped without a line. */
void printExifTagDump (const uint8_t* data, int length, bool showMaps);
