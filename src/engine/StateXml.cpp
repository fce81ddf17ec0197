/*
 * Parses XML text into a ValueTree as an expat callback handler builds it. parse stops the text at
 * its first zero byte and drives expat in one call, with TreeBuilder receiving each start and end
 * tag through static trampolines. TreeBuilder keeps a stack of open elements and remembers the
 * outermost one when it closes. parseBinaryBlob checks the wrapper's eight-byte header before
 * handing the text on, and parseFile reads the whole file first. Every failure gives the invalid
 * tree.
 */
#include "engine/StateXml.h"

#include <expat.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (XML_Parser p) noexcept : parser (p) {}

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            static_cast<TreeBuilder*> (userData)->start (name, attributes);
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            static_cast<TreeBuilder*> (userData)->end();
        }

        juce::ValueTree result() const { return failed ? juce::ValueTree() : root; }

    private:
        void start (const XML_Char* name, const XML_Char** attributes)
        {
            // open holds every element not yet closed, so an element that would make it one deeper
            // than maximumDepth is refused. Stopping without resuming makes XML_Parse report an
            // error, and failed makes result() invalid as well.
            if ((int) open.size() >= StateXml::maximumDepth)
            {
                failed = true;
                XML_StopParser (parser, XML_FALSE);
                return;
            }

            juce::ValueTree tree { juce::Identifier (juce::String::fromUTF8 (name)) };

            // expat passes attributes as name and value pairs, ending with a null name.
            for (auto** attribute = attributes; attribute[0] != nullptr; attribute += 2)
                setProperty (tree, juce::String::fromUTF8 (attribute[0]), juce::String::fromUTF8 (attribute[1]));

            // Each new element goes after the children already added to the innermost open
            // element, which keeps document order.
            if (! open.empty())
                open.back().appendChild (tree, nullptr);

            open.push_back (tree);
        }

        void end()
        {
            if (open.empty())
                return;

            // Only the outermost element becomes root, and only once it closes.
            if (open.size() == 1)
                root = open.back();

            open.pop_back();
        }

        /** The framework's base64 form is "<size>.<characters>", and its decoder allocates whatever
            size the text claims: a claim the characters cannot fill counts as not decoding. */
        static bool isPlausibleBase64 (const juce::String& value)
        {
            const auto dot = value.indexOfChar ('.');

            if (dot < 0)
                return false;

            // (An empty block is kept as text: it writes back the same, and the framework's
            // comparison of empty blocks hands memcmp a null pointer.)
            const auto digits = value.substring (0, dot).trimStart();
            // Every four characters carry three bytes, with one byte of slack. For example,
            // "3.abcd" has dot 1 and four characters after it, so available = 4*6/8 + 1 = 4, and a
            // claim of 3 passes.
            const auto available = ((juce::int64) (value.length() - dot - 1) * 6) / 8 + 1;
            // Fewer than 12 digits keeps the claim within a 64-bit integer. A claim of 0 is
            // refused, which keeps empty blocks as text.
            return digits.containsOnly ("0123456789") && digits.length() < 12
                && digits.getLargeIntValue() > 0 && digits.getLargeIntValue() <= available;
        }

        static void setProperty (juce::ValueTree& tree, const juce::String& name, const juce::String& value)
        {
            if (name.startsWith ("base64:") && isPlausibleBase64 (value))
            {
                juce::MemoryBlock data;

                // When decoding fails, the attribute falls through and is kept as text under its
                // full "base64:" name.
                if (data.fromBase64Encoding (value))
                {
                    tree.setProperty (juce::Identifier (name.substring (7)), juce::var (data), nullptr);
                    return;
                }
            }

            tree.setProperty (juce::Identifier (name), value, nullptr);
        }

        XML_Parser parser;
        std::vector<juce::ValueTree> open;
        juce::ValueTree root;
        bool failed = false;
    };

    /** Owns an expat parser for one document. */
    struct ParserHandle
    {
        // The document's own encoding declaration is overridden: all text is read as UTF-8.
        ParserHandle() : parser (XML_ParserCreate ("UTF-8")) {}
        // Creation can fail and leave the parser null; parse checks for that before use.
        ~ParserHandle() { if (parser != nullptr) XML_ParserFree (parser); }

        ParserHandle (const ParserHandle&) = delete;
        ParserHandle& operator= (const ParserHandle&) = delete;

        XML_Parser parser;
    };
}

juce::ValueTree StateXml::parse (const char* text, std::size_t numBytes)
{
    if (text == nullptr)
        return {};

    // The text ends at the first zero byte if there is one, otherwise at numBytes.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    const auto length = zero != nullptr ? (std::size_t) (zero - text) : numBytes;

    // Empty text is refused, and so is any length that XML_Parse's int length parameter cannot
    // take.
    if (length == 0 || length > (std::size_t) std::numeric_limits<int>::max())
        return {};

    ParserHandle handle;

    if (handle.parser == nullptr)
        return {};

    TreeBuilder builder (handle.parser);
    // The builder lives on this stack frame, so it outlives the single XML_Parse call that uses
    // it.
    XML_SetUserData (handle.parser, &builder);
    XML_SetElementHandler (handle.parser, TreeBuilder::startElement, TreeBuilder::endElement);

    // XML_TRUE marks the text as the whole document, so unclosed elements or a missing root
    // element give an error.
    if (XML_Parse (handle.parser, text, (int) length, XML_TRUE) != XML_STATUS_OK)
        return {};

    return builder.result();
}

juce::ValueTree StateXml::parseBinaryBlob (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    // The header takes 8 bytes, so at least one byte of text has to follow it.
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    // The length is read as signed, so claims above the int range become negative and are refused.
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return {};

    // For example, 20 bytes with a length of 100 parses the 12 bytes present. parse still stops at
    // the zero byte when it lies inside.
    return parse (bytes + 8, (std::size_t) std::min (sizeInBytes - 8, (int) length));
}

juce::ValueTree StateXml::parseFile (const juce::File& file)
{
    juce::MemoryBlock content;

    // An empty file gives the invalid tree through parse's zero-length check.
    if (! file.existsAsFile() || ! file.loadFileAsData (content))
        return {};

    return parse (static_cast<const char*> (content.getData()), content.getSize());
}
