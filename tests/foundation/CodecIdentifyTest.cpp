// An independent reader (ImageMagick's identify) looks at files the program wrote.
#include "CodecFixtures.h"
#include "foundation/ImageFormats.h"

#include <gtest/gtest.h>

using namespace codecfixtures;

namespace
{
    juce::String identifyVerbose (const juce::File& file)
    {
        juce::ChildProcess identify;
        if (! identify.start (juce::StringArray { "identify", "-verbose", file.getFullPathName() }))
            return {};
        const juce::String output = identify.readAllProcessOutput();
        identify.waitForProcessToFinish (30000);
        return output;
    }

    bool hasLine (const juce::String& output, const juce::String& line)
    {
        for (const auto& l : juce::StringArray::fromLines (output))
            if (l.trim() == line)
                return true;
        return false;
    }

}

TEST (CodecIdentify, IndependentReaderSeesDensityProfilesAndComment)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("identify", "");
    ASSERT_TRUE (folder.createDirectory());

    // Decodes a 300 dpi JPEG with the given markers and writes it back through the program.
    const auto roundTrip = [&] (const std::vector<Marker>& markers, const juce::String& name) {
        JpegRecipe recipe;
        recipe.width = 64;
        recipe.height = 48;
        recipe.densityX = recipe.densityY = 300;
        recipe.markers = markers;
        const auto source = makeJpeg (recipe);
        const DecodedImage photo = loadImageFrom (source.data(), source.size());
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (writeImageToFile (photo.image, photo.properties, file));
        return identifyVerbose (file);
    };

    // The reader takes the resolution from an Exif block when there is one (the fixture's
    // says 72), so the JFIF density is checked on a file without Exif.
    std::vector<Marker> withoutExif = photoMarkers();
    withoutExif.erase (withoutExif.begin());
    const juce::String densityReport = roundTrip (withoutExif, "density.jpg");
    ASSERT_TRUE (densityReport.isNotEmpty()) << "identify did not run";
    EXPECT_TRUE (hasLine (densityReport, "Resolution: 300x300")) << densityReport;
    EXPECT_TRUE (hasLine (densityReport, "Units: PixelsPerInch")) << densityReport;

    const juce::String photoReport = roundTrip (photoMarkers(), "photo.jpg");
    EXPECT_TRUE (hasLine (photoReport, "Profile-icc: 132 bytes")) << photoReport;
    EXPECT_TRUE (hasLine (photoReport, "Profile-exif: " + juce::String (exifPayload (true, 6).size()) + " bytes")) << photoReport;
    EXPECT_TRUE (hasLine (photoReport, "Profile-xmp: " + juce::String (xmpPayload().size() - 29) + " bytes")) << photoReport;
    EXPECT_TRUE (hasLine (photoReport, "comment: Made by the Quillmere tests")) << photoReport;
    EXPECT_TRUE (hasLine (photoReport, "Orientation: RightTop")) << photoReport;
    EXPECT_TRUE (hasLine (photoReport, "exif:Make: Quill")) << photoReport;

    // The PNG writer's pHYs as the reader sees it: 11811 pixels per metre.
    juce::NamedValueSet resolution;
    resolution.set ("resX", 300);
    resolution.set ("resY", 300);
    juce::Image image (juce::Image::RGB, 8, 8, true);
    const auto png = folder.getChildFile ("photo.png");
    ASSERT_TRUE (writeImageToFile (image, resolution, png));
    const juce::String pngReport = identifyVerbose (png);
    EXPECT_TRUE (hasLine (pngReport, "Resolution: 118.11x118.11")) << pngReport;
    EXPECT_TRUE (hasLine (pngReport, "Units: PixelsPerCentimeter")) << pngReport;

    folder.deleteRecursively();
}
