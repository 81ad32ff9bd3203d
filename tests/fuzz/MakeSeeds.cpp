// Writes a starting corpus for the fuzz targets into the folder named on the command line:
// JPEGs with Exif blocks in both byte orders (sub-directories, GPS, a Canon note, a comment,
// quantisation tables), PNG, GIF-less, and TIFFs of 8 and 16 bits with and without alpha.
// Files for fuzz_exif_reader start with a mode byte, those for fuzz_photo_loader with a road
// byte (0 ".jpg", 1 ".png", 2 ".tif"). The foundation's other readers get their seeds from
// the project's own writers, each file starting with the road byte its target reads
// (FoundationFuzzReaders.h): property_set/, image_persistence/, exif_reports/ and
// jpeg_sections/ (the Exif JPEGs again, with a thumbnail at the block's end, an IPTC block
// and an XMP section).
#include "foundation/ImagePersistence.h"
#include "foundation/PropertySetPlistDictionary.h"
#include "platform/AppFolders.h"
#include "tests/foundation/ExifTestBlocks.h"

#include <juce_graphics/juce_graphics.h>
#include <tiffio.h>

using namespace exiftest;

namespace
{
    // Builds an Exif block in the chosen byte order. It holds a first directory whose last two
    // entries are later pointed at the Exif and GPS directories, an Exif directory with an
    // undefined-type note, a GPS directory, and a thumbnail directory chained after the first.
    Bytes exifBlock (bool motorola)
    {
        TiffBuilder t (motorola);
        // Entries 7 and 8 start as zero longs, because the Exif and GPS directories' offsets are
        // not known until those directories are added.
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
        // Offset 0 and length 4 are left as they are; unlike exifBlockWithThumbnail, no thumbnail
        // bytes are appended for this directory.
        const uint32_t thumbnail = t.addDirectory ({ t.longValue (513, 0), t.longValue (514, 4) });
        // Taken before appending, so note is where the note begins: 18 bytes built here plus 40
        // bytes of value 1, 58 bytes in all.
        const uint32_t note = (uint32_t) t.bytes.size();
        t.append ({ 1, 0, 4, 0, 3, 0, 20, 0, 0, 0, (uint8_t) (note + 18), 0, 0, 0, 0, 0, 0, 0 });
        t.append (Bytes (40, 1));
        // Offsets are patched only after every directory exists. The first directory's entries 7
        // and 8 get the Exif and GPS offsets, and the thumbnail directory becomes the first one's
        // successor.
        t.setEntryValue (first, 7, exif);
        t.setEntryValue (first, 8, gps);
        t.setNextLink (first, thumbnail);
        // Sets the count of the Exif directory's entry 4, tag 37500. A directory starts with a
        // 2-byte entry count and each entry is 12 bytes, so entry 4 begins at 2 + 12 * 4 = 50, and
        // its count field lies 4 bytes further on, after tag and type. The value 58 is the note's
        // length, 18 + 40.
        t.put (exif + 2 + 12 * 4 + 4, t.u32 (58));
        // The same entry's value becomes the note's offset.
        t.setEntryValue (exif, 4, note);
        return exifSection (t.bytes);
    }

    Bytes encode (juce::ImageFileFormat& format, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    // A seed is the mode or road byte followed by the bytes; the folder is created if it is
    // missing.
    void save (const juce::File& folder, const juce::String& name, uint8_t first, const Bytes& bytes)
    {
        Bytes b { first };
        b.insert (b.end(), bytes.begin(), bytes.end());
        folder.createDirectory();
        folder.getChildFile (name).replaceWithData (b.data(), b.size());
    }

    Bytes fileBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return Bytes ((const uint8_t*) block.getData(), (const uint8_t*) block.getData() + block.getSize());
    }

    Bytes pairBytes (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writePairs (out);
        return Bytes ((const uint8_t*) out.getData(), (const uint8_t*) out.getData() + out.getDataSize());
    }

    Bytes textBytes (const juce::String& text)
    {
        return Bytes (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8());
    }

    /** A small Exif block whose thumbnail (a 4-byte JPEG) sits at its end, as the camera
        writes it, with an orientation to reset. */
    Bytes exifBlockWithThumbnail (bool motorola)
    {
        TiffBuilder t (motorola);
        const uint32_t first = t.addDirectory ({ TiffBuilder::text (271, "Maker"), t.shortValue (274, 8), t.shortValue (296, 2),
                                                 t.rational (282, 72, 1), t.rational (283, 72, 1) });
        const uint32_t thumbnail = t.addDirectory ({ t.longValue (513, 0), t.longValue (514, 4) });
        t.setNextLink (first, thumbnail);
        // The offset is set to the current end just before the four bytes are appended there, so
        // it lands exactly on them.
        t.setEntryValue (thumbnail, 0, (uint32_t) t.bytes.size());
        t.append ({ 0xFF, 0xD8, 0xFF, 0xD9 });
        return exifSection (t.bytes);
    }

    Bytes iptcSection()
    {
        Bytes payload { 'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0,
                        '8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 14,
                        0x1C, 0x02, 0, 0, 2, 0, 4, 0x1C, 0x02, 5, 0, 2, 'h', 'i' };
        // Wrapped as an APP13 section, which readExifReportsInput hands to printIptcBlock.
        return section (0xED, payload);
    }

    Bytes xmpSection()
    {
        // The namespace name, a zero byte, then the XMP text. It is wrapped as an APP1 section
        // like the Exif block; the reports reader tells the two apart by JpegSection::xmpType.
        const std::string name = "http://ns.adobe.com/xap/1.0/", text = "<x:xmpmeta>\n<rdf:RDF/>\n</x:xmpmeta>";
        Bytes payload (name.begin(), name.end());
        payload.push_back (0);
        payload.insert (payload.end(), text.begin(), text.end());
        return section (0xE1, payload);
    }

    /** Seeds for the property-set, image persistence, Exif report and section readers. */
    void writeReaderSeeds (const juce::File& folder, const Bytes& jpegBytes, const Bytes& exifJpeg)
    {
        // One value of every kind, plus a nested record under record0 that the plist road reaches
        // through readNestedSets.
        SxPropertySet nested;
        nested.setStringValue ("fileName", "castle");
        nested.setDoubleValue ("centreX", 0.25f);
        SxPropertySet set;
        set.setStringValue ("currentEffectName", "Scene");
        set.setIntValue ("LayerCount", 2);
        set.setDoubleValue ("strength", 0.75f);
        set.setBoolValue ("enabled", true);
        SxPropertySet::setNestedSet (set, "record0", nested);

        const auto propertySets = folder.getChildFile ("property_set");
        // The roads follow readPropertySetInput: 0 the pair list, 1 both file forms, 2 plist text,
        // 3 the dictionary file.
        save (propertySets, "pairs", 0, pairBytes (set));
        const auto scratch = folder.getChildFile ("scratch.prop");
        for (bool compressed : { true, false })
        {
            // saveToFile rewrites the same scratch file on each pass, first compressed (seed
            // cprp), then plain (seed prop).
            set.saveToFile (scratch, compressed);
            save (propertySets, compressed ? "cprp" : "prop", 1, fileBytes (scratch));
        }
        save (propertySets, "plist", 2, textBytes (set.toPlistXml()->toString()));
        SxPlistDictionary dictionary;
        dictionary.setString ("a", "text");
        dictionary.setInt ("b", 3);
        dictionary.setFloat ("c", 0.5f);
        dictionary.setBool ("d", true);
        // The dictionary is written to the scratch file, and those file bytes become the road-3
        // seed.
        dictionary.writeToFile (scratch.getFullPathName());
        save (propertySets, "dictionary", 3, fileBytes (scratch));
        scratch.deleteFile();

        // A 3 x 2 image, six pixels, far below maxFuzzPixels, so no road skips it. Each pixel's
        // bytes vary with its column and row.
        SxImageRgbaBytes image (3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                const uint8_t pixel[4] = { 255, (uint8_t) (x * 80), (uint8_t) (y * 120), 40 };
                image.setPixelBytes (pixel, x, y);
            }
        const auto persistence = folder.getChildFile ("image_persistence");
        const auto dumpName = juce::String ("fuzz-seed-dump.tmp");
        // saveRawToAppFolder writes into the product folder, where the dump is read back by name
        // and then deleted.
        SxImagePersistence::saveRawToAppFolder (image, dumpName);
        const auto dump = getProductFolder().getChildFile (dumpName);
        save (persistence, "raw-dump", 0, fileBytes (dump));
        // The swap road sizes its image from the first four bytes, read as two 16-bit sides. The
        // dump states 3 and 2, so side gives 1 + ((3 - 1) & 63) = 3 and 1 + ((2 - 1) & 63) = 2,
        // matching the dump.
        save (persistence, "swap-file", 1, fileBytes (dump));
        dump.deleteFile();
        // true gives set-raw on road 2 and false gives set-packed on road 3, matching the reader's
        // mode == 2 test for the raw form.
        for (bool raw : { true, false })
        {
            SxPropertySet stored;
            image.saveToPropertySet (stored, "image", raw);
            save (persistence, raw ? "set-raw" : "set-packed", raw ? 2 : 3, pairBytes (stored));
        }
        juce::MemoryOutputStream stream;
        SxImagePersistence::writeToStream (image, stream);
        save (persistence, "stream", 4, Bytes ((const uint8_t*) stream.getData(), (const uint8_t*) stream.getData() + stream.getDataSize()));

        // Each section is inserted right after the two-byte start marker, so the last one inserted
        // comes first: Exif with thumbnail, then IPTC, then XMP, then the plain JPEG's own
        // sections.
        Bytes full = jpegBytes;
        const Bytes extra[] = { xmpSection(), iptcSection(), exifBlockWithThumbnail (true) };
        for (auto& s : extra)
            full.insert (full.begin() + 2, s.begin(), s.end());
        // Mode 0 switches nothing on, 3 sets tags and maps at dump level 0, and 15 adds dump level
        // 3.
        for (uint8_t mode : { 0, 3, 15 })
        {
            save (folder.getChildFile ("exif_reports"), "full-" + juce::String (mode), mode, full);
            save (folder.getChildFile ("exif_reports"), "ii-" + juce::String (mode), mode, exifJpeg);
        }
        // Each editing bit alone, then all seven together.
        for (uint8_t bits : { 0, 1, 2, 4, 8, 16, 32, 64, 0x7F })
            save (folder.getChildFile ("jpeg_sections"), "full-" + juce::String (bits), bits, full);
        // The little-endian Exif file with thumbnail saved, orientation reset and thumbnail
        // replaced: 1 + 2 + 4.
        save (folder.getChildFile ("jpeg_sections"), "ii", 0x07, exifJpeg);
    }

    Bytes writeTiffBytes (const juce::File& scratch, int samples, int bits)
    {
        // Opening with "w" replaces whatever the previous call left in scratch.
        TIFF* t = TIFFOpen (scratch.getFullPathName().toRawUTF8(), "w");
        TIFFSetField (t, TIFFTAG_IMAGEWIDTH, 3u);
        TIFFSetField (t, TIFFTAG_IMAGELENGTH, 2u);
        TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, (uint16_t) samples);
        TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, (uint16_t) bits);
        TIFFSetField (t, TIFFTAG_PHOTOMETRIC, samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        // 8-bit files are LZW-compressed and 16-bit files are stored uncompressed.
        TIFFSetField (t, TIFFTAG_COMPRESSION, bits == 8 ? COMPRESSION_LZW : COMPRESSION_NONE);
        TIFFSetField (t, TIFFTAG_XRESOLUTION, 300.0f);
        TIFFSetField (t, TIFFTAG_YRESOLUTION, 300.0f);
        // Only the four-sample layout marks its extra sample as unassociated alpha.
        if (samples == 4)
        {
            const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField (t, TIFFTAG_EXTRASAMPLES, (uint16_t) 1, &extra);
        }
        // One row of 3 pixels: for example, 3 * 3 * 16 / 8 = 18 bytes for rgb16 and 3 bytes for
        // grey8, each byte set to 0x5A.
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

    // An 8 x 8 ARGB image cleared to transparent, then its left four columns filled with
    // half-transparent red.
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear ({ 0, 0, 4, 8 }, juce::Colours::red.withAlpha (0.5f));
    juce::JPEGImageFormat jpeg;
    juce::PNGImageFormat png;
    const Bytes jpegBytes = encode (jpeg, image);

    Bytes intelExif;
    // Intel (ii) order first, then Motorola (mm).
    for (bool motorola : { false, true })
    {
        Bytes withExif = jpegBytes;
        const Bytes app1 = exifBlock (motorola), comment = section (0xFE, { 'h', 'i', '\r', '\n', 1 });
        // Both go in right after the start marker; the comment is inserted second, so the file
        // reads start marker, comment, APP1, then the rest.
        withExif.insert (withExif.begin() + 2, app1.begin(), app1.end());
        withExif.insert (withExif.begin() + 2, comment.begin(), comment.end());
        // In the exif folder, ii gets mode byte 0 (even, readAnyFile) and mm gets 1 (metadata plus
        // image data); every photo seed here uses road 0, ".jpg".
        save (exifFolder, motorola ? "mm.jpg" : "ii.jpg", motorola ? 1 : 0, withExif);
        save (photoFolder, motorola ? "mm.jpg" : "ii.jpg", 0, withExif);
        if (! motorola)
            intelExif = withExif;
    }
    // The Intel-order Exif JPEG kept above also seeds exif_reports and jpeg_sections.
    writeReaderSeeds (folder, jpegBytes, intelExif);
    save (photoFolder, "plain.png", 1, encode (png, image));

    const juce::File scratch = folder.getChildFile ("scratch.tif");
    // Road 2 saves the bytes as ".tif"; the four variants share one scratch file.
    save (photoFolder, "rgb8.tif", 2, writeTiffBytes (scratch, 3, 8));
    save (photoFolder, "rgba8.tif", 2, writeTiffBytes (scratch, 4, 8));
    save (photoFolder, "rgb16.tif", 2, writeTiffBytes (scratch, 3, 16));
    save (photoFolder, "grey8.tif", 2, writeTiffBytes (scratch, 1, 8));
    scratch.deleteFile();
    return 0;
}
