#include "Compositing.h"
#include "Utilities.h"

void compositePixelOverFloatOpacity (uint8_t* dst, uint32_t src, float opacity) noexcept
{
    const int a = (int) ((float) (src & 0xFF) * opacity);
    if (a <= 0)
        return;
    if (a == 255)
    {
        dst[0] = (uint8_t) src;
        dst[1] = (uint8_t) (src >> 8);
        dst[2] = (uint8_t) (src >> 16);
        dst[3] = (uint8_t) (src >> 24);
        return;
    }
    const int t = (255 - a) * dst[0];
    const int w = (t + ((t + 128) >> 8) + 128) >> 8;
    const int outA = a + w;
    const float r = (float) (1.0 / (double) outA);
    for (int c = 1; c < 4; ++c)
    {
        const int s = (int) ((src >> (8 * c)) & 0xFF);
        dst[c] = (uint8_t) (int) ((float) (s * a + dst[c] * w) * r);
    }
    dst[0] = (uint8_t) outA;
}

void unionBounds (FloatRect& rect, const FloatRect& other) noexcept
{
    if (rect == kEmptyRect)
    {
        rect = other;
        return;
    }
    rect.left = minFloat (other.left, rect.left);
    rect.right = maxFloat (other.right, rect.right);
    rect.top = minFloat (other.top, rect.top);
    rect.bottom = maxFloat (other.bottom, rect.bottom);
}

bool rectContainsPoint (const FloatRect& r, const FloatPoint& p) noexcept
{
    if (isEmptyRect (r))
        return false;
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}
