#pragma once

#include "filters/BlurMaps.h"
#include "foundation/PixelImage.h"

#include <cstdint>
#include <memory>
#include <vector>

//==============================================================================
/** Local histogram equalisation without histograms.

    Every pixel's new luminance is its rank among the luminances of a square window. The
    sign of a grey-level difference is expanded into a short odd Fourier series; each term
    needs only the window means of cos and sin of the neighbourhood's luminance, which are
    running box sums of two table-mapped images. Terms are summed in fixed point into an
    accumulator that counts 1/128 grey level around 127.5 (the outputs read 16 bits of it).
    A strength turns the sign into a power curve (rank at 1, plain contrast at 0), a
    pass-through share keeps part of the input luminance, and the colour is rebuilt around
    the new luminance.

    Built: standard precision, window filtering, the computed or square-wave series, the
    Hamming and Gaussian term weights, zero-input and local-mean addback, colour, 8-bit and
    16-bit grey output, two-byte precision on 16-bit grey maps, the diagnostic fields,
    working buffers kept across runs (heReallocate) and the settings report printed on
    request, and biased diffusion with caller-given bias images. The entries select none of
    the options (heEqualizeWithOptions and heEqualizeGray16 do). Not built: coefficient and
    window lists and a separate reference image (nothing provides their data).

    What every entry accepts (see heMaxExponent, heMaxTerms, heMaxDiffusionIterations): the
    series of sign(x)|2x|^alpha converges for every exponent alpha = 1 - strength above -1,
    but the engine sums it in fixed point: each term's window means and product tables carry
    about 15 bits, so a term adds an error of about |c[k]| / 128 grey levels. The steeper
    curves of larger exponents have coefficients that grow fast (c[1] is 1.6 at alpha 1, 31
    at 7, 7700 at 16) and alternate in sign, so their sum drowns in those errors: up to
    alpha 7 (strength -6) the result stays within about a grey level of the series; past it
    the error roughly doubles with every step of the exponent (tens of levels from strength
    -11), and from alpha about 17 (|c[1]| reaches 16320) a term's product no longer fits its
    shift at all. The accumulator keeps 32 bits a pixel: the partial sums of steep curves,
    and of exponents near -1, pass far beyond the 16 bits the outputs read before later
    terms bring them back. */

/** The largest exponent 1 - strength a run accepts: up to it the fixed-point sum stays
    within about a grey level of the series (strength -6). */
constexpr double heMaxExponent = 7.0;

/** The most series terms a run takes: past 256 a term's period is under two grey levels,
    finer than the luminance bytes can show, and each term costs two passes over the image. */
constexpr int heMaxTerms = 256;

/** The most iterations a pass of biased diffusion takes (its window width): every iteration
    is a pass over the image, 2 x 256 x 1024 of them at the term limit. */
constexpr int heMaxDiffusionIterations = 1024;

/** The settings one run takes; every call has its own (nothing is process-wide). */
struct HeParameterBlock
{
    double strength = 1.0;      ///< 1 pure rank, 0 plain contrast
    double mix = 0.0;           ///< share of the input luminance kept is 1 - mix
    double tolerance = 0.0;     ///< 0: the default coefficient tolerance
    double smootherWidth = 0.0; ///< Gaussian smoothing of the curve, in grey levels
    int termCount = 10;
    int windowSize = 25;        ///< full window size in pixels
    int colourMode = 1;
};

/** The engine's settings (defaults of a fresh context). */
struct HeSettings
{
    int diagnosticOutput = 0;
    int termCount = 10;
    int firstTerm = 1;
    int activeTerms = 0;
    bool hammingWindow = true;
    bool gaussianSmoothing = true;
    bool windowAddback = true;
    bool twoBytePrecision = false;
    int grayMode = 2;
    int seriesSource = 2;        ///< 0 square wave, 1 list (not provided), 2 from heFactor
    std::vector<double> seriesCoefficients;   ///< c[1..n], entry 0 unused
    std::vector<double> termWeights;
    std::vector<double> addbackCoefficients;
    std::vector<int> cosineWindowWidth, cosineWindowHeight, sineWindowWidth, sineWindowHeight;
    int biasedDiffusion = 0;
    int windowWidth = 25;
    int windowHeight = 25;
    float addbackFactor = 0.0f;
    int windowSource = 2;
    int prescaleGiven = 2;
    int addbackGiven = 2;
    int addbackMode = 0;         ///< 0 none, 1 zero-input, 2 local-mean
    float passThrough = 1.0f;
    float prescale = 1.0f;
    float heFactor = 0.0f;
    float inputOffset = 127.5f;
    float smootherWidth = 0.0f;
    float coefficientTolerance = 0.0f;
    int colourMode = 1;
    int separateReference = 0;
    bool clippingDiagnostic = false;
    bool twoByteGrayOutput = false;
};

//==============================================================================
/** What an equalisation call did. */
enum class HeResult
{
    applied,     ///< the destination holds the equalised image
    notApplied,  ///< the windows do not fit the image (heCheckWindows); destination untouched
    failed       ///< refused arguments or sizes, or memory ran out; destination untouched
};

/** Equalises source into destination (same size; they may be the same image). window is in
    hundreds of pixels per 1024 of the larger side (W = trunc((window * 100 + 10) * max / 1024)),
    the term count trunc(detail * 15) (at most 256), the smoother width smoothing * 100
    grey levels. Alpha of the destination is never changed.

    notApplied when the image cannot hold the windows: with the default window, images
    under 69 pixels on their longer side and panoramas past about 17:1. failed when the
    sizes differ, an argument is NaN or infinite, detail is negative, the strength leaves
    the curve's exponent 1 - strength outside (-1, 7] (strength 2 and above: the series does
    not converge; below -6: the fixed-point sum cannot carry it, see above), or memory runs
    out. */
HeResult localHistogramEqualize (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 float window, float strength, float detail, float smoothing, float mix);

/** In place with window 0.5, strength 1, detail 3 (45 terms), no smoothing and mix 0.45. */
HeResult localHistogramEqualizeDefaults (SxImageRgbaBytes& image);

/** The run with an explicit block (what localHistogramEqualize does after filling one).
    Same results and refusals as localHistogramEqualize; failed also for a term count
    outside 0..heMaxTerms. */
HeResult heEqualizeWithBlock (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                              const HeParameterBlock& block);

/** The engine's options beyond what the entries select. */
struct HeOptions
{
    /** 0 the equalised image; 1 raw cosine, 2 filtered cosine, 3 raw sine, 4 filtered sine
        field of the last term instead, written as grey: the field's 16-bit value v (the
        32-bit field shifted right by 17, about 2^14 for cos or sin of 1) as
        clamp(v / 128 + 128), or as 16-bit grey v + 32768. */
    int diagnosticOutput = 0;
    /** The new luminance as grey, clamp((acc + 16320) >> 7), in R, G and B. */
    bool grayOutput = false;
    /** The new luminance as 16-bit grey clamp(2 acc + 32640) to 0..65535, written as high
        byte (R), high byte (G), low byte (B). */
    bool twoByteGrayOutput = false;
    /** Print the settings report (heSettingsReport) to the standard error stream once the
        coefficients are known. */
    bool verbose = false;
    /** Biased diffusion instead of window filtering when both are given (each of the
        image's size, else the run fails): the table-mapped field (amplitude 255 x 2^7, kept
        in 16 bits) is diffused for the window size's number of iterations, each value
        becoming (north (2 b2 + 1) + west (511 - 2 b1) + east (2 b1 + 1) + centre x 1024 +
        south (512 - (2 b2 + 1))) >> 11 with b1 of the horizontal and b2 of the vertical
        bias at the pixel; the outer rows and columns repeat their neighbours. No window
        check applies. The images stay the caller's. */
    const SxImageAlphaByte* biasHorizontal = nullptr;
    const SxImageAlphaByte* biasVertical = nullptr;

    /** 2 the series of the block's strength; 0 the square wave 4 / (pi (2k - 1)) of pure
        rank, whatever the strength. */
    int seriesSource = 2;
    /** Weight the terms by a Hamming window over the term count (softens the ringing of a
        short series). */
    bool hammingWindow = true;
    /** Weight the terms by the spectrum of a Gaussian of the block's smoother width. */
    bool gaussianSmoothing = true;
    /** 0 none; 1 zero-input addback: adds factor x (127.5 x the window's mean of the curve
        at u - inputOffset, minus 127.5 - inputOffset) grey levels, i.e. how far the window's
        values stand above the input offset on the curve; 2 local-mean addback: adds
        factor x (the window's mean - 127.5) grey levels. */
    int addbackMode = 0;
    /** The addback share, -1..1. */
    float addbackFactor = 0.0f;
    /** Apply the Hamming and Gaussian term weights to the addback coefficients too. */
    bool windowAddback = true;
    /** Frequency scale p of the series: grey-level differences are taken times p, so the curve
        spans differences up to 255 / p. 0 takes the series' own: 1, or 1.7 for the square
        wave. Not negative. */
    float prescale = 0.0f;
    /** The grey level at the centre of the series (0..255). */
    float inputOffset = 127.5f;
    /** Full window sides in pixels (window filtering; each gives a half-size of side / 2);
        0 takes the block's window size. In biased diffusion the width is the iteration
        count of every pass. */
    int windowWidth = 0;
    int windowHeight = 0;
    /** Names the clipping field in the settings report and writes the output as 8-bit grey
        (the engine computes no separate clipping field). */
    bool clippingDiagnostic = false;
};

/** Working buffers of the engine; keep one to let runs over images of similar sizes reuse
    the memory of the last one. */
struct HeBuffers
{
    std::unique_ptr<uint8_t[]> luminance, lowBytes, accumulator, field, lines, diffusion;
    size_t luminanceCapacity = 0, lowBytesCapacity = 0, accumulatorCapacity = 0, fieldCapacity = 0, linesCapacity = 0,
           diffusionCapacity = 0;
};

/** Grows or replaces a working buffer: the block is kept when its capacity (bytes) is at
    least count x elementSize and capacity x shrinkFactor is not above that need (so a block
    far too large is given back) and the need is not 0; otherwise the old block is freed and,
    unless the need is 0, a new one of the need's size is taken. The contents of a new block
    are not set. Throws std::bad_alloc when memory runs out. */
void heReallocate (std::unique_ptr<uint8_t[]>& block, size_t& capacity, size_t count, size_t elementSize,
                   double shrinkFactor);

/** heEqualizeWithBlock with options, its working buffers taken from (and left in) buffers.
    failed also for a diagnostic mode outside 0..4 or without terms, a series source other
    than 0 and 2, an addback mode outside 0..2 or factor outside -1..1, an input offset
    outside 0..255, a negative or non-finite prescale, a negative window side, and in
    biased diffusion an iteration count outside 0..heMaxDiffusionIterations. */
HeResult heEqualizeWithOptions (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                const HeParameterBlock& block, const HeOptions& options, HeBuffers& buffers);

/** Equalises a 16-bit grey map in two-byte precision: every sample's high byte and low byte
    enter the series (the tables become the high byte's and the low byte's cos and sin in
    double precision, joined by the angle sums), so ranks are told apart within one 8-bit
    level. The result is the 16-bit grey clamp(2 acc + 32640), or with a diagnostic mode the
    field's 16-bit value + 32768. The default coefficient tolerance becomes 1e-5. Results
    and failures as heEqualizeWithOptions (the grey options are implied). */
HeResult heEqualizeGray16 (Gray16Map& destination, const Gray16Map& source, const HeParameterBlock& block,
                           const HeOptions& options, HeBuffers& buffers);

/** trunc(0.212671 R + 0.71516 G + 0.072169 B) of every pixel, row-major. */
std::vector<uint8_t> heLuminanceBytes (const SxImageRgbaBytes& image);

/** The series coefficients c[1..n] (entry 0 unused) of the curve sign(x)|2x|^alpha before the
    pass-through share is removed and the weights are applied: 4 / (pi (2k - 1)) at alpha 0,
    the series of the straight line 2x at alpha 1. n is limited to 0..heMaxTerms; an alpha
    outside (-1, heMaxExponent] (or NaN) gives zeros. */
std::vector<double> heSeriesCoefficients (double alpha, int n);

/** The first failing window check of the terms (each half-size h must satisfy 2h < the image
    side and 2h >= 3), or an empty string when every window fits. */
juce::String heCheckWindows (const HeSettings& settings, int width, int height);

/** Fills the coefficients, weights, window half-sizes and active terms of the settings from
    its other fields (what a run does before its first term); the term count is first
    limited to 0..heMaxTerms. */
void heComputeAllCoefficients (HeSettings& settings);

/** The settings report, line by line as the engine describes itself (after
    heComputeAllCoefficients). */
juce::String heSettingsReport (const HeSettings& settings);
