#pragma once

#include "foundation/PixelImage.h"

namespace cimg_library { template <typename T> struct CImg; }

//==============================================================================
/** Looks computed on CImg images: bridges between the program's images and CImg's planar
    images, and the effects that hand their work to CImg (posterize, bilateral smoothing,
    Lanczos resize, edges and watershed, anisotropic and streamline painting, tensor-driven
    diffusion).

    Colour images enter CImg as three channels R, G, B (alpha never enters, except in the
    Lanczos resize); masks as one channel. Byte images hold bytes, float images byte / 255.
    Using the CImg types needs "stylise/cimg/CImgConfig.h".

    Every effect returns false and leaves its image unchanged when an argument is out of
    range (a NaN or infinite float among them) or CImg fails (it throws; the effects catch
    it and work on copies). */

//==============================================================================
// Bridges

/** width x height x 1 x 3 bytes R, G, B. */
cimg_library::CImg<unsigned char> rgbaToCimg (const SxImageRgbaBytes& image);
/** width x height x 1 x 3 floats R / 255, G / 255, B / 255. */
cimg_library::CImg<float> rgbaToCimgFloat (const SxImageRgbaBytes& image);
/** width x height x 1 x 1 bytes. */
cimg_library::CImg<unsigned char> maskToCimg (const SxImageAlphaByte& mask);
/** width x height x 1 x 1 floats byte / 255. */
cimg_library::CImg<float> maskToCimgFloat (const SxImageAlphaByte& mask);

/** Writes channels 0, 1, 2 into R, G, B of the image, keeping its alpha. The CImg image must
    be at least the image's size with 3 channels; otherwise nothing is written and false is
    returned. */
bool cimgToRgba (const cimg_library::CImg<unsigned char>& cimg, SxImageRgbaBytes& image);
/** As cimgToRgba; each byte is the low 8 bits of trunc(value * 255) (no clamping: callers
    that need clamped bytes clamp first). */
bool cimgFloatToRgba (const cimg_library::CImg<float>& cimg, SxImageRgbaBytes& image);
/** Channel 0 into the mask; the CImg image must be at least the mask's size. */
bool cimgToMask (const cimg_library::CImg<unsigned char>& cimg, SxImageAlphaByte& mask);
/** Channel 0 as the low 8 bits of trunc(value * 255). */
bool cimgFloatToMask (const cimg_library::CImg<float>& cimg, SxImageAlphaByte& mask);

//==============================================================================
// Posterize, bilateral smoothing, resize

/** Quantises R, G, B to levels levels (at least 1) over their own range; alpha kept. */
bool posterizeCImg (SxImageRgbaBytes& image, int levels);

/** iterations bilateral passes (none when 0 or less), the image its own guide, with the
    spatial sigma (a negative one is a percentage of the largest side; limited to that side)
    and the range sigma (a negative one is a percentage of the image's value range; limited
    to -100..255).

    The grid of the approximation: along each side, trunc(-gridPercent) cells when that is
    0 or more (0 gives one cell), else gridPercent per cent of the side's pixels (a positive
    gridPercent); along the value axis 32 cells over the values the image holds (lowest to
    highest). The library takes a sampling step instead of a cell count and puts a sample
    at round(position / step); bilateralSamplingForCells turns each count into that step.

    Refused (false, image unchanged) for a sigma that is not finite or a NaN gridPercent. */
bool bilateralSmoothCImg (SxImageRgbaBytes& image, float spatialSigma, float rangeSigma,
                          float gridPercent, int iterations);

/** The grid cell count along a side of size pixels for gridPercent (see above). */
int bilateralGridCells (int size, float gridPercent) noexcept;

/** The library's sampling step that gives cells cells (limited to 1..size) over positions
    0 .. size - 1: (size - 1) / (cells - 1), and 2 x size for one cell. */
float bilateralSamplingForCells (int size, int cells) noexcept;

/** Resizes the image (alpha too) to trunc(width) x trunc(height) by Lanczos interpolation,
    replacing its buffer; sizes below 1 are refused. */
bool resizeLanczosCImg (SxImageRgbaBytes& image, float width, float height);

//==============================================================================
// Edges and watershed

/** The gradient magnitude of the image smoothed by a Deriche filter of sigma (none when
    sigma is 0 or less), raised to power unless it is 1, stretched to 0..1 when normalise;
    in place on every channel. */
bool edgeGradientFloatCImg (cimg_library::CImg<float>& image, float sigma, float power, bool normalise);

/** The colour form: the low 8 bits of trunc((M(R) + M(G) + M(B)) * 85) as grey, alpha kept. */
bool edgeGradientCImg (SxImageRgbaBytes& image, float sigma, float power, bool normalise);
/** The mask form: the low 8 bits of trunc(M * 255). */
bool edgeGradientMaskCImg (SxImageAlphaByte& mask, float sigma, float power, bool normalise);

/** Seeds at the strict local minima of the gradient below threshold / 255 carry the mask's
    smoothed value and a watershed floods every basin with it. Masks under 3 pixels a side
    are left unchanged. */
bool watershedSegmentCImg (SxImageAlphaByte& mask, float threshold, float sigma);
/** The colour form; threshold in gradient units (not divided by 255), alpha kept. */
bool watershedSegmentRgbaCImg (SxImageRgbaBytes& image, float threshold, float sigma);

//==============================================================================
// Anisotropic painting

/** Diffusion tensors of the image computed on a copy fitted into 1000 x 1000 (+1 a side),
    scaled by max(width, height) / 1024 and, when fullSize, resized to the image's size. */
bool paintTensorsRgbaCImg (cimg_library::CImg<float>& result, const SxImageRgbaBytes& image,
                           float sigmaOffset, float alpha, bool fullSize);

/** Smears R, G, B along the image's structure: max(passes, 1) anisotropic blurs. */
bool anisotropicPaintRgbaCImg (SxImageRgbaBytes& image, float sigmaOffset, float alpha, int passes);
/** The mask form with its own pass constants. */
bool anisotropicPaintMaskCImg (SxImageAlphaByte& mask, float sigmaOffset, float alpha, int passes);
/** Median, blur and sharpen before and after one anisotropic blur; equalize stretches the
    result's histogram (a constant result is left as it is). */
bool sharpenedPaintMaskCImg (SxImageAlphaByte& mask, float sigmaOffset, float ignoredWeight, bool equalize);
/** Painting of a mask in three styles (2, 1, other), optionally after a median and the
    difference-of-Gaussians sketch (coarse radius max(w, h) / 1024 * sketchRadius). */
bool anisotropicPaintCImg (SxImageAlphaByte& mask, float sigmaOffset, float sketchRadius, bool preSketch,
                           int style, int passes);

//==============================================================================
// Streamline painting and tensor-driven diffusion

/** Diffusion tensors of the mask's raw byte values (alpha and sigma from the mask's size). */
cimg_library::CImg<float> maskTensorsCImg (const SxImageAlphaByte& mask);

/** The angles in degrees that streamline painting walks: starting at
    (360 mod trunc(angleStep)) / 2, growing by angleStep while below 360. Empty for a step
    below 1. */
std::vector<float> streamlineAngles (float angleStep);

/** Line-integral convolution of a three-channel image along the tensor field for every
    angle; lengthMask (of the image's size) scales each pixel's length. Refuses a step of 0
    or less, an angle step below 1, an empty tensor field or a mask of another size. */
bool streamlineSmoothCImg (cimg_library::CImg<unsigned char>& image, const cimg_library::CImg<float>& tensors,
                           float lengthBase, float step, float angleStep, float lengthScale,
                           const SxImageAlphaByte* lengthMask);

/** The colour form; tensors from the grey image when none are given. Alpha kept. */
bool streamlinePaintRgba (SxImageRgbaBytes& image, float lengthBase, float step, float angleStep,
                          float lengthScale, const cimg_library::CImg<float>* tensors,
                          const SxImageAlphaByte* lengthMask);

/** trunc(amount * 12 * max(w, h) / 1024) + 1 in-place sweeps of anisotropic diffusion on the
    mask's 16-bit form (none when that count is negative). Tensors, when given, must have
    the mask's size; otherwise they are computed on a copy fitted into 700 x 700. */
bool tensorDiffuseMask (SxImageAlphaByte& mask, float amount, unsigned char ignoredFlag,
                        const cimg_library::CImg<float>* tensors);

/** tensorDiffuseMask on R, G and B in turn with the grey image's tensors; alpha kept. */
bool tensorDiffuseRgba (SxImageRgbaBytes& image, float amount, unsigned char ignoredFlag);
