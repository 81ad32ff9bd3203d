#include "foundation/PropertySet.h"
#include "foundation/StoredText.h"

#include <gtest/gtest.h>

TEST (StoredText, ProcessingInstructionsOnlyBeforeTheFirstElement)
{
    struct Case { const char* name; const char* text; bool readable; };
    const Case cases[] = {
        { "declaration, comment and document type", "<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE plist><?pi x?> <plist/>", true },
        { "plain element", "<plist><dict><key>a</key></dict></plist>", true },
        { "not XML at all", "strength 0.5", true },
        // The parser gives up at text before any element (a file path holding such marks).
        { "text before an element with an instruction", "/photos/<a><?odd?>t</a>.jpg", true },
        { "prolog cut short", "<?xml version=", true },
        { "instruction inside an element", "<plist><dict>\r\x03<?xml version=\"1.0\"?>\r\nk</dict></plist>", false },
        { "instruction after a comment in an element", "<a><!-- x --><?pi?>text</a>", false },
        // The parser looks for the end of "<?" after it, so "<?>" does not end it.
        { "instruction mark overlapping its end", "<?>?<\n?> <a><?p?>t</a>", false },
        { "comment mark overlapping its end", "<!-->--> <a><?p?>t</a>", false },
        { "instruction past a document type with entities", "<!DOCTYPE x [<!ENTITY a \"b\">]><x><?p?>t</x>", false },
        // Entities of the document type may name each other for ever, or a file to read.
        { "entity the document type defines", "<!DOCTYPE x [<!ENTITY a \"&a;\">]><x>&a;</x>", false },
        { "predefined entities and character numbers", "<a b=\"&amp;&LT;&#x41;\">&quot;&apos;&gt;&#65;</a>", true },
        // After a malformed character number the parser steps one character on, past the
        // end of the text when the number ends it.
        { "character number cut by the end", "<a>&#x", false },
        { "hex digits cut by the end", "<a><b>&#X2", false },
        { "decimal number without its ';'", "<a>&#65 </a>", false },
        { "empty number", "<a>&#;</a>", false },
        { "too many hex digits", "<a>&#x000000041;</a>", false },
        { "character number cut by the end in a value", "<a b=\"&#x", false },
        { "character number cut by the end inside a tag", "<a><b c&#X2", false },
        // Where the parser's reading of a tag could differ from its first '>'.
        { "'>' in a quoted value", "<a b=\"/>\"><a b=\"/>\"></a></a>", false },
        { "'<' inside a tag", "<a b='<c>'/>", false },
        { "'<' that opens no tag", "<a>1 < 2</a>", false },
        { "comment and CDATA inside", "<a><!-- <b> --><![CDATA[<c>&x]]></a>", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (isReadableXmlText (c.text), c.readable);
        if (! c.readable)
        {
            EXPECT_EQ (parseStoredXml (c.text), nullptr);
        }
    }
    // Nesting: up to the limit, with comments and self-closing elements that open nothing;
    // one level more is refused.
    juce::String nested;
    for (int i = 0; i < kDeepestStoredXml; ++i)
        nested << "<a n=\"x\"><!-- <b> --><c m='1'/>";
    EXPECT_TRUE (isReadableXmlText (nested));
    EXPECT_FALSE (isReadableXmlText (nested + "<d>"));
    EXPECT_TRUE (isReadableXmlText (nested + "</a><d>"));

    const auto xml = parseStoredXml ("<?xml version=\"1.0\"?><plist><dict/></plist>");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "plist");

    // A nested record holding such text (a damaged preset or undo step) reads as no record
    // instead of keeping the parser busy for ever.
    SxPropertySet set;
    set.setStringValue ("object0", "<plist><dict><key>a</key>\x03<?x?>b<string>1</string></dict></plist>");
    EXPECT_EQ (SxPropertySet::getNestedSet (set, "object0").getAllProperties().size(), 0);
}

TEST (StoredText, XmlFilesTheFrameworkReaderCanBeGiven)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    struct Case { const char* name; std::string bytes; bool readable; };
    const Case cases[] = {
        { "plain UTF-8", "<?xml version=\"1.0\"?><PROPERTIES/>", true },
        { "empty", "", true },
        { "broken UTF-8 ends the text", "<PROPERTIES/>\n<!--\xf0", false },
        { "UTF-8 of two, three and four bytes", "<P a=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"/>", true },
        { "a longer form of '3' in a tag name", "<PROPERTIES><VAL\xc0\xb3 a=\"1\"/></PROPERTIES>", false },
        { "a longer form of '/' of three bytes", "<P a=\"\xe0\x80\xaf\"/>", false },
        { "a surrogate", "<P a=\"\xed\xa0\x80\"/>", false },
        { "past U+10FFFF", "<P a=\"\xf4\x90\x80\x80\"/>", false },
        { "instruction inside the element", "<PROPERTIES><?x?>t</PROPERTIES>", false },
        { "UTF-16 with its byte order mark", std::string ("\xff\xfe<\0a\0/\0>\0", 10), true },
        { "a UTF-8 byte order mark alone", "\xef\xbb\xbf", true },
        { "a UTF-16 byte order mark alone", "\xff\xfe", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile ("stored.xml");
        file.replaceWithData (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (isReadableXmlFile (file), c.readable);
    }
    EXPECT_TRUE (isReadableXmlFile (folder.getChildFile ("missing.xml")));
}

// Text from file bytes reads as the framework reads it, and never beyond the bytes (the
// sanitizer build catches a read past a file holding a byte order mark alone).
TEST (StoredText, TextOfFileBytes)
{
    struct Case { const char* name; std::string bytes; juce::String text; };
    const Case cases[] = {
        { "UTF-8", "caf\xc3\xa9", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },
        { "byte order mark dropped", "\xef\xbb\xbf" "ab", "ab" },
        { "byte order mark alone", "\xef\xbb\xbf", "" },
        { "not UTF-8: Windows-1252", "caf\xe9", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) },
        { "UTF-16 little-endian", std::string ("\xff\xfeo\0k\0", 6), "ok" },
        { "empty", "", "" },
    };
    for (const auto& c : cases)
    {
        // The bytes in a block of their own size, so that a read past them is a read past the block.
        const juce::MemoryBlock bytes (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (textOfFileBytes (bytes), c.text) << c.name;
    }
}
