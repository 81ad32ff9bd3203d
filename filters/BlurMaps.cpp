/*
 * Allocates and frees the sample buffers of FloatMap and Gray16Map and copies samples between
 * maps. Each constructor passes its width and height by reference to allocateMap, which turns a
 * size below 1 into 0 x 0 with no buffer. The copy constructors first build a zero-filled map of
 * the other's size, then copy into it, and the destructors release the buffer with std::free.
 */
#include "BlurMaps.h"

#include "foundation/PixelImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
    template <typename Sample>
    Sample* allocateMap (int& width, int& height)
    {
        // A size of 0 x 5 or -3 x 4 becomes 0 x 0, so the stored size matches having no buffer.
        if (width < 1 || height < 1)
        {
            width = height = 0;
            return nullptr;
        }
        // The product is taken in 64 bits, so a size like 50000 x 50000 cannot overflow int.
        return static_cast<Sample*> (allocateZeroed ((uint64_t) width * (uint64_t) height, sizeof (Sample)));
    }

    template <typename Sample>
    void copyCommonArea (Sample* destination, int destinationWidth, int destinationHeight,
                         const Sample* source, int sourceWidth, int sourceHeight) noexcept
    {
        // A map without samples and a copy of a map onto itself both do nothing.
        if (destination == nullptr || source == nullptr || destination == source)
            return;
        if (destinationWidth == sourceWidth && destinationHeight == sourceHeight)
        {
            std::memcpy (destination, source, (size_t) destinationWidth * (size_t) destinationHeight * sizeof (Sample));
            return;
        }
        // Unequal sizes copy row by row, each row at its own map's stride: a 4 x 3 source into a 2
        // x 5 map copies 2 samples from each of 3 rows.
        const int w = std::min (destinationWidth, sourceWidth), h = std::min (destinationHeight, sourceHeight);
        for (int y = 0; y < h; ++y)
            std::memcpy (destination + (size_t) y * (size_t) destinationWidth,
                         source + (size_t) y * (size_t) sourceWidth, (size_t) w * sizeof (Sample));
    }
}

FloatMap::FloatMap (int w, int h) : width (w), height (h)
{
    samples = allocateMap<float> (width, height);
}

FloatMap::FloatMap (const FloatMap& other) : FloatMap (other.width, other.height)
{
    copyCommonArea (samples, width, height, other.samples, other.width, other.height);
}

FloatMap::~FloatMap()
{
    std::free (samples);
}

Gray16Map::Gray16Map (int w, int h) : width (w), height (h)
{
    samples = allocateMap<uint16_t> (width, height);
}

Gray16Map::Gray16Map (const Gray16Map& other) : Gray16Map (other.width, other.height)
{
    copyFrom (other);
}

Gray16Map::~Gray16Map()
{
    std::free (samples);
}

void Gray16Map::copyFrom (const Gray16Map& source) noexcept
{
    copyCommonArea (samples, width, height, source.samples, source.width, source.height);
}
