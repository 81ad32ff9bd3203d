/*
 * Keeps images by name in memory for a short time and, for ImageCacheFile, in raw-format files
 * read back once the memory entry has expired. ExpiringImageCache owns the entries, a re-entrant
 * lock and a timer: addEntry starts the timer, each tick runs expireEntries, and the timer stops
 * once no entry is left. NamedImageCache and ImageCacheFile are singletons on top of it, and
 * ImageCacheFile routes every addition through a file write before the memory entry. Two free
 * functions save a JPEG into the product folder and load an image from it.
 */
#include "NamedImageCaches.h"
#include "ImageFormats.h"
#include "JpegFormat.h"
#include "KraFormat.h"
#include "../platform/AppFolders.h"

namespace
{
    constexpr int expiryTimerPeriodMs = 2000;
    constexpr int namedCacheTimeoutMs = 5000;
    constexpr int fileCacheTimeoutMs = 2000;
}

//==============================================================================
ExpiringImageCache::ExpiringImageCache (int timeoutMs) : timeout (timeoutMs) {}

// Members are destroyed before the Timer base, so stopping here keeps a late tick from touching a
// destroyed entry list.
ExpiringImageCache::~ExpiringImageCache()
{
    stopTimer();
}

juce::Image ExpiringImageCache::findByName (const juce::String& name) const
{
    if (name.isEmpty())
        return {};
    const juce::ScopedLock sl (lock);
    // Entries are appended, so walking from the back returns the newest entry of a duplicated
    // name.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
        if (e->name == name)
            return e->image;
    return {};
}

void ExpiringImageCache::addEntry (const juce::Image& image, const juce::String& name)
{
    if (! image.isValid())
        return;
    const juce::ScopedLock sl (lock);
    if (! isTimerRunning())
        startTimer (expiryTimerPeriodMs);
    // The last use starts at the time of adding, so a fresh entry gets the full time-out even when
    // nothing else holds its image.
    entries.push_back ({ image, 0, juce::Time::getApproximateMillisecondCounter(), name });
}

void ExpiringImageCache::setCacheTimeout (int milliseconds)
{
    const juce::ScopedLock sl (lock);
    timeout = milliseconds;
}

void ExpiringImageCache::releaseUnusedImages()
{
    const juce::ScopedLock sl (lock);
    // The cache's own copy counts as one reference, so a count of 1 or less means no caller still
    // holds the image.
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [] (const Entry& e) { return e.image.getReferenceCount() <= 1; }),
                   entries.end());
}

void ExpiringImageCache::expireEntries (juce::uint32 now)
{
    const juce::ScopedLock sl (lock);
    // Walking backwards lets an entry be erased without shifting the indices still to be visited.
    for (size_t i = entries.size(); i-- > 0;)
    {
        Entry& e = entries[i];
        if (e.image.getReferenceCount() > 1)
        {
            e.lastUseTime = now;
            continue;
        }
        const juce::int64 t = now, last = e.lastUseTime;
        // The time is widened to 64 bits, so there is no wrap-around arithmetic. With a time-out
        // of 2000 and a last use of 10000, the entry stays for now from 9001 to 11999 and is
        // dropped at 12000. A counter that has wrapped to a small value falls below last - 1000
        // and drops the entry too.
        if (! (t > last - 1000 && t < last + timeout))
            entries.erase (entries.begin() + (std::ptrdiff_t) i);
    }
    if (entries.empty())
        stopTimer();
}

int ExpiringImageCache::getNumEntries() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

void ExpiringImageCache::timerCallback()
{
    expireEntries (juce::Time::getApproximateMillisecondCounter());
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (NamedImageCache)

NamedImageCache::NamedImageCache() : ExpiringImageCache (namedCacheTimeoutMs) {}

NamedImageCache::~NamedImageCache()
{
    // Clears the singleton pointer, so getInstance after shutdown builds a new cache instead of
    // returning a deleted one.
    clearSingletonInstance();
}

juce::Image NamedImageCache::getFromName (const juce::String& name)
{
    if (name.isEmpty())
        return {};
    return getInstance()->findByName (name);
}

void NamedImageCache::addImageWithName (const juce::Image& image, const juce::String& name)
{
    if (image.isValid())
        getInstance()->addEntry (image, name);
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (ImageCacheFile)

ImageCacheFile::ImageCacheFile (const juce::File& cacheFolder)
    : ExpiringImageCache (fileCacheTimeoutMs), folder (cacheFolder)
{
    // Only files that start with the raw signature are removed, so a real JPEG in the folder
    // survives.
    deleteOwnFiles();   // what an earlier run left behind
}

ImageCacheFile::~ImageCacheFile()
{
    clearSingletonInstance();
    {
        const juce::ScopedLock sl (lock);
        deleteOwnFiles();
        // The folder goes only when this cache created it and nothing else was put in it.
        if (createdFolder && folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
            folder.deleteFile();
    }
}

juce::File ImageCacheFile::getDefaultFolder()
{
    return getProductFolder().getChildFile ("ImageCache");
}

bool ImageCacheFile::isUsableName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".."
        && ! name.containsChar ('/') && ! name.containsChar ('\\');
}

void ImageCacheFile::deleteOwnFiles() const
{
    if (! folder.isDirectory())
        return;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.jpg"))
    {
        juce::FileInputStream input (file);
        RAWJuceImageFormat raw;
        if (input.openedOk() && raw.canUnderstand (input))
            file.deleteFile();
    }
}

juce::File ImageCacheFile::getFileForName (const juce::String& name)
{
    // The flag is ORed in, so a later call that finds the folder already present does not clear
    // it.
    if (! folder.isDirectory())
        createdFolder = folder.createDirectory().wasOk() || createdFolder;
    return folder.getChildFile (name + ".jpg");
}

void ImageCacheFile::addImage (const juce::Image& image, const juce::String& name)
{
    if (! image.isValid() || ! isUsableName (name))
        return;

    const juce::ScopedLock sl (lock);
    const auto file = getFileForName (name);
    // Removing the old file first means that if this write fails, an older image is never read
    // back under the name.
    file.deleteFile();
    RAWJuceImageFormat raw;
    writeImageToFile (image, {}, raw, file);    // a failed write only costs the reload
    addEntry (image, name);
}

juce::Image ImageCacheFile::getImage (const juce::String& name)
{
    if (! isUsableName (name))
        return {};

    const juce::ScopedLock sl (lock);
    // A memory hit does not refresh the entry's last use; only outside holders keep it alive.
    if (auto image = findByName (name); image.isValid())
        return image;

    const auto file = getFileForName (name);
    if (! file.existsAsFile())
        return {};
    auto loaded = loadImageFrom (file);
    if (! loaded.isValid())
        return {};
    // An image reloaded from its file gets a new entry with a full time-out.
    addEntry (loaded.image, name);
    return loaded.image;
}

juce::Image ImageCacheFile::getFromName (const juce::String& name)                        { return getInstance()->getImage (name); }
void ImageCacheFile::addImageWithName (const juce::Image& image, const juce::String& name) { getInstance()->addImage (image, name); }
void ImageCacheFile::setTimeout (int milliseconds)                                         { getInstance()->setCacheTimeout (milliseconds); }
void ImageCacheFile::releaseUnused()                                                       { getInstance()->releaseUnusedImages(); }

//==============================================================================
bool saveImageAsJpegInAppFolder (const juce::Image& image, const juce::String& fileName,
                                 const juce::NamedValueSet* properties)
{
    const auto folder = getProductFolder();
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return false;

    juce::NamedValueSet attached;
    // The image's own properties are copied only when the caller passed none, so an explicit set
    // always wins.
    if (properties == nullptr && image.isValid())
        if (auto* own = image.getProperties())
            attached = *own;

    JPEGImageFormat jpeg;
    jpeg.setQuality (0.8f);
    return writeImageToFile (image, properties != nullptr ? *properties : attached, jpeg,
                             folder.getChildFile (fileName));
}

juce::Image getImageFromAppFolder (const juce::String& fileName)
{
    // The framework cache may return an image it already holds for that file.
    return juce::ImageCache::getFromFile (getProductFolder().getChildFile (fileName));
}
