#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/*  Text and XML that come from outside the program (stored sets, presets, settings files),
    read so that the framework's text walkers and XML parser only ever see what they handle:
    they step past the end of a broken UTF-8 sequence, and the XML parser never returns from
    a processing instruction inside an element. */

/** Stored bytes (up to size, or to a 0x00 before it) as UTF-8 text, every broken sequence
    (cut short, without a lead byte, naming no character) read as one U+FFFD. */
juce::String textFromStoredBytes (const char* bytes, size_t size);

/** False for XML text the framework's parser cannot be given: a processing instruction
    ("<?") after the first element has begun. Before it (the declaration, comments, the
    document type) anything goes; the stored forms write none inside. */
bool isReadableXmlText (const juce::String& text);

/** False for a file the framework's XML file reader cannot be given: bytes that are not
    valid UTF-8 (that reader takes them as they are, unless the file starts with a UTF-16
    byte order mark), or text that isReadableXmlText refuses. */
bool isReadableXmlFile (const juce::File& file);

/** The framework's parse of text, or null when it is not XML or not isReadableXmlText. */
std::unique_ptr<juce::XmlElement> parseStoredXml (const juce::String& text);
