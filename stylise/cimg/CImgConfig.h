#pragma once

// The CImg library, configured for headless use: no display and no messages. It calls
// external programs only to read and write files, which nothing here does; OpenMP stays off
// because the project is built without it (defining cimg_use_openmp at all would enable it).
// Heavy: include it only in the few translation units that call CImg.
#define cimg_display 0
#define cimg_verbosity 0

#include <CImg.h>
