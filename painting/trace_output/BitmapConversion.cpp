/*
 * Turns each grey-map read from a stream into an enlarged bitmap or grey-map. convert_image_stream
 * reads images one at a time with greymap_read, optionally inverts each, subtracts a blurred copy
 * through highpass_filter, enlarges it with scale_linear or scale_cubic and writes the result
 * before reading the next image. Both scalers allocate their output through newScaled and send
 * every output value through put, which either thresholds it into a bitmap or clamps it into a
 * grey-map. Every step reads the shared conversion_settings, which set_conversion_defaults resets;
 * the remaining functions map file names to streams and to output names.
 */
#include "BitmapConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Program-wide settings read by convert_image_stream; convert_stdin_to_stdout overwrites them with
// the defaults before it starts.
bitmap_conversion_settings conversion_settings;

void set_conversion_defaults()
{
    // Assigning a value-initialised struct returns every field, including the names and the input
    // list, to the defaults declared with the struct.
    conversion_settings = bitmap_conversion_settings {};
}

//==============================================================================
namespace
{
    // One pass of the recursive blur over n samples at(0) .. at(n - 1): forwards, backwards,
    // and a forward mop-up of what is still owed, which stops at the end of the line.
    template <typename At>
    void blurLine (int n, double c, double d, At at)
    {
        // f and g are two cascaded first-order stages. The state left at the end of one pass runs
        // into the next, which is what carries the signal across the ends of the line.
        double f = 0, g = 0;
        for (int x = 0; x < n; ++x)
        {
            f = f * c + at (x) * d;
            g = g * c + f * d;
            at (x) = (int16_t) g;
        }
        // The backward pass starts from the state the forward pass ended with. Running both
        // directions cancels the shift that a one-way recursive filter causes.
        for (int x = n - 1; x >= 0; --x)
        {
            f = f * c + at (x) * d;
            g = g * c + f * d;
            at (x) = (int16_t) g;
        }
        // With no new input the stages only decay. What they still hold is added back from the
        // left end until it falls below 1/255 of a grey level, and this is the only pass that
        // clamps to the 16-bit range.
        for (int x = 0; x < n; ++x)
        {
            f = f * c;
            g = g * c + f * d;
            if (f + g < 1.0 / 255.0)
                break;
            at (x) = (int16_t) std::clamp (at (x) + g, -32768.0, 32767.0);
        }
    }

    void blur (greymap* gm, double radius)
    {
        // The pole of the recursive filter is derived from the radius, and d = 1 - c gives each
        // stage unit gain, so a flat area keeps its level. For radius 4: b = 1.125, c ≈ 0.610, d ≈
        // 0.390.
        const double b = 1 + 2 / (radius * radius);
        const double c = b - std::sqrt (b * b - 1);
        const double d = 1 - c;
        // Rows first, then columns, on the same samples: the two one-dimensional passes together
        // make the blur two-dimensional.
        for (int y = 0; y < gm->height; ++y)
            blurLine (gm->width, c, d, [gm, y] (int x) -> int16_t& { return greymap_at (gm, x, y); });
        for (int x = 0; x < gm->width; ++x)
            blurLine (gm->height, c, d, [gm, x] (int y) -> int16_t& { return greymap_at (gm, x, y); });
    }

    // Each dimension is checked against INT32_MAX before the area is formed, so the area product
    // of two values below 2^31 fits in 64 bits; an s of 0 or less fails.
    bool scaledSizeFits (const greymap* gm, int s)
    {
        return s >= 1 && (int64_t) gm->width * s <= INT32_MAX && (int64_t) gm->height * s <= INT32_MAX
            && (int64_t) gm->width * s * (int64_t) gm->height * s <= greymap_max_samples;
    }

    // Both pointers stay null when the size does not fit. Otherwise only the one matching bilevel
    // is allocated, and it is null if allocation fails, which callers test for.
    scaled_image newScaled (const greymap* gm, int s, int bilevel)
    {
        scaled_image result;
        if (! scaledSizeFits (gm, s))
            return result;
        if (bilevel)
            result.bitmap = bitmap_new (gm->width * s, gm->height * s);
        else
            result.grey = greymap_new (gm->width * s, gm->height * s);
        return result;
    }

    // Writes one output value: a set pixel below the threshold, or the truncated grey.
    void put (scaled_image& out, int x, int y, double a, double threshold)
    {
        // Only the upper bounds are tested, because the scalers pass i * s + x, which is never
        // negative. Bitmap pixels that are never set stay as bitmap_new zeroed them.
        if (out.bitmap != nullptr)
        {
            if (x < out.bitmap->w && y < out.bitmap->h)
                bitmap_set (out.bitmap, x, y, a < threshold);
        }
        else if (x < out.grey->width && y < out.grey->height)
        {
            greymap_at (out.grey, x, y) = (int16_t) std::clamp (a, -32768.0, 32767.0);
        }
    }
}

int highpass_filter (greymap* gm, double radius)
{
    // NaN, infinities and non-positive radii are refused before the copy is made, because blur's
    // pole formula needs a positive finite radius.
    if (! std::isfinite (radius) || radius <= 0)
        return 1;
    greymap* copy = greymap_dup (gm);
    if (copy == nullptr)
        return 1;
    blur (copy, radius);
    // Each sample becomes its difference from the local average plus 128. A sample of 200 where
    // the blur is 180 becomes 148, and flat regions settle at 128 whatever their brightness.
    const size_t count = (size_t) gm->width * (size_t) gm->height;
    for (size_t i = 0; i < count; ++i)
        gm->samples[i] = (int16_t) std::clamp (gm->samples[i] - copy->samples[i] + 128, -32768, 32767);
    greymap_free (copy);
    return 0;
}

scaled_image scale_linear (const greymap* gm, int s, int bilevel, double c)
{
    scaled_image out = newScaled (gm, s, bilevel);
    if (out.bitmap == nullptr && out.grey == nullptr)
        return out;
    // The threshold is truncated to an integer: c = 0.45 gives 114.75, so t = 114.
    const int t = (int) (c * 255);
    // Samples to the right of or below the image read as 0, so the last row and column blend
    // toward black.
    auto v = [gm] (int x, int y) { return x < gm->width && y < gm->height ? greymap_get (gm, x, y) : 0; };
    for (int j = 0; j < gm->height; ++j)
        for (int i = 0; i < gm->width; ++i)
        {
            // Each source pixel (i, j) owns an s x s block, interpolated between itself and its
            // right, lower and diagonal neighbours.
            const int p00 = v (i, j), p01 = v (i, j + 1), p10 = v (i + 1, j), p11 = v (i + 1, j + 1);
            if (bilevel)
            {
                // When all four corners lie on the same side of t, every interpolated value does
                // too. The block is then filled at once, or, for four light corners, left as
                // allocated.
                if (p00 < t && p01 < t && p10 < t && p11 < t)
                {
                    for (int y = 0; y < s; ++y)
                        for (int x = 0; x < s; ++x)
                            bitmap_set (out.bitmap, i * s + x, j * s + y, true);
                    continue;
                }
                if (p00 >= t && p01 >= t && p10 >= t && p11 >= t)
                    continue;
            }
            for (int x = 0; x < s; ++x)
            {
                // xx runs 0, 1/s, … (s-1)/s, so a block starts exactly on its source sample and
                // never reaches the next one. For s = 2 the two columns are p00 and the mean of
                // p00 and p10.
                const double xx = (double) x / s;
                const double p0 = p00 * (1 - xx) + p10 * xx, p1 = p01 * (1 - xx) + p11 * xx;
                for (int y = 0; y < s; ++y)
                {
                    const double yy = (double) y / s;
                    put (out, i * s + x, j * s + y, p0 * (1 - yy) + p1 * yy, t);
                }
            }
        }
    return out;
}

scaled_image scale_cubic (const greymap* gm, int s, int bilevel, double c)
{
    scaled_image out = newScaled (gm, s, bilevel);
    if (out.bitmap == nullptr && out.grey == nullptr)
        return out;
    // Unlike scale_linear, the threshold is not truncated: c = 0.45 stays 114.75.
    const double t = c * 255;

    std::vector<double> weight[4];
    for (auto& w : weight)
        w.resize ((size_t) s);
    // These are cubic weights for the neighbours at offsets -1, 0, +1 and +2, at position u = k /
    // s. At u = 0 they are 0, 1, 0, 0; at u = 0.5 they are -1/16, 9/16, 9/16, -1/16, which sum to
    // 1.
    for (int k = 0; k < s; ++k)
    {
        const double u = (double) k / s;
        weight[0][(size_t) k] = 0.5 * u * (u - 1) * (1 - u);
        weight[1][(size_t) k] = -(u + 1) * (u - 1) * (1 - u) + 0.5 * (u - 1) * (u - 2) * u;
        weight[2][(size_t) k] = 0.5 * (u + 1) * u * (1 - u) - u * (u - 2) * u;
        weight[3][(size_t) k] = 0.5 * u * (u - 1) * u;
    }
    // Coordinates are clamped, so neighbours outside the image repeat the edge samples.
    auto v = [gm] (int x, int y)
    {
        return greymap_get (gm, std::clamp (x, 0, gm->width - 1), std::clamp (y, 0, gm->height - 1));
    };

    std::vector<double> window[4];
    for (auto& w : window)
        w.resize ((size_t) s);
    // window[i][k] holds the vertical interpolation for sub-row k at source column x + i - 1. The
    // horizontal weights then combine the four columns for each sub-column l.
    for (int y = 0; y < gm->height; ++y)
    {
        auto column = [&] (std::vector<double>& into, int sx)
        {
            for (int k = 0; k < s; ++k)
            {
                double sum = 0;
                for (int j = 0; j < 4; ++j)
                    sum += weight[j][(size_t) k] * v (sx, y + j - 1);
                into[(size_t) k] = sum;
            }
        };
        // Prime the window with columns -1 to 2 for x = 0.
        for (int i = 0; i < 4; ++i)
            column (window[i], i - 1);
        for (int x = 0;;)
        {
            for (int l = 0; l < s; ++l)
                for (int k = 0; k < s; ++k)
                {
                    double a = 0;
                    for (int i = 0; i < 4; ++i)
                        a += weight[i][(size_t) l] * window[i][(size_t) k];
                    put (out, x * s + l, y * s + k, a, t);
                }
            if (++x >= gm->width)
                break;
            // The three swaps rotate the buffers one place left, so the oldest buffer becomes
            // window[3] and is then overwritten with column x + 2 without reallocating.
            std::swap (window[0], window[1]);
            std::swap (window[1], window[2]);
            std::swap (window[2], window[3]);
            column (window[3], x + 2);
        }
    }
    return out;
}

//==============================================================================
int convert_image_stream (FILE* input, FILE* output)
{
    const bitmap_conversion_settings& settings = conversion_settings;
    greymap* gm = nullptr;
    int r = greymap_read (input, &gm);
    // -4 (no known format) is an error only for the first image; for later images it ends the
    // stream like -3.
    if (r == -4)
    {
        std::fputs ("Possible input file formats are: pnm (pbm, pgm, ppm), bmp.\n", stderr);
        return 2;
    }
    for (int converted = 0;; ++converted)
    {
        // -3 means only whitespace or comments were left. An input without any image returns 2.
        if (r == -3 || (r == -4 && converted > 0))
            return converted > 0 ? 0 : 2;
        // -1 (out of memory) and -2 (format error) end the conversion. A result of 1, a truncated
        // image, falls through and is converted.
        if (r < 0)
            return 2;

        if (settings.invert)
        {
            const size_t count = (size_t) gm->width * (size_t) gm->height;
            for (size_t i = 0; i < count; ++i)
                gm->samples[i] = (int16_t) (255 - gm->samples[i]);
        }
        if (settings.highpass && highpass_filter (gm, settings.highpass_radius) != 0)
        {
            greymap_free (gm);
            return 2;
        }
        const scaled_image scaled = settings.linear ? scale_linear (gm, settings.scale, settings.bilevel, settings.threshold)
                                                    : scale_cubic (gm, settings.scale, settings.bilevel, settings.threshold);
        greymap_free (gm);
        gm = nullptr;
        // written starts at 1, so a scaling failure (both results null) also returns 2.
        int written = 1;
        if (scaled.bitmap != nullptr)
            written = bitmap_write_pbm (output, scaled.bitmap);
        else if (scaled.grey != nullptr)
            written = greymap_write_pgm (output, scaled.grey, nullptr, 1, PGM_MODE_CLAMP, 1.0);
        // Both results are freed whatever was written; bitmap_free accepts null.
        bitmap_free (scaled.bitmap);
        greymap_free (scaled.grey);
        if (written != 0)
            return 2;
        r = greymap_read (input, &gm);
    }
}

int convert_stdin_to_stdout()
{
    // The settings are reset first, so anything set earlier is discarded.
    set_conversion_defaults();
    return convert_image_stream (stdin, stdout);
}

std::string derive_output_name (const std::string& name, const std::string& extension)
{
    if (name == "-")
        return name;
    // The dot counts only in the last path component. "dir.v1/photo" has its dot before the slash
    // and gives "dir.v1/photo.pbm", while "a/b.png" gives "a/b.pbm".
    const size_t slash = name.rfind ('/');
    const size_t dot = name.rfind ('.');
    const bool dotInLastComponent = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string result = (dotInLastComponent ? name.substr (0, dot) : name) + extension;
    // A result equal to the input would overwrite it, so "x.pbm" with ".pbm" becomes "x.pbm-out".
    return result == name ? name + "-out" : result;
}

FILE* open_input (const char* name)
{
    // fopen's null on failure is passed on for the caller to test.
    return name == nullptr || std::strcmp (name, "-") == 0 ? stdin : std::fopen (name, "rb");
}

FILE* open_output (const char* name)
{
    return name == nullptr || std::strcmp (name, "-") == 0 ? stdout : std::fopen (name, "wb");
}

void close_stream (FILE* stream, const char* name)
{
    // The standard streams that open_input and open_output hand out for null or "-" are left open.
    if (stream != nullptr && name != nullptr && std::strcmp (name, "-") != 0)
        std::fclose (stream);
}
