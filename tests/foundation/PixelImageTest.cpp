/*
 * Checks the pixel image types: byte order, stride and zero fill of a new RGBA image, reads
 * outside the bounds, borrowed buffers that are never freed, release of row memory, ids, rejected
 * sizes, reference counting, an alpha mask built from colour, copies between images of different
 * sizes with clipping, and the float image. The images come from the constructors or from the
 * testimages helpers, and pixels are compared as four-byte groups.
 */
#include "foundation/PixelImage.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

TEST (PixelImage, ByteOrderStrideAndBounds)
{
    SxImageRgbaBytes image (3, 2);
    // 3 pixels of 4 bytes each make a 12-byte row, and a new image starts with every byte at zero.
    EXPECT_EQ (image.getLineStride(), 12u);
    for (uint64_t i = 0; i < image.getByteCount(); ++i)
        EXPECT_EQ (image.getPixels()[i], 0);

    const FloatRect b = image.getBounds();
    EXPECT_EQ (b, (FloatRect { 0, 0, 3, 2 }));

    // A packed value is A | R << 8 | G << 16 | B << 24: its bytes land A, R, G, B.
    setPixelUnchecked (image, 0x44332211u, 2, 1);
    // Pixel (2, 1) starts at 1 * 12 + 2 * 4 = 20 bytes in.
    const uint8_t* p = image.getPixels() + 1 * 12 + 2 * 4;
    EXPECT_EQ (p[0], 0x11);
    EXPECT_EQ (p[1], 0x22);
    EXPECT_EQ (p[2], 0x33);
    EXPECT_EQ (p[3], 0x44);
    EXPECT_EQ (image.getRowPointer (1), image.getPixels() + 12);
}

TEST (PixelImage, ReadsOutsideTheImage)
{
    std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (4, 3));
    uint8_t out[4] = { 9, 9, 9, 9 };
    // Each point lies one step outside the 4 x 3 gradient: x at -1 or 4, or y at -1 or 3.
    for (auto [x, y] : { std::pair { -1, 0 }, { 4, 0 }, { 0, -1 }, { 0, 3 } })
    {
        image->getPixel (out, x, y);
        // getPixel writes zeros for a point outside, whereas readPixelIfInside leaves the buffer
        // as it was.
        EXPECT_EQ (loadPixel (out), 0u);
        uint8_t kept[4] = { 9, 9, 9, 9 };
        readPixelIfInside (*image, kept, x, y);
        EXPECT_EQ (kept[0], 9);
    }
    std::vector<uint8_t> column (3 * 4, 7);
    // Column 9 lies beyond width 4, so all 3 rows of 4 bytes come back as zeros.
    image->getColumnBytes (column.data(), 9);
    for (auto v : column)
        EXPECT_EQ (v, 0);
}

TEST (PixelImage, ForeignBufferIsNotFreed)
{
    std::vector<uint8_t> buffer (2 * 2 * 4, 0x5A);
    {
        SxImageRgbaBytes wrapped (2, 2, buffer.data());
        EXPECT_FALSE (wrapped.ownsPixels());
        EXPECT_EQ (wrapped.getPixels()[0], 0x5A); // not cleared
        setPixelUnchecked (wrapped, 0x01020304u, 1, 1);
    }
    // Pixel (1, 1) of a 2-wide image starts at 8 + 4 = 12, and the low byte 0x04 is stored first.
    EXPECT_EQ (buffer[12], 0x04); // written through, still alive after the image went
}

// Released rows give back only whole pages inside them: every other byte, of the rows
// around and of a buffer the image does not own, stays as it was.
TEST (PixelImage, ReleasedRowsKeepTheBytesAroundThem)
{
    // The memory filled with 7 covers rows 10..24, that is, from byte 40040 to byte 100100.
    SxImageRgbaBytes image (1001, 40);   // rows of 4004 bytes, not on page boundaries
    std::memset (image.getPixels(), 7, (size_t) image.getByteCount());
    image.releaseRowMemory (10, 25);
    const uint8_t* bytes = image.getPixels();
    const size_t first = (size_t) image.getLineStride() * 10, end = (size_t) image.getLineStride() * 25;
    EXPECT_EQ (std::count (bytes, bytes + first, 7), (std::ptrdiff_t) first);
    EXPECT_EQ (std::count (bytes + end, bytes + image.getByteCount(), 7), (std::ptrdiff_t) (image.getByteCount() - end));
#if defined (__linux__)
    // Only on Linux does the test require the released pages to read back as zeros.
    EXPECT_GT (std::count (bytes + first, bytes + end, 0), 0);   // given back, read as zeros
#endif

    std::vector<uint8_t> buffer (1001 * 40 * 4, 9);
    SxImageRgbaBytes wrapped (1001, 40, buffer.data());
    wrapped.releaseRowMemory (0, 40);
    // Releasing rows of a borrowed buffer leaves every byte at 9.
    EXPECT_EQ (std::count (buffer.begin(), buffer.end(), 9), (std::ptrdiff_t) buffer.size());
}

TEST (PixelImage, IdsAndRejectedSizes)
{
    SxImageRgbaBytes a (1, 1), b (1, 1);
    // Two images built one after the other get ids one apart, and a copy gets an id of its own.
    EXPECT_EQ (b.getId().getIntValue(), a.getId().getIntValue() + 1);
    SxImageRgbaBytes copy (a);
    EXPECT_NE (copy.getId(), a.getId());

    // A zero or negative side gives an image with no pixels and width 0, and a mask whose data is
    // null.
    for (auto [w, h] : { std::pair { 0, 5 }, { 5, 0 }, { -3, 4 }, { 4, -3 } })
    {
        SxImageRgbaBytes image (w, h);
        EXPECT_FALSE (image.hasPixels());
        EXPECT_EQ (image.getWidth(), 0);
        SxImageAlphaByte mask (w, h);
        EXPECT_EQ (mask.data, nullptr);
    }
}

TEST (PixelImage, ReferenceCountDeletesOnLastDrop)
{
    auto* image = new SxImageRgbaBytes (2, 2);
    image->addReference();
    EXPECT_EQ (image->getReferenceCount(), 2);
    image->dropReference();
    EXPECT_EQ (image->getReferenceCount(), 1);
    // The count goes from 1 to 0 and the image is deleted.
    image->dropReference(); // deleted here; ASan reports a leak otherwise
}

TEST (PixelImage, AlphaFromColourAverages)
{
    SxImageRgbaBytes colour (1, 1);
    const uint8_t p[4] = { 77, 10, 20, 31 };
    colour.setPixelBytes (p, 0, 0);
    SxImageAlphaByte mask (colour);
    // Bytes are A, R, G, B, and the mask takes the mean of R, G and B: (10 + 20 + 31) / 3 = 20,
    // with alpha 77 ignored.
    EXPECT_EQ (mask.data[0], 20);
}

TEST (PixelImage, CopyFromDifferentSizes)
{
    std::unique_ptr<SxImageRgbaBytes> source (testimages::makeGradient (4, 4));

    SxImageRgbaBytes small (2, 3);
    // Only the overlap is copied, so the 2 x 3 destination takes the source's top-left corner.
    small.copyFrom (*source);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ (testimages::pixelOf (small, x, y), testimages::pixelOf (*source, x, y));

    SxImageRgbaBytes large (6, 6);
    testimages::fill (large, 1, 2, 3, 4);
    large.copyFrom (*source);
    // Outside the source's 4 x 4 area, the larger destination keeps its fill of 1, 2, 3, 4.
    EXPECT_EQ (testimages::pixelOf (large, 3, 3), testimages::pixelOf (*source, 3, 3));
    EXPECT_EQ (testimages::pixelOf (large, 4, 0), (std::vector<uint8_t> { 1, 2, 3, 4 }));
    EXPECT_EQ (testimages::pixelOf (large, 0, 5), (std::vector<uint8_t> { 1, 2, 3, 4 }));
}

TEST (PixelImage, CopyRectFromClipsToBothImages)
{
    std::unique_ptr<SxImageRgbaBytes> source (testimages::makeGradient (10, 10));

    SxImageRgbaBytes dest (10, 10);
    // Right and bottom are inclusive, so { 0, 0, 9, 9 } covers all 10 x 10. Position (-3, -2)
    // makes dest (x, y) take source (x + 3, y + 2), which fills x 0..6 and y 0..7.
    dest.copyRectFrom (*source, { 0, 0, 9, 9 }, { -3, -2 });
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const bool copied = x <= 6 && y <= 7;
            const auto expected = copied ? testimages::pixelOf (*source, x + 3, y + 2) : std::vector<uint8_t> { 0, 0, 0, 0 };
            EXPECT_EQ (testimages::pixelOf (dest, x, y), expected) << x << "," << y;
        }

    SxImageRgbaBytes full (10, 10);
    full.copyRectFrom (*source, { 0, 0, 9, 9 }, { 0, 0 });
    EXPECT_EQ (testimages::bytesOf (full), testimages::bytesOf (*source));

    // A rectangle that runs off the source and a position off the destination copy only
    // what lies inside both.
    SxImageRgbaBytes small (4, 4);
    // Source 7..12 runs past the source's last index 9, and dest 2.. runs past index 3, so only
    // source 7..8 lands in dest 2..3.
    small.copyRectFrom (*source, { 7, 7, 12, 12 }, { 2, 2 });
    EXPECT_EQ (testimages::pixelOf (small, 2, 2), testimages::pixelOf (*source, 7, 7));
    EXPECT_EQ (testimages::pixelOf (small, 3, 3), testimages::pixelOf (*source, 8, 8));
    EXPECT_EQ (testimages::pixelOf (small, 1, 1), (std::vector<uint8_t> { 0, 0, 0, 0 }));
}

TEST (PixelImage, AlphaCopyRectUsesUntruncatedPosition)
{
    SxImageAlphaByte source (4, 1);
    for (int x = 0; x < 4; ++x)
        source.data[x] = (uint8_t) (10 + x);
    SxImageAlphaByte dest (4, 1);
    // position 1.5 - left 0.5 = 1: the offset comes from the untruncated position.
    dest.copyRectFrom (source, { 0.5f, 0, 3, 0 }, { 1.5f, 0 });
    EXPECT_EQ (dest.data[0], 0);
    EXPECT_EQ (dest.data[1], 10);
    EXPECT_EQ (dest.data[2], 11);
    EXPECT_EQ (dest.data[3], 12);
}

TEST (PixelImage, FloatImage)
{
    SxImageRgbaFloat image (2, 2);
    const float v[4] = { 1, 2, 3, 4 };
    image.setPixel (v, 1, 1);
    float out[4] = { 9, 9, 9, 9 };
    image.getPixel (out, 1, 1);
    EXPECT_EQ (out[3], 4);
    // x = 2 lies outside the 2-wide image, so the read gives zeros.
    image.getPixel (out, 2, 1);
    EXPECT_EQ (out[0], 0);
    std::unique_ptr<SxImageRgbaFloat> clone (cloneRgbaFloatImage (image));
    clone->getPixel (out, 1, 1);
    EXPECT_EQ (out[2], 3);
    // clear sets every value back to zero.
    image.clear();
    image.getPixel (out, 1, 1);
    EXPECT_EQ (out[2], 0);
}
