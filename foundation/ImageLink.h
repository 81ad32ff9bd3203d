#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SxImageRgbaBytes;

//==============================================================================
/**
    A weak link to a colour image, for objects that may outlive it (the framework images
    made from it, ImageBridges.h).

    An image makes its link on first request (SxImageRgbaBytes::getLink) and tells it when
    it is destroyed, however that happens (delete, the last dropReference, the end of a
    scope). Holders keep the link by shared pointer and reach the image only through
    withImage, which runs under the link's lock: the image cannot be destroyed while a
    holder reads it, and once it is gone withImage reports so instead of touching it.

    A holder that reads the image's own buffer directly (a view, not a copy) registers as
    a watcher: when the image goes, or its buffer is freed or replaced while it lives
    (a resize, a load, pixels swapped out to disk), the watcher is handed the buffer's
    bytes (the buffer itself when the image owned it, otherwise a copy) before they go,
    and is forgotten: from then on it keeps those bytes and no longer reads the image.
*/
class SxImageLink
{
public:
    /** Told once, under the link's lock, that the image is going. */
    struct Watcher
    {
        virtual ~Watcher() = default;

        /** pixels holds the last bytes of the image's buffer (width x height x 4 of the size
            it had); null when the image had none or a copy could not be made. The watcher
            keeps it as long as it needs. Called once, when the image goes or when its buffer
            does, whichever comes first. */
        virtual void imageGoing (std::shared_ptr<uint8_t> pixels) = 0;
    };

    /** Calls fn (image) under the link's lock while the image lives; returns false (and does
        not call fn) once it is gone. fn may call back into the link on the same thread. */
    template <typename Function>
    bool withImage (Function&& fn)
    {
        const std::lock_guard<std::recursive_mutex> guard (lock);
        if (image == nullptr)
            return false;
        fn (*image);
        return true;
    }

    /** Whether the image still lives. Only a hint for another thread: it may go right after. */
    bool isAlive();

    /** Registers w until removeWatcher or the image's destruction, whichever comes first;
        nothing when the image is gone already. */
    void addWatcher (Watcher& w);
    void removeWatcher (Watcher& w);

private:
    friend class SxImageRgbaBytes;

    explicit SxImageLink (SxImageRgbaBytes& target) : image (&target) {}

    /** Called by the image's destructor before it frees anything: hands the watchers the
        pixels (taking an owned buffer away from the image so that it does not free it)
        and forgets the image. */
    void imageGone() noexcept;

    /** Called by the image before it frees or replaces its buffer: hands the watchers the
        pixels as imageGone does (an owned buffer is taken away from the image, so the image
        must not free it) and forgets the watchers; the image stays reachable. */
    void bufferGoing() noexcept;

    std::recursive_mutex lock;
    SxImageRgbaBytes* image;
    std::vector<Watcher*> watchers;
};
