/*
 * Tests SxCustomImageComponent, which shows a picture chosen by path or file drop as a thumbnail
 * on its choose button. When notifying, it tells each added callback the path, together with the
 * decoded picture for callbacks that want one and null for the others. A missing or broken file
 * clears the picture. The close button reports a removal and then clears. Listener logs these
 * reports as text, so whole sequences can be compared.
 */
#include "KitTestHelpers.h"
#include "widgets/SxCustomImageComponent.h"

#include <gtest/gtest.h>

namespace
{
    struct Listener : public SxCustomImageComponentCallback
    {
        // wants decides whether this listener asks for the decoded picture or only the path.
        explicit Listener (bool wants) : wants (wants) {}
        bool wantsDecodedImage() override { return wants; }
        void imageChosen (SxImageRgbaBytes* image, juce::String path) override
        {
            // The entry shows the picture's size, or "null", followed by the file name. It is
            // empty when there is no path.
            log.add ("chosen " + (image != nullptr ? juce::String (image->getWidth()) + "x" + juce::String (image->getHeight()) : juce::String ("null"))
                     + " " + juce::File (path).getFileName());
        }
        void imageRemoved() override { log.add ("removed"); }

        bool wants;
        juce::StringArray log;
    };

    /** A w x h PNG of one colour in the test's home folder. */
    juce::File writePhoto (const juce::String& name, int w, int h)
    {
        auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        // Any earlier file is deleted first, so the stream writes a fresh PNG.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (kittest::solid (w, h, juce::Colours::orange), out);
        return file;
    }
}

TEST (SxCustomImageComponent, LoadsShowsAndClears)
{
    const auto photo = writePhoto ("photo.png", 40, 20);
    SxCustomImageComponent picker ("unused", "Your image");
    juce::Component host;
    host.setSize (400, 100);
    host.addAndMakeVisible (picker);
    // The picker takes the host's width at a height of 60.
    EXPECT_EQ (picker.getBounds(), juce::Rectangle<int> (0, 0, 400, 60));
    // The 50 x 50 choose button keeps 5 pixels from the right: 400 - 5 - 50 = 345.
    EXPECT_EQ (picker.getChooseButton().getBounds(), juce::Rectangle<int> (345, 10, 50, 50));
    // The placeholder image is kept, to show later that clearing brings it back.
    const auto dragHere = picker.getChooseButton().getNormalImage();
    EXPECT_EQ (dragHere.getWidth(), 116);

    // With nobody listening only the flag changes.
    picker.setImagePath (photo.getFullPathName(), true);
    EXPECT_TRUE (picker.hasImage);
    EXPECT_TRUE (picker.getCloseButton().isVisible());
    EXPECT_TRUE (picker.getChooseButton().getNormalImage() == dragHere);

    Listener wantsImage (true), wantsPath (false);
    picker.addCallback (&wantsImage);
    picker.addCallback (&wantsPath);
    picker.setImagePath (photo.getFullPathName(), true);
    // The decoding listener gets the 40 x 20 picture; the other gets null with the same path.
    EXPECT_EQ (wantsImage.log, juce::StringArray ("chosen 40x20 photo.png"));
    EXPECT_EQ (wantsPath.log, juce::StringArray ("chosen null photo.png"));
    const auto thumbnail = picker.getChooseButton().getNormalImage();
    // The 40 x 20 picture fills a 200 x 200 thumbnail, cut at the edges, so even the corners are
    // orange.
    EXPECT_EQ (thumbnail.getBounds(), juce::Rectangle<int> (0, 0, 200, 200));
    EXPECT_EQ (thumbnail.getPixelAt (0, 0), juce::Colour (juce::Colours::orange));       // filled, edges cut
    EXPECT_EQ (thumbnail.getPixelAt (199, 199), juce::Colour (juce::Colours::orange));

    // Without notification the decoding callback still gives the picture but hears nothing.
    picker.setImagePath (photo.getFullPathName(), false);
    EXPECT_EQ (wantsImage.log.size(), 1);
    EXPECT_EQ (wantsPath.log.size(), 1);

    // A missing file clears, and clearing tells everybody.
    picker.setImagePath (photo.getSiblingFile ("missing.png").getFullPathName(), true);
    EXPECT_FALSE (picker.hasImage);
    EXPECT_FALSE (picker.getCloseButton().isVisible());
    EXPECT_TRUE (picker.getChooseButton().getNormalImage() == dragHere);
    // Clearing is reported as a null picture with an empty path.
    EXPECT_EQ (wantsImage.log[1], "chosen null ");

    // The close button tells about the removal, then clears.
    picker.setImagePath (photo.getFullPathName(), true);
    picker.getCloseButton().triggerClick();
    kittest::pump();
    // In order: the first load, the clear for the missing file, the reload, the removal, and the
    // clear that follows it.
    EXPECT_EQ (wantsPath.log.joinIntoString ("|"), "chosen null photo.png|chosen null |chosen null photo.png|removed|chosen null ");

    // A file that does not decode is skipped.
    const auto broken = photo.getSiblingFile ("broken.png");
    broken.replaceWithText ("not a picture");
    const int before = wantsImage.log.size();
    // The drop position is not used in this check.
    picker.filesDropped ({ broken.getFullPathName() }, 0, 0);
    EXPECT_EQ (wantsImage.log.size(), before);
    // The broken file still reaches the path-only listener by name, but the decoding listener
    // hears nothing.
    EXPECT_EQ (wantsPath.log.getReference (wantsPath.log.size() - 1), "chosen null broken.png");

    // The extension check ignores case and accepts TIF but not GIF.
    EXPECT_TRUE (picker.isInterestedInFileDrag ({ "/a/b.TIF" }));
    EXPECT_FALSE (picker.isInterestedInFileDrag ({ "/a/b.gif" }));
    host.removeChildComponent (&picker);
}
