/*
 * Adjusts hue, saturation and lightness by hue sector. buildSelectiveColorTables turns the master
 * and sector parameters into six sets of 256-entry tables held in the settings record. adjustPixel
 * converts a pixel to HSL on the 0..255 scale, picks its sector (mixing two neighbours inside the
 * overlap band), looks up the three values and converts back. The tables must be built before
 * adjustPixel runs, so applyToPixel and applyToImage rebuild them on every call. The two free
 * functions set only the master saturation, on a fresh record or on a per-thread one.
 */
#include "SelectiveColor.h"

#include "foundation/ColorModels.h"

#include <algorithm>

namespace
{
    // Upper hue bounds of the sectors on the 0..255 scale, about 42.5 apart. Hues at or above the
    // sixth bound (234 plus the overlap) land in the seventh slot, which adjustPixel maps back to
    // sector 0.
    constexpr int kBounds[7] = { 21, 64, 106, 149, 192, 234, 255 };

    int clampRange (int v, int lo, int hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
}

// Resets only the parameters; the tables keep their contents until the next build.
void SelectiveColorSettings::clear() noexcept
{
    std::fill (hue, hue + 7, 0.0);
    std::fill (lightness, lightness + 7, 0.0);
    std::fill (saturation, saturation + 7, 0.0);
    overlap = 0.0;
}

void buildSelectiveColorTables (SelectiveColorSettings& s) noexcept
{
    for (int k = 1; k <= 6; ++k)
    {
        // Each sector adds the master value to its own. Hue becomes a shift on the 0..255 turn (30
        // degrees gives 21), lightness a step of up to ±255 (50 percent gives 63), and saturation
        // a gain of up to ±255 (50 percent gives 127).
        const int v = (int) ((s.hue[0] + s.hue[k]) * 255.0 / 360.0);
        const int a = clampRange ((int) ((s.lightness[0] + s.lightness[k]) * 127.0 / 100.0), -255, 255);
        const int c = clampRange ((int) ((s.saturation[0] + s.saturation[k]) * 255.0 / 100.0), -255, 255);
        for (int i = 0; i < 256; ++i)
        {
            // Wraps by 255, not 256: index 250 with a shift of 21 gives 16.
            int t = i + v;
            if (t < 0)
                t += 255;
            else if (t > 255)
                t -= 255;
            s.hueTable[k - 1][i] = t;
            // Positive lightness moves a value towards 255 (i 100 with a 63 gives 100 + 155 x 63 /
            // 255 = 138); negative lightness scales it towards 0. Saturation is a gain capped at
            // 255, and it never goes below 0 because c is at least -255.
            s.lightnessTable[k - 1][i] = (uint8_t) (a < 0 ? i * (255 + a) / 255 : i + (255 - i) * a / 255);
            s.saturationTable[k - 1][i] = std::min (255, i * (255 + c) / 255);
        }
    }
}

void rgbToHsl255InPlace (int& r, int& g, int& b) noexcept
{
    const int mx = std::max ({ r, g, b }), mn = std::min ({ r, g, b });
    const double l = (mx + mn) / 2.0;
    // Grey pixels get hue 0 and saturation 0; only the lightness is kept.
    if (mx == mn)
    {
        r = g = 0;
        b = (int) (l + 0.5);
        return;
    }
    const double d = mx - mn;
    // Uses the lower-half or upper-half saturation formula. Pure red (255, 0, 0) gives l 127.5, s
    // 255 and h 0.
    const double s = l < 128.0 ? 255.0 * d / (mx + mn) : 255.0 * d / (511 - mx - mn);
    double h;
    if (r == mx)
        h = 42.5 * ((g - b) / d);
    else if (g == mx)
        h = 42.5 * (2.0 + (b - r) / d);
    else
        h = 42.5 * (4.0 + (r - g) / d);
    if (h < 0.0)
        h += 255.0;
    else if (h > 255.0)
        h -= 255.0;
    r = (int) (h + 0.5);
    g = (int) (s + 0.5);
    b = (int) (l + 0.5);
}

int hueValue255 (double lo, double hi, double hue) noexcept
{
    return hslChannelOnTurn (lo, hi, hue, 255.0);
}

void hsl255ToRgbInPlace (int& h, int& s, int& l) noexcept
{
    hslToRgbOnTurn (h, s, l, 255.0);
}

void SelectiveColorSettings::adjustPixel (uint8_t* pixel) const noexcept
{
    int h = pixel[1], s = pixel[2], l = pixel[3];
    rgbToHsl255InPlace (h, s, l);   // now hue, saturation, lightness
    // o is the overlap half width in hue units: 100 percent gives 21, 50 percent gives 10.5.
    const float o = (float) (overlap / 100.0 * 21.0);

    int sector = -1, next = -1;
    float w1 = 1.0f, w2 = 0.0f;
    // The first bound with h below bound + o names the sector. Inside bound ± o the pixel also
    // takes the next sector, with weight w2 rising from 0 to 1 across the band. With o 10.5 and h
    // 60, sectors 1 and 2 mix with w2 = (60 - 64 + 10.5) / 21 ≈ 0.31. An o of 1 or less never
    // mixes.
    for (int j = 0; j < 7; ++j)
    {
        const float bound = (float) kBounds[j];
        if ((float) h < bound + o)
        {
            sector = j;
            if (o > 1.0f && (float) h > bound - o && j < 6)
            {
                next = j + 1 == 6 ? 0 : j + 1;
                w2 = ((float) h - bound + o) / (2.0f * o);
                w1 = 1.0f - w2;
            }
            break;
        }
    }
    // Reached when h is not below any bound plus o (h 255 with no overlap). The value is then at
    // least 6, so the next step makes it sector 0.
    if (sector < 0)
        sector = (h + 21) / 6;
    if (sector >= 6)
    {
        sector = 0;
        next = -1;
    }

    int nh, ns, nl;
    if (next < 0)
    {
        nh = hueTable[sector][h];
        ns = saturationTable[sector][s];
        nl = lightnessTable[sector][l];
    }
    else
    {
        const int p = hueTable[sector][h], q = hueTable[next][h];
        // Hues more than 127 apart are mixed with q raised by a turn, and the result is taken
        // modulo 255: p 250, q 5 and w2 0.5 give 255 % 255 = 0.
        if (p - q >= -127 && p - q <= 127)
            nh = (int) ((float) q * w2 + (float) p * w1);
        else
            nh = (int) ((float) (q + 255) * w2 + (float) p * w1) % 255;
        ns = (int) ((float) saturationTable[next][s] * w2 + (float) saturationTable[sector][s] * w1);
        nl = (int) ((float) lightnessTable[next][l] * w2 + (float) lightnessTable[sector][l] * w1);
    }
    hsl255ToRgbInPlace (nh, ns, nl);
    // The values are back in R, G, B and clamped to bytes; A (pixel[0]) is never read or written.
    pixel[1] = (uint8_t) clampRange (nh, 0, 255);
    pixel[2] = (uint8_t) clampRange (ns, 0, 255);
    pixel[3] = (uint8_t) clampRange (nl, 0, 255);
}

void SelectiveColorSettings::applyToPixel (uint8_t* pixel) noexcept
{
    // The tables are rebuilt for every pixel, so parameter changes between calls take effect at
    // once.
    buildSelectiveColorTables (*this);
    adjustPixel (pixel);
}

void SelectiveColorSettings::applyToImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) noexcept
{
    buildSelectiveColorTables (*this);
    const int w = std::min (source.getWidth(), destination.getWidth());
    const int h = std::min (source.getHeight(), destination.getHeight());
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* in = source.getRowPointer (y);
        uint8_t* out = destination.getRowPointer (y);
        for (int x = 0; x < w * 4; x += 4)
        {
            // Copying first keeps the source alpha and lets adjustPixel work in place on the
            // destination.
            std::copy (in + x, in + x + 4, out + x);
            adjustPixel (out + x);
        }
    }
}

void selectiveColorRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float strength) noexcept
{
    SelectiveColorSettings settings;
    // Strength 0.5 gives a master saturation of 50 percent (c 127), so a saturation of 100 becomes
    // 149. Every other parameter stays zero on the new record.
    settings.saturation[0] = strength * 100.0;
    settings.applyToImage (source, destination);
}

void selectiveColorPixel (uint8_t* pixel, float strength) noexcept
{
    thread_local SelectiveColorSettings settings;
    // Only the master saturation is written; the per-thread record's other parameters keep their
    // zero start.
    settings.saturation[0] = strength * 100.0;
    settings.applyToPixel (pixel);
}
