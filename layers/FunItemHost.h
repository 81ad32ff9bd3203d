#pragma once

#include "foundation/Geometry.h"

class SxImageRgbaBytes;
class SxUpdateComponent;

/** What placed objects and their owner use of the main component, in one place. Each
    answers harmlessly while no main component exists (headless tools, early start-up). */

/** The main component's working copy of the photo; null before a photo is open. */
SxImageRgbaBytes* getHostWorkingCopy();

/** The canvas view's image scale: max(width, height) / 1024 of the working copy it shows;
    1 while there is none. */
float getCanvasImageScale();

/** Renders one inclusive rectangle of the composition at once (objects with their cloud). */
void requestRegionRender (const FloatRect& rect);

/** Re-reads a control's bound value without notifying anyone. */
void updateBoundControl (SxUpdateComponent* control);
