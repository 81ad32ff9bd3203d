#pragma once

#include <cstdint>
#include <cstdio>

/** Stream filters between the PostScript and PDF writers and their file, and the ASCII85 and
    LZW coders behind them.

    A stream filter takes (stream, flag, bytes, length) and returns the number of bytes it wrote
    to the stream, or -1 when writing or coding failed. Flag 1 asks for encoding (the text
    belongs to a compressible section, opened by the first such write); flag 0 asks for plain
    output, and a section still open is closed first. One section of one filter is open at a
    time in the process. */
using stream_filter = int (*) (FILE* stream, int flag, const char* bytes, int length);

/** Writes the bytes unchanged. */
int pass_through_filter (FILE* stream, int flag, const char* bytes, int length);

/** PostScript level 3 and PDF page compression: the text passes through unchanged and no
    filter is announced. */
int ps_flate_filter (FILE* stream, int flag, const char* bytes, int length);
int pdf_stream_filter (FILE* stream, int flag, const char* bytes, int length);

/** ASCII85 sections, introduced by a line that makes a PostScript reader decode them. */
int ascii85_filter (FILE* stream, int flag, const char* bytes, int length);

/** LZW-coded sections written as ASCII85 text (PostScript level 2). */
int lzw_ascii85_filter (FILE* stream, int flag, const char* bytes, int length);

/** Drops a section left open by a document that was abandoned half-way, without writing
    anything, so that it cannot spill into the next document. */
void stream_filters_discard_open_section();

//==============================================================================
/** ASCII85 (the PostScript ASCII85Decode form): lines of 71 characters, "z" for a full group
    of zero bytes, "~>" and a newline at the end. The writers return the characters written,
    or -1 when the stream failed. */
void a85_begin();
int a85_write (FILE* stream, const unsigned char* bytes, int length);
int a85_finish (FILE* stream);

//==============================================================================
/** LZW coding as the PostScript LZWDecode filter reads it with its default early change:
    code 256 clears the table, 257 ends the data, 258 and up are strings; 9 to 12 bits a code.
    The table starts over with a clear code after code 4093. */
struct lzw_node
{
    unsigned char byte = 0;
    int code = 0;
    lzw_node* children = nullptr;
    lzw_node* next_sibling = nullptr;
};

struct lzw_state
{
    unsigned int next_code = 258;
    lzw_node* roots = nullptr;
    lzw_node* current = nullptr;
    uint32_t bit_buffer = 0;    // pending bits, the oldest at the top
    int bit_count = 0;
    int finished = 0;
};

struct lzw_stream
{
    const unsigned char* input = nullptr;
    int input_left = 0;
    unsigned char* output = nullptr;
    int output_left = 0;
    lzw_state* state = nullptr;
};

/** A new coder, or null when memory ran out. */
lzw_stream* lzw_new();

/** Consumes input as far as the output space allows (mode 0), and with mode 1 also ends the
    data and moves out the last bits. Returns 0, or 1 when memory for the table ran out. */
int lzw_compress (lzw_stream* stream, int mode);

void lzw_free (lzw_stream* stream);
