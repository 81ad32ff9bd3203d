#include "TraceTestSupport.h"

#include "painting/trace_output/StreamEncoders.h"

#include <gtest/gtest.h>

#include <random>

using namespace tracetest;

namespace
{
    std::string bytesText (std::initializer_list<int> bytes)
    {
        std::string text;
        for (int b : bytes)
            text.push_back ((char) b);
        return text;
    }

    std::string ascii85Of (const std::string& bytes)
    {
        return capture ([&] (FILE* f)
        {
            a85_begin();
            a85_write (f, reinterpret_cast<const unsigned char*> (bytes.data()), (int) bytes.size());
            return a85_finish (f);
        });
    }

    const char* const lzwHeader = "currentfile /ASCII85Decode filter /LZWDecode filter cvx exec\n";
}

TEST (Ascii85, WorkedGroups)
{
    const struct { std::string bytes; const char* text; } cases[] = {
        { bytesText ({ 0, 0, 0, 0 }), "z~>\n" },     // a full zero group
        { bytesText ({ 0 }), "!!~>\n" },             // a partial group is never "z"
        { "Man", "9jqo~>\n" },
        { bytesText ({ 0x80, 0x40, 0x40 }), "J3Z@~>\n" },
        { "", "~>\n" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ascii85Of (c.bytes), c.text) << c.text;
}

TEST (Ascii85, LinesHoldSeventyOneCharacters)
{
    // 13 groups of five characters, a "z", and one more group: exactly 71 characters, so the
    // end mark starts a line of its own.
    std::string bytes;
    for (int i = 0; i < 13 * 4; ++i)
        bytes.push_back ((char) (i + 1));
    bytes += bytesText ({ 0, 0, 0, 0, 9, 9, 9, 9 });
    auto lines = linesOf (ascii85Of (bytes));
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].size(), 71u);
    EXPECT_EQ (lines[1], "~>");

    bytes += "xyzw";   // five more characters move to the second line
    lines = linesOf (ascii85Of (bytes));
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].size(), 71u);
    EXPECT_EQ (lines[1].size(), 7u);
    EXPECT_EQ (decodeAscii85 (lines[0] + lines[1]), bytes);
}

TEST (StreamFilters, SectionsOpenOnCompressibleTextAndCloseOnPlainText)
{
    int written = 0;
    const std::string empty = capture ([&] (FILE* f)
    {
        written = lzw_ascii85_filter (f, 1, "", 0);
        written += lzw_ascii85_filter (f, 0, "%%EOF\n", 6);
        return 0;
    });
    // An empty section: codes 256 and 257 with nine bits each, three bytes.
    EXPECT_EQ (empty, std::string (lzwHeader) + "J3Z@~>\n%%EOF\n");
    EXPECT_EQ (written, (int) empty.size());

    const std::string plain = capture ([&] (FILE* f)
    {
        ascii85_filter (f, 1, "Man", 3);
        ascii85_filter (f, 1, "Man", 3);
        return ascii85_filter (f, 0, "end\n", 4);
    });
    EXPECT_EQ (plain, "currentfile /ASCII85Decode filter cvx exec\n9jqp6@;Z~>\nend\n");

    for (auto filter : { pass_through_filter, ps_flate_filter, pdf_stream_filter })
        EXPECT_EQ (capture ([&] (FILE* f) { return filter (f, 1, "abc", 3) + filter (f, 0, "d", 1); }), "abcd");
}

TEST (StreamFilters, LzwRoundTripsThroughTheTableResets)
{
    // Random bytes add a string per code, so the table fills and starts over several times;
    // a long run of one byte builds a chain thousands of strings deep.
    std::mt19937 random (7);
    std::string input;
    for (int i = 0; i < 30000; ++i)
        input.push_back ((char) (random() % 200));
    input.append (20000, 'a');
    input += "the end";

    const std::string text = capture ([&] (FILE* f)
    {
        for (size_t at = 0; at < input.size(); at += 1500)
            lzw_ascii85_filter (f, 1, input.data() + at, (int) std::min<size_t> (1500, input.size() - at));
        return lzw_ascii85_filter (f, 0, "", 0);
    });
    ASSERT_EQ (text.rfind (lzwHeader, 0), 0u);
    const std::string coded = decodeAscii85 (text.substr (std::string (lzwHeader).size()));
    const LzwDecoded decoded = decodeLzw (coded);
    EXPECT_TRUE (decoded.wellFormed);
    EXPECT_GE (decoded.clearCodes, 3);   // the first code, then at least two resets
    EXPECT_TRUE (decoded.data == input);
    EXPECT_LT (coded.size(), input.size());
}

TEST (StreamFilters, WriteFailuresAreReported)
{
    FILE* full = std::fopen ("/dev/full", "w");
    ASSERT_NE (full, nullptr);
    std::setvbuf (full, nullptr, _IONBF, 0);
    EXPECT_EQ (pass_through_filter (full, 1, "abc", 3), -1);
    EXPECT_EQ (lzw_ascii85_filter (full, 1, "abc", 3), -1);
    EXPECT_EQ (lzw_ascii85_filter (full, 0, "", 0), -1);
    std::fclose (full);
}
