/*
 * Converts an 8-bit mask into a float map, each byte divided by 255, and writes nothing when
 * either buffer is null; equal sizes take one flat pass, other sizes go row by row.
 */
#include "MaskToFloatMap.h"

#include "foundation/PixelImage.h"

#include <algorithm>

void maskToFloatMap (FloatMap& map, const SxImageAlphaByte& mask) noexcept
{
    if (map.samples == nullptr || mask.data == nullptr)
        return;

    if (map.width == mask.width && map.height == mask.height)
    {
        const uint64_t count = mask.getByteCount();
        for (uint64_t i = 0; i < count; ++i)
            map.samples[i] = (float) mask.data[i] / 255.0f;
        return;
    }

    // A map smaller than the mask takes only the part it covers.
    const int w = std::min (map.width, mask.width), h = std::min (map.height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        // Each buffer is indexed with its own width, because the two strides differ whenever the
        // sizes do.
        float* out = map.samples + (size_t) y * (size_t) map.width;
        const uint8_t* in = mask.data + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < w; ++x)
            out[x] = (float) in[x] / 255.0f;
    }
}
