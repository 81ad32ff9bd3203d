/*
 * Equalises the local histogram of an image's luminance with a trigonometric series. Term k works
 * at an angular frequency proportional to 2k - 1, and a cosine pass and a sine pass run for each
 * term. Each pass averages cos or sin of every pixel's angle over a window, by box sums or by
 * biased diffusion when bias images are given, and multiplies that mean by the sine or cosine of
 * the pixel's own angle into a fixed-point accumulator. heComputeAllCoefficients first fills
 * HeSettings with coefficients, half window sizes and the active term count. runEngine then checks
 * windows, sizes the HeBuffers kept between calls, fills the luminance, runs the passes and writes
 * grey, 16-bit grey, a diagnostic field, or colour rebuilt around the new luminance.
 */
#include "LocalHistogramEqualisation.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <stdexcept>

namespace
{
    // The single-precision pi, used throughout so that the tables match the float constants.
    constexpr double kPi = 3.1415927410125732;
    // (pi / 2)^2 in single precision: the squared frequency b^2 with b = pi / 2 in the first
    // coefficient's power series.
    constexpr double kPiSquaredQuarter = 2.4674012660980225;
    // Ten times the double machine epsilon, the relative stopping tolerance of both series below.
    constexpr double kEpsilon = 2.220446049250313e-15;
    // writeOutput adds this before dividing by 128, so a sum of -16320 comes out as 0 and +16320
    // as (16320 + 16320) / 128 = 255.
    constexpr int kFieldOne = 16320;   // 255 * 64: the accumulator's unit of one term

    /** trunc toward zero into an int; NaN gives 0 and the range is limited. */
    int truncToInt (double v) noexcept
    {
        // v == v fails only for NaN, which std::clamp would pass on to an undefined cast.
        if (! (v == v))
            return 0;
        // Clamping in double before the cast keeps the conversion defined; the infinities land on
        // the int limits.
        return (int) std::clamp (std::trunc (v), (double) std::numeric_limits<int>::min(),
                                 (double) std::numeric_limits<int>::max());
    }

    int clampByte (int v) noexcept    { return std::clamp (v, 0, 255); }

    /** Gamma(1 + x) on 0 <= x <= 1 by the eight-term polynomial of Abramowitz and Stegun
        6.1.36 (error below 3e-7), extended by the recurrence to -1 < x <= 170 (beyond, the
        value is no double: infinity, or NaN at -1 and below). */
    double gammaOnePlus (double x)
    {
        // Written as a negated comparison so that a NaN argument also returns NaN.
        if (! (x > -1.0))
            return std::numeric_limits<double>::quiet_NaN();
        if (x > 170.0)
            return std::numeric_limits<double>::infinity();
        // factor collects the recurrence Gamma(1 + x) = x Gamma(x); for example x = 2.5 gives
        // factor 2.5 * 1.5 = 3.75 and leaves x = 0.5.
        double factor = 1.0;
        for (; x > 1.0; x -= 1.0)
            factor *= x;
        // For -1 < x < 0 the relation Gamma(1 + x) = Gamma(2 + x) / (1 + x) lifts x into 0..1 for
        // the polynomial.
        if (x < 0.0)
        {
            factor /= x + 1.0;
            x += 1.0;
        }
        static const double b[] = { -0.577191652, 0.988205891, -0.897056937, 0.918206857,
                                    -0.756704078, 0.482199394, -0.193527818, 0.035868343 };
        // The sum runs over x^1 to x^8, one power for each coefficient; the constant 1 is added at
        // the end.
        double sum = 0.0, power = 1.0;
        for (double coefficient : b)
        {
            power *= x;
            sum += coefficient * power;
        }
        return factor * (1.0 + sum);
    }

    // Values outside int16 stick at its limits instead of wrapping.
    int16_t saturate16 (int64_t v) noexcept
    {
        return (int16_t) std::clamp (v, (int64_t) std::numeric_limits<int16_t>::min(),
                                     (int64_t) std::numeric_limits<int16_t>::max());
    }

    // Used for the accumulator so that a huge term sticks at the int32 limits instead of wrapping.
    int32_t saturate32 (int64_t v) noexcept
    {
        return (int32_t) std::clamp (v, (int64_t) std::numeric_limits<int32_t>::min(),
                                     (int64_t) std::numeric_limits<int32_t>::max());
    }

    /** Integral of x^alpha sin(bx) from 1 to infinity, from the continued fraction of the
        upper incomplete gamma function: Gamma(s, z) = e^-z z^s / (z + 1 - s - 1 (1 - s) /
        (z + 3 - s - ...)) with s = alpha + 1, z = -ib; the powers of z cancel against the
        substitution, leaving Im(e^ib / denominator). */
    double sineTail (double alpha, double b, double stopScale)
    {
        using C = std::complex<double>;
        // The continued fraction is evaluated by Lentz's method: c and d carry the forward ratios,
        // and each tiny guard replaces a zero denominator.
        const double s = alpha + 1.0;
        const C z (0.0, -b);
        const C phase (std::cos (b), std::sin (b));
        const double tiny = 1e-300;

        // f starts as the fraction's first denominator b0 = z + 1 - s.
        C f = z + 1.0 - s;
        if (std::abs (f) < tiny)
            f = tiny;
        C c = f, d = 0.0;
        // The first estimate, from b0 alone, is the value the convergence test first compares
        // against.
        double previous = (phase / f).imag();
        for (int n = 1; n <= 300; ++n)
        {
            // The partial numerators a_n = -n (n - s) and denominators b_n = z + 2n + 1 - s of the
            // fraction.
            const double a = -(double) n * ((double) n - s);
            const C bn = z + (double) (2 * n + 1) - s;
            d = bn + a * d;
            if (std::abs (d) < tiny)
                d = tiny;
            c = bn + a / c;
            if (std::abs (c) < tiny)
                c = tiny;
            d = 1.0 / d;
            f *= c * d;
            const double value = (phase / f).imag();
            // The tolerance scales with stopScale, which heSeriesCoefficients sets to its first
            // coefficient's size, so convergence is judged relative to that coefficient and not to
            // this tail.
            if (std::fabs (value - previous) <= kEpsilon * stopScale)
                return value;
            previous = value;
        }
        // After 300 steps without meeting the tolerance the latest estimate is returned as it
        // stands.
        return previous;
    }

    /** One term's pass: the right shift that, with the table scale's mantissa, divides
        the window sums by the window's area (0 in biased diffusion), the scale of its angle
        tables, the amplitudes of its series and addback products aligned to one exponent,
        the right shift of each field value times such a product, and the term's angular
        frequency. */
    struct PassSetup
    {
        // Only set in window filtering: with 1 / area = m * 2^-areaShift, a 3 x 3 window gives 1/9
        // = 0.889 * 2^-3 and areaShift 3.
        int areaShift = 0;
        float tableScale = 0.0f;
        float seriesAmplitude = 0.0f;
        float addbackAmplitude = 0.0f;
        // runPass skips the pass unless this is 1..31, the range its 64-bit rounding shift can
        // use.
        int shift = 0;
        float omega = 0.0f;
    };

    /** m * 2^e with 0.5 <= |m| < 1 of c * 255 / (table scale) / (255 * 2^6), plus 2^-126 in
        window filtering; the table scale is 255 * 2^23 there and 255 * 2^7 in biased
        diffusion. */
    double coefficientMantissa (double c, bool diffusion, int& exponent)
    {
        // In biased diffusion a zero coefficient gives v = 0, which frexp returns with exponent 0.
        const double v = diffusion ? c * 255.0 / (255.0 * 128.0) / (255.0 * 64.0)
                                   : c * 255.0 / (255.0 * 8388608.0) / (255.0 * 64.0) + std::ldexp (1.0, -126);
        return std::frexp (v, &exponent);
    }

    // Builds the fixed-point constants of one term's cosine or sine pass from the coefficients and
    // the half window sizes.
    PassSetup setupPass (const HeSettings& settings, int term, bool cosinePass, int halfWidth, int halfHeight)
    {
        PassSetup pass;
        const bool diffusion = settings.biasedDiffusion == 1;
        if (diffusion)
        {
            // No area normalisation: the diffused field keeps the table's scale.
            pass.tableScale = 255.0f * 128.0f;
            pass.areaShift = 0;
        }
        else
        {
            int areaExponent = 0;
            // For half sizes 2 and 3 the area is 5 * 7 = 35, and 1/35 = 0.914 * 2^-5 gives
            // tableScale 0.914 * 255 * 2^23 and areaShift 5.
            const double windowArea = (2.0 * halfWidth + 1.0) * (2.0 * halfHeight + 1.0);
            const double areaMantissa = std::frexp (1.0 / windowArea, &areaExponent);
            pass.tableScale = (float) (areaMantissa * 255.0 * 8388608.0);
            pass.areaShift = -areaExponent;
        }

        const double series = settings.seriesCoefficients[(size_t) term];
        int seriesExponent = 0;
        const double seriesMantissa = coefficientMantissa (series, diffusion, seriesExponent);
        // The mantissa times 255 * 64 gives a magnitude between 8160 and 16320 for any nonzero
        // coefficient.
        pass.seriesAmplitude = (float) (seriesMantissa * 255.0 * 64.0);
        int alignedExponent = seriesExponent;
        if (! cosinePass)
        {
            const double addback = settings.addbackCoefficients[(size_t) term];
            int addbackExponent = 0;
            const double addbackMantissa = coefficientMantissa (addback, diffusion, addbackExponent);
            pass.addbackAmplitude = (float) (addbackMantissa * 255.0 * 64.0);
            // A zero coefficient has the exponent 0 (without the 2^-126 of window filtering)
            // and takes no part in the alignment: it would leave the shift below 1 and the
            // pass skipped, although the other coefficient has work to do.
            if (addback == 0.0 && series != 0.0)
            {
                addbackExponent = seriesExponent;
                pass.addbackAmplitude = 0.0f;
            }
            else if (series == 0.0 && addback != 0.0)
            {
                seriesExponent = addbackExponent;
                pass.seriesAmplitude = 0.0f;
            }
            // The amplitude with the smaller exponent is scaled down by 2^difference so that both
            // share the larger one, which becomes alignedExponent.
            if (addbackExponent < seriesExponent)
                pass.addbackAmplitude = (float) std::ldexp ((double) pass.addbackAmplitude, addbackExponent - seriesExponent);
            else
                pass.seriesAmplitude = (float) std::ldexp ((double) pass.seriesAmplitude, seriesExponent - addbackExponent);
            alignedExponent = std::max (seriesExponent, addbackExponent);
        }
        // With a coefficient of 1 in window filtering, v is about 1.004 * 2^-37, frexp gives
        // exponent -36 and the shift is -22 + 36 = 14; biased diffusion gives exponent -20 and the
        // same shift, -6 + 20.
        pass.shift = (diffusion || settings.diagnosticOutput != 0 ? -6 : -22) - alignedExponent;
        // omega = (2k - 1) pi / 255 * prescale / 2: with prescale 1 the first term's angle turns
        // through pi / 2 over the 255 grey levels.
        pass.omega = (float) (2 * term - 1) * (float) kPi / 255.0f * settings.prescale * 0.5f;
        return pass;
    }

    double angleOf (const PassSetup& p, int v, float inputOffset) noexcept
    {
        // The angle is taken from inputOffset, so a value equal to the offset has angle 0.
        return (double) p.omega * (double) ((float) v - inputOffset);
    }

    /** Running box sums of width 2h + 1 along n values spaced by stride, the window clamped
        inside the line (so each value near an end takes the first or last whole window). */
    void boxSumLine (const int32_t* in, int32_t* out, int n, int h, int shift)
    {
        // Needs n >= 2h + 1 or the first loop reads past the line; in window filtering
        // heCheckWindows keeps 2h < n.
        const int span = 2 * h + 1;
        int64_t sum = 0;
        for (int i = 0; i < span; ++i)
            sum += in[i];
        for (int i = 0; i < n; ++i)
        {
            // With n = 10 and h = 2, positions 0..2 share the first window, 3..7 slide it by one,
            // and 8 and 9 keep the last window starting at 5.
            const int start = std::clamp (i - h, 0, n - span);
            // The sum slides only when the window start really moved, so a clamped start reuses
            // the previous sum.
            if (start > 0 && start == i - h)
                sum += (int64_t) in[start + span - 1] - (int64_t) in[start - 1];
            // Computed in 64 bits so that the sum of 2h + 1 int32 values cannot overflow before
            // the shift.
            out[i] = (int32_t) (sum >> shift);
        }
    }

    // Holds one run's settings and views into the HeBuffers blocks; allocate must run before any
    // method that touches the pixel buffers.
    struct Engine
    {
        const SxImageRgbaBytes* source = nullptr;
        SxImageRgbaBytes* destination = nullptr;
        HeSettings settings;
        HeBuffers& buffers;
        int width = 0, height = 0;
        // luminance and low are each a byte a pixel; low is nullptr unless two-byte precision is
        // on, and every method tests that pointer rather than the setting.
        uint8_t* luminance = nullptr;
        uint8_t* low = nullptr;      // the low bytes in two-byte precision
        const uint8_t* biasHorizontal = nullptr;   // biased diffusion's b1 and b2
        const uint8_t* biasVertical = nullptr;
        // Sized only when biased diffusion is on, and nullptr otherwise.
        int32_t* spare = nullptr;    // the diffusion's previous iteration
        // 32 bits a pixel, although the outputs read only 16: the partial sums of a steep
        // curve's series (or of one near the exponent -1) pass far beyond 16 bits before
        // the later terms bring them back, and a 16-bit sum wrapped round there.
        int32_t* accumulator = nullptr;
        int32_t* field = nullptr;
        // line and lineOut each hold max(width, height) values, enough for a row or a column.
        int32_t* line = nullptr;
        int32_t* lineOut = nullptr;
        size_t pixels = 0;

        explicit Engine (HeBuffers& b) : buffers (b) {}

        /** Sizes the working buffers for this image through heReallocate (a buffer that is
            large enough and not far too large is kept from an earlier run). */
        void allocate()
        {
            pixels = (size_t) width * (size_t) height;
            const size_t lineLength = (size_t) std::max (width, height);
            // Each block is counted in bytes: element count times element size, with 0.9 as the
            // shrink threshold.
            heReallocate (buffers.luminance, buffers.luminanceCapacity, pixels, 1, 0.9);
            heReallocate (buffers.accumulator, buffers.accumulatorCapacity, pixels, 4, 0.9);
            // One spare row and column, as the running sums of the field are laid out.
            heReallocate (buffers.field, buffers.fieldCapacity, (size_t) (height + 1) * (size_t) (width + 1), 4, 0.9);
            heReallocate (buffers.lines, buffers.linesCapacity, 2 * lineLength, 4, 0.9);
            // A count of 0 leaves the block empty, so low becomes nullptr and the rest of the
            // engine runs in one-byte precision.
            heReallocate (buffers.lowBytes, buffers.lowBytesCapacity, settings.twoBytePrecision ? pixels : 0, 1, 0.9);
            heReallocate (buffers.diffusion, buffers.diffusionCapacity, settings.biasedDiffusion == 1 ? pixels : 0, 4, 0.9);
            spare = reinterpret_cast<int32_t*> (buffers.diffusion.get());
            luminance = buffers.luminance.get();
            low = buffers.lowBytes.get();
            accumulator = reinterpret_cast<int32_t*> (buffers.accumulator.get());
            field = reinterpret_cast<int32_t*> (buffers.field.get());
            line = reinterpret_cast<int32_t*> (buffers.lines.get());
            // lineOut is the second half of the lines block, so the column pass reads line while
            // it writes lineOut.
            lineOut = line + lineLength;
            // Zeroed because initAccumulator adds the previous accumulator value into each pixel.
            std::fill (accumulator, accumulator + pixels, 0);
        }

        /** The value of pixel i: its byte, or in two-byte precision its 16-bit value / 256. */
        double valueAt (size_t i) const noexcept
        {
            return low != nullptr ? luminance[i] + low[i] / 256.0 : (double) luminance[i];
        }

        /** amplitude x cos (or sin) of the angle of every pixel's two-byte value, by the angle
            sums of the high byte's and the low byte's tables. */
        template <typename Store>
        void mapValues (const PassSetup& p, bool cosine, double amplitude, Store&& store)
        {
            // The angle of hi + lo / 256 is angle(hi) + omega lo / 256, so the sum formulas
            // combine four 256-entry tables instead of calling cos or sin per pixel.
            double hiCos[256], hiSin[256], loCos[256], loSin[256];
            for (int v = 0; v < 256; ++v)
            {
                const double a = angleOf (p, v, settings.inputOffset);
                // The amplitude is folded into the high-byte tables only, so each product carries
                // it once.
                hiCos[v] = std::cos (a) * amplitude;
                hiSin[v] = std::sin (a) * amplitude;
                loCos[v] = std::cos ((double) p.omega * v / 256.0);
                loSin[v] = std::sin ((double) p.omega * v / 256.0);
            }
            for (size_t i = 0; i < pixels; ++i)
            {
                const int hi = luminance[i], lo = low != nullptr ? low[i] : 0;
                // cos(A + B) = cos A cos B - sin A sin B and sin(A + B) = sin A cos B + cos A sin
                // B.
                const double value = cosine ? hiCos[hi] * loCos[lo] - hiSin[hi] * loSin[lo]
                                            : hiSin[hi] * loCos[lo] + hiCos[hi] * loSin[lo];
                store (i, value);
            }
        }

        void initAccumulator()
        {
            // The starting value of every pixel: a pass-through ramp of its own value plus a
            // constant c0.
            const float beta = settings.passThrough;
            // c0 = 64 (-(255 - 2 inputOffset) addbackFactor - 255 beta); with beta 1, no addback
            // and offset 0 it is -16320.
            const int16_t c0 = saturate16 (truncToInt (64.0 * (double) (-(255.0f - 2.0f * settings.inputOffset) * settings.addbackFactor
                                                                          - 255.0f * beta)));
            const float h = beta / 2.0f;
            for (size_t i = 0; i < pixels; ++i)
            {
                // v is the 16-bit value high * 256 + low; in one-byte precision low counts as 0.
                const float v = (float) (luminance[i] * 256 + (low != nullptr ? low[i] : 0));
                // With beta 1 a byte of 255 gives 65280 * 0.5 - 16320 = 16320 and a byte of 0
                // gives -16320, which writeOutput maps back to 255 and 0, so the ramp alone passes
                // the luminance through.
                accumulator[i] = truncToInt ((double) (v * h + (float) c0 + (float) accumulator[i]));
            }
        }

        /** Biased diffusion of the field for the given number of iterations: every inner
            value becomes (north (2 b2 + 1) + west (511 - 2 b1) + east (2 b1 + 1) + centre
            x 1024 + south (512 - (2 b2 + 1))) >> 11 of the previous iteration's values, b1 and
            b2 the bias bytes at the pixel; the first and last row and column then repeat
            their inner neighbours. */
        void diffuseField (int iterations)
        {
            // The five weights add up to 2048 = 2^11 whatever the bias bytes, so the shift makes
            // each step a weighted mean; a bias of 0 puts 511 on west or south and 1 on east or
            // north, and 255 does the reverse.
            const int w = width, h = height;
            // Images two or fewer pixels wide or high have no inner pixels and are left
            // undiffused.
            for (int it = 0; it < iterations && w > 2 && h > 2; ++it)
            {
                // Each iteration reads only the copy of the previous iteration, so the order of
                // the updates does not matter.
                std::copy (field, field + pixels, spare);
                for (int y = 1; y < h - 1; ++y)
                    for (int x = 1; x < w - 1; ++x)
                    {
                        const size_t i = (size_t) y * (size_t) w + (size_t) x;
                        const int b1 = biasHorizontal[i], b2 = biasVertical[i];
                        // Products are taken in 64 bits: field values near 2^15 times weights up
                        // to 1024 are summed over five neighbours.
                        const int64_t sum = (int64_t) spare[i - (size_t) w] * (2 * b2 + 1)
                                          + (int64_t) spare[i - 1] * (511 - 2 * b1)
                                          + (int64_t) spare[i + 1] * (2 * b1 + 1)
                                          + (int64_t) spare[i] * 1024
                                          + (int64_t) spare[i + (size_t) w] * (512 - (2 * b2 + 1));
                        field[i] = (int32_t) (sum >> 11);
                    }
                for (int y = 1; y < h - 1; ++y)
                {
                    int32_t* row = field + (size_t) y * (size_t) w;
                    row[0] = row[1];
                    row[w - 1] = row[w - 2];
                }
                // The rows are copied after the columns, so the corners take their values from the
                // diagonal inner pixels.
                std::copy (field + (size_t) w, field + 2 * (size_t) w, field);
                std::copy (field + (size_t) (h - 2) * (size_t) w, field + (size_t) (h - 1) * (size_t) w,
                           field + (size_t) (h - 1) * (size_t) w);
            }
        }

        /** The window means (times about 255 * 2^23) of cos or sin of the term's angle, or
            with filtered false the mapped values alone; in biased diffusion the table values
            (amplitude 255 * 2^7) diffused for hw iterations. */
        void filterField (const PassSetup& p, bool cosinePass, int hw, int hh, bool filtered = true)
        {
            // In biased diffusion the field stays at amplitude 255 * 2^7 = 32640 with no area
            // normalisation, and hw is the iteration count.
            if (settings.biasedDiffusion == 1)
            {
                int32_t table[256];
                for (int v = 0; v < 256; ++v)
                {
                    const double a = angleOf (p, v, settings.inputOffset);
                    // Values are rounded by truncating after adding 0.5.
                    table[v] = (int32_t) truncToInt ((cosinePass ? std::cos (a) : std::sin (a)) * p.tableScale + 0.5);
                }
                if (low != nullptr)
                    mapValues (p, cosinePass, p.tableScale, [this] (size_t i, double v) { field[i] = truncToInt (v + 0.5); });
                else
                    for (size_t i = 0; i < pixels; ++i)
                        field[i] = table[luminance[i]];
                // With filtered false the raw mapped values are kept for the raw-field
                // diagnostics.
                if (filtered)
                    diffuseField (hw);
                return;
            }
            // g is the exponent of (2hw + 1) times the area mantissa; dividing tableScale by 2^g
            // keeps a row sum of 2hw + 1 values below 255 * 2^23, inside int32.
            int g = 0;
            std::frexp ((2.0 * hw + 1.0) * (double) p.tableScale / (255.0 * 8388608.0), &g);
            const float amplitude = (float) std::ldexp ((double) p.tableScale, -g);
            int32_t table[256];
            for (int v = 0; v < 256; ++v)
            {
                const double a = angleOf (p, v, settings.inputOffset);
                table[v] = (int32_t) truncToInt ((cosinePass ? std::cos (a) : std::sin (a)) * amplitude + 0.5);
            }

            // The mapped values go into the field first (in two-byte precision from the four
            // tables), then each row is box-summed from them.
            if (low != nullptr)
                mapValues (p, cosinePass, amplitude, [this] (size_t i, double v) { field[i] = truncToInt (v + 0.5); });
            else
                for (size_t i = 0; i < pixels; ++i)
                    field[i] = table[luminance[i]];
            if (! filtered)
                return;
            // The row shift restores the area division: after it each value is about the row mean
            // times 255 * 2^23 / (2hh + 1), so the column sum over 2hh + 1 values gives the window
            // mean times 255 * 2^23; it works out to about log2(2hh + 1), which stays positive for
            // the half sizes heCheckWindows admits.
            const int rowShift = p.areaShift - g;
            for (int y = 0; y < height; ++y)
            {
                int32_t* row = field + (size_t) y * (size_t) width;
                // Each row is copied out first, because boxSumLine writes its output over the row
                // while it still reads the inputs.
                std::copy (row, row + width, line);
                boxSumLine (line, row, width, hw, rowShift);
            }
            for (int x = 0; x < width; ++x)
            {
                // Columns are gathered into line and summed into lineOut, since they are not
                // contiguous in the field.
                for (int y = 0; y < height; ++y)
                    line[(size_t) y] = field[(size_t) y * (size_t) width + (size_t) x];
                boxSumLine (line, lineOut, height, hh, 0);
                for (int y = 0; y < height; ++y)
                    field[(size_t) y * (size_t) width + (size_t) x] = lineOut[(size_t) y];
            }
        }

        /** A diagnostic run: the field of the last term's pass that the mode names (1 raw
            cosine, 2 filtered cosine, 3 raw sine, 4 filtered sine), kept for the output. */
        void runDiagnostic()
        {
            // Uses only the last term, termCount, which argumentsAccepted requires to be at least
            // 1 in diagnostic runs.
            const int k = settings.termCount, mode = settings.diagnosticOutput;
            const bool cosinePass = mode <= 2;
            const int hw = cosinePass ? settings.cosineWindowWidth[(size_t) k] : settings.sineWindowWidth[(size_t) k];
            const int hh = cosinePass ? settings.cosineWindowHeight[(size_t) k] : settings.sineWindowHeight[(size_t) k];
            // Modes 2 and 4 are even and so filtered; 1 and 3 keep the raw mapped values.
            filterField (setupPass (settings, k, cosinePass, hw, hh), cosinePass, hw, hh, mode % 2 == 0);
        }

        // The cosine pass adds sin(own angle) times the window mean of cos, and the sine pass
        // subtracts cos(own angle) times the window mean of sin, so together they add the window
        // mean of sin(omega (own value - neighbour value)) times the coefficient, plus the addback
        // share of the sine mean.
        void runPass (int k, bool cosinePass)
        {
            const int hw = cosinePass ? settings.cosineWindowWidth[(size_t) k] : settings.sineWindowWidth[(size_t) k];
            const int hh = cosinePass ? settings.cosineWindowHeight[(size_t) k] : settings.sineWindowHeight[(size_t) k];
            const PassSetup p = setupPass (settings, k, cosinePass, hw, hh);
            // Terms above activeTerms are skipped, their coefficients having fallen below the
            // tolerance.
            if (p.shift >= 32 || p.shift < 1 || k > settings.activeTerms)
                return;

            filterField (p, cosinePass, hw, hh);

            int32_t product[256];
            for (int v = 0; v < 256; ++v)
            {
                const double a = angleOf (p, v, settings.inputOffset);
                // The sine pass's multiplier is addbackAmplitude - cos(angle) * seriesAmplitude,
                // rounded by truncating after 0.5 is added.
                product[v] = cosinePass
                    ? (int32_t) truncToInt (std::sin (a) * p.seriesAmplitude + 0.5)
                    : (int32_t) truncToInt (0.5 - (std::cos (a) * p.seriesAmplitude - p.addbackAmplitude));
            }

            // Adding half of 2^shift before the shift rounds each term to nearest.
            const int64_t half = (int64_t) 1 << (p.shift - 1);
            // The diffused field is already of 16 bits; the window sums are shifted to them.
            const int fieldShift = settings.biasedDiffusion == 1 ? 0 : 16;
            const auto accumulate = [&] (size_t i, int32_t factor)
            {
                const int64_t term = (half + (int64_t) (field[i] >> fieldShift) * factor) >> p.shift;
                accumulator[i] = saturate32 ((int64_t) accumulator[i] + term);
            };
            // In one-byte precision the multiplier comes from the 256-entry table; in two-byte
            // precision it is recomputed per pixel through mapValues, from the opposite function
            // to the one the field holds.
            if (low == nullptr)
                for (size_t i = 0; i < pixels; ++i)
                    accumulate (i, product[luminance[i]]);
            else if (cosinePass)
                mapValues (p, false, p.seriesAmplitude, [&] (size_t i, double v) { accumulate (i, truncToInt (v + 0.5)); });
            else
                mapValues (p, true, p.seriesAmplitude, [&] (size_t i, double v)
                           { accumulate (i, truncToInt (0.5 - (v - p.addbackAmplitude))); });
        }

        // Defined after the colour helpers it calls.
        void writeOutput();

        /** The sum of pixel i as the outputs take it: held within 16 bits (they clip far
            inside that range). */
        int accumulated (size_t i) const noexcept  { return saturate16 (accumulator[i]); }

        /** The field as a 16-bit value: the window sums shifted right by 17, the diffused
            16-bit values by 1. */
        int diagnosticValue (size_t i) const noexcept
        {
            // A field mean of 1 gives 255 * 2^23 >> 17 = 16320 in window filtering and 32640 >> 1
            // = 16320 in biased diffusion, so both modes share one scale.
            return (int) (int16_t) (field[i] >> (settings.biasedDiffusion == 1 ? 1 : 17));
        }
    };

    //==============================================================================
    // Colour restoration around the new luminance.

    constexpr float kWhiteX = 0.3128f, kWhiteY = 0.329f;

    /** Limits the chromaticity (x, y) and target e to what the RGB gamut can show. Returns
        true when the chromaticity (and target) changed. */
    bool heGamutLimit (float& x, float& y, int& e, bool mayDesaturate)
    {
        // The three cases pick which of R, G or B first reaches 255 for this chromaticity, from
        // the side of lines through the white point that (x, y) lies on.
        const float z = 1.0f - x - y;
        enum { red, green, blue } sector;
        if (y > kWhiteY)
            sector = (x > kWhiteX && (y - kWhiteY) < (x - kWhiteX) * 0.176247f / 0.106519f) ? red : green;
        else
            sector = ((y - kWhiteY) * 0.008146f / -0.174805f > (x - kWhiteX)) ? blue : red;

        double limit = 0.0;
        switch (sector)
        {
            // With X = Y x / y and Z = Y z / y, the channel row gives channel = Y (row in x / y,
            // 1, z / y); the limit is the Y at which that channel equals 255.
            case red:   limit = 255.0 / (3.240479 * x / y - 1.53715 - 0.498535 * z / y); break;
            case green: limit = 255.0 / (1.876992 - 0.969256 * x / y + 0.041556 * z / y); break;
            case blue:  limit = 255.0 / (1.057311 * z / y + 0.055648 * x / y - 0.204043); break;
        }
        const int L = truncToInt (limit);
        // A target within the limit needs no change.
        if (L >= e)
            return false;
        // Without desaturation the target drops to the limit, and false tells the caller to scale
        // by the lowered target at the original chromaticity.
        if (! mayDesaturate)
        {
            e = L;
            return false;
        }
        // A target at or beyond 255 can only be shown as the white point itself.
        if (e >= 255)
        {
            x = kWhiteX;
            y = kWhiteY;
            e = 255;
            return true;
        }

        // m is the slope dx / dy of the line from (x, y) to the white point, and o is 255 / e.
        const float m = (kWhiteX - x) / (kWhiteY - y);
        const float o = 255.0f / (float) e;
        float ny = 0.0f;
        switch (sector)
        {
            // Each case solves for the y on that line at which the sector's channel reaches 255 at
            // luminance e, found by putting x = (y' - y) m + x into the limit formula and setting
            // it equal to e.
            case red:   ny = (3.739014f * x - 3.739014f * m * y - 0.498535f) / (o - 3.739014f * m + 1.53715f - 0.498535f); break;
            case green: ny = (1.010812f * m * y - 1.010812f * x + 0.041556f) / (o + 1.010812f * m - 1.876992f + 0.041556f); break;
            case blue:  ny = (1.001663f * m * y - 1.001663f * x + 1.057311f) / (o + 1.001663f * m + 0.204043f + 1.057311f); break;
        }
        const float nx = (ny - y) * m + x;
        if (! std::isfinite (nx) || ! std::isfinite (ny) || ny <= 0.0f)
            return false;   // a chromaticity level with the white point has no line to follow
        x = nx;
        y = ny;
        return true;
    }

    void restoreXyz (int R, int G, int B, float S, int e, bool mayDesaturate, int out[3])
    {
        // The source luminance, truncated, is compared with the target e to choose between
        // brightening and darkening.
        const int Yi = (int) S;
        const int Xi = (int) (0.392453f * R + 0.37758f * G + 0.180423f * B);
        const int Zi = (int) (0.009334f * R + 0.119193f * G + 0.950227f * B);
        int X = 0, Z = 0;
        // Brightening can leave the gamut, so only this branch asks heGamutLimit about it.
        if (Yi < e)
        {
            const float sum = (float) (Xi + Yi + Zi);
            float x = (float) Xi / sum, y = (float) Yi / sum;
            if (heGamutLimit (x, y, e, mayDesaturate))
            {
                X = truncToInt ((double) ((float) e * x / y));
                Z = truncToInt ((double) ((1.0f - x - y) * (float) e / y));
            }
            else
            {
                // Scaling X and Z by e / Yi keeps the chromaticity and moves the luminance to e.
                X = (int) ((int64_t) Xi * e / Yi);
                Z = (int) ((int64_t) Zi * e / Yi);
            }
        }
        else if (e >= 0)
        {
            X = (int) ((int64_t) Xi * e / Yi);
            Z = (int) ((int64_t) Zi * e / Yi);
        }
        // A target below black is black: the luminance term must not go negative.
        const double Y = std::max (e, 0);
        // The linear map from X, Y, Z back to R, G, B, rounded and clipped to bytes.
        out[0] = clampByte (truncToInt (3.240479 * X - 1.53715 * Y - 0.498535 * Z + 0.5));
        out[1] = clampByte (truncToInt (-0.969256 * X + 1.876992 * Y + 0.041556 * Z + 0.5));
        out[2] = clampByte (truncToInt (0.055648 * X - 0.204043 * Y + 1.057311 * Z + 0.5));
    }

    void restoreChromaRatio (int R, int G, int B, float S, int t, bool towardGrey, int out[3])
    {
        // The channel offsets from the source luminance A are scaled by D and placed around the
        // target t.
        const int A = (int) S;
        const int d[3] = { R - A, G - A, B - A };
        const int M = std::max ({ d[0], d[1], d[2] });
        const int N = std::abs (std::min ({ d[0], d[1], d[2] }));
        // For R, G, B = 200, 100, 50, A = 117 and t = 150: offsets 83, -17, -67, D = min(12450,
        // 7035) / (min(9711, 9246) + 1) = 0.761, giving 213, 137, 99.
        const double D = (double) std::min (M * t, (255 - t) * N) / ((double) std::min (M * A, N * (255 - A)) + 1.0);
        for (int c = 0; c < 3; ++c)
            out[c] = truncToInt (d[c] * D + t);
        if (towardGrey)
        {
            // H = ((R + G + B) / 765)^8 by three squarings, so only sources near white are drawn
            // strongly to the grey target.
            float H = (float) (R + G + B) / 765.0f;
            H *= H;
            H *= H;
            H *= H;
            for (int c = 0; c < 3; ++c)
                out[c] = truncToInt ((double) ((float) out[c] * (1.0f - H) + (float) t * H));
        }
        // Each channel keeps only its low eight bits before the byte store.
        for (int c = 0; c < 3; ++c)
            out[c] &= 0xFF;
    }

    /** Grey written as R = G = B, or a 16-bit grey value as high byte, high byte, low byte. */
    void writeGrey (uint8_t* d, int value16) noexcept
    {
        // Byte 0 of the pixel is left unchanged; R = G = B in the eight-bit case, or high, high,
        // low for 16 bits.
        d[1] = d[2] = (uint8_t) (value16 >> 8);
        d[3] = (uint8_t) value16;
    }

    void Engine::writeOutput()
    {
        // Colour modes: 0 to 3 rebuild through chromaticity (0 and 1 may desaturate), 4 writes
        // grey, 5 to 8 rescale offsets (7 and 8 pull bright colours to grey), and any other value
        // copies the source colour.
        const int mode = settings.colourMode;
        for (int y = 0; y < height; ++y)
        {
            // Each pixel's source bytes are read before its destination bytes are written, so
            // source and destination may be the same image, as in localHistogramEqualizeDefaults.
            const uint8_t* s = source->getRowPointer (y);
            uint8_t* d = destination->getRowPointer (y);
            for (int x = 0; x < width; ++x, s += 4, d += 4)
            {
                const size_t i = (size_t) y * (size_t) width + (size_t) x;
                if (settings.diagnosticOutput != 0)
                {
                    // The field as a signed 16-bit value (cos or sin of about 2^14), shown
                    // around mid grey.
                    const int v = diagnosticValue (i);
                    if (settings.twoByteGrayOutput)
                        writeGrey (d, v + 32768);
                    else
                        d[1] = d[2] = d[3] = (uint8_t) clampByte ((v >> 7) + 128);
                    continue;
                }

                const int acc = accumulated (i);
                const int R = s[1], G = s[2], B = s[3];
                // The integer division truncates toward zero; e may be below 0 or above 255 and is
                // passed unclipped to restoreXyz, while Yp is the clipped byte.
                const int e = (acc + kFieldOne) / 128;
                const int Yp = clampByte (e);

                if (settings.twoByteGrayOutput)
                {
                    // Maps -16320 to 0 and 16320 to 65280, the 16-bit form of the byte scale.
                    writeGrey (d, std::clamp (2 * acc + 32640, 0, 65535));
                    continue;
                }
                if (settings.grayMode != 0)
                {
                    d[1] = d[2] = d[3] = (uint8_t) clampByte ((acc + kFieldOne) >> 7);
                    continue;
                }

                const bool grey = R == G && G == B;
                const bool veryDark = R < 5.20209854658134 && G < 1.898288494882264 && B < 14.356364921226566;
                // Grey and very dark sources have no usable chroma, so they take the new luminance
                // as grey.
                if (grey || veryDark || mode == 4)
                {
                    d[1] = d[2] = d[3] = (uint8_t) Yp;
                    continue;
                }

                const float S = 0.212671f * R + 0.71516f * G + 0.072169f * B;
                int out[3] = { R, G, B };
                if (mode >= 0 && mode <= 3)
                    restoreXyz (R, G, B, S, e, mode <= 1, out);
                else if (mode >= 5 && mode <= 8)
                    restoreChromaRatio (R, G, B, S, Yp, mode >= 7, out);
                else
                {
                    d[1] = (uint8_t) R; d[2] = (uint8_t) G; d[3] = (uint8_t) B;
                    continue;
                }

                const int o = std::max ({ R, G, B });
                // In modes 1, 3, 6 and 8, sources whose brightest channel is below 127 blend
                // toward grey by ((255 - o) / 255)^3; o = 100 gives 0.225.
                if ((mode == 1 || mode == 3 || mode == 6 || mode == 8) && o < 127)
                {
                    float u = (255.0f - (float) o) / 255.0f;
                    u = u * u * u;
                    for (int c = 0; c < 3; ++c)
                        out[c] = truncToInt ((double) ((float) out[c] * (1.0f - u) + (float) Yp * u));
                }
                d[1] = (uint8_t) out[0];
                d[2] = (uint8_t) out[1];
                d[3] = (uint8_t) out[2];
            }
        }
    }
}

//==============================================================================
std::vector<uint8_t> heLuminanceBytes (const SxImageRgbaBytes& image)
{
    // Bytes 1 to 3 of each pixel are taken as R, G, B, and the weighted sum is truncated to a
    // byte.
    std::vector<uint8_t> y ((size_t) image.getPixelCount());
    const uint8_t* p = image.getPixels();
    for (size_t i = 0; i < y.size(); ++i, p += 4)
        y[i] = (uint8_t) (0.212671f * p[1] + 0.71516f * p[2] + 0.072169f * p[3]);
    return y;
}

std::vector<double> heSeriesCoefficients (double alpha, int n)
{
    // n + 1 entries with index 0 left 0, so terms are indexed from 1; out-of-range input returns
    // the zeros.
    std::vector<double> c ((size_t) std::clamp (n, 0, heMaxTerms) + 1, 0.0);
    if (n < 1 || ! (alpha > -1.0 && alpha <= heMaxExponent))
        return c;
    n = std::min (n, heMaxTerms);

    const double scale = std::pow (2.0, alpha + 1.0);
    // An alternating series whose step multiplies by -(pi/2)^2 / ((alpha + 2j)(alpha + 2j + 1));
    // it stops when a step falls below kEpsilon of the sum, or after 10000 steps.
    double q = 1.0 / (alpha + 1.0), sum = q;
    for (int j = 1; j < 10000 && std::fabs (q) > kEpsilon * std::fabs (sum); ++j)
    {
        q *= -kPiSquaredQuarter / ((alpha + 2.0 * j) * (alpha + 2.0 * j + 1.0));
        sum += q;
    }
    const double first = std::fabs (sum);
    c[1] = scale * first;

    // Gamma(1 + alpha) sin((alpha + 1) pi / 2) b^-(alpha + 1) is the standard closed form of the
    // integral of x^alpha sin(bx) over 0 to infinity; taking off sineTail's part from 1 on leaves
    // the part over 0 to 1, scaled by 2^(alpha + 1).
    const double gamma = gammaOnePlus (alpha);
    const double sinePhase = std::sin ((alpha + 1.0) * kPi / 2.0);
    for (int k = 2; k <= n; ++k)
    {
        // Term k uses b = (k - 1/2) pi, the same odd multiples of pi / 2 as the pass frequencies.
        const double b = (k - 0.5) * kPi;
        c[(size_t) k] = scale * (gamma * sinePhase * std::pow (b, -(alpha + 1.0)) - sineTail (alpha, b, first));
    }
    return c;
}

void heComputeAllCoefficients (HeSettings& s)
{
    // Every list is sized and every loop bounded by this clamped count.
    s.termCount = std::clamp (s.termCount, 0, heMaxTerms);
    const int n = s.termCount;
    // Sizes round up past n to the next multiple of ten, so index n always exists: n = 45 gives
    // 50, n = 40 gives 50.
    const size_t m = (size_t) ((n / 10) * 10 + 10);
    s.seriesCoefficients.assign (m, 0.0);
    s.termWeights.assign (m, 1.0);
    s.addbackCoefficients.assign (m, 0.0);
    s.cosineWindowWidth.assign (m, 0);
    s.cosineWindowHeight.assign (m, 0);
    s.sineWindowWidth.assign (m, 0);
    s.sineWindowHeight.assign (m, 0);

    if (s.seriesSource != 2)
        s.heFactor = 0.0f;
    // Diagnostic runs start at the last term, the only one runDiagnostic uses.
    s.firstTerm = s.diagnosticOutput != 0 ? n : 1;
    // Only the value 0 counts as not given; settingsFrom sets 2 when a prescale is passed.
    if (s.prescaleGiven == 0)
        s.prescale = s.seriesSource != 0 ? 1.0f : 1.7f;
    if (s.addbackGiven == 0)
    {
        s.addbackMode = 0;
        s.addbackFactor = 0.0f;
        // With no addback given, the pass-through factor is set to heFactor.
        s.passThrough = s.heFactor;
    }

    for (int k = 1; k <= n; ++k)
    {
        // In biased diffusion the sizes are the iteration counts themselves.
        const int divisor = s.biasedDiffusion == 1 ? 1 : 2;
        // Window filtering halves the full sizes into half sizes: a width of 61 gives 30, a window
        // of 61 columns.
        s.cosineWindowWidth[(size_t) k] = s.sineWindowWidth[(size_t) k] = s.windowWidth / divisor;
        s.cosineWindowHeight[(size_t) k] = s.sineWindowHeight[(size_t) k] = s.windowHeight / divisor;
    }

    if (s.seriesSource == 2)
    {
        const std::vector<double> series = heSeriesCoefficients (s.heFactor, n);
        std::copy (series.begin(), series.end(), s.seriesCoefficients.begin());
    }
    else
    {
        for (int k = 1; k <= n; ++k)
            s.seriesCoefficients[(size_t) k] = (double) (1.2732395f / (float) (2 * k - 1));
    }

    // plus or minus 16 / (pi^2 (2k - 1)^2), the sign alternating with k.
    const auto lineTerm = [] (int k)
    {
        const double sign = (k % 2 == 1) ? 1.0 : -1.0;
        const double odd = 2.0 * k - 1.0;
        return sign * 16.0 / (kPi * kPi * odd * odd);
    };

    for (int k = 1; k <= n; ++k)
    {
        double& c = s.seriesCoefficients[(size_t) k];
        double& w = s.termWeights[(size_t) k];
        // The pass-through share is taken off each coefficient before any weighting.
        c -= (double) s.passThrough * lineTerm (k);
        if (s.hammingWindow)
            w *= (double) (0.54f + 0.46f * std::cos ((float) kPi * (float) (2 * k - 1) / (float) (2 * n)));
        if (s.gaussianSmoothing)
        {
            const double odd = 2.0 * k - 1.0;
            // The Gaussian weight falls with (2k - 1)^2, faster for a larger prescale or smoother
            // width.
            w *= std::exp (-odd * odd * 1.8972712322919827e-05 * (double) s.prescale * (double) s.prescale
                           * (double) s.smootherWidth * (double) s.smootherWidth);
        }
    }

    // A zero tolerance takes a default, tighter in two-byte precision.
    if (s.coefficientTolerance == 0.0f)
        s.coefficientTolerance = s.twoBytePrecision ? 1e-5f : 0.0025f;

    for (int k = 1; k <= n; ++k)
    {
        double& a = s.addbackCoefficients[(size_t) k];
        if (s.addbackMode == 1)
            a = (double) s.addbackFactor * s.seriesCoefficients[(size_t) k];
        else if (s.addbackMode == 2)
            a = (double) s.addbackFactor * lineTerm (k);
        s.seriesCoefficients[(size_t) k] *= s.termWeights[(size_t) k];
    }

    if ((s.diagnosticOutput != 0 || s.clippingDiagnostic) && s.grayMode == 0)
        s.grayMode = 1;
    for (int k = 1; k <= n; ++k)
    {
        double& a = s.addbackCoefficients[(size_t) k];
        double& c = s.seriesCoefficients[(size_t) k];
        if (s.windowAddback)
            a *= s.termWeights[(size_t) k];
        // Rounding 1 - a through a float quantises the value to float steps near 1: a = 1e-9 gives
        // 1 - a = 1.0f and so a = 0.
        a = 1.0 - (double) (float) (1.0 - a);
        c = 1.0 - (double) (float) (1.0 - c);
    }

    // A negative tolerance keeps every term.
    if (s.coefficientTolerance <= 0.0f)
    {
        s.activeTerms = n;
        return;
    }
    s.activeTerms = 1;
    float tail = 0.0f;
    // From the last term back, the larger of each term's two coefficient magnitudes is summed
    // until it reaches the tolerance; that term becomes the last active one, and 1 when the sum
    // never gets there.
    for (int k = n; k >= 1; --k)
    {
        tail += (float) std::max (std::fabs (s.seriesCoefficients[(size_t) k]), std::fabs (s.addbackCoefficients[(size_t) k]));
        if (tail >= s.coefficientTolerance)
        {
            s.activeTerms = k;
            break;
        }
    }
}

juce::String heCheckWindows (const HeSettings& s, int width, int height)
{
    const auto text = [] (const char* format, int k, int h) { return juce::String::formatted (format, k, h); };
    // Only the terms the half-size lists hold (all of them after heComputeAllCoefficients).
    const int last = std::min ({ s.termCount, (int) s.sineWindowWidth.size() - 1, (int) s.sineWindowHeight.size() - 1,
                                 (int) s.cosineWindowWidth.size() - 1, (int) s.cosineWindowHeight.size() - 1 });
    // Checks from firstTerm up and returns the first failing message; an empty string means every
    // window fits.
    for (int k = std::max (s.firstTerm, 1); k <= last; ++k)
    {
        const int sw = s.sineWindowWidth[(size_t) k], ch = s.cosineWindowHeight[(size_t) k];
        const int sh = s.sineWindowHeight[(size_t) k], cw = s.cosineWindowWidth[(size_t) k];
        // A half size h needs 2h + 1 <= the image side and h >= 2: a width of 100 admits half
        // widths 2 to 49.
        if (2 * sw >= width)  return text ("Sine window width (%3d:%5d) too large for image.", k, sw);
        if (2 * ch >= height) return text ("Cosine window height (%3d:%5d) too large for image.", k, ch);
        if (2 * sh >= height) return text ("Sine window height (%3d:%5d) too large for image.", k, sh);
        if (2 * cw >= width)  return text ("Cosine window width (%3d:%5d) too large for image.", k, cw);
        if (2 * sw < 3)       return text ("Sine window width (%3d:%5d) too small.", k, sw);
        if (2 * ch < 3)       return text ("Cosine window height (%3d:%5d) too small.", k, ch);
        if (2 * sh < 3)       return text ("Sine window height (%3d:%5d) too small.", k, sh);
        if (2 * cw < 3)       return text ("Cosine window width (%3d:%5d) too small.", k, cw);
    }
    return {};
}

juce::String heSettingsReport (const HeSettings& s)
{
    juce::String r;
    const auto add = [&r] (const juce::String& text) { r << text; };
    const auto f = [] (const char* format, double v) { return juce::String::formatted (format, v); };
    if (s.seriesSource == 2)
        add (f ("HE factor: %f.\n", (double) s.heFactor));
    // grayMode 2 marks 16-bit grey input.
    add (s.grayMode == 2 ? (s.twoBytePrecision ? "Two-byte gray input; " : "Gray input; ") : "Colour input; ");
    add (s.twoByteGrayOutput ? "two-byte gray output.\n" : (s.grayMode != 0 ? "gray output.\n" : "colour output.\n"));
    add (s.twoBytePrecision ? "Two-byte precision process.\n" : "Standard precision process.\n");
    if (s.gaussianSmoothing)
        add (f ("Gaussian smoother width: %f.\n", (double) s.smootherWidth));
    if (s.hammingWindow)
        add ("Hamming windowing of HE series.\n");
    if (s.separateReference == 1)
        add ("Using separate histogram reference image.\n");
    if (s.windowSource == 1)
        add ("Filter dimensions from listfile.\n");
    if (s.seriesSource == 1)
        add ("HE series coefficients from listfile.\n");
    add (juce::String::formatted ("Prescale: %f\tInput offset: %f.\n", (double) s.prescale, (double) s.inputOffset));
    if (s.passThrough > 0.0f)
        add (f ("Pass-thru, factor %f.\n", (double) s.passThrough));
    if (s.addbackMode == 1 || s.addbackMode == 2)
    {
        add (f (s.addbackMode == 1 ? "Addback: zero-input, factor %f, " : "Addback: local-mean, factor %f, ", (double) s.addbackFactor));
        add (s.windowAddback ? "coefficients windowed/blurred.\n" : "coefficients NOT windowed/blurred.\n");
    }
    add (juce::String::formatted ("Coefficient tolerance %f; active terms %d.\n", (double) s.coefficientTolerance, s.activeTerms));
    // A diagnostic field mode takes precedence over the clipping diagnostic in the report.
    switch (s.diagnosticOutput)
    {
        case 3: add ("DIAGNOSTIC OUTPUT: Raw sine field.\n"); break;
        case 1: add ("DIAGNOSTIC OUTPUT: Raw cosine field.\n"); break;
        case 4: add ("DIAGNOSTIC OUTPUT: Filtered sine field.\n"); break;
        case 2: add ("DIAGNOSTIC OUTPUT: Filtered cosine field.\n"); break;
        default: if (s.clippingDiagnostic) add ("DIAGNOSTIC OUTPUT: Clipping field.\n"); break;
    }
    add (s.biasedDiffusion == 1 ? "Biased diffusion filtering.\nTerm:  cos-d sin-d; series; addback.\n"
                                : "Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n");
    return r;
}

void heReallocate (std::unique_ptr<uint8_t[]>& block, size_t& capacity, size_t count, size_t elementSize,
                   double shrinkFactor)
{
    const size_t need = count * elementSize;
    // A block is kept when it is large enough and need is at least shrinkFactor of its capacity:
    // with 1000 bytes and 0.9, needs of 900 to 1000 keep it and 800 reallocates.
    if (block != nullptr && capacity >= need && (double) capacity * shrinkFactor <= (double) need && need != 0)
        return;
    // A reallocated block does not keep its old contents, and a need of 0 frees it.
    block.reset();
    capacity = 0;
    if (need == 0)
        return;
    // Allocation failure throws std::bad_alloc, which the entry points turn into HeResult::failed.
    block.reset (new uint8_t[need]);
    capacity = need;
}

HeResult heEqualizeWithBlock (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                              const HeParameterBlock& block)
{
    // Each call gets fresh buffers and default options.
    HeBuffers buffers;
    return heEqualizeWithOptions (destination, source, block, {}, buffers);
}

namespace
{
    /** The settings of one run from the block and the options, and the bias images. */
    void settingsFrom (Engine& engine, const HeParameterBlock& block, const HeOptions& options)
    {
        if (options.biasHorizontal != nullptr)
        {
            // argumentsAccepted has already required both bias images to fit whenever either is
            // given.
            engine.biasHorizontal = options.biasHorizontal->data;
            engine.biasVertical = options.biasVertical->data;
        }
        HeSettings& s = engine.settings;
        s.termCount = block.termCount;
        s.windowWidth = options.windowWidth > 0 ? options.windowWidth : block.windowSize;
        s.windowHeight = options.windowHeight > 0 ? options.windowHeight : block.windowSize;
        s.colourMode = block.colourMode;
        // The series exponent is 1 - strength: strength 1 gives exponent 0.
        s.heFactor = (float) (1.0 - block.strength);
        // The pass-through factor is 1 - mix, so mix 1 leaves none of the input ramp.
        s.passThrough = (float) (1.0 - block.mix);
        s.smootherWidth = (float) block.smootherWidth;
        s.coefficientTolerance = (float) block.tolerance;
        s.diagnosticOutput = options.diagnosticOutput;
        s.twoByteGrayOutput = options.twoByteGrayOutput;
        // Two-byte grey output also turns on grey output.
        s.grayMode = options.grayOutput || options.twoByteGrayOutput ? 1 : 0;
        s.clippingDiagnostic = options.clippingDiagnostic;
        // Bias images switch the filtering from box windows to biased diffusion.
        s.biasedDiffusion = options.biasHorizontal != nullptr ? 1 : 0;
        s.seriesSource = options.seriesSource;
        s.hammingWindow = options.hammingWindow;
        s.gaussianSmoothing = options.gaussianSmoothing;
        s.windowAddback = options.windowAddback;
        s.addbackMode = options.addbackMode;
        s.addbackFactor = options.addbackFactor;
        s.inputOffset = options.inputOffset;
        s.prescaleGiven = options.prescale > 0.0f ? 2 : 0;
        s.prescale = options.prescale > 0.0f ? options.prescale : 1.0f;
    }

    /** Whether one run may take these arguments: what the fixed-point arithmetic carries and
        what keeps a run's cost bounded (see the header). */
    bool argumentsAccepted (const HeParameterBlock& block, const HeOptions& options, int width, int height) noexcept
    {
        const auto fits = [&] (const SxImageAlphaByte* bias)
        {
            return bias != nullptr && bias->data != nullptr && bias->width == width && bias->height == height;
        };
        // Either bias image alone selects diffusion, so both must then match the image size.
        const bool noBias = options.biasHorizontal == nullptr && options.biasVertical == nullptr;
        const bool diffusion = ! noBias;
        const float alpha = (float) (1.0 - block.strength);   // the exponent as the run takes it
        // Diffusion iteration counts are bounded; window sizes are left to heCheckWindows.
        const int iterations = options.windowWidth > 0 ? options.windowWidth : block.windowSize;
        // These limits match the ranges the fixed-point scaling and the coefficient series accept.
        return std::isfinite (block.strength) && alpha > -1.0f && alpha <= (float) heMaxExponent
            && std::isfinite (block.mix) && std::isfinite (block.tolerance) && std::isfinite (block.smootherWidth)
            && block.termCount >= 0 && block.termCount <= heMaxTerms
            && options.diagnosticOutput >= 0 && options.diagnosticOutput <= 4
            && (options.diagnosticOutput == 0 || block.termCount >= 1)
            && (noBias || (fits (options.biasHorizontal) && fits (options.biasVertical)))
            && (! diffusion || (iterations >= 0 && iterations <= heMaxDiffusionIterations))
            && options.windowWidth >= 0 && options.windowHeight >= 0
            && (options.seriesSource == 0 || options.seriesSource == 2)
            && options.addbackMode >= 0 && options.addbackMode <= 2
            && options.addbackFactor >= -1.0f && options.addbackFactor <= 1.0f
            && options.inputOffset >= 0.0f && options.inputOffset <= 255.0f
            && options.prescale >= 0.0f && std::isfinite (options.prescale);
    }

    /** Coefficients, report, window check, buffers (fill puts the values in) and the terms;
        write then produces the output. */
    template <typename Fill, typename Write>
    HeResult runEngine (Engine& engine, bool verbose, Fill&& fill, Write&& write)
    {
        HeSettings& s = engine.settings;
        // Coefficients come first, because the window check, the buffer sizes and the passes all
        // read the settings it fills.
        heComputeAllCoefficients (s);
        if (verbose)
            std::fputs (heSettingsReport (s).toRawUTF8(), stderr);
        // The running box sums cannot be taken over a window the image cannot hold.
        if (s.biasedDiffusion == 0 && heCheckWindows (s, engine.width, engine.height).isNotEmpty())
            return HeResult::notApplied;

        engine.allocate();
        // fill writes into buffers that allocate has just sized.
        fill();
        if (s.diagnosticOutput != 0)
        {
            engine.runDiagnostic();
        }
        else
        {
            // The accumulator starts from the pass-through ramp before the passes add to it.
            engine.initAccumulator();
            for (int k = s.firstTerm; k <= s.termCount; ++k)
            {
                // Cosine then sine for each term from firstTerm to termCount.
                engine.runPass (k, true);
                engine.runPass (k, false);
            }
        }
        write();
        return HeResult::applied;
    }
}

HeResult heEqualizeWithOptions (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                const HeParameterBlock& block, const HeOptions& options, HeBuffers& buffers)
{
    if (destination.getWidth() != source.getWidth() || destination.getHeight() != source.getHeight()
        || ! argumentsAccepted (block, options, source.getWidth(), source.getHeight()))
        return HeResult::failed;
    // A source with no pixels needs no work; the destination is left as it is.
    if (! source.hasPixels())
        return HeResult::applied;

    try
    {
        Engine engine (buffers);
        engine.source = &source;
        engine.destination = &destination;
        engine.width = source.getWidth();
        engine.height = source.getHeight();
        settingsFrom (engine, block, options);
        return runEngine (engine, options.verbose, [&]
        {
            // The luminance is computed into a vector, then copied into the engine's buffer.
            const std::vector<uint8_t> y = heLuminanceBytes (source);
            std::copy (y.begin(), y.end(), engine.luminance);
        },
        [&] { engine.writeOutput(); });
    }
    catch (const std::bad_alloc&)
    {
        return HeResult::failed;
    }
    catch (const std::length_error&)
    {
        return HeResult::failed;
    }
}

HeResult heEqualizeGray16 (Gray16Map& destination, const Gray16Map& source, const HeParameterBlock& block,
                           const HeOptions& options, HeBuffers& buffers)
{
    if (destination.width != source.width || destination.height != source.height
        || ! argumentsAccepted (block, options, source.width, source.height))
        return HeResult::failed;
    if (source.samples == nullptr)
        return HeResult::applied;

    try
    {
        Engine engine (buffers);
        engine.width = source.width;
        engine.height = source.height;
        HeSettings& s = engine.settings;
        settingsFrom (engine, block, options);
        // Set before runEngine so that allocate sizes the low-byte buffer and low is not nullptr
        // when fill writes it.
        s.twoBytePrecision = true;
        s.twoByteGrayOutput = true;
        s.grayMode = 2;
        return runEngine (engine, options.verbose, [&]
        {
            for (size_t i = 0; i < engine.pixels; ++i)
            {
                // Each 16-bit sample splits into the high byte and the low byte.
                engine.luminance[i] = (uint8_t) (source.samples[i] >> 8);
                engine.low[i] = (uint8_t) source.samples[i];
            }
        },
        [&]
        {
            // Diagnostic values range over int16, so adding 32768 fits uint16; sums map as in
            // writeOutput.
            for (size_t i = 0; i < engine.pixels; ++i)
                destination.samples[i] = (uint16_t) (s.diagnosticOutput != 0
                                                         ? engine.diagnosticValue (i) + 32768
                                                         : std::clamp (2 * engine.accumulated (i) + 32640, 0, 65535));
        });
    }
    catch (const std::bad_alloc&)
    {
        return HeResult::failed;
    }
    catch (const std::length_error&)
    {
        return HeResult::failed;
    }
}

HeResult localHistogramEqualize (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 float window, float strength, float detail, float smoothing, float mix)
{
    const float alpha = (float) (1.0 - (double) strength);
    if (! std::isfinite (window) || ! std::isfinite (detail) || ! std::isfinite (smoothing) || ! std::isfinite (mix)
        || ! (alpha > -1.0f && alpha <= (float) heMaxExponent) || detail < 0.0f)
        return HeResult::failed;
    HeParameterBlock block;
    // The window scales with the longer side of the image over 1024.
    const int side = std::max (destination.getWidth(), destination.getHeight());
    // Window sizes beyond any image fail the window check alike; the limit keeps them ints.
    const float windowSize = (window * 100.0f + 10.0f) * ((float) side * (1.0f / 1024.0f));
    block.windowSize = (int) std::clamp (windowSize, -1.0e9f, 1.0e9f);
    block.strength = strength;
    // Past 256 terms a term's period is under two grey levels, finer than the luminance
    // bytes can show.
    block.termCount = (int) std::min (detail * 15.0f, (float) heMaxTerms);
    block.smootherWidth = smoothing * 100.0f;
    block.mix = mix;
    return heEqualizeWithBlock (destination, source, block);
}

HeResult localHistogramEqualizeDefaults (SxImageRgbaBytes& image)
{
    // Runs in place with exponent 0, 45 terms, no smoothing and pass-through 0.55.
    return localHistogramEqualize (image, image, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f);
}
