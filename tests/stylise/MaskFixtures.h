#pragma once

#include "ReliefFixtures.h"

#include "foundation/PixelImage.h"

#include <cstdint>
#include <string>
#include <vector>

/** Small masks for the mask, bevel, shadow and stroke tests. */
namespace masktest
{
    inline uint8_t& at (SxImageAlphaByte& m, int x, int y) { return m.data[y * m.width + x]; }
    inline int at (const SxImageAlphaByte& m, int x, int y) { return m.data[y * m.width + x]; }

    inline void fillMask (SxImageAlphaByte& m, uint8_t v)
    {
        std::fill (m.data, m.data + m.width * m.height, v);
    }

    /** Sets the inclusive block (x0, y0) .. (x1, y1) to v. */
    inline void fillBlock (SxImageAlphaByte& m, int x0, int y0, int x1, int y1, uint8_t v)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                at (m, x, y) = v;
    }

    using testimages::bytesOf;

    /** The mask as rows of '#' (non-zero) and '.', for readable comparisons of shapes. */
    inline std::vector<std::string> shapeOf (const SxImageAlphaByte& m)
    {
        std::vector<std::string> rows;
        for (int y = 0; y < m.height; ++y)
        {
            std::string row;
            for (int x = 0; x < m.width; ++x)
                row += at (m, x, y) != 0 ? '#' : '.';
            rows.push_back (row);
        }
        return rows;
    }

    using relieftest::packed;
}
