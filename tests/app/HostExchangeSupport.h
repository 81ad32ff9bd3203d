#pragma once

#include "app/HostExchange.h"

#include <cstring>
#include <vector>

namespace hostexchange
{
    /** Builds an exchange image file the way a host's plug-in writes it. */
    struct ExchangeWriter
    {
        juce::MemoryBlock bytes;

        ExchangeWriter& int32 (int32_t v)
        {
            const auto u = (uint32_t) v;
            const uint8_t b[4] = { (uint8_t) u, (uint8_t) (u >> 8), (uint8_t) (u >> 16), (uint8_t) (u >> 24) };
            bytes.append (b, 4);
            return *this;
        }
        ExchangeWriter& raw (const std::vector<uint8_t>& b) { bytes.append (b.data(), b.size()); return *this; }
        ExchangeWriter& block (const std::vector<uint8_t>& b) { int32 ((int32_t) b.size()); return raw (b); }
        ExchangeWriter& text (const char* t) { return block (std::vector<uint8_t> (t, t + std::strlen (t) + 1)); }

        /** Header (group name, action length and that many action bytes), record, image
            block and mask block. */
        static ExchangeWriter file (HostRecord r, const std::vector<uint8_t>& image, const std::vector<uint8_t>& mask,
                                    const char* group = "Scene", int actionLength = 0)
        {
            ExchangeWriter w;
            w.text (group).int32 (actionLength).raw (std::vector<uint8_t> ((size_t) actionLength, 0x5a));
            for (int32_t v : { r.hiPlane, r.loPlane, r.left, r.top, r.right, r.bottom, r.imageMode, r.rowBytes, r.hasMask,
                               r.maskLeft, r.maskTop, r.maskRight, r.maskBottom, r.maskRowBytes })
                w.int32 (v);
            return w.block (image).block (mask);
        }

        /** Writes the bytes as file (by default ".KorvImg.dat" in the home folder). */
        juce::File save (juce::File f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".KorvImg.dat")) const
        {
            f.replaceWithData (bytes.getData(), bytes.getSize());
            return f;
        }
    };

    /** width x height at (10, 20), planes and mode as given, rows of rowBytes. */
    inline HostRecord record (int width, int height, int planes, int mode, int rowBytes, bool mask = false, int maskRowBytes = 0)
    {
        HostRecord r;
        r.loPlane = 0;
        r.hiPlane = planes - 1;
        r.left = 10; r.top = 20; r.right = 10 + width; r.bottom = 20 + height;
        r.imageMode = mode;
        r.rowBytes = rowBytes;
        r.hasMask = mask ? 1 : 0;
        r.maskRowBytes = maskRowBytes;
        return r;
    }
}
