#pragma once

#include "ReliefRecords.h"

/** Alternative relief lighting passes over the records of ReliefRecords.h, all on the
    calling thread. Normals, sums, limits and the shading's derived fields are those of the
    main engine (ReliefLighting.h); prepareLights runs first.

    SxShading::illuminateBandTextured (declared with the shading) is the illuminate band
    that reads the height map and takes the bump texture off each of the five heights it
    uses, and skips only pixels whose mask byte is 0.

    The two-step pass stores one light's terms in float maps and applies them later:
    precomputeLightTerms then applyLightTerms. Both refuse, changing nothing, when the
    light index is outside the shading's lights or a map is not of the size of the height
    map (first step) or of the image (second step). */

/** For the band (limited to the maps by clipRectTo): d = n . the light's direction, with n
    the normal of the textured heights; diffuse = d, highlight = d raised to
    specularExponent x specularMultiplier x specularStrength x 2 when d > 0, else 0. */
void precomputeLightTerms (const SxShading& shading, FloatMap& diffuse, FloatMap& highlight, const FloatMap& heightMap,
                           const SxMaterial& material, int lightIndex, FloatRect band);

/** For the band (limited to the image): the ambient share of each channel, plus the light's
    scaled channel x the channel x d where the diffuse term d > 0 and the highlight s x the
    scaled channel where s > 0; times exposure, as bytes (the alpha gets no share of its own
    value added), mixed into the pixel by opacity. */
void applyLightTerms (const SxShading& shading, SxImageRgbaBytes& image, const FloatMap& diffuse,
                      const FloatMap& highlight, int lightIndex, float opacity, FloatRect band);

/** A grey rendering of the relief under the default light (not the shading's): for each
    pixel of the band (limited to the output, which must be of the height map's size),
    I = d x 0.5 + 0.125, plus half the highlight when d > 0, kept at 0 or above, and the
    byte is I x exposure x 255. */
void renderReliefGrey (const SxShading& shading, SxImageAlphaByte& grey, const FloatMap& heightMap,
                       const SxMaterial& material, FloatRect band);
