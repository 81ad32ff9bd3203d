#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/*  Text and XML that come from outside the program (stored sets, presets, settings files),
    read so that the framework's text walkers and XML parser only ever see what they handle:
    they step past the end of a broken UTF-8 sequence, and the XML parser never returns from
    a processing instruction inside an element. */

/** Whether bytes (up to size, or to a 0x00 before it) are UTF-8 as the standard defines it:
    every character in its shortest form, no surrogates, nothing past U+10FFFF. The
    framework's own check lets a longer form such as C0 B3 pass, which its decoder reads as
    one character and its writer writes back as the bytes it holds. */
bool isWellFormedUtf8 (const char* bytes, size_t size);

/** Stored bytes (up to size, or to a 0x00 before it) as UTF-8 text, every broken sequence
    (cut short, without a lead byte, naming no character) read as one U+FFFD. */
juce::String textFromStoredBytes (const char* bytes, size_t size);

/** Deeper than any stored form nests its elements. */
inline constexpr int kDeepestStoredXml = 256;

/** False for XML text the framework's parser cannot be given: a processing instruction
    ("<?") after the first element has begun, an entity other than the predefined ones, a
    character number not ended by ';' (the parser would step past the end of the text), a
    '<' that opens no tag, or elements nested deeper than
    kDeepestStoredXml (the parser, and the element tree it builds, go down one call per
    level: a few hundred thousand levels overflow the stack). Before the first element (the
    declaration, comments, the document type) anything goes; the stored forms write no
    instruction inside. Text with no element at all is readable: the parser gives up. */
bool isReadableXmlText (const juce::String& text);

/** False for a file the framework's XML file reader cannot be given: bytes that are not
    well-formed UTF-8 (that reader takes them as they are, unless the file starts with a UTF-16
    byte order mark), text that isReadableXmlText refuses, or a file whose first element's
    start tag runs on past the 8192 bytes the framework's tag check reads first while that
    cut falls inside a character. */
bool isReadableXmlFile (const juce::File& file);

/** The text of bytes read from a file, decoded as the framework decodes them (a UTF-16 byte
    order mark reads UTF-16, a UTF-8 one is dropped, bytes that are not UTF-8 are taken as
    Windows-1252). Decoded from a copy that ends in zeros: the framework's decoder reads a
    byte beyond the data when it holds nothing but a byte order mark. */
juce::String textOfFileBytes (const juce::MemoryBlock& bytes);

/** The framework's parse of text, or null when it is not XML or not isReadableXmlText. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text);
