#pragma once

#include "Greymap.h"

#include <potracelib.h>

#include <cstdio>

/** Readers of the tracer's input images (PNM P1 to P6, plain and raw, and Windows/OS2 BMP)
    into a tracing bitmap (dark pixels become foreground by a threshold) or a grey-map; several
    images may follow each other in one stream. Also the raw PBM writer and a text preview.

    The bitmap is the library's own potrace_bitmap_t: row 0 at the bottom, the leftmost pixel of
    a word in its most significant bit, words of the library's potrace_word width.

    Reader results: 0 an image was read; 1 the stream ended inside the pixel data (the image
    so far is returned, the rest clear); -1 memory ran out or the image is larger than
    greymap_max_samples; -2 format error, the reason in bitmap_read_error or
    greymap_read_error; -3 nothing but white space and comments (no more images); -4 no known
    magic. On -1 and -2 nothing is returned and everything allocated is freed. */

/** The width in bits of the library's bitmap word. */
constexpr int bitmap_word_bits = (int) (sizeof (potrace_word) * 8);

/** A new bitmap with every bit clear, or null for a size of 0 or less, one over
    greymap_max_samples, or when memory ran out. */
potrace_bitmap_t* bitmap_new (int width, int height);
void bitmap_free (potrace_bitmap_t* bm);
void bitmap_clear (potrace_bitmap_t* bm, int c);

bool bitmap_get (const potrace_bitmap_t* bm, int x, int y);
void bitmap_set (potrace_bitmap_t* bm, int x, int y, bool value);

extern const char* bitmap_read_error;
extern const char* greymap_read_error;

/** Reads the next image; threshold (0 to 1) is the black level. */
int bitmap_read (FILE* stream, double threshold, potrace_bitmap_t** bitmap);
int greymap_read (FILE* stream, greymap** gm);

/** Raw PBM, top row first, padding bits clear. Returns 0, or 1 when the stream failed. */
int bitmap_write_pbm (FILE* stream, const potrace_bitmap_t* bm);

/** A text preview of at most 79 columns: "*" where any pixel of a block is set. Returns 0. */
int bitmap_print (FILE* stream, const potrace_bitmap_t* bm);

//==============================================================================
/** Character readers. A comment is "#" up to the end of its line. read_ws_char skips white
    space and comments and returns the next character (EOF at the end); read_number skips
    everything up to a digit and returns the number, -1 at the end of the stream or -2 for a
    number beyond the int range; read_bit returns the next "0" or "1" as 0 or 1, or -1. */
int read_ws_char (FILE* stream);
int read_number (FILE* stream);
int read_bit (FILE* stream);

/** BMP reading steps; each counts the bytes it consumes (the file position since the image's
    start and the byte count of the current row) and returns 0, or 1 at the end of the stream.
    bmp_read_int reads n little-endian bytes; bmp_pad skips a row's padding to four bytes;
    bmp_forward skips bytes until the file position reaches p. */
int bmp_read_int (FILE* stream, int n, unsigned int* value);
void bmp_pad_reset();
int bmp_pad (FILE* stream);
int bmp_forward (FILE* stream, unsigned int p);
