/*
 * Every operation of the link takes its one recursive mutex, so the image's notifications, watcher
 * registration and withImage calls never interleave. imageGone can re-enter the lock through
 * bufferGoing.
 */
#include "ImageLink.h"

#include "PixelImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool SxImageLink::isAlive()
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    return image != nullptr;
}

void SxImageLink::addWatcher (Watcher& w)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    // After the image has gone no notification will come, so w is not kept.
    if (image != nullptr)
        watchers.push_back (&w);
}

void SxImageLink::removeWatcher (Watcher& w)
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    watchers.erase (std::remove (watchers.begin(), watchers.end(), &w), watchers.end());
}

void SxImageLink::imageGone() noexcept
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    // Watchers are served first, while image still points at the live image.
    bufferGoing();
    image = nullptr;
}

void SxImageLink::bufferGoing() noexcept
{
    const std::lock_guard<std::recursive_mutex> guard (lock);

    if (image != nullptr && ! watchers.empty())
    {
        std::shared_ptr<uint8_t> pixels;

        if (image->pixels != nullptr)
        {
            if (image->ownsBuffer)
            {
                // The buffer outlives the image in the watchers' hands.
                pixels.reset (image->pixels, [] (uint8_t* p) { std::free (p); });
                // Nulling the pointer keeps the image from freeing the buffer the watchers now
                // share.
                image->pixels = nullptr;
            }
            else if (auto* copy = (uint8_t*) std::malloc ((size_t) image->getByteCount()))
            {
                // Someone else frees a foreign buffer after the image: keep a copy.
                std::memcpy (copy, image->pixels, (size_t) image->getByteCount());
                pixels.reset (copy, [] (uint8_t* p) { std::free (p); });
            }
        }

        for (auto* w : watchers)
            w->imageGoing (pixels);
        // Watchers are forgotten after one call, so none is told twice.
        watchers.clear();
    }
}
