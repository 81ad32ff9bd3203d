/*
 * Turns a grey plane into a pencil-sketch plane and writes it to a colour image or to a mask. The
 * grey plane is either the image's lightness or a mask's own bytes. It is blurred by two recursive
 * Gaussians, each run down every column and then along every row, and cut to bytes after each
 * pass. sketchOf then maps each pixel's fine-to-coarse ratio through two thresholds taken from
 * that image's own ratio histogram. sketchLinesMask chains the sketch with mask effects from other
 * filters to form an inverted line mask.
 */
#include "GaussianSketch.h"

#include "filters/Blur.h"
#include "filters/ColorAdjust.h"
#include "filters/ToneAdjust.h"
#include "stylise/masks/AlphaMaskEffects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // Holds one sigma's recursive-filter terms for recursiveGaussianLine; the anticausal
    // denominators are dropped because they equal d.
    struct Coefficients
    {
        explicit Coefficients (double sigma)
        {
            double dAnticausal[5];
            dericheCoefficients (sigma, n, m, d, dAnticausal, bn, bm);
        }

        double n[5], m[5], d[5], bn[5], bm[5];
    };

    /** The causal (yp) and anticausal (ym) responses of one line of length L read every
        stride bytes from x. */
    void recursiveGaussianLine (const uint8_t* x, int stride, int L, const Coefficients& k, double* yp, double* ym)
    {
        // Samples are read through the stride, so one routine walks either a column (stride w) or
        // a row (stride 1).
        auto in = [&] (int i) { return (double) x[(size_t) i * (size_t) stride]; };
        const double first = in (0), last = in (L - 1);
        for (int i = 0; i < L; ++i)
        {
            // The first four outputs have fewer than four earlier samples and outputs; the
            // boundary loop below supplies the terms they lack.
            const int reach = std::min (i, 4);
            double sum = k.n[0] * in (i);
            for (int j = 1; j <= reach; ++j)
                sum += k.n[j] * in (i - j) - k.d[j] * yp[i - j];
            // Before the line starts, the input is taken as the first sample and the output as its
            // steady state first x sumN / S. So n[j] x first - d[j] x steady becomes (n[j] -
            // bn[j]) x first, and a constant line starts without a ramp.
            for (int j = reach + 1; j <= 4; ++j)
                sum += (k.n[j] - k.bn[j]) * first;
            yp[i] = sum;
        }
        // Mirrors the causal pass from the right end, continuing past it with the last sample;
        // since sample i itself is left out, yp + ym counts the centre only once.
        for (int i = L - 1; i >= 0; --i)
        {
            const int reach = std::min (L - 1 - i, 4);
            double sum = 0.0;   // m[0] is 0 and d[0] is 0
            for (int j = 1; j <= reach; ++j)
                sum += k.m[j] * in (i + j) - k.d[j] * ym[i + j];
            for (int j = reach + 1; j <= 4; ++j)
                sum += (k.m[j] - k.bm[j]) * last;
            ym[i] = sum;
        }
    }

    /** The fine and coarse blurs of a grey plane, each quantised to bytes after the column
        pass and again after the row pass. */
    void blurPlanes (const std::vector<uint8_t>& grey, int w, int h, double fineSigma, double coarseSigma,
                     std::vector<uint8_t>& fine, std::vector<uint8_t>& coarse)
    {
        // Both sigmas share line buffers sized to the longer side, reused for every column and
        // every row.
        const Coefficients kf (fineSigma), kc (coarseSigma);
        const size_t longest = (size_t) std::max (w, h);
        std::vector<double> fp (longest), fm (longest), cp (longest), cm (longest);
        fine.assign ((size_t) w * (size_t) h, 0);
        coarse.assign ((size_t) w * (size_t) h, 0);
        // Column pass: reads grey with stride w and writes both blurs straight into fine and
        // coarse, truncated to bytes.
        for (int x = 0; x < w; ++x)
        {
            recursiveGaussianLine (grey.data() + x, w, h, kf, fp.data(), fm.data());
            recursiveGaussianLine (grey.data() + x, w, h, kc, cp.data(), cm.data());
            storeClampedSum (fp.data(), fm.data(), fine.data() + x, w, h);
            storeClampedSum (cp.data(), cm.data(), coarse.data() + x, w, h);
        }
        // Row pass in place: each whole row is filtered into the double buffers before
        // storeClampedSum overwrites it, so no row reads its own output.
        for (int y = 0; y < h; ++y)
        {
            uint8_t* fineRow = fine.data() + (size_t) y * (size_t) w;
            uint8_t* coarseRow = coarse.data() + (size_t) y * (size_t) w;
            recursiveGaussianLine (fineRow, 1, w, kf, fp.data(), fm.data());
            recursiveGaussianLine (coarseRow, 1, w, kc, cp.data(), cm.data());
            storeClampedSum (fp.data(), fm.data(), fineRow, 1, w);
            storeClampedSum (cp.data(), cm.data(), coarseRow, 1, w);
        }
    }

    /** The sketch values of a grey plane (w x h with pixels). */
    std::vector<uint8_t> sketchOf (const std::vector<uint8_t>& grey, int w, int h, float a, float b, float c)
    {
        // Example: a = -3 and b = 0.5 give a coarse radius of 4 and a fine radius of max(1, 5) + 1
        // = 6; any b of 0.9 or more pins the fine radius at 2.
        const double coarseRadius = std::abs ((double) a) + 1.0;
        const double fineRadius = std::max (1.0, (1.0 - (double) b) * 10.0) + 1.0;
        std::vector<uint8_t> fine, coarse;
        blurPlanes (grey, w, h, sigmaForRadius (fineRadius), sigmaForRadius (coarseRadius), fine, coarse);

        const int count = w * h;
        // lowT is how far below 0.75 the lowest quarter of the darker ratios reaches; highT is how
        // far above 0.75 the (1 - c) share of the lighter ratios (under 2) reaches. c = 1 gives
        // highT 0, which turns every lighter pixel white.
        const double lowT = ratioQuantileOffset (fine.data(), coarse.data(), count, 0.25, true);
        const double highT = ratioQuantileOffset (fine.data(), coarse.data(), count, 1.0 - (double) c, false);

        std::vector<uint8_t> out ((size_t) count);
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            const double f = fine[i], g = coarse[i];
            double v = 0.0;
            // A coarse value of 2 or less leaves the pixel black and avoids dividing by a tiny
            // value.
            if (g > 2.0)
            {
                const double q = f / g;
                // Darker side: f is scaled down linearly as q falls below 0.75, reaching 0 once
                // 0.75 - q >= lowT. Example: lowT 0.2, q 0.65 and f 100 give 100 x 0.1 / 0.2 = 50.
                if (q < 0.75)
                    v = lowT == 0.0 ? 0.0 : f * (lowT - std::min (lowT, 0.75 - q)) / lowT;
                else
                {
                    // Lighter side: o runs from 0 at q = 0.75 to 1 at 0.75 + highT, blending f
                    // towards 255. Example: highT 0.5, q 1.0 and f 200 give o 0.5 and v 227.5,
                    // stored as 227.
                    const double o = highT == 0.0 ? 1.0 : std::min (highT, q - 0.75) / highT;
                    v = 255.0 - (255.0 - f) * (1.0 - o);
                }
            }
            // Truncates towards zero after limiting to 0..255.
            out[i] = (uint8_t) std::clamp ((int) std::clamp (v, 0.0, 255.0), 0, 255);
        }
        return out;
    }

    // Lightness as (max + min) / 2 of bytes 1 to 3, rounded half up; byte 0 is left out, since
    // dogSketchRgba copies it through as alpha.
    std::vector<uint8_t> lightnessOf (const SxImageRgbaBytes& image)
    {
        const int w = image.getWidth(), h = image.getHeight();
        std::vector<uint8_t> grey ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
        {
            const uint8_t* p = image.getRowPointer (y);
            for (int x = 0; x < w; ++x, p += 4)
            {
                const int hi = std::max ({ p[1], p[2], p[3] }), lo = std::min ({ p[1], p[2], p[3] });
                grey[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) (int) ((double) (hi + lo) * 0.5 + 0.5);
            }
        }
        return grey;
    }
}

//==============================================================================
void dericheCoefficients (double s, double N[5], double M[5], double D[5], double DA[5], double BN[5], double BM[5])
{
    // k is sqrt(2 pi) x sigma, so the amplitudes shrink with the Gaussian's normalisation while
    // the frequency and decay terms shrink as sigma grows.
    const double k = std::sqrt (2.0 * 3.141592653589793) * s;
    const double A0 = 1.6803 / k, A1 = 3.735 / k, C0 = -0.6803 / k, C1 = -0.2598 / k;
    const double w0 = 0.6318 / s, w1 = 1.997 / s, B0 = 1.783 / s, B1 = 1.723 / s;
    const double s0 = std::sin (w0), c0 = std::cos (w0), s1 = std::sin (w1), c1 = std::cos (w1);

    N[0] = A0 + C0;
    N[1] = std::exp (-B0) * (A1 * s0 - (2.0 * C0 + A0) * c0) + std::exp (-B1) * (C1 * s1 - (2.0 * A0 + C0) * c1);
    N[2] = 2.0 * std::exp (-(B0 + B1)) * ((A0 + C0) * c1 * c0 - A1 * c1 * s0 - C1 * c0 * s1)
         + C0 * std::exp (-2.0 * B0) + A0 * std::exp (-2.0 * B1);
    N[3] = std::exp (-(B0 + 2.0 * B1)) * (A1 * s0 - A0 * c0) + std::exp (-(2.0 * B0 + B1)) * (C1 * s1 - C0 * c1);
    N[4] = 0.0;

    D[0] = 0.0;
    D[1] = -2.0 * std::exp (-B1) * c1 - 2.0 * std::exp (-B0) * c0;
    D[2] = 4.0 * c1 * c0 * std::exp (-(B0 + B1)) + std::exp (-2.0 * B1) + std::exp (-2.0 * B0);
    D[3] = -2.0 * c0 * std::exp (-(B0 + 2.0 * B1)) - 2.0 * c1 * std::exp (-(2.0 * B0 + B1));
    D[4] = std::exp (-2.0 * (B0 + B1));

    M[0] = 0.0;
    // Derives the anticausal numerators from the causal ones, so both passes share one set of
    // denominators.
    for (int i = 1; i < 5; ++i)
        M[i] = N[i] - D[i] * N[0];

    // S is 1 plus the sum of D. A constant input x settles the causal output at x x sumN / S and
    // the anticausal output at x x sumM / S; BN and BM are D scaled by those gains, giving the
    // boundary terms.
    const double S = 1.0 + D[1] + D[2] + D[3] + D[4];
    const double sumN = N[0] + N[1] + N[2] + N[3] + N[4], sumM = M[1] + M[2] + M[3] + M[4];
    for (int i = 0; i < 5; ++i)
    {
        DA[i] = D[i];
        BN[i] = D[i] * sumN / S;
        BM[i] = D[i] * sumM / S;
    }
}

double sigmaForRadius (double r) noexcept
{
    // The constant is 1/255, so this solves exp(-r^2 / (2 sigma^2)) = 1/255 for sigma. Example: r
    // = 2 gives sigma of about 0.60.
    return std::sqrt (-(r * r) / (2.0 * std::log (0.00392156862745098)));
}

void storeClampedSum (const double* p, const double* q, uint8_t* destination, int stride, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        destination[(size_t) i * (size_t) stride] = (uint8_t) (int) std::clamp (p[i] + q[i], 0.0, 255.0);
}

double ratioQuantileOffset (const uint8_t* a, const uint8_t* b, int count, double fraction, bool lower)
{
    // 2000 bins of width 0.001 cover ratios 0 to 2; the selection below keeps every counted q
    // under 2, so int(q x 1000) stays below 2000.
    std::vector<int> bins (2000, 0);
    int counted = 0;
    for (int i = 0; i < count; ++i)
    {
        if (b[i] == 0)
            continue;
        const double q = (double) a[i] / (double) b[i];
        // The lower threshold counts only darker ratios (below 0.75); the upper one counts ratios
        // from 0.75 up to 2.
        if (lower ? q < 0.75 : (q >= 0.75 && q < 2.0))
        {
            ++bins[(size_t) (int) (q * 1000.0)];
            ++counted;
        }
    }
    if (fraction == 0.0 || counted == 0)
        return lower ? 1.0 : 0.0;
    int running = 0;
    // Example: fraction 0.25 with 100 ratios counted; if the running count first exceeds 25 at bin
    // 600, the lower threshold is 0.75 - 0.6 = 0.15.
    for (int k = 0; k < 2000; ++k)
    {
        running += bins[(size_t) k];
        if ((double) running / (double) counted > fraction)
            return lower ? 0.75 - k / 1000.0 : k / 1000.0 - 0.75;
    }
    return lower ? 0.0 : 1.0;
}

//==============================================================================
void dogSketchRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float a, float b, float c)
{
    const int w = source.getWidth(), h = source.getHeight();
    // A source without pixels, or a destination of another size, leaves the destination untouched.
    if (! source.hasPixels() || destination.getWidth() != w || destination.getHeight() != h)
        return;
    const auto values = sketchOf (lightnessOf (source), w, h, a, b, c);
    // The lightness is read in full before anything is written, so in place needs no copy
    // beyond the grey plane.
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* s = source.getRowPointer (y);
        uint8_t* d = destination.getRowPointer (y);
        for (int x = 0; x < w; ++x, s += 4, d += 4)
        {
            const uint8_t v = values[(size_t) y * (size_t) w + (size_t) x];
            // Byte 0 (alpha) is copied; the three colour bytes all take the sketch value.
            d[0] = s[0];
            d[1] = d[2] = d[3] = v;
        }
    }
}

void dogSketchMask (const SxImageRgbaBytes& source, SxImageAlphaByte& destination, float a, float b, float c)
{
    const int w = source.getWidth(), h = source.getHeight();
    if (! source.hasPixels() || destination.width != w || destination.height != h)
        return;
    const auto values = sketchOf (lightnessOf (source), w, h, a, b, c);
    // Writes w x h bytes, relying on the size check above.
    std::copy (values.begin(), values.end(), destination.data);
}

void dogSketchMaskFromMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float a, float b, float c)
{
    const int w = source.width, h = source.height;
    if (source.data == nullptr || destination.width != w || destination.height != h)
        return;
    // The source is copied into grey first, so the destination may be the same mask.
    const std::vector<uint8_t> grey (source.data, source.data + source.getByteCount());
    const auto values = sketchOf (grey, w, h, a, b, c);
    std::copy (values.begin(), values.end(), destination.data);
}

void sketchLinesMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float a)
{
    if (source.data == nullptr || destination.width != source.width || destination.height != source.height)
        return;
    // darkest and lines start as copies of the source, which gives them its size; lines' content
    // is then replaced by the sketch.
    SxImageAlphaByte darkest (source);
    thresholdMask (darkest, 0, 15, 255);
    gaussianBlurMask (darkest, 3.25);

    SxImageAlphaByte lines (source);
    // b = 1 fixes the fine radius at 2, and c = 0.25 uses the 0.75 share of the lighter ratios.
    dogSketchMaskFromMask (source, lines, a, 1.0f, 0.25f);
    // Inverted so that dark strokes become high mask values before the darkest areas are taken
    // away.
    for (uint64_t i = 0; i < lines.getByteCount(); ++i)
        lines.data[i] = (uint8_t) (255 - lines.data[i]);
    subtractMask (lines, darkest);
    brightnessContrastMask (lines, lines, 0.25f, 0.75f);
    // Written last, after both copies of the source are taken, so the destination may be the
    // source.
    destination.copyFrom (lines);
}
