// Decoding and encoding a 6000 x 4000 JPEG and PNG through the program's formats (which keep
// markers and resolution) and through the framework's own, side by side. Each decoder reads
// the same file.
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"
#include "foundation/PngFormat.h"

#include <benchmark/benchmark.h>

namespace
{
    // Every decode check and byte count uses these sizes; at 6000 x 4000 with three bytes per
    // pixel, each iteration counts 72,000,000 bytes.
    constexpr int kWidth = 6000, kHeight = 4000;

    /** Smooth gradients with a little noise, so the files compress like a photo. */
    const juce::Image& photo()
    {
        // A function-local static: it is built on the first call and returned by reference
        // afterwards, so generating it stays outside every timed loop and all eight benchmarks see
        // the same pixels.
        static const juce::Image image = [] {
            juce::Image made (juce::Image::RGB, kWidth, kHeight, false);
            const juce::Image::BitmapData bitmap (made, juce::Image::BitmapData::writeOnly);
            // A fixed seed makes the noise, and so the encoded file sizes, the same on every run.
            juce::Random random (42);
            for (int y = 0; y < kHeight; ++y)
            {
                juce::uint8* p = bitmap.getLinePointer (y);
                for (int x = 0; x < kWidth; ++x, p += bitmap.pixelStride)
                {
                    // nextInt (9) gives 0 to 8, so the noise runs from -4 to 4. jlimit clamps the
                    // sum, so at x = 0 a noise of -4 stays 0 instead of wrapping to a bright
                    // value.
                    const int noise = random.nextInt (9) - 4;
                    p[juce::PixelRGB::indexR] = (juce::uint8) juce::jlimit (0, 255, x * 255 / kWidth + noise);
                    p[juce::PixelRGB::indexG] = (juce::uint8) juce::jlimit (0, 255, y * 255 / kHeight + noise);
                    // The third channel steps once every 40 pixels along the diagonal. x + y peaks
                    // at 9998, which gives 249, so the modulo never wraps at this size.
                    p[juce::PixelRGB::indexB] = (juce::uint8) juce::jlimit (0, 255, ((x + y) / 40) % 256 + noise);
                }
            }
            return made;
        }();
        return image;
    }

    juce::MemoryBlock encodedWith (juce::ImageFileFormat& format)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (photo(), out);
        return out.getMemoryBlock();
    }

    const juce::MemoryBlock& jpegFile()
    {
        // Encoded once with the program's JPEG format, so both JPEG decoders below read the very
        // same bytes.
        static const juce::MemoryBlock file = [] { JPEGImageFormat f; return encodedWith (f); }();
        return file;
    }

    const juce::MemoryBlock& pngFile()
    {
        // In the same way, one PNG written by the program's format feeds both PNG decoders.
        static const juce::MemoryBlock file = [] { PNGImageFormat f; return encodedWith (f); }();
        return file;
    }

    template <typename Format>
    void decode (benchmark::State& state, const juce::MemoryBlock& file)
    {
        Format format;
        for (auto _ : state)
        {
            // A fresh stream each iteration starts reading at the first byte again. false makes it
            // read the block in place instead of copying it, which keeps a file copy out of the
            // timing.
            juce::MemoryInputStream stream (file, false);
            juce::Image image = format.decodeImage (stream);
            // A width other than 6000 means the decoder gave back an empty or wrong image; the run
            // is then marked as failed instead of reporting a time.
            if (image.getWidth() != kWidth)
                state.SkipWithError ("decoding failed");
            benchmark::DoNotOptimize (image);
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * kWidth * kHeight * 3);
        state.counters["fileMB"] = (double) file.getSize() / 1.0e6;
    }

    template <typename Format>
    void encode (benchmark::State& state)
    {
        const juce::Image& image = photo();
        size_t size = 0;
        for (auto _ : state)
        {
            // Unlike decode, where one object serves every iteration, the format is constructed
            // inside the loop, so its setup is timed with each encode.
            Format format;
            juce::MemoryOutputStream out;
            if (! format.writeImageToStream (image, out))
                state.SkipWithError ("encoding failed");
            // Only the last iteration's output size reaches the fileMB counter.
            size = out.getDataSize();
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * kWidth * kHeight * 3);
        state.counters["fileMB"] = (double) size / 1.0e6;
    }

    void DecodeJpegProject (benchmark::State& s)   { decode<JPEGImageFormat> (s, jpegFile()); }
    void DecodeJpegFramework (benchmark::State& s) { decode<juce::JPEGImageFormat> (s, jpegFile()); }
    void EncodeJpegProject (benchmark::State& s)   { encode<JPEGImageFormat> (s); }
    void EncodeJpegFramework (benchmark::State& s) { encode<juce::JPEGImageFormat> (s); }
    void DecodePngProject (benchmark::State& s)    { decode<PNGImageFormat> (s, pngFile()); }
    void DecodePngFramework (benchmark::State& s)  { decode<juce::PNGImageFormat> (s, pngFile()); }
    void EncodePngProject (benchmark::State& s)    { encode<PNGImageFormat> (s); }
    void EncodePngFramework (benchmark::State& s)  { encode<juce::PNGImageFormat> (s); }
}

BENCHMARK (DecodeJpegProject)->Unit (benchmark::kMillisecond);
BENCHMARK (DecodeJpegFramework)->Unit (benchmark::kMillisecond);
BENCHMARK (EncodeJpegProject)->Unit (benchmark::kMillisecond);
BENCHMARK (EncodeJpegFramework)->Unit (benchmark::kMillisecond);
BENCHMARK (DecodePngProject)->Unit (benchmark::kMillisecond);
BENCHMARK (DecodePngFramework)->Unit (benchmark::kMillisecond);
BENCHMARK (EncodePngProject)->Unit (benchmark::kMillisecond);
BENCHMARK (EncodePngFramework)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
