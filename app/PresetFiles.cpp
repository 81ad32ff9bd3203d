/*
 * Reads, applies, writes and lists effect presets kept as ".pre" files, each with a ".jpg"
 * thumbnail of the same base name. readPresetFile checks the file size and passes the bytes to
 * readPresetData. That function tries the binary pair list behind kPresetMagic first, then plist
 * XML, then plain lines, and tags the result with a PresetForm for applyPreset to act on. Both
 * writers go through writeReplacing, so a failed write leaves the old file as it was.
 */
#include "app/PresetFiles.h"

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/StoredText.h"
#include "layers/Layer.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
    // Checked both before a file is loaded and again on raw data, so an oversized file is never
    // read into memory.
    constexpr juce::int64 maxPresetBytes = 64 * 1024 * 1024;

    /** The pairs of a binary pair list after the magic: count, then key NUL value NUL.
        Only complete pairs count; pairs with an empty key are skipped. */
    void parsePairs (const juce::MemoryBlock& data, size_t start, SxPropertySet& set)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        const size_t size = data.getSize();

        // With fewer than four bytes after start there is no count to read, and the set stays as
        // it was.
        if (size < start + 4)
            return;

        // A zero or negative count reads no pairs. A large count does no harm, because the loop
        // also stops at the end of the data.
        const int32_t count = (int32_t) juce::ByteOrder::littleEndianInt (bytes + start);
        size_t pos = start + 4;

        auto readText = [&] (juce::String& out) -> bool
        {
            // The NUL search is limited to the bytes that remain. Once pos reaches the end, the
            // length is zero, nothing is found and the read fails.
            const void* end = std::memchr (bytes + pos, 0, size - pos);
            if (end == nullptr)
                return false;

            const auto length = (size_t) (static_cast<const char*> (end) - (bytes + pos));
            out = textFromStoredBytes (bytes + pos, length);
            pos += length + 1;
            return true;
        };

        for (int32_t i = 0; i < count && pos < size; ++i)
        {
            juce::String key, value;
            // Example: count 2 followed by "a" NUL "b" NUL "c" NUL stores a = b, then stops,
            // because the value after "c" has no NUL.
            if (! readText (key) || ! readText (value))
                break;

            if (key.isNotEmpty())
                set.setValue (key, value);
        }
    }

    /** Writes through a temporary file beside target and renames it over target. */
    bool writeReplacing (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
    {
        if (! target.getParentDirectory().createDirectory())
            return false;

        // Unless the temporary file has replaced target, it is deleted when it goes out of scope,
        // so every early return leaves target untouched.
        juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out (temp.getFile(), 16384);
            if (out.failedToOpen() || ! write (out))
                return false;

            out.flush();
            // The flush comes before the status check, so errors still held in the 16 KB buffer
            // show up here.
            if (out.getStatus().failed())
                return false;
        }

        // This runs after the inner scope has closed the stream, so the file renamed over target
        // is complete.
        return temp.overwriteTargetFileWithTemporary();
    }
}

PresetContents readPresetFile (const juce::File& file)
{
    const auto size = file.getSize();
    // The size is checked before loading, so a missing, empty or oversized file returns the empty
    // form without reading anything.
    if (! file.existsAsFile() || size <= 0 || size > maxPresetBytes)
        return {};

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return {};

    return readPresetData (data);
}

PresetContents readPresetData (const juce::MemoryBlock& data)
{
    PresetContents contents;

    if (data.getSize() == 0 || (juce::int64) data.getSize() > maxPresetBytes)
        return contents;

    if (data.getSize() >= 4 && (int32_t) juce::ByteOrder::littleEndianInt (data.getData()) == kPresetMagic)
    {
        parsePairs (data, 4, contents.set);
        // A magic header with no usable pairs reads as empty, and applyPreset then refuses it.
        contents.form = contents.set.getAllProperties().size() > 0 ? PresetForm::pairs : PresetForm::empty;
        return contents;
    }

    // Read as the framework reads a text file: bytes that are not valid UTF-8 never reach
    // the XML parser as a broken sequence.
    const auto text = textOfFileBytes (data);

    if (auto xml = parseStoredXml (text))
    {
        contents.set.fromPlistXml (*xml);
        contents.form = contents.set.getAllProperties().size() > 0 ? PresetForm::plist : PresetForm::empty;
        return contents;
    }

    if (text.isEmpty())
        return contents;

    contents.lines.addLines (text);
    contents.form = PresetForm::lines;
    return contents;
}

bool applyPreset (Layer& effect, PresetContents& contents)
{
    switch (contents.form)
    {
        case PresetForm::empty:
            return false;

        case PresetForm::pairs:
        case PresetForm::plist:
            // Both forms share one path, because both have been read into the same property set.
            effect.loadState (contents.set, false);
            break;

        case PresetForm::lines:
            effect.invalidate();
            break;
    }

    // Every non-empty form reaches this line, so every applied preset marks the effect dirty.
    effect.setDirty (true);
    return true;
}

bool writePresetFile (const juce::File& file, const SxPropertySet& set)
{
    return writeReplacing (file, [&set] (juce::OutputStream& out)
    {
        if (! out.writeInt (kPresetMagic))
            return false;

        set.writePairs (out);
        return true;
    });
}

std::unique_ptr<SxImageRgbaBytes> makePresetThumbnail (const SxImageRgbaBytes& render)
{
    constexpr int side = 200;

    // Corners are given as coordinates of the last pixel, hence the minus one for both the render
    // and the square.
    const FloatRect source { 0.0f, 0.0f, (float) render.getWidth() - 1.0f, (float) render.getHeight() - 1.0f };
    FloatRect cover = source;
    cover.fitAspectAround ({ 0.0f, 0.0f, (float) side - 1.0f, (float) side - 1.0f });

    SxImageRgbaBytes scaled (side, side);
    fill (scaled, 0x000000ffu);   // packed with alpha in the low byte: opaque black
    drawScaled (scaled, render, source, cover, 3);

    auto thumbnail = std::make_unique<SxImageRgbaBytes> (side, side);
    fill (*thumbnail, 0x7f7f7fffu); // opaque grey 127
    // The grey shows only where the scaled square is not opaque.
    compositeOver (*thumbnail, scaled);
    return thumbnail;
}

bool writePresetThumbnail (const juce::File& file, const SxImageRgbaBytes& image)
{
    if (image.getWidth() <= 0 || image.getHeight() <= 0)
        return false;

    // The JPEG writer reads the framework's own pixel layout: copy into it.
    juce::Image picture (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    {
        juce::Image::BitmapData bitmap (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                uint8_t p[4];
                image.getPixel (p, x, y);
                // Bytes 1 to 3 of each pixel become red, green and blue. Byte 0 is dropped,
                // because the RGB image has no alpha.
                bitmap.setPixelColour (x, y, juce::Colour (p[1], p[2], p[3]));
            }
    }

    return writeReplacing (file, [&picture] (juce::OutputStream& out)
    {
        juce::JPEGImageFormat jpeg;
        return jpeg.writeImageToStream (picture, out);
    });
}

std::vector<PresetEntry> listPresets (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.pre");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const int folded = a.getFileName().compareIgnoreCase (b.getFileName());
        // Case-insensitive comparison first, then an exact tie-break, so the order is fixed:
        // "A.pre", "a.pre", "b.pre".
        return folded != 0 ? folded < 0 : a.getFileName().compare (b.getFileName()) < 0;
    });

    std::vector<PresetEntry> entries;
    for (const auto& file : files)
        entries.push_back ({ file, file.withFileExtension ("jpg") });
    return entries;
}

bool deletePreset (const PresetEntry& entry)
{
    if (! entry.preset.existsAsFile() || ! entry.preset.deleteFile())
        return false;

    // The thumbnail goes only after the preset file is gone, and a failure to delete it does not
    // change the result.
    if (entry.thumbnail.existsAsFile())
        entry.thumbnail.deleteFile();
    return true;
}
