#include "stylise/posterize/Posterizer.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace
{
    double lin (int v) { return std::pow (v / 255.0, 2.2); }

    PosterizeLevelTable tableOf (std::initializer_list<int> levels)
    {
        PosterizeLevelTable t {};
        for (int v : levels)
            t[(size_t) v] = v;
        return t;
    }

    int distinctValues (const std::vector<uint8_t>& bytes)
    {
        std::set<uint8_t> values (bytes.begin(), bytes.end());
        return (int) values.size();
    }

    /** An opaque grey ramp from first to last, one value a column. */
    std::unique_ptr<SxImageRgbaBytes> makeGreyRamp (int first, int last)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (last - first + 1, 2);
        for (int y = 0; y < 2; ++y)
            for (int v = first; v <= last; ++v)
            {
                const uint8_t p[4] = { 255, (uint8_t) v, (uint8_t) v, (uint8_t) v };
                image->setPixelBytes (p, v - first, y);
            }
        return image;
    }

    /** A photo-like image with varied alpha, some fully transparent pixels among them. */
    std::unique_ptr<SxImageRgbaBytes> makeMixedImage()
    {
        auto image = std::make_unique<SxImageRgbaBytes> (17, 13);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 17; ++x)
            {
                const uint8_t a = (x + y) % 5 == 0 ? 0 : (uint8_t) (120 + x * 7);
                const uint8_t p[4] = { a, (uint8_t) (x * 15), (uint8_t) (y * 19), (uint8_t) ((x * y * 3) & 0xFF) };
                image->setPixelBytes (p, x, y);
            }
        return image;
    }
}

TEST (Posterizer, NearestAndUpperMapsFollowTheLinearLightRule)
{
    // Brute force from the rule's text for a few level sets, every byte value.
    const PosterizeLevelTable tables[] = { tableOf ({ 0, 255 }), tableOf ({ 0, 40, 100, 255 }),
                                           tableOf ({ 0, 128, 129, 200, 255 }) };
    for (const auto& table : tables)
        for (bool lowerBias : { false, true })
        {
            PosterizeValueMap nearest {}, upper {};
            posterizeNearestMap (table, nearest, lowerBias);
            posterizeUpperMap (table, upper);
            for (int v = 0; v < 256; ++v)
            {
                int b = v, d = v + 1, c = v, below = v - 1;
                while (table[(size_t) b] != b) --b;
                while (d < 256 && table[(size_t) d] != d) ++d;
                if (d == 256) d = b;
                while (c < 256 && table[(size_t) c] != c) ++c;
                while (below >= 0 && table[(size_t) below] != below) --below;
                if (below < 0) below = c;
                const double k = lowerBias ? 0.5 : 1.0;
                EXPECT_EQ (nearest[(size_t) v], (lin (d) - lin (v)) > k * (lin (v) - lin (b)) ? b : d) << v;
                EXPECT_EQ (upper[(size_t) v], 0.5 * (lin (c) - lin (v)) <= lin (v) - lin (below) ? c : below) << v;
                if (table[(size_t) v] == v)
                {
                    EXPECT_EQ (nearest[(size_t) v], v);
                }
            }
        }
}

TEST (Posterizer, OutputLiesInTheFinalLevelsAndTransparentPixelsStayBlack)
{
    for (int levels : { 1, 2, 3, 6, 16, 255, 1000 })
        for (bool dither : { false, true })
        {
            auto image = makeMixedImage();
            const auto original = testimages::bytesOf (*image);
            const PosterizeLevelTable table = posterizeChooseLevels (posterizeHistogram (*image), levels, dither);
            posterizeToLevels (*image, levels, dither);
            const auto out = testimages::bytesOf (*image);
            EXPECT_LE (distinctValues (out), std::clamp (levels, 2, 255)) << levels;

            for (size_t i = 0; i < out.size(); i += 4)
            {
                if (original[i] == 0)
                {
                    EXPECT_EQ (loadPixel (&out[i]), 0u) << "transparent pixel " << i / 4;
                }
                for (size_t c = 0; c < 4; ++c)
                    EXPECT_EQ (table[out[i + c]], out[i + c]) << "levels " << levels << " byte " << i + c;
            }
        }
}

TEST (Posterizer, LevelsIsTheNumberOfOutputValues)
{
    // The reserved ends once came on top of the levels asked for: 2, 4, 8 and 16 gave 3, 5,
    // 9 and 17 values on a full ramp, and 2 and 4 gave 4 and 6 on a ramp from 10 to 245
    // (its alpha 255 and its dark values mapped to 0 adding one each).
    for (const auto& [first, last] : { std::pair { 0, 255 }, std::pair { 10, 245 }, std::pair { 60, 200 } })
        for (int levels : { 2, 3, 4, 8, 16, 40 })
            for (bool dither : { false, true })
            {
                auto image = makeGreyRamp (first, last);
                posterizeToLevels (*image, levels, dither);
                EXPECT_EQ (distinctValues (testimages::bytesOf (*image)), levels)
                    << first << ".." << last << ", " << levels << " levels" << (dither ? ", dithered" : "");
            }

    // An image holding fewer values than asked for keeps them all.
    auto three = makeGreyRamp (100, 101);
    three->setPixelBytes (std::array<uint8_t, 4> { 255, 0, 0, 0 }.data(), 0, 0);
    posterizeToLevels (*three, 16, false);
    EXPECT_EQ (distinctValues (testimages::bytesOf (*three)), 4);   // 0, 100, 101, 255
}

TEST (Posterizer, AllTransparentImageKeepsOnlyTheEndLevels)
{
    SxImageRgbaBytes image (4, 3);
    const PosterizeLevelTable table = posterizeChooseLevels (posterizeHistogram (image), 8);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ (table[(size_t) v] == v, v == 0 || v == 255) << v;
    posterizeToLevels (image, 8, true);
    for (uint8_t b : testimages::bytesOf (image))
        EXPECT_EQ (b, 0);
}

TEST (Posterizer, PixelsUseTheMapOfTheirCheckerboardParity)
{
    for (bool dither : { false, true })
    {
        auto image = makeMixedImage();
        const auto original = testimages::bytesOf (*image);
        const PosterizeLevelTable table = posterizeChooseLevels (posterizeHistogram (*image), 5, dither);
        PosterizeValueMap odd {}, even {};
        posterizeNearestMap (table, odd, dither);
        if (dither)
            posterizeUpperMap (table, even);
        else
            even = odd;
        posterizeToLevels (*image, 5, dither);

        bool parityMatters = false;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
            {
                const size_t i = ((size_t) y * (size_t) image->getWidth() + (size_t) x) * 4;
                const PosterizeValueMap& map = ((x ^ y) & 1) ? odd : even;
                const auto out = testimages::pixelOf (*image, x, y);
                for (size_t c = 0; c < 4; ++c)
                {
                    const int expected = map[original[i]] == 0 ? 0 : map[original[i + c]];
                    EXPECT_EQ (out[c], expected) << x << "," << y << " channel " << c;
                    parityMatters |= odd[original[i + c]] != even[original[i + c]];
                }
            }
        EXPECT_EQ (parityMatters, dither);
    }
}
