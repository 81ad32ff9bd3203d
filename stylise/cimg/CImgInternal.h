#pragma once

#include "CImgConfig.h"
#include "CImgEffects.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <new>

namespace cimgfx
{
    using ByteImage = cimg_library::CImg<unsigned char>;
    using FloatImage = cimg_library::CImg<float>;

    /** Runs a CImg computation, turning CImg's exceptions and allocation failures into false. */
    template <typename Fn>
    bool guarded (Fn&& fn) noexcept
    {
        try
        {
            return fn();
        }
        catch (const cimg_library::CImgException&)
        {
            return false;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    /** True when no argument is NaN or infinite: the effects refuse those. */
    inline bool allFinite (std::initializer_list<float> values) noexcept
    {
        return std::all_of (values.begin(), values.end(), [] (float v) { return std::isfinite (v); });
    }

    /** max(width, height) / 1024 in single precision: strengths scale with the image. */
    inline float sizeFactor (int width, int height) noexcept
    {
        return (float) std::max (width, height) * (1.0f / 1024.0f);
    }

    /** The working size of a w x h image fitted into a box x box square, plus one a side. */
    void fittedWorkingSize (int w, int h, int box, int& workW, int& workH) noexcept;

    /** Every value of a tensor field (or any float image) times f. */
    inline void scaleValues (FloatImage& image, float f) noexcept
    {
        for (float& v : image)
            v *= f;
    }

    /** Nearest-neighbour resize used by the painting effects. */
    inline void resizeNearest (FloatImage& image, int w, int h)
    {
        image.resize (w, h, 1, -100, 1, 0, 0, 0, 0, 0);
    }
    inline void resizeNearest (ByteImage& image, int w, int h)
    {
        image.resize (w, h, 1, -100, 1, 0, 0, 0, 0, 0);
    }

    /** The grey (R + G + B) / 3 mask of a colour image. */
    inline SxImageAlphaByte greyOf (const SxImageRgbaBytes& image)
    {
        return SxImageAlphaByte (image);
    }
}
