#pragma once

#include <cstdint>

//==============================================================================
/** The generator with the C library's seed/draw interface: a 32-bit state per thread,
    1 until seeded; each draw sets state = state * 214013 + 2531011 and returns
    (state >> 16) & 0x7FFF. Effects seeded with a fixed value repeat their pixels only
    with exactly this generator. */
void sxSrand (uint32_t seed) noexcept;
int sxRand() noexcept;

/** The largest value sxRand returns. */
constexpr int kSxRandMax = 0x7FFF;

//==============================================================================
/** The next float of the framework's shared system generator, 0 to 1. */
float randomFloat();

/** Seeds the program-wide generator (sign-extended) and marks it seeded. */
void setRandomSeed (int seed);

/** The next float of the program-wide generator, seeded randomly on first use when
    nobody seeded it; never 1.0 (clamped to 0.9999989867). */
float seededRandomFloat();

/** A repeatable float for an index and a seed. The program-wide generator is left alone:
    the value comes from a local generator started in the state the index and seed give. */
float hashRandom (int index, int seed);

void intToFloatInto (float& out, int value) noexcept;

/** A 16-bit hash of a lattice point through the four fixed permutation tables.
    Only the low 16 bits of a XOR b take part, so any integers are safe. */
int latticeHash (int a, int b) noexcept;

namespace lattice
{
    /** Four fixed permutations of 0..255 (LatticeTables.cpp). */
    extern const uint8_t A[256];
    extern const uint8_t B[256];
    extern const uint8_t C[256];
    extern const uint8_t D[256];
}

//==============================================================================
/** Seeded fractal 2-D value noise. Each octave's period is 1.97 times the previous;
    amplitudes fall by the persistence and add up to 1. */
struct ValueNoise
{
    static constexpr int kMaxOctaves = 8;

    explicit ValueNoise (int seed);

    void setOctaves (int n);
    void setWavelength (float w);
    void setPersistence (float p);
    void setZoom (float z);

    /** Fills periods, amplitudes and frequencies from the wavelength, zoom, persistence
        and octave count. */
    void rebuildOctaves();

    /** Fractal noise at a point, 0..1 (0 when there are no octaves). */
    float evaluate (float x, float y) const noexcept;

    /** Sum over octaves of amplitude * |2v - 1|. */
    float evaluateTurbulence (float x, float y) const noexcept;

    /** Domain-warped noise: modes 1 and 5 warp both axes, mode 2 the y axis; others give 0. */
    float evaluateWarped (float x, float y, int mode) const noexcept;

    /** One octave of 1-D value noise, meant for 0 <= x < 65536. */
    float evaluate1D (float x) const noexcept;

    float seed;
    float persistence = 0.5f;
    float wavelength = 10.0f;
    float zoom = 1.0f;
    int periods[kMaxOctaves] {};
    float amplitudes[kMaxOctaves] {};
    float frequencies[kMaxOctaves] {};
    int octaveCount = 4;
};
