/*
 * Checks SxPlistDictionary, a list of key–value pairs held in plist XML. The tests cover typed
 * setters, getters by key and by position, the texts getBool accepts, finding the dict element
 * when loading from text, and writing a file that carries the XML and plist DOCTYPE headers and
 * loads back. They expect a repeated key to read as its first pair, absent keys and out-of-range
 * positions to give empty or zero values, and a failed load to leave the earlier contents in
 * place.
 */
#include "foundation/PropertySetPlistDictionary.h"

#include <gtest/gtest.h>

namespace
{
    // Fills the pairs in the order name, count, so tests can reach them by position 0 and 1 as
    // well as by key.
    void addTwoPairs (SxPlistDictionary& dict)
    {
        dict.setString ("name", "cat");
        dict.setInt ("count", 7);
    }
}

TEST (PlistDictionary, ReadersByKeyAndIndex)
{
    SxPlistDictionary dict;
    dict.setString ("name", "cat");
    dict.setInt ("count", -7);
    dict.setFloat ("scale", 0.3f);
    dict.setBool ("on", true);
    dict.setString ("name", "dog");                    // appended again: the first one wins

    EXPECT_EQ (dict.getString ("name"), "cat");
    EXPECT_EQ (dict.getInt ("count"), -7);
    EXPECT_DOUBLE_EQ (dict.getDouble ("scale"), 0.3);
    EXPECT_TRUE (dict.getBool ("on"));
    EXPECT_EQ (dict.getString ("absent"), "");
    EXPECT_EQ (dict.getInt ("absent"), 0);

    // Every stored pair is reachable by its index, the first one too.
    const char* values[] = { "cat", "-7", "0.3", "1", "dog" };
    // Positions follow insertion order, including the repeated name at 4. Each value reads as its
    // stored text: the float as 0.3 and true as 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (dict.getStringAt (i), values[i]) << i;
    EXPECT_EQ (dict.getIntAt (1), -7);
    EXPECT_TRUE (dict.getBoolAt (3));
    // A negative position, one just past the end and one far past it all give the empty, zero or
    // false defaults.
    for (int outside : { -1, 5, 1000 })
    {
        EXPECT_EQ (dict.getStringAt (outside), "");
        EXPECT_EQ (dict.getDoubleAt (outside), 0.0);
        EXPECT_FALSE (dict.getBoolAt (outside));
    }

    SxPlistDictionary two;
    addTwoPairs (two);
    EXPECT_EQ (two.getStringAt (0), "cat");
    EXPECT_EQ (two.getIntAt (1), 7);
}

TEST (PlistDictionary, BooleanTexts)
{
    // Of these texts, only 1, TRUE, true and True read as true; yes, 2 and the empty text read as
    // false.
    for (auto [text, expected] : { std::pair { "1", true }, { "TRUE", true }, { "true", true }, { "True", true },
                                   { "0", false }, { "yes", false }, { "2", false }, { "", false } })
    {
        SxPlistDictionary dict;
        dict.setString ("b", text);
        EXPECT_EQ (dict.getBool ("b"), expected) << text;
    }
}

TEST (PlistDictionary, LoadingFindsTheDictionary)
{
    struct Case { const char* name; const char* xml; bool loads; bool valid; const char* value; };
    // An upper-case DICT root loads, and so does a dict that follows other children of plist. A
    // plist with no dict loads but leaves the dictionary invalid and empty. Text that is not XML,
    // or is cut mid-element, fails to load and keeps the earlier pair k = old.
    const Case cases[] {
        { "dict at the root", "<DICT><key>k</key><string>v</string></DICT>", true, true, "v" },
        { "dict inside plist", "<plist version=\"1.0\"><array/><dict><key>k</key><integer>3</integer></dict></plist>",
          true, true, "3" },
        { "no dict", "<plist><array/></plist>", true, false, "" },
        { "not XML", "key = value", false, true, "old" },
        { "cut short", "<plist><dict><key>k</key><str", false, true, "old" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPlistDictionary dict;
        dict.setString ("k", "old");
        EXPECT_EQ (dict.loadFromText (c.xml), c.loads);
        EXPECT_EQ (dict.isValid(), c.valid);
        EXPECT_EQ (dict.getString ("k"), c.value);
    }

    SxPlistDictionary invalid;
    ASSERT_TRUE (invalid.loadFromText ("<plist/>"));
    invalid.setString ("k", "v");                      // nowhere to append: ignored
    EXPECT_EQ (invalid.getString ("k"), "");
    // An invalid dictionary refuses to write even to a path in the writable home folder.
    EXPECT_FALSE (invalid.writeToFile (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                           .getChildFile ("never.plist").getFullPathName()));
}

TEST (PlistDictionary, FileRoundTrip)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("dict.plist");
    SxPlistDictionary written;
    addTwoPairs (written);
    ASSERT_TRUE (written.writeToFile (file.getFullPathName()));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE (text.contains ("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""));

    SxPlistDictionary read;
    ASSERT_TRUE (read.loadFromFile (file.getFullPathName()));
    EXPECT_EQ (read.getPath(), file.getFullPathName());
    EXPECT_EQ (read.getString ("name"), "cat");
    EXPECT_EQ (read.getInt ("count"), 7);

    // A missing file fails to load and changes nothing.
    EXPECT_FALSE (read.loadFromFile (file.getSiblingFile ("absent.plist").getFullPathName()));
    EXPECT_EQ (read.getString ("name"), "cat");        // a failed load keeps the dictionary

    // A file cut in the middle of an element does not parse.
    file.replaceWithText (text.substring (0, text.indexOf ("<integer>") + 5));
    EXPECT_FALSE (read.loadFromFile (file.getFullPathName()));
    EXPECT_EQ (read.getString ("name"), "cat");
    file.deleteFile();
}
