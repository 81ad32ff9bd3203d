/*
 * Converts single colours between RGB and luma/chroma, hue, CIE and integer models. The
 * luma/chroma models are Matrix3 constants: forward conversions multiply by them, and inverses use
 * matrices that inverseOf computes once and caches. HSV and HSL share hueDegrees for the forward
 * hue and chromaToRgb for the way back. Every CIE conversion runs through XYZ, and the srgbTo… and
 * …ToSrgb pairs chain two steps with the through template. The in-place integer functions share
 * sextantHue and roundHalfUp. The only state is the set of function-local statics in inverseOf, so
 * the functions need no call order.
 */
#include "ColorModels.h"

#include <cmath>

namespace
{
    constexpr double kWhiteX = 0.950456;
    constexpr double kWhiteZ = 1.088754;
    // Below this threshold labForward leaves the cube root and uses the straight line kLabSlope ×
    // t + kLabOffset.
    constexpr double kLabEpsilon = 0.008856451679035631;
    constexpr double kLabSlope = 7.787037037037037;
    constexpr double kLabOffset = 0.13793103448275862;   // 16 / 116
    // The u′ and v′ chromaticity of the white. xyzToLuv subtracts it and luvToXyz adds it back.
    constexpr double kWhiteU = 0.19783940212891712;
    constexpr double kWhiteV = 0.46834220078579497;
    constexpr double kDegreesPerRadian = 57.29577951308232;
    constexpr double kPi = 3.141592653589793;

    /** A 3 x 3 matrix in double, row-major, with an optional offset added to the result. */
    struct Matrix3
    {
        double m[9];

        // Inputs and products are in double, and each result is rounded to float only once, when
        // stored.
        void apply (double a, double b, double c, float& x, float& y, float& z) const noexcept
        {
            x = (float) (m[0] * a + m[1] * b + m[2] * c);
            y = (float) (m[3] * a + m[4] * b + m[5] * c);
            z = (float) (m[6] * a + m[7] * b + m[8] * c);
        }

        // Adjugate divided by the determinant: the cofactors c00, c01 and c02 of the first row
        // give both det and the first column of the inverse.
        Matrix3 inverse() const noexcept
        {
            const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
            const double c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
            const double det = a * c00 + b * c01 + c * c02;
            return { { c00 / det, (c * h - b * i) / det, (b * f - c * e) / det,
                       c01 / det, (a * i - c * g) / det, (c * d - a * f) / det,
                       c02 / det, (b * g - a * h) / det, (a * e - b * d) / det } };
        }
    };

    const Matrix3 kYuv       { {  0.299,      0.587,     0.114,
                                 -0.147,     -0.289,     0.436,
                                  0.615,     -0.515,    -0.1 } };
    const Matrix3 kYCbCrStudio { { 65.481,  128.553,    24.966,
                                 -37.797,   -74.203,   112.0,
                                 112.0,     -93.786,   -18.214 } };
    const Matrix3 kYCbCr     { {  0.299,      0.587,     0.114,
                                 -0.1687367, -0.331264,  0.5,
                                  0.5,       -0.418688, -0.081312 } };
    const Matrix3 kYDbDr     { {  0.299,      0.587,     0.114,
                                 -0.45,      -0.883,     1.333,
                                 -1.333,      1.116,     0.217 } };
    const Matrix3 kYiq       { {  0.299,      0.587,     0.114,
                                  0.595716,  -0.274453, -0.321263,
                                  0.211456,  -0.522591,  0.311135 } };
    const Matrix3 kRgbToXyz  { { 0.41239558896741424,  0.3575834307637148,  0.18049264738170157,
                                 0.21258623078559555,  0.7151703037034108,  0.07220049864333623,
                                 0.019297215491746945, 0.11918386458084854, 0.9504971251315798 } };
    const Matrix3 kXyzToLms  { {  0.7328,  0.4296, -0.1624,
                                 -0.7036,  1.6975,  0.0061,
                                  0.003,   0.0136,  0.9834 } };
    const Matrix3 kLmsToXyz  { {  1.096123820835514, -0.278869000218287,  0.182745179382773,
                                  0.454369041975359,  0.473533154307412,  0.072097803717229,
                                 -0.009627608738429, -0.005698031216113,  1.015325639954543 } };

    /** The exact inverses, computed once (thread-safe function-local statics). */
    const Matrix3& inverseOf (const Matrix3& forward) noexcept
    {
        // Function-local statics, so each inverse is computed once, on the first call from any
        // conversion.
        static const Matrix3 yuv = kYuv.inverse(), studio = kYCbCrStudio.inverse(), ycbcr = kYCbCr.inverse(),
                             ydbdr = kYDbDr.inverse(), yiq = kYiq.inverse();
        // The matrix is matched by address, so callers must pass the named constants themselves.
        // Any address other than the first four returns the YIQ inverse.
        if (&forward == &kYuv)          return yuv;
        if (&forward == &kYCbCrStudio)  return studio;
        if (&forward == &kYCbCr)        return ycbcr;
        if (&forward == &kYDbDr)        return ydbdr;
        return yiq;
    }

    /** The hue in degrees (0..360) of a colour with maximum mx and spread d > 0; ties of
        the maximum go to red, then green. */
    double hueDegrees (double r, double g, double b, double mx, double d) noexcept
    {
        // Example: r = 1, g = 0, b = 0.5 gives mx = 1 and d = 1. Since g < b, the hue is 60 ×
        // (−0.5 + 6) = 330. The added 6 keeps a red-maximum hue out of negative degrees.
        if (r == mx)
            return 60.0 * ((g - b) / d + (g < b ? 6.0 : 0.0));
        if (g == mx)
            return 60.0 * ((b - r) / d + 2.0);
        return 60.0 * ((r - g) / d + 4.0);
    }

    /** The six-sector hue to RGB step shared by HSV and HSL. */
    void chromaToRgb (double h, double chroma, double m, float& r, float& g, float& b) noexcept
    {
        // The hue is wrapped into 0..360 and then split into six sectors of 60°, so hp lies in
        // 0..6 and its integer part picks the sector.
        const double hp = (h - 360.0 * std::floor (h / 360.0)) / 60.0;
        // x is the second-largest component: chroma × (1 − |hp mod 2 − 1|). Example: h = 90 gives
        // hp = 1.5 and x = 0.5 × chroma, and sector 1 sets r = x and g = chroma.
        const double x = (1.0 - std::fabs (hp - 2.0 * std::floor (hp / 2.0) - 1.0)) * chroma;
        double cr = 0.0, cg = 0.0, cb = 0.0;
        bool inside = true;
        switch ((int) hp)
        {
            case 0: cr = chroma; cg = x; break;
            case 1: cr = x; cg = chroma; break;
            case 2: cg = chroma; cb = x; break;
            case 3: cg = x; cb = chroma; break;
            case 4: cr = x; cb = chroma; break;
            case 5: cr = chroma; cb = x; break;
            // A sector outside 0..5 makes every component 0, and m is not added.
            default: inside = false; break;
        }
        if (! inside)
        {
            r = g = b = 0.0f;
            return;
        }
        r = (float) (cr + m);
        g = (float) (cg + m);
        b = (float) (cb + m);
    }

    double labForward (double t) noexcept
    {
        // The cube root is taken in single precision, both in the cast of t and in the float
        // exponent, so the result carries float rounding even though it is returned as double.
        if (t >= kLabEpsilon)
            return (double) std::pow ((float) t, 0.33333334f);
        return kLabSlope * t + kLabOffset;
    }

    double labInverse (double t) noexcept
    {
        // The inverse of labForward: cube above the threshold, the straight line undone below it.
        if (t >= 0.20689655172413793)
            return t * t * t;
        return (t - kLabOffset) * 0.12841854934601665;
    }

    float srgbLinear (double c) noexcept
    {
        // The threshold is on the encoded value. Below it the curve is linear; above it is the
        // power 2.4 in double.
        if (c <= 0.0404482362771076)
            return (float) (c / 12.92);
        return (float) std::pow ((c + 0.055) / 1.055, 2.4);
    }

    float srgbEncode (float c) noexcept
    {
        // The threshold is on the linear value, and the power above it is computed in float.
        if ((double) c <= 0.0031306684425005883)
            return (float) (12.92 * (double) c);
        return (float) (1.055 * (double) std::pow (c, 0.41666666f) - 0.055);
    }

    // Truncation toward zero, so this only rounds half up for non-negative v. For example, −0.7
    // becomes (int) −0.2, which is 0.
    int roundHalfUp (double v) noexcept { return (int) (v + 0.5); }

    /** The integer models' hue in degrees before it is wrapped (-60..360). */
    double sextantHue (int r, int g, int b, int mx, double d) noexcept
    {
        // With r as maximum and g < b the result is negative, down to −60. The callers add 360.
        if (r == mx)
            return 60.0 * ((g - b) / d);
        if (g == mx)
            return 60.0 * (2.0 + (b - r) / d);
        return 60.0 * (4.0 + (r - g) / d);
    }
}

//==============================================================================
void rgbToYuv (float r, float g, float b, float& y, float& u, float& v) noexcept { kYuv.apply (r, g, b, y, u, v); }
void yuvToRgb (float y, float u, float v, float& r, float& g, float& b) noexcept { inverseOf (kYuv).apply (y, u, v, r, g, b); }

void rgbToYCbCrStudio (float r, float g, float b, float& y, float& cb, float& cr) noexcept
{
    const auto& m = kYCbCrStudio.m;
    // The offsets are added after the matrix. Example: white r = g = b = 1 gives Y = 16 + 219 =
    // 235, and Cb = Cr = 128 because each chroma row sums to 0.
    y  = (float) (16.0  + m[0] * r + m[1] * g + m[2] * b);
    cb = (float) (128.0 + m[3] * r + m[4] * g + m[5] * b);
    cr = (float) (128.0 + m[6] * r + m[7] * g + m[8] * b);
}

void yCbCrStudioToRgb (float y, float cb, float cr, float& r, float& g, float& b) noexcept
{
    // The offsets are removed before the inverse matrix, so this undoes rgbToYCbCrStudio step by
    // step.
    inverseOf (kYCbCrStudio).apply ((double) y - 16.0, (double) cb - 128.0, (double) cr - 128.0, r, g, b);
}

void rgbToYCbCr (float r, float g, float b, float& y, float& cb, float& cr) noexcept { kYCbCr.apply (r, g, b, y, cb, cr); }
void yCbCrToRgb (float y, float cb, float cr, float& r, float& g, float& b) noexcept { inverseOf (kYCbCr).apply (y, cb, cr, r, g, b); }

void rgbToYCbCrCentred (float r, float g, float b, float& y, float& cb, float& cr) noexcept
{
    const auto& m = kYCbCr.m;
    y  = (float) (m[0] * r + m[1] * g + m[2] * b);
    // Both chroma values are shifted by 0.5 after the plain kYCbCr rows, and yCbCrCentredToRgb
    // removes the shift before inverting.
    cb = (float) (m[3] * r + m[4] * g + m[5] * b + 0.5);
    cr = (float) (m[6] * r + m[7] * g + m[8] * b + 0.5);
}

void yCbCrCentredToRgb (float y, float cb, float cr, float& r, float& g, float& b) noexcept
{
    inverseOf (kYCbCr).apply (y, (double) cb - 0.5, (double) cr - 0.5, r, g, b);
}

void rgbToYDbDr (float r, float g, float b, float& y, float& db, float& dr) noexcept { kYDbDr.apply (r, g, b, y, db, dr); }
void yDbDrToRgb (float y, float db, float dr, float& r, float& g, float& b) noexcept { inverseOf (kYDbDr).apply (y, db, dr, r, g, b); }
void rgbToYiq (float r, float g, float b, float& y, float& i, float& q) noexcept    { kYiq.apply (r, g, b, y, i, q); }
void yiqToRgb (float y, float i, float q, float& r, float& g, float& b) noexcept    { inverseOf (kYiq).apply (y, i, q, r, g, b); }

//==============================================================================
void rgbToHsv (float r, float g, float b, float& h, float& s, float& v) noexcept
{
    const double mx = std::fmax (r, std::fmax (g, b)), mn = std::fmin (r, std::fmin (g, b));
    const double d = mx - mn;
    v = (float) mx;
    // A spread of zero or less means grey. This return also keeps hueDegrees from dividing by
    // zero.
    if (d <= 0.0)
    {
        h = s = 0.0f;
        return;
    }
    s = (float) (d / mx);
    h = (float) hueDegrees (r, g, b, mx, d);
}

void rgbToHsl (float r, float g, float b, float& h, float& s, float& l) noexcept
{
    const double mx = std::fmax (r, std::fmax (g, b)), mn = std::fmin (r, std::fmin (g, b));
    const double d = mx - mn;
    const double light = (mx + mn) / 2.0;
    l = (float) light;
    if (d <= 0.0)
    {
        h = s = 0.0f;
        return;
    }
    // The saturation divides by 2l at or below half lightness and by 2 − 2l above it. Example:
    // pure red gives l = 0.5 and s = 1 / 1 = 1.
    s = (float) (d / (light <= 0.5 ? 2.0 * light : 2.0 - 2.0 * light));
    h = (float) hueDegrees (r, g, b, mx, d);
}

void hsvToRgb (float h, float s, float v, float& r, float& g, float& b) noexcept
{
    const double chroma = (double) v * s;
    // m = v − chroma lifts all three components so the largest one equals v.
    chromaToRgb (h, chroma, v - chroma, r, g, b);
}

void hslToRgb (float h, float s, float l, float& r, float& g, float& b) noexcept
{
    // chroma = (1 − |2l − 1|) × s, written as two branches. m = l − chroma / 2 centres the
    // components on l.
    const double chroma = ((double) l <= 0.5 ? 2.0 * l : 2.0 - 2.0 * l) * s;
    chromaToRgb (h, chroma, l - chroma / 2.0, r, g, b);
}

void rgbToHsi (float r, float g, float b, float& h, float& s, float& i) noexcept
{
    const double intensity = ((double) r + g + b) / 3.0;
    i = (float) intensity;
    // Written as a negated comparison so that NaN intensity also takes the zero branch, and s
    // never divides by zero.
    if (! (intensity > 0.0))
    {
        h = s = 0.0f;
        return;
    }
    const double mn = std::fmin (r, std::fmin (g, b));
    s = (float) (1.0 - mn / intensity);
    // The hue is the angle of the colour's chroma vector, with red along the positive axis.
    // Example: r = 1, g = b = 0 gives atan2 (0, 1) = 0°, and s = 1 − 0 / (1/3) = 1.
    double hue = std::atan2 (((double) g - b) * 0.866025403784439, (2.0 * r - g - b) * 0.5) * kDegreesPerRadian;
    if (hue < 0.0)
        hue += 360.0;
    h = (float) hue;
}

void hsiToRgb (float h, float s, float i, float& r, float& g, float& b) noexcept
{
    const double hp = h - 360.0 * std::floor (h / 360.0);
    const double e = (1.0 - s) * i;
    auto k = [s, i] (double a)
    {
        return i * (1.0 + s * std::cos (a * kPi / 180.0) / std::cos ((60.0 - a) * kPi / 180.0));
    };
    double cr, cg, cb;
    // Each 120° sector fixes the component opposite it at e = (1 − s) × i. It takes one component
    // from k, and gives the third the remainder, so the three sum to 3 × i. Example: h = 0, s = 1,
    // i = 1/3 gives b = 0, r = k(0) = 1 and g = 0.
    if (hp < 120.0)
    {
        cb = e; cr = k (hp); cg = 3.0 * i - cr - cb;
    }
    else if (hp < 240.0)
    {
        cr = e; cg = k (hp - 120.0); cb = 3.0 * i - cr - cg;
    }
    else
    {
        cg = e; cb = k (hp - 240.0); cr = 3.0 * i - cg - cb;
    }
    r = (float) cr; g = (float) cg; b = (float) cb;
}

//==============================================================================
void srgbToXyz (float r, float g, float b, float& x, float& y, float& z) noexcept
{
    kRgbToXyz.apply (srgbLinear (r), srgbLinear (g), srgbLinear (b), x, y, z);
}

void xyzToSrgb (float x, float y, float z, float& r, float& g, float& b) noexcept
{
    float cr = (float) (3.2406 * x - 1.5372 * y - 0.4986 * z);
    float cg = (float) (-0.9689 * x + 1.8758 * y + 0.0415 * z);
    float cb = (float) (0.0557 * x - 0.204 * y + 1.057 * z);
    // A negative component is lifted by shifting all three by the same amount, so every component
    // ends at zero or above.
    const float mn = std::fmin (cr, std::fmin (cg, cb));
    if (mn < 0.0f)
    {
        cr -= mn; cg -= mn; cb -= mn;
    }
    r = srgbEncode (cr);
    g = srgbEncode (cg);
    b = srgbEncode (cb);
}

void xyzToLab (float x, float y, float z, float& l, float& a, float& b) noexcept
{
    // Only X and Z are divided by the white, because Yn is 1.
    const double fx = labForward (x / kWhiteX), fy = labForward (y), fz = labForward (z / kWhiteZ);
    l = (float) (116.0 * fy - 16.0);
    a = (float) (500.0 * (fx - fy));
    b = (float) (200.0 * (fy - fz));
}

void labToXyz (float l, float a, float b, float& x, float& y, float& z) noexcept
{
    const double fy = ((double) l + 16.0) / 116.0;
    const double fx = fy + a / 500.0, fz = fy - b / 200.0;
    x = (float) (kWhiteX * labInverse (fx));
    y = (float) labInverse (fy);
    z = (float) (kWhiteZ * labInverse (fz));
}

void xyzToLuv (float x, float y, float z, float& l, float& u, float& v) noexcept
{
    const double d = (double) x + 15.0 * y + 3.0 * z;
    // If the denominator is zero or less, u′ and v′ become 0, so L*u*v* is computed without a
    // division.
    const double up = d > 0.0 ? 4.0 * x / d : 0.0;
    const double vp = d > 0.0 ? 9.0 * y / d : 0.0;
    const double light = 116.0 * labForward (y) - 16.0;
    l = (float) light;
    u = (float) (13.0 * light * (up - kWhiteU));
    v = (float) (13.0 * light * (vp - kWhiteV));
}

void luvToXyz (float l, float u, float v, float& x, float& y, float& z) noexcept
{
    const double yy = labInverse (((double) l + 16.0) / 116.0);
    double cu = u, cv = v;
    // At L = 0, u and v are used undivided, which avoids dividing by zero.
    if (l != 0.0f)
    {
        cu /= l;
        cv /= l;
    }
    const double up = cu / 13.0 + kWhiteU, vp = cv / 13.0 + kWhiteV;
    y = (float) yy;
    // A zero v′ would divide by zero in both X and Z, so both are set to 0.
    if (vp == 0.0)
    {
        // No chromaticity to scale by: the colour has no X and Z.
        x = z = 0.0f;
        return;
    }
    x = (float) (9.0 * up / (4.0 * vp) * yy);
    z = (float) (((3.0 - 0.75 * up) / vp - 5.0) * yy);
}

void xyzToLch (float x, float y, float z, float& l, float& c, float& h) noexcept
{
    float a, b;
    xyzToLab (x, y, z, l, a, b);
    c = (float) std::sqrt ((double) a * a + (double) b * b);
    // The hue comes from atan2 (b, a) in degrees, wrapped from −180..180 into 0..360.
    double hue = std::atan2 ((double) b, (double) a) * 180.0 / kPi;
    if (hue < 0.0)
        hue += 360.0;
    h = (float) hue;
}

void lchToXyz (float l, float c, float h, float& x, float& y, float& z) noexcept
{
    const double radians = h * kPi / 180.0;
    labToXyz (l, (float) (c * std::cos (radians)), (float) (c * std::sin (radians)), x, y, z);
}

void xyzToLms (float x, float y, float z, float& l, float& m, float& s) noexcept { kXyzToLms.apply (x, y, z, l, m, s); }
void lmsToXyz (float l, float m, float s, float& x, float& y, float& z) noexcept { kLmsToXyz.apply (l, m, s, x, y, z); }

namespace
{
    using Conversion = void (*) (float, float, float, float&, float&, float&) noexcept;

    // Composes two conversions at compile time. The intermediate values p, q and r are floats, so
    // the second step sees the first step's rounding.
    template <Conversion first, Conversion second>
    void through (float a, float b, float c, float& x, float& y, float& z) noexcept
    {
        float p, q, r;
        first (a, b, c, p, q, r);
        second (p, q, r, x, y, z);
    }
}

void srgbToLab (float r, float g, float b, float& l, float& a, float& bb) noexcept { through<srgbToXyz, xyzToLab> (r, g, b, l, a, bb); }
void labToSrgb (float l, float a, float bb, float& r, float& g, float& b) noexcept { through<labToXyz, xyzToSrgb> (l, a, bb, r, g, b); }
void srgbToLuv (float r, float g, float b, float& l, float& u, float& v) noexcept  { through<srgbToXyz, xyzToLuv> (r, g, b, l, u, v); }
void luvToSrgb (float l, float u, float v, float& r, float& g, float& b) noexcept  { through<luvToXyz, xyzToSrgb> (l, u, v, r, g, b); }
void srgbToLch (float r, float g, float b, float& l, float& c, float& h) noexcept  { through<srgbToXyz, xyzToLch> (r, g, b, l, c, h); }
void lchToSrgb (float l, float c, float h, float& r, float& g, float& b) noexcept  { through<lchToXyz, xyzToSrgb> (l, c, h, r, g, b); }
void srgbToLms (float r, float g, float b, float& l, float& m, float& s) noexcept  { through<srgbToXyz, xyzToLms> (r, g, b, l, m, s); }
void lmsToSrgb (float l, float m, float s, float& r, float& g, float& b) noexcept  { through<lmsToXyz, xyzToSrgb> (l, m, s, r, g, b); }

void rgbToLab (const SxImageRgbaBytes& source, SxImageRgbaFloat& destination) noexcept
{
    // Only the common width and height are visited, so images of unequal size are not read or
    // written past either one.
    const int w = source.getWidth() < destination.width ? source.getWidth() : destination.width;
    const int h = source.getHeight() < destination.height ? source.getHeight() : destination.height;
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* in = source.getRowPointer (y);
        float* out = destination.getRowPointer (y);
        for (int x = 0; x < w; ++x, in += 4, out += 4)
        {
            float cx, cy, cz;
            // Bytes 1..3 of each four-byte pixel are read as r, g and b and scaled to 0..1, and
            // only floats 1..3 are written. Float 0 of each destination pixel keeps its value.
            srgbToXyz ((float) in[1] / 255.0f, (float) in[2] / 255.0f, (float) in[3] / 255.0f, cx, cy, cz);
            xyzToLab (cx, cy, cz, out[1], out[2], out[3]);
        }
    }
}

//==============================================================================
int rgbLightness (int r, int g, int b) noexcept
{
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Example: 255, 0, 0 gives 127.5 + 0.5, which truncates to 128.
    return (int) ((mx + mn) * 0.5 + 0.5);
}

void rgbToHsvInPlace (int& r, int& g, int& b) noexcept
{
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Black and grey give hue and saturation 0 with v = max. This also keeps s = d / mx from
    // dividing by zero.
    if (mx == 0 || mx == mn)
    {
        r = g = 0;
        b = mx;
        return;
    }
    const double d = mx - mn;
    const double s = d / mx;
    double h = sextantHue (r, g, b, mx, d);
    if (h < 0.0)
        h += 360.0;
    int hue = roundHalfUp (h);
    // Rounding can carry a hue such as 359.7 up to 360. That wraps to 0, keeping the HSV hue in
    // 0..359.
    if (hue == 360)
        hue = 0;
    r = hue;
    g = roundHalfUp (s * 255.0);
    b = mx;
}

void hsvToRgbInPlace (int& h, int& s, int& v) noexcept
{
    // With no saturation all three channels become v, and the hue is ignored.
    if (s == 0)
    {
        h = s = v;
        return;
    }
    // Example: h = 120, s = v = 255 gives f = 2 and t = 0, so p = u = 0. Sector 2 then yields 0,
    // 255, 0.
    const double f = (h == 360 ? 0 : h) / 60.0;
    const double i = std::floor (f), t = f - i;
    const double sat = s / 255.0, val = v / 255.0;
    const double p = val * (1.0 - sat), q = val * (1.0 - sat * t), u = val * (1.0 - sat * (1.0 - t));
    double cr, cg, cb;
    switch ((int) i)
    {
        case 0: cr = val; cg = u;   cb = p;   break;
        case 1: cr = q;   cg = val; cb = p;   break;
        case 2: cr = p;   cg = val; cb = u;   break;
        case 3: cr = p;   cg = q;   cb = val; break;
        case 4: cr = u;   cg = p;   cb = val; break;
        case 5: cr = val; cg = p;   cb = q;   break;
        // A hue outside 0..360 gives a sector outside 0..5, and the three values are returned
        // unchanged.
        default: return;
    }
    h = roundHalfUp (cr * 255.0);
    s = roundHalfUp (cg * 255.0);
    v = roundHalfUp (cb * 255.0);
}

void rgbToHslInPlace (int& r, int& g, int& b) noexcept
{
    const int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    const double l = (mx + mn) / 2.0;
    if (mx == mn)
    {
        r = g = 0;
        b = roundHalfUp (l);
        return;
    }
    const double d = mx - mn;
    // The saturation is scaled to 0..255. Below lightness 128 it divides by max + min, and
    // otherwise by 511 − max − min. Example: 255, 0, 0 gives l = 127.5, s = 255 × 255 / 255 = 255,
    // and lightness rounds to 128.
    const double s = l < 128.0 ? 255.0 * d / (mx + mn) : 255.0 * d / (511 - mx - mn);
    double h = sextantHue (r, g, b, mx, d);
    if (h < 0.0)
        h += 360.0;
    else if (h > 360.0)
        h -= 360.0;
    r = roundHalfUp (h);
    g = roundHalfUp (s);
    b = roundHalfUp (l);
}

int hslChannelOnTurn (double lo, double hi, double hue, double turn) noexcept
{
    // The hue is moved by one turn at most, so it must lie within one turn of 0..turn.
    if (hue > turn)
        hue -= turn;
    else if (hue < 0.0)
        hue += turn;
    double value;
    // The channel rises from lo to hi over the first sixth of the turn and stays at hi up to half.
    // It falls back to lo by two thirds and stays at lo after that.
    if (hue < turn / 6.0)
        value = lo + (hi - lo) * hue / (turn / 6.0);
    else if (hue < turn / 2.0)
        value = hi;
    else if (hue < turn * 2.0 / 3.0)
        value = lo + (hi - lo) * (turn * 2.0 / 3.0 - hue) / (turn / 6.0);
    else
        value = lo;
    return (int) (value * 255.0 + 0.5);
}

void hslToRgbOnTurn (int& h, int& s, int& l, double turn) noexcept
{
    if (s == 0)
    {
        h = s = l;
        return;
    }
    // hi is (l/255)(1 + s/255) below lightness 128, and (l + s − l·s/255)/255 otherwise. lo =
    // 2l/255 − hi.
    const double hi = l < 128 ? l * (255.0 + s) / 65025.0 : (l + s - l * (double) s / 255.0) / 255.0;
    const double lo = l / 127.5 - hi;
    // The hue is copied because h is overwritten by the red result before green and blue are
    // computed. hi and lo are taken first for the same reason.
    const int hue = h;
    // Red samples a third of a turn ahead and blue a third behind. Example: h = 0, s = 255, l =
    // 128 gives hi = 1. Red takes hue 120 and becomes 255. Green and blue fall on lo ≈ 0.0039 and
    // become 1.
    h = hslChannelOnTurn (lo, hi, hue + turn / 3.0, turn);
    s = hslChannelOnTurn (lo, hi, hue, turn);
    l = hslChannelOnTurn (lo, hi, hue - turn / 3.0, turn);
}

int hslValue (double lo, double hi, double hue) noexcept
{
    return hslChannelOnTurn (lo, hi, hue, 360.0);
}

void hslToRgbInPlace (int& h, int& s, int& l) noexcept
{
    hslToRgbOnTurn (h, s, l, 360.0);
}

void rgbToCmykInPlace (int& r, int& g, int& b, int& k) noexcept
{
    int c = 255 - r, m = 255 - g, y = 255 - b;
    const int pullOut = k;
    // A pull-out of 0 returns the plain complements of the inputs, with no black.
    if (pullOut == 0)
    {
        r = c; g = m; b = y;
        k = 0;
        return;
    }
    int mn = c < m ? c : m;
    mn = mn < y ? mn : y;
    mn = mn < 255 ? mn : 255;
    // The percentage is clamped to 0..100, and black is that share of the smallest complement.
    const int amount = pullOut < 0 ? 0 : (pullOut > 100 ? 100 : pullOut);
    const int black = mn * amount / 100;
    // The remaining ink is rescaled by 256 / (256 − black). Example: r = g = b = 55 at 50 % gives
    // complements 200 and black 100, so each becomes 100 × 256 / 156 = 164. Full black (255) gives
    // a divisor of 1.
    r = ((c - black) * 256) / (256 - black);
    g = ((m - black) * 256) / (256 - black);
    b = ((y - black) * 256) / (256 - black);
    k = black;
}
