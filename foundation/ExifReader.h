#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace exifdetail { struct EntryRules; }

//==============================================================================
/** One header section of a JPEG file as the Exif reader keeps it. */
struct JpegSection
{
    /** The section's two big-endian length bytes followed by its payload; size bytes. */
    std::unique_ptr<uint8_t[]> data;

    /** The JPEG marker code, or one of the pseudo types below. */
    int type = 0;

    /** The length value, which counts the two length bytes. */
    int size = 0;

    /** An APP1 whose payload begins "http:"; the low byte is the marker written for it. */
    static constexpr int xmpType = 0x10E1;

    /** The image data after the start-of-scan marker, when it was asked for. */
    static constexpr int imageDataType = 0x123;
};

//==============================================================================
/** The image information the Exif reader extracts from a JPEG's header sections.
    Texts are zero-terminated within their arrays. */
struct ExifImageInfo
{
    char fileName[261] {};
    std::time_t fileDateTime = 0;
    uint8_t jfifPresent = 0;
    uint8_t jfifDensityUnit = 0;
    uint16_t jfifXDensity = 0;
    uint16_t jfifYDensity = 0;
    uint32_t fileSize = 0;
    char cameraMake[32] {};
    char cameraModel[40] {};
    char dateTime[20] {};
    uint32_t height = 0;
    uint32_t width = 0;
    int orientation = 0;
    int isColour = 0;
    int jpegProcess = 0;
    int flashUsed = 0;
    float focalLength = 0;
    float exposureTime = 0;
    float aperture = 0;
    float subjectDistance = 0;
    float ccdWidth = 0;
    float exposureBias = 0;
    float digitalZoomRatio = 0;
    int focalLength35mmEquiv = 0;
    int whiteBalance = 0;
    int meteringMode = 0;
    int exposureProgram = 0;
    int exposureMode = 0;
    int isoEquivalent = 0;
    int lightSource = 0;
    int subjectDistanceRange = 0;
    float xResolution = 0;
    float yResolution = 0;
    int resolutionUnit = 0;

    /** Text, or commentWidth UTF-16 units when commentWidth is non-zero; either way
        terminated inside the buffer (a zero byte, or a zero unit after the units). */
    char comment[2000] {};
    int commentWidth = 0;

    uint32_t thumbnailOffset = 0;
    uint32_t thumbnailSize = 0;
    uint32_t largestExifOffset = 0;
    uint8_t thumbnailAtEnd = 0;
    int thumbnailSizeOffset = 0;

    /** Where each date value lies, counted from the Exif block's TIFF header. */
    int dateTimeOffsets[10] {};
    int numDateTimeTags = 0;

    int gpsInfoPresent = 0;
    char gpsLat[31] {};
    char gpsLong[31] {};
    char gpsAlt[20] {};

    int qualityGuess = 0;
};

//==============================================================================
/**
    Reads the header sections of a JPEG file (everything before the image data) into a list
    and extracts what they carry: the JFIF density, the frame size, a quality estimate from
    the quantisation tables, the first comment and the Exif block with its sub-directories,
    GPS directory and Canon maker note.

    Non-fatal problems are written to the standard error stream as a line feed,
    "Nonfatal Error : ", the message and a line feed, and the read goes on. Fatal problems end
    the read as a failure without any message of their own.

    Every copy out of a section is bounded by the value's byte count and by the bytes left in
    the section, and the walk of an Exif block visits a bounded number of directories, so a
    hostile file can neither overrun a buffer nor keep the reader busy.

    One process-wide instance (getExifReader) serves the photo loader on the message thread;
    an instance is not safe for simultaneous reads.
*/
class ExifReader
{
public:
    ExifReader();
    ~ExifReader();

    /** Mode bits of loadJpegMetadata. */
    enum ReadMode
    {
        readMetadata  = 1,  ///< keep the Exif, XMP, IPTC and comment sections
        readImageData = 2,  ///< also keep the image data after the start of scan
        readAnyFile   = 5   ///< exactly this mode counts a failed read as success
    };

    //==============================================================================
    /** Frees the sections held from the previous read and empties the list. */
    void clearSectionList();

    /** Reads a file's header sections and extracts their information.

        Returns 1 on success and 0 on failure. A file that cannot be opened writes
        "can't open '<path>'" to the standard error stream; a file whose sections cannot be
        read writes "Not JPEG: <path>", except in mode readAnyFile, which returns 1 and keeps
        whatever was extracted before the failure. On failure the sections read are discarded
        and the image information cleared.

        The section list is not emptied first: call clearSectionList before each read. */
    int loadJpegMetadata (const char* path, int mode);

    const ExifImageInfo& getImageInfo() const noexcept      { return info; }
    int getSectionCount() const noexcept                     { return (int) sections.size(); }
    const JpegSection& getSection (int index) const          { return sections[(size_t) index]; }
    bool hasAllImageData() const noexcept                    { return haveAll; }

    /** Whether the last read stopped because a header section could not be allocated: what
        it kept then is not what the file holds (an orientation further on, say). */
    bool ranOutOfMemory() const noexcept                     { return memoryRanOut; }

    /** Told about every section as the reader meets it (marker, data from its length
        bytes, length), before the reader handles it: the dumps of ExifReports.h listen. */
    struct SectionListener
    {
        virtual ~SectionListener() = default;
        virtual void sectionRead (int marker, const uint8_t* data, int length) = 0;

        /** Above 0, the quality of each compared quantisation table is printed instead of
            being kept as the estimate. */
        virtual int getDumpLevel() const { return 0; }
    };

    /** Null (the default) for none; the listener is not owned and must outlive its use. */
    void setSectionListener (SectionListener* newListener) noexcept  { listener = newListener; }

    /** The section list and the image information, for the section editing and thumbnail
        operations (JpegSectionEditing.h), which change them in place. */
    std::vector<JpegSection>& getSectionList() noexcept      { return sections; }
    ExifImageInfo& getMutableImageInfo() noexcept            { return info; }

    /** Parses an Exif section (its length bytes first) into the image information, as a
        read does for the file's own; the data must stay alive while the section is held. */
    void parseExifSection (uint8_t* data, int length)        { parseExifBlock (data, length); }

    /** Where the first two orientation values lie in the Exif section's data (0 when none
        was found) and their number formats. */
    int getOrientationOffset (int index) const noexcept      { return orientationOffsets[index]; }
    int getOrientationFormat (int index) const noexcept      { return orientationFormats[index]; }
    int getOrientationCount() const noexcept                 { return orientationCount; }

    /** Where the directory holding the thumbnail lies, from the Exif block's TIFF header. */
    int getThumbnailDirectoryOffset() const noexcept         { return thumbnailDirectoryOffset; }

    //==============================================================================
    /** Readers and writers in the byte order of the Exif block being read. */
    int read16u (const uint8_t* p) const noexcept;
    int32_t read32s (const uint8_t* p) const noexcept;
    uint32_t read32u (const uint8_t* p) const noexcept;
    void write16u (uint8_t* p, int value) const noexcept;
    void write32u (uint8_t* p, uint32_t value) const noexcept;
    static int readBigEndian16 (const uint8_t* p) noexcept;

    void setMotorolaOrder (bool motorola) noexcept           { motorolaOrder = motorola; }
    bool isMotorolaOrder() const noexcept                    { return motorolaOrder; }

    /** The value at p in number format 1 to 12 (the caller guarantees the format's bytes are
        there). Rationals with a zero denominator give 0; formats 2, 7 and any other write
        "Illegal format code <n> in Exif header" and give 0. */
    double exifValueAsDouble (const uint8_t* p, int format) const;

    /** Bytes per component of number formats 0 to 12. */
    static int bytesPerFormat (int format) noexcept;

private:
    struct ExifBlock;

    /** One decoded directory entry; value points at its bytes inside the block. */
    struct DirectoryEntry
    {
        int tag = 0, format = 0;
        uint32_t components = 0;
        uint64_t byteCount = 0;
        uint8_t* value = nullptr;
    };

    /** Decodes the 12-byte entry and checks its format, count and value pointer by the
        rules; false (after the rule's message) when the entry is to be skipped. */
    bool readEntry (const ExifBlock& block, uint8_t* entry, const exifdetail::EntryRules& rules, DirectoryEntry& out) const;

    bool readSections (std::FILE* file, int mode);
    void readQuantisationTables (const uint8_t* data, int length);
    void takeComment (const uint8_t* data, int length);
    void parseExifBlock (uint8_t* data, int length);
    void walkDirectory (ExifBlock& block, uint8_t* dirStart, int nestingLevel);
    void walkGpsDirectory (ExifBlock& block, uint8_t* dirStart);
    void walkCanonMakerNote (ExifBlock& block, uint8_t* valuePtr);
    void takeUserComment (ExifBlock& block, uint8_t* valuePtr, uint64_t byteCount);
    void resetBlockBookkeeping() noexcept;

    std::vector<JpegSection> sections;
    size_t sectionCapacity = 0;
    bool haveAll = false;
    bool memoryRanOut = false;
    bool motorolaOrder = false;
    bool commentSectionSeen = false;

    int orientationOffsets[2] {};
    int orientationFormats[2] {};
    int orientationCount = 0;
    int thumbnailDirectoryOffset = 0;
    double focalPlaneXRes = 0;
    double focalPlaneUnits = 0;
    int exifImageWidth = 0;

    ExifImageInfo info;
    SectionListener* listener = nullptr;
};

/** The process-wide reader the photo loader uses (message thread only). */
ExifReader& getExifReader();
