/*
 * Tests SxActivityContainer and its indicator. Each timer tick turns the spinner a sixteenth of a
 * turn about its centre. Stopping keeps the last angle and a new start begins again at step 0,
 * while the still picture never turns. Further checks cover the panel's layout, message label,
 * indicator visibility and background. Ticks come from calling timerCallback directly, so no
 * message loop is needed.
 */
#include "KitTestHelpers.h"
#include "widgets/SxActivity.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
    /** The angle the component's transform turns by, and whether it keeps the centre put. */
    float turnOf (const juce::Component& c)
    {
        const auto t = c.getTransform();
        // atan2 of the transform's first column gives the rotation angle: the column holds the
        // cosine and sine.
        return std::atan2 (t.mat10, t.mat00);
    }

    bool keepsCentre (const juce::Component& c)
    {
        // The centre is taken in parent coordinates, where the transform applies, so a turn about
        // the centre leaves it fixed to within 0.001.
        float x = (float) c.getX() + (float) c.getWidth() * 0.5f, y = (float) c.getY() + (float) c.getHeight() * 0.5f;
        const float cx = x, cy = y;
        c.getTransform().transformPoint (x, y);
        return std::abs (x - cx) < 1.0e-3f && std::abs (y - cy) < 1.0e-3f;
    }
}

TEST (ActivityIndicator, TurnsASixteenthPerTickAboutItsCentre)
{
    SxActivityContainer panel;
    auto& spinner = panel.getIndicator();
    EXPECT_EQ (spinner.getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    EXPECT_EQ (spinner.spinnerImage.getWidth(), 130);
    EXPECT_EQ (spinner.stillImage.getWidth(), 130);

    panel.setIndicatorImage (false);
    panel.startIndicator();
    EXPECT_TRUE (spinner.isTimerRunning());
    for (int tick = 1; tick <= 4; ++tick)
        spinner.timerCallback();
    // the first tick draws step 0, so the fourth shows 3 sixteenths of a turn
    EXPECT_NEAR (turnOf (spinner), 3.0f * juce::MathConstants<float>::pi / 8.0f, 1.0e-5f);
    EXPECT_TRUE (keepsCentre (spinner));

    for (int tick = 5; tick <= 17; ++tick)
        spinner.timerCallback();
    // The seventeenth tick draws step 16, which wraps to 0.
    EXPECT_NEAR (turnOf (spinner), 0.0f, 1.0e-5f);   // the seventeenth is back at no turn

    spinner.timerCallback();
    spinner.timerCallback();
    panel.stopIndicator();                            // stopping keeps the last angle (step 2)
    EXPECT_FALSE (spinner.isTimerRunning());
    // Step 2 is 2 x 2π / 16 = π / 4.
    EXPECT_NEAR (turnOf (spinner), juce::MathConstants<float>::pi / 4.0f, 1.0e-5f);

    panel.startIndicator();                           // a new start begins at step 0
    EXPECT_EQ (spinner.getStep(), 0);
    spinner.timerCallback();
    EXPECT_NEAR (turnOf (spinner), 0.0f, 1.0e-5f);
    panel.stopIndicator();
}

TEST (ActivityIndicator, StillPictureDoesNotTurn)
{
    SxActivityContainer panel;
    auto& spinner = panel.getIndicator();
    panel.setIndicatorImage (true);
    panel.startIndicator();
    for (int tick = 0; tick < 5; ++tick)
        spinner.timerCallback();
    EXPECT_TRUE (spinner.getTransform().isIdentity());
    EXPECT_EQ (spinner.getStep(), 0);
    panel.stopIndicator();

    // the still picture and the spinner are different drawings
    spinner.setSize (130, 130);
    // Clearing the transform renders both pictures unturned, so only the drawings themselves can
    // differ.
    spinner.setTransform ({});
    const auto still = kittest::render (spinner);
    spinner.setStill (false);
    const auto turning = kittest::render (spinner);
    int differing = 0;
    // The pixels are sampled every 5 pixels, which gives 676 samples, of which more than 10 must
    // differ.
    for (int y = 0; y < 130; y += 5)
        for (int x = 0; x < 130; x += 5)
            differing += still.getPixelAt (x, y) != turning.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 10);
}

TEST (SxActivityContainer, PanelLayoutAndMessage)
{
    SxActivityContainer panel;
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 236, 169));
    auto& label = panel.getMessageLabel();
    EXPECT_EQ (label.getName(), "SxActivityContainerTitleLabel");
    // The label is 300 wide yet centred at 118, half the panel's 236, so it overhangs both sides
    // by 32.
    EXPECT_EQ (label.getBounds().getCentre(), juce::Point<int> (118, 135));
    EXPECT_EQ (label.getBounds().getWidth(), 300);

    panel.setMessage ("Rendering...");
    EXPECT_EQ (label.getText(), "Rendering...");
    panel.setMessage ("");
    EXPECT_EQ (label.getText(), "");

    panel.hideIndicator();
    EXPECT_FALSE (panel.getIndicator().isVisible());
    panel.showIndicator();
    EXPECT_TRUE (panel.getIndicator().isVisible());

    // the background covers the panel
    const auto image = kittest::render (panel);
    // A pixel near the left edge, halfway down, must have some alpha.
    EXPECT_GT (image.getPixelAt (5, 84).getAlpha(), 0);
}
