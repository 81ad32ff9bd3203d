/*
 * Provides the filters the PostScript channel writes through: a pass-through writer, an ASCII85
 * filter, and an LZW filter whose output is ASCII85 encoded, plus the encoders beneath them. A
 * call with a non-zero flag opens a section on first use, writing a decode header when the flag is
 * 1, and feeds the section. A call with flag 0 closes any open section and writes its bytes as
 * plain text. The section flags, the ASCII85 group state and the single LZW coder are file-level
 * globals, so only one section can be open at a time. Write counts are summed with addWritten,
 * where any -1 makes the total -1.
 */
#include "StreamEncoders.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace
{
    // Adds a count of written bytes to a running total; -1 (a failure) stays -1.
    void addWritten (int& total, int written)
    {
        total = (total < 0 || written < 0) ? -1 : total + written;
    }

    // Returns the length, or -1 on a short write; a zero or negative length writes nothing and
    // counts as 0.
    int writeBytes (FILE* stream, const void* bytes, int length)
    {
        if (length <= 0)
            return 0;
        return std::fwrite (bytes, 1, (size_t) length, stream) == (size_t) length ? length : -1;
    }

    int writeText (FILE* stream, const char* text)
    {
        return writeBytes (stream, text, (int) std::strlen (text));
    }

    //==============================================================================
    struct Ascii85
    {
        // Up to four bytes waiting to form a group; column counts characters on the current output
        // line.
        unsigned char pending[4] {};
        int count = 0;
        int column = 0;
    } a85;

    int a85Char (FILE* stream, char c)
    {
        int written = writeBytes (stream, &c, 1);
        // Lines break after every 71st character.
        if (++a85.column > 70)
        {
            addWritten (written, writeBytes (stream, "\n", 1));
            a85.column = 0;
        }
        return written;
    }

    // Missing bytes count as zero, and only n + 1 of the five digits are written, e.g. two for one
    // pending byte. A full group of four zero bytes becomes the single character z.
    int a85Group (FILE* stream, int n)
    {
        for (int i = n; i < 4; ++i)
            a85.pending[i] = 0;
        uint32_t w = ((uint32_t) a85.pending[0] << 24) | ((uint32_t) a85.pending[1] << 16)
                   | ((uint32_t) a85.pending[2] << 8) | a85.pending[3];
        if (n == 4 && w == 0)
            return a85Char (stream, 'z');

        char digits[5];
        // Base-85 digits, most significant first, each offset from '!'.
        for (int i = 4; i >= 0; --i)
        {
            digits[i] = (char) ('!' + w % 85);
            w /= 85;
        }
        int written = 0;
        for (int i = 0; i <= n; ++i)
            addWritten (written, a85Char (stream, digits[i]));
        return written;
    }

    //==============================================================================
    void freeNodes (lzw_node* list)
    {
        // Iterative: a long run of one byte makes a chain thousands of nodes deep. Each node's
        // children are spliced in front of its remaining siblings before it is freed.
        while (list != nullptr)
        {
            lzw_node* node = list;
            if (node->children != nullptr)
            {
                lzw_node* last = node->children;
                while (last->next_sibling != nullptr)
                    last = last->next_sibling;
                last->next_sibling = node->next_sibling;
                list = node->children;
            }
            else
            {
                list = node->next_sibling;
            }
            delete node;
        }
    }

    int codeWidth (unsigned int nextCode)
    {
        // The width follows the next code to be assigned: 9 bits below 512, rising to 12 bits from
        // 2048 on.
        return nextCode < 512 ? 9 : nextCode < 1024 ? 10 : nextCode < 2048 ? 11 : 12;
    }

    void putCode (lzw_state& s, unsigned int code, int width)
    {
        // Codes are packed downward from the top of the 32-bit buffer. lzw_compress drains whole
        // bytes before coding each input byte, leaving fewer than 8 bits, so the at most two codes
        // one byte adds still fit.
        s.bit_buffer |= (uint32_t) code << (32 - s.bit_count - width);
        s.bit_count += width;
    }

    // Linear search of one sibling list for the node extending the string by byte.
    lzw_node* findChild (lzw_node* list, unsigned char byte)
    {
        while (list != nullptr && list->byte != byte)
            list = list->next_sibling;
        return list;
    }

    // The new node goes to the front of list; null means the allocation failed.
    lzw_node* newNode (unsigned char byte, int code, lzw_node*& list)
    {
        auto* node = new (std::nothrow) lzw_node;
        if (node == nullptr)
            return nullptr;
        node->byte = byte;
        node->code = code;
        node->next_sibling = list;
        list = node;
        return node;
    }

    // Extends the current string by c when the dictionary holds that string. Otherwise it writes
    // the current string's code, adds the extension as a new code and restarts at c. When
    // next_code reaches 4094 the dictionary is cleared instead: clear code 256 is written and
    // codes restart at 258.
    int codeByte (lzw_state& s, unsigned char c)
    {
        if (s.current != nullptr)
        {
            if (lzw_node* child = findChild (s.current->children, c))
            {
                s.current = child;
                return 0;
            }
            putCode (s, (unsigned int) s.current->code, codeWidth (s.next_code));
            if (s.next_code < 4094)
            {
                if (newNode (c, (int) s.next_code, s.current->children) == nullptr)
                    return 1;
                ++s.next_code;
            }
            else
            {
                // next_code is advanced before the clear code's width is taken, so the clear code
                // is written at the width of one more code: 4094 becomes 4095, still 12 bits.
                ++s.next_code;
                putCode (s, 256, codeWidth (s.next_code));
                freeNodes (s.roots);
                s.roots = nullptr;
                s.next_code = 258;
            }
        }
        else
        {
            // Only the very first byte of the data finds no current string.
            putCode (s, 256, codeWidth (s.next_code));
        }

        // Single-byte strings are created on demand with the byte as their code, so codes 0 to 255
        // need no prefilled table.
        lzw_node* root = findChild (s.roots, c);
        if (root == nullptr && (root = newNode (c, c, s.roots)) == nullptr)
            return 1;
        s.current = root;
        return 0;
    }

    // Ends the data with the pending string's code and then end code 257. Data with no bytes
    // writes only a clear code, then the end code at 9 bits.
    void finishCodes (lzw_state& s)
    {
        if (s.current != nullptr)
        {
            putCode (s, (unsigned int) s.current->code, codeWidth (s.next_code));
            ++s.next_code;
            putCode (s, 257, codeWidth (s.next_code));
        }
        else
        {
            putCode (s, 256, codeWidth (s.next_code));
            s.next_code = 258;
            putCode (s, 257, 9);
        }
    }

    //==============================================================================
    bool a85SectionOpen = false;
    bool lzwSectionOpen = false;
    lzw_stream* lzwCoder = nullptr;

    void reportError (const char* what)
    {
        // With errno at zero, the ENOMEM message is printed instead.
        std::fprintf (stderr, "%s: %s\n", what, std::strerror (errno != 0 ? errno : ENOMEM));
    }

    // Runs the coder over its input, or with mode 1 to the end of the data, and writes what it
    // produces as ASCII85.
    int drainLzw (FILE* stream, int mode)
    {
        int written = 0;
        unsigned char buffer[1000];
        do
        {
            lzwCoder->output = buffer;
            lzwCoder->output_left = (int) sizeof (buffer);
            if (lzw_compress (lzwCoder, mode) != 0)
            {
                reportError ("lzw_compress");
                return -1;
            }
            addWritten (written, a85_write (stream, buffer, (int) sizeof (buffer) - lzwCoder->output_left));
        } while (lzwCoder->output_left == 0);
        return written;
    }
}

//==============================================================================
int pass_through_filter (FILE* stream, int, const char* bytes, int length)
{
    return writeBytes (stream, bytes, length);
}

int ps_flate_filter (FILE* stream, int, const char* bytes, int length)
{
    // Writes the bytes unencoded, as pass_through_filter does, whatever the flag.
    return writeBytes (stream, bytes, length);
}

int pdf_stream_filter (FILE* stream, int, const char* bytes, int length)
{
    return writeBytes (stream, bytes, length);
}

int ascii85_filter (FILE* stream, int flag, const char* bytes, int length)
{
    int written = 0;
    // Any flag other than 0 and 1 opens a section without writing the decode header.
    if (flag != 0)
    {
        if (! a85SectionOpen)
        {
            if (flag == 1)
                written = writeText (stream, "currentfile /ASCII85Decode filter cvx exec\n");
            a85_begin();
            a85SectionOpen = true;
        }
        addWritten (written, a85_write (stream, (const unsigned char*) bytes, length));
        return written;
    }
    // Plain text first closes an open section with a85_finish so the decoder sees its end marker.
    if (a85SectionOpen)
    {
        written = a85_finish (stream);
        a85SectionOpen = false;
    }
    addWritten (written, writeBytes (stream, bytes, length));
    return written;
}

int lzw_ascii85_filter (FILE* stream, int flag, const char* bytes, int length)
{
    int written = 0;
    if (flag != 0)
    {
        if (! lzwSectionOpen)
        {
            if (flag == 1)
                written = writeText (stream, "currentfile /ASCII85Decode filter /LZWDecode filter cvx exec\n");
            // Each section gets a fresh coder, freed when the section closes or is discarded.
            lzwCoder = lzw_new();
            if (lzwCoder == nullptr)
            {
                reportError ("lzw_init");
                return -1;
            }
            a85_begin();
            lzwSectionOpen = true;
        }
        // The coder reads the caller's bytes in place; drainLzw consumes all of them before
        // returning unless an error stops it.
        lzwCoder->input = (const unsigned char*) bytes;
        lzwCoder->input_left = length;
        addWritten (written, drainLzw (stream, 0));
        return written;
    }
    if (lzwSectionOpen)
    {
        // With no input left, mode 1 writes the final codes and pads the last byte, then the
        // ASCII85 trailer ends the section.
        lzwCoder->input_left = 0;
        written = drainLzw (stream, 1);
        addWritten (written, a85_finish (stream));
        lzw_free (lzwCoder);
        lzwCoder = nullptr;
        lzwSectionOpen = false;
    }
    addWritten (written, writeBytes (stream, bytes, length));
    return written;
}

void stream_filters_discard_open_section()
{
    // Forgets an open section without writing its end marker; the ASCII85 group state is reset by
    // the next a85_begin.
    a85SectionOpen = false;
    lzwSectionOpen = false;
    lzw_free (lzwCoder);
    lzwCoder = nullptr;
}

//==============================================================================
void a85_begin()
{
    // The pending bytes need no clearing, because count says how many of them are valid.
    a85.count = 0;
    a85.column = 0;
}

int a85_write (FILE* stream, const unsigned char* bytes, int length)
{
    int written = 0;
    for (int i = 0; i < length; ++i)
    {
        // Every fourth byte completes a group; the remaining 0 to 3 bytes wait for more input or
        // for a85_finish.
        a85.pending[a85.count++] = bytes[i];
        if (a85.count == 4)
        {
            addWritten (written, a85Group (stream, 4));
            a85.count = 0;
        }
    }
    return written;
}

int a85_finish (FILE* stream)
{
    int written = 0;
    // A partial group writes count + 1 characters and never the z shorthand; the ~> end marker
    // follows it.
    if (a85.count > 0)
        written = a85Group (stream, a85.count);
    a85.count = 0;
    addWritten (written, writeText (stream, "~>\n"));
    return written;
}

//==============================================================================
lzw_stream* lzw_new()
{
    // On either allocation failure nothing is left allocated and null is returned.
    auto* stream = new (std::nothrow) lzw_stream;
    if (stream == nullptr)
        return nullptr;
    stream->state = new (std::nothrow) lzw_state;
    if (stream->state == nullptr)
    {
        delete stream;
        return nullptr;
    }
    return stream;
}

// Moves whole bytes from the bit buffer to output before coding each input byte, and returns 0
// with output_left at 0 when the output fills, leaving input for the next call. Mode 1 writes the
// end codes once and sets finished; every later call only flushes the remaining bits.
int lzw_compress (lzw_stream* stream, int mode)
{
    lzw_state& s = *stream->state;
    if (! s.finished)
    {
        for (;;)
        {
            while (s.bit_count >= 8)
            {
                if (stream->output_left <= 0)
                    return 0;
                *stream->output++ = (unsigned char) (s.bit_buffer >> 24);
                --stream->output_left;
                s.bit_buffer <<= 8;
                s.bit_count -= 8;
            }
            if (stream->input_left <= 0)
                break;
            // 1 means a dictionary node could not be allocated.
            if (codeByte (s, *stream->input) != 0)
                return 1;
            ++stream->input;
            --stream->input_left;
        }
    }
    if (mode == 1 && ! s.finished)
    {
        s.finished = 1;
        finishCodes (s);
    }
    if (s.finished)
    {
        while (s.bit_count > 0 && stream->output_left > 0)
        {
            *stream->output++ = (unsigned char) (s.bit_buffer >> 24);
            --stream->output_left;
            s.bit_buffer <<= 8;
            // A partial last byte is padded with the zero bits the earlier shifts left behind.
            s.bit_count = s.bit_count > 8 ? s.bit_count - 8 : 0;
        }
    }
    return 0;
}

void lzw_free (lzw_stream* stream)
{
    if (stream == nullptr)
        return;
    if (stream->state != nullptr)
        freeNodes (stream->state->roots);
    delete stream->state;
    delete stream;
}
