/*
 * Implements the three pixel image kinds (four-byte colour images, one-byte masks and four-float
 * images) and the zero-filled allocation behind them. Buffers come from calloc through
 * allocateZeroed and go back with std::free. Colour and float images free a buffer only when their
 * ownsBuffer flag is set, so wrapped foreign memory is left alone. Each colour constructor here
 * takes a fresh id from the shared counter, and a colour image can hand out one lazily made link
 * that hears when the buffer goes and when the image dies. Whole-image copies take the common
 * top-left area, copyRectFrom clips through clipCopyRange, and the static copyRect does no
 * clipping.
 */
#include "PixelImage.h"

#include "ImageLink.h"
#if JUCE_LINUX
 #include <sys/mman.h>
 #include <unistd.h>
#endif

#include "../platform/AppFolders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

// fetch_add returns the value before the increment, so the first id handed out is "1" and ids
// never repeat within a run.
std::atomic<int> gImageIdCounter { 1 };

void* allocateZeroed (uint64_t count, size_t elementSize)
{
    // Constructors pass only sizes that validSize accepted, so a zero count reaches this point
    // only from other callers.
    if (count == 0)
        return nullptr;
    // Keeps count * elementSize inside size_t before the cast below. With a 32-bit size_t, 40000 x
    // 40000 pixels of 4 bytes is 6.4e9 bytes, which is more than 4.29e9, so this throws instead of
    // wrapping.
    if (count > (uint64_t) SIZE_MAX / elementSize)
        throw std::bad_alloc();
    void* p = std::calloc ((size_t) count, elementSize);
    if (p == nullptr)
        throw std::bad_alloc();
    adviseLargePages (p, (size_t) count * elementSize);
    return p;
}

void adviseLargePages (void* buffer, size_t bytes) noexcept
{
   #if JUCE_LINUX && defined (MADV_HUGEPAGE)
    // A photo-sized buffer is touched page by page as it is first written: in 2 MB pages
    // that is a few dozen faults instead of tens of thousands. Only the whole large pages
    // inside the buffer are advised; where the system does not offer them nothing changes.
    constexpr size_t large = (size_t) 2 << 20;
    // Only buffers of at least 8 MB are advised.
    if (buffer == nullptr || bytes < 4 * large)
        return;
    // Rounds the start up and the end down to 2 MB boundaries. A 9 MB buffer at 0x10001000 gives
    // start 0x10200000 and end 0x10800000, so 6 MB is advised.
    const auto start = ((uintptr_t) buffer + large - 1) & ~(uintptr_t) (large - 1);
    const auto end = ((uintptr_t) buffer + bytes) & ~(uintptr_t) (large - 1);
    if (end > start)
        madvise ((void*) start, (size_t) (end - start), MADV_HUGEPAGE);
   #else
    juce::ignoreUnused (buffer, bytes);
   #endif
}

// Has the two-pointer shape of a release callback; the context is ignored.
void releasePixelBuffer (void*, void* buffer) { std::free (buffer); }

namespace
{
    juce::String nextImageId() { return juce::String (gImageIdCounter.fetch_add (1)); }

    bool validSize (int w, int h) noexcept { return w >= 1 && h >= 1; }

    /** The clipped destination range of a rectangle copy; false when nothing is copied. */
    struct CopyRange
    {
        int dx, dy, left, top, right, bottom;
    };

    // dx and dy map source to destination coordinates (destination = source + d). Right and bottom
    // are the smallest of the rectangle's last column or row, the image's last one, and the last
    // one that still maps into the source. Rect (2, 3, 5, 6) to (10, 20) on 100 x 100 images gives
    // dx 8, dy 17, columns 10..13 and rows 20..23.
    bool clipCopyRange (CopyRange& r, int X, int Y, int dx, int dy, const FloatRect& rect,
                        int dstW, int dstH, int srcW, int srcH) noexcept
    {
        r.dx = dx;
        r.dy = dy;
        r.right  = std::min ({ (int) ((float) dx + rect.right),  dstW - 1, srcW + dx - 1 });
        r.bottom = std::min ({ (int) ((float) dy + rect.bottom), dstH - 1, srcH + dy - 1 });
        r.left   = std::max ({ X, 0, dx });
        r.top    = std::max ({ Y, 0, dy });
        return r.top <= r.bottom && r.left <= r.right;
    }
}

//==============================================================================
SxImageRgbaBytes::SxImageRgbaBytes() : id (nextImageId()) {}

// An invalid size still takes an id but leaves a 0 x 0 image without pixels. A failed allocation
// throws out of the constructor.
SxImageRgbaBytes::SxImageRgbaBytes (int w, int h) : id (nextImageId())
{
    if (validSize (w, h))
    {
        pixels = (uint8_t*) allocateZeroed ((uint64_t) w * (uint64_t) h, 4);
        width = w;
        height = h;
        ownsBuffer = true;
    }
}

// ownsBuffer stays false, so neither releaseBuffer nor the destructor frees the wrapped memory. A
// null buffer gives an empty image.
SxImageRgbaBytes::SxImageRgbaBytes (int w, int h, uint8_t* externalPixels) : id (nextImageId())
{
    if (validSize (w, h) && externalPixels != nullptr)
    {
        pixels = externalPixels;
        width = w;
        height = h;
    }
}

// SxSmartPtr is default-constructed, so the copy starts with a reference count of 1 and not with
// other's count. The link and the swapped flag are not carried over.
SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes& other) : SxSmartPtr(), id (nextImageId())
{
    if (other.pixels != nullptr && validSize (other.width, other.height))
    {
        pixels = (uint8_t*) allocateZeroed (other.getPixelCount(), 4);
        width = other.width;
        height = other.height;
        ownsBuffer = true;
        copyFrom (other);
    }
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    // First, so that no framework image made from this one reads it from now on.
    if (link != nullptr)
        link->imageGone();

    // releaseBuffer also notifies the link (bufferGoing) after imageGone above.
    releaseBuffer();
    // The file named after the id in the product folder is removed only for an image marked
    // swapped.
    if (swapped && id.isNotEmpty())
        getProductFolder().getChildFile (id + ".tmp").deleteFile();
}

// The mutex is static, so one lock serves every image. The link is kept in the member, so every
// later call returns the same shared object.
std::shared_ptr<SxImageLink> SxImageRgbaBytes::getLink()
{
    // Copies for the screen may be made from one image on two threads at once.
    static std::mutex creation;
    const std::lock_guard<std::mutex> guard (creation);

    if (link == nullptr)
        link.reset (new SxImageLink (*this));
    return link;
}

void SxImageRgbaBytes::releaseRowMemory (int firstRow, int endRow) noexcept
{
    // Clamps the rows into 0..height; endRow equal to height points just past the last row, which
    // is still a valid end address.
    firstRow = std::max (firstRow, 0);
    endRow = std::min (endRow, height);
    if (pixels == nullptr || ! ownsBuffer || firstRow >= endRow)
        return;
#if JUCE_LINUX
    // Only whole pages inside the rows: the bytes around them may be another row's or the
    // allocator's.
    const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
    // The first row's start is rounded up and the end row's start rounded down to page boundaries.
    // With 4096-byte pages, width 1000 (stride 4000) and rows 0..1 of an aligned buffer, from is p
    // and to is p + 4096, so one page is released.
    const auto from = ((uintptr_t) getRowPointer (firstRow) + page - 1) & ~(page - 1);
    const auto to = (uintptr_t) getRowPointer (endRow) & ~(page - 1);
    if (to > from)
        madvise ((void*) from, to - from, MADV_DONTNEED);
#endif
}

void SxImageRgbaBytes::releaseBuffer() noexcept
{
    // Views of the buffer keep its bytes (an owned buffer is taken over by them).
    if (link != nullptr)
        link->bufferGoing();

    if (ownsBuffer && pixels != nullptr)
        std::free (pixels);
    // Width and height are left as they were; hasPixels() now reports false, and adoptBuffer sets
    // the size again.
    pixels = nullptr;
}

// Ownership of newPixels passes to the image, which later frees it with std::free. A null buffer
// leaves an unowned 0 x 0 image.
void SxImageRgbaBytes::adoptBuffer (uint8_t* newPixels, int newWidth, int newHeight) noexcept
{
    releaseBuffer();
    pixels = newPixels;
    width = newPixels != nullptr ? newWidth : 0;
    height = newPixels != nullptr ? newHeight : 0;
    ownsBuffer = newPixels != nullptr;
}

//==============================================================================
uint8_t* SxImageRgbaBytes::getPixel (uint8_t* out, int x, int y) const noexcept
{
    // The offset is computed in size_t: width 100 and (3, 2) give (200 + 3) * 4 = 812.
    if (x < 0 || y < 0 || x >= width || y >= height)
        std::memset (out, 0, 4);
    else
        std::memcpy (out, pixels + ((size_t) y * (size_t) width + (size_t) x) * 4u, 4);
    return out;
}

void SxImageRgbaBytes::setPixelBytes (const uint8_t* bytes, int x, int y) noexcept
{
    // No bounds check; the caller keeps (x, y) inside.
    std::memcpy (pixels + ((size_t) y * (size_t) width + (size_t) x) * 4u, bytes, 4);
}

void readPixelIfInside (const SxImageRgbaBytes& image, uint8_t* out, int x, int y) noexcept
{
    if (x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight())
        std::memcpy (out, image.getRowPointer (y) + (size_t) x * 4u, 4);
}

void setPixelUnchecked (SxImageRgbaBytes& image, uint32_t value, int x, int y) noexcept
{
    // storePixel writes the low byte first, so the value's low byte lands in byte 0, the alpha.
    storePixel (image.getRowPointer (y) + (size_t) x * 4u, value);
}

void SxImageRgbaBytes::setRow (const uint8_t* source, int y) noexcept
{
    // Copies width * 4 bytes; y must be a valid row.
    std::memcpy (getRowPointer (y), source, (size_t) getLineStride());
}

void SxImageRgbaBytes::getRow (uint8_t* destination, int y) const noexcept
{
    std::memcpy (destination, getRowPointer (y), (size_t) getLineStride());
}

void SxImageRgbaBytes::getColumnBytes (uint8_t* destination, int x) const noexcept
{
    // Goes through getPixel, so a column outside the image yields zeros rather than a read past
    // the buffer.
    for (int y = 0; y < height; ++y)
        getPixel (destination + (size_t) y * 4u, x, y);
}

void SxImageRgbaBytes::getColumn (uint32_t* destination, int x) const noexcept
{
    uint8_t bytes[4];
    for (int y = 0; y < height; ++y)
        destination[y] = loadPixel (getPixel (bytes, x, y));
}

void SxImageRgbaBytes::setColumnBytes (const uint8_t* source, int x) noexcept
{
    // Unlike the getters, x is not checked.
    for (int y = 0; y < height; ++y)
        std::memcpy (getRowPointer (y) + (size_t) x * 4u, source + (size_t) y * 4u, 4);
}

void SxImageRgbaBytes::setColumn (const uint32_t* values, int x) noexcept
{
    for (int y = 0; y < height; ++y)
        storePixel (getRowPointer (y) + (size_t) x * 4u, values[y]);
}

//==============================================================================
void SxImageRgbaBytes::copyFrom (const SxImageRgbaBytes& source) noexcept
{
    // Returning when both share a buffer keeps memcpy from copying a block onto itself.
    if (pixels == nullptr || source.pixels == nullptr || pixels == source.pixels)
        return;
    if (width == source.width && height == source.height)
    {
        std::memcpy (pixels, source.pixels, (size_t) getByteCount());
        return;
    }
    const int w = std::min (width, source.width), h = std::min (height, source.height);
    // Row by row, so each image's own stride is used. Copying 100 x 50 into 80 x 60 copies 50 rows
    // of 80 pixels and leaves rows 50..59 untouched.
    for (int y = 0; y < h; ++y)
        std::memcpy (getRowPointer (y), source.getRowPointer (y), (size_t) w * 4u);
}

void SxImageRgbaBytes::copyRectFrom (const SxImageRgbaBytes& source, const FloatRect& rect,
                                     const FloatPoint& position) noexcept
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;
    const int X = (int) position.x, Y = (int) position.y;
    CopyRange r;
    // dx is the truncated position minus rect.left, truncated again. With position.x 10.7 and left
    // 2.5, X is 10 and dx is int(7.5) = 7.
    const bool any = clipCopyRange (r, X, Y, (int) ((float) X - rect.left), (int) ((float) Y - rect.top),
                                    rect, width, height, source.width, source.height);

    // A rectangle that clips to the whole image at the origin goes through copyFrom, whose single
    // memcpy also skips the same-buffer case. This is checked before the empty-range test.
    if (width == source.width && height == source.height && r.left == 0 && r.top == 0
        && r.right == width - 1 && r.bottom == height - 1 && X == 0 && Y == 0)
    {
        copyFrom (source);
        return;
    }
    if (! any)
        return;
    const size_t bytes = (size_t) (r.right - r.left + 1) * 4u;
    // memmove tolerates overlapping bytes within a row when source and destination share a buffer.
    for (int y = r.top; y <= r.bottom; ++y)
        std::memmove (getRowPointer (y) + (size_t) r.left * 4u,
                      source.getRowPointer (y - r.dy) + (size_t) (r.left - r.dx) * 4u, bytes);
}

void SxImageRgbaBytes::copyRect (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 const FloatRect& rect, const FloatPoint& position) noexcept
{
    // The rectangle is inclusive: left 2 and right 5 give 4 pixels.
    const int count = (int) (rect.right - rect.left + 1.0f);
    if (count <= 0)
        return;
    // Destination row is int(r - top + position.y), so with top 3 and position.y 10, source row 3
    // lands on row 10.
    for (int r = (int) rect.top; (float) r <= rect.bottom; ++r)
        std::memmove (destination.getRowPointer ((int) ((float) r - rect.top + position.y)) + (size_t) (int) position.x * 4u,
                      source.getRowPointer (r) + (size_t) (int) rect.left * 4u, (size_t) count * 4u);
}

// The clone starts with a reference count of 1, and the caller deletes it or drops the reference.
SxImageRgbaBytes* cloneRgbaImage (const SxImageRgbaBytes& image) { return new SxImageRgbaBytes (image); }

//==============================================================================
SxImageAlphaByte::SxImageAlphaByte (int w, int h)
{
    // The mask has no ownership flag; its destructor always frees data.
    if (validSize (w, h))
    {
        data = (uint8_t*) allocateZeroed ((uint64_t) w * (uint64_t) h, 1);
        width = w;
        height = h;
    }
}

// A source without pixels gives size 0, so the loop below runs zero times over a null buffer.
SxImageAlphaByte::SxImageAlphaByte (const SxImageRgbaBytes& source)
    : SxImageAlphaByte (source.hasPixels() ? source.getWidth() : 0, source.hasPixels() ? source.getHeight() : 0)
{
    const uint64_t count = getByteCount();
    const uint8_t* s = source.getPixels();
    // Bytes 1..3 are R, G and B. (A, 10, 20, 31) gives 61 / 3 = 20, and the largest sum, 765,
    // gives 255.
    for (uint64_t i = 0; i < count; ++i, s += 4)
        data[i] = (uint8_t) ((s[1] + s[2] + s[3]) / 3);
}

// Equal sizes, so copyFrom does one block copy.
SxImageAlphaByte::SxImageAlphaByte (const SxImageAlphaByte& other)
    : SxImageAlphaByte (other.data != nullptr ? other.width : 0, other.data != nullptr ? other.height : 0)
{
    copyFrom (other);
}

SxImageAlphaByte::~SxImageAlphaByte() { std::free (data); }

void SxImageAlphaByte::adoptBuffer (uint8_t* newData, int newWidth, int newHeight) noexcept
{
    // The old buffer is freed unconditionally, since masks always own their data.
    std::free (data);
    data = newData;
    width = newData != nullptr ? newWidth : 0;
    height = newData != nullptr ? newHeight : 0;
}

void SxImageAlphaByte::setRow (const uint8_t* source, int y) noexcept
{
    std::memcpy (data + (size_t) y * (size_t) width, source, (size_t) width);
}

void SxImageAlphaByte::getRow (uint8_t* destination, int y) const noexcept
{
    std::memcpy (destination, data + (size_t) y * (size_t) width, (size_t) width);
}

void SxImageAlphaByte::copyFrom (const SxImageAlphaByte& source) noexcept
{
    if (data == nullptr || source.data == nullptr || data == source.data)
        return;
    if (width == source.width && height == source.height)
    {
        std::memcpy (data, source.data, (size_t) getByteCount());
        return;
    }
    const int w = std::min (width, source.width), h = std::min (height, source.height);
    for (int y = 0; y < h; ++y)
        std::memcpy (data + (size_t) y * (size_t) width, source.data + (size_t) y * (size_t) source.width, (size_t) w);
}

void SxImageAlphaByte::copyRectFrom (const SxImageAlphaByte& source, const FloatRect& rect,
                                     const FloatPoint& position) noexcept
{
    if (data == nullptr || source.data == nullptr)
        return;
    // Unlike the colour copy, the offsets come from the untruncated position.
    const int X = (int) position.x, Y = (int) position.y;
    CopyRange r;
    // With position.x 10.7 and left 2.5, dx is int(8.2) = 8 here, against 7 in the colour copy.
    const bool any = clipCopyRange (r, X, Y, (int) (position.x - rect.left), (int) (position.y - rect.top),
                                    rect, width, height, source.width, source.height);

    if (width == source.width && height == source.height && r.left == 0 && r.top == 0
        && r.right == width - 1 && r.bottom == height - 1 && X == 0 && Y == 0)
    {
        copyFrom (source);
        return;
    }
    if (! any)
        return;
    for (int y = r.top; y <= r.bottom; ++y)
        std::memmove (data + (size_t) y * (size_t) width + (size_t) r.left,
                      source.data + (size_t) (y - r.dy) * (size_t) source.width + (size_t) (r.left - r.dx),
                      (size_t) (r.right - r.left + 1));
}

SxImageAlphaByte* cloneAlphaImage (const SxImageAlphaByte& image) { return new SxImageAlphaByte (image); }

//==============================================================================
SxImageRgbaFloat::SxImageRgbaFloat() = default;

// Four floats per pixel, so the element count is w * h * 4.
SxImageRgbaFloat::SxImageRgbaFloat (int w, int h)
{
    if (validSize (w, h))
    {
        pixels = (float*) allocateZeroed ((uint64_t) w * (uint64_t) h * 4u, sizeof (float));
        width = w;
        height = h;
        ownsBuffer = true;
    }
}

SxImageRgbaFloat::SxImageRgbaFloat (const SxImageRgbaFloat& other)
    : SxImageRgbaFloat (other.pixels != nullptr ? other.width : 0, other.pixels != nullptr ? other.height : 0)
{
    copyFrom (other);
}

SxImageRgbaFloat::~SxImageRgbaFloat()
{
    // A pixels pointer set from outside with ownsBuffer false is not freed.
    if (ownsBuffer)
        std::free (pixels);
}

void SxImageRgbaFloat::getPixel (float* out, int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        std::memset (out, 0, 4 * sizeof (float));
    else
        std::memcpy (out, getRowPointer (y) + (size_t) x * 4u, 4 * sizeof (float));
}

// Outside the image, out keeps its previous contents.
void SxImageRgbaFloat::readPixelIfInside (float* out, int x, int y) const noexcept
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        std::memcpy (out, getRowPointer (y) + (size_t) x * 4u, 4 * sizeof (float));
}

// Unchecked, like setPixelBytes.
void SxImageRgbaFloat::setPixel (const float* values, int x, int y) noexcept
{
    std::memcpy (getRowPointer (y) + (size_t) x * 4u, values, 4 * sizeof (float));
}

void SxImageRgbaFloat::clear() noexcept
{
    if (pixels != nullptr)
        std::memset (pixels, 0, (size_t) width * (size_t) height * 4u * sizeof (float));
}

void SxImageRgbaFloat::copyFrom (const SxImageRgbaFloat& source) noexcept
{
    if (pixels == nullptr || source.pixels == nullptr || pixels == source.pixels)
        return;
    // There is no equal-size block copy here; the common area is always copied row by row.
    const int w = std::min (width, source.width), h = std::min (height, source.height);
    for (int y = 0; y < h; ++y)
        std::memcpy (getRowPointer (y), source.getRowPointer (y), (size_t) w * 4u * sizeof (float));
}

void SxImageRgbaFloat::copyRect (SxImageRgbaFloat& destination, const SxImageRgbaFloat& source,
                                 const FloatRect& rect, const FloatPoint& position) noexcept
{
    // The same traversal as the byte copyRect, moving 16 bytes per pixel.
    const int count = (int) (rect.right - rect.left + 1.0f);
    if (count <= 0)
        return;
    for (int r = (int) rect.top; (float) r <= rect.bottom; ++r)
        std::memmove (destination.getRowPointer ((int) ((float) r - rect.top + position.y)) + (size_t) (int) position.x * 4u,
                      source.getRowPointer (r) + (size_t) (int) rect.left * 4u, (size_t) count * 4u * sizeof (float));
}

SxImageRgbaFloat* cloneRgbaFloatImage (const SxImageRgbaFloat& image) { return new SxImageRgbaFloat (image); }
