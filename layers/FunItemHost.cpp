/*
 * Free functions through which placed objects reach the main component returned by
 * getAppComponent. Each gives a neutral answer when there is none: null, a scale of 1, or nothing
 * done.
 */
#include "FunItemHost.h"

#include "app/GenericAppComponent.h"
#include "foundation/PixelImage.h"
#include "widgets/SxUpdateComponent.h"

#include <algorithm>

SxImageRgbaBytes* getHostWorkingCopy()
{
    auto* app = getAppComponent();
    return app != nullptr ? app->getSourceImage() : nullptr;
}

float getCanvasImageScale()
{
    const auto* copy = getHostWorkingCopy();
    if (copy == nullptr || ! copy->hasPixels())
        return 1.0f;
    // A 4096 x 3000 copy gives 4096 / 1024 = 4.0, and a 512 x 400 copy gives 0.5.
    return (float) std::max (copy->getWidth(), copy->getHeight()) / 1024.0f;
}

void requestRegionRender (const FloatRect& rect)
{
    if (auto* app = getAppComponent())
        app->renderRegion (rect, false);
}

void updateBoundControl (SxUpdateComponent* control)
{
    if (control != nullptr)
        control->update();
}
