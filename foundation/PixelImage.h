#pragma once

#include "Geometry.h"

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace juce { class Image; }
class SxPropertySet;
class SxImageLink;

//==============================================================================
/** Base of every pixel image: a reference count that starts at 1 in each derived
    constructor. Holders that share an image use addReference/dropReference; the last
    drop deletes it. */
class SxSmartPtr
{
public:
    virtual ~SxSmartPtr() = default;

    virtual void addReference() noexcept { refCount.fetch_add (1, std::memory_order_relaxed); }

    /** Drops one reference; deletes the object when it held the last one. */
    virtual void dropReference() noexcept
    {
        if (refCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int getReferenceCount() const noexcept { return refCount.load (std::memory_order_relaxed); }

protected:
    std::atomic<int> refCount { 1 };
};

/** The process-wide id counter: 1 at start, taken and advanced by every colour image. */
extern std::atomic<int> gImageIdCounter;

//==============================================================================
/** The working colour image: width x height pixels of four bytes A, R, G, B in memory
    (read as a little-endian word: A | R << 8 | G << 16 | B << 24), straight alpha,
    rows contiguous with a stride of width * 4 bytes.

    A size below 1 in either direction makes an image without pixels (0 x 0): pixel
    counts are computed in 64 bits and never from a negative size. */
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    /** No pixels, 0 x 0, a new id. */
    SxImageRgbaBytes();

    /** A zero-filled (transparent black) image that owns its buffer. */
    SxImageRgbaBytes (int width, int height);

    /** Wraps a foreign buffer without copying or clearing it; the caller keeps it alive
        for the image's lifetime and frees it afterwards. */
    SxImageRgbaBytes (int width, int height, uint8_t* externalPixels);

    /** A copy with its own buffer and a new id. */
    SxImageRgbaBytes (const SxImageRgbaBytes& other);

    /** Converts a framework image (un-premultiplying ARGB); see ImageBridges.h. */
    explicit SxImageRgbaBytes (const juce::Image& image);

    SxImageRgbaBytes& operator= (const SxImageRgbaBytes&) = delete;

    ~SxImageRgbaBytes() override;

    //==============================================================================
    /** Copies the pixel's four bytes to out (four zeros outside the image); returns out. */
    uint8_t* getPixel (uint8_t* out, int x, int y) const noexcept;
    void getPixelBytes (uint8_t* out, int x, int y) const noexcept { getPixel (out, x, y); }
    void setPixelBytes (const uint8_t* bytes, int x, int y) noexcept;

    uint8_t* getRowPointer (int y) const noexcept     { return pixels + (size_t) y * getLineStride(); }
    uint8_t* getPixels() const noexcept               { return pixels; }
    uint64_t getLineStride() const noexcept           { return (uint64_t) width * 4u; }

    /** (0, 0, width, height): right and bottom are the size, not the last index. */
    FloatRect getBounds() const noexcept              { return { 0.0f, 0.0f, (float) width, (float) height }; }

    int getWidth() const noexcept                     { return width; }
    int getHeight() const noexcept                    { return height; }
    bool hasPixels() const noexcept                   { return pixels != nullptr; }
    uint64_t getPixelCount() const noexcept           { return (uint64_t) width * (uint64_t) height; }
    uint64_t getByteCount() const noexcept            { return getPixelCount() * 4u; }
    bool ownsPixels() const noexcept                  { return ownsBuffer; }
    bool isSwappedToDisk() const noexcept             { return swapped; }
    const juce::String& getId() const noexcept        { return id; }

    void setRow (const uint8_t* source, int y) noexcept;
    void getRow (uint8_t* destination, int y) const noexcept;

    /** height * 4 bytes of column x, top to bottom; zeros for a column outside. */
    void getColumnBytes (uint8_t* destination, int x) const noexcept;
    void getColumn (uint32_t* destination, int x) const noexcept;
    void setColumnBytes (const uint8_t* source, int x) noexcept;
    void setColumn (const uint32_t* values, int x) noexcept;

    //==============================================================================
    /** Equal sizes: one block copy. Otherwise the common top-left area is copied and the
        rest of this image keeps its pixels. */
    void copyFrom (const SxImageRgbaBytes& source) noexcept;

    /** Copies the inclusive rectangle of source to position, clipped to both images. */
    void copyRectFrom (const SxImageRgbaBytes& source, const FloatRect& rect, const FloatPoint& position) noexcept;

    /** Unclipped copy: the caller keeps the rectangle and position inside both images. */
    static void copyRect (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                          const FloatRect& rect, const FloatPoint& position) noexcept;

    //==============================================================================
    /** Replaces the buffer with one this image owns (the old owned buffer is freed). Used by
        the resizing and loading operations. */
    void adoptBuffer (uint8_t* newPixels, int newWidth, int newHeight) noexcept;

    /** Frees an owned buffer and leaves the image without pixels. */
    void releaseBuffer() noexcept;

    /** Gives the memory of the whole pages inside rows firstRow .. endRow - 1 of an owned
        buffer back to the system, for rows that are not needed again (a result on its way
        to a file): their bytes are unspecified afterwards (zeros on Linux), the rest of the
        image is untouched. Nothing for a buffer the image does not own. */
    void releaseRowMemory (int firstRow, int endRow) noexcept;

    //==============================================================================
    /** Rectangle copies to and from a framework ARGB image of this image's size, with their
        own premultiply rounding; see ImageBridges.h. */
    void copyRectToJuceImage (juce::Image& image, FloatRect rect) const;
    void copyRectFromJuceImage (const juce::Image& image, FloatRect rect);
    /** Stores the image in set under keys starting with prefix. raw: prefix + "_width" and
        prefix + "_height" as numbers and prefix + "_data" as the framework's base-64 text of
        the pixel bytes; otherwise only prefix + "_data", the base-64 text of a zlib stream of
        a flag byte 0, int16 width, int16 height and the pixels. The packed form stores
        nothing for an image wider or taller than 32767. Defined with the other stored forms
        (ImagePersistence.cpp); SxImagePersistence::loadFromPropertySet reads it back. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& prefix, bool raw) const;

    //==============================================================================
    /** The weak link that objects which may outlive this image hold on it (the framework
        images made from it); made on the first call, told when this image is destroyed.
        See ImageLink.h. */
    std::shared_ptr<SxImageLink> getLink();

protected:
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool ownsBuffer = false;
    bool swapped = false;
    juce::String id;

    friend class SxImagePersistence;
    friend class SxImageLink;

private:
    std::shared_ptr<SxImageLink> link;
};

/** A copy of the image on the heap, owned by the caller. */
SxImageRgbaBytes* cloneRgbaImage (const SxImageRgbaBytes& image);

/** Copies the pixel to out; outside the image out is left unchanged. */
void readPixelIfInside (const SxImageRgbaBytes& image, uint8_t* out, int x, int y) noexcept;

/** Stores a 32-bit pixel value (low byte alpha). Not checked: callers stay inside. */
void setPixelUnchecked (SxImageRgbaBytes& image, uint32_t value, int x, int y) noexcept;

/** Release callback for buffers handed over with one: frees with the C allocator. */
void releasePixelBuffer (void* context, void* buffer);

/** Reads and writes a pixel word from its four bytes without casting the pointer. */
inline uint32_t loadPixel (const uint8_t* p) noexcept
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}
inline void storePixel (uint8_t* p, uint32_t v) noexcept
{
    p[0] = (uint8_t) v; p[1] = (uint8_t) (v >> 8); p[2] = (uint8_t) (v >> 16); p[3] = (uint8_t) (v >> 24);
}

//==============================================================================
/** One byte a pixel: masks, grey images and cloud overlays. Always owns its buffer. */
class SxImageAlphaByte : public SxSmartPtr
{
public:
    /** A zero-filled mask; a size below 1 gives a mask without data (0 x 0). */
    SxImageAlphaByte (int width, int height);

    /** (R + G + B) / 3 of every source pixel, truncated; the alpha is ignored. */
    explicit SxImageAlphaByte (const SxImageRgbaBytes& source);

    /** Grey levels of a framework image; see ImageBridges.h. */
    explicit SxImageAlphaByte (const juce::Image& image);

    /** The mask as an opaque grey framework ARGB image; see ImageBridges.h. */
    void toJuceImage (juce::Image& out) const;

    SxImageAlphaByte (const SxImageAlphaByte& other);
    SxImageAlphaByte& operator= (const SxImageAlphaByte&) = delete;
    ~SxImageAlphaByte() override;

    void setRow (const uint8_t* source, int y) noexcept;
    void getRow (uint8_t* destination, int y) const noexcept;

    void copyFrom (const SxImageAlphaByte& source) noexcept;
    void copyRectFrom (const SxImageAlphaByte& source, const FloatRect& rect, const FloatPoint& position) noexcept;

    /** Replaces the buffer with a new owned one (the old one is freed). */
    void adoptBuffer (uint8_t* newData, int newWidth, int newHeight) noexcept;

    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;

    uint64_t getByteCount() const noexcept { return (uint64_t) width * (uint64_t) height; }
};

SxImageAlphaByte* cloneAlphaImage (const SxImageAlphaByte& image);

//==============================================================================
/** Four floats a pixel with the same layout rules; a library facility. */
class SxImageRgbaFloat : public SxSmartPtr
{
public:
    SxImageRgbaFloat();
    SxImageRgbaFloat (int width, int height);
    SxImageRgbaFloat (const SxImageRgbaFloat& other);
    SxImageRgbaFloat& operator= (const SxImageRgbaFloat&) = delete;
    ~SxImageRgbaFloat() override;

    void getPixel (float* out, int x, int y) const noexcept;
    void readPixelIfInside (float* out, int x, int y) const noexcept;
    void setPixel (const float* values, int x, int y) noexcept;
    float* getRowPointer (int y) const noexcept { return pixels + (size_t) y * (size_t) width * 4u; }
    void clear() noexcept;

    void copyFrom (const SxImageRgbaFloat& source) noexcept;
    static void copyRect (SxImageRgbaFloat& destination, const SxImageRgbaFloat& source,
                          const FloatRect& rect, const FloatPoint& position) noexcept;

    float* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool ownsBuffer = false;
};

SxImageRgbaFloat* cloneRgbaFloatImage (const SxImageRgbaFloat& image);

//==============================================================================
/** Zero-filled allocation of count elements of elementSize bytes with the C allocator;
    throws std::bad_alloc when it cannot be satisfied. A count of 0 gives null. A large
    buffer is offered large memory pages (adviseLargePages). */
void* allocateZeroed (uint64_t count, size_t elementSize);

/** Asks the system to back the whole 2 MB pages inside a buffer of at least 8 MB with
    large pages, so that first writing it costs few page faults; a hint only. */
void adviseLargePages (void* buffer, size_t bytes) noexcept;
