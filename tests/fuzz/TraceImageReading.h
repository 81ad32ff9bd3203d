#pragma once

// What fuzz_trace_image_reader does with one input, shared with the replay of its kept inputs:
// the first byte picks the threshold, the rest is a stream of PNM or BMP images, every one of
// which is read as a bitmap and then again as a grey-map, as a caller would.

#include "painting/trace_output/BitmapReaders.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fuzzreaders
{
    inline void readTraceImageStream (const uint8_t* data, size_t size)
    {
        if (size < 1)
            return;
        std::vector<uint8_t> bytes (data + 1, data + size);
        bytes.push_back (0);   // fmemopen needs a buffer of at least one byte
        const double threshold = data[0] / 255.0;

        FILE* stream = fmemopen (bytes.data(), size - 1, "rb");
        if (stream == nullptr)
            return;
        for (int images = 0; images < 64; ++images)
        {
            potrace_bitmap_t* bm = nullptr;
            const int result = bitmap_read (stream, threshold, &bm);
            if (result != 0 && result != 1)
                break;
            volatile bool corner = bitmap_get (bm, bm->w - 1, bm->h - 1);
            (void) corner;
            bitmap_free (bm);
        }
        std::rewind (stream);
        for (int images = 0; images < 64; ++images)
        {
            greymap* gm = nullptr;
            const int result = greymap_read (stream, &gm);
            if (result != 0 && result != 1)
                break;
            volatile int corner = greymap_get (gm, gm->width - 1, gm->height - 1);
            (void) corner;
            greymap_free (gm);
        }
        std::fclose (stream);
    }
}
