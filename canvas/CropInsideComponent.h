#pragma once

#include "foundation/Geometry.h"
#include "widgets/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CropController;

//==============================================================================
/** The interactive area of the crop panel: shows the opened photo fitted into its bounds,
    darkens what lies outside the crop rectangle, outlines the rectangle with four round
    handles and lets the user drag a corner or the whole rectangle.

    The rectangle travels to and from the panel as fractions (left, top, right, bottom) of
    the photo; an aspect mode can fix its width-to-height ratio (0 free, 1 square, 2..6
    fixed ratios reachable only through setAspectMode). The photo is fitted once, on the
    first fitImage with a non-empty photo; resizing the editor later does not refit it. */
class CropInsideComponent : public SxComponent
{
public:
    CropInsideComponent();
    ~CropInsideComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** Fits the owner's photo into the editor, once. */
    void fitImage();

    /** Fits the photo if needed, places the rectangle from fractions and repaints. */
    virtual void setCropFractions (const FloatRect& fractions);

    /** The rectangle as fractions of the photo, unclamped. */
    virtual FloatRect getCropFractions() const;

    /** Stores the mode; every mode but 0 centres a new rectangle of its ratio covering 80 %
        of the limiting side. */
    virtual void setAspectMode (int mode);
    virtual int getAspectMode() const { return aspectMode; }

    /** Width / height of the current mode; mode 0 answers the photo's own aspect. */
    virtual float getAspectRatio() const;

    /** In a fixed mode shortens the longer side so the size has the mode's ratio (a square
        of the shorter side in mode 1); writes the result back into size and returns it. */
    virtual FloatPoint constrainCropSize (FloatPoint& size) const;

    /** A size in fractions with its height set from the width so the pixels have the
        mode's ratio; mode 0 returns it unchanged. */
    virtual FloatPoint aspectFractionSize (FloatPoint size) const;

    /** Pointer handlers in editor pixels (what the mouse handlers call). */
    void pressAt (int x, int y);
    void dragTo (int x, int y);

    const FloatRect& getImageRect() const noexcept { return imageRect; }
    const FloatRect& getCropRect() const noexcept  { return cropRect; }
    int getDragMode() const noexcept               { return dragMode; }
    const juce::Image& getDisplayImage() const noexcept { return displayImage; }

    /** The panel holding the editor; its photo is the one shown. Not owned. */
    CropController* owner = nullptr;

    /** W(r) and H(r): inclusive integer sizes of a float rectangle. */
    static int widthOf (const FloatRect& r) noexcept  { return (int) (r.right - r.left + 1.0f); }
    static int heightOf (const FloatRect& r) noexcept { return (int) (r.bottom - r.top + 1.0f); }

private:
    void repaintRect (const FloatRect& r);
    void repaintAfterDrag (const FloatRect& before);

    juce::Image displayImage;
    FloatRect imageRect;
    FloatRect cropRect;
    int dragMode = 0;
    int aspectMode = 0;
    FloatPoint lastCropPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CropInsideComponent)
};
