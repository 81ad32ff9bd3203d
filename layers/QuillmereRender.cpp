// The scene render of Quillmere and the scene look of its placed objects.
#include "Quillmere.h"

#include "QuillmereItem.h"
#include "QuillmereNames.h"
#include "DecodedImageCache.h"
#include "resources/EmbeddedTables.h"

#include "filters/PixelColor.h"
#include "filters/FilmGrain.h"
#include "filters/ToneByLuminance.h"
#include "filters/UnsharpMask.h"
#include "foundation/BandWorkers.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/PixelOpsInternal.h"

#include <algorithm>
#if defined (__SSE2__)
 #include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
    /** Intersects r with other in place; false (r unusable) when they do not overlap. Unlike
        clipRectTo, a rectangle wholly outside does not collapse onto other's edge, so an
        object outside the region draws nothing at all. */
    bool intersectInPlace (FloatRect& r, const FloatRect& other) noexcept
    {
        r.left = std::max (r.left, other.left);
        r.top = std::max (r.top, other.top);
        r.right = std::min (r.right, other.right);
        r.bottom = std::min (r.bottom, other.bottom);
        return r.left <= r.right && r.top <= r.bottom;
    }

    FloatRect wholeImage (const SxImageRgbaBytes& image) noexcept
    {
        return { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
    }

    bool sameSize (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }

    uint8_t clampToByte (int v) noexcept { return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v)); }

    /** Decoded clouds at the sizes last asked for: a final render and the previews after
        it each need the cloud at their own size, and decoding and resizing a photo-sized
        cloud costs far more than copying it. */
    DecodedImageCache<SxImageAlphaByte>& cloudCache()
    {
        static DecodedImageCache<SxImageAlphaByte> cache (2, (uint64_t) 1 << 30);
        return cache;
    }

    int64_t cloudKey (int width, int height) noexcept { return (int64_t) width << 32 | (int64_t) (uint32_t) height; }

    /** One object pixel to draw: its scene column and its sample. */
    struct DrawnSample
    {
        int x;
        float u, v;
        uint8_t pixel[4];
    };

    /** The cloud laid over object pixels (bytes A, R, G, B) with one grain amount: by the
        cloud byte c the grain moves p by (c - 127) x amount, weighted by c / 255; then the
        overlay of grey c, weighted the same way. A cloud of 0 leaves p as it was. The
        shift and the weight of every cloud byte are worked out once. */
    class CloudOverObjects
    {
    public:
        explicit CloudOverObjects (float amount) noexcept
        {
            for (int c = 0; c < 256; ++c)
            {
                shift[c] = amount * (float) (c - 127);
                weight[c] = (float) c / 255.0f;
            }
            // compositePixelOver's inverses of the alpha sums.
            inverse[0] = 0.0f;
            for (int i = 1; i < 511; ++i)
                inverse[i] = (float) (1.0 / (double) i);
        }

        /** Draws the samples into the scene row: each through the cloud byte under it (none
            without a cloud row) and composited over the scene pixel, as apply and
            compositePixelOver do one pixel after another. */
        void draw (uint8_t* row, const uint8_t* cloudRow, DrawnSample* samples, size_t count) const noexcept
        {
            size_t i = 0;
           #if defined (__SSE2__)
            for (; i + 4 <= count; i += 4)
                drawFour (row, cloudRow, samples + i);
           #endif
            for (; i < count; ++i)
            {
                uint8_t* p = samples[i].pixel;
                const int x = samples[i].x;

                // A transparent pixel stays transparent through the cloud (every step mixes
                // alpha 0 with alpha 0) and composites to nothing.
                if (p[0] == 0)
                    continue;

                // A cloud of 0 mixes by t = 0: the pixel stays exactly as it is.
                if (cloudRow != nullptr && cloudRow[x] != 0)
                    apply (p, cloudRow[x]);

                compositePixelOver (row + (size_t) x * 4u, loadPixel (p));
            }
        }

        void apply (uint8_t* p, uint8_t c) const noexcept
        {
            const float k = shift[c];
            uint8_t g[4] = { p[0],
                             clampToByte ((int) ((float) p[1] + k)),
                             clampToByte ((int) ((float) p[2] + k)),
                             clampToByte ((int) ((float) p[3] + k)) };
            const float t = weight[c];
            pixelops::lerpPixelInline (p, loadPixel (g), t);
            overlayColorWithGray (g, loadPixel (p), c);
            pixelops::lerpPixelInline (p, loadPixel (g), t);
        }

    private:
       #if defined (__SSE2__)
        /** Four pixels of one kind side by side, a channel to a vector of 32-bit lanes. */
        struct Lanes
        {
            __m128i c[4];   // A, R, G, B
        };

        static Lanes unpack (__m128i words) noexcept
        {
            const __m128i byte = _mm_set1_epi32 (0xFF);
            return { { _mm_and_si128 (words, byte), _mm_and_si128 (_mm_srli_epi32 (words, 8), byte),
                       _mm_and_si128 (_mm_srli_epi32 (words, 16), byte), _mm_srli_epi32 (words, 24) } };
        }

        static __m128i pack (const Lanes& p) noexcept
        {
            return _mm_or_si128 (_mm_or_si128 (p.c[0], _mm_slli_epi32 (p.c[1], 8)),
                                 _mm_or_si128 (_mm_slli_epi32 (p.c[2], 16), _mm_slli_epi32 (p.c[3], 24)));
        }

        /** Each lane limited to 0 .. 255 (the values stay well inside 16 bits). */
        static __m128i clampToBytes (__m128i v) noexcept
        {
            const __m128i words = _mm_packs_epi32 (v, v);
            return _mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_packus_epi16 (words, words), _mm_setzero_si128()),
                                       _mm_setzero_si128());
        }

        static __m128i select (__m128i mask, __m128i ifSet, __m128i otherwise) noexcept
        {
            return _mm_or_si128 (_mm_and_si128 (mask, ifSet), _mm_andnot_si128 (mask, otherwise));
        }

        /** (int) (float) x / 255 for 0 <= x < 2^24: single precision holds x exactly and its
            correctly rounded quotient never crosses an integer, so this is x / 255. */
        static __m128i divideBy255 (__m128i x) noexcept
        {
            return _mm_cvttps_epi32 (_mm_div_ps (_mm_cvtepi32_ps (x), _mm_set1_ps (255.0f)));
        }

        /** lerpPixelInline of every lane: p becomes v x t + p x (1 - t), truncated, limited. */
        static void lerp (Lanes& p, const Lanes& v, __m128 t) noexcept
        {
            const __m128 keep = _mm_sub_ps (_mm_set1_ps (1.0f), t);
            for (int c = 0; c < 4; ++c)
                p.c[c] = clampToBytes (_mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (_mm_cvtepi32_ps (v.c[c]), t),
                                                                     _mm_mul_ps (_mm_cvtepi32_ps (p.c[c]), keep))));
        }

        /** compositePixelOver of every lane: src over dst. */
        void composite (Lanes& dst, const Lanes& src) const noexcept
        {
            const __m128i sa = src.c[0];
            const __m128i t = _mm_mullo_epi16 (_mm_sub_epi32 (_mm_set1_epi32 (255), sa), dst.c[0]);   // < 2^16
            const __m128i half = _mm_set1_epi32 (128);
            const __m128i w = _mm_srli_epi32 (_mm_add_epi32 (_mm_add_epi32 (t, _mm_srli_epi32 (_mm_add_epi32 (t, half), 8)), half), 8);
            const __m128i a = _mm_add_epi32 (sa, w);
            alignas (16) int32_t sums[4];
            _mm_store_si128 ((__m128i*) sums, a);
            const __m128 inv = _mm_setr_ps (inverse[sums[0]], inverse[sums[1]], inverse[sums[2]], inverse[sums[3]]);

            const __m128i none = _mm_cmpeq_epi32 (sa, _mm_setzero_si128());
            const __m128i whole = _mm_cmpeq_epi32 (sa, _mm_set1_epi32 (255));
            Lanes mixed;
            mixed.c[0] = a;
            for (int c = 1; c < 4; ++c)
            {
                // Each product below 2^16 (bytes times bytes): 16-bit lanes hold it whole.
                const __m128i sum = _mm_add_epi32 (_mm_mullo_epi16 (src.c[c], sa), _mm_mullo_epi16 (dst.c[c], w));
                mixed.c[c] = _mm_cvttps_epi32 (_mm_mul_ps (_mm_cvtepi32_ps (sum), inv));
            }
            for (int c = 0; c < 4; ++c)
                dst.c[c] = select (none, dst.c[c], select (whole, src.c[c], mixed.c[c]));
        }

        /** draw for four samples, lane by lane the same arithmetic as apply and
            compositePixelOver. A transparent sample and a cloud byte of 0 need no lanes of
            their own: every step then gives the pixel back exactly (a mix by 0 adds 0 x v to
            1 x p; a source alpha of 0 leaves the destination). */
        void drawFour (uint8_t* row, const uint8_t* cloudRow, const DrawnSample* s) const noexcept
        {
            // Four transparent samples (an object's surroundings) draw nothing.
            if ((s[0].pixel[0] | s[1].pixel[0] | s[2].pixel[0] | s[3].pixel[0]) == 0)
                return;

            int cloud[4] = {};
            uint8_t* scene[4];
            for (int n = 0; n < 4; ++n)
            {
                cloud[n] = cloudRow != nullptr ? cloudRow[s[n].x] : 0;
                scene[n] = row + (size_t) s[n].x * 4u;
            }

            Lanes p = unpack (_mm_setr_epi32 ((int) loadPixel (s[0].pixel), (int) loadPixel (s[1].pixel),
                                              (int) loadPixel (s[2].pixel), (int) loadPixel (s[3].pixel)));
            if ((cloud[0] | cloud[1] | cloud[2] | cloud[3]) != 0)
                throughCloud (p, cloud);

            // Over the scene.
            Lanes d = unpack (_mm_setr_epi32 ((int) loadPixel (scene[0]), (int) loadPixel (scene[1]),
                                              (int) loadPixel (scene[2]), (int) loadPixel (scene[3])));
            composite (d, p);
            alignas (16) uint32_t out[4];
            _mm_store_si128 ((__m128i*) out, pack (d));
            for (int n = 0; n < 4; ++n)
                storePixel (scene[n], out[n]);
        }

        /** apply of four pixels, each with its own cloud byte. */
        void throughCloud (Lanes& p, const int* cloud) const noexcept
        {
            const __m128 moves = _mm_setr_ps (shift[cloud[0]], shift[cloud[1]], shift[cloud[2]], shift[cloud[3]]);
            const __m128 t = _mm_setr_ps (weight[cloud[0]], weight[cloud[1]], weight[cloud[2]], weight[cloud[3]]);
            const __m128i grey = _mm_setr_epi32 (cloud[0], cloud[1], cloud[2], cloud[3]);

            // The grain: g = p moved by the shift of its cloud byte, then p mixed towards g.
            Lanes g;
            g.c[0] = p.c[0];
            for (int c = 1; c < 4; ++c)
                g.c[c] = clampToBytes (_mm_cvttps_epi32 (_mm_add_ps (_mm_cvtepi32_ps (p.c[c]), moves)));
            lerp (p, g, t);

            // The overlay of the grey over p, composited over g; p mixed towards it.
            Lanes overlay;
            overlay.c[0] = p.c[0];
            const __m128i full = _mm_set1_epi32 (255), low = _mm_set1_epi32 (128);
            for (int c = 1; c < 4; ++c)
            {
                const __m128i v = p.c[c];
                const __m128i dark = divideBy255 (_mm_slli_epi32 (_mm_mullo_epi16 (v, grey), 1));
                const __m128i light = _mm_sub_epi32 (full, divideBy255 (_mm_slli_epi32 (
                                          _mm_mullo_epi16 (_mm_sub_epi32 (full, v), _mm_sub_epi32 (full, grey)), 1)));
                overlay.c[c] = select (_mm_cmplt_epi32 (v, low), dark, light);
            }
            composite (g, overlay);
            lerp (p, g, t);
        }
       #endif

        float shift[256], weight[256], inverse[511];
    };

    /** The samples of an object image along rows of the scene: each scene pixel mapped into
        the object's unit square (SxLocalMapping::map), the ones inside (half-open) sampled
        at (u x width, v x height), by nearest pixel (getPixel) or bilinearly (sample mode 1). */
    class ObjectSampler
    {
    public:
        ObjectSampler (const SxImageRgbaBytes& image, const SxLocalMapping& mapping, bool bilinear) noexcept
            : img (image), m (mapping), smooth (bilinear),
              width ((float) image.getWidth()), height ((float) image.getHeight()),
              w (image.getWidth()), h (image.getHeight())
        {
        }

        /** Samples the pixels first .. last of row y that fall inside the object into out, in
            column order; returns how many. */
        size_t sampleRow (int y, int first, int last, DrawnSample* out) const noexcept
        {
            size_t n = 0;
            int x = first;
           #if defined (__SSE2__)
            // Four columns at a time with map()'s single-precision steps lane by lane. Its two
            // divisions are in double, rounded to single: double carries more than twice
            // single's precision, so that equals the single-precision division done here.
            const __m128 py = _mm_set1_ps ((float) y - m.originY);
            const __m128 edgeX = _mm_set1_ps (m.edgeDirectionX), edgeY = _mm_set1_ps (m.edgeDirectionY);
            const __m128 one = _mm_set1_ps (1.0f), zero = _mm_setzero_ps();
            const __m128 rowPartQ = _mm_mul_ps (edgeX, py), rowPartP = _mm_mul_ps (edgeY, py);
            for (; x + 4 <= last + 1; x += 4)
            {
                const __m128 px = _mm_sub_ps (_mm_cvtepi32_ps (_mm_setr_epi32 (x, x + 1, x + 2, x + 3)), _mm_set1_ps (m.originX));
                const __m128 q = _mm_mul_ps (_mm_sub_ps (rowPartQ, _mm_mul_ps (edgeY, px)), _mm_set1_ps (m.perpendicularScale));
                const __m128 p = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (m.shear), q),
                                             _mm_mul_ps (_mm_add_ps (_mm_mul_ps (edgeX, px), rowPartP), _mm_set1_ps (m.inverseEdgeLength)));
                const __m128 u = _mm_div_ps (p, _mm_add_ps (_mm_mul_ps (_mm_set1_ps (m.xCorrection), q), one));
                const __m128 v = _mm_div_ps (q, _mm_add_ps (_mm_mul_ps (_mm_set1_ps (m.yCorrection), p), one));
                const __m128 inside = _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (u, zero), _mm_cmplt_ps (u, one)),
                                                  _mm_and_ps (_mm_cmpge_ps (v, zero), _mm_cmplt_ps (v, one)));
                const int mask = _mm_movemask_ps (inside);
                if (mask == 0)
                    continue;
                alignas (16) float us[4], vs[4];
                _mm_store_ps (us, u);
                _mm_store_ps (vs, v);
                for (int k = 0; k < 4; ++k)
                    if ((mask >> k & 1) != 0)
                        take (x + k, us[k], vs[k], out[n++]);
            }
           #endif
            for (; x <= last; ++x)
            {
                const FloatPoint uv = m.map ((float) x, (float) y);
                if (isInsideHalfOpenUnitSquare (uv))
                    take (x, uv.x, uv.y, out[n++]);
            }
            readSamples (out, n);
            return n;
        }

    private:
        static void take (int x, float u, float v, DrawnSample& s) noexcept
        {
            s.x = x;
            s.u = u;
            s.v = v;
        }

        /** The samples' pixels, read in a loop of their own: the reads then wait on nothing
            but their addresses, so many of them are on their way at once. */
        void readSamples (DrawnSample* samples, size_t count) const noexcept
        {
            for (size_t i = 0; i < count; ++i)
            {
                DrawnSample& s = samples[i];
                const float sx = s.u * width, sy = s.v * height;
                if (smooth)
                {
                    sample (img, s.pixel, sx, sy, 1);
                    continue;
                }
                // getPixel, with the usual case read straight from the row.
                const int ix = (int) sx, iy = (int) sy;
                if ((unsigned) ix < (unsigned) w && (unsigned) iy < (unsigned) h)
                    std::memcpy (s.pixel, img.getRowPointer (iy) + (size_t) ix * 4u, 4);
                else
                    img.getPixel (s.pixel, ix, iy);
            }
        }

        const SxImageRgbaBytes& img;
        const SxLocalMapping& m;
        const bool smooth;
        const float width, height;
        const int w, h;
    };
}

//==============================================================================
/** The tables of the scene look (desaturate, tone by luminance, darken) for one set of
    parameters, applied row by row; read-only once built, so every band shares them. */
struct Quillmere::SceneLookTables
{
    explicit SceneLookTables (const Quillmere& q)
        : toneColor (q.toneColor), toneStrength (q.toneColorStrength), brightness (q.brightnessStrength),
          contrast (q.contrastStrength),
          desaturate (0.33f, 0.34f, 0.33f, 0.34375f),
          tone (q.toneColor, (float) ((double) q.toneColorStrength * 0.85)),
          darken (-0.25f * q.brightnessStrength * (0.95f * q.contrastStrength + 0.55f), 0.0f)
    {
    }

    bool builtFor (const Quillmere& q) const noexcept
    {
        return toneColor == q.toneColor && toneStrength == q.toneColorStrength
               && brightness == q.brightnessStrength && contrast == q.contrastStrength;
    }

    void apply (uint8_t* row, int count) const noexcept
    {
        desaturate.apply (row, row, count);
        tone.apply (row, count);
        darken.apply (row, row, count);
    }

    uint32_t toneColor;
    float toneStrength, brightness, contrast;
    DesaturateTables desaturate;
    LuminanceToneTable tone;
    BrightnessContrastTable darken;
};

std::shared_ptr<const Quillmere::SceneLookTables> Quillmere::sceneLookTables()
{
    // Built on the render's calling thread only, before any band reads it.
    if (lookTables == nullptr || ! lookTables->builtFor (*this))
        lookTables = std::make_shared<const SceneLookTables> (*this);
    return lookTables;
}

//==============================================================================
namespace
{
    /** One image sharpened from a separate source and finished row by row: a part of the
        render's look job. */
    struct SharpeningTask
    {
        SxImageRgbaBytes* destination;
        const SxImageRgbaBytes* source;
        double radius, amount;
        SharpenedRowFinisher finish;
    };

    /** Every task's rows split into bands and all the bands run as one job of the band
        workers: one wake-up and one wait for the whole set, and a worker that starts late
        finds the bands the calling thread has not taken yet. The bands of an image write
        its own rows only, so the bytes are those of the images one after another. */
    void runSharpeningTasks (const std::vector<SharpeningTask>& tasks)
    {
        struct Band
        {
            size_t task;
            int first, last;
        };
        std::vector<Band> bands;
        const int parts = bandThreadCount();
        for (size_t t = 0; t < tasks.size(); ++t)
        {
            const int rows = std::min (tasks[t].destination->getHeight(), tasks[t].source->getHeight());
            const int n = std::max (1, std::min (parts, rows));
            for (int i = 0, first = 0; i < n; ++i)
            {
                const int count = rows / n + (i < rows % n ? 1 : 0);
                bands.push_back ({ t, first, first + count - 1 });
                first += count;
            }
        }
        runBands ((int) bands.size(), [&] (int i)
        {
            const Band& b = bands[(size_t) i];
            const SharpeningTask& task = tasks[b.task];
            unsharpMaskRgbaRows (*task.destination, *task.source, task.radius, task.amount, b.first, b.last, task.finish);
        });
    }
}

/** Decodes the objects again by name, fitted into 900 x 900 unless fullSize: one object
    per band, as each decodes into its own images. */
static void reloadObjectImages (const std::vector<QuillmereItem*>& items, bool fullSize)
{
    runBands ((int) items.size(), [&] (int i) { items[(size_t) i]->reloadImage (fullSize); });
}

/** The scene look of one object's image, as a task of the look job; false (nothing to
    do) without an owner or an image, or when processedImage was made from the same inputs.
    Run on the rendering thread before the job starts, after a final render has decoded
    the object at full size; processedImage is made, and inputs tells what from: the caller
    stores it in processedFrom once the job has run. */
static bool prepareObjectLook (QuillmereItem& item, const RenderContext& ctx, SharpeningTask& task,
                               QuillmereItem::LookInputs& inputs)
{
    auto* owner = item.owner;
    if (owner == nullptr)
        return false;
    owner->loadCloudImage();
    const SxImageRgbaBytes* image = item.image;
    if (image == nullptr || ! image->hasPixels())
        return false;
    item.updateCorners();

    const auto look = owner->sceneLookTables();
    const float blend = item.objectBlend * 0.75f + 0.25f;
    const float towardsImage = (float) (1.0 - (double) blend);
    auto& processed = item.processedImage;
    inputs = { look, image, image->getId(), processed != nullptr ? processed->getId() : juce::String(),
               (double) ctx.renderScale * 100.0, (double) owner->contrastStrength * 0.75 + 0.25, blend };
    if (processed != nullptr && inputs == item.processedFrom)
        return false;

    // Every row of processedImage is written by the sweep, so a new one needs no copy.
    item.processedFrom = {};
    if (processed == nullptr || processed->getWidth() != image->getWidth() || processed->getHeight() != image->getHeight())
        processed = std::make_unique<SxImageRgbaBytes> (image->getWidth(), image->getHeight());
    inputs.processedId = processed->getId();

    // Sharpen, look and blend in one sweep of the rows: the look and the blend are per
    // pixel, and the blend reads only the unprocessed image.
    task.destination = processed.get();
    task.source = image;
    task.radius = inputs.radius;
    task.amount = inputs.amount;
    task.finish = [look, image, blend, towardsImage] (int y, uint8_t* row, int count)
    {
        look->apply (row, count);
        if (blend < 1.0f)
            lerpPixelsTowards (row, image->getRowPointer (y), (size_t) count, towardsImage);
    };
    return true;
}

void Quillmere::render (RenderContext& ctx)
{
    // Between previews and final renders the output changes size; the one of the other
    // size is kept for the next change, as a photo-sized image costs more to fault in
    // fresh than to render into. Every byte of the output is written below.
    if (ctx.inputImage != nullptr && outputImage != nullptr && ! sameSize (*outputImage, *ctx.inputImage))
        std::swap (outputImage, spareOutput);
    Layer::render (ctx);
    auto* output = outputImage.get();
    if (output == nullptr || ctx.inputImage == nullptr)
        return;

    loadCloudImage();
    if (ctx.isFinalRender)
        cleanCopy.reset();
    else
        prepareCleanCopy (ctx);

    const SxImageRgbaBytes& input = *ctx.inputImage;
    const double radius = (double) ctx.renderScale * 100.0, amount = (double) contrastStrength * 0.75 + 0.25;
    const float grainAmount = strength * 1.85f + 0.35f;
    const auto look = sceneLookTables();
    const SxImageAlphaByte* cloud = cloudImage.get();
    std::vector<SharpeningTask> tasks;
    SxImageRgbaBytes* clean = nullptr;

    if (cloud != nullptr && cloud->data != nullptr && sameSize (*output, input) && output->getPixels() != input.getPixels())
    {
        // Copy, sharpen, look, grain and the clean copy are all per row once the blur has
        // passed: one sweep of the rows, each row finished while it is in the cache.
        // Sharpening from the input gives the bytes of copying it into the output and
        // sharpening that in place.
        clean = ! ctx.isFinalRender && cleanCopy != nullptr && sameSize (*cleanCopy, *output) ? cleanCopy.get() : nullptr;
        tasks.push_back ({ output, &input, radius, amount,
                           [look, cloud, clean, grain = GrainShifts (grainAmount)] (int y, uint8_t* row, int count)
                           {
                               look->apply (row, count);
                               if (y < cloud->height)
                                   grain.apply (row, cloud->data + (size_t) y * (size_t) cloud->width, std::min (count, cloud->width));
                               if (clean != nullptr)
                                   std::memcpy (clean->getRowPointer (y), row, (size_t) count * 4u);
                           } });
    }
    else
    {
        output->copyFrom (input);
        unsharpMaskRgba (*output, *output, radius, amount);
        applySceneLookInBands (*output);
        addFilmGrain (*output, cloud, 0.0f, ctx.renderScale, 0, grainAmount, nullptr);
    }

    // The objects' looks join the scene's sweep in one job.
    const auto looking = sceneItems();
    if (ctx.isFinalRender)
        reloadObjectImages (looking, true);
    std::vector<std::pair<QuillmereItem*, QuillmereItem::LookInputs>> looked;
    for (auto* sceneItem : looking)
    {
        SharpeningTask task;
        QuillmereItem::LookInputs inputs;
        if (prepareObjectLook (*sceneItem, ctx, task, inputs))
        {
            tasks.push_back (std::move (task));
            looked.emplace_back (sceneItem, std::move (inputs));
        }
    }
    runSharpeningTasks (tasks);
    for (auto& [sceneItem, inputs] : looked)
        sceneItem->processedFrom = std::move (inputs);

    // The full-size images a save will need are decoded meanwhile, on a thread of their own.
    if (! ctx.isFinalRender && ! looking.empty())
    {
        if (fullSizeObjects == nullptr)
            fullSizeObjects = std::make_unique<FullSizeObjectPreparation>();
        fullSizeObjects->prepare (heldObjectNames());
    }

    if (! ctx.isFinalRender && cleanCopy != nullptr && clean == nullptr)
        cleanCopy->copyFrom (*output);
}

SxImageRgbaBytes* Quillmere::getRenderedImage (RenderContext& ctx)
{
    if (ctx.inputImage == nullptr)
        return nullptr;

    auto* output = outputImage.get();
    bool rendered = false;
    if (dirty.load() || output == nullptr || ! sameSize (*output, *ctx.inputImage))
    {
        // Cleared before rendering: a change made while the render runs marks it again.
        dirty = false;
        render (ctx);
        output = outputImage.get();
        rendered = true;
    }
    if (output == nullptr || ! output->hasPixels())
        return output;

    // A render has just left the clean copy equal to the output: nothing to restore.
    FloatRect region = wholeImage (*output);
    const bool hasRegion = isEmptyRect (ctx.dirtyRect) || intersectInPlace (region, ctx.dirtyRect);
    if (! rendered && hasRegion && cleanCopy != nullptr && sameSize (*cleanCopy, *output))
        output->copyRectFrom (*cleanCopy, region, { region.left, region.top });

    loadCloudImage();
    renderFunItems (*output, ctx);
    return output;
}

void Quillmere::loadCloudImage()
{
    auto* output = outputImage.get();
    if (cloudImage != nullptr || cloudFileName.isEmpty() || output == nullptr || ! output->hasPixels())
        return;

    cloudImage = cloudCache().share (cloudFileName, cloudKey (output->getWidth(), output->getHeight()));
    if (cloudImage != nullptr)
        return;

    std::unique_ptr<SxImageAlphaByte> cloud (loadCloudAlpha (cloudFileName));
    if (cloud == nullptr)
        cloud.reset (loadCloudAlpha (cloudImageNames[0]));
    if (cloud == nullptr)
        return;
    resize (*cloud, output->getWidth(), output->getHeight(), 1);
    std::shared_ptr<const SxImageAlphaByte> made (std::move (cloud));
    if (made->width == output->getWidth() && made->height == output->getHeight())
        cloudCache().keep (cloudFileName, cloudKey (made->width, made->height), made);
    cloudImage = std::move (made);
}

void Quillmere::prepareCleanCopy (const RenderContext& ctx)
{
    const auto* input = ctx.inputImage;
    if (input == nullptr)
        return;
    if (cleanCopy != nullptr && sameSize (*cleanCopy, *input))
        return;
    cleanCopy = std::make_unique<SxImageRgbaBytes> (input->getWidth(), input->getHeight());
}

//==============================================================================
void Quillmere::applySceneLookInBands (SxImageRgbaBytes& image)
{
    if (! image.hasPixels())
        return;
    const auto look = sceneLookTables();
    const int w = image.getWidth();
    runRowBands (0, image.getHeight() - 1, 0, [&] (int first, int last)
    {
        for (int y = first; y <= last; ++y)
            look->apply (image.getRowPointer (y), w);
    });
}

//==============================================================================
void QuillmereItem::applySceneLook (const RenderContext& ctx)
{
    if (owner == nullptr)
        return;
    if (ctx.isFinalRender)
        reloadImage (true);
    SharpeningTask task;
    LookInputs inputs;
    if (prepareObjectLook (*this, ctx, task, inputs))
    {
        runSharpeningTasks ({ task });
        processedFrom = std::move (inputs);
    }
}

//==============================================================================
namespace
{
    /** The pixels drawFunItem draws of one object in one band: rows firstRow .. lastRow,
        columns firstColumn .. lastColumn (empty when a last is below its first). */
    struct DrawnArea
    {
        int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;

        bool isEmpty() const noexcept { return lastRow < firstRow || lastColumn < firstColumn; }
    };

    /** The object's corner bounds clipped to the scene, to the context's dirty rectangle
        and to band (inclusive); rows from int(top) while below top + int(height), columns
        alike. An inverted band (an object one row high gives the upper band none) or a
        clip that leaves nothing gives an empty area. */
    DrawnArea drawnAreaOf (const SxImageRgbaBytes& scene, const SxFunItem& item, const RenderContext& ctx,
                           const FloatRect& band) noexcept
    {
        DrawnArea area;
        if (band.right < band.left || band.bottom < band.top || ! scene.hasPixels())
            return area;

        FloatRect r;
        item.getCornerBounds (r);
        if (! intersectInPlace (r, wholeImage (scene)))
            return area;
        if (! isEmptyRect (ctx.dirtyRect) && ! intersectInPlace (r, ctx.dirtyRect))
            return area;
        if (! intersectInPlace (r, band))
            return area;

        const float rowEnd = r.top + (float) (int) (r.bottom - r.top + 1.0f);
        const float columnEnd = r.left + (float) (int) (r.right - r.left + 1.0f);
        area.firstRow = (int) r.top;
        area.firstColumn = (int) r.left;
        area.lastRow = area.firstRow - 1;
        while ((float) (area.lastRow + 1) < rowEnd)
            ++area.lastRow;
        area.lastColumn = area.firstColumn - 1;
        while ((float) (area.lastColumn + 1) < columnEnd)
            ++area.lastColumn;
        return area;
    }

    /** Draws rows firstRow .. lastRow of an object's area into the scene: each pixel that
        maps inside the object takes its sample, the cloud (unless the context leaves it off
        objects) and is composited over the scene. */
    void drawObjectRows (SxImageRgbaBytes& scene, SxFunItem& item, const RenderContext& ctx,
                         const SxImageAlphaByte* sceneCloud, float strength, const DrawnArea& area, int firstRow,
                         int lastRow)
    {
        if (area.isEmpty() || lastRow < firstRow)
            return;

        const SxImageRgbaBytes* img = item.getImage();
        if (img == nullptr || ! img->hasPixels())
            return;

        const SxImageAlphaByte* cloud = ctx.noCloudOnObjects ? nullptr : sceneCloud;
        const bool cloudFits = cloud != nullptr && cloud->width >= scene.getWidth() && cloud->height >= scene.getHeight();
        const CloudOverObjects cloudLayer (strength * 1.85f + 0.35f);

        // Each row in two steps: first every pixel's sample from the object image (their
        // reads do not wait on each other, so the memory system can serve many at once),
        // then the cloud and compositing of the samples that are not transparent.
        const ObjectSampler sampler (*img, item.mapping, ctx.isFinalRender);
        std::vector<DrawnSample> samples ((size_t) (area.lastColumn - area.firstColumn + 1));

        for (int y = firstRow; y <= lastRow; ++y)
        {
            uint8_t* row = scene.getRowPointer (y);
            const uint8_t* cloudRow = cloudFits ? cloud->data + (size_t) y * (size_t) cloud->width : nullptr;
            const size_t count = sampler.sampleRow (y, area.firstColumn, area.lastColumn, samples.data());
            cloudLayer.draw (row, cloudRow, samples.data(), count);
        }
    }
}

void Quillmere::renderFunItems (SxImageRgbaBytes& scene, const RenderContext& ctx)
{
    // Made here, not in the bands: the bands only read the cloud and the object images.
    loadCloudImage();

    // Each object's area in the upper and lower halves of its bounds, as drawFunItem
    // draws them; the drawn images must exist before the bands start.
    struct Drawn
    {
        SxFunItem* item;
        DrawnArea areas[2];
    };
    std::vector<Drawn> drawn;
    int top = scene.getHeight(), bottom = -1;
    for (auto* item : funItems)
    {
        item->updateCorners();
        if (item->getImage() == nullptr)
            continue;
        FloatRect bounds, halves[2];
        item->getCornerBounds (bounds);
        splitObjectBands (bounds, halves[0], halves[1]);
        Drawn d { item, { drawnAreaOf (scene, *item, ctx, halves[0]), drawnAreaOf (scene, *item, ctx, halves[1]) } };
        for (const auto& a : d.areas)
            if (! a.isEmpty())
            {
                top = std::min (top, a.firstRow);
                bottom = std::max (bottom, a.lastRow);
            }
        drawn.push_back (d);
    }

    // Every band of scene rows draws the objects in list order, so each pixel sees them
    // composited in the same order as drawing them one by one; bands never share a row.
    // Several bands per thread keep both busy when a worker wakes late.
    runRowBands (top, bottom, 4 * bandThreadCount(), [&] (int first, int last)
    {
        for (const auto& d : drawn)
            for (const auto& a : d.areas)
                drawObjectRows (scene, *d.item, ctx, cloudImage.get(), strength, a, std::max (first, a.firstRow), std::min (last, a.lastRow));
    });

    if (ctx.isFinalRender)
    {
        std::vector<QuillmereItem*> sceneItems;
        for (const auto& d : drawn)
            if (auto* sceneItem = dynamic_cast<QuillmereItem*> (d.item))
                sceneItems.push_back (sceneItem);
        reloadObjectImages (sceneItems, false);
    }
}

void Quillmere::splitObjectBands (const FloatRect& b, FloatRect& upper, FloatRect& lower) noexcept
{
    const int n = (int) (b.bottom - b.top + 1.0f);
    const float right = b.left + (float) (int) (b.right - b.left + 1.0f) - 1.0f;
    const float mid = (float) ((int) ((float) (n / 2) + b.top) - 1);
    upper = { b.left, b.top, right, mid };
    lower = { b.left, mid + 1.0f, right, b.top + (float) n - 1.0f };
}

void Quillmere::drawFunItem (SxImageRgbaBytes& scene, SxFunItem& item, const RenderContext& ctx, const FloatRect& band)
{
    const DrawnArea area = drawnAreaOf (scene, item, ctx, band);
    drawObjectRows (scene, item, ctx, cloudImage.get(), strength, area, area.firstRow, area.lastRow);
}

