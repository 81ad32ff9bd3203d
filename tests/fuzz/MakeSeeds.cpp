// Writes a starting corpus for the fuzz targets into the folder named on the command line:
// JPEGs with Exif blocks in both byte orders (sub-directories, GPS, a Canon note, a comment,
// quantisation tables), PNG, GIF-less, and TIFFs of 8 and 16 bits with and without alpha.
// Files for fuzz_exif_reader start with a mode byte, those for fuzz_photo_loader with a road
// byte (0 ".jpg", 1 ".png", 2 ".tif").
#include "tests/foundation/ExifTestBlocks.h"

#include <juce_graphics/juce_graphics.h>
#include <tiffio.h>

using namespace exiftest;

namespace
{
    Bytes exifBlock (bool motorola)
    {
        TiffBuilder t (motorola);
        const uint32_t first = t.addDirectory ({ TiffBuilder::text (271, "Canon"), TiffBuilder::text (272, "Model X"),
                                                 t.shortValue (274, 6), t.rational (282, 300, 1), t.rational (283, 300, 1),
                                                 t.shortValue (296, 2), TiffBuilder::text (306, "2020:01:02 03:04:05"),
                                                 t.longValue (34665, 0), t.longValue (34853, 0) }, 0);
        const uint32_t exif = t.addDirectory ({ t.rational (33434, 1, 125), t.rational (33437, 28, 10),
                                                t.shortValue (34855, 200), TiffBuilder::text (36867, "2020:01:02 03:04:05"),
                                                { 37500, 7, 0, {} }, { 37510, 7, 16, Bytes ({ 'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i', ' ', ' ', ' ', ' ', ' ', ' ' }) },
                                                t.longValue (40962, 4000), t.rational (41486, 4000, 10), t.shortValue (41488, 2) });
        const uint32_t gps = t.addDirectory ({ { 1, 2, 2, { 'N', 0 } }, { 2, 5, 3, t.rationals ({ { 52, 1 }, { 31, 1 }, { 1234, 100 } }) },
                                               { 5, 1, 1, { 0 } }, { 6, 5, 1, t.rationals ({ { 1234, 10 } }) } });
        const uint32_t thumbnail = t.addDirectory ({ t.longValue (513, 0), t.longValue (514, 4) });
        const uint32_t note = (uint32_t) t.bytes.size();
        t.append ({ 1, 0, 4, 0, 3, 0, 20, 0, 0, 0, (uint8_t) (note + 18), 0, 0, 0, 0, 0, 0, 0 });
        t.append (Bytes (40, 1));
        t.setEntryValue (first, 7, exif);
        t.setEntryValue (first, 8, gps);
        t.setNextLink (first, thumbnail);
        t.put (exif + 2 + 12 * 4 + 4, t.u32 (58));
        t.setEntryValue (exif, 4, note);
        return exifSection (t.bytes);
    }

    Bytes encode (juce::ImageFileFormat& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    void save (const juce::File& folder, const juce::String& name, uint8_t first, const Bytes& bytes)
    {
        Bytes b { first };
        b.insert (b.end(), bytes.begin(), bytes.end());
        folder.getChildFile (name).replaceWithData (b.data(), b.size());
    }

    Bytes writeTiffBytes (const juce::File& scratch, int samples, int bits)
    {
        TIFF* t = TIFFOpen (scratch.getFullPathName().toRawUTF8(), "w");
        TIFFSetField (t, TIFFTAG_IMAGEWIDTH, 3u);
        TIFFSetField (t, TIFFTAG_IMAGELENGTH, 2u);
        TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) samples);
        TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, (uint16_t) bits);
        TIFFSetField (t, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField (t, TIFFTAG_COMPRESSION, bits == 8 ? COMPRESSION_LZW : COMPRESSION_NONE);
        TIFFSetField (t, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField (t, TIFFTAG_YRESOLUTION, 300.0f);
        if (samples == 4)
        {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField (t, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, &extra);
        }
        Bytes row ((size_t) (3 * samples * bits / 8), 0x5A);
        for (uint32_t y = 0; y < 2; ++y)
            TIFFWriteScanline (t, row.data(), y, 0);
        TIFFClose (t);
        juce::MemoryBlock block;
        scratch.loadFileAsData (block);
        return Bytes ((const uint8_t*) block.getData(), (const uint8_t*) block.getData() + block.getSize());
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
        return 1;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const juce::File exifFolder = folder.getChildFile ("exif"), photoFolder = folder.getChildFile ("photo");
    exifFolder.createDirectory();
    photoFolder.createDirectory();

    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear ({ 0, 0, 4, 8 }, juce::Colours::red.withAlpha (0.5f));
    juce::JPEGImageFormat jpeg;
    juce::PNGImageFormat png;
    const Bytes jpegBytes = encode (jpeg, image);

    for (bool motorola : { false, true })
    {
        Bytes withExif = jpegBytes;
        const Bytes app1 = exifBlock (motorola), comment = section (0xFE, { 'h', 'i', '\r', '\n', 1 });
        withExif.insert (withExif.begin() + 2, app1.begin(), app1.end());
        withExif.insert (withExif.begin() + 2, comment.begin(), comment.end());
        save (exifFolder, motorola ? "mm.jpg" : "ii.jpg", motorola ? 1 : 0, withExif);
        save (photoFolder, motorola ? "mm.jpg" : "ii.jpg", 0, withExif);
    }
    save (photoFolder, "plain.png", 1, encode (png, image));

    const juce::File scratch = folder.getChildFile ("scratch.tif");
    save (photoFolder, "rgb8.tif", 2, writeTiffBytes (scratch, 3, 8));
    save (photoFolder, "rgba8.tif", 2, writeTiffBytes (scratch, 4, 8));
    save (photoFolder, "rgb16.tif", 2, writeTiffBytes (scratch, 3, 16));
    save (photoFolder, "grey8.tif", 2, writeTiffBytes (scratch, 1, 8));
    scratch.deleteFile();
    return 0;
}
