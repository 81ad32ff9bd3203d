/*
 * Checks the posterizer. posterizeHistogram counts an image's values, and posterizeChooseLevels
 * picks the kept levels from that histogram into a table where a value is a level when it maps to
 * itself. posterizeNearestMap and posterizeUpperMap turn that table into per-byte maps, and
 * posterizeToLevels is checked to apply them. The map tests rebuild the expected maps by brute
 * force from distances in approximate linear light. The image tests check that every output byte
 * is a level, that the count of distinct output values equals the levels asked for up to the
 * values the image holds, and that dithering picks a map by checkerboard parity.
 */
#include "stylise/posterize/Posterizer.h"

#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace
{
    // Approximates a byte value in linear light with a 2.2 power, the scale the level rules
    // measure distances on; 128 gives about 0.22.
    double lin (int v) { return std::pow (v / 255.0, 2.2); }

    PosterizeLevelTable tableOf (std::initializer_list<int> levels)
    {
        // Zero-initialised, so entry 0 maps to itself and 0 is a level of every table built here;
        // each listed value becomes a level by mapping to itself.
        PosterizeLevelTable t {};
        for (int v : levels)
            t[(size_t) v] = v;
        return t;
    }

    // Counts distinct bytes over all four channels, alpha included, so an opaque image always
    // holds 255.
    int distinctValues (const std::vector<uint8_t>& bytes)
    {
        std::set<uint8_t> values (bytes.begin(), bytes.end());
        return (int) values.size();
    }

    /** An opaque grey ramp from first to last, one value a column. */
    std::unique_ptr<SxImageRgbaBytes> makeGreyRamp (int first, int last)
    {
        // Two identical rows of last - first + 1 columns.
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
                // Pixels on every fifth anti-diagonal are fully transparent; the rest have alpha
                // 120 + 7x, from 120 at x = 0 to 232 at x = 16.
                const uint8_t a = (x + y) % 5 == 0 ? 0 : (uint8_t) (120 + x * 7);
                // Blue is x * y * 3 masked to a byte, so it wraps: 16 x 12 x 3 = 576 is stored as
                // 64.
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
                // b is the nearest level at or below v; the zero entry stops the descent at 0. d
                // is the nearest level above v, or b when none lies above. c is the nearest level
                // at or above v, and below is the nearest level strictly below v, or c when none
                // lies below.
                int b = v, d = v + 1, c = v, below = v - 1;
                while (table[(size_t) b] != b) --b;
                while (d < 256 && table[(size_t) d] != d) ++d;
                if (d == 256) d = b;
                while (c < 256 && table[(size_t) c] != c) ++c;
                while (below >= 0 && table[(size_t) below] != below) --below;
                if (below < 0) below = c;
                // The lower bias halves the weight of the distance down, so the upper level wins
                // only when it is at most half as far as the lower one.
                const double k = lowerBias ? 0.5 : 1.0;
                // Without bias the nearer level in linear light wins, and a tie goes to d. With
                // levels {0, 255}, v = 128 lies at 0.22, so the distance up, 0.78, exceeds it and
                // the map gives 0.
                EXPECT_EQ (nearest[(size_t) v], (lin (d) - lin (v)) > k * (lin (v) - lin (b)) ? b : d) << v;
                // The upper map leans the other way: it takes c unless the distance down is less
                // than half the distance up.
                EXPECT_EQ (upper[(size_t) v], 0.5 * (lin (c) - lin (v)) <= lin (v) - lin (below) ? c : below) << v;
                // A level maps to itself in the nearest map because its distance down is zero.
                if (table[(size_t) v] == v)
                {
                    EXPECT_EQ (nearest[(size_t) v], v);
                }
            }
        }
}

TEST (Posterizer, OutputLiesInTheFinalLevelsAndTransparentPixelsStayBlack)
{
    // 1 and 1000 lie outside 2..255; the output may never hold more distinct values than the count
    // clamped to that range.
    for (int levels : { 1, 2, 3, 6, 16, 255, 1000 })
        for (bool dither : { false, true })
        {
            auto image = makeMixedImage();
            const auto original = testimages::bytesOf (*image);
            // The table is chosen from the same histogram and arguments, so each posterised byte
            // can be checked against it.
            const PosterizeLevelTable table = posterizeChooseLevels (posterizeHistogram (*image), levels, dither);
            posterizeToLevels (*image, levels, dither);
            const auto out = testimages::bytesOf (*image);
            EXPECT_LE (distinctValues (out), std::clamp (levels, 2, 255)) << levels;

            for (size_t i = 0; i < out.size(); i += 4)
            {
                if (original[i] == 0)
                {
                    // A pixel that was fully transparent comes out as four zero bytes.
                    EXPECT_EQ (loadPixel (&out[i]), 0u) << "transparent pixel " << i / 4;
                }
                // Every output byte, alpha included, must be a level of the table.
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
                // Each ramp holds last - first + 1 grey values plus alpha 255, so every count
                // asked for is available; the 60..200 ramp holds 142.
                auto image = makeGreyRamp (first, last);
                posterizeToLevels (*image, levels, dither);
                EXPECT_EQ (distinctValues (testimages::bytesOf (*image)), levels)
                    << first << ".." << last << ", " << levels << " levels" << (dither ? ", dithered" : "");
            }

    // An image holding fewer values than asked for keeps them all.
    auto three = makeGreyRamp (100, 101);
    // Making pixel (0, 0) opaque black adds the value 0, leaving four values, fewer than the 16
    // asked for.
    three->setPixelBytes (std::array<uint8_t, 4> { 255, 0, 0, 0 }.data(), 0, 0);
    posterizeToLevels (*three, 16, false);
    EXPECT_EQ (distinctValues (testimages::bytesOf (*three)), 4);   // 0, 100, 101, 255
}

TEST (Posterizer, AllTransparentImageKeepsOnlyTheEndLevels)
{
    SxImageRgbaBytes image (4, 3);
    // With every pixel transparent only 0 and 255 remain levels, even with 8 asked for; this
    // overload takes no dither argument.
    const PosterizeLevelTable table = posterizeChooseLevels (posterizeHistogram (image), 8);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ (table[(size_t) v] == v, v == 0 || v == 255) << v;
    posterizeToLevels (image, 8, true);
    // Every pixel is transparent, so every byte comes out 0.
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
        // odd serves pixels where x ^ y is odd; even gets the upper map when dithering and
        // otherwise a copy of the same nearest map.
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
                    // A pixel whose alpha maps to 0 becomes all zeros; otherwise each channel,
                    // alpha included, goes through the map of its parity.
                    const int expected = map[original[i]] == 0 ? 0 : map[original[i + c]];
                    EXPECT_EQ (out[c], expected) << x << "," << y << " channel " << c;
                    parityMatters |= odd[original[i + c]] != even[original[i + c]];
                }
            }
        // Without dither the maps are equal, so no value may differ between them; with dither at
        // least one value of this image must.
        EXPECT_EQ (parityMatters, dither);
    }
}

namespace
{
    /** An opaque w x h image whose pixel pairs (2i, y) and (2i + 1, y) share the colour
        colour (i, y) gives (R, G, B), so every value stands on both checkerboard phases; a
        colour with alpha 0 makes the pair fully transparent. */
    template <typename Fn>
    std::unique_ptr<SxImageRgbaBytes> makePairs (int w, int h, Fn&& colour)
    {
        auto image = std::make_unique<SxImageRgbaBytes> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // x / 2 gives columns 2i and 2i + 1 the same colour; as neighbours in one row they
                // have opposite parity.
                std::array<uint8_t, 4> p = colour (x / 2, y);
                image->setPixelBytes (p.data(), x, y);
            }
        return image;
    }

    /** The distinct values the image holds: R, G, B and A of every pixel that is not fully
        transparent, 0 for one that is. */
    int valuesHeld (const SxImageRgbaBytes& image)
    {
        std::set<int> values;
        const auto bytes = testimages::bytesOf (image);
        // A fully transparent pixel counts only as 0, whatever its colour bytes, matching what
        // posterizing leaves.
        for (size_t i = 0; i < bytes.size(); i += 4)
            if (bytes[i] == 0)
                values.insert (0);
            else
                values.insert (bytes.begin() + (long) i, bytes.begin() + (long) i + 4);
        return (int) values.size();
    }

    // A repeatable pseudo-random byte: the top 8 bits of a 32-bit multiplicative hash of the mixed
    // inputs, used as noise.
    uint8_t hashByte (int a, int b, int salt) { return (uint8_t) (((a * 73 + b * 151 + salt * 29) * 2654435761u) >> 24); }
}

TEST (Posterizer, ImagesThatAreNotRampsComeOutWithTheLevelsAskedFor)
{
    // Merged levels once left fewer values: 16 gave 15 on an image of 234 values, 6 gave 5
    // on 17, 24 gave 17 on 18, and 16 gave 6 on a mostly dark image with a few bright pixels
    // (its quantiles fell on the same few values).
    struct Image { const char* name; std::unique_ptr<SxImageRgbaBytes> image; };
    std::vector<Image> images;
    images.push_back ({ "photo-like", makePairs (40, 24, [] (int i, int y) -> std::array<uint8_t, 4>
    {
        // Brightness from 50 to 190 from a smooth wave, plus noise from -8 to 8; red sits 30 above
        // green and blue at 0.6 of the light, all clamped to a byte.
        const double light = 120 + 70 * std::sin (i * 0.35) * std::cos (y * 0.21);
        const int noise = hashByte (i, y, 1) % 17 - 8;
        return { 255, (uint8_t) std::clamp ((int) light + noise + 30, 0, 255), (uint8_t) std::clamp ((int) light + noise, 0, 255),
                 (uint8_t) std::clamp ((int) (light * 0.6) + noise, 0, 255) };
    }) });
    images.push_back ({ "photo-like with transparent holes", makePairs (40, 24, [] (int i, int y) -> std::array<uint8_t, 4>
    {
        // Pairs where 7i + 3y is divisible by 11 are transparent but keep the colour bytes 90, 40
        // and 200, which the output must zero and the count must ignore.
        if ((i * 7 + y * 3) % 11 == 0)
            return { 0, 90, 40, 200 };
        const int v = 60 + (i * 9 + y * 5) % 140 + hashByte (i, y, 2) % 9;
        return { 255, (uint8_t) v, (uint8_t) (v / 2 + 40), (uint8_t) (255 - v) };
    }) });
    images.push_back ({ "a few clustered values", makePairs (24, 16, [] (int i, int y) -> std::array<uint8_t, 4>
    {
        static const int centres[] = { 40, 120, 200 };
        // Greys within 2 of 40, 120 or 200 give at most 15 grey values, so with alpha 255 the
        // image holds at most 16.
        const uint8_t v = (uint8_t) (centres[(i + y) % 3] + hashByte (i, y, 3) % 5 - 2);
        return { 255, v, v, v };
    }) });
    images.push_back ({ "a sparse histogram", makePairs (24, 16, [] (int i, int y) -> std::array<uint8_t, 4>
    {
        // Seventeen fixed values, several of them adjacent (50, 51 and 140 to 142), feed red and
        // green; blue draws from the same list by another index.
        static const int values[] = { 3, 9, 27, 50, 51, 90, 140, 141, 142, 200, 230, 254, 17, 77, 111, 180, 181 };
        const uint8_t v = (uint8_t) values[(i * 5 + y * 3) % 17];
        return { 255, v, v, (uint8_t) values[(i + y * 7) % 17] };
    }) });
    images.push_back ({ "mostly dark, a few bright pixels", makePairs (32, 20, [] (int i, int y) -> std::array<uint8_t, 4>
    {
        // Rare bright pairs over a dark base of 0 to 23 in red, half that in green and a third in
        // blue; pair (0, 0) takes the first branch because 53 divides 0.
        if ((i + y * 16) % 53 == 0)
            return { 255, 250, 240, 180 };
        if ((i + y * 16) % 71 == 0)
            return { 255, 160, 200, 255 };
        const uint8_t v = (uint8_t) (hashByte (i, y, 4) % 24);
        return { 255, v, (uint8_t) (v / 2), (uint8_t) (v / 3) };
    }) });

    for (const Image& entry : images)
    {
        // held caps the values any output can hold, so the expected count is the smaller of held
        // and the levels asked for.
        const int held = valuesHeld (*entry.image);
        for (const int levels : { 2, 3, 6, 16, 24, 64, 255 })
            for (const bool dither : { false, true })
            {
                // A fresh copy for each run, so every setting posterizes the untouched original.
                SxImageRgbaBytes image (entry.image->getWidth(), entry.image->getHeight());
                image.copyFrom (*entry.image);
                posterizeToLevels (image, levels, dither);
                const auto out = testimages::bytesOf (image);
                EXPECT_EQ (distinctValues (out), std::min (levels, held))
                    << entry.name << " (" << held << " values), " << levels << " levels" << (dither ? ", dithered" : "");
                // When the image already fits within the levels, posterizing must keep every byte,
                // not merely the count of values.
                if (held <= levels)
                {
                    // Every value kept; fully transparent pixels are transparent black.
                    auto expected = testimages::bytesOf (*entry.image);
                    for (size_t i = 0; i < expected.size(); i += 4)
                        if (expected[i] == 0)
                            std::fill (expected.begin() + (long) i, expected.begin() + (long) i + 4, (uint8_t) 0);
                    EXPECT_EQ (out, expected) << entry.name << ", " << levels << " levels";
                }
            }
    }
}
