/*
 * Checks StateXml's reader against the framework's own XML reading. Valid documents must give
 * identical trees, while malformed, too deeply nested and hostile ones must be rejected. Binary
 * properties are decoded only when they hold what they claim, and a zero byte ends the text.
 * Identity is compared strictly, including property order and value types.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "TestSupport.h"
#include "engine/StateXml.h"

using namespace test;

namespace
{
    /** Same types, the same properties in the same order with the same values and types, the same
        children in the same order. */
    void expectIdentical (const juce::ValueTree& a, const juce::ValueTree& b, const juce::String& path = "/")
    {
        // Recurses through both trees, checking validity, type, property names in order and each
        // value with equalsWithSameType, so a number read where the framework reads a string
        // counts as a difference. The path collects each parent's type to locate a mismatch.
        ASSERT_EQ (a.isValid(), b.isValid()) << path;
        ASSERT_EQ (a.getType(), b.getType()) << path;
        ASSERT_EQ (a.getNumProperties(), b.getNumProperties()) << path;

        for (int i = 0; i < a.getNumProperties(); ++i)
        {
            const auto name = a.getPropertyName (i);
            ASSERT_EQ (name, b.getPropertyName (i)) << path;
            ASSERT_TRUE (a[name].equalsWithSameType (b[name])) << path << name.toString();
        }

        ASSERT_EQ (a.getNumChildren(), b.getNumChildren()) << path;

        for (int i = 0; i < a.getNumChildren(); ++i)
            expectIdentical (a.getChild (i), b.getChild (i), path + a.getType().toString() + "/");
    }

    juce::ValueTree viaFramework (const juce::String& text)
    {
        // The reference reading is parseXML followed by ValueTree::fromXml, or an invalid tree if
        // the text does not parse.
        if (const auto xml = juce::parseXML (text))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }

    juce::ValueTree viaReader (const juce::String& text)
    {
        // The reader takes a byte pointer and a length, so the text is converted to UTF-8 first.
        const auto utf8 = text.toStdString();
        return StateXml::parse (utf8.data(), utf8.size());
    }
}

TEST (StateXml, ReadsValidDocumentsExactlyAsTheFrameworkDoes)
{
    Processor processor;
    processor.setCurrentPresetInfo (juce::String::fromUTF8 ("Gl\xc3\xbchwein & <Co> \"quoted\" 'single'"), true, true);
    processor.setBandParametersDirect (3, makeBand (Type::HighShelf, 12345.678f, -3.21f, 0.707f, Mode::Dynamic));
    const auto state = processor.createFullState();

    juce::XmlElement::TextFormat presetFormat; // what preset files use: declaration, CR LF, wrapped attributes
    presetFormat.newLineChars = "\r\n";
    presetFormat.lineWrapLength = 60;

    // The processor's own state appears in three text formats, with a preset name holding
    // non-ASCII characters, markup and both quote characters. The small trees add entities,
    // character references, comments, CDATA, processing instructions, an encoding declaration,
    // base64 properties and whitespace-only text.
    const juce::String documents[] = {
        state.toXmlString (juce::XmlElement::TextFormat().singleLine()),
        state.toXmlString (presetFormat),
        state.toXmlString (juce::XmlElement::TextFormat().withoutHeader()),
        "<a x=\"1\" y='2' z=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;\"><!-- c --><b/>text<![CDATA[<raw>]]><c q=\"\"/></a>",
        juce::String::fromUTF8 ("<r k=\"caf\xc3\xa9\" e=\"\xe2\x82\xac\"/>"),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r a=\"b\"><?pi data?></r>",
        "<r base64:blob=\"5.SGVsbG8\" base64:bad=\"***\" plain=\"x\"/>",
        "<r a=\"line&#10;break&#13;tab&#9;\">\n  <s/>\n  <t u=\"v\">  </t>\n</r>\n",
    };

    for (const auto& text : documents)
    {
        SCOPED_TRACE (text.substring (0, 80));
        const auto expected = viaFramework (text);
        ASSERT_TRUE (expected.isValid());
        expectIdentical (viaReader (text), expected);
    }
}

TEST (StateXml, RejectsWhatIsNotOneWellFormedDocument)
{
    const char* documents[] = { "", "   ", "not xml", "<a>", "<a></b>", "<a x=1/>", "<a/><b/>", "<a x=\"1\" x=\"2\"/>",
                                "<a>&undefined;</a>", "<a\x01/>" };

    for (const auto* text : documents)
        EXPECT_FALSE (StateXml::parse (text, std::strlen (text)).isValid()) << text;

    std::string deep;
    // One level beyond maximumDepth must be rejected, while three nested levels parse.
    for (int i = 0; i < StateXml::maximumDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i < StateXml::maximumDepth + 1; ++i)
        deep += "</a>";
    EXPECT_FALSE (StateXml::parse (deep.data(), deep.size()).isValid()) << "nested deeper than the limit";

    const std::string shallow = "<a><a><a/></a></a>";
    EXPECT_TRUE (StateXml::parse (shallow.data(), shallow.size()).isValid());
}

TEST (StateXml, BinaryPropertiesMustHoldWhatTheyClaim)
{
    // The framework's decoder would allocate any size the text claims.
    const auto abc = juce::MemoryBlock ("ABC", 3).toBase64Encoding(); // "3.<characters>"
    const auto characters = abc.fromFirstOccurrenceOf (".", false, false);
    // The same characters under a claimed size of 99999999999999 and of -5 must stay plain text,
    // keeping the "base64:" prefix in the name. The honest copy is decoded into a three-byte block
    // under the name without the prefix.
    const auto text = ("<r base64:a=\"99999999999999." + characters + "\" base64:b=\"-5." + characters
                       + "\" base64:c=\"" + abc + "\"/>").toStdString();
    const auto tree = StateXml::parse (text.data(), text.size());
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree["base64:a"].toString(), "99999999999999." + characters);
    EXPECT_EQ (tree["base64:b"].toString(), "-5." + characters);
    ASSERT_NE (tree["c"].getBinaryData(), nullptr);
    EXPECT_EQ (tree["c"].getBinaryData()->toString(), "ABC");

    // An empty block stays text, which writes back exactly as the framework writes an empty block.
    const std::string empty = "<r base64:e=\"0.\"/>";
    const auto withEmpty = StateXml::parse (empty.data(), empty.size());
    EXPECT_EQ (withEmpty.toXmlString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               viaFramework (empty).toXmlString (juce::XmlElement::TextFormat().withoutHeader().singleLine()));
}

TEST (StateXml, TextEndsAtAZeroByte)
{
    const char text[] = "<a x=\"1\"/>\0<garbage";
    // sizeof counts the zero byte and the garbage after it, so the reader must stop at the first
    // zero rather than at the given length.
    const auto tree = StateXml::parse (text, sizeof (text));
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree["x"].toString(), "1");
}

TEST (StateXml, HostileInputsAreRejectedQuickly)
{
    // Inputs that make the framework's own reader read past its buffer or loop for ever.
    const std::string invalidUtf8 = std::string ("<PARAMETERS uiCurrentPresetName=\"") + '\xff';
    const std::string endless = std::string ("<?xmlr e\"UTF-8\"?> <PARAMTERS uintPresetindowSizeSet=\"1\"><PSa \"m")
                                + '\x01' + "<?xml=\"UTF-8\"?> \"\"\"te=\"1/";

    for (const auto& text : { invalidUtf8, endless })
    {
        // Each text is wrapped as a saved blob (marker, 4-byte length, text and zero byte), so it
        // goes through the same blob path as a host restore.
        juce::MemoryBlock blob;
        blob.append ("VC2!", 4);
        const auto length = (juce::uint32) text.size();
        blob.append (&length, 4);
        blob.append (text.data(), text.size());
        blob.append ("", 1);

        Processor processor;
        const auto before = processor.createFullState();

        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE (StateXml::parseBinaryBlob (blob.getData(), (int) blob.getSize()).isValid());
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // The parse and the restore together must finish within a second, and the refused blob
        // must leave the processor's state as it was.
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (1));

        EXPECT_TRUE (processor.createFullState().isEquivalentTo (before));
    }
}
