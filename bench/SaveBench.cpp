// Saving a rendered 6000 x 4000 photo to a file on disk: the program's JPEG, PNG and TIFF
// writes beside libjpeg-turbo's own encode of the same pixels at the same settings, the
// earlier road through a premultiplied framework copy, and a plain copy of the image as the
// yardstick of memory speed. Run on two cores:
//   taskset -c 0,1 build/bench/save_bench

#include "app/TiffWriter.h"
#include "foundation/ImageBridges.h"
#include "foundation/ImageFormats.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace
{
    // Each write covers 24 megapixels, the figure finish turns into a rate.
    constexpr int kWidth = 6000, kHeight = 4000;

    /** Opaque smooth gradients with a little noise, so the files compress like a photo. */
    const SxImageRgbaBytes& photo()
    {
        // The static local is built once, on the first call, and every benchmark after that shares
        // the same pixels.
        static const std::unique_ptr<SxImageRgbaBytes> image = [] {
            auto made = std::make_unique<SxImageRgbaBytes> (kWidth, kHeight);
            // A fixed seed makes every run produce the same pixels, so file sizes can be compared
            // between runs.
            uint32_t state = 12345;
            for (int y = 0; y < kHeight; ++y)
            {
                uint8_t* p = made->getRowPointer (y);
                for (int x = 0; x < kWidth; ++x, p += 4)
                {
                    // A linear congruential step; unsigned arithmetic wraps modulo 2^32.
                    state = state * 1664525u + 1013904223u;
                    // The top three bits give 0 to 7, so the noise runs from -4 to 3.
                    const int noise = (int) (state >> 29) - 4;
                    // Byte 0 of each pixel is alpha, kept at 255 so the photo is opaque; bytes 1
                    // to 3 carry the gradients, for example 3000 * 255 / 6000 = 127 at the middle
                    // column.
                    p[0] = 255;
                    p[1] = (uint8_t) juce::jlimit (0, 255, x * 255 / kWidth + noise);
                    p[2] = (uint8_t) juce::jlimit (0, 255, y * 255 / kHeight + noise);
                    // Diagonal bands step up by one every 40 pixels of x + y, so x + y = 400 gives
                    // 10 before noise.
                    p[3] = (uint8_t) juce::jlimit (0, 255, ((x + y) / 40) % 256 + noise);
                }
            }
            return made;
        }();
        return *image;
    }

    juce::File outputFile (const char* extension)
    {
        // Every benchmark writes to one name in the temporary folder with its own extension,
        // overwritten on each iteration.
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("save_bench").withFileExtension (extension);
    }

    juce::NamedValueSet resolution72()
    {
        juce::NamedValueSet properties;
        // 72 dpi in both directions, handed to the writers as the photo's resolution.
        properties.set ("resX", 72.0f);
        properties.set ("resY", 72.0f);
        return properties;
    }

    void finish (benchmark::State& state, const juce::File& file)
    {
        state.counters["MP/s"] = benchmark::Counter ((double) kWidth * kHeight / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
        // The size is read before the file is deleted, so it is the size of the last iteration's
        // write.
        state.counters["fileMB"] = (double) file.getSize() / 1.0e6;
        file.deleteFile();
    }

    void copyPhoto (benchmark::State& state)
    {
        const auto& source = photo();
        SxImageRgbaBytes destination (kWidth, kHeight);
        // Writing every byte once before the loop makes the timed copies run on pages already in
        // memory.
        std::memset (destination.getPixels(), 1, (size_t) destination.getByteCount());
        for (auto _ : state)
        {
            std::memcpy (destination.getPixels(), source.getPixels(), (size_t) source.getByteCount());
            benchmark::ClobberMemory();
        }
        state.counters["MP/s"] = benchmark::Counter ((double) kWidth * kHeight / 1.0e6, benchmark::Counter::kIsIterationInvariantRate);
    }

    /** libjpeg-turbo alone: the writer's settings (quality 85, float DCT, optimised Huffman
        tables, JFIF density 72 dpi) from the photo's rows to a file. */
    void jpegLibjpegTurbo (benchmark::State& state)
    {
        const auto& source = photo();
        const auto file = outputFile ("jpg");
        for (auto _ : state)
        {
            // The file is opened and closed inside the loop, so this write is timed the same way
            // as the program's whole-file writes.
            FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
            jpeg_compress_struct cinfo;
            jpeg_error_mgr err;
            cinfo.err = jpeg_std_error (&err);
            jpeg_create_compress (&cinfo);
            jpeg_stdio_dest (&cinfo, out);
            cinfo.image_width = kWidth;
            cinfo.image_height = kHeight;
            cinfo.input_components = 4;
            // Four bytes per pixel with the first one ignored matches the alpha-first layout, so
            // rows go in without conversion.
            cinfo.in_color_space = JCS_EXT_XRGB;
            // jpeg_set_defaults picks its defaults from in_color_space, so it has to come after
            // that field is set.
            jpeg_set_defaults (&cinfo);
            cinfo.density_unit = 1;
            cinfo.X_density = cinfo.Y_density = 72;
            cinfo.dct_method = JDCT_FLOAT;
            cinfo.optimize_coding = TRUE;
            // TRUE forces the quantisation tables to baseline-compatible values.
            jpeg_set_quality (&cinfo, 85, TRUE);
            jpeg_start_compress (&cinfo, TRUE);
            while (cinfo.next_scanline < cinfo.image_height)
            {
                // Each call hands the encoder one row, pointing straight into the photo with no
                // copy.
                JSAMPROW row = source.getRowPointer ((int) cinfo.next_scanline);
                jpeg_write_scanlines (&cinfo, &row, 1);
            }
            jpeg_finish_compress (&cinfo);
            jpeg_destroy_compress (&cinfo);
            std::fclose (out);
        }
        finish (state, file);
    }

    void savePhoto (benchmark::State& state, const char* extension)
    {
        const auto file = outputFile (extension);
        // resolution72 is built again on each iteration, so its small cost is part of the timing.
        for (auto _ : state)
            if (! writePhotoToFile (photo(), resolution72(), file))
                state.SkipWithError ("write failed");
        finish (state, file);
    }

    /** The earlier road: a premultiplied framework copy of the photo, then its write. */
    void saveThroughFrameworkCopy (benchmark::State& state, const char* extension)
    {
        const auto file = outputFile (extension);
        for (auto _ : state)
        {
            juce::Image copy;
            // The framework copy is made inside the loop, so its cost is timed together with the
            // write.
            createJuceImageCopy (const_cast<SxImageRgbaBytes&> (photo()), copy);
            if (! writeImageToFile (copy, resolution72(), file))
                state.SkipWithError ("write failed");
        }
        finish (state, file);
    }

    // These wrappers fix the extension, because BENCHMARK takes a function of the state alone.
    void jpegSave (benchmark::State& s)                   { savePhoto (s, "jpg"); }
    void jpegSaveThroughFrameworkCopy (benchmark::State& s) { saveThroughFrameworkCopy (s, "jpg"); }
    void pngSave (benchmark::State& s)                    { savePhoto (s, "png"); }
    void pngSaveThroughFrameworkCopy (benchmark::State& s)  { saveThroughFrameworkCopy (s, "png"); }

    void tiffSave (benchmark::State& state)
    {
        const auto file = outputFile ("tif");
        for (auto _ : state)
            if (! writeTiffFile (photo(), 72.0f, 72.0f, file))
                state.SkipWithError ("write failed");
        finish (state, file);
    }
}

BENCHMARK (copyPhoto)->Unit (benchmark::kMillisecond)->UseRealTime();
// Encoding takes long enough that five fixed iterations are used instead of letting the library
// choose the count.
BENCHMARK (jpegLibjpegTurbo)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (jpegSave)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
BENCHMARK (jpegSaveThroughFrameworkCopy)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
// PNG writes get two iterations and TIFF writes three, a fixed count for each.
BENCHMARK (pngSave)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (pngSaveThroughFrameworkCopy)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (tiffSave)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
