/*
 * Tests readTiffFile by writing TIFF files with libtiff and reading them back. writeTiff turns a
 * list of Page descriptions into one directory per page; the fixture's write puts them in a single
 * scratch file, which TearDown deletes, and returns the reader's image and optional resolution.
 * Pixels are compared through the test image helpers, whose pixel vectors hold alpha first, then
 * red, green and blue. The last test feeds hand-built and foreign bytes and expects null.
 */
#include "foundation/TiffReader.h"
#include "ExifTestBlocks.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <array>
#include <vector>

using namespace exiftest;

namespace
{
    /** One page for writeTiff: samples interleaved, top row first. */
    struct Page
    {
        Page (int w, int h, int s, int b, uint16_t e = EXTRASAMPLE_UNASSALPHA)
            : width (w), height (h), samples (s), bits (b), extra (e) {}

        int width, height, samples, bits;
        uint16_t extra;                            // meaning of a fourth sample
        std::vector<uint16_t> values;              // width * height * samples
        float resolution = 0;                      // 0: no resolution tags
        uint16_t planar = PLANARCONFIG_CONTIG;
        uint16_t compression = COMPRESSION_NONE;
        uint32_t rowsPerStrip = 0;                 // 0: one strip
    };

    /** Writes the pages with libtiff. */
    void writeTiff (const juce::File& file, const std::vector<Page>& pages)
    {
        // Opening with "w" truncates, so the fixture can rewrite the same file; ASSERT_NE returns
        // from writeTiff when the open fails.
        TIFF* t = TIFFOpen (file.getFullPathName().toRawUTF8(), "w");
        ASSERT_NE (t, nullptr);
        for (auto& p : pages)
        {
            TIFFSetField (t, TIFFTAG_IMAGEWIDTH, (uint32_t) p.width);
            TIFFSetField (t, TIFFTAG_IMAGELENGTH, (uint32_t) p.height);
            TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) p.samples);
            TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, (uint16_t) p.bits);
            TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField (t, TIFFTAG_PLANARCONFIG, p.planar);
            TIFFSetField (t, TIFFTAG_COMPRESSION, p.compression);
            TIFFSetField (t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
            TIFFSetField (t, TIFFTAG_ROWSPERSTRIP, p.rowsPerStrip > 0 ? p.rowsPerStrip : (uint32_t) p.height);
            // Only four-sample pages declare an extra sample; its kind decides how the reader must
            // treat the fourth value.
            if (p.samples == 4)
                TIFFSetField (t, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, &p.extra);
            if (p.resolution > 0)
            {
                TIFFSetField (t, TIFFTAG_XRESOLUTION, p.resolution);
                // The vertical resolution is half the horizontal one so a test can tell the two
                // axes apart.
                TIFFSetField (t, TIFFTAG_YRESOLUTION, p.resolution / 2);
                TIFFSetField (t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            }
            // Contiguous: one plane of all samples; separate: one plane a sample.
            const bool separate = p.planar == PLANARCONFIG_SEPARATE;
            const size_t planeSamples = separate ? 1 : (size_t) p.samples;
            // Separate planes write every row of plane 0 before plane 1, so scanlines reach
            // libtiff in the order its strips are laid out.
            for (int plane = 0; plane < (separate ? p.samples : 1); ++plane)
            {
                for (int y = 0; y < p.height; ++y)
                {
                    // Row bytes: a 16-wide page of 4 samples at 16 bits needs 16 x 4 x 2 = 128
                    // contiguous, or 16 x 1 x 2 = 32 per separate plane.
                    std::vector<uint8_t> row ((size_t) p.width * planeSamples * (size_t) (p.bits / 8));
                    for (size_t i = 0; i < (size_t) p.width * planeSamples; ++i)
                    {
                        // Contiguous: i counts samples along the row, so i / samples is the column
                        // and i % samples the sample; separate: each i is a column and the plane
                        // picks the sample. values is indexed as pixel x samples + sample.
                        const size_t pixel = (size_t) y * (size_t) p.width + i / planeSamples;
                        const size_t sample = separate ? (size_t) plane : i % planeSamples;
                        const uint16_t v = p.values[pixel * (size_t) p.samples + sample];
                        // 16-bit values are copied in host byte order, the order libtiff expects
                        // in the scanline buffers it is given.
                        if (p.bits == 8)
                            row[i] = (uint8_t) v;
                        else
                            std::memcpy (&row[i * 2], &v, 2);
                    }
                    ASSERT_EQ (TIFFWriteScanline (t, row.data(), (uint32_t) y, (uint16_t) plane), 1);
                }
            }
            TIFFWriteDirectory (t);
        }
        TIFFClose (t);
    }

    class TiffReaderTest : public ::testing::Test
    {
    protected:
        void TearDown() override { file.deleteFile(); }

        std::unique_ptr<SxImageRgbaBytes> write (const std::vector<Page>& pages, TiffResolution* resolution = nullptr)
        {
            writeTiff (file, pages);
            // Every call writes and reads the same file, so each write replaces the previous file.
            return readTiffFile (file.getFullPathName(), resolution);
        }

        juce::File file = scratchFolder().getNonexistentChildFile ("scan", ".tif");
    };
}

TEST_F (TiffReaderTest, EightBitRgbComesOutTopRowFirstWithItsResolution)
{
    // The gradient is the expected image; its colour bytes, indices 1 to 3 after alpha, become the
    // page's samples in row order.
    std::unique_ptr<SxImageRgbaBytes> expected (testimages::makeGradient (5, 3));
    Page page (5, 3, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 1; c < 4; ++c)
                page.values.push_back (testimages::pixelOf (*expected, x, y)[(size_t) c]);
    page.resolution = 300;

    TiffResolution resolution;
    auto image = write ({ page }, &resolution);
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (testimages::bytesOf (*image), testimages::bytesOf (*expected));
    EXPECT_EQ (resolution.x, 300.0f);
    EXPECT_EQ (resolution.y, 150.0f);

    // Without resolution tags the reader must report 72 on both axes.
    page.resolution = 0;
    ASSERT_NE (write ({ page }, &resolution), nullptr);
    EXPECT_EQ (resolution.x, 72.0f);
    EXPECT_EQ (resolution.y, 72.0f);
}

TEST_F (TiffReaderTest, AssociatedAlphaComesOutStraight)
{
    // Associated alpha stores the colours premultiplied; they are divided again.
    const int straight[][4] = { { 200, 100, 50, 255 }, { 200, 100, 50, 128 }, { 255, 255, 255, 64 }, { 90, 80, 70, 0 } };
    Page page (4, 1, 4, 8, EXTRASAMPLE_ASSOCALPHA);
    for (auto& p : straight)
        for (int c = 0; c < 4; ++c)
            page.values.push_back ((uint16_t) (c < 3 ? p[c] * p[3] / 255 : p[c]));

    auto image = write ({ page });
    ASSERT_NE (image, nullptr);
    for (int x = 0; x < 4; ++x)
    {
        const auto px = testimages::pixelOf (*image, x, 0);
        const int a = straight[x][3];
        EXPECT_EQ (px[0], a);
        for (int c = 0; c < 3; ++c)
        {
            // Premultiplied storage loses precision below full alpha: within 255 / a.
            const int expected = a == 0 ? 0 : straight[x][c];
            // The tolerance 255 / a + 1 is 2 at alpha 128, enough for 100 undone at 128 giving
            // about 199 against 200; transparent pixels must read exactly 0.
            EXPECT_NEAR (px[(size_t) c + 1], expected, a == 0 ? 0 : 255 / a + 1) << "pixel " << x;
        }
    }
}

TEST_F (TiffReaderTest, UnassociatedAlphaKeepsTheStoredColours)
{
    // An alpha ramp 0..255 over distinct colours: pixel i is R = i, G = 255 - i,
    // B = 7i + 3 (mod 256), alpha = i. 16-bit files store each value v as v x 256, which
    // comes back to 8 bits differently by rounding and by shifting.
    const auto samplesOf = [] (int i) { return std::array<int, 4> { i, 255 - i, (i * 7 + 3) & 255, i }; };

    struct Layout { const char* name; int bits; uint16_t planar; uint16_t compression; uint32_t rowsPerStrip; };
    const Layout layouts[] = {
        { "8-bit contiguous", 8, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 0 },
        { "8-bit separate planes", 8, PLANARCONFIG_SEPARATE, COMPRESSION_NONE, 0 },
        { "8-bit LZW strips of 3 rows", 8, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 3 },
        { "16-bit contiguous", 16, PLANARCONFIG_CONTIG, COMPRESSION_NONE, 0 },
        { "16-bit separate planes, deflate strips of 5 rows", 16, PLANARCONFIG_SEPARATE, COMPRESSION_ADOBE_DEFLATE, 5 },
    };
    for (auto& l : layouts)
    {
        SCOPED_TRACE (l.name);
        Page page (16, 16, 4, l.bits);
        page.planar = l.planar;
        page.compression = l.compression;
        page.rowsPerStrip = l.rowsPerStrip;
        Page opaque (16, 16, 3, l.bits);
        for (int i = 0; i < 256; ++i)
        {
            const auto samples = samplesOf (i);
            for (int c = 0; c < 4; ++c)
            {
                // 16-bit layouts store v x 256, so 128 is stored as 32768; its 8-bit reading can
                // differ between rounding and shifting, hence the opaque reference image.
                const auto v = (uint16_t) (l.bits == 8 ? samples[(size_t) c] : samples[(size_t) c] * 256);
                page.values.push_back (v);
                if (c < 3)
                    opaque.values.push_back (v);
            }
        }

        // The opaque file's colours through the RGBA interface are the reference (for
        // 8 bits, the stored values themselves); alpha samples equal the red ones.
        const auto reference = write ({ opaque });
        ASSERT_NE (reference, nullptr);
        const auto image = write ({ page });
        ASSERT_NE (image, nullptr);

        for (int i = 0; i < 256; ++i)
        {
            const auto px = testimages::pixelOf (*image, i % 16, i / 16);
            const auto ref = testimages::pixelOf (*reference, i % 16, i / 16);
            if (l.bits == 8)
            {
                ASSERT_EQ (ref[1], i);
            }
            // Alpha must equal the red reading, since both samples are i, with the colours as
            // stored; pixel 0 has alpha 0 and must come out all zero.
            const auto expected = ref[1] == 0 ? std::vector<uint8_t> (4, 0) : std::vector<uint8_t> { ref[1], ref[1], ref[2], ref[3] };
            EXPECT_EQ (px, expected) << "pixel " << i;
        }
    }
}

TEST_F (TiffReaderTest, SixteenBitIsConvertedAndTheFirstPageOpens)
{
    Page deep (2, 2, 3, 16);
    // v x 257 is the exact 16-bit form of 8-bit v, so pixel i holds 8-bit samples 60i, 60i + 20
    // and 60i + 40 from values 3i to 3i + 2, with opaque alpha 255.
    for (int i = 0; i < 12; ++i)
        deep.values.push_back ((uint16_t) (i * 20 * 257));
    Page second (3, 1, 3, 8);
    // The 3 x 1 second page must be ignored: the result keeps the first page's 2 x 2 size.
    second.values.assign (9, 7);

    auto image = write ({ deep, second });
    ASSERT_NE (image, nullptr);
    ASSERT_EQ (image->getWidth(), 2);
    ASSERT_EQ (image->getHeight(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (testimages::pixelOf (*image, i % 2, i / 2),
                   (std::vector<uint8_t> { 255, (uint8_t) (i * 60), (uint8_t) (i * 60 + 20), (uint8_t) (i * 60 + 40) }));
}

TEST_F (TiffReaderTest, BadFilesGiveNull)
{
    // A hand-made 2 x 2 RGB strip image whose size tags the cases change.
    const auto build = [] (uint32_t width, uint32_t height, uint32_t stripOffset)
    {
        TiffBuilder t (false);
        t.addDirectory ({ t.longValue (256, width), t.longValue (257, height), t.shortValue (258, 8),
                          t.shortValue (259, 1), t.shortValue (262, 2), t.longValue (273, stripOffset),
                          t.shortValue (277, 3), t.longValue (278, height), t.longValue (279, 12) });
        // The 12 appended bytes are the 2 x 2 x 3 samples of the single strip.
        t.append (Bytes (12, 0x80));
        return t.bytes;
    };
    // Strip offset = 8-byte header + 2-byte entry count + 9 entries of 12 bytes + 4-byte
    // next-directory offset = 122, the first byte after the directory.
    const uint32_t pixels = 8 + 2 + 9 * 12 + 4;
    const auto good = writeTempFile (build (2, 2, pixels), "good.tif");
    EXPECT_NE (readTiffFile (good.getFullPathName()), nullptr);
    good.deleteFile();

    struct Case { const char* name; Bytes bytes; };
    // 65536 x 65536 is exactly 2^32, which a 32-bit pixel count wraps to 0, and 65535 x 65535 is
    // just below it; every size case keeps the same 12-byte strip and must be refused.
    const Case cases[] = {
        { "zero width", build (0, 2, pixels) },
        { "zero height", build (2, 0, pixels) },
        { "2^32 pixels", build (65536, 65536, pixels) },
        { "just below 2^32 pixels", build (65535, 65535, pixels) },
        { "a side above 65535", build (65536, 1, pixels) },
        { "largest sizes", build (0xFFFFFFFF, 0xFFFFFFFF, pixels) },
        { "header only", Bytes { 'I', 'I', 42, 0, 8, 0, 0, 0 } },
        { "a PNG named .tif", Bytes { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' } },
        { "empty", Bytes {} },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto f = writeTempFile (c.bytes, "bad.tif");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ (readTiffFile (f.getFullPathName()), nullptr);
        ::testing::internal::GetCapturedStderr();
        f.deleteFile();
    }
    ::testing::internal::CaptureStderr();
    // A path in a folder that does not exist must also give null.
    EXPECT_EQ (readTiffFile ("/nonexistent-folder/scan.tif"), nullptr);
    ::testing::internal::GetCapturedStderr();
}
