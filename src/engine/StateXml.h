#pragma once

#include <cstddef>

#include <juce_data_structures/juce_data_structures.h>

/** Reading state that comes from outside the plug-in (host blobs, preset files) into a ValueTree.

    The text is parsed by expat, which is safe on any bytes, and the tree is built exactly as
    juce::ValueTree::fromXml builds it from a parsed element: the element's tag is the tree's type,
    each attribute a string property in document order (an attribute named "base64:x" whose value
    decodes becomes the binary property "x"), child elements become children in order, and text,
    comments and processing instructions are dropped. Anything that is not one well-formed UTF-8
    document, or that nests deeper than maximumDepth, gives an invalid tree. */
namespace StateXml
{
    inline constexpr int maximumDepth = 64;

    /** Parses numBytes of XML text. The text ends early at a zero byte, as a C string would. */
    juce::ValueTree parse (const char* text, std::size_t numBytes);

    /** Reads the framework's binary wrapper ("VC2!", a 32-bit little-endian length, the XML text, a
        zero byte). Gives an invalid tree unless there are more than 8 bytes, the magic number
        matches and the length is above 0; a length beyond the data is cut to the data. */
    juce::ValueTree parseBinaryBlob (const void* data, int sizeInBytes);

    /** Reads a whole file as XML; an invalid tree when it cannot be read or parsed. */
    juce::ValueTree parseFile (const juce::File& file);
}
