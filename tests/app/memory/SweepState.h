/*
 * Captures what an editor step may change as values that compare cheaply: the photo's file name,
 * the first effect layer's saved scene as XML, and byte hashes of the original image, the working
 * copy and a target file. State::of takes a snapshot, operator== compares two snapshots, and
 * differences names each field that differs, so a sweep can snapshot before and after a failing
 * step and report what changed.
 */
#pragma once

// What a step of the editor may change, as the allocation-failure sweeps compare it: the
// photo, the working copy, the scene's stored state and the file a save writes.
#include "app/GenericAppComponent.h"
#include "foundation/PixelImage.h"
#include "foundation/PropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"

#include <string>

namespace sweep
{
    // Folds each byte into the running value by xor and then multiply; passing an earlier result
    // as hash chains several buffers into one value.
    inline juce::uint64 hashBytes (const void* data, size_t size, juce::uint64 hash = 14695981039346656037ull)
    {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<const uint8_t*> (data)[i]) * 1099511628211ull;
        return hash;
    }

    inline juce::uint64 hashImage (const SxImageRgbaBytes* image)
    {
        // A missing image or pixel buffer hashes to 0.
        if (image == nullptr || image->getPixels() == nullptr)
            return 0;
        const int size[] = { image->getWidth(), image->getHeight() };
        // The width and height are hashed first and seed the pixel hash, so 2 x 8 and 4 x 4 images
        // with the same bytes differ; each pixel is taken as 4 bytes.
        return hashBytes (image->getPixels(), (size_t) image->getWidth() * (size_t) image->getHeight() * 4,
                          hashBytes (size, sizeof (size)));
    }

    inline juce::uint64 hashFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // A missing or unreadable file hashes to 0, the same as no target at all.
        return file.existsAsFile() && file.loadFileAsData (bytes) ? hashBytes (bytes.getData(), bytes.getSize()) : 0;
    }

    struct State
    {
        juce::String photoFile, scene;
        juce::uint64 photo = 0, working = 0, written = 0;

        /** The editor's, with the file target as a save left it. */
        static State of (GenericAppComponent& app, const juce::File& target = {})
        {
            State s;
            s.photoFile = app.getPhotoFile().getFileName();
            SxPropertySet set;
            // Without an effect layer the set stays empty, so the scene is the XML of an empty
            // set.
            if (auto* effect = app.getLayerManager()->getFirstEffectLayer())
                effect->saveState (set, true);
            s.scene = set.toPlistXml()->toString();
            s.photo = hashImage (app.getOriginalImage());
            s.working = hashImage (app.getSourceImage());
            s.written = target == juce::File() ? 0 : hashFile (target);
            return s;
        }

        std::string differences (const State& o) const
        {
            std::string d;
            d += photoFile != o.photoFile ? "the photo's file, " : "";
            d += scene != o.scene ? "the scene, " : "";
            d += photo != o.photo ? "the photo, " : "";
            d += working != o.working ? "the working copy, " : "";
            d += written != o.written ? "the file written, " : "";
            return d;
        }

        bool operator== (const State& o) const
        {
            return photoFile == o.photoFile && scene == o.scene && photo == o.photo && working == o.working
                   && written == o.written;
        }
    };
}
