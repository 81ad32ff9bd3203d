#pragma once

#include "foundation/PropertySet.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class Layer;
class SxImageRgbaBytes;

/** The "VER2" magic at the start of a binary preset file. */
constexpr int32_t kPresetMagic = 0x32524556;

/** The three forms a ".pre" file can take, and an empty file. */
enum class PresetForm
{
    empty,   ///< no content, or a "VER2" or plist file without pairs
    pairs,   ///< "VER2" then the binary pair list
    plist,   ///< the plist XML of a property set
    lines    ///< any other text, read as lines
};

/** What a ".pre" file holds. */
struct PresetContents
{
    PresetForm form = PresetForm::empty;
    SxPropertySet set;
    juce::StringArray lines;
};

/** Reads a ".pre" file. A "VER2" file yields only its complete pairs (a pair whose key or
    value has no terminating NUL is dropped) and never trusts the stored count for memory;
    a file that parses as XML yields its plist pairs; any other non-empty text yields its
    lines (split at LF, CR or CR LF). Files larger than 64 MB, missing or unreadable files
    read as empty. */
PresetContents readPresetFile (const juce::File& file);

/** What the bytes of a ".pre" file hold, read as readPresetFile reads the file's bytes. */
PresetContents readPresetData (const juce::MemoryBlock& data);

/** Applies a preset to effect as opening it does: the pairs of a "VER2" or plist preset
    are loaded as its (non-undo) state, a text preset only invalidates it; either way the
    effect is marked dirty. Returns false, changing nothing, for an empty preset. */
bool applyPreset (Layer& effect, PresetContents& contents);

/** Writes "VER2" and the set's pairs to a temporary file beside file, then renames it over
    file (creating missing folders). Returns false, leaving any previous file as it was,
    when it could not be written. */
bool writePresetFile (const juce::File& file, const SxPropertySet& set);

/** The 200 x 200 preset thumbnail of a render: the render scaled by area averaging to
    cover the square, centred, its overhang cut off, and composited over opaque grey 127. */
std::unique_ptr<SxImageRgbaBytes> makePresetThumbnail (const SxImageRgbaBytes& render);

/** Writes image as a JPEG at the writer's default quality through a temporary file beside
    file. Returns false, leaving any previous file as it was, when it could not be written. */
bool writePresetThumbnail (const juce::File& file, const SxImageRgbaBytes& image);

/** One preset of a folder: its ".pre" file and its ".jpg" thumbnail (the same base name;
    a file that does not exist when the preset has no thumbnail). */
struct PresetEntry
{
    juce::File preset;
    juce::File thumbnail;
};

/** The ".pre" files of folder, sorted by name (case-insensitively, then exactly), each
    with the thumbnail of its own base name, whatever order the folder lists them in. */
std::vector<PresetEntry> listPresets (const juce::File& folder);

/** Deletes the preset's ".pre" file and, when that succeeded, its thumbnail. Returns
    false when there was no ".pre" file to delete or it could not be deleted. */
bool deletePreset (const PresetEntry& entry);
