#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

/** Decoded embedded images kept by name and a size key, newest first, handed out as copies:
    the embedded images never change, so a name and a size identify the bytes, and copying
    a decoded image costs far less than decoding (and resizing) it again. Keeps at most
    maxEntries images and, beyond the newest, no more than maxBytes in all; pinned images
    are kept besides, whatever their count and size, until they are unpinned, and count as
    in use until then. Any thread may use it. */
template <typename Image>
class DecodedImageCache
{
public:
    DecodedImageCache (size_t maxEntriesToKeep, uint64_t maxBytesToKeep)
        : maxEntries (maxEntriesToKeep), maxBytes (maxBytesToKeep)
    {
    }

    /** A copy of the image kept for name and key, or null. */
    std::unique_ptr<Image> find (const juce::String& name, int64_t key)
    {
        const auto found = share (name, key);
        return found != nullptr ? std::make_unique<Image> (*found) : nullptr;
    }

    /** The image kept for name and key itself, never to change, or null. */
    std::shared_ptr<const Image> share (const juce::String& name, int64_t key)
    {
        std::shared_ptr<const Image> found;
        {
            std::lock_guard<std::mutex> guard (lock);
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->name == name && it->key == key)
                {
                    found = it->image;
                    makeNewest (it);
                    break;
                }
        }
        return found;
    }

    /** Keeps a copy of image for name and key. */
    void keep (const juce::String& name, int64_t key, const Image& image)
    {
        keep (name, key, std::make_shared<const Image> (image));
    }

    /** Keeps image itself for name and key; nobody may change it any more. */
    void keep (const juce::String& name, int64_t key, std::shared_ptr<const Image> image)
    {
        std::lock_guard<std::mutex> guard (lock);
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->name == name && it->key == key)
            {
                entries.erase (it);
                break;
            }
        entries.push_front ({ name, key, std::move (image) });
        trim();
    }

    /** Keeps the images of these names and key, those kept now and those kept later, until
        as many unpin calls name them again: a working set that must not push itself out.
        Pins of a name add up. */
    void pin (const juce::StringArray& names, int64_t key)
    {
        std::lock_guard<std::mutex> guard (lock);
        for (const auto& name : names)
            ++pins[{ name, key }];
    }

    /** Takes back one pin of each name; images no longer pinned fall under the limits as
        the newest, the first name newest of all: they were in use until now, more lately
        than any image kept unpinned. */
    void unpin (const juce::StringArray& names, int64_t key)
    {
        std::lock_guard<std::mutex> guard (lock);
        for (int i = names.size(); --i >= 0;)
        {
            const auto found = pins.find ({ names[i], key });
            if (found == pins.end() || --found->second > 0)
                continue;
            pins.erase (found);
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->name == names[i] && it->key == key)
                {
                    makeNewest (it);
                    break;
                }
        }
        trim();
    }

private:
    struct Entry
    {
        juce::String name;
        int64_t key;
        std::shared_ptr<const Image> image;
    };

    void makeNewest (typename std::deque<Entry>::iterator it)
    {
        if (it == entries.begin())
            return;
        Entry e = std::move (*it);
        entries.erase (it);
        entries.push_front (std::move (e));
    }

    bool isPinned (const Entry& e) const
    {
        return pins.find ({ e.name, e.key }) != pins.end();
    }

    /** Drops the unpinned images beyond the limits, oldest first; the newest one stays. */
    void trim()
    {
        uint64_t bytes = 0;
        size_t kept = 0;
        for (auto it = entries.begin(); it != entries.end();)
        {
            if (isPinned (*it))
            {
                ++it;
                continue;
            }
            bytes += it->image->getByteCount();
            if (kept > 0 && (kept >= maxEntries || bytes > maxBytes))
            {
                it = entries.erase (it);
                continue;
            }
            ++kept;
            ++it;
        }
    }

    const size_t maxEntries;
    const uint64_t maxBytes;
    std::mutex lock;
    std::deque<Entry> entries;
    std::map<std::pair<juce::String, int64_t>, int> pins;
};
