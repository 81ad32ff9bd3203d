// Writes the photo of the whole-road window test with the program's own JPEG writer:
//     whole_road_photo OUT.jpg WIDTH HEIGHT
// a WIDTH x HEIGHT JPEG as a camera held on its side stores it (Exif orientation 6, so it
// shows HEIGHT wide and WIDTH high), 300 dots per inch in the JFIF header and in Exif, an
// Exif image description, a JPEG comment and an XMP packet. The picture is an evening
// landscape when shown upright, with a red block in its top-right corner (the stored
// top-left one).
#include "foundation/ImageFormats.h"
#include "foundation/JpegFormat.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace wholeroadphoto
{
    const char* const description = "Quillmere whole road";
    const char* const comment = "Quillmere whole-road comment";
    const char* const xmpNamespace = "http://ns.adobe.com/xap/1.0/";
    const char* const xmpPacket =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Quillmere whole road\"/>"
        "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";

    /** Little-endian Exif payload: one image directory with the description, orientation 6
        and 300 dots per inch. */
    juce::MemoryBlock exifPayload()
    {
        std::vector<uint8_t> b { 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0 };
        const auto put16 = [&b] (int v) { b.push_back ((uint8_t) v); b.push_back ((uint8_t) (v >> 8)); };
        const auto put32 = [&] (uint32_t v) { put16 ((int) (v & 0xFFFF)); put16 ((int) (v >> 16)); };

        const int entries = 5;
        const uint32_t dataStart = 8 + 2 + entries * 12 + 4;   // offsets count from the TIFF header
        const uint32_t descriptionLength = (uint32_t) std::strlen (description) + 1;
        const uint32_t resolutionAt = dataStart + descriptionLength;

        put16 (entries);
        const auto entry = [&] (int tag, int type, uint32_t count, uint32_t value)
        {
            put16 (tag); put16 (type); put32 (count); put32 (value);
        };
        entry (0x010E, 2, descriptionLength, dataStart);   // ImageDescription
        entry (0x0112, 3, 1, 6);                           // Orientation: turn 90 degrees clockwise
        entry (0x011A, 5, 1, resolutionAt);                // XResolution
        entry (0x011B, 5, 1, resolutionAt + 8);            // YResolution
        entry (0x0128, 3, 1, 2);                           // ResolutionUnit: inch
        put32 (0);
        for (const char* c = description; *c != 0; ++c)
            b.push_back ((uint8_t) *c);
        b.push_back (0);
        for (int i = 0; i < 2; ++i)
        {
            put32 (300);
            put32 (1);
        }
        return { b.data(), b.size() };
    }

    juce::MemoryBlock textPayload (const char* head, bool withNull, const char* tail = "")
    {
        juce::MemoryBlock block (head, std::strlen (head));
        if (withNull)
            block.append ("", 1);
        block.append (tail, std::strlen (tail));
        return block;
    }

    /** The stored picture: an evening landscape drawn upright (HEIGHT wide, WIDTH high)
        and stored turned a quarter counter-clockwise, as orientation 6 says. */
    juce::Image picture (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        const float w = (float) height, h = (float) width;   // the upright size
        g.addTransform (juce::AffineTransform (0.0f, 1.0f, 0.0f, -1.0f, 0.0f, w));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c2c5c), 0.0f, 0.0f,
                                                 juce::Colour (0xfff0a050), 0.0f, h * 0.62f, false));
        g.fillRect (0.0f, 0.0f, w, h * 0.62f);
        g.setColour (juce::Colour (0xfffff0c0));
        g.fillEllipse (w * 0.22f, h * 0.38f, w * 0.2f, w * 0.2f);
        juce::Path hills;
        hills.startNewSubPath (0.0f, h * 0.6f);
        hills.quadraticTo (w * 0.3f, h * 0.5f, w * 0.6f, h * 0.58f);
        hills.quadraticTo (w * 0.85f, h * 0.64f, w, h * 0.55f);
        hills.lineTo (w, h);
        hills.lineTo (0.0f, h);
        hills.closeSubPath();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a5a2a), 0.0f, h * 0.55f,
                                                 juce::Colour (0xff14200c), 0.0f, h, false));
        g.fillPath (hills);

        // Upright top right: the stored top-left corner.
        g.setColour (juce::Colour (0xffd01818));
        g.fillRect (w * 0.8f, 0.0f, w * 0.2f, h * 0.2f);
        return image;
    }
}

int main (int argc, char** argv)
{
    using namespace wholeroadphoto;
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s OUT.jpg WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int width = std::atoi (argv[2]), height = std::atoi (argv[3]);
    if (width < 16 || height < 16 || width > 20000 || height > 20000)
    {
        std::fprintf (stderr, "a size from 16 to 20000 pixels, please\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;   // the drawing's font caches go again at the end
    juce::NamedValueSet properties;
    properties.set ("resX", 300);
    properties.set ("resY", 300);
    setMarker (properties, 1, 0xE1, exifPayload());
    setMarker (properties, 2, 0xE1, textPayload (xmpNamespace, true, xmpPacket));
    setMarker (properties, 3, 0xFE, textPayload (comment, false));
    properties.set ("markerCount", 3);

    JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);
    if (! writeImageToFile (picture (width, height), properties, jpeg, juce::File (juce::String (argv[1]))))
    {
        std::fprintf (stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
