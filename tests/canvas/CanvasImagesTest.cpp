// The canvas view's images: the display copy, region updates, the held images, and what
// paint draws.
#include "tests/canvas/CanvasTestSupport.h"

#include <cstdlib>

using namespace canvastest;

namespace
{
    /** A view that records the areas its region updates repaint. */
    struct RepaintSpy : public GenericAppDocument
    {
        void repaintArea (const juce::Rectangle<int>& area) override
        {
            areas.add (area);
            GenericAppDocument::repaintArea (area);
        }
        juce::Array<juce::Rectangle<int>> areas;
    };

    juce::Colour displayPixel (const GenericAppDocument& view, int x, int y)
    {
        return view.getDisplayImage().getPixelAt (x, y);
    }

    /** Paints the view into a new opaque image filled with fill first. */
    juce::Image paintOf (GenericAppDocument& view, juce::Colour fill = juce::Colours::white)
    {
        juce::Image out (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (out);
        g.fillAll (fill);
        view.paint (g);
        return out;
    }

    void expectColour (juce::Colour actual, int r, int g, int b, int tolerance = 2)
    {
        EXPECT_NEAR (actual.getRed(), r, tolerance);
        EXPECT_NEAR (actual.getGreen(), g, tolerance);
        EXPECT_NEAR (actual.getBlue(), b, tolerance);
    }
}

TEST (CanvasImages, SetImageConvertsInPlaceAndNullClearsEverything)
{
    CanvasFixture f;
    ASSERT_NE (f.view->getPlaceholder(), nullptr);

    auto* image = f.show (16, 12);
    EXPECT_EQ (f.view->getPlaceholder(), nullptr);
    const auto* pixels = f.view->getDisplayImage().getPixelData();
    EXPECT_EQ (displayPixel (*f.view, 3, 2).getARGB(), juce::Colour (3 * 16 + 2, 2 * 16 + 3, 3 ^ 2).getARGB());

    // Same size: the display image is refreshed in place.
    testimages::fill (*image, 255, 10, 20, 30);
    f.view->setImage (image);
    EXPECT_EQ (f.view->getDisplayImage().getPixelData(), pixels);
    EXPECT_EQ (displayPixel (*f.view, 3, 2).getARGB(), juce::Colour (10, 20, 30).getARGB());

    f.view->setImage (nullptr);
    EXPECT_FALSE (f.view->hasImage());
    EXPECT_FALSE (f.view->getDisplayImage().isValid());
    EXPECT_EQ (f.view->getImageSize().x, 0.0f);
}

TEST (CanvasImages, TheDisplayCopyOutlivesTheWorkingImage)
{
    // An owner that deletes the shown image before handing over the next one leaves the
    // view painting its own copy and answering sizes it remembered.
    CanvasFixture f;
    f.show (40, 30);
    f.view->setSize (200, 150);
    f.image.reset();

    EXPECT_EQ (f.view->getImageSize().x, 40.0f);
    EXPECT_EQ (f.view->getImageBounds(), (FloatRect { 0.0f, 0.0f, 39.0f, 29.0f }));
    EXPECT_TRUE (paintOf (*f.view).isValid());
    f.view->setImage (nullptr);
}

TEST (CanvasImages, RegionUpdateCopiesTheInsideAndRepaintsTheWholeRectangle)
{
    CanvasFixture f;
    auto image = std::unique_ptr<SxImageRgbaBytes> (testimages::makeGradient (100, 80));
    RepaintSpy view;
    view.setSize (400, 300);
    view.setImage (image.get());
    view.setZoomAndOffset (2.0f, 10.5f, 20.0f);

    testimages::fill (*image, 255, 1, 2, 3);
    view.updateImageRegion ({ -5.0f, 70.0f, 20.0f, 90.0f });

    // Inside the clipped rectangle (0, 70, 20, 79) the new pixels show; outside it the old.
    EXPECT_EQ (displayPixel (view, 0, 70).getARGB(), juce::Colour (1, 2, 3).getARGB());
    EXPECT_EQ (displayPixel (view, 20, 79).getARGB(), juce::Colour (1, 2, 3).getARGB());
    EXPECT_EQ (displayPixel (view, 21, 79).getARGB(), juce::Colour ((juce::uint8) (21 * 16 + 79), (juce::uint8) (79 * 16 + 21), (juce::uint8) (21 ^ 79)).getARGB());
    EXPECT_NE (displayPixel (view, 5, 69).getARGB(), juce::Colour (1, 2, 3).getARGB());

    // left = -5 x 2 + 10.5, top = 70 x 2 + 20, right = ceil (21 x 2 + 10.5), bottom = 91 x 2 + 20.
    ASSERT_EQ (view.areas.size(), 1);
    EXPECT_EQ (view.areas[0], juce::Rectangle<int> (0, 160, 52, 42));

    // A working image that changed its size since it was shown is refreshed whole.
    view.areas.clear();
    auto* smaller = static_cast<uint8_t*> (std::calloc (30 * 20, 4));
    image->adoptBuffer (smaller, 30, 20);
    view.updateImageRegion ({ 0.0f, 0.0f, 5.0f, 5.0f });
    EXPECT_EQ (view.getDisplayImage().getWidth(), 30);
    EXPECT_EQ (view.getImageSize().y, 20.0f);
    ASSERT_EQ (view.areas.size(), 1);
    EXPECT_EQ (view.areas[0], view.getLocalBounds());

    // One without pixels leaves nothing to draw.
    image->releaseBuffer();
    view.updateImageRegion ({ 0.0f, 0.0f, 5.0f, 5.0f });
    EXPECT_FALSE (view.getDisplayImage().isValid());
    view.setImage (nullptr);
}

TEST (CanvasImages, HeldImagesTakeAndDropAReference)
{
    CanvasFixture f;
    f.show (8, 8);
    auto* alternate = testimages::makeGradient (8, 8);
    auto* overlay = testimages::makeGradient (4, 4);
    alternate->addReference();   // the test's own hold
    overlay->addReference();

    f.view->setAlternateImage (alternate);
    f.view->setAlternateImage (alternate);   // the same image again takes no second reference
    f.view->setOverlayImage (overlay);
    EXPECT_EQ (alternate->getReferenceCount(), 3);
    EXPECT_EQ (overlay->getReferenceCount(), 3);

    f.view->clearExtraImage (overlay);   // ignored
    EXPECT_EQ (overlay->getReferenceCount(), 3);

    // A new working image ends the alternate image.
    f.view->setImage (f.image.get());
    EXPECT_EQ (alternate->getReferenceCount(), 2);

    f.view->setOverlayImage (nullptr);
    EXPECT_EQ (overlay->getReferenceCount(), 2);

    f.view->setAlternateImage (alternate);
    f.app.getCanvas()->setAlternateImage (nullptr);
    EXPECT_EQ (alternate->getReferenceCount(), 2);

    for (auto* held : { alternate, overlay })
    {
        held->dropReference();
        held->dropReference();
    }
}

TEST (CanvasPaint, BackdropShadowAndImage)
{
    struct Case { const char* name; int red, green, blue, alpha; bool checkerboard; };
    const Case cases[] = {
        { "defaults", -1, -1, -1, -1, true },
        { "alpha 256 reads as 0", 0, 0, 0, 256, true },
        { "opaque green, red 256 reads as 0", 256, 255, 0, 255, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CanvasFixture f;
        auto* settings = f.app.getSettings();
        ASSERT_NE (settings, nullptr);
        if (c.red >= 0)
        {
            settings->setValue ("backgroundColor.red", c.red);
            settings->setValue ("backgroundColor.green", c.green);
            settings->setValue ("backgroundColor.blue", c.blue);
            settings->setValue ("backgroundColor.alpha", c.alpha);
        }

        // Left half transparent (the backdrop shows), right half opaque red.
        auto image = std::unique_ptr<SxImageRgbaBytes> (new SxImageRgbaBytes (64, 48));
        for (int y = 0; y < 48; ++y)
            for (int x = 32; x < 64; ++x)
            {
                const uint8_t red[] = { 255, 255, 0, 0 };
                image->setPixelBytes (red, x, y);
            }

        GenericAppDocument view;
        view.setSize (200, 150);
        view.setImage (image.get());
        view.setZoomAndOffset (1.0f, 40.7f, 30.2f);   // paint truncates to (40, 30)

        const auto shot = paintOf (view);
        expectColour (shot.getPixelAt (40 + 50, 30 + 20), 255, 0, 0);

        const auto a = shot.getPixelAt (40 + 2, 30 + 2), b = shot.getPixelAt (40 + 10, 30 + 2);
        if (c.checkerboard)
        {
            // Grey 120 under checks of grey 0.9 and 0.5 at 40 %.
            const int light = juce::jmax (a.getRed(), b.getRed()), dark = juce::jmin (a.getRed(), b.getRed());
            EXPECT_NEAR (light, 164, 2);
            EXPECT_NEAR (dark, 123, 2);
            EXPECT_EQ (a.getRed(), a.getBlue());
        }
        else
        {
            expectColour (a, 0, 255, 0);
            expectColour (b, 0, 255, 0);
        }

        // The shadow frame darkens the white just outside the image's left edge, and
        // nothing is drawn far from the image.
        EXPECT_LT (shot.getPixelAt (38, 30 + 24).getRed(), 250);
        expectColour (shot.getPixelAt (199, 149), 255, 255, 255, 0);
        view.setImage (nullptr);
    }
}

TEST (CanvasPaint, NothingWithoutAnImage)
{
    GenericAppDocument view;
    view.setSize (100, 80);
    const auto shot = paintOf (view, juce::Colours::black);
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 100; x += 7)
            ASSERT_EQ (shot.getPixelAt (x, y).getARGB(), juce::Colours::black.getARGB());
}
