#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

//==============================================================================
/** The main settings file: a framework properties file named after the display name
    with the suffix "plist", in a folder of that name under the roaming application-data
    folder, stored as XML, saved 3000 ms after a change, per user, keys case-sensitive.
    Values are text; booleans are "1" and "0"; an emptied value reads as false, 0 or "",
    a missing key as the default the reader passes. */
namespace settingskeys
{
    inline constexpr const char* windowSavedState             = "windowSavedState";
    inline constexpr const char* freshProject                 = "freshProject";
    inline constexpr const char* freshProjectUndoCount        = "freshProjectUndoCount";
    inline constexpr const char* imagePath                    = "ImagePath";
    inline constexpr const char* needsToLoadImagePath         = "NeedsToLoadImagePath";
    inline constexpr const char* useImageLocation             = "useImageLocation";
    inline constexpr const char* lastVersionNumber            = "lastVersionNumber";
    inline constexpr const char* showToolTips                 = "showToolTips";
    inline constexpr const char* backgroundRed                = "backgroundColor.red";
    inline constexpr const char* backgroundGreen              = "backgroundColor.green";
    inline constexpr const char* backgroundBlue               = "backgroundColor.blue";
    inline constexpr const char* backgroundAlpha              = "backgroundColor.alpha";
    inline constexpr const char* useDirectXCheckbox           = "useDirectXCheckbox";
    inline constexpr const char* presetManagerOpened          = "PresetManagerOpened";
    inline constexpr const char* effectControlComponentOpened = "effectControlComponentOpened";
    inline constexpr const char* lastNotifyValue              = "lastNotifyValue";
    inline constexpr const char* lastCategory                 = "LastCategory";
    inline constexpr const char* layerSplitterBarSize         = "layerSplitterBarSize";
    inline constexpr const char* controlSplitterBarSize       = "controlSplitterBarSize";
    inline constexpr const char* shouldCloseImageList         = "shouldCloseImageList";
    /** The maker's web server (crash uploads, notices, information pages); empty by
        default, and with no address no request is made. */
    inline constexpr const char* makerWebServer               = "makerWebServer";
}

/** The defaults of the keys read with a default (a key that is not read has none). */
namespace settingsdefaults
{
    inline constexpr bool useImageLocation             = true;
    inline constexpr int lastVersionNumber             = 0;
    inline constexpr bool showToolTips                 = true;
    inline constexpr int backgroundColourChannel       = 255;
    inline constexpr int backgroundAlpha               = 0;
    inline constexpr bool presetManagerOpened          = true;
    inline constexpr bool effectControlComponentOpened = true;
    inline constexpr int lastNotifyValue               = 0;
    inline constexpr int freshProjectUndoCount         = 0;
    inline constexpr double layerSplitterBarSize       = -0.25;
    inline constexpr double controlSplitterBarSize     = -0.75;
    inline constexpr bool shouldCloseImageList         = true;
}

/** The storage options of a properties file of the product: application name name,
    suffix "plist", XML, per user, case-sensitive keys, Mac sub-folder "Application
    Support", saved after saveDelayMs (negative: only when asked). The file lies in the
    product folder under the roaming application-data folder (the framework on Linux
    would put it directly in the home folder). */
juce::PropertiesFile::Options makeProductFileOptions (const juce::String& name, const juce::String& displayName,
                                                      int saveDelayMs);

/** The file those options name. */
juce::File getProductPropertiesFile (const juce::String& name, const juce::String& displayName);

/** The main settings file's options for the display name (saved 3000 ms after a change). */
juce::PropertiesFile::Options makeMainSettingsOptions (const juce::String& displayName);

/** False for a properties file that the framework's reader, or its next save of what it
    read, cannot be given safely: an XML file isReadableXmlFile refuses; a value read from
    it that the save's XML parse of every value would never finish (isReadableXmlText); a
    binary form ("PROP", or "CPRP" with gzip) whose texts are not UTF-8, whose pair count is
    negative, that ends before its stated number of pairs, or that unpacks beyond
    kLargestUnpackedProperties. A missing
    or empty file, and one the framework does not take as its own, are readable (the
    framework reads them as no values). */
bool isReadablePropertiesFile (const juce::File& file);

/** Far beyond any properties file the program writes: a packed form that unpacks to more
    is taken as damaged. */
inline constexpr int64_t kLargestUnpackedProperties = 64 << 20;

/** Deletes the file the options name when isReadablePropertiesFile refuses it, before the
    framework opens it: a damaged file reads as no file (every key its default), and the
    next save writes a whole new file in its place. */
void dropUnreadablePropertiesFile (const juce::PropertiesFile::Options& options);

/** The pairs of the properties file the options name (keys case-sensitive), as the
    framework's reader gives them, read in one pass: the framework adds every value through
    a search of all the keys read before it, which makes a file of thousands of keys slow to
    open. An XML file gives its VALUE elements' names with their "val" attribute, or their
    first child element written on one line (a later repeat of a name changes the value in
    place; an empty name is skipped). A file isReadablePropertiesFile refuses is deleted
    first (dropUnreadablePropertiesFile) and gives no pairs, as do a missing file and one
    that is not a properties file; a binary file goes through the framework's reader. */
juce::StringPairArray readPropertiesFilePairs (const juce::PropertiesFile::Options& options);

/** Writes the pairs as the framework's XML properties file (a PROPERTIES element holding
    one VALUE element a pair; a value that parses as XML is written as that element, any
    other as the "val" attribute) through a temporary file beside it, creating the folder.
    Returns false, leaving the file as it was, when it cannot be written. */
bool writePropertiesFileXml (const juce::PropertiesFile::Options& options, const juce::StringPairArray& pairs);

/** The product's version number, written to "lastVersionNumber" at every start. */
inline constexpr int kCurrentVersionNumber = 68608; // 0x10C00
