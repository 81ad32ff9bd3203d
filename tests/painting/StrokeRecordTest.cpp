/*
 * Tests the stroke record's defaults and its save and load through a nested property set, and the
 * forms a stored point list can take. loadPointList accepts three of them: a base64 binary block
 * (a little-endian count followed by float pairs), a nested set of Count and Item=NValueX/Y keys,
 * and plist text. That text is either read directly by loadPlainNestedPointList or handed on to
 * the guarded XML parse. The plain reader and the guarded parse are checked to agree, on listed
 * cases and on randomly built texts. Missing, malformed or deeply nested input must leave a stroke
 * or crease as it was, or the list empty. Rescale is checked to map points and diameter.
 */
#include "painting/SxStroke.h"

#include "foundation/ImagePersistence.h"
#include "foundation/StoredText.h"
#include "painting/PaperCreases.h"
#include "tests/support/PlistText.h"

#include <gtest/gtest.h>
#include <limits>
#include <cstring>

namespace
{
    // Every field is compared with exact equality, since the save and load paths tested here must
    // give back the very same values.
    void expectSameStroke (const SxStroke& a, const SxStroke& b)
    {
        ASSERT_EQ (a.mLine.size(), b.mLine.size());
        for (size_t i = 0; i < a.mLine.size(); ++i)
        {
            EXPECT_EQ (a.mLine[i].x, b.mLine[i].x) << i;
            EXPECT_EQ (a.mLine[i].y, b.mLine[i].y) << i;
        }
        EXPECT_EQ (a.mColor, b.mColor);
        EXPECT_EQ (a.mOpacity, b.mOpacity);
        EXPECT_EQ (a.mDiameter, b.mDiameter);
        EXPECT_EQ (a.mSoftness, b.mSoftness);
        EXPECT_EQ (a.strokeStyle, b.strokeStyle);
    }

    /** A set holding "mLine" as the stored block of the given bytes. */
    SxPropertySet setWithBlock (const std::vector<uint8_t>& bytes)
    {
        SxPropertySet set;
        set.setStringValue ("mLine", juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding());
        return set;
    }

    // Builds the binary form: the count as four little-endian bytes, then each value's float bits,
    // little-endian. Values are given flat as x, y pairs, so blockOf (3, six floats) is 4 + 24 =
    // 28 bytes, and an odd trailing value leaves four extra bytes.
    std::vector<uint8_t> blockOf (int32_t count, std::initializer_list<float> values)
    {
        std::vector<uint8_t> bytes (4 + 4 * values.size());
        for (int i = 0; i < 4; ++i)
            bytes[(size_t) i] = (uint8_t) ((uint32_t) count >> (8 * i));
        size_t at = 4;
        for (float v : values)
        {
            uint32_t bits;
            // Copying the bytes reads the float's bit pattern without breaking aliasing rules.
            std::memcpy (&bits, &v, 4);
            for (int i = 0; i < 4; ++i)
                bytes[at++] = (uint8_t) (bits >> (8 * i));
        }
        return bytes;
    }
}

TEST (StrokeRecord, Defaults)
{
    const SxStroke plain;
    EXPECT_TRUE (plain.mLine.empty());
    EXPECT_EQ (plain.mColor, 0xFFFFFFFFu);
    EXPECT_EQ (plain.mOpacity, 1.0f);
    EXPECT_EQ (plain.mDiameter, 10.0f);
    EXPECT_EQ (plain.mSoftness, 1.0f);
    EXPECT_EQ (plain.strokeStyle, 0);

    // The three-argument constructor sets only line, colour and opacity; diameter, softness and
    // style keep the same defaults as a plain stroke.
    const SxStroke given ({ { 1, 2 }, { 3, 4 } }, 0x11223344u, 0.25f);
    EXPECT_EQ (given.mLine.size(), 2u);
    EXPECT_EQ (given.mColor, 0x11223344u);
    EXPECT_EQ (given.mOpacity, 0.25f);
    EXPECT_EQ (given.mDiameter, 10.0f);
    EXPECT_EQ (given.mSoftness, 1.0f);
    EXPECT_EQ (given.strokeStyle, 0);
}

TEST (StrokeRecord, StoredFormAndRoundTrip)
{
    // Half-transparent red: bytes A 128, R 255, G 0, B 0.
    SxStroke stroke ({ { 1.5f, -2.0f }, { 1000.25f, 3.0f }, { 0.0f, 1e-3f } }, 0x0000FF80u, 0.5f);
    stroke.mDiameter = 12.5f;
    stroke.mSoftness = 0.25f;
    stroke.strokeStyle = 1;

    SxPropertySet outer;
    // The stroke is saved as a nested set under "stroke" inside outer, which getNestedSet reads
    // back.
    stroke.saveToPropertySet (outer, "stroke");
    SxPropertySet nested = SxPropertySet::getNestedSet (outer, "stroke");
    const juce::StringArray expectedKeys { "mLine", "mColor.red", "mColor.green", "mColor.blue", "mColor.alpha",
                                           "mOpacity", "mDiameter", "mSoftness", "strokeStyle" };
    // Comparing against a StringArray checks the key order as well as the names; the colour is
    // stored as four separate integer channels.
    EXPECT_EQ (nested.getAllProperties().getAllKeys(), expectedKeys);
    EXPECT_EQ (nested.getIntValue ("mColor.red"), 255);
    EXPECT_EQ (nested.getIntValue ("mColor.green"), 0);
    EXPECT_EQ (nested.getIntValue ("mColor.blue"), 0);
    EXPECT_EQ (nested.getIntValue ("mColor.alpha"), 128);

    // Three points: count 3 and six little-endian floats, 28 bytes.
    const juce::MemoryBlock block = decodeStoredBlock (nested.getValue ("mLine"));
    const std::vector<uint8_t> expectedBlock = blockOf (3, { 1.5f, -2.0f, 1000.25f, 3.0f, 0.0f, 1e-3f });
    ASSERT_EQ (block.getSize(), 28u);
    EXPECT_EQ (std::memcmp (block.getData(), expectedBlock.data(), 28), 0);

    SxStroke loaded;
    loaded.loadFromPropertySet (outer, "stroke");
    expectSameStroke (loaded, stroke);

    // Loading replaces every field: copy's changed diameter of 3 is overwritten by the fresh
    // stroke's 10.
    SxStroke fresh, copy;
    fresh.saveToPropertySet (outer, "fresh");
    copy.mDiameter = 3.0f;
    copy.loadFromPropertySet (outer, "fresh");
    expectSameStroke (copy, fresh);
}

TEST (StrokeRecord, MissingKeysAndValues)
{
    SxStroke stroke ({ { 7, 8 } }, 0x01020304u, 0.75f);
    stroke.mDiameter = 33.0f;
    const SxStroke before = stroke;

    SxPropertySet outer;
    outer.setStringValue ("text", "not a nested set");
    // Neither an absent key nor a key holding text that is not a nested set changes any field.
    stroke.loadFromPropertySet (outer, "absent");
    stroke.loadFromPropertySet (outer, "text");
    expectSameStroke (stroke, before);

    // A nested record with only a style: everything else takes the loader's defaults.
    SxPropertySet nested;
    nested.setIntValue ("strokeStyle", 1);
    SxPropertySet::setNestedSet (outer, "sparse", nested);
    stroke.loadFromPropertySet (outer, "sparse");
    EXPECT_TRUE (stroke.mLine.empty());
    EXPECT_EQ (stroke.mColor, 0xFFFFFFFFu);
    EXPECT_EQ (stroke.mOpacity, 1.0f);
    EXPECT_EQ (stroke.mDiameter, 50.0f); // not the constructor's 10
    EXPECT_EQ (stroke.mSoftness, 1.0f);
    EXPECT_EQ (stroke.strokeStyle, 1);

    // Colour values that do not fit a byte are limited to it.
    nested.setIntValue ("mColor.red", 300);
    nested.setIntValue ("mColor.alpha", -5);
    SxPropertySet::setNestedSet (outer, "odd", nested);
    stroke.loadFromPropertySet (outer, "odd");
    EXPECT_EQ (stroke.mColor, 0xFFFFFF00u);
}

TEST (StrokeRecord, DeeplyNestedValuesReadAsNoRecord)
{
    // Each reader of a nested record (stroke, its line, a crease) is given a value nested far
    // deeper than any record: it reads as none, as text that is not XML does.
    SxPropertySet outer;
    outer.setStringValue ("deep", deeplyNestedXml (400000));

    SxStroke stroke ({ { 7, 8 } }, 0x01020304u, 0.75f);
    const SxStroke before = stroke;
    stroke.loadFromPropertySet (outer, "deep");
    expectSameStroke (stroke, before);

    PointList line { { 1, 2 } };
    loadPointList (line, outer, "deep");
    // Unlike the stroke and crease loaders, which keep their old fields, loadPointList empties the
    // list when it reads no record.
    EXPECT_TRUE (line.empty());

    SxCreaseData crease;
    crease.mDepth = 3.0f;
    crease.loadFromPropertySet (outer, "deep");
    EXPECT_EQ (crease.mDepth, 3.0f);
}

TEST (PointListForms, NestedForm)
{
    // Each case stores Count and the listed values in a nested set under "mLine" and gives the
    // points loadPointList must produce; an item with no stored X or Y reads that coordinate as 0.
    struct Case { int count; std::vector<std::pair<const char*, float>> values; std::vector<FloatPoint> expected; };
    const Case cases[] = {
        // "Count" 2 and only item 0's x present: (that value, 0) and (0, 0).
        { 2, { { "Item=0ValueX", 4.5f } }, { { 4.5f, 0 }, { 0, 0 } } },
        { 2, { { "Item=0ValueX", 1 }, { "Item=0ValueY", 2 }, { "Item=1ValueX", 3 }, { "Item=1ValueY", 4 } },
             { { 1, 2 }, { 3, 4 } } },
        { 0, { { "Item=0ValueX", 1 } }, {} },
        { -3, {}, {} },
        // The count is honoured whatever the set holds: 5 with one stored value gives 5.
        { 5, { { "Item=0ValueX", 9 } }, { { 9, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { 3, {}, { { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        // Absurd counts, beyond the fixed bound, are refused.
        { kMaxNestedPointCount + 1, { { "Item=0ValueX", 9 } }, {} },
        { 2000000000, { { "Item=0ValueX", 9 } }, {} },
        { std::numeric_limits<int>::min(), {}, {} },
    };
    for (const auto& c : cases)
    {
        SxPropertySet nested;
        nested.setIntValue ("Count", c.count);
        for (const auto& [key, value] : c.values)
            nested.setDoubleValue (key, value);
        SxPropertySet set;
        SxPropertySet::setNestedSet (set, "mLine", nested);

        // The starting point (99, 99) shows that the list is replaced, even when the result is
        // empty.
        PointList list { { 99, 99 } };
        loadPointList (list, set, "mLine");
        ASSERT_EQ (list.size(), c.expected.size()) << c.count;
        for (size_t i = 0; i < list.size(); ++i)
        {
            EXPECT_EQ (list[i].x, c.expected[i].x);
            EXPECT_EQ (list[i].y, c.expected[i].y);
        }
    }
}

TEST (PointListForms, NestedFormOfManyPointsInAnyOrder)
{
    // Keys last to first with "Count" at the end, a repeat whose later value wins and keys
    // that only look like items: every point is found, in one pass over the record.
    constexpr int count = 1 << 12;
    std::vector<std::pair<juce::String, juce::String>> pairs;
    // Points are written last to first, Y before X, so the reader cannot rely on key order.
    for (int i = count - 1; i >= 0; --i)
    {
        pairs.emplace_back ("Item=" + juce::String (i) + "ValueY", juce::String (-i));
        pairs.emplace_back ("Item=" + juce::String (i) + "ValueX", juce::String (i) + ".5");
    }
    // The later "Item=7ValueX" of 70 overrides the earlier 7.5. "Item=01ValueX", "Item=-1ValueY"
    // and the lowercase "Valuex" are not item keys and must change nothing; Count comes last.
    pairs.emplace_back ("Item=7ValueX", "70");
    pairs.emplace_back ("Item=01ValueX", "123");
    pairs.emplace_back ("Item=-1ValueY", "123");
    pairs.emplace_back ("Item=3Valuex", "123");
    pairs.emplace_back ("Count", juce::String (count));
    SxPropertySet set;
    // plistTextOf turns the pairs into plist text, so the plist text form is read rather than the
    // nested-set form.
    set.setStringValue ("mLine", plistTextOf (pairs));

    PointList list;
    loadPointList (list, set, "mLine");
    std::vector<float> xs, ys, expectedXs, expectedYs;
    for (int i = 0; i < count; ++i)
    {
        expectedXs.push_back (i == 7 ? 70.0f : (float) i + 0.5f);
        expectedYs.push_back ((float) -i);
    }
    for (const auto& p : list)
    {
        xs.push_back (p.x);
        ys.push_back (p.y);
    }
    // Whole vectors are compared in one expectation, so a mismatch among 4096 points is reported
    // once, with the list size.
    EXPECT_TRUE (xs == expectedXs && ys == expectedYs) << list.size() << " points";
}

namespace
{
    /** The points as bits, so that two readers giving the same NaN compare equal. */
    std::vector<std::pair<uint32_t, uint32_t>> bitsOf (const PointList& list)
    {
        std::vector<std::pair<uint32_t, uint32_t>> bits;
        for (const auto& p : list)
        {
            uint32_t x, y;
            std::memcpy (&x, &p.x, 4);
            std::memcpy (&y, &p.y, 4);
            bits.emplace_back (x, y);
        }
        return bits;
    }

    /** The points of the tree the guarded parse gives, the road loadPointList takes for every
        text the plain reader hands on; none when it gives no tree (not XML, or text it
        refuses). */
    PointList pointsOfGuardedParse (const juce::String& text, bool* parsed = nullptr)
    {
        PointList list;
        const auto xml = parseStoredXml (text);
        // A null tree gives no points; parsed, when asked for, reports whether a tree came back.
        if (xml != nullptr)
            loadNestedPointList (list, *xml);
        if (parsed != nullptr)
            *parsed = xml != nullptr;
        return list;
    }

    PointList pointsOfStoredText (const juce::String& text)
    {
        SxPropertySet set;
        set.setStringValue ("mLine", text);
        // The starting point (99, 99) shows whether loadPointList replaced the list even when the
        // text yields nothing.
        PointList list { { 99, 99 } };
        loadPointList (list, set, "mLine");
        return list;
    }
}

TEST (PointListForms, PlainPlistTextReadsAsItsElementTree)
{
    // Every record, whether read straight from its text (plain) or through the guarded parse
    // (the rest), gives the points of the guarded parse's tree, and those are the ones listed.
    const juce::String pair2 = "<key>Count</key><string>2</string>";
    struct Case { const char* name; juce::String text; bool plain; std::vector<FloatPoint> expected; };
    // plain says whether loadPlainNestedPointList accepts the text itself. In the numbers case,
    // Count " 3.9xyz" reads as 3, trailing letters are ignored, a blank reads as 0 and "inf" as
    // infinity. Count 4294967297 is 2^32 + 1, which wraps to 1 and gives one point.
    const Case cases[] = {
        { "compact", "<plist><dict>" + pair2 + "<key>Item=1ValueY</key><string>4</string>"
                     "<key>Item=0ValueX</key><string>1.5</string></dict></plist>", true, { { 1.5f, 0 }, { 0, 4 } } },
        { "prolog, attributes and white space",
          "\r\n <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" [<!ELEMENT a ANY>]>\n"
          "<plist version = '1.0'\tx=\"?/=\">\r\n  <dict>\n    <key>Count</key>\n    <integer>1</integer>\n"
          "    <key>Item=0ValueY</key> <real>-2.5</real>\n  </dict>\n</plist>\n", true, { { 0, -2.5f } } },
        { "repeats: the later wins, Count too",
          "<plist><dict><key>Count</key><string>9</string><key>Item=0ValueX</key><string>1</string>" + pair2
          + "<key>Item=0ValueX</key><string>3</string></dict></plist>", true, { { 3, 0 }, { 0, 0 } } },
        { "numbers as the framework reads them",
          "<plist><dict><key>Count</key><string> 3.9xyz</string><key>Item=0ValueX</key><string>-1.5e2</string>"
          "<key>Item=0ValueY</key><string>  +7.25</string><key>Item=1ValueX</key><string>1E-3</string>"
          "<key>Item=1ValueY</key><string>2.5kg</string><key>Item=2ValueX</key><string>inf</string>"
          "<key>Item=2ValueY</key><string> </string></dict></plist>",
          true, { { -150, 7.25f }, { 1e-3f, 2.5f }, { std::numeric_limits<float>::infinity(), 0 } } },
        { "keys that are not items", "<plist><dict>" + pair2 + "<key> Item=0ValueX</key><string>1</string>"
          "<key>Item=00ValueX</key><string>1</string><key>Item=1Valuey</key><string>1</string>"
          "<key></key><string>1</string><key>count</key><string>5</string></dict></plist>", true, { { 0, 0 }, { 0, 0 } } },
        { "Count beyond the bound", "<plist><dict><key>Count</key><string>1048577</string>"
          "<key>Item=0ValueX</key><string>1</string></dict></plist>", true, {} },
        { "Count beyond an int, wrapped as the framework reads it",
          "<plist><dict><key>Count</key><string>4294967297</string></dict></plist>", true, { { 0, 0 } } },
        { "no pairs", "<plist><dict></dict></plist>", true, {} },
        // Handed to the framework's parser.
        { "entity", "<plist><dict>" + pair2 + "<key>Item=1Value&#89;</key><string>6&amp;</string></dict></plist>",
          false, { { 0, 0 }, { 0, 6 } } },
        { "CDATA", "<plist><dict>" + pair2 + "<key>Item=0ValueX</key><string><![CDATA[4.5]]></string></dict></plist>",
          false, { { 4.5f, 0 }, { 0, 0 } } },
        { "comment", "<plist><dict>" + pair2 + "<!-- c --><key>Item=0ValueX</key><string>4.5</string></dict></plist>",
          false, { { 4.5f, 0 }, { 0, 0 } } },
        { "attribute on a value", "<plist><dict>" + pair2 + "<key>Item=0ValueX</key><string a=\"1\">5</string>"
          "</dict></plist>", false, { { 5, 0 }, { 0, 0 } } },
        { "other value tag and end tag", "<plist><dict>" + pair2 + "<key>Item=0ValueX</key><date>5</wrong>"
          "</dict></plist>", false, { { 5, 0 }, { 0, 0 } } },
        { "value in a value", "<plist><dict>" + pair2 + "<key>Item=0ValueX</key><string><real>5</real></string>"
          "<key>Item=1ValueX</key><real>6</real></dict></plist>", false, { { 5, 0 }, { 6, 0 } } },
        { "value left open", "<plist><dict><key>Count</key><string><real>1</real><key>Item=0ValueX</key>"
          "<string>5</string></dict></plist>", false, {} },
        { "empty element", "<plist><dict>" + pair2 + "<key>Item=0ValueX</key><string/><key>Item=0ValueY</key>"
          "<string>5</string></dict></plist>", false, { { 0, 5 }, { 0, 0 } } },
        { "odd last key", "<plist><dict><key>Item=0ValueX</key><string>5</string><key>Count</key></dict></plist>",
          false, {} },
        { "carriage return in a value", "<plist><dict><key>Count</key><string>1\r</string></dict></plist>",
          false, { { 0, 0 } } },
        { "text in the dict", "<plist><dict>x" + pair2 + "</dict></plist>", false, {} },
        { "other root and trailing text", "<record><dict>" + pair2 + "</dict></record> tail", false, { { 0, 0 }, { 0, 0 } } },
        { "'>' in an attribute", "<plist a=\">\"><dict>" + pair2 + "</dict></plist>", false, {} },
        { "'<' in an attribute, and a comment", "<plist a='<'><dict>" + pair2 + "<!----></dict></plist>", false, {} },
        { "beyond ASCII in the declaration and an attribute",
          juce::String::fromUTF8 ("<?xml x=\"\xc3\xa9\"?><plist a='\xc3\xa9'><dict>") + pair2 + "</dict></plist>",
          false, { { 0, 0 }, { 0, 0 } } },
        { "truncated", "<plist><dict>" + pair2 + "<key>Item=0ValueX</key><string>5", false, {} },
        { "truncated before the end tag", "<plist><dict>" + pair2 + "</dict>", false, {} },
    };
    // Four checks per case. The plain reader's acceptance must match the flag, and loadPointList
    // on the stored text must equal the guarded parse. An accepted plain result must equal it bit
    // for bit, while a refused text leaves plain empty, clearing its (99, 99). The tree must give
    // the listed points.
    for (const auto& c : cases)
    {
        PointList plain { { 99, 99 } };
        EXPECT_EQ (loadPlainNestedPointList (plain, c.text), c.plain) << c.name;
        const auto viaTree = bitsOf (pointsOfGuardedParse (c.text));
        EXPECT_EQ (bitsOf (pointsOfStoredText (c.text)), viaTree) << c.name;
        if (c.plain)
            EXPECT_EQ (bitsOf (plain), viaTree) << c.name;
        else
            EXPECT_TRUE (plain.empty()) << c.name;
        EXPECT_EQ (viaTree, bitsOf (c.expected)) << c.name;
    }
}

TEST (PointListForms, PlainAndParsedReadersAgreeOnMixedPieces)
{
    // Records put together from pieces that the plain reader takes and pieces it hands on,
    // the plist element's attributes drawn as well, cut short at random: the guarded parse
    // that loadPointList falls back to takes every text the plain reader takes, and gives the
    // same points.
    const char* const pieces[] = { "<key>Count</key><string>3</string>", "<key>Item=0ValueX</key><string>1.5</string>",
                                   "<key>Item=2ValueY</key><real>-4e1</real>", "<key>Item=1ValueX</key><integer>7</integer>",
                                   "<key>Item=0ValueX</key><string> 2 </string>", " \n\t", "\r\n",
                                   "<key>Item=1ValueY</key><string>&lt;</string>", "<!---->", "<key>Count</key>",
                                   "<string>8</string>", "<key>Item=1ValueY</key><string>5</strin>", "&amp;", "x" };
    const char* const gaps[] = { " ", "", "\t", "\n  ", "\r\n", "\f" };
    const char* const attributeNames[] = { "a", "version", "x:y", "_1", "a-b.c", "9", "", "&amp;", "<b" };
    const juce::String attributeValues[] = { "1.0", "", " ", "<", ">", "<>", "?>", "<?x?>", "<!---->", "&amp;", "&",
                                             "&#60;", "/", "=", "'", "\"", "x y", juce::String::fromUTF8 ("\xc3\xa9") };
    // The fixed seed 63 makes the 20000 texts the same on every run, so a failure reproduces.
    juce::Random random (63);
    const auto pick = [&random] (const auto& array) { return array[random.nextInt ((int) std::size (array))]; };
    int plainOnes = 0, plainWithAttributes = 0;
    for (int round = 0; round < 20000; ++round)
    {
        juce::String text = random.nextBool() ? "<?xml version=\"1.0\"?> <plist" : "<plist";
        const int attributes = random.nextInt (4);
        for (int n = attributes; n > 0; --n)
        {
            // One attribute in eight gets no quote; the rest get double or single quotes at even
            // odds.
            const juce::String quote = random.nextInt (8) == 0 ? "" : random.nextBool() ? "\"" : "'";
            text << pick (gaps) << pick (attributeNames) << (random.nextInt (4) == 0 ? pick (gaps) : "")
                 << (random.nextInt (10) == 0 ? "" : "=") << (random.nextInt (4) == 0 ? pick (gaps) : "")
                 << quote << (random.nextBool() ? juce::String ("1.0") : pick (attributeValues)) << quote;
        }
        text << (random.nextBool() ? "" : pick (gaps)) << (random.nextInt (10) == 0 ? "/>" : ">") << "<dict>";
        for (int n = random.nextInt (6); n > 0; --n)
            text << pieces[random.nextInt ((int) std::size (pieces))];
        text << "</dict></plist>";
        // One text in four is cut at a random length, anywhere from empty to whole.
        if (random.nextInt (4) == 0)
            text = text.substring (0, random.nextInt (text.length() + 1));

        PointList plain;
        // Only texts the plain reader accepts are compared; the property is that the guarded parse
        // accepts each of them and agrees.
        if (! loadPlainNestedPointList (plain, text))
            continue;
        ++plainOnes;
        plainWithAttributes += attributes > 0 ? 1 : 0;
        bool parsed = false;
        const auto guarded = pointsOfGuardedParse (text, &parsed);
        ASSERT_TRUE (parsed) << text;
        ASSERT_EQ (bitsOf (plain), bitsOf (guarded)) << text;
    }
    // These thresholds confirm that the random mix reached the plain reader often enough, with
    // attributes, for the comparison to mean something.
    EXPECT_GT (plainOnes, 1000);
    EXPECT_GT (plainWithAttributes, 200) << plainOnes;
}

TEST (PointListForms, BinaryFormFromOutside)
{
    struct Case { const char* name; SxPropertySet set; size_t points; };
    // A count of 1000 over four floats gives 2 points: the points read are limited to whole pairs
    // present. Three floats under count 1 give 1 point, ignoring the spare value.
    const Case cases[] = {
        { "exact", setWithBlock (blockOf (2, { 1, 2, 3, 4 })), 2 },
        { "trailing bytes ignored", setWithBlock (blockOf (1, { 1, 2, 3 })), 1 },
        { "count beyond the bytes", setWithBlock (blockOf (1000, { 1, 2, 3, 4 })), 2 },
        { "negative count", setWithBlock (blockOf (-1, { 1, 2 })), 0 },
        { "short block", setWithBlock ({ 1, 0 }), 0 },
        { "empty list", setWithBlock (blockOf (0, {})), 0 },
    };
    for (const auto& c : cases)
    {
        PointList list { { 5, 5 } };
        loadPointList (list, c.set, "mLine");
        EXPECT_EQ (list.size(), c.points) << c.name;
    }

    // Each of these texts gives an empty list, replacing the starting (5, 5).
    for (const char* text : { "", "garbage", "2147483647.AAAA", "-8.AAAAAAAAAAAA", "99999999999999999999.A" })
    {
        SxPropertySet set;
        set.setStringValue ("mLine", text);
        PointList list { { 5, 5 } };
        loadPointList (list, set, "mLine");
        EXPECT_TRUE (list.empty()) << text;
    }

    PointList list { { 0.5f, -1.25f }, { 3e6f, 7.0f } };
    SxPropertySet set;
    // savePointList writes a form that loadPointList reads back exactly, including a large value
    // such as 3e6.
    savePointList (list, set, "k");
    PointList back;
    loadPointList (back, set, "k");
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[1].x, 3e6f);
    EXPECT_EQ (back[0].y, -1.25f);
}

TEST (StrokeRecord, Rescale)
{
    SxStroke stroke ({ { 100, 40 }, { 1000, 500 } }, 0xFF0000FFu, 0.5f);
    stroke.mDiameter = 20.0f;
    // x is scaled by 500 / 1000 = 0.5 and y by 500 / 500 = 1, so (100, 40) becomes (50, 40); the
    // diameter halves from 20 to 10, and opacity, softness and colour are untouched.
    stroke.rescale ({ 500, 500 }, { 1000, 500 });
    EXPECT_EQ (stroke.mLine[0].x, 50.0f);
    EXPECT_EQ (stroke.mLine[0].y, 40.0f);
    EXPECT_EQ (stroke.mLine[1].x, 500.0f);
    EXPECT_EQ (stroke.mLine[1].y, 500.0f);
    EXPECT_EQ (stroke.mDiameter, 10.0f);
    EXPECT_EQ (stroke.mOpacity, 0.5f);
    EXPECT_EQ (stroke.mSoftness, 1.0f);
    EXPECT_EQ (stroke.mColor, 0xFF0000FFu);

    // Nothing to map from: the stroke stays as it was instead of going infinite.
    const SxStroke before = stroke;
    // A zero width or height in the second size leaves every field unchanged.
    stroke.rescale ({ 500, 500 }, { 0, 500 });
    stroke.rescale ({ 500, 500 }, { 500, 0 });
    expectSameStroke (stroke, before);
}
