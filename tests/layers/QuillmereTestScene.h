#pragma once

#include "layers/LayerManager.h"
#include "layers/Quillmere.h"
#include "layers/QuillmereItem.h"
#include "tests/support/TestAppComponent.h"
#include "tests/support/TestImages.h"

#include <memory>

/** A scene effect at index 1 of a windowless main component's stack, over a working copy
    of the given size, as the product shows it. The effect belongs to the component's
    effect group; the stack borrows it. */
struct QuillmereTestScene
{
    explicit QuillmereTestScene (int width = 40, int height = 30, int fullFactor = 3)
    {
        app.openPhoto (width, height, width * fullFactor, height * fullFactor);
        scene = static_cast<Quillmere*> (app.addToEffectGroup (std::make_unique<Quillmere>()));
        scene->host = &app;
        scene->layerManager = app.getLayerManager();
        app.getLayerManager()->setEffectLayer (scene, false);
        scene->documentImageChanged (app.getSourceImage(), false);
    }

    /** A placed object drawn from a copy of image (the object owns the copy), appended to
        the scene's list without the random placement of addFunItem. */
    QuillmereItem* place (const SxImageRgbaBytes& image, FloatPoint centre, FloatPoint size,
                          double orientation = 0.0, float blend = 1.0f, const char* name = "castle")
    {
        auto* item = new QuillmereItem();
        item->owner = scene;
        item->delegate = scene;
        item->objectName = name;
        item->objectBlend = blend;
        item->setImage (cloneRgbaImage (image));
        item->centre = centre;
        item->scale = size;
        item->orientation = orientation;
        item->updateCorners();
        scene->getFunItems().add (item);
        return item;
    }

    SxImageRgbaBytes& workingCopy() { return *app.getSourceImage(); }

    TestAppComponent app;
    Quillmere* scene = nullptr;
};

/** An image of one colour. */
inline std::unique_ptr<SxImageRgbaBytes> makeSolid (int w, int h, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    auto image = std::make_unique<SxImageRgbaBytes> (w, h);
    testimages::fill (*image, a, r, g, b);
    return image;
}

/** A one-channel image of one value. */
inline std::unique_ptr<SxImageAlphaByte> makeConstantMask (int w, int h, uint8_t value)
{
    auto mask = std::make_unique<SxImageAlphaByte> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask->data[(size_t) y * (size_t) w + (size_t) x] = value;
    return mask;
}
