#pragma once

#include <cstdint>

//==============================================================================
/** A single-channel map of floats, row-major with a row stride of width samples.
    The map owns its samples. A size below 1 in either direction gives a map without
    samples (0 x 0). */
struct FloatMap
{
    /** A zero-filled map. */
    FloatMap (int width, int height);

    /** A new zero-filled buffer of the other map's size with its samples copied in. */
    FloatMap (const FloatMap& other);

    FloatMap& operator= (const FloatMap&) = delete;
    ~FloatMap();

    float* samples = nullptr;
    int width = 0;
    int height = 0;
};

//==============================================================================
/** A single-channel map of unsigned 16-bit samples, row-major with a row stride of
    width samples; the map owns its samples. A size below 1 gives a map without samples. */
struct Gray16Map
{
    /** A zero-filled map. */
    Gray16Map (int width, int height);

    /** A new zero-filled buffer of the other map's size with its samples copied in. */
    Gray16Map (const Gray16Map& other);

    Gray16Map& operator= (const Gray16Map&) = delete;
    ~Gray16Map();

    /** At equal sizes a straight copy of all samples. Otherwise the source's samples are
        copied into the same positions of this map; only the area both maps share is
        copied, so a smaller map never overruns. */
    void copyFrom (const Gray16Map& source) noexcept;

    uint16_t* samples = nullptr;
    int width = 0;
    int height = 0;
};
