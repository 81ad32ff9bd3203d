/*
 * Tests the raw KRA format: a 15-byte header of "KRA" and three 32-bit integers (width, height, a
 * flag of 0 for RGB and 1 for ARGB), then rows of bitmap bytes each padded to lineStrideFor.
 * Images are written and checked byte by byte against their bitmap data, then decoded and compared
 * again. RefusingStream counts write calls to show the writer stops at its first refused write.
 * Damaged headers and short data must give an invalid image both from the codec directly and
 * through loadImageFrom, including from a stream that cannot report its length.
 */
#include "CodecFixtures.h"
#include "foundation/ImageFormats.h"
#include "foundation/KraFormat.h"

#include <gtest/gtest.h>

using namespace codecfixtures;

namespace
{
    std::vector<uint8_t> kraHeader (int32_t width, int32_t height, int32_t flag)
    {
        juce::MemoryOutputStream out;
        out.write ("KRA", 3);
        out.writeInt (width);
        out.writeInt (height);
        out.writeInt (flag);
        return toBytes (out.getMemoryBlock());
    }

    juce::Image decodeKra (const std::vector<uint8_t>& bytes)
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        juce::NamedValueSet properties;
        return RAWJuceImageFormat().decodeImageWithProperties (stream, properties);
    }

    /** A stream that accepts a given number of writes and then refuses. */
    class RefusingStream : public juce::OutputStream
    {
    public:
        // accepted counts down on each call: with 2, calls one and two succeed and the third is
        // refused; attempts counts every call, refused ones included.
        explicit RefusingStream (int writesAccepted) : accepted (writesAccepted) {}
        void flush() override {}
        bool setPosition (juce::int64) override      { return false; }
        juce::int64 getPosition() override            { return (juce::int64) written.getDataSize(); }
        bool write (const void* data, size_t bytes) override
        {
            ++attempts;
            // The && keeps a refused call from touching the captured bytes.
            return accepted-- > 0 && written.write (data, bytes);
        }

        int accepted, attempts = 0;
        juce::MemoryOutputStream written;
    };
}

TEST (CodecKra, SmallImagesRoundTripWithTheirLayout)
{
    struct Case { const char* name; juce::Image::PixelFormat format; int flag; int pixelSize; };
    for (const auto& c : { Case { "RGB", juce::Image::RGB, 0, 3 }, Case { "ARGB", juce::Image::ARGB, 1, 4 } })
    {
        SCOPED_TRACE (c.name);
        juce::Image image (c.format, 3, 2, true);
        {
            const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < 2; ++y)
                for (int i = 0; i < 3 * c.pixelSize; ++i)
                    bitmap.getLinePointer (y)[i] = (juce::uint8) (c.format == juce::Image::ARGB && i % 4 == 3 ? 255 : 16 * y + i + 1);
        }

        RAWJuceImageFormat format;
        juce::MemoryOutputStream out;
        ASSERT_TRUE (format.writeImageWithProperties (image, {}, out));
        const auto bytes = toBytes (out.getMemoryBlock());

        // 15 header bytes and two rows of 12 bytes (RGB: 9 pixel bytes and 3 of padding).
        ASSERT_EQ (bytes.size(), 39u);
        EXPECT_EQ (std::vector<uint8_t> (bytes.begin(), bytes.begin() + 15), kraHeader (3, 2, c.flag));
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 3 * c.pixelSize; ++i)
                EXPECT_EQ (bytes[(size_t) (15 + 12 * y + i)], bitmap.getLinePointer (y)[i]) << y << "," << i;

        const juce::Image back = decodeKra (bytes);
        ASSERT_TRUE (back.isValid());
        EXPECT_EQ (back.getFormat(), c.format);
        const juce::Image::BitmapData read (back, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ (std::memcmp (read.getLinePointer (y), bitmap.getLinePointer (y), (size_t) (3 * c.pixelSize)), 0);
    }

    // A 1-pixel RGB row needs 3 bytes and is padded to 4; 4 RGB pixels fill 12 exactly; an alpha
    // row of width 0 still gets 4.
    EXPECT_EQ (RAWJuceImageFormat::lineStrideFor (false, 1), 4u);
    EXPECT_EQ (RAWJuceImageFormat::lineStrideFor (false, 4), 12u);
    EXPECT_EQ (RAWJuceImageFormat::lineStrideFor (true, 0), 4u);
}

TEST (CodecKra, SingleChannelIsWrittenAsArgb)
{
    // A mask has no KRA layout of its own; it is written as ARGB and its alpha, 90 here, comes
    // back in the alpha channel.
    juce::Image mask (juce::Image::SingleChannel, 2, 1, true);
    mask.setPixelAt (1, 0, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) 90));
    juce::MemoryOutputStream out;
    ASSERT_TRUE (RAWJuceImageFormat().writeImageWithProperties (mask, {}, out));
    const juce::Image back = decodeKra (toBytes (out.getMemoryBlock()));
    ASSERT_TRUE (back.isValid());
    EXPECT_EQ (back.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (back.getPixelAt (1, 0).getAlpha(), 90);
}

TEST (CodecKra, WriteStopsAtTheFirstRefusal)
{
    const juce::Image image (juce::Image::RGB, 3, 2, true);
    // In every case attempts equals accepted + 1, so the refused call is the writer's last one and
    // it reports failure.
    for (int accepted : { 0, 2, 4, 6 })
    {
        RefusingStream stream (accepted);
        EXPECT_FALSE (RAWJuceImageFormat().writeImageWithProperties (image, {}, stream)) << accepted;
        EXPECT_EQ (stream.attempts, accepted + 1) << accepted;
    }
}

TEST (CodecKra, DamagedHeadersAndShortDataGiveNothing)
{
    auto complete = kraHeader (3, 2, 0);
    // A valid 3x2 RGB file: the header and two 12-byte rows of zeros.
    complete.resize (39, 0);

    struct Case { const char* name; std::vector<uint8_t> bytes; };
    std::vector<Case> cases = {
        { "negative width", kraHeader (-3, 2, 0) },
        { "negative height", kraHeader (3, -2, 1) },
        { "zero width", kraHeader (0, 2, 0) },
        { "zero height", kraHeader (3, 0, 0) },
        { "huge width", kraHeader (0x7FFFFFFF, 1, 1) },
        { "huge area", kraHeader (60000, 60000, 1) },
        { "far fewer bytes than the rows", kraHeader (100, 100, 1) },
        { "header cut short", std::vector<uint8_t> (complete.begin(), complete.begin() + 14) },
        { "last row cut short", std::vector<uint8_t> (complete.begin(), complete.end() - 1) },
    };
    for (auto& c : cases)
        if (c.bytes.size() == 15)
            c.bytes.resize (15 + 64, 0x55); // a few pixel bytes, far fewer than the header asks

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (decodeKra (c.bytes).isValid());
        EXPECT_FALSE (loadImageFrom (c.bytes.data(), c.bytes.size()).isValid());
    }

    // The header alone, with no row data, must also be refused.
    EXPECT_FALSE (decodeKra (kraHeader (3, 2, 0)).isValid()); // exactly the 15 header bytes
    EXPECT_TRUE (decodeKra (complete).isValid());

    // A stream that cannot tell its length is read row by row and still refused when short.
    const std::vector<uint8_t> cut (complete.begin(), complete.end() - 1);
    // With a total length of -1 the size cannot be checked before reading, so the missing last
    // byte must be found while reading rows.
    ForwardOnlyStream forward (toBlock (cut));
    juce::NamedValueSet properties;
    EXPECT_FALSE (RAWJuceImageFormat().decodeImageWithProperties (forward, properties).isValid());
}
