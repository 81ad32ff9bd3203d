#pragma once

#include "BitmapReaders.h"

#include <cstdio>
#include <string>
#include <vector>

/** A preprocessor that prepares photographs and scans for tracing: each grey-map of a stream
    is optionally inverted, high-pass filtered (slow changes of brightness removed), enlarged
    by an integer factor with linear or cubic interpolation and, in the same pass, thresholded
    into a bitmap; then written as raw PBM (or, without thresholding, as PGM). */

struct bitmap_conversion_settings
{
    std::string output_name;
    std::vector<std::string> input_names;
    int input_count = 0;
    int invert = 0;
    int highpass = 1;
    double highpass_radius = 4.0;   // standard deviation of the filter's blur, pixels
    int scale = 2;
    int linear = 0;                 // 0: cubic interpolation
    int bilevel = 1;                // 0: keep a grey-map
    double threshold = 0.45;        // 0 black, 1 white
    std::string output_extension = ".pbm";
};

extern bitmap_conversion_settings conversion_settings;

void set_conversion_defaults();

/** Converts every image of the input and writes the results. Returns 0, or 2 when the input
    is empty, unreadable or no known format ("Possible input file formats are: ..." on the
    standard error stream), an operation ran out of memory or the settings are unusable (a
    radius or scale of 0 or less), or the output failed. Data after the last image that is no
    image is ignored; a truncated image is converted as far as it was read. */
int convert_image_stream (FILE* input, FILE* output);

/** set_conversion_defaults, then convert_image_stream from standard input to output. */
int convert_stdin_to_stdout();

/** Subtracts a recursive Gaussian blur of standard deviation radius and adds 128, in place.
    Returns 0, or 1 when memory ran out or the radius is 0 or less (or not finite). */
int highpass_filter (greymap* gm, double radius);

/** The result of scaling: a bitmap when thresholding, else a grey-map; both null on failure. */
struct scaled_image
{
    potrace_bitmap_t* bitmap = nullptr;
    greymap* grey = nullptr;
};

/** Enlarges by s (at least 1; s x width and s x height must fit greymap_max_samples):
    linearly, with samples outside the image read as 0 and the threshold trunc(c * 255); or
    cubically, with the edge samples repeated and the threshold c * 255. With bilevel a pixel
    is set where the value is below the threshold. gm is not changed. */
scaled_image scale_linear (const greymap* gm, int s, int bilevel, double c);
scaled_image scale_cubic (const greymap* gm, int s, int bilevel, double c);

/** An output name for an input name: "-" stays "-"; otherwise the extension of the last path
    component (from its last ".") is replaced by the given one, and a name that already had it
    gets "-out" appended instead. */
std::string derive_output_name (const std::string& name, const std::string& extension);

/** The standard input or output for a null name or "-", else the named file ("rb" / "wb");
    close_stream closes only named files. */
FILE* open_input (const char* name);
FILE* open_output (const char* name);
void close_stream (FILE* stream, const char* name);
