/*
 * Checks SxPropertySet, an ordered, case-sensitive map that stores every value as text. The tests
 * cover number formatting that ignores the C locale, change notifications, the binary pair list (a
 * little-endian 32-bit count, then NUL-terminated UTF-8 keys and values) and how it reads damaged
 * or cut data, the PROP and CPRP file forms, plist XML, and sets nested as XML text inside a
 * value. pairBytesOf writes a binary list, loadPairsFrom reads one from an exact-size heap copy,
 * and pairsOf turns a set into ordered pairs for comparison. CountingSet counts propertyChanged
 * calls.
 */
#include "foundation/NumberText.h"
#include "foundation/PropertySet.h"
#include "foundation/StoredText.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Writes the set into a memory stream and copies out exactly the bytes written.
    Bytes pairBytesOf (const SxPropertySet& set)
    {
        juce::MemoryOutputStream out;
        set.writePairs (out);
        const auto* data = static_cast<const uint8_t*> (out.getData());
        return Bytes (data, data + out.getDataSize());
    }

    // Reads from a heap block of exactly the given bytes, so AddressSanitizer sees any read
    // past the end of the data.
    void loadPairsFrom (SxPropertySet& set, const Bytes& bytes)
    {
        // An empty list still gets a one-byte block, but the stream is told its size is 0, so any
        // byte read is past the data.
        auto exact = std::make_unique<uint8_t[]> (bytes.size() + (bytes.empty() ? 1 : 0));
        std::copy (bytes.begin(), bytes.end(), exact.get());
        // With false, the stream reads the block in place rather than copying it, so the exact
        // bound still applies.
        juce::MemoryInputStream in (exact.get(), bytes.size(), false);
        set.loadPairs (in);
    }

    using Pairs = std::vector<std::pair<juce::String, juce::String>>;

    Pairs pairsOf (const SxPropertySet& set)
    {
        Pairs result;
        // Keys and values are read by index, so the pairs keep the set's own order. The const_cast
        // lets this helper take a const set.
        const auto& all = const_cast<SxPropertySet&> (set).getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            result.emplace_back (all.getAllKeys()[i], all.getAllValues()[i]);
        return result;
    }

    SxPropertySet makeSet (const Pairs& pairs)
    {
        SxPropertySet set;
        for (const auto& [key, value] : pairs)
            set.setStringValue (key, value);
        return set;
    }

    // Mixes non-ASCII UTF-8 text with XML-special characters, for use as both key and value in the
    // binary, file and XML forms.
    const juce::String kGhost = juce::String (juce::CharPointer_UTF8 ("Gespenst \xc3\xa4\xc3\xb6 \xe2\x98\x83 <&>\""));

    /** Counts change notifications. */
    struct CountingSet : SxPropertySet
    {
        void propertyChanged() override { ++changes; }
        int changes = 0;
    };
}

//==============================================================================
TEST (PropertySet, ValuesAreStoredAsText)
{
    SxPropertySet set;
    set.setDoubleValue ("f", 0.3f);
    set.setDoubleValue ("one", 1.0f);
    set.setDoubleValue ("zero", 0.0f);
    set.setDoubleValue ("three-quarters", 0.75f);
    set.setDoubleValue ("long", 0.2117734f);
    set.setDoubleValue ("big", 556.9571f);
    set.setDoubleValue ("negative", -12.5f);
    set.setIntValue ("int", -42);
    set.setBoolValue ("yes", true);
    set.setBoolValue ("no", false);
    set.setStringValue ("half", "0.5");
    set.setStringValue ("word", "true");

    // Doubles are written with six significant digits and no trailing zeros, so 0.2117734 becomes
    // 0.211773 and 556.9571 becomes 556.957. The float 0.3f, whose double is 0.30000001192...,
    // still prints 0.3. Booleans store 1 and 0.
    const Pairs expected { { "f", "0.3" }, { "one", "1" }, { "zero", "0" }, { "three-quarters", "0.75" },
                           { "long", "0.211773" }, { "big", "556.957" }, { "negative", "-12.5" },
                           { "int", "-42" }, { "yes", "1" }, { "no", "0" }, { "half", "0.5" }, { "word", "true" } };
    EXPECT_EQ (pairsOf (set), expected);

    EXPECT_EQ (set.getIntValue ("half", 7), 0);          // the leading integer only
    EXPECT_FALSE (set.getBoolValue ("word", true));      // "true" is not an integer
    EXPECT_TRUE (set.getBoolValue ("yes", false));
    // Reading back parses the stored text, so the value is 556.957 rather than the number that was
    // set.
    EXPECT_NEAR (set.getDoubleValue ("big", 0), 556.957, 1e-9);
    EXPECT_EQ (set.getIntValue ("missing", 5), 5);
}

TEST (PropertySet, KeysAreCaseSensitiveAndKeepTheirOrder)
{
    CountingSet set;
    set.setStringValue ("Strength", "1");
    set.setStringValue ("b", "2");
    set.setStringValue ("", "ignored");
    EXPECT_FALSE (set.containsKey ("strength"));
    EXPECT_EQ (set.getValue ("strength", "none"), "none");
    // The empty key was ignored without a notification, so only two changes have been counted.
    EXPECT_EQ (set.changes, 2);

    set.setStringValue ("Strength", "1");                // same text: no notification
    EXPECT_EQ (set.changes, 2);
    set.setIntValue ("Strength", 3);                     // replaced in place
    EXPECT_EQ (set.changes, 3);
    EXPECT_EQ (pairsOf (set), (Pairs { { "Strength", "3" }, { "b", "2" } }));
}

TEST (PropertySet, ManyValuesAtOnceAsOneByOne)
{
    // The same pairs as the setters one at a time would leave, and one notification at most.
    const SxPropertySet::Pairs pairs { { "b", "20" }, { "", "ignored" }, { "c", "3" }, { "a", "1" }, { "c", "30" } };
    CountingSet batch, oneByOne;
    for (auto* set : { &batch, &oneByOne })
    {
        set->setStringValue ("a", "1");
        set->setStringValue ("b", "2");
    }
    for (const auto& [key, value] : pairs)
        oneByOne.setStringValue (key, value);
    // The batch leaves a = 1, b = 20 replaced in place, and c = 30: c is added once and then takes
    // the later value, and the empty key is dropped, exactly as the one-by-one calls leave it.
    batch.setStringValues (pairs);
    EXPECT_EQ (pairsOf (batch), pairsOf (oneByOne));
    EXPECT_EQ (pairsOf (batch), (Pairs { { "a", "1" }, { "b", "20" }, { "c", "30" } }));
    // Two changes come from the setup setters and one from the whole batch.
    EXPECT_EQ (batch.changes, 3);

    batch.setStringValues ({ { "a", "1" }, { "b", "20" } });   // nothing changes: no notification
    EXPECT_EQ (batch.changes, 3);
}

TEST (PropertySet, NumberTextIgnoresACommaDecimalLocale)
{
    // Saves the current C locale name on construction and restores it when the scope ends,
    // including after GTEST_SKIP, so later tests run under the locale they started with.
    struct LocaleRestorer
    {
        ~LocaleRestorer() { std::setlocale (LC_ALL, saved.c_str()); }
        std::string saved = std::setlocale (LC_ALL, nullptr);
    } restorer;

    bool haveLocale = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
    if (! haveLocale)
    {
        // Build the locale into the test's own home when the system has its source only.
        const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("locales");
        folder.createDirectory();
        // localedef compiles the de_DE source with UTF-8 into the given folder; LOCPATH then makes
        // setlocale search that folder.
        const auto command = "localedef -i de_DE -f UTF-8 '" + folder.getChildFile ("de_DE.UTF-8").getFullPathName()
                           + "' >/dev/null 2>&1";
        if (std::system (command.toRawUTF8()) == 0)
        {
            setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            haveLocale = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    if (! haveLocale)
        GTEST_SKIP() << "no comma-decimal locale (de_DE.UTF-8) can be had on this machine";

    char printed[32];
    // A comma here shows the C library itself now prints a comma decimal point, so
    // locale-dependent formatting would fail the checks below.
    std::snprintf (printed, sizeof (printed), "%g", 0.75);
    EXPECT_STREQ (printed, "0,75");                     // the locale really is in force

    // formatStoredNumber is expected to match %g in the C locale: six significant digits, exponent
    // form for 1234567 (exponent 6) and -1.5e-7 (exponent -7), and fixed form for 0.0001, whose
    // exponent -4 is not below -4.
    for (auto [value, text] : { std::pair { 0.75, "0.75" }, { 0.2117734, "0.211773" }, { 556.9571, "556.957" },
                                { 0.0, "0" }, { 1234567.0, "1.23457e+06" }, { 0.0001, "0.0001" }, { -1.5e-7, "-1.5e-07" } })
        EXPECT_EQ (formatStoredNumber (value), text) << value;

    SxPropertySet set;
    // The float 317.134f is not exactly 317.134, yet it is stored as 317.134 and parsed back with
    // a point decimal despite the locale.
    set.setDoubleValue ("scaleX", 317.134f);
    EXPECT_EQ (set.getValue ("scaleX", {}), "317.134");
    EXPECT_NEAR (set.getDoubleValue ("scaleX", 0), 317.134, 1e-9);
}

//==============================================================================
TEST (PropertySetPairs, BinaryFormIsByteExact)
{
    // Layout: a count of 2 as four little-endian bytes, then a, 1, b and x, each followed by a
    // zero byte, for 12 bytes in all.
    const Bytes expected { 0x02, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, 'x', 0 };
    EXPECT_EQ (pairBytesOf (makeSet ({ { "a", "1" }, { "b", "x" } })), expected);

    // UTF-8 bytes as they stand, an empty value as a lone terminator.
    const Bytes utf8 { 0x01, 0, 0, 0, 0xC3, 0xA4, 0, 0xE2, 0x98, 0x83, 0 };
    EXPECT_EQ (pairBytesOf (makeSet ({ { juce::String (juce::CharPointer_UTF8 ("\xc3\xa4")),
                                         juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x83")) } })), utf8);
    // An empty value is written as a lone zero byte, and an empty set is only the zero count.
    EXPECT_EQ (pairBytesOf (makeSet ({ { "k", "" } })), (Bytes { 1, 0, 0, 0, 'k', 0, 0 }));
    EXPECT_EQ (pairBytesOf (SxPropertySet()), (Bytes { 0, 0, 0, 0 }));

    int size = 0;
    // writePairsToMemory returns the block and sets size to its length, 12 for these two pairs.
    const auto memory = makeSet ({ { "a", "1" }, { "b", "x" } }).writePairsToMemory (size);
    ASSERT_EQ (size, 12);
    EXPECT_EQ (Bytes (memory.get(), memory.get() + size), expected);
}

TEST (PropertySetPairs, LoadingAddsToTheSetInPlace)
{
    auto set = makeSet ({ { "a", "9" }, { "c", "3" } });
    // Loading merges into the set: the existing a is replaced in place, c stays, and the new b is
    // appended at the end.
    loadPairsFrom (set, { 0x02, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, 'x', 0 });
    EXPECT_EQ (pairsOf (set), (Pairs { { "a", "1" }, { "c", "3" }, { "b", "x" } }));

    // The case-differing keys Strength and strength and the empty value survive the round trip as
    // separate pairs in their order.
    const auto source = makeSet ({ { kGhost, "v" }, { "w", kGhost }, { "Strength", "0.5" }, { "strength", "" } });
    SxPropertySet copy;
    loadPairsFrom (copy, pairBytesOf (source));
    EXPECT_EQ (pairsOf (copy), pairsOf (source));
}

TEST (PropertySetPairs, DamagedListsYieldWhatWasRead)
{
    struct Case { const char* name; Bytes bytes; Pairs expected; };
    // A count above the pairs present, even the largest positive one, stops at the end of the data
    // with the whole pairs read. A negative or zero count reads nothing. A pair cut inside its
    // value or key keeps the partial text, with an empty value when the cut falls in the key. A
    // pair with an empty key is skipped but still counted, so the next pair is read.
    const std::vector<Case> cases {
        { "count past the pairs", { 3, 0, 0, 0, 'a', 0, '1', 0, 'b', 0, 'x', 0 }, { { "a", "1" }, { "b", "x" } } },
        { "huge count", { 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, '1', 0 }, { { "a", "1" } } },
        { "negative count", { 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0, '1', 0 }, {} },
        { "zero count", { 0, 0, 0, 0, 'a', 0, '1', 0 }, {} },
        { "count cut short", { 2, 0 }, {} },
        { "nothing at all", {}, {} },
        { "cut inside the value", { 1, 0, 0, 0, 'k', 0, 'v', 'a' }, { { "k", "va" } } },
        { "cut inside the key", { 1, 0, 0, 0, 'k', 'e' }, { { "ke", "" } } },
        { "empty key dropped", { 2, 0, 0, 0, 0, 'z', 0, 'a', 0, '1', 0 }, { { "a", "1" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        loadPairsFrom (set, c.bytes);
        EXPECT_EQ (pairsOf (set), c.expected);
    }

    // A UTF-8 sequence cut by the end of the data decodes to at most one character.
    SxPropertySet set;
    loadPairsFrom (set, { 1, 0, 0, 0, 'k', 0, 0xE2, 0x98 });
    // The check allows either an empty value or one character, and no more.
    EXPECT_LE (set.getValue ("k", "missing").length(), 1);
}

TEST (PropertySetPairs, BrokenUtf8ReadsAsReplacementCharacters)
{
    // The Unicode replacement character U+FFFD.
    const juce::String replacement (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    struct Case { const char* name; Bytes value; juce::String expected; };
    // Each bad spot reads as one U+FFFD: a lone continuation byte, a lead byte at the end, each of
    // 0xFF and 0xFE, and a three-byte sequence cut after two bytes by a plain byte. Valid two- and
    // four-byte sequences are kept as they are.
    const std::vector<Case> cases {
        { "valid text kept", { 'a', 0xC3, 0xA4, 0xF0, 0x9F, 0x98, 0x80 }, juce::String (juce::CharPointer_UTF8 ("a\xc3\xa4\xf0\x9f\x98\x80")) },
        { "lone continuation byte", { 'a', 0x80, 'b' }, "a" + replacement + "b" },
        { "lead byte at the end", { 'a', 0xF0 }, "a" + replacement },
        { "bytes that lead nothing", { 0xFF, 0xFE, 'x' }, replacement + replacement + "x" },
        { "sequence cut by a plain byte", { 0xE2, 0x98, 'y' }, replacement + "y" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Wraps the value in a one-pair list with key k and a closing zero byte. The same bytes
        // also go straight to textFromStoredBytes, and both reads must give the same text.
        Bytes bytes { 1, 0, 0, 0, 'k', 0 };
        bytes.insert (bytes.end(), c.value.begin(), c.value.end());
        bytes.push_back (0);
        SxPropertySet set;
        loadPairsFrom (set, bytes);
        EXPECT_EQ (set.getValue ("k", {}), c.expected);
        EXPECT_EQ (textFromStoredBytes ((const char*) c.value.data(), c.value.size()), c.expected);
    }

    // A nested record whose closing tag holds broken bytes (a damaged preset or undo step)
    // is read as the framework's parser reads any closing tag, without stepping past the end
    // of the text.
    SxPropertySet inner;
    inner.setStringValue ("fileName", "castle");
    SxPropertySet outer;
    SxPropertySet::setNestedSet (outer, "object0", inner);
    const auto text = outer.getValue ("object0", {});
    Bytes bytes { 1, 0, 0, 0, 'o', 0 };
    // Copies the nested XML text except its last three bytes, then adds 0xFF, 0xFF, > and the
    // terminator, so the final closing tag holds broken bytes.
    bytes.insert (bytes.end(), text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8() - 3);
    bytes.insert (bytes.end(), { 0xFF, 0xFF, '>', 0 });
    SxPropertySet damaged;
    loadPairsFrom (damaged, bytes);
    const auto value = damaged.getValue ("o", {});
    // The stored value must come out as valid UTF-8, and the nested set must still read fileName =
    // castle.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (value.toRawUTF8(), (int) value.getNumBytesAsUTF8()));
    EXPECT_EQ (SxPropertySet::getNestedSet (damaged, "o").getValue ("fileName", {}), "castle");
}

//==============================================================================
TEST (PropertySetFile, BothFileFormsRoundTrip)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("prop-files");
    folder.createDirectory();
    const auto source = makeSet ({ { "fileName", "haunted-cat" }, { kGhost, kGhost }, { "scaleX", "317.134" } });

    for (bool compressed : { false, true })
    {
        SCOPED_TRACE (compressed ? "CPRP" : "PROP");
        const auto file = folder.getChildFile (compressed ? "c.prop" : "p.prop");
        // The same set is saved once plain and once compressed, and each file must load back to
        // the same pairs.
        ASSERT_TRUE (source.saveToFile (file, compressed));

        juce::MemoryBlock contents;
        ASSERT_TRUE (file.loadFileAsData (contents));
        const auto* bytes = static_cast<const uint8_t*> (contents.getData());
        ASSERT_GT (contents.getSize(), 6u);
        // Both forms begin with a four-character magic. A plain file is that magic followed by
        // exactly the binary pair list, so its bytes are compared whole.
        EXPECT_EQ (juce::String ((const char*) bytes, 4), compressed ? "CPRP" : "PROP");
        if (compressed)
            EXPECT_EQ (bytes[4], 0x78);                  // zlib framing, not gzip
        else
            EXPECT_EQ (Bytes (bytes + 4, bytes + contents.getSize()), pairBytesOf (source));

        const auto loaded = SxPropertySet::loadFromFile (file);
        EXPECT_EQ (pairsOf (*loaded), pairsOf (source));
    }
    folder.deleteRecursively();
}

TEST (PropertySetFile, BadFilesFailCleanly)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("prop-bad");
    folder.createDirectory();
    const auto set = makeSet ({ { "a", "1" } });

    // A missing file still gives a set, which is empty.
    EXPECT_EQ (SxPropertySet::loadFromFile (folder.getChildFile ("absent"))->getAllProperties().size(), 0);

    // Corrupt and truncated compressed bodies, any other magic read as a plain list.
    struct Case { const char* name; Bytes bytes; int pairs; };
    // A CPRP body that does not inflate, CPRP with no body, and a file shorter than a magic all
    // give no pairs. The last case yields its one pair only because its first four bytes are
    // passed over as a magic before the list is read.
    const std::vector<Case> cases {
        { "garbage after CPRP", { 'C', 'P', 'R', 'P', 0x78, 0xDA, 0xFF, 0x00, 0x13, 0x37 }, 0 },
        { "CPRP alone", { 'C', 'P', 'R', 'P' }, 0 },
        { "two bytes", { 'P', 'R' }, 0 },
        { "other magic", { 'X', 'Y', 'Z', 'W', 1, 0, 0, 0, 'a', 0, '1', 0 }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile ("bad");
        file.replaceWithData (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (SxPropertySet::loadFromFile (file)->getAllProperties().size(), c.pairs);
    }

    // A compressed file cut in half gives at most the pairs before the cut.
    const auto whole = folder.getChildFile ("whole");
    ASSERT_TRUE (makeSet ({ { "a", "1" }, { "b", juce::String::repeatedString ("xyz", 500) } }).saveToFile (whole, true));
    juce::MemoryBlock data;
    whole.loadFileAsData (data);
    const auto cut = folder.getChildFile ("cut");
    cut.replaceWithData (data.getData(), data.getSize() / 2);
    // Cut at half its bytes, the file may give a, both pairs or neither; the check only bounds the
    // count at two.
    EXPECT_LE (SxPropertySet::loadFromFile (cut)->getAllProperties().size(), 2);

    // A folder that does not exist: nothing written, false returned.
    EXPECT_FALSE (set.saveToFile (folder.getChildFile ("no/such/folder/x.prop"), false));
    // No folders are created along the missing path.
    EXPECT_FALSE (folder.getChildFile ("no").exists());

    // A save replaces the old file whole.
    const auto target = folder.getChildFile ("target.prop");
    target.replaceWithText ("old contents that are longer than the new list");
    ASSERT_TRUE (set.saveToFile (target, false));
    // The file holds the 4 magic bytes plus the 8-byte list for a = 1 (count, a and 1, each with
    // its zero byte), so nothing of the longer old text is left.
    EXPECT_EQ (target.getSize(), 4 + 8);
    folder.deleteRecursively();
}

//==============================================================================
TEST (PropertySetPlist, PlistFormListsKeysAndStringsInOrder)
{
    const auto plist = makeSet ({ { "fileName", "haunted-cat" }, { "scaleX", "317.134" } }).toPlistXml();
    ASSERT_EQ (plist->getTagName(), "plist");
    ASSERT_EQ (plist->getNumChildElements(), 1);
    const auto* dict = plist->getFirstChildElement();
    EXPECT_EQ (dict->getTagName(), "dict");

    // Each pair becomes a key element followed by a string element, in the set's order.
    const std::vector<std::pair<const char*, const char*>> expected {
        { "key", "fileName" }, { "string", "haunted-cat" }, { "key", "scaleX" }, { "string", "317.134" } };
    ASSERT_EQ (dict->getNumChildElements(), (int) expected.size());
    for (int i = 0; i < (int) expected.size(); ++i)
    {
        EXPECT_EQ (dict->getChildElement (i)->getTagName(), expected[(size_t) i].first);
        EXPECT_EQ (dict->getChildElement (i)->getAllSubText(), expected[(size_t) i].second);
    }
}

TEST (PropertySetPlist, ReadingPlistsOfOtherShapes)
{
    struct Case { const char* name; const char* xml; Pairs expected; int changes; };
    // Values under other tags keep their text, so <integer>4</integer> gives 4, while <true/> has
    // no text and reads as empty. A trailing key with no value gets an empty value. A repeated key
    // keeps its first position but takes the last value. An empty key is kept here, unlike with
    // the setters, and the old pair is gone after every load.
    const std::vector<Case> cases {
        { "odd last child", "<plist><dict><key>a</key><string>1</string><key>b</key></dict></plist>",
          { { "a", "1" }, { "b", "" } }, 3 },
        { "other value tags", "<plist><dict><key>n</key><integer>4</integer><key>t</key><true/></dict></plist>",
          { { "n", "4" }, { "t", "" } }, 3 },
        { "repeated key and empty key", "<plist><dict><key>a</key><string>1</string><key/><string>e</string>"
                                        "<key>a</key><string>2</string></dict></plist>",
          { { "a", "2" }, { "", "e" } }, 3 },
        { "no dict", "<plist/>", {}, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CountingSet set;
        set.setStringValue ("old", "gone");
        // One notification for the setter, one for clearing it, one for the loaded pairs.
        const auto xml = juce::parseXML (juce::String (c.xml));
        ASSERT_NE (xml, nullptr);
        set.fromPlistXml (*xml);
        EXPECT_EQ (pairsOf (set), c.expected);
        EXPECT_EQ (set.changes, c.changes);
    }
}

TEST (PropertySetPlist, NestedSetsSurviveTheBinaryForm)
{
    // The values hold markup-like text, a newline and a tab, which must come back unchanged
    // through two levels of nesting.
    const auto innermost = makeSet ({ { "centerX", "0.25" }, { kGhost, "</string>&amp;" }, { "lines", "a\nb\tc" } });
    auto inner = makeSet ({ { "fileName", "haunted-cat" } });
    SxPropertySet::setNestedSet (inner, "object0", innermost);
    inner.setStringValue ("after", "x");

    SxPropertySet outer;
    outer.setStringValue ("className", "Quillmere");
    SxPropertySet::setNestedSet (outer, "effect", inner);

    // effect holds inner as XML text, and inner's object0 holds innermost the same way.
    const auto text = outer.getValue ("effect", {});
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist>")) << text;
    EXPECT_FALSE (text.contains ("\n<") || text.contains (">\n"));   // elements on one line; the value keeps its own line break

    SxPropertySet reread;
    // The nested text goes through the binary form before both levels are read back with
    // getNestedSet.
    loadPairsFrom (reread, pairBytesOf (outer));
    const auto effect = SxPropertySet::getNestedSet (reread, "effect");
    EXPECT_EQ (pairsOf (effect), pairsOf (inner));
    const auto object = SxPropertySet::getNestedSet (effect, "object0");
    EXPECT_EQ (pairsOf (object), pairsOf (innermost));

    // Missing keys, text that is not XML and XML cut short give an empty set.
    reread.setStringValue ("number", "0.5");
    reread.setStringValue ("cut", text.substring (0, text.length() / 2));
    // className holds plain text rather than XML, so it too must give an empty set.
    for (auto key : { "missing", "number", "cut", "className" })
        EXPECT_EQ (SxPropertySet::getNestedSet (reread, key).getAllProperties().size(), 0) << key;
}
