#pragma once

#include "foundation/PixelImage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

/* The exchange with a host photo application that runs this program as its external
   editor: the host's plug-in writes the image and its description into hidden exchange
   files and waits for the result in the same files. The product never enters a host mode;
   this is the reader and writer of those files. Every number in them is a 32-bit
   little-endian integer, 16-bit samples included. */
namespace hostexchange
{
    /** Host modes: 0 standalone, 2 Photoshop, 3 Aperture, 4 Lightroom; 5 and 6 are further
        hosts. */
    enum HostMode { standalone = 0, photoshop = 2, aperture = 3, lightroom = 4 };

    /** kind 1: mode 2 or 4; kind 7: mode 5 or 6; any other kind: mode equals kind. Inline:
        the canvas and layer code ask it through the main component without linking app/. */
    inline bool isHostMode (int mode, int kind) noexcept
    {
        if (kind == 1)
            return mode == 2 || mode == 4;
        if (kind == 7)
            return mode == 5 || mode == 6;
        return mode == kind;
    }

    /** The mode a parent program's path asks for: 4 when it names "lightroom", else 2 when it
        names "photoshop" (both ignoring case), else 0. */
    int hostModeForParentPath (const juce::String& path);

    /** The mode of the program that started this process; prints the process line first. */
    int detectHostMode();

    /** The exit code of a run whose exchange files are missing or unreadable. */
    constexpr int exchangeFailureExitCode = 174;

    /** Ends the process at once with code: no message, no clean-up beyond flushing the
        standard streams. */
    [[noreturn]] void endProcess (int code);

    /** The exchange files: relative to the current folder until a host mode puts them in the
        local application-data folder. */
    struct ExchangePaths
    {
        juce::File image, flag, data, actionData;

        static ExchangePaths relativeTo (const juce::File& folder);
    };

    /** An owning wrapper of a standard-library file handle, with the exchange's three kinds
        of field. Reads report failure instead of reading past the end. */
    class ExchangeFile
    {
    public:
        /** mode "r+b" (read and update) or "w+b" (create anew). */
        bool open (const juce::File& file, const char* mode);
        bool isOpen() const noexcept { return handle != nullptr; }
        /** Closes the file; false when the last writes could not be flushed. */
        bool close();
        /** Bytes left from the current position. */
        int64_t remaining();

        bool readInt32 (int32_t& value);
        /** An int32 count n, then n bytes; n outside 0..maxBytes or past the end fails. */
        bool readBlock (std::vector<uint8_t>& bytes, int64_t maxBytes);
        /** A counted text: the bytes up to the first NUL. */
        bool readText (juce::String& text);
        bool skip (int64_t bytes);

        bool writeInt32 (int32_t value);
        bool writeBlock (const uint8_t* bytes, size_t count);
        /** Written with the count length + 1, including the NUL. */
        bool writeText (const juce::String& text);

    private:
        struct Closer { void operator() (std::FILE* f) const noexcept { std::fclose (f); } };
        std::unique_ptr<std::FILE, Closer> handle;
    };

    /** The host's description of the image, 14 numbers in file order. */
    struct HostRecord
    {
        int32_t hiPlane = 0, loPlane = 0, left = 0, top = 0, right = 0, bottom = 0, imageMode = 0, rowBytes = 0,
                hasMask = 0, maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0, maskRowBytes = 0;

        int64_t width() const noexcept  { return (int64_t) right - left; }
        int64_t height() const noexcept { return (int64_t) bottom - top; }
        int64_t planes() const noexcept { return (int64_t) hiPlane - loPlane + 1; }
        /** 2 in the 16-bit modes (10 grey, 11 RGB), else 1. */
        int bytesPerSample() const noexcept { return imageMode == 10 || imageMode == 11 ? 2 : 1; }
    };

    /** What the image file delivered. */
    struct HostImage
    {
        juce::String groupName;
        int32_t actionLength = 0;
        HostRecord record;
        std::unique_ptr<SxImageRgbaBytes> photo;
        std::unique_ptr<SxImageAlphaByte> mask;   // inverted: 255 where the host selected nothing
    };

    enum class ReadResult { ok, missing, malformed };

    /** Reads the image file: the group name and action length, and, unless headerOnly, the
        record, the image and the mask, converted by the record's mode and planes. Every size
        is checked against the bytes that are there (width and height at least 1, 1 to 4
        planes, row bytes at least width x planes x bytes per sample, mask row bytes at least
        width, every block at least rows x its row bytes); out is filled only on success, and
        the file is deleted only after a full successful read. */
    ReadResult readHostImage (const juce::File& file, bool headerOnly, HostImage& out);

    /** The photo composited over the result through the mask (same size), then the result's
        alpha multiplied by the photo's. */
    void applyHostSelectionMask (SxImageRgbaBytes& result, const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask);

    /** The result in the host's layout: rowBytes x height bytes converted by the record's mode
        and planes; empty when the record does not describe the result. */
    std::vector<uint8_t> copyResultToHostBuffer (const SxImageRgbaBytes& result, const HostRecord& record);

    /** The action-data field: int32 (length + 1), the document text and its NUL. */
    bool writeActionData (ExchangeFile& file, const juce::String& xmlText);

    /** Writes the result file anew: the application name, the action data (written by
        writeAction), the result block. The file is written beside the target and renamed
        over it only when every write succeeded. */
    bool writeHostResult (const juce::File& file, const juce::String& applicationName,
                          const std::function<bool (ExchangeFile&)>& writeAction, const std::vector<uint8_t>& result);

    /** Deletes the completion marker and writes it anew with the int32 32. */
    bool writeCompletionMarker (const juce::File& file);
}
