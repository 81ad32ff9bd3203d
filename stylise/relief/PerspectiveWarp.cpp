/*
 * Warps an image by resampling a private copy at positions pushed away from a centre by a height
 * map. warpRows holds the shared loop and takes the displacement as a callable. perspectiveWarp
 * splits the rows into bands and hands them to runInRowBands, either through a PerspectiveThread
 * or in place, using displaceFromPoint. perspectiveWarpImage covers the whole image on the calling
 * thread using displaceFromCentre. Every entry first checks through canWarp that the map matches
 * the image, and the copy keeps bands from reading pixels that have already been moved.
 */
#include "PerspectiveWarp.h"

#include "ReliefInternal.h"
#include "ReliefLighting.h"
#include "RowBands.h"

#include "foundation/PixelOps.h"

#include <memory>

using namespace relief;

namespace
{
    /** Each pixel of the band becomes the copy's bilinear sample at the position displace
        moves it to, limited to the image. */
    template <typename Displace>
    void warpRows (const SxImageRgbaBytes& copy, SxImageRgbaBytes& target, FloatRect band, const Displace& displace)
    {
        const int w = target.getWidth(), h = target.getHeight();
        // The last pixel indexes bound the sample position, so the bilinear read stays inside the
        // copy, which has the target's size.
        const float lastX = (float) (w - 1), lastY = (float) (h - 1);
        const BandRows rows (band, w, h);
        for (int y = rows.top; y <= rows.bottom; ++y)
        {
            uint8_t* row = target.getRowPointer (y);
            // Band limits are inclusive on both axes.
            for (int x = rows.left; x <= rows.right; ++x)
            {
                FloatPoint p { (float) x, (float) y };
                displace (p);
                sample (copy, row + (size_t) x * 4u, std::min (std::max (p.x, 0.0f), lastX),
                        std::min (std::max (p.y, 0.0f), lastY), 1);
            }
        }
    }

    /** The map must cover the image pixel for pixel, as the lighting passes require:
        positions beyond a smaller map would all read its last column or row. */
    bool canWarp (const SxImageRgbaBytes& image, const FloatMap& heightMap) noexcept
    {
        return image.hasPixels() && heightMap.samples != nullptr
            && sameSize (heightMap, image.getWidth(), image.getHeight());
    }
}

void displaceFromPoint (FloatPoint& point, const FloatPoint& centre, const FloatMap& map, float factor) noexcept
{
    const int w = map.width, h = map.height;
    const float height = at (map, cellIndex (point.x, w), cellIndex (point.y, h));
    // Example: width 100, centre x 50, point x 100, height 1, factor 1: (100 - 50) / 50 x 1 x 2.75
    // = 2.75, so the pixel samples from x 97.25, nearer the centre, and raised content appears
    // pushed outwards.
    float x = point.x - (point.x - centre.x) / ((float) w * 0.5f) * height * 2.75f * factor;
    float y = point.y - (point.y - centre.y) / ((float) h * 0.5f) * height * 2.75f * factor;
    if (x < 0.0f) x = 0.0f;
    // Values between w - 1 and w pass here unchanged; warpRows limits them again to the last
    // column.
    if (x >= (float) w) x = (float) (w - 1);
    if (y < 0.0f) y = 0.0f;
    if (y >= (float) h) y = (float) (h - 1);
    point = { x, y };
}

void perspectiveWarpBand (const SxImageRgbaBytes& sourceCopy, SxImageRgbaBytes& target, const FloatMap& heightMap,
                          const SxMaterial& material, const FloatPoint& centre, FloatRect band)
{
    if (! canWarp (target, heightMap) || ! sameSize (sourceCopy, target.getWidth(), target.getHeight()))
        return;
    // Example: perspective 0.5 on a 2048 x 1024 image gives 0.5 x 2048 / 1024 = 1.0, so the same
    // setting moves content further on larger images.
    const float factor = material.perspective * ((float) std::max (target.getWidth(), target.getHeight()) / 1024.0f);
    warpRows (sourceCopy, target, band,
              [&] (FloatPoint& p) { displaceFromPoint (p, centre, heightMap, factor); });
}

void perspectiveWarp (SxImageRgbaBytes& image, const FloatMap& heightMap, const SxMaterial& material,
                      const FloatPoint& centre)
{
    if (! canWarp (image, heightMap))
        return;
    // All bands read this unchanged copy while they write into image.
    const std::unique_ptr<SxImageRgbaBytes> copy (cloneRgbaImage (image));
    runInRowBands (image.getWidth(), image.getHeight(),
                   [&] (const FloatRect& band) -> std::unique_ptr<juce::Thread>
                   { return std::make_unique<PerspectiveThread> (*copy, image, heightMap, material, centre, band); },
                   [&] (const FloatRect& band) { perspectiveWarpBand (*copy, image, heightMap, material, centre, band); });
}

void perspectiveWarpImage (SxImageRgbaBytes& image, const FloatMap& heightMap, const SxMaterial& material)
{
    if (! canWarp (image, heightMap))
        return;
    const std::unique_ptr<SxImageRgbaBytes> copy (cloneRgbaImage (image));
    const float factor = material.renderScale * material.perspective;
    // The band's corners are the last pixel indexes, since warpRows treats limits as inclusive.
    warpRows (*copy, image, { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) },
              [&] (FloatPoint& p) { displaceFromCentre (p, heightMap, factor); });
}

//==============================================================================
PerspectiveThread::PerspectiveThread (const SxImageRgbaBytes& s, SxImageRgbaBytes& t, const FloatMap& map,
                                      const SxMaterial& m, FloatPoint c, FloatRect b)
    : juce::Thread ("PerspectiveThread"), sourceCopy (s), target (t), heightMap (map), material (m), centre (c), band (b)
{
}

void PerspectiveThread::run()
{
    perspectiveWarpBand (sourceCopy, target, heightMap, material, centre, band);
}
