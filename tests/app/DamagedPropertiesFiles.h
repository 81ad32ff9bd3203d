#pragma once

// Small properties files of the kinds that once crashed or hung the framework's reader or its
// next save, shared by the settings and crash record tests. Each holds a value under key, so
// a reader that took anything from it would show it.

#include <juce_core/juce_core.h>

#include <limits>
#include <string>
#include <vector>

namespace damagedproperties
{
    struct DamagedFile
    {
        const char* name;
        std::string bytes;
    };

    inline std::string xmlFile (const std::string& values, const std::string& after = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n" + after;
    }

    inline std::string binaryFile (const char* magic, int count, const std::string& pairs)
    {
        juce::MemoryOutputStream out;
        out.write (magic, 4);
        out.writeInt (count);
        out.write (pairs.data(), pairs.size());
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    inline std::string packedFile (int count, const std::string& pairs)
    {
        juce::MemoryOutputStream out;
        out.write ("CPRP", 4);
        {
            juce::GZIPCompressorOutputStream zipped (out, 9);
            zipped.writeInt (count);
            zipped.write (pairs.data(), pairs.size());
        }
        return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
    }

    /** A key and a value, each ended by a zero byte, as the binary forms hold them. */
    inline std::string pair (const std::string& key, const std::string& value)
    {
        return key + std::string (1, '\0') + value + std::string (1, '\0');
    }

    /** The first element's start tag runs on past the 8192 bytes the framework's tag check
        reads first, and byte 8192 falls inside a two-byte character. */
    inline std::string longStartTag (const std::string& key)
    {
        std::string text = "<PROPERTIES note=\"";
        if (text.size() % 2 == 0)
            text += "a";   // the characters start at odd offsets, so byte 8192 is a second byte
        while (text.size() <= 8192)
            text += "\xc3\xa9";
        return text + "\">\n<VALUE name=\"" + key + "\" val=\"9\"/>\n</PROPERTIES>\n";
    }

    /** Elements nested far deeper than the parser's calls fit on the stack (200000 levels
        overflow it); in a value, which the save parses, nested past what any stored form
        holds (fewer levels: the framework reads a long value's references slowly). */
    inline std::string deeplyNested (const std::string& key, bool inValue)
    {
        std::string levels;
        for (int i = 0, count = inValue ? 2000 : 200000; i < count; ++i)
            levels += inValue ? "&lt;a&gt;" : "<a>";
        return inValue ? xmlFile ("<VALUE name=\"" + key + "\" val=\"" + levels + "\"/>\n")
                       : xmlFile ("<VALUE name=\"" + key + "\" val=\"9\"/>\n<VALUE name=\"deep\">" + levels);
    }

    /** Each kind of damage, with a value under key ("9" where the damage lies elsewhere). */
    inline std::vector<DamagedFile> damagedFiles (const std::string& key)
    {
        const auto value = "<VALUE name=\"" + key + "\" val=\"9\"/>\n";
        return {
            { "bytes that are not UTF-8 after the element", xmlFile (value, "<!--\xf0") },
            { "an instruction inside the element", xmlFile (value + "<?x?>text") },
            { "a value the save would parse for ever",
              xmlFile ("<VALUE name=\"" + key + "\" val=\"&lt;a&gt;9&lt;?x?&gt;t&lt;/a&gt;\"/>\n") },
            { "a start tag cut inside a character by the first read", longStartTag (key) },
            { "binary form with a value that is not UTF-8", binaryFile ("PROP", 1, pair (key, "<a>9\xf0")) },
            { "binary form cut short", binaryFile ("PROP", 3, pair (key, "9")) },
            { "binary form with a value saved as an element the parser refuses", binaryFile ("PROP", 1, pair (key, "<\xc1\x91")) },
            { "a value saved as an element the parser refuses", xmlFile ("<VALUE name=\"" + key + "\" val=\"&lt;\xc1\x91\"/>\n") },
            { "binary form with the lowest pair count", binaryFile ("PROP", std::numeric_limits<int>::min(), pair (key, "9")) },
            { "packed form with a key that is not UTF-8", packedFile (2, pair (key, "9") + pair ("k\xe2\x82", "1")) },
            { "a value element whose text is followed by an element holding one",
              xmlFile ("<VALUE name=\"" + key + "\"><a>9<b><c/></b></a></VALUE>\n") },
            { "a value element whose text is followed by an element ending in one",
              xmlFile ("<VALUE name=\"" + key + "\"><a>9<b>t<c/></b></a></VALUE>\n") },
            { "a value element whose text is followed by an element with long attributes",
              xmlFile ("<VALUE name=\"" + key + "\"><a>9<b x=\"" + std::string (70, 'x') + "\" y=\"1\"/></a></VALUE>\n") },
            { "binary form with a value saved as an element the reader cannot write",
              binaryFile ("PROP", 1, pair (key, "<a>9<b><c/></b></a>")) },
            { "elements nested past the stack", deeplyNested (key, false) },
            { "a value nested past the stack", deeplyNested (key, true) },
        };
    }

    inline void writeDamaged (const juce::File& file, const DamagedFile& damaged)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (damaged.bytes.data(), damaged.bytes.size());
    }
}
