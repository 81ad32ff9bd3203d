// The crop editor and the crop panel, headless: fitting, fractions, aspect modes, handle
// picking, corner drags, moves, painting, the panel's layout and its Escape notice.

#include "canvas/CropController.h"
#include "canvas/CropInsideComponent.h"
#include "foundation/PixelImage.h"
#include "tests/support/TestImages.h"
#include "widgets/SxSegments.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
    /** An editor of vw x vh showing a w x h gradient photo through a bare panel. */
    struct EditorFixture
    {
        EditorFixture (int w, int h, int vw = 592, int vh = 494)
            : photo (testimages::makeGradient (w, h))
        {
            panel.uncroppedPhoto = photo.get();
            editor.owner = &panel;
            editor.setSize (vw, vh);
            editor.fitImage();
        }

        const FloatRect& image() const { return editor.getImageRect(); }
        const FloatRect& crop() const  { return editor.getCropRect(); }

        std::unique_ptr<SxImageRgbaBytes> photo;
        CropController panel;
        CropInsideComponent editor;
    };

    void expectFractions (const FloatRect& actual, const FloatRect& expected, float tolerance)
    {
        EXPECT_NEAR (actual.left, expected.left, tolerance);
        EXPECT_NEAR (actual.top, expected.top, tolerance);
        EXPECT_NEAR (actual.right, expected.right, tolerance);
        EXPECT_NEAR (actual.bottom, expected.bottom, tolerance);
    }
}

TEST (CropEditor, FitsOnceCentredAndFractionsRoundTrip)
{
    EditorFixture f (200, 100);   // aspect 2: margins 10 and 5, so the fit is integral
    const auto& r = f.image();
    EXPECT_EQ (r.left, (float) (int) r.left);
    EXPECT_EQ (r.top, (float) (int) r.top);
    EXPECT_NEAR ((r.left + r.right) / 2.0f, 592.0f / 2.0f, 1.0f);
    EXPECT_NEAR ((r.top + r.bottom) / 2.0f, 494.0f / 2.0f, 1.0f);
    EXPECT_NEAR ((float) CropInsideComponent::widthOf (r) / (float) CropInsideComponent::heightOf (r), 2.0f, 0.02f);
    EXPECT_TRUE (f.crop() == r);
    expectFractions (f.editor.getCropFractions(), { 0, 0, 1, 1 }, 0.0f);
    EXPECT_TRUE (f.editor.getDisplayImage().isValid());
    EXPECT_EQ (f.editor.getDisplayImage().getWidth(), (int) (CropInsideComponent::widthOf (r) * 1.5));

    const FloatRect table[] = { { 0.25f, 0.25f, 0.75f, 0.75f }, { 0.0f, 0.1f, 0.5f, 1.0f },
                                { 0.1f, 0.0f, 1.0f, 0.33f }, { 0.4f, 0.4f, 0.6f, 0.6f } };
    for (const auto& fractions : table)
    {
        f.editor.setCropFractions (fractions);
        expectFractions (f.editor.getCropFractions(), fractions, 1.0e-5f);
    }

    // Resizing does not refit: the photo and the rectangle stay where they were.
    const FloatRect imageBefore = f.image(), cropBefore = f.crop();
    f.editor.setSize (300, 300);
    f.editor.fitImage();
    EXPECT_TRUE (f.image() == imageBefore);
    EXPECT_TRUE (f.crop() == cropBefore);
}

TEST (CropEditor, AspectModesCentreEightyPercentOrLeaveTheRectangle)
{
    // A 3:2 photo fits with a fractional height margin, so its fractions hold to the
    // truncated pixel sizes only (a few thousandths).
    EditorFixture f (300, 200);
    f.editor.setCropFractions ({ 0.1f, 0.2f, 0.3f, 0.9f });
    const FloatRect free = f.crop();
    f.editor.setAspectMode (0);
    EXPECT_TRUE (f.crop() == free);

    f.editor.setAspectMode (1);
    EXPECT_EQ (f.editor.getAspectMode(), 1);
    expectFractions (f.editor.getCropFractions(), { 0.2333f, 0.1f, 0.7667f, 0.9f }, 3.0e-3f);
    const FloatRect square = f.crop();
    EXPECT_NEAR (square.right - square.left, square.bottom - square.top, 1.0f);

    // Choosing Custom afterwards keeps the square where it is.
    f.editor.setAspectMode (0);
    EXPECT_TRUE (f.crop() == square);

    // The ratios of the modes, the free mode answering the photo's own aspect.
    const struct { int mode; float ratio; } ratios[] = { { 1, 1.0f }, { 2, 0.6666667f }, { 3, 1.5f }, { 4, 0.75f },
                                                       { 5, 1.25f }, { 6, 1.777777f }, { 9, 1.0f } };
    for (const auto& row : ratios)
    {
        f.editor.setAspectMode (row.mode);
        EXPECT_FLOAT_EQ (f.editor.getAspectRatio(), row.ratio) << row.mode;
        const auto& r = f.crop();
        EXPECT_NEAR ((r.right - r.left) / (r.bottom - r.top), row.ratio, 0.02f) << row.mode;
    }
}

TEST (CropEditor, ConstrainedSizesKeepTheModeRatioAsWidthOverHeight)
{
    EditorFixture f (300, 200);
    const struct { int mode; FloatPoint in, out; } table[] = {
        { 0, { 100, 60 }, { 100, 60 } },
        { 1, { 100, 60 }, { 60, 60 } },
        { 1, { 40, 90 }, { 40, 40 } },
        { 3, { 90, 30 }, { 45, 30 } },
        { 3, { 60, 120 }, { 60, 40 } },   // taller than wide: the height follows the width
        { 4, { 60, 120 }, { 60, 80 } },
    };
    for (const auto& row : table)
    {
        f.editor.setAspectMode (row.mode);
        FloatPoint size = row.in;
        const FloatPoint result = f.editor.constrainCropSize (size);
        EXPECT_NEAR (size.x, row.out.x, 1.0e-3f) << row.mode;
        EXPECT_NEAR (size.y, row.out.y, 1.0e-3f) << row.mode;
        EXPECT_EQ (result.x, size.x);
        EXPECT_EQ (result.y, size.y);
    }
}

TEST (CropEditor, PressesPickHandlesInOrderThenTheInside)
{
    EditorFixture f (200, 100);
    f.editor.setCropFractions ({ 0.2f, 0.2f, 0.8f, 0.8f });
    const auto c = f.crop();
    const float w = (float) CropInsideComponent::widthOf (c), h = (float) CropInsideComponent::heightOf (c);
    const struct { float x, y; int mode; } table[] = {
        { c.left + 12, c.top + 12, 1 },
        { c.left + w - 1 - 12, c.top - 12, 2 },
        { c.left - 12, c.top + h - 1 + 12, 3 },
        { c.left + w - 1 + 19, c.top + h - 1, 4 },
        { c.left + 60, c.top + 40, 5 },
        { c.left - 30, c.top - 30, 0 },
    };
    for (const auto& row : table)
    {
        f.editor.pressAt ((int) row.x, (int) row.y);
        EXPECT_EQ (f.editor.getDragMode(), row.mode) << row.x << ", " << row.y;
    }

    // Outside everything: the drag that follows changes nothing.
    f.editor.pressAt ((int) c.left - 30, (int) c.top - 30);
    f.editor.dragTo ((int) c.left + 50, (int) c.top + 50);
    EXPECT_TRUE (f.crop() == c);

    // A rectangle small enough that a press reaches two handles picks the first in order.
    f.editor.setCropFractions ({ 0.5f, 0.5f, 0.52f, 0.52f });
    const auto s = f.crop();
    for (const auto& p : { FloatPoint { (s.left + s.right) / 2, s.top }, FloatPoint { s.right + 3, s.bottom },
                           FloatPoint { s.left, s.bottom + 2 } })
    {
        f.editor.pressAt ((int) p.x, (int) p.y);
        EXPECT_EQ (f.editor.getDragMode(), 1) << p.x << ", " << p.y;
    }
}

TEST (CropEditor, CornerDragsStopShortAndSquaresAnchorAtTheOppositeCorner)
{
    EditorFixture f (200, 100);
    const auto img = f.image();
    f.editor.setCropFractions ({ 0.2f, 0.2f, 0.8f, 0.8f });
    const auto c = f.crop();

    // The top-left corner dragged past the bottom-right one stops 20 pixels short of it.
    f.editor.pressAt ((int) c.left, (int) c.top);
    f.editor.dragTo ((int) img.right + 50, (int) img.bottom + 50);
    EXPECT_FLOAT_EQ (f.crop().left, c.right - 20.0f);
    EXPECT_FLOAT_EQ (f.crop().top, c.bottom - 20.0f);
    EXPECT_FLOAT_EQ (f.crop().right, c.right);
    EXPECT_FLOAT_EQ (f.crop().bottom, c.bottom);

    // A corner dragged beyond the photo stays on it.
    f.editor.setCropFractions ({ 0.2f, 0.2f, 0.8f, 0.8f });
    f.editor.pressAt ((int) c.right, (int) c.bottom);
    f.editor.dragTo (5000, 5000);
    EXPECT_LE (f.crop().right, img.right + 0.5f);
    EXPECT_LE (f.crop().bottom, img.bottom + 0.5f);

    // In mode 1 a 100 x 60 drag of the bottom-right corner gives a 60 x 60 square that
    // keeps the top-left corner.
    f.editor.setAspectMode (1);
    f.editor.setCropFractions ({ 0.0f, 0.0f, 0.5f, 0.5f });   // integral corners
    const auto q = f.crop();
    f.editor.pressAt ((int) q.right, (int) q.bottom);
    f.editor.dragTo ((int) q.left + 100, (int) q.top + 60);
    EXPECT_FLOAT_EQ (f.crop().left, q.left);
    EXPECT_FLOAT_EQ (f.crop().top, q.top);
    EXPECT_FLOAT_EQ (f.crop().right - f.crop().left, 60.0f);
    EXPECT_FLOAT_EQ (f.crop().bottom - f.crop().top, 60.0f);
}

TEST (CropEditor, MovesStopFlushAtTheEdgesKeepingTheSize)
{
    EditorFixture f (200, 100);
    const auto img = f.image();
    f.editor.setCropFractions ({ 0.3f, 0.3f, 0.6f, 0.6f });
    const auto c = f.crop();
    const int cx = (int) ((c.left + c.right) / 2), cy = (int) ((c.top + c.bottom) / 2);

    const struct { int dx, dy; } pushes[] = { { -4000, 0 }, { 4000, 0 }, { 0, -4000 }, { 0, 4000 }, { -4000, 4000 } };
    for (const auto& push : pushes)
    {
        f.editor.setCropFractions ({ 0.3f, 0.3f, 0.6f, 0.6f });
        f.editor.pressAt (cx, cy);
        EXPECT_EQ (f.editor.getDragMode(), 5);
        f.editor.dragTo (cx + push.dx / 100, cy + push.dy / 100);   // a small first step
        f.editor.dragTo (cx + push.dx, cy + push.dy);
        const auto& m = f.crop();
        EXPECT_FLOAT_EQ (m.right - m.left, c.right - c.left);
        EXPECT_FLOAT_EQ (m.bottom - m.top, c.bottom - c.top);
        const float imgRight = (float) CropInsideComponent::widthOf (img) + img.left - 1.0f;
        const float imgBottom = (float) CropInsideComponent::heightOf (img) + img.top - 1.0f;
        if (push.dx < 0) { EXPECT_FLOAT_EQ (m.left, img.left); }
        if (push.dx > 0) { EXPECT_FLOAT_EQ (m.right, imgRight); }
        if (push.dy < 0) { EXPECT_FLOAT_EQ (m.top, img.top); }
        if (push.dy > 0) { EXPECT_FLOAT_EQ (m.bottom, imgBottom); }
    }
}

TEST (CropEditor, PaintDarkensOnlyOutsideTheRectangle)
{
    std::unique_ptr<SxImageRgbaBytes> photo (new SxImageRgbaBytes (200, 100));
    testimages::fill (*photo, 255, 200, 200, 200);
    CropController panel;
    panel.uncroppedPhoto = photo.get();
    CropInsideComponent editor;
    editor.owner = &panel;
    editor.setSize (592, 494);
    editor.fitImage();
    editor.setCropFractions ({ 0.25f, 0.25f, 0.75f, 0.75f });

    juce::Image canvas (juce::Image::ARGB, 592, 494, true);
    {
        juce::Graphics g (canvas);
        editor.paint (g);
    }
    const auto& img = editor.getImageRect();
    const auto& c = editor.getCropRect();
    const auto inside = canvas.getPixelAt ((int) ((c.left + c.right) / 2), (int) ((c.top + c.bottom) / 2));
    const auto outside = canvas.getPixelAt ((int) img.left + 20, (int) img.top + 20);
    const auto beyond = canvas.getPixelAt (2, 2);
    EXPECT_NEAR (inside.getRed(), 200, 3);
    // (15, 15, 15) at alpha 160 over 200: about 84.
    EXPECT_NEAR (outside.getRed(), 84, 6);
    EXPECT_EQ (beyond.getAlpha(), 0);
    // The outline is white.
    const auto edge = canvas.getPixelAt ((int) ((c.left + c.right) / 2), (int) c.top);
    EXPECT_GT (edge.getRed(), 240);
}

//==============================================================================
namespace
{
    struct Heard : public SxControlChangedCallback
    {
        void controlChanged (juce::Component* source) override
        {
            names.add (source->getName());
        }
        juce::StringArray names;
    };
}

TEST (CropPanel, LaysOutForItsSideAndReportsEscapeLater)
{
    std::unique_ptr<SxImageRgbaBytes> photo (testimages::makeGradient (200, 100));
    Heard heard;
    juce::Component holder;
    auto panel = std::make_unique<CropController>();
    panel->uncroppedPhoto = photo.get();
    panel->listener = &heard;
    panel->setBounds (0, 0, 600, 600);
    panel->buildContent();
    holder.addAndMakeVisible (*panel);

    const struct { juce::Component* child; juce::Rectangle<int> bounds; } layout[] = {
        { panel->getChildComponent (0), { 0, 0, 600, 600 } },
        { panel->getChildComponent (1), { 0, 0, 600, 26 } },
        { panel->getChildComponent (2), { 205, 3, 190, 23 } },
        { panel->applyButton, { 254, 560, 92, 31 } },
        { panel->aspectControl, { 0, 524, 600, 27 } },
        { panel->cropEditor, { 4, 27, 592, 494 } },
    };
    for (int i = 0; i < (int) std::size (layout); ++i)
    {
        EXPECT_EQ (panel->getChildComponent (i), layout[i].child) << i;
        EXPECT_EQ (layout[i].child->getBounds(), layout[i].bounds) << i;
    }
    EXPECT_EQ (panel->getChildComponent (2)->getName(), "presetEffectTitleLabel");
    EXPECT_EQ (panel->applyButton->getName(), "applyButton");
    EXPECT_TRUE (panel->getWantsKeyboardFocus());
    EXPECT_FALSE (isEmptyRect (panel->cropEditor->getImageRect()));

    // "Square" from the segmented control centres the 80 % square; stored fractions come
    // back with their mode.
    panel->segmentChanged (1, panel->aspectControl);
    expectFractions (panel->cropEditor->getCropFractions(), { 0.3f, 0.1f, 0.7f, 0.9f }, 1.0e-3f);
    panel->setCropFractions ({ 0.1f, 0.2f, 0.6f, 0.7f }, 0);
    FloatRect fractions;
    int mode = -1;
    panel->getCropFractions (fractions, mode);
    EXPECT_EQ (mode, 0);
    EXPECT_EQ (panel->aspectControl->getSelectedSegment(), 0);
    expectFractions (fractions, { 0.1f, 0.2f, 0.6f, 0.7f }, 1.0e-5f);

    // Apply goes straight to the listener.
    panel->applyButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (heard.names, juce::StringArray ("applyButton"));

    // Other keys pass on; Escape takes the panel out of its parent and tells the listener
    // only once the message loop runs, with the Apply button renamed.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    EXPECT_EQ (heard.names.size(), 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (heard.names, juce::StringArray ("applyButton", "cropCancel"));

    // An Escape whose panel is gone before the message arrives does nothing.
    panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    panel.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (heard.names.size(), 2);
}
