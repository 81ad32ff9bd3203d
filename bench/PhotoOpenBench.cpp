// Opening a 6000 x 4000 JPEG to a ready working copy, beside libjpeg-turbo alone decoding the
// same file in the same run: the photo read as the open operation reads it (decode, the Exif
// turn when the file asks for one), the working copy scaled from it (bilinear, 1101 pixels
// on the longer side) and the raw swap file written. Run on two cores:
//   taskset -c 0,1 build/bench/photo_open_bench

#include "foundation/ImagePersistence.h"
#include "foundation/JpegFormat.h"
#include "foundation/PhotoLoader.h"
#include "foundation/PixelOps.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <jpeglib.h>
#include <vector>

namespace
{
    constexpr int kWidth = 6000, kHeight = 4000;

    /** A photo-like picture: gradients with a little noise, so it compresses like a photo. */
    juce::Image makePicture()
    {
        juce::Image made (juce::Image::RGB, kWidth, kHeight, false);
        const juce::Image::BitmapData bitmap (made, juce::Image::BitmapData::writeOnly);
        uint32_t state = 42;
        for (int y = 0; y < kHeight; ++y)
        {
            juce::uint8* p = bitmap.getLinePointer (y);
            for (int x = 0; x < kWidth; ++x, p += bitmap.pixelStride)
            {
                state = state * 1664525u + 1013904223u;
                const int noise = (int) (state >> 29) - 4;
                p[juce::PixelRGB::indexR] = (juce::uint8) juce::jlimit (0, 255, x * 255 / kWidth + noise);
                p[juce::PixelRGB::indexG] = (juce::uint8) juce::jlimit (0, 255, y * 255 / kHeight + noise);
                p[juce::PixelRGB::indexB] = (juce::uint8) juce::jlimit (0, 255, ((x + y) / 40) % 256 + noise);
            }
        }
        return made;
    }

    /** An APP1 Exif payload with one entry: the orientation. */
    juce::MemoryBlock exifWithOrientation (int orientation)
    {
        const uint8_t bytes[] = { 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                  1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, (uint8_t) orientation, 0, 0, 0,
                                  0, 0, 0, 0 };
        return juce::MemoryBlock (bytes, sizeof (bytes));
    }

    /** The photo written once to a temporary file, with the given Exif orientation. */
    const juce::File& photoFile (int orientation)
    {
        static std::map<int, juce::File> files;
        auto& file = files[orientation];
        if (file == juce::File())
        {
            static const juce::Image picture = makePicture();
            file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("photo_open_bench_" + juce::String (orientation) + ".jpg");
            juce::NamedValueSet properties;
            properties.set ("markerCount", 1);
            setMarker (properties, 1, 0xE1, exifWithOrientation (orientation));
            file.deleteFile();
            juce::FileOutputStream out (file);
            JPEGImageFormat format;
            format.writeImageWithProperties (picture, properties, out);
        }
        return file;
    }

    /** libjpeg-turbo alone: the file read and decoded to RGB rows, into one buffer kept
        across the runs (its pages already mapped), so this is the decoding alone. */
    void decodeWithLibjpegTurbo (benchmark::State& state)
    {
        juce::MemoryBlock data;
        photoFile (1).loadFileAsData (data);
        std::unique_ptr<uint8_t[]> pixels (new uint8_t[(size_t) kWidth * kHeight * 3]());
        for (auto _ : state)
        {
            juce::MemoryBlock file;
            photoFile (1).loadFileAsData (file);
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr err;
            cinfo.err = jpeg_std_error (&err);
            jpeg_create_decompress (&cinfo);
            jpeg_mem_src (&cinfo, (const unsigned char*) file.getData(), (unsigned long) file.getSize());
            jpeg_read_header (&cinfo, TRUE);
            jpeg_start_decompress (&cinfo);
            while (cinfo.output_scanline < cinfo.output_height)
            {
                JSAMPROW row = pixels.get() + (size_t) cinfo.output_scanline * (size_t) kWidth * 3u;
                jpeg_read_scanlines (&cinfo, &row, 1);
            }
            jpeg_finish_decompress (&cinfo);
            jpeg_destroy_decompress (&cinfo);
            benchmark::DoNotOptimize (pixels.get());
        }
        state.counters["fileMB"] = (double) data.getSize() / 1.0e6;
    }

    /** The working copy's size for a photo: 1101 pixels on the longer side. */
    void workingSize (int w, int h, int& outW, int& outH)
    {
        const int dw = w - 1, dh = h - 1, box = 1100;
        if (dw == 0 || dh == 0)
        {
            outW = w;
            outH = h;
            return;
        }
        int a = box * dh / dw, b = box;
        if (a > box)
        {
            a = box;
            b = box * dw / dh;
        }
        outW = b + 1;
        outH = a + 1;
    }

    void openPhoto (benchmark::State& state, int orientation, bool withSwapFile)
    {
        // The swap file goes to a product folder under the temporary folder, not the user's.
        const auto dataHome = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("photo_open_bench_data");
        dataHome.createDirectory();
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
        const juce::String path = photoFile (orientation).getFullPathName();
        for (auto _ : state)
        {
            LoadedPhoto photo = loadPhoto (path);
            if (photo.image == nullptr)
            {
                state.SkipWithError ("the photo did not load");
                break;
            }
            int w = 0, h = 0;
            workingSize (photo.image->getWidth(), photo.image->getHeight(), w, h);
            SxImageRgbaBytes working (w, h);
            drawScaled (working, *photo.image,
                        { 0, 0, (float) photo.image->getWidth(), (float) photo.image->getHeight() },
                        { 0, 0, (float) w, (float) h }, 1);
            if (withSwapFile)
                SxImagePersistence::saveRawToAppFolder (*photo.image, "origBeforeEdit.tmp");
            benchmark::DoNotOptimize (working.getPixels());
        }
    }

    void openUpright (benchmark::State& state)         { openPhoto (state, 1, true); }
    void openTurned (benchmark::State& state)          { openPhoto (state, 6, true); }
    void openTurnedNoSwapFile (benchmark::State& state) { openPhoto (state, 6, false); }
}

BENCHMARK (decodeWithLibjpegTurbo)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (openUpright)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (openTurned)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (openTurnedNoSwapFile)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
