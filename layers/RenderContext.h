#pragma once

#include "foundation/Geometry.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

//==============================================================================
/** The record one stack render hands every layer. The layer manager builds it once per
    render and copies it into each layer before that layer renders; a layer only reads
    its copy. Images named here belong to the layers that produced them. */
struct RenderContext
{
    /** Factor for every pixel size inside effects (the host's render scale). */
    float renderScale = 1.0f;

    /** The output of the nearest layer below that rendered; null for the base layer. */
    SxImageRgbaBytes* inputImage = nullptr;

    /** Reserved; always null. */
    void* reserved = nullptr;

    /** The output of the base layer (index 0). */
    SxImageRgbaBytes* baseImage = nullptr;

    /** A one-byte mask of the photo's size that the base layer puts in while it renders
        (all zero). */
    SxImageAlphaByte* maskImage = nullptr;

    /** True during the full-resolution render for saving. */
    bool isFinalRender = false;

    /** The caller's flag, passed through: keep the cloud overlay off placed objects. */
    bool noCloudOnObjects = false;

    /** The region to render, inclusive; the empty rectangle when the caller gives none. */
    FloatRect dirtyRect { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
};
