/*
 * Gathers the program's pseudo-random sources: a per-thread linear congruential generator, the
 * framework's system generator, one program-wide seeded generator behind a mutex, a stateless hash
 * of an index and a seed, and table-driven lattice hashing. ValueNoise builds on latticeHash. Its
 * setters rebuild the per-octave frequencies and normalised amplitudes, which every evaluate call
 * reads.
 */
#include "Random.h"

#include <juce_core/juce_core.h>
#include <cmath>
#include <mutex>

namespace
{
    // Each thread has its own state, starting at 1, so sxRand yields the same sequence on every
    // thread until that thread calls sxSrand.
    thread_local uint32_t crtState = 1;

    // The program-wide framework generator and its seeded mark. Draws are serialised so
    // that two threads never tear its 48-bit state.
    struct ProgramRandom
    {
        std::mutex lock;
        juce::Random random { 0 };
        bool seeded = false;
    };

    ProgramRandom& programRandom()
    {
        static ProgramRandom instance;
        return instance;
    }

    constexpr float kInv65535 = 1.0f / 65535.0f;

    float smoothStep (float t) noexcept { return t * t * (3.0f - 2.0f * t); }
}

void sxSrand (uint32_t seed) noexcept { crtState = seed; }

int sxRand() noexcept
{
    crtState = crtState * 214013u + 2531011u;
    // Bits 16 to 30 of the new state, so results run from 0 to 32767.
    return (int) ((crtState >> 16) & 0x7FFFu);
}

float randomFloat()
{
    return juce::Random::getSystemRandom().nextFloat();
}

void setRandomSeed (int seed)
{
    auto& p = programRandom();
    const std::lock_guard<std::mutex> guard (p.lock);
    p.random.setSeed ((juce::int64) seed);
    p.seeded = true;
}

float seededRandomFloat()
{
    auto& p = programRandom();
    const std::lock_guard<std::mutex> guard (p.lock);
    if (! p.seeded)
    {
        p.random.setSeedRandomly();
        p.seeded = true;
    }
    const float value = p.random.nextFloat();
    return value < 0.9999989867f ? value : 0.9999989867f;
}

float hashRandom (int index, int seed)
{
    const uint32_t i = (uint32_t) index, s = (uint32_t) seed;
    const uint32_t state = ((i + 4660u) * (i + 18862u)) ^ ((s + 60138u) * (s + 43981u));
    // A new generator is made per call, so the same index and seed always give the same value,
    // with no shared state and no lock.
    juce::Random local ((juce::int64) state);
    return local.nextFloat();
}

void intToFloatInto (float& out, int value) noexcept { out = (float) value; }

int latticeHash (int a, int b) noexcept
{
    // Only the low 16 bits of a ^ b count; its low and high bytes each index a table together with
    // the other byte.
    const unsigned x = ((unsigned) a ^ (unsigned) b) & 0xFFFFu;
    const unsigned lo = x & 0xFFu, hi = x >> 8;
    return (int) (lattice::D[lattice::C[lo] ^ hi] * 256u + lattice::B[lattice::A[hi] ^ lo]);
}

//==============================================================================
ValueNoise::ValueNoise (int s) : seed ((float) s)
{
    rebuildOctaves();
}

void ValueNoise::setOctaves (int n)
{
    octaveCount = n < 0 ? 0 : (n > kMaxOctaves ? kMaxOctaves : n);
    rebuildOctaves();
}

void ValueNoise::setWavelength (float w)  { wavelength = w;  rebuildOctaves(); }
void ValueNoise::setPersistence (float p) { persistence = p; rebuildOctaves(); }
void ValueNoise::setZoom (float z)        { zoom = z;        rebuildOctaves(); }

void ValueNoise::rebuildOctaves()
{
    const float a = wavelength / zoom;
    int p = (int) a;
    if (p < 2)
        p = 2;
    // When a is below 2, p is raised to 2 and k scales the frequency back. Wavelength 1 and zoom 1
    // give a = 1, p = 2, k = 0.5 and a first frequency of 2 / 1 * 0.5 = 1.
    const float k = (float) p > a ? a / (float) p : 1.0f;

    float amplitude = 1.0f, sum = 0.0f;
    for (int j = 0; j < octaveCount; ++j)
    {
        amplitudes[j] = amplitude;
        periods[j] = p;
        sum += amplitude;
        frequencies[j] = (float) p / wavelength * k;
        const int next = (int) ((float) p * 1.97f);
        // Each period grows by about 1.97 times, and by at least one: 64, then 126, then 248.
        p = next > p ? next : p + 1;
        amplitude *= persistence;
    }
    for (int j = 0; j < octaveCount; ++j)
        amplitudes[j] /= sum;
}

float ValueNoise::evaluate (float x, float y) const noexcept
{
    if (octaveCount < 1)
        return 0.0f;

    const int s16 = (int) seed & 0xFFFF;
    int acc = 0;
    for (int j = 0; j < octaveCount; ++j)
    {
        const float f = frequencies[j];
        const int ix = (int) (f * x) - (x < 0.0f ? 1 : 0);
        const int iy = (int) (f * y) - (y < 0.0f ? 1 : 0);
        const float tx = f * x - (float) ix, ty = f * y - (float) iy;

        // The row hashes, offset by the seed and cut to 16 bits, serve as the second operand of
        // the column hashes at the four cell corners.
        const int r0 = (int) ((float) latticeHash (iy, s16) + seed) & 0xFFFF;
        const int r1 = (int) ((float) latticeHash (iy + 1, s16) + seed) & 0xFFFF;
        const float c00 = (float) latticeHash (ix, r0), c10 = (float) latticeHash (ix + 1, r0);
        const float c01 = (float) latticeHash (ix, r1), c11 = (float) latticeHash (ix + 1, r1);

        const float sx = smoothStep (tx), sy = smoothStep (ty);
        const float top = c00 + (c10 - c00) * sx;
        const float bottom = c01 + (c11 - c01) * sx;
        const float value = top + (bottom - top) * sy;
        // The running sum is truncated to an integer after each octave, which drops fractions
        // before the final scaling.
        acc = (int) (value * amplitudes[j] + (float) acc);
    }
    return (float) acc * kInv65535;
}

float ValueNoise::evaluateTurbulence (float x, float y) const noexcept
{
    const int s16 = (int) seed & 0xFFFF;
    float sum = 0.0f;
    for (int j = 0; j < octaveCount; ++j)
    {
        const float f = frequencies[j];
        const float fx = f * x, fy = f * y;
        const int ix = (int) fx - (fx < 0.0f ? 1 : 0);
        const int iy = (int) fy - (fy < 0.0f ? 1 : 0);
        const float tx = fx - (float) ix, ty = fy - (float) iy;

        const int r0 = (int) ((float) latticeHash (iy, s16) + seed) & 0xFFFF;
        const int r1 = (int) ((float) latticeHash (iy + 1, s16) + seed) & 0xFFFF;
        const float c00 = (float) latticeHash (ix, r0) * kInv65535, c10 = (float) latticeHash (ix + 1, r0) * kInv65535;
        const float c01 = (float) latticeHash (ix, r1) * kInv65535, c11 = (float) latticeHash (ix + 1, r1) * kInv65535;

        const float sx = smoothStep (tx), sy = smoothStep (ty);
        const float top = c00 + (c10 - c00) * sx;
        const float bottom = c01 + (c11 - c01) * sx;
        const float value = top + (bottom - top) * sy;
        // Each octave adds its weight times twice the distance of the blended corner value from
        // 0.5; with no octaves the sum is 0.
        sum += amplitudes[j] * std::fabs (2.0f * (value - 0.5f));
    }
    return sum;
}

float ValueNoise::evaluateWarped (float x, float y, int mode) const noexcept
{
    // Modes 1 and 5 displace both coordinates by the first sample times zoom. Mode 2 displaces
    // only y, which is also scaled by 6. Any other mode gives 0.
    if (mode == 1 || mode == 5)
    {
        const float c = evaluate (x, y);
        return evaluate (x + c * zoom, y + c * zoom);
    }
    if (mode == 2)
    {
        const float c = evaluate (x, y);
        return evaluate (x, c * zoom + 6.0f * y);
    }
    return 0.0f;
}

float ValueNoise::evaluate1D (float x) const noexcept
{
    const int s = (int) seed;
    const int i = (int) x & 0xFFFF;
    const float h0 = (float) latticeHash (s, i) * kInv65535;
    const float h1 = (float) latticeHash (s, i + 1) * kInv65535;
    // x = 2.25 gives cell 2, t = 0.25 and a blend weight of smoothStep (0.25) = 0.15625.
    const float t = x - (float) i;
    return h0 + (h1 - h0) * smoothStep (t);
}
