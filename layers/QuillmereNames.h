#pragma once

/** The scene effect's cloud overlays, in picker order; the images and thumbnails are found
    by these names in the cloud tables. Index 0, "01-mist 2", is the default and the
    fallback for an unknown name. */
constexpr int kCloudImageCount = 20;
extern const char* const cloudImageNames[kCloudImageCount];

/** The decorative objects, in picker order; images and thumbnails are found by these names
    in the object tables. */
constexpr int kFunObjectImageCount = 137;
extern const char* const funObjectImageNames[kFunObjectImageCount];
