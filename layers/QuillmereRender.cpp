// The scene render of Quillmere and the scene look of its placed objects.
#include "Quillmere.h"

#include "FunItemRenderThread.h"
#include "QuillmereItem.h"
#include "QuillmereNames.h"
#include "QuillmereRenderThread.h"
#include "resources/EmbeddedTables.h"

#include "filters/PixelColor.h"
#include "filters/FilmGrain.h"
#include "filters/ToneByLuminance.h"
#include "filters/UnsharpMask.h"
#include "foundation/PixelImage.h"
#include "foundation/PixelOps.h"

#include <memory>

namespace
{
    /** Intersects r with other in place; false (r unusable) when they do not overlap. Unlike
        clipRectTo, a rectangle wholly outside does not collapse onto other's edge, so an
        object outside the region draws nothing at all. */
    bool intersectInPlace (FloatRect& r, const FloatRect& other) noexcept
    {
        r.left = std::max (r.left, other.left);
        r.top = std::max (r.top, other.top);
        r.right = std::min (r.right, other.right);
        r.bottom = std::min (r.bottom, other.bottom);
        return r.left <= r.right && r.top <= r.bottom;
    }

    FloatRect wholeImage (const SxImageRgbaBytes& image) noexcept
    {
        return { 0.0f, 0.0f, (float) (image.getWidth() - 1), (float) (image.getHeight() - 1) };
    }

    bool sameSize (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
    {
        return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
    }

    uint8_t clampToByte (int v) noexcept { return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v)); }

    /** The cloud laid over one object pixel p (bytes A, R, G, B) by the cloud byte c with
        grain amount: the grain moves p by (c - 127) x amount, weighted by c / 255; then the
        overlay of grey c, weighted the same way. A cloud of 0 leaves p as it was. */
    void applyCloudToPixel (uint8_t* p, uint8_t c, float amount) noexcept
    {
        const float k = amount * (float) ((int) c - 127);
        uint8_t g[4] = { p[0],
                         clampToByte ((int) ((float) p[1] + k)),
                         clampToByte ((int) ((float) p[2] + k)),
                         clampToByte ((int) ((float) p[3] + k)) };
        const float t = (float) c / 255.0f;
        lerpPixel (p, loadPixel (g), t);
        overlayColorWithGray (g, loadPixel (p), c);
        lerpPixel (p, loadPixel (g), t);
    }
}

//==============================================================================
void Quillmere::render (RenderContext& ctx)
{
    Layer::render (ctx);
    auto* output = outputImage.get();
    if (output == nullptr || ctx.inputImage == nullptr)
        return;

    loadCloudImage();
    if (ctx.isFinalRender)
        cleanCopy.reset();
    else
        prepareCleanCopy (ctx);

    output->copyFrom (*ctx.inputImage);
    unsharpMaskRgba (*output, *output, (double) ctx.renderScale * 100.0, (double) contrastStrength * 0.75 + 0.25);
    applySceneLookOnTwoThreads (*output, ctx, nullptr);
    addFilmGrain (*output, cloudImage.get(), 0.0f, ctx.renderScale, 0, strength * 1.85f + 0.35f, nullptr);

    for (auto* item : funItems)
        if (auto* sceneItem = dynamic_cast<QuillmereItem*> (item))
            sceneItem->applySceneLook (ctx);

    if (! ctx.isFinalRender && cleanCopy != nullptr)
        cleanCopy->copyFrom (*output);
}

SxImageRgbaBytes* Quillmere::getRenderedImage (RenderContext& ctx)
{
    if (ctx.inputImage == nullptr)
        return nullptr;

    auto* output = outputImage.get();
    if (dirty.load() || output == nullptr || ! sameSize (*output, *ctx.inputImage))
    {
        // Cleared before rendering: a change made while the render runs marks it again.
        dirty = false;
        render (ctx);
        output = outputImage.get();
    }
    if (output == nullptr || ! output->hasPixels())
        return output;

    FloatRect region = wholeImage (*output);
    const bool hasRegion = isEmptyRect (ctx.dirtyRect) || intersectInPlace (region, ctx.dirtyRect);
    if (hasRegion && cleanCopy != nullptr && sameSize (*cleanCopy, *output))
        output->copyRectFrom (*cleanCopy, region, { region.left, region.top });

    loadCloudImage();
    renderFunItems (*output, ctx);
    return output;
}

void Quillmere::loadCloudImage()
{
    auto* output = outputImage.get();
    if (cloudImage != nullptr || cloudFileName.isEmpty() || output == nullptr || ! output->hasPixels())
        return;

    std::unique_ptr<SxImageAlphaByte> cloud (loadCloudAlpha (cloudFileName));
    if (cloud == nullptr)
        cloud.reset (loadCloudAlpha (cloudImageNames[0]));
    if (cloud == nullptr)
        return;
    resize (*cloud, output->getWidth(), output->getHeight(), 1);
    cloudImage = std::move (cloud);
}

void Quillmere::prepareCleanCopy (const RenderContext& ctx)
{
    const auto* input = ctx.inputImage;
    if (input == nullptr)
        return;
    if (cleanCopy != nullptr && sameSize (*cleanCopy, *input))
        return;
    cleanCopy = std::make_unique<SxImageRgbaBytes> (input->getWidth(), input->getHeight());
}

//==============================================================================
void Quillmere::applySceneLookToRows (SxImageRgbaBytes& image, const FloatRect& rect) const
{
    desaturateRgba (image, image, 0.33f, 0.34f, 0.33f, 0.34375f, &rect);
    toneByLuminance (image, toneColor, (float) ((double) toneColorStrength * 0.85), &rect);
    const float darken = -0.25f * brightnessStrength;
    brightnessContrastRgba (image, image, darken * (0.95f * contrastStrength + 0.55f), 0.0f, &rect);
}

void Quillmere::applySceneLookOnTwoThreads (SxImageRgbaBytes& image, const RenderContext& ctx, SxFunItem* item)
{
    const int w = image.getWidth(), h = image.getHeight();
    const int m = h / 2;
    QuillmereRenderThread top (*this, image, { 0.0f, 0.0f, (float) (w - 1), (float) (m - 1) }, ctx, item);
    QuillmereRenderThread bottom (*this, image, { 0.0f, (float) m, (float) (w - 1), (float) (h - 1) }, ctx, item);
    top.startThread();
    bottom.startThread();
    top.waitForThreadToExit (-1);
    bottom.waitForThreadToExit (-1);
}

//==============================================================================
void QuillmereItem::applySceneLook (const RenderContext& ctx)
{
    if (owner == nullptr)
        return;
    owner->loadCloudImage();
    if (ctx.isFinalRender)
        reloadImage (true);
    if (image == nullptr || ! image->hasPixels())
        return;

    if (processedImage == nullptr || processedImage->getWidth() != image->getWidth()
        || processedImage->getHeight() != image->getHeight())
        processedImage.reset (cloneRgbaImage (*image));

    const float blend = objectBlend * 0.75f + 0.25f;
    unsharpMaskRgba (*processedImage, *image, (double) ctx.renderScale * 100.0,
                     (double) owner->contrastStrength * 0.75 + 0.25);
    updateCorners();
    owner->applySceneLookOnTwoThreads (*processedImage, ctx, this);
    if (blend < 1.0f)
        lerpTowards (*processedImage, *image, (float) (1.0 - (double) blend));
}

//==============================================================================
void Quillmere::renderFunItems (SxImageRgbaBytes& scene, const RenderContext& ctx)
{
    // Made here, not in the bands: both bands only read the cloud and the object images.
    loadCloudImage();
    FunItemRenderThread upper (*this, scene, ctx);

    for (auto* item : funItems)
    {
        item->updateCorners();
        // The drawn image must exist before the bands start; neither band may create it.
        if (item->getImage() == nullptr)
            continue;

        FloatRect bounds, lower;
        item->getCornerBounds (bounds);
        splitObjectBands (bounds, upper.rect, lower);
        upper.item = item;
        upper.startThread();
        drawFunItem (scene, *item, ctx, lower);
        upper.waitForThreadToExit (-1);

        if (ctx.isFinalRender)
            if (auto* sceneItem = dynamic_cast<QuillmereItem*> (item))
                sceneItem->reloadImage (false);
    }
}

void Quillmere::splitObjectBands (const FloatRect& b, FloatRect& upper, FloatRect& lower) noexcept
{
    const int n = (int) (b.bottom - b.top + 1.0f);
    const float right = b.left + (float) (int) (b.right - b.left + 1.0f) - 1.0f;
    const float mid = (float) ((int) ((float) (n / 2) + b.top) - 1);
    upper = { b.left, b.top, right, mid };
    lower = { b.left, mid + 1.0f, right, b.top + (float) n - 1.0f };
}

void Quillmere::drawFunItem (SxImageRgbaBytes& scene, SxFunItem& item, const RenderContext& ctx, const FloatRect& band)
{
    // An inverted band (an object one row high gives the upper band none) draws nothing.
    if (band.right < band.left || band.bottom < band.top || ! scene.hasPixels())
        return;

    FloatRect r;
    item.getCornerBounds (r);
    if (! intersectInPlace (r, wholeImage (scene)))
        return;
    if (! isEmptyRect (ctx.dirtyRect) && ! intersectInPlace (r, ctx.dirtyRect))
        return;
    if (! intersectInPlace (r, band))
        return;

    const SxImageRgbaBytes* img = item.getImage();
    if (img == nullptr || ! img->hasPixels())
        return;

    const float imageWidth = (float) img->getWidth(), imageHeight = (float) img->getHeight();
    const bool bilinear = ctx.isFinalRender;
    const SxImageAlphaByte* cloud = ctx.noCloudOnObjects ? nullptr : cloudImage.get();
    const bool cloudFits = cloud != nullptr && cloud->width >= scene.getWidth() && cloud->height >= scene.getHeight();
    const float amount = strength * 1.85f + 0.35f;

    const int firstRow = (int) r.top, firstColumn = (int) r.left;
    const float rowEnd = r.top + (float) (int) (r.bottom - r.top + 1.0f);
    const float columnEnd = r.left + (float) (int) (r.right - r.left + 1.0f);

    for (int y = firstRow; (float) y < rowEnd; ++y)
    {
        uint8_t* row = scene.getRowPointer (y);
        const uint8_t* cloudRow = cloudFits ? cloud->data + (size_t) y * (size_t) cloud->width : nullptr;

        for (int x = firstColumn; (float) x < columnEnd; ++x)
        {
            const FloatPoint uv = item.mapToLocal ((float) x, (float) y);
            if (! isInsideHalfOpenUnitSquare (uv))
                continue;

            uint8_t p[4];
            const float sx = uv.x * imageWidth, sy = uv.y * imageHeight;
            if (bilinear)
                sample (*img, p, sx, sy, 1);
            else
                img->getPixel (p, (int) sx, (int) sy);

            if (cloudRow != nullptr)
                applyCloudToPixel (p, cloudRow[x], amount);

            compositePixelOver (row + (size_t) x * 4u, loadPixel (p));
        }
    }
}
