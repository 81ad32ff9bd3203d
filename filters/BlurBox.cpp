#include "Blur.h"
#include "BlurSupport.h"

#include <algorithm>

using namespace blursupport;

namespace
{
    /** The one-channel box blurs: masks, 16-bit maps and float maps. The window is
        before .. after around each output position in both directions. */
    template <typename Map, typename Sample>
    void blurChannel (const Map& source, Map& destination, blurengine::Window window,
                      const blurengine::Area& area, int maximum)
    {
        blurengine::ChannelMeanWriter<Sample> writer;
        writer.samples = reinterpret_cast<Sample*> (const_cast<void*> (samplesOf (destination)));
        writer.stride = (size_t) widthOf (destination);
        writer.maximum = maximum;

        blurengine::RunningSums<1, Sample> sums (static_cast<const Sample*> (samplesOf (source)), (size_t) widthOf (source),
                                                 area, window, sourceUse (source, destination));
        sums.run (writer);
    }

    /** The box blurs of integer maps: radius below 1 copies everything, otherwise a
        (2r + 1)-square window written inside the rectangle. */
    template <typename Map, typename Sample>
    void boxBlurIntegerMap (const Map& source, Map& destination, float radius, const FloatRect* rect, int maximum)
    {
        int w = 0, h = 0;
        blurengine::Area area;
        if (! commonAreaOrCopy (source, destination, radius, 1.0f, w, h) || ! resolveArea (rect, w, h, false, area))
            return;
        const int r = roundedRadius (radius, std::max (w, h));
        blurChannel<Map, Sample> (source, destination, { r, r }, area, maximum);
    }
}

void boxBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    int w = 0, h = 0;
    if (! commonAreaOrCopy (source, destination, radius, 1.0f, w, h))
        return;

    blurengine::RgbaMeanWriter writer;
    writer.pixels = destination.getPixels();
    writer.stride = (size_t) destination.getLineStride();
    runBoxBlurRgba (source, w, h, roundedRadius (radius, std::max (w, h)), sourceUse (source, destination), writer);
}

void boxBlurMask (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius, const FloatRect* rect)
{
    boxBlurIntegerMap<SxImageAlphaByte, uint8_t> (source, destination, radius, rect, 255);
}

void boxBlurGray16 (const Gray16Map& source, Gray16Map& destination, float radius, const FloatRect* rect)
{
    boxBlurIntegerMap<Gray16Map, uint16_t> (source, destination, radius, rect, 65535);
}

void boxBlurFloatMap (const FloatMap& source, FloatMap& destination, float radius, const FloatRect* rect)
{
    const int w = std::min (source.width, destination.width), h = std::min (source.height, destination.height);
    blurengine::Area area;
    if (! resolveArea (rect, w, h, true, area))
        return;
    // A radius below 0.5 still blurs: the window is 2r samples wide with r at least 1,
    // one sample more after the pixel than before it.
    const int r = std::max (roundedRadius (radius, std::max (w, h)), 1);
    blurChannel<FloatMap, float> (source, destination, { r - 1, r }, area, 0);
}
