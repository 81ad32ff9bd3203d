// Routing pointer events to the current tool, the activation protocol, the tool base and
// the pan tool, driven headless through the view's pointer entry points.
#include "canvas/SxPanTool.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/KitCallbacks.h"
#include "widgets/SxBounds.h"
#include "widgets/SxComponent.h"

using namespace canvastest;

namespace
{
    /** A tool that notes each call with the pointers the view held at that moment. */
    struct RecordingTool : public SxTool
    {
        RecordingTool() : SxTool ("recordingTool", {}, {}, {}) {}

        void note (const char* what, const CanvasPointer& e)
        {
            juce::String line (what);
            line << " " << e.pointerIndex << " sees";
            for (const auto& p : canvas->getActiveMouseEvents())
                line << " " << p.pointerIndex;
            calls.add (line);
        }

        void canvasMouseDown (const CanvasPointer& e) override  { note ("down", e); }
        void canvasMouseDrag (const CanvasPointer& e) override  { note ("drag", e); }
        void canvasMouseUp (const CanvasPointer& e) override    { note ("up", e); }
        void canvasMouseMove (const CanvasPointer& e) override  { note ("move", e); }
        void paintOverlay (juce::Graphics&, const FloatRect& r) override { overlayRects.add (r); }

        juce::StringArray calls;
        juce::Array<FloatRect> overlayRects;
    };

    /** A layer that refuses every tool but null. */
    struct RefusingLayer : public Layer
    {
        bool acceptsTool (SxTool* tool) override { return tool == nullptr; }
    };

    /** A main component in host mode 5, where the base tool's two-pointer gesture works. */
    struct HostModeApp : public TestAppComponent
    {
        explicit HostModeApp (int mode) { hostMode = mode; }
    };
}

TEST (CanvasRouting, ActiveEventsAreKeptBeforeTheToolHearsThem)
{
    CanvasFixture f;
    RecordingTool tool;
    f.app.setActiveTool (&tool);

    // Without an image the events are recorded but no tool is called.
    f.view->pointerDown (pointer (0, 10, 10));
    f.view->pointerMove (pointer (0, 12, 10));
    EXPECT_EQ (f.view->getActiveMouseEvents().size(), 1);
    f.view->pointerUp (pointer (0, 10, 10));
    EXPECT_TRUE (f.view->getActiveMouseEvents().isEmpty());
    EXPECT_TRUE (tool.calls.isEmpty());

    f.show (100, 80);
    f.view->pointerDown (pointer (0, 10, 10));
    f.view->pointerDown (pointer (1, 50, 10));
    f.view->pointerDrag (pointer (1, 60, 12, 50, 10));
    EXPECT_EQ (f.view->getActiveMouseEvents()[1].position, juce::Point<int> (60, 12));
    f.view->pointerUp (pointer (0, 10, 10));
    f.view->pointerUp (pointer (1, 60, 12));

    const juce::StringArray expected { "down 0 sees 0", "down 1 sees 0 1", "drag 1 sees 0 1", "up 0 sees 1", "up 1 sees" };
    EXPECT_EQ (tool.calls, expected);

    // A release whose pointer matches several entries removes them all; a lone entry goes
    // whatever its pointer.
    f.view->pointerDown (pointer (2, 1, 1));
    f.view->pointerDown (pointer (2, 2, 2));
    f.view->pointerDown (pointer (3, 3, 3));
    f.view->pointerUp (pointer (2, 1, 1));
    ASSERT_EQ (f.view->getActiveMouseEvents().size(), 1);
    f.view->pointerUp (pointer (7, 1, 1));
    EXPECT_TRUE (f.view->getActiveMouseEvents().isEmpty());

    // A deselected tool hears nothing.
    tool.calls.clear();
    tool.setSelected (false);
    f.view->currentTool = &tool;
    f.view->pointerDown (pointer (0, 10, 10));
    f.view->pointerUp (pointer (0, 10, 10));
    EXPECT_TRUE (tool.calls.isEmpty());
}

TEST (CanvasRouting, PaintCallsReachTheToolUnlessSuppressed)
{
    CanvasFixture f;
    RecordingTool tool;
    f.app.setActiveTool (&tool);
    f.show (100, 80);
    f.view->setZoomAndOffset (1.0f, 20.9f, 10.2f);

    juce::Image out (juce::Image::ARGB, 200, 150, true);
    juce::Graphics g (out);
    f.view->paint (g);
    ASSERT_EQ (tool.overlayRects.size(), 1);
    EXPECT_EQ (tool.overlayRects[0], (FloatRect { 20.0f, 10.0f, 119.0f, 89.0f }));

    f.view->suppressToolPainting = true;
    f.view->paint (g);
    EXPECT_EQ (tool.overlayRects.size(), 1);
}

TEST (ToolActivation, ProtocolOfTheMainComponent)
{
    CanvasFixture f;
    f.app.buildInterface();
    auto* pan = f.app.getPanTool();
    ASSERT_NE (pan, nullptr);
    EXPECT_EQ (f.app.getCurrentTool(), pan);
    EXPECT_TRUE (pan->isSelected());
    EXPECT_EQ (f.view->currentTool.getComponent(), pan);
    EXPECT_EQ (pan->canvas.getComponent(), f.view);
    EXPECT_EQ (pan->getTooltip(), "Use this to move the image within the app.");
    EXPECT_TRUE (f.app.getApplicationTools().contains (pan));

    RecordingTool other;
    f.app.setActiveTool (&other);
    EXPECT_FALSE (pan->isSelected());
    EXPECT_EQ (pan->canvas.getComponent(), nullptr);
    EXPECT_EQ (f.view->currentTool.getComponent(), &other);
    EXPECT_EQ (other.canvas.getComponent(), f.view);
    EXPECT_TRUE (other.isSelected());

    // A click on the current tool leaves no tool and the normal cursor.
    f.view->setMouseCursor (juce::MouseCursor::CrosshairCursor);
    other.buttonClicked (&other);
    EXPECT_EQ (f.app.getCurrentTool(), nullptr);
    EXPECT_EQ (f.view->currentTool.getComponent(), nullptr);
    EXPECT_FALSE (other.isSelected());
    EXPECT_EQ (f.view->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // The first effect (index 1) refuses a tool: the previous tool stays current.
    pan->buttonClicked (pan);
    f.app.getLayerManager()->appendLayer (new Layer());
    f.app.getLayerManager()->appendLayer (new RefusingLayer());
    f.app.setActiveTool (&other);
    EXPECT_EQ (f.app.getCurrentTool(), pan);
    EXPECT_TRUE (pan->isSelected());
    EXPECT_FALSE (other.isSelected());
    EXPECT_EQ (f.view->currentTool.getComponent(), pan);
}

TEST (ToolBase, SelectionStepsAndLifetime)
{
    struct Recorder : public SxToolCallback
    {
        void toolSelectionChanged (juce::Component* t, bool selected) override { calls.add (selected); }
        juce::Array<bool> calls;
    };

    juce::Image normal (juce::Image::ARGB, 4, 4, true), over (juce::Image::ARGB, 4, 4, true), down (juce::Image::ARGB, 4, 4, true);

    // A tool never linked to a canvas only re-styles and tells its callback.
    Recorder recorder;
    auto tool = std::make_unique<SxTool> ("someTool", normal, over, down);
    tool->toolCallback = &recorder;
    EXPECT_EQ (tool->getNormalImage(), normal);
    tool->setSelected (true);
    EXPECT_EQ (tool->getNormalImage(), down);
    EXPECT_EQ (tool->getOverImage(), down);
    tool->setSelected (false);
    EXPECT_EQ (tool->getOverImage(), over);
    EXPECT_EQ (recorder.calls, juce::Array<bool> ({ true, false }));

    // The options panel fills its holder and leaves it with the tool.
    juce::Component holder;
    holder.setSize (120, 40);
    holder.addAndMakeVisible (tool->getOptionsPanel());
    EXPECT_EQ (tool->getOptionsPanel()->getBounds(), holder.getLocalBounds());
    EXPECT_EQ (tool->getOptionsPanel()->getName(), "toolUIComponent");

    CanvasFixture f;
    f.app.setActiveTool (tool.get());
    tool.reset();
    EXPECT_EQ (holder.getNumChildComponents(), 0);
    EXPECT_EQ (f.view->currentTool.getComponent(), nullptr);
    EXPECT_EQ (f.app.getCurrentTool(), nullptr);
}

TEST (ToolBase, DeletingALayersToolsClearsTheCanvasTool)
{
    CanvasFixture f;
    f.show (50, 40);
    Layer layer;
    auto* tool = new RecordingTool();
    layer.addTool (tool);
    f.app.setActiveTool (tool);
    ASSERT_EQ (f.view->currentTool.getComponent(), tool);

    layer.deleteTools();
    EXPECT_EQ (f.view->currentTool.getComponent(), nullptr);
    EXPECT_EQ (f.app.getCurrentTool(), nullptr);
    f.view->pointerDown (pointer (0, 5, 5));   // nothing to call, nothing freed
    f.view->pointerUp (pointer (0, 5, 5));
}

TEST (ToolBase, TwoPointerGestureOnlyInHostModesFiveAndSix)
{
    struct Case { int hostMode; float zoom, offsetX; };
    // From zoom 1 at offset 0 in a 1000 x 700 view: the pointers spread from 200 to 300
    // pixels (1.5 snaps to 2, centre kept: -500), and their midpoint moves 50 left.
    const Case cases[] = { { 0, 1.0f, 0.0f }, { 5, 2.0f, -550.0f }, { 6, 2.0f, -550.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostMode);
        std::unique_ptr<SxImageRgbaBytes> image (testimages::makeGradient (1000, 700));
        HostModeApp app (c.hostMode);
        app.initialise();
        app.setSize (1300, 850);
        auto* view = app.getCanvas();
        view->setImage (image.get());
        view->setZoomAndOffset (1.0f, 0.0f, 0.0f);

        SxTool tool ("gestureTool", {}, {}, {});
        app.setActiveTool (&tool);
        view->pointerDown (pointer (0, 100, 100));
        view->pointerDown (pointer (1, 300, 100));
        view->pointerDrag (pointer (1, 300, 100, 300, 100));   // pointer 1 never steps
        view->pointerDrag (pointer (0, 0, 100, 100, 100));
        EXPECT_FLOAT_EQ (view->getZoom(), c.zoom);
        EXPECT_FLOAT_EQ (view->getOffset().x, c.offsetX);
        view->pointerUp (pointer (0, 0, 100));
        EXPECT_FLOAT_EQ (tool.gestureDistance, 0.0f);
        view->pointerUp (pointer (1, 300, 100));
        app.setActiveTool (nullptr);
        view->setImage (nullptr);
    }
}

//==============================================================================
namespace
{
    /** A 1000 x 700 view with a pan tool current and an image of w x h. */
    struct PanFixture : public CanvasFixture
    {
        PanFixture (int w, int h)
        {
            show (w, h);
            app.buildInterface();
            // The interface build lays the view out in the editor; the cases want it 1000 x 700.
            setBoundsExpression (*view, "30, 34, 1030, 734");
            pan = dynamic_cast<SxPanTool*> (app.getPanTool());
        }

        void click (int x, int y, int clicks)
        {
            view->pointerDown (pointer (0, x, y, x, y, clicks));
            view->pointerUp (pointer (0, x, y, x, y, clicks));
        }

        SxPanTool* pan = nullptr;
    };
}

TEST (PanTool, SinglePointerFollowsOnlyPastEightPixels)
{
    PanFixture f (2000, 1400);
    ASSERT_NE (f.pan, nullptr);
    f.view->setZoomAndOffset (1.0f, -100.0f, -100.0f);

    f.view->pointerDown (pointer (0, 100, 100));
    f.view->pointerDrag (pointer (0, 106, 105, 100, 100));   // 7.8 pixels: still
    f.view->pointerDrag (pointer (0, 100, 108, 100, 100));   // 8 pixels: still
    EXPECT_EQ (f.view->getOffset().x, -100.0f);
    EXPECT_EQ (f.view->getOffset().y, -100.0f);

    f.view->pointerDrag (pointer (0, 108, 106, 100, 100));   // 10 pixels: the whole way at once
    EXPECT_EQ (f.view->getOffset().x, -92.0f);
    EXPECT_EQ (f.view->getOffset().y, -94.0f);
    EXPECT_TRUE (f.pan->isDragging());

    f.view->pointerDrag (pointer (0, 103, 104, 100, 100));   // once dragging, every step follows
    EXPECT_EQ (f.view->getOffset().x, -97.0f);
    f.view->pointerUp (pointer (0, 103, 104, 100, 100));
    EXPECT_FALSE (f.pan->isDragging());
    EXPECT_FALSE (f.view->isAnimating());   // a plain pan does not refit

    // A press on column 0 has no anchor and never pans.
    f.view->pointerDown (pointer (0, 0, 100));
    f.view->pointerDrag (pointer (0, 40, 100, 0, 100));
    EXPECT_EQ (f.view->getOffset().x, -97.0f);
    f.view->pointerUp (pointer (0, 40, 100, 0, 100));
}

TEST (PanTool, PinchLandsOnZoomSteps)
{
    PanFixture f (2000, 1400);
    f.view->setZoomAndOffset (2.0f, -1500.0f, -1000.0f);

    f.view->pointerDown (pointer (0, 400, 300));
    f.view->pointerDown (pointer (1, 500, 300));
    EXPECT_EQ (f.pan->getLastPosition(), juce::Point<int> (450, 300));

    // Any spreading at zoom 2 asks for more than 2 and lands on 4.
    f.view->pointerDrag (pointer (0, 390, 300, 400, 300));
    EXPECT_FLOAT_EQ (f.view->getZoom(), 4.0f);

    // Pinching hard asks for 0.125 at least, which snaps to 0.25.
    f.view->pointerDrag (pointer (0, 499, 300, 400, 300));
    EXPECT_FLOAT_EQ (f.view->getZoom(), 0.25f);

    // Lifting one finger with the image below 85 % of the view animates back to the fit.
    f.view->pointerUp (pointer (1, 500, 300));
    EXPECT_TRUE (f.view->isAnimating());
    runAnimation (*f.view);
    EXPECT_NEAR (f.view->getZoom(), 0.475f, 1e-6f);
    f.view->pointerUp (pointer (0, 499, 300));
}

TEST (PanTool, DoubleClickTogglesBetweenFitAndTwiceTheToolsFit)
{
    // F = min (1000 / 2000, 700 / 1400) = 0.5: the view fits at 0.475 and the tool's fit is
    // 0.425, so a double click zooms to 0.85 around the point and the next one fits again.
    {
        PanFixture f (2000, 1400);
        f.view->zoomToFit (false);
        EXPECT_FLOAT_EQ (f.view->getZoom(), 0.475f);

        f.click (300, 200, 1);
        EXPECT_FALSE (f.view->isAnimating());
        f.click (300, 200, 2);
        runAnimation (*f.view);
        EXPECT_FLOAT_EQ (f.view->getZoom(), 0.85f);

        f.click (300, 200, 1);
        f.click (300, 200, 2);
        runAnimation (*f.view);
        EXPECT_FLOAT_EQ (f.view->getZoom(), 0.475f);
    }

    // With F of 1 or more the double click fits again: no visible change. (One main
    // component at a time.)
    PanFixture small (500, 350);
    small.view->zoomToFit (false);
    const float fitted = small.view->getZoom();
    small.click (300, 200, 2);
    runAnimation (*small.view);
    EXPECT_FLOAT_EQ (small.view->getZoom(), fitted);
}

TEST (ToolKeys, KeysReachTheCurrentToolAfterTheEffectLayer)
{
    struct KeyTool : public SxTool
    {
        KeyTool() : SxTool ("keyTool", {}, {}, {}) {}
        bool toolKeyPressed (const juce::KeyPress& key) override { keys.add (key); return true; }
        juce::Array<juce::KeyPress> keys;
    };

    struct KeyLayer : public Layer
    {
        bool keyPressed (const juce::KeyPress& key) override { return key.getKeyCode() == 'L'; }
    };

    CanvasFixture f;
    KeyTool tool;
    f.app.setActiveTool (&tool);
    f.app.getLayerManager()->appendLayer (new Layer());
    f.app.getLayerManager()->appendLayer (new KeyLayer());
    const juce::KeyPress a ('A'), l ('L'), space (juce::KeyPress::spaceKey);

    EXPECT_FALSE (f.app.keyPressed (a));   // no image on the canvas
    f.show (40, 30);
    EXPECT_TRUE (f.app.keyPressed (a));
    EXPECT_TRUE (f.app.keyPressed (l));    // the layer takes it
    EXPECT_TRUE (f.app.keyPressed (space)); // kept by the main component
    ASSERT_EQ (tool.keys.size(), 1);
    EXPECT_EQ (tool.keys[0], a);

    tool.setSelected (false);
    EXPECT_FALSE (f.app.keyPressed (a));
    EXPECT_EQ (tool.keys.size(), 1);
}
