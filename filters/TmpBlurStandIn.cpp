/*
 * Blurs masks by box averaging: each output byte is the truncated mean of the window of radius
 * int(r) around it, clipped at the edges, so a corner pixel with r = 1 averages 4 bytes.
 */
#include "TmpBlurStandIn.h"
#include <vector>
// TEMPORARY 3x3 box stand-ins; not committed.
static void box (const SxImageAlphaByte& s, SxImageAlphaByte& d, int r)
{
    // Results are buffered, so source and destination may be the same mask, as gaussianBlurMask
    // passes them.
    std::vector<uint8_t> out ((size_t) s.getByteCount());
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
        {
            int sum = 0, n = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i)
                    if (x + i >= 0 && x + i < s.width && y + j >= 0 && y + j < s.height) { sum += s.data[(y + j) * s.width + x + i]; ++n; }
            out[(size_t) y * s.width + x] = (uint8_t) (sum / n);
        }
    for (size_t i = 0; i < out.size(); ++i) d.data[i] = out[i];
}
void blurMask (const SxImageAlphaByte& s, SxImageAlphaByte& d, float r) { box (s, d, (int) r); }
void gaussianBlurMask (SxImageAlphaByte& m, double r) { box (m, m, (int) r); }
