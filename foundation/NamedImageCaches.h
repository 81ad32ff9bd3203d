#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/*  Image caches looked up by name: NamedImageCache keeps images in memory beside the
    framework's own ImageCache (which cannot be extended), ImageCacheFile keeps them in
    memory for a short time and in files of the raw format for the rest of the run, so that
    an expired image can be read back by name. No feature of the product uses them; its own
    caches of decoded images are SxColorImageCache and SxGrayImageCache. */

//==============================================================================
/** The entries and expiry both caches share. Entries are kept in the order they were added;
    a lookup finds the newest entry of a name first. Every operation takes the cache's
    re-entrant lock, so lookups and additions may come from any thread; the expiry timer runs
    on the message thread while the cache holds entries. */
class ExpiringImageCache : private juce::Timer
{
public:
    /** Entries nothing else holds expire timeoutMs after their last use. */
    explicit ExpiringImageCache (int timeoutMs);
    ~ExpiringImageCache() override;

    /** The image of the newest entry called exactly name; null for an empty name or when
        there is none. A hit does not count as a use. */
    juce::Image findByName (const juce::String& name) const;

    /** Appends an entry (an existing one of the same name stays, behind it) and starts the
        expiry timer (every 2000 ms) when it is not running. A null image is ignored. */
    void addEntry (const juce::Image& image, const juce::String& name);

    void setCacheTimeout (int milliseconds);

    /** Drops every entry whose image nothing besides the cache holds. */
    void releaseUnusedImages();

    /** One expiry pass at the millisecond count now, newest entry first: an entry whose
        image is held elsewhere is used now and stays; any other stays while now lies
        between its last use - 1000 and its last use + the time-out, and is dropped after.
        The timer stops when no entry is left. The timer calls this with the framework's
        approximate millisecond counter. */
    void expireEntries (juce::uint32 now);

    int getNumEntries() const;
    bool isExpiryTimerRunning() const noexcept  { return isTimerRunning(); }

protected:
    mutable juce::CriticalSection lock;

private:
    struct Entry
    {
        juce::Image image;
        juce::int64 hashCode = 0;       // 0 for named entries
        juce::uint32 lastUseTime = 0;
        juce::String name;
    };

    void timerCallback() override;

    std::vector<Entry> entries;
    int timeout;

    JUCE_DECLARE_NON_COPYABLE (ExpiringImageCache)
};

//==============================================================================
/** The process-wide memory cache of named images (time-out 5000 ms), created on first use
    and deleted at shutdown. */
class NamedImageCache : public ExpiringImageCache, private juce::DeletedAtShutdown
{
public:
    NamedImageCache();
    ~NamedImageCache() override;

    /** The image most recently added under exactly name, or a null image (always null for an
        empty name). */
    static juce::Image getFromName (const juce::String& name);

    /** Adds an entry; a null image is ignored. */
    static void addImageWithName (const juce::Image& image, const juce::String& name);

    JUCE_DECLARE_SINGLETON (NamedImageCache, false)
};

//==============================================================================
/** A named cache backed by files: each added image is also written to "<name>.jpg" in the
    cache folder, in the raw format whatever the extension says, and read back from there
    once its memory entry has expired (time-out 2000 ms).

    The folder is the product folder's "ImageCache". The cache deletes only its own files
    there (".jpg" files that begin with the raw format's signature), when it is created
    (what a previous run left) and when it is deleted, and removes the folder only when it
    created it and it is empty by then. A name must be one path component: an empty name,
    ".", "..", or one holding a slash or backslash is never stored or looked up. */
class ImageCacheFile : public ExpiringImageCache, private juce::DeletedAtShutdown
{
public:
    /** The process-wide cache's folder is getDefaultFolder(); tests give their own. */
    explicit ImageCacheFile (const juce::File& folder = getDefaultFolder());
    ~ImageCacheFile() override;

    static juce::File getDefaultFolder();

    /** True for a name that can name a cache file. */
    static bool isUsableName (const juce::String& name);

    //==============================================================================
    /** The named image from memory or, when its entry has expired, from its file (which
        then gets a new memory entry); null for an unusable name, a missing file or a file
        that does not load. */
    juce::Image getImage (const juce::String& name);

    /** Replaces the name's file with the image in the raw format (through a temporary file)
        and adds a memory entry. A null image or an unusable name is ignored. */
    void addImage (const juce::Image& image, const juce::String& name);

    /** The file of a name, creating the folder (with its parents) when it is missing. */
    juce::File getFileForName (const juce::String& name);

    //==============================================================================
    /** The same operations on the process-wide cache, created on first use. */
    static juce::Image getFromName (const juce::String& name);
    static void addImageWithName (const juce::Image& image, const juce::String& name);
    static void setTimeout (int milliseconds);
    static void releaseUnused();

    JUCE_DECLARE_SINGLETON (ImageCacheFile, false)

private:
    void deleteOwnFiles() const;

    juce::File folder;
    bool createdFolder = false;
};

//==============================================================================
/** Writes the image as a JPEG of quality 0.8 to the file called fileName in the product
    folder (no extension added), with its resolution and marker properties: those given, or
    else the ones attached to the image. Replaces any existing file through a temporary one;
    creates the product folder when it is missing. Returns the writer's result. */
bool saveImageAsJpegInAppFolder (const juce::Image& image, const juce::String& fileName,
                                 const juce::NamedValueSet* properties = nullptr);

/** The image in the product folder's file fileName, through the framework cache's file
    lookup (juce::ImageCache::getFromFile); null when it does not load. */
juce::Image getImageFromAppFolder (const juce::String& fileName);
