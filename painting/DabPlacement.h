#pragma once

// Where a dab lands and how much of it counts; shared by the dab sources, not part of the
// public interface.

#include "BrushDabs.h"

#include "foundation/Geometry.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"
#include "foundation/PixelOpsInternal.h"

#include <algorithm>
#include <cstdint>

namespace dabs
{
    /** The target pixels a dab covers: columns x0..x1 and rows y0..y1 (inclusive, empty when
        x1 < x0 or y1 < y0), and where the tip's top-left corner lands, so that target pixel
        (x, y) takes tip pixel (x - tipLeft, y - tipTop). Every pixel of the range lies inside
        the target and every tip position inside the tip. */
    struct Placement
    {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        int tipLeft = 0, tipTop = 0;

        bool isEmpty() const noexcept { return x1 < x0 || y1 < y0; }
    };

    /** One axis of the placement rule (see BrushDabs.h), in 64 bits so that no sum of a
        far-off centre and a large tip overflows. from and to receive the target range. */
    inline void placeAxis (float centre, int tipSize, float diameter, int targetSize,
                           int& from, int& to, int& tipStart) noexcept
    {
        using pixelops::truncToInt;
        const int64_t window = std::min<int64_t> (std::max<int64_t> (truncToInt (centre + (float) tipSize + 1.0f),
                                                                    truncToInt (diameter)),
                                                  targetSize);
        const int64_t start = truncToInt (centre - (float) tipSize * 0.5f);
        const auto clampToWindow = [window] (int64_t v) { return v < 0 ? 0 : (v > window - 1 ? window - 1 : v); };

        int64_t lo = std::max<int64_t> (clampToWindow (start), 0);
        int64_t hi = std::min<int64_t> (clampToWindow (truncToInt (centre + (float) tipSize * 0.5f)), start + tipSize - 1);

        // Tip positions must lie in 0..window - 1 (the rule that trims a tip larger than its
        // target) and in the tip itself; target positions in the target.
        lo = std::max<int64_t> ({ lo, start, 0 });
        hi = std::min<int64_t> ({ hi, start + window - 1, start + tipSize - 1, (int64_t) targetSize - 1 });

        from = (int) lo;
        to = hi < lo ? (int) lo - 1 : (int) hi;
        tipStart = (int) start; // within ±2^30: truncToInt saturates there
    }

    inline Placement place (FloatPoint centre, int tipWidth, int tipHeight, float diameter,
                            int targetWidth, int targetHeight) noexcept
    {
        Placement p;
        if (tipWidth < 1 || tipHeight < 1 || targetWidth < 1 || targetHeight < 1)
            return p;
        placeAxis (centre.x, tipWidth, diameter, targetWidth, p.x0, p.x1, p.tipLeft);
        placeAxis (centre.y, tipHeight, diameter, targetHeight, p.y0, p.y1, p.tipTop);
        return p;
    }

    /** t x c / 255 rounded. */
    inline int weightOf (int tipValue, int clipValue) noexcept
    {
        return pixelops::mulDiv255Round (tipValue * clipValue);
    }

    /** The clip byte at the target pixel's own coordinates: 255 without a clip mask, 0
        outside it. */
    inline int clipAt (const SxImageAlphaByte* clip, int x, int y) noexcept
    {
        if (clip == nullptr)
            return 255;
        if (clip->data == nullptr || x >= clip->width || y >= clip->height)
            return 0;
        return clip->data[(size_t) y * (size_t) clip->width + (size_t) x];
    }

    /** The clip byte of the colour dabs: read in place when the clip mask is as wide as the
        target, otherwise sampled bilinearly at the target position scaled by the ratio of
        the widths. */
    struct ScaledClip
    {
        ScaledClip (const SxImageAlphaByte* c, int targetWidth) noexcept
            : clip (c),
              sampled (c != nullptr && c->data != nullptr && c->width != targetWidth),
              ratio (sampled ? (float) c->width / (float) targetWidth : 1.0f)
        {
        }

        int at (int x, int y) const noexcept
        {
            if (! sampled)
                return clipAt (clip, x, y);
            uint8_t out = 0;
            return sample (*clip, out, (float) x * ratio, (float) y * ratio, 1);
        }

        const SxImageAlphaByte* clip;
        bool sampled;
        float ratio;
    };

    /** Calls op (x, y, t, tipColumn, tipRow) for every covered target pixel whose tip byte t
        (read by tipValue (column, row)) is not 0. */
    template <typename TipValue, typename Op>
    inline void forEachTipPixel (const Placement& p, TipValue tipValue, Op op)
    {
        for (int y = p.y0; y <= p.y1; ++y)
            for (int x = p.x0; x <= p.x1; ++x)
            {
                const int i = x - p.tipLeft, j = y - p.tipTop;
                const int t = tipValue (i, j);
                if (t != 0)
                    op (x, y, t, i, j);
            }
    }

    /** Reads bytes of a tip image; the placement keeps positions inside it. */
    inline auto bytesOf (const SxImageAlphaByte& tip) noexcept
    {
        return [&tip] (int i, int j) -> int { return tip.data[(size_t) j * (size_t) tip.width + (size_t) i]; };
    }

    /** Calls op (x, y, t, tipColumn, tipRow) for every covered pixel of a rotated or wet dab:
        the tip is entry rotationCacheEntryForAngle (angle) of the cache (nothing when the
        cache has no such entry), or without a cache the brush's tip at scale 1, read through
        the brush's tipValueAt. */
    template <typename Op>
    inline void withRotatedTip (SxBrush& brush, float angle, const RotationCache* cache,
                                int targetWidth, int targetHeight, FloatPoint centre, Op op)
    {
        const SxImageAlphaByte* tip = nullptr;
        if (cache != nullptr)
        {
            const size_t d = (size_t) rotationCacheEntryForAngle (angle);
            tip = d < cache->size() ? (*cache)[d].get() : nullptr;
            if (tip == nullptr || tip->data == nullptr)
                return;
        }
        else
            tip = brush.getScaledTip (1.0f);
        const Placement p = place (centre, tip->width, tip->height, brush.diameter, targetWidth, targetHeight);
        if (cache != nullptr)
            forEachTipPixel (p, bytesOf (*tip), op);
        else
            forEachTipPixel (p, [&brush] (int i, int j) -> int { return brush.tipValueAt ((float) i, (float) j); }, op);
    }
}
