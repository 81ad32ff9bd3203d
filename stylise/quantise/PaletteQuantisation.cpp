/*
 * Reduces RGBA images to a palette of at most 256 colours through libimagequant. Pixels are held
 * alpha first (A, R, G, B), so each image is reordered into the library's R, G, B, A order in a
 * buffer of its own. A palette is searched on a histogram of the image, or of a 250 x 250 resample
 * of it; the full image is then remapped, and each pixel's R, G and B are replaced from the
 * palette while its alpha stays. Library handles are held in unique_ptrs with deleters, so every
 * early return frees them. Failing settings, library errors, out-of-range indices and
 * std::bad_alloc all end in false.
 */
#include "PaletteQuantisation.h"

#include "foundation/PixelOps.h"

#include <libimagequant.h>

#include <memory>
#include <new>

namespace
{
    // The same gamma (about 1 / 2.2) is passed when describing an image and as the output gamma of
    // a result, so both sides of the remap use one curve.
    constexpr double kGamma = 0.45455;
    constexpr int kSpeed = 6;
    // An image with either side of 500 or more is shrunk to 250 x 250 for the palette search,
    // aspect not kept: 800 x 300 becomes 250 x 250, while 499 x 499 is searched as it is.
    constexpr int kHistogramSide = 250;
    constexpr int kResampleFrom = 500;

    // Each deleter calls the library's matching destroy function when its unique_ptr goes out of
    // scope.
    struct AttrDeleter      { void operator() (liq_attr* p) const noexcept      { liq_attr_destroy (p); } };
    struct ImageDeleter     { void operator() (liq_image* p) const noexcept     { liq_image_destroy (p); } };
    struct ResultDeleter    { void operator() (liq_result* p) const noexcept    { liq_result_destroy (p); } };
    struct HistogramDeleter { void operator() (liq_histogram* p) const noexcept { liq_histogram_destroy (p); } };

    using Attr = std::unique_ptr<liq_attr, AttrDeleter>;
    using Image = std::unique_ptr<liq_image, ImageDeleter>;
    using Result = std::unique_ptr<liq_result, ResultDeleter>;
    using Histogram = std::unique_ptr<liq_histogram, HistogramDeleter>;

    /** The image's pixels in the library's R, G, B, A order, in a buffer of their own. */
    std::vector<uint8_t> toRgbaBytes (const SxImageRgbaBytes& image)
    {
        // The loop steps 4 bytes per pixel over getPixels() as one block of getByteCount() bytes;
        // source bytes (A, R, G, B) become (R, G, B, A).
        std::vector<uint8_t> rgba ((size_t) image.getByteCount());
        const uint8_t* s = image.getPixels();
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            rgba[i] = s[i + 1];
            rgba[i + 1] = s[i + 2];
            rgba[i + 2] = s[i + 3];
            rgba[i + 3] = s[i];
        }
        return rgba;
    }

    /** Options shared by every call: no quality limit, speed 6. */
    Attr makeAttributes (int colours)
    {
        Attr attr (liq_attr_create());
        // A null handle or any setting the library rejects gives null, which each caller takes as
        // failure; quality 0..100 sets no minimum the result must reach.
        if (attr == nullptr
            || liq_set_max_colors (attr.get(), colours) != LIQ_OK
            || liq_set_speed (attr.get(), kSpeed) != LIQ_OK
            || liq_set_quality (attr.get(), 0, 100) != LIQ_OK)
            return nullptr;
        return attr;
    }

    Image describe (liq_attr* attr, std::vector<uint8_t>& rgba, int width, int height)
    {
        // In every caller the rgba buffer is declared before the returned Image, so the buffer is
        // destroyed after the image that describes it.
        return Image (liq_image_create_rgba (attr, rgba.data(), width, height, kGamma));
    }

    /** The palette search on the histogram source: the image itself, or its 250 x 250
        bilinear resample when a side is 500 or more. */
    Result searchPalette (liq_attr* attr, const SxImageRgbaBytes& image)
    {
        std::vector<uint8_t> rgba;
        int w = image.getWidth(), h = image.getHeight();
        if (w >= kResampleFrom || h >= kResampleFrom)
        {
            SxImageRgbaBytes small (kHistogramSide, kHistogramSide);
            // Maps the source corners (0, 0) to (w - 1, h - 1) onto the corners of the 250 x 250
            // image.
            drawScaled (small, image, { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) },
                        { 0.0f, 0.0f, kHistogramSide - 1.0f, kHistogramSide - 1.0f }, 1);
            rgba = toRgbaBytes (small);
            w = h = kHistogramSide;
        }
        else
        {
            rgba = toRgbaBytes (image);
        }

        // The histogram gets this one image only, and the palette comes from quantizing that
        // histogram.
        Image source = describe (attr, rgba, w, h);
        Histogram histogram (liq_histogram_create (attr));
        if (source == nullptr || histogram == nullptr
            || liq_histogram_add_image (histogram.get(), attr, source.get()) != LIQ_OK)
            return nullptr;

        liq_result* found = nullptr;
        if (liq_histogram_quantize (histogram.get(), attr, &found) != LIQ_OK)
            return nullptr;
        return Result (found);
    }

    /** Remaps the whole image with the result's palette; false when the library fails.
        indices gets one palette index per pixel. */
    bool remapIndices (liq_result* result, liq_attr* attr, const SxImageRgbaBytes& image,
                       bool dither, std::vector<uint8_t>& indices)
    {
        // The remap always uses the full-size image, even when the palette was searched on the
        // resample.
        std::vector<uint8_t> rgba = toRgbaBytes (image);
        Image target = describe (attr, rgba, image.getWidth(), image.getHeight());
        // Dithering is the library's full level or none.
        if (target == nullptr
            || liq_set_dithering_level (result, dither ? 1.0f : 0.0f) != LIQ_OK
            || liq_set_output_gamma (result, kGamma) != LIQ_OK)
            return false;
        // One palette index byte per pixel, in the same order as the pixels.
        indices.assign ((size_t) image.getPixelCount(), 0);
        return liq_write_remapped_image (result, target.get(), indices.data(), indices.size()) == LIQ_OK;
    }

    /** Every pixel keeps its alpha and takes R, G, B of colours[index]. */
    void writeIndexed (SxImageRgbaBytes& image, const std::vector<uint8_t>& indices,
                       const std::vector<uint32_t>& colours)
    {
        // Only bytes 1 to 3 are written; byte 0, the alpha, keeps its value.
        uint8_t* p = image.getPixels();
        for (size_t i = 0; i < indices.size(); ++i, p += 4)
        {
            const uint32_t c = colours[indices[i]];
            // For a packed 0x332211FF, p[1] = 0x11 (R), p[2] = 0x22 (G), p[3] = 0x33 (B).
            p[1] = (uint8_t) (c >> 8);
            p[2] = (uint8_t) (c >> 16);
            p[3] = (uint8_t) (c >> 24);
        }
    }

    uint32_t packOpaque (const liq_color& c) noexcept
    {
        // The palette entry's alpha is dropped and the low byte is set to 0xFF.
        return 0xFFu | ((uint32_t) c.r << 8) | ((uint32_t) c.g << 16) | ((uint32_t) c.b << 24);
    }

    std::vector<uint32_t> paletteOf (liq_result* result)
    {
        std::vector<uint32_t> colours;
        if (const liq_palette* palette = liq_get_palette (result))
            for (unsigned i = 0; i < palette->count; ++i)
                colours.push_back (packOpaque (palette->entries[i]));
        return colours;
    }

    int brightnessOf (uint32_t c) noexcept
    {
        // R + G + B, from 0 to 765; alpha does not count.
        return (int) ((c >> 8) & 0xFF) + (int) ((c >> 16) & 0xFF) + (int) ((c >> 24) & 0xFF);
    }

    /** The given colour closest to c in R, G, B and alpha. */
    uint32_t nearestGiven (uint32_t c, const std::vector<uint32_t>& given) noexcept
    {
        // front() needs a non-empty list; both callers return early on an empty palette. Distances
        // are summed over all four bytes, alpha included, and on a tie the earlier colour wins.
        uint32_t best = given.front();
        long bestDistance = -1;
        for (uint32_t g : given)
        {
            long d = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const long diff = (long) ((c >> shift) & 0xFF) - (long) ((g >> shift) & 0xFF);
                d += diff * diff;
            }
            if (bestDistance < 0 || d < bestDistance)
            {
                bestDistance = d;
                best = g;
            }
        }
        return best;
    }

    bool quantizeChecked (SxImageRgbaBytes& image, int colours, bool dither)
    {
        Attr attr = makeAttributes (colours);
        if (attr == nullptr)
            return false;
        Result result = searchPalette (attr.get(), image);
        if (result == nullptr)
            return false;
        const std::vector<uint32_t> palette = paletteOf (result.get());
        std::vector<uint8_t> indices;
        if (palette.empty() || ! remapIndices (result.get(), attr.get(), image, dither, indices))
            return false;
        // Checked before writeIndexed, which indexes the palette with no bounds check.
        for (uint8_t index : indices)
            if (index >= palette.size())
                return false;
        writeIndexed (image, indices, palette);
        return true;
    }
}

//==============================================================================
bool quantizeToPalette (SxImageRgbaBytes& image, int colours, bool dither)
{
    // Outside 2..256 colours, or with no pixels, nothing is changed.
    if (colours < 2 || colours > 256 || ! image.hasPixels())
        return false;
    try
    {
        return quantizeChecked (image, colours, dither);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool quantizeMaskToPalette (SxImageAlphaByte& mask, int colours, bool dither)
{
    // The mask is copied into grey pixels, quantized, and written back; if quantizing fails the
    // mask is left unchanged. The try here covers allocating the grey image.
    if (mask.data == nullptr)
        return false;
    try
    {
        SxImageRgbaBytes grey (mask.width, mask.height);
        copyGreyFromAlphaImage (grey, mask);
        if (! quantizeToPalette (grey, colours, dither))
            return false;
        setFromGrey (mask, grey);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool remapToGivenPalette (SxImageRgbaBytes& image, const std::vector<uint32_t>& palette, bool dither)
{
    if (palette.empty() || palette.size() > 256 || ! image.hasPixels())
        return false;

    // With one colour, every pixel whose alpha is above 0 takes its R, G and B; alpha stays and
    // fully transparent pixels are left as they are.
    if (palette.size() == 1)
    {
        // The library takes no palette of fewer than two colours; one colour needs no search.
        const uint32_t c = palette.front();
        uint8_t* p = image.getPixels();
        for (uint64_t i = 0; i < image.getPixelCount(); ++i, p += 4)
            if (p[0] > 0)
            {
                p[1] = (uint8_t) (c >> 8);
                p[2] = (uint8_t) (c >> 16);
                p[3] = (uint8_t) (c >> 24);
            }
        return true;
    }

    try
    {
        Attr attr = makeAttributes ((int) palette.size());
        if (attr == nullptr)
            return false;
        std::vector<uint8_t> rgba = toRgbaBytes (image);
        Image target = describe (attr.get(), rgba, image.getWidth(), image.getHeight());
        if (target == nullptr)
            return false;
        for (uint32_t c : palette)
        {
            // liq_color fields in R, G, B, A order, unpacked from the packed bit layout with alpha
            // in the low byte.
            const liq_color fixed { (unsigned char) (c >> 8), (unsigned char) (c >> 16),
                                    (unsigned char) (c >> 24), (unsigned char) c };
            if (liq_image_add_fixed_color (target.get(), fixed) != LIQ_OK)
                return false;
        }

        liq_result* found = nullptr;
        // Quantizes the target image itself, with no resample, so the fixed colours added to it
        // take part.
        if (liq_image_quantize (target.get(), attr.get(), &found) != LIQ_OK)
            return false;
        Result result (found);
        std::vector<uint32_t> colours = paletteOf (result.get());
        std::vector<uint8_t> indices;
        if (colours.empty() || ! remapIndices (result.get(), attr.get(), image, dither, indices))
            return false;

        // The library may round a fixed colour through its gamma; every entry is taken back
        // to the given colour it stands for, so only given colours reach the image.
        for (uint32_t& c : colours)
            c = nearestGiven (c, palette);
        // Indices are checked against the mapped list, whose size equals the result's palette.
        for (uint8_t index : indices)
            if (index >= colours.size())
                return false;
        writeIndexed (image, indices, colours);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool paletteFromImage (std::vector<uint32_t>& result, const SxImageRgbaBytes& image, int colours,
                       bool sortByBrightness)
{
    result.clear();
    if (colours < 2 || colours > 256 || ! image.hasPixels())
        return false;
    try
    {
        Attr attr = makeAttributes (colours);
        if (attr == nullptr)
            return false;
        Result found = searchPalette (attr.get(), image);
        if (found == nullptr)
            return false;
        result = paletteOf (found.get());
    }
    catch (const std::bad_alloc&)
    {
        // Cleared again so that a partly built result is not left behind.
        result.clear();
        return false;
    }

    // An exchange sort into ascending R + G + B, at most 256 entries; colours of equal brightness
    // may not keep their order.
    if (sortByBrightness)
        for (size_t i = 0; i < result.size(); ++i)
            for (size_t j = i + 1; j < result.size(); ++j)
                if (brightnessOf (result[j]) < brightnessOf (result[i]))
                    std::swap (result[i], result[j]);
    // False when the library returned an empty palette.
    return ! result.empty();
}
