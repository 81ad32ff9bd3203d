#pragma once

#include "resources/EmbeddedTables.h"
#include "widgets/GenericImageList.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Small helpers of the kit's headless tests. */
namespace kittest
{
    /** The component painted (with its children) into a transparent image of its size. */
    inline juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    /** A w x h image of one opaque colour. */
    inline juce::Image solid (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, false);
        image.clear (image.getBounds(), colour);
        return image;
    }

    /** The channel (0 red, 1 green, 2 blue) that dominates a pixel, or -1 when it is
        transparent or grey. */
    inline int dominant (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        if (c.getAlpha() < 100)
            return -1;
        const int r = c.getRed(), g = c.getGreen(), b = c.getBlue();
        if (r > g + 60 && r > b + 60) return 0;
        if (g > r + 60 && g > b + 60) return 1;
        if (b > r + 60 && b > g + 60) return 2;
        return -1;
    }

    /** Runs the message loop for a while, so posted messages and async calls arrive. */
    inline void pump (int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Makes list a closed-button picker of the first count cloud thumbnails in three
        columns, at bounds, and builds it. */
    inline void showCloudThumbnails (GenericImageList& list, int count, juce::Rectangle<int> bounds)
    {
        list.imageCount = count;
        list.imageData = gCloudThumbnailsData;
        list.names = gCloudThumbnailsNames;
        list.imageSizes = gCloudThumbnailsSizes;
        list.columns = 3;
        list.closedButtonMode = true;
        list.setBounds (bounds);
        list.rebuild();
    }
}
