#pragma once

#include "foundation/PixelImage.h"

#include <juce_events/juce_events.h>

//==============================================================================
/** A small cache of decoded images by name: two parallel lists (names, images), the images
    owned by the cache. With auto-clear on, every hit and insert restarts timer 0 with the
    clear interval and the timer empties the cache when it fires; with auto-clear off (the
    caches of the embedded tables) a cached image stays until clear() or the cache's end.
    Not locked: one thread at a time. */
template <typename ImageType>
class SxImageCache : public juce::MultiTimer
{
public:
    SxImageCache (bool autoClearImages, int clearIntervalMs)
        : autoClear (autoClearImages), clearInterval (clearIntervalMs) {}

    /** Deletes the cached images (the cache owns them). */
    ~SxImageCache() override
    {
        stopTimer (0);
        deleteImages();
    }

    /** The image cached under the exact name, or null. */
    ImageType* find (const juce::String& name)
    {
        const int index = names.indexOf (name);
        if (index < 0)
            return nullptr;
        restartClearTimer();
        return images.getUnchecked (index);
    }

    /** Takes ownership of the image under the name. A name already present keeps its first
        image: nothing is stored and the caller keeps the image. Returns true when stored. */
    bool insert (ImageType* image, const juce::String& name)
    {
        if (image == nullptr || find (name) != nullptr)
            return false;
        names.add (name);
        images.add (image);
        restartClearTimer();
        return true;
    }

    /** Stops the timer, deletes every cached image and empties the lists. */
    void clear()
    {
        stopTimer (0);
        deleteImages();
    }

    int size() const noexcept { return names.size(); }

    void timerCallback (int) override
    {
        stopTimer (0);
        clear();
    }

private:
    void restartClearTimer()
    {
        if (autoClear)
        {
            stopTimer (0);
            startTimer (0, clearInterval);
        }
    }

    void deleteImages()
    {
        for (auto* image : images)
            image->dropReference();
        images.clear();
        names.clear();
    }

    bool autoClear;
    int clearInterval;
    juce::StringArray names;
    juce::Array<ImageType*> images;

    JUCE_DECLARE_NON_COPYABLE (SxImageCache)
};

/** The colour-image cache. */
class SxColorImageCache : public SxImageCache<SxImageRgbaBytes>
{
public:
    using SxImageCache::SxImageCache;
};

/** The same cache for one-byte images. */
class SxGrayImageCache : public SxImageCache<SxImageAlphaByte>
{
public:
    using SxImageCache::SxImageCache;
};
