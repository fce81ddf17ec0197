/*  Host check: loads the built VST3 and LV2 bundles through JUCE's own plug-in hosting and checks
    what a host sees of them: name, parameters, bus layouts, MIDI, tail, programs, audio at several
    sample rates and block sizes, a state saved by one instance restored into another, and a whole
    state written here (all ten bands, the parameters, the preset info, the window size) carried
    through each format's host state into a new instance and read back from it; and, after load and
    after a restore, that the host's parameters read what the plug-in holds (for LV2, that the
    plug-in sent all four values).

    It links none of the plug-in's code: everything it knows about the plug-in comes through the
    hosting formats, as it would in a DAW. With a display it also opens the editor (EditorCheck.cpp).

    Usage: VornaHostCheck [--vst3 BUNDLE.vst3] [--lv2 BUNDLE.lv2 [--lv2-uri URI]]
    Prints one line per check and exits with 1 if any check failed.
*/

#include <juce_audio_processors/juce_audio_processors.h>

// The VST3 SDK's interfaces, for the one question JUCE's VST3 hosting does not pass on (programs).
// JUCE's own hosting code defines their IDs.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include "EditorCheck.h"
#include "TemporaryHome.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

namespace
{
using juce::String;

// Both come from the build's definitions: the name is compared with the scanned and the instance
// names, and the URI is what --lv2-uri falls back to.
constexpr auto expectedPluginName = VORNA_PRODUCT_NAME;
constexpr auto defaultLv2Uri = VORNA_LV2_URI;

// The rate and block size that createInstance creates every instance with, and that the parameter,
// state and full-state checks prepare at; checkProcessing sweeps its own rates and block sizes.
constexpr double defaultSampleRate = 48000.0;
constexpr int defaultBlockSize = 512;
// Each format that reports a tail must give this within one sample period of the rate under test,
// which at 48 kHz is about 21 µs.
constexpr double expectedTailSeconds = 0.05;
// The allowed difference between normalised values: on output's 36 dB span this is 0.0036 dB, and
// on mix's 0 to 100 span it is 0.01.
constexpr float normalisedTolerance = 1.0e-4f;

//==============================================================================
/** Collects and prints the results. Notes are things a format cannot express: neither pass nor fail. */
class Checker
{
public:
    void section (const String& title)
    {
        std::cout << "\n== " << title << " ==" << std::endl;
    }

    // Every later line carries this prefix, so the VST3 and LV2 results can be told apart in one
    // output.
    void setFormat (const String& label) { prefix = "[" + label + "] "; }

    bool check (bool ok, const String& what, const String& detail = {})
    {
        // The conditional yields a reference to one of the two counters, so each check adds one to
        // exactly one of them.
        ++(ok ? passed : failed);
        // The detail is appended after " -- " only when it is not empty.
        print ((ok ? "PASS  " : "FAIL  ") + prefix + what + (detail.isNotEmpty() ? " -- " + detail : String()));
        // Returning the outcome lets callers write if (! checker.check (...)) return; and skip the
        // checks that depend on this one.
        return ok;
    }

    // Notes and info lines leave both counters alone, so they never change the exit status: notes
    // are for what a format cannot express, info is plain listing.
    void note (const String& text) { print ("NOTE  " + prefix + text); }
    void info (const String& text) { print ("INFO  " + prefix + text); }

    int getNumPassed() const noexcept { return passed; }
    int getNumFailed() const noexcept { return failed; }

private:
    // std::endl flushes each line, so everything printed before a check that brings the process
    // down stays visible.
    static void print (const String& line) { std::cout << line << std::endl; }

    String prefix;
    int passed = 0, failed = 0;
};

//==============================================================================
enum class ParameterKind
{
    // Toggles and choices are checked by the labels at their ends and by having two steps; numbers
    // are checked by their end values and by being linear.
    toggle,
    choice,
    number
};

/** One of the plug-in's own parameters as a host should see it. For toggles and choices the ends of
    the range read as labels, for numbers as values. */
struct ExpectedParameter
{
    // The plug-in's own ID; FormatUnderTest::hostParameterId turns it into the ID the format
    // shows.
    const char* id;
    const char* name;
    ParameterKind kind;
    float defaultNormalised;
    // Used only for toggles and choices; they are null for numbers, whose ends are checked through
    // valueAtZero and valueAtOne instead.
    const char* labelAtZero;
    const char* labelAtOne;
    // The plain values at normalised 0 and 1, which normalisedFor and the linearity check map
    // between linearly. For toggles and choices they are 0 and 1, so the plain value equals the
    // normalised one.
    float valueAtZero;
    float valueAtOne;
};

// Where the format orders parameters, checkParameters expects these IDs first and in this order.
// Output's default 0.5 is -18 + 0.5 × 36 = 0 dB.
const std::array<ExpectedParameter, 4> expectedParameters { {
    { "power", "Power", ParameterKind::toggle, 1.0f, "Off", "On", 0.0f, 1.0f },
    { "defaultMode", "Default Mode", ParameterKind::choice, 0.0f, "Static", "Dynamic", 0.0f, 1.0f },
    { "mix", "Mix", ParameterKind::number, 1.0f, nullptr, nullptr, 0.0f, 100.0f },
    { "output", "Output", ParameterKind::number, 0.5f, nullptr, nullptr, -18.0f, 18.0f },
} };

/** Values away from every default, used for the state round trip. */
struct ParameterSetting
{
    const char* id;
    float normalised;
    const char* meaning;
};

// Set through the host in the state round trip: mix 0.37 is 37 on 0..100, and output 0.375 is -18
// + 0.375 × 36 = -4.5 dB. meaning only builds the wording of the check.
const std::array<ParameterSetting, 4> nonDefaultSettings { {
    { "mix", 0.37f, "mix 37" },
    { "output", 0.375f, "output -4.5 dB" },
    { "defaultMode", 1.0f, "defaultMode Dynamic" },
    { "power", 0.0f, "power off" },
} };

//==============================================================================
/*  A whole plug-in state written by this program, put into a host state and restored into a new
    instance. Numbers are written as the decimal text of these doubles (1.6 is written "1.6"); the
    plug-in holds them as 32-bit floats, so each must come back as the float nearest to it. Some
    are exact floats (1234.5, 0.75), some are not (0.1, 1.6, -30.1), some sit on a field's limits.
    Every number differs from an empty slot's default (1000 Hz, 0 dB, q 1, -24 dB, -6 dB, 15 ms,
    140 ms) and from the other bands' numbers, except that the pass filters keep gain 0 as they
    always must (and Static); all six types appear, both modes, and three bands are inactive. */
struct BandValues
{
    bool active;
    double frequency, gain, q;
    // type indexes bandTypeNames (0 Bell to 5 Notch) and must stay within 0..5 for describeBand;
    // mode 1 reads as Dynamic and anything else as Static.
    int type, mode;
    double threshold, range, attack, release;
};

// Used only to word the band checks; the state itself carries the type as its number.
const std::array<const char*, 6> bandTypeNames { "Bell", "Low Shelf", "High Shelf", "High-pass", "Low-pass", "Notch" };

// A row's position becomes the band's index attribute in makeFullStateXml, so row 0 is slot 0 and
// is compared with <band index="0">.
const std::array<BandValues, 10> fullStateBands { {
    //  active  frequency  gain    q       type mode threshold range   attack  release
    { true,   20.0,      4.5,    0.75,   1,   0,   -12.5,    3.25,   2.5,    60.0 },
    { true,   80.1,      0.0,    0.7071, 3,   0,   -40.0,    -9.5,   10.0,   250.5 },
    { false,  1234.5,    -3.3,   1.6,    0,   1,   -30.1,    -4.8,   20.5,   333.3 },
    { true,   440.0,     7.75,   12.0,   5,   0,   -0.5,     0.1,    1.0,    900.0 },
    { true,   2500.0,    -8.25,  0.3,    0,   1,   -60.0,    -18.0,  33.3,   5.0 },
    { false,  16000.25,  18.0,   0.2,    2,   0,   -6.6,     18.0,   250.0,  75.25 },
    { true,   12000.0,   0.0,    0.5,    4,   0,   -48.75,   -2.2,   7.5,    120.0 },
    { true,   6500.0,    2.1,    2.5,    2,   1,   0.0,      12.0,   45.0,   480.0 },
    { false,  55.5,      -17.9,  11.5,   1,   1,   -18.25,   -12.3,  99.9,   600.0 },
    { true,   20000.0,   -18.0,  4.0,    0,   1,   -3.0,     6.75,   150.0,  12.5 },
} };

/** A parameter's plain value in the written state. */
struct PlainValue
{
    const char* id;
    // In the parameter's own units (percent for mix, dB for output, 0 or 1 for the switches), not
    // normalised.
    double value;
};

/** Away from every default; the instance whose host state carries them is left at its defaults, so
    none of them can come back from anywhere but the written state. */
const std::array<PlainValue, 4> fullStateParameters { {
    { "power", 0.0 },
    { "defaultMode", 1.0 },
    { "mix", 62.5 },
    { "output", -7.3 },
} };

// The name holds &, < and both kinds of quote, so the text comparison of uiCurrentPresetName also
// covers how XML attributes escape and unescape them.
constexpr auto fullStatePresetName = "Vox & \"Air\" <1> 'B'";
// 1200 / 750 = 1.6, the same 1.6 : 1 shape as the editor's sizes.
constexpr double fullStateWindowWidth = 1200.0;
constexpr double fullStateWindowHeight = 750.0;

/** The normalised value a host shows for one of our parameters at this plain value. */
float normalisedFor (const PlainValue& setting)
{
    // A linear map from plain to normalised: output -7.3 dB gives (-7.3 + 18) / 36 ≈ 0.2972, and
    // mix 62.5 gives 0.625. IDs are matched with strcmp, so only the four expectedParameters are
    // known.
    for (const auto& expected : expectedParameters)
        if (std::strcmp (expected.id, setting.id) == 0)
            return (float) ((setting.value - expected.valueAtZero) / (expected.valueAtOne - expected.valueAtZero));

    // An unknown ID asserts in debug builds and returns -1, which no normalised value in 0..1
    // matches within the tolerance, so any comparison against it fails.
    jassertfalse;
    return -1.0f;
}

// Inclusive: a difference equal to the tolerance still counts as equal.
bool nearlyEqual (float a, float b, float tolerance) { return std::abs (a - b) <= tolerance; }

String formatValue (double value, int decimals) { return String (value, decimals); }

//==============================================================================
/*  Our plug-in's own state is what juce::AudioProcessor::copyXmlToBinary writes: the bytes "VC2!",
    the XML's length in bytes as a 32-bit little-endian number, the XML on one line, a zero byte. */
juce::Result parseXmlStateBlob (const juce::MemoryBlock& blob, std::unique_ptr<juce::XmlElement>& xml, String& text)
{
    const auto* bytes = static_cast<const char*> (blob.getData());
    const auto size = blob.getSize();

    // Nine bytes is the least a blob can hold: four bytes of magic, four of length and the zero
    // byte, around empty XML.
    if (size < 9)
        return juce::Result::fail ("only " + String ((juce::int64) size) + " bytes");

    if (std::memcmp (bytes, "VC2!", 4) != 0)
        return juce::Result::fail ("does not start with \"VC2!\"");

    // Read as little-endian whatever the machine's byte order, as the layout above requires.
    const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

    // The blob must be exactly header, XML and zero byte: a 100-byte XML makes a 109-byte blob
    // with its zero at index 108. Any other size fails here, before the zero byte is read.
    if (length + 9 != size)
        return juce::Result::fail ("length field says " + String ((juce::int64) length) + " bytes of XML, the blob holds "
                                   + String ((juce::int64) size - 9));

    if (bytes[8 + length] != 0)
        return juce::Result::fail ("no zero byte after the XML");

    // Only the length bytes after the header are decoded, so the zero byte is not part of the
    // text.
    text = String::fromUTF8 (bytes + 8, (int) length);

    // Either a carriage return or a line feed anywhere fails the one-line rule.
    if (text.containsAnyOf ("\r\n"))
        return juce::Result::fail ("the XML is not on one line");

    // On success both xml and text are filled; callers print the text and search the parsed tree.
    xml = juce::parseXML (text);

    if (xml == nullptr)
        return juce::Result::fail ("the XML does not parse");

    return juce::Result::ok();
}

// The reverse of parseXmlStateBlob: what replacePluginState puts into a host state in place of the
// plug-in's own bytes.
juce::MemoryBlock makeXmlStateBlob (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

// Counts the equal leading bytes. For a 10-byte expected and a 12-byte actual block whose first 10
// bytes agree, it gives "12 bytes against 10, first difference at byte 10"; equal blocks get no
// "first difference" part.
String describeDifference (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual)
{
    const auto common = juce::jmin (expected.getSize(), actual.getSize());
    size_t firstDifference = 0;

    while (firstDifference < common && expected[firstDifference] == actual[firstDifference])
        ++firstDifference;

    return String ((juce::int64) actual.getSize()) + " bytes against " + String ((juce::int64) expected.getSize())
           + (firstDifference < common || expected.getSize() != actual.getSize()
                  ? ", first difference at byte " + String ((juce::int64) firstDifference)
                  : String());
}

// A depth-first search that tests the element before its children, so the first match in document
// order wins, and the root itself can match.
juce::XmlElement* findElementWithId (juce::XmlElement& root, juce::StringRef id)
{
    if (root.getStringAttribute ("id") == id)
        return &root;

    for (auto* child : root.getChildIterator())
        if (auto* found = findElementWithId (*child, id))
            return found;

    return nullptr;
}

/** The shortest decimal text that reads back as this double ("80.1", not "80.09999999999999" as
    juce::XmlElement would write it), so the written state holds the numbers as a person would type them. */
String asXmlNumber (double value)
{
    // 32 characters hold any double's shortest form, which is at most 24 characters long, so
    // to_chars has room; the assert only confirms it succeeded.
    std::array<char, 32> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value);
    jassert (result.ec == std::errc());
    // The length comes from the end pointer to_chars returns, because to_chars writes no
    // terminating zero.
    return String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

/** The plug-in's state XML holding fullStateBands, fullStateParameters, the preset info and the
    saved window size. */
std::unique_ptr<juce::XmlElement> makeFullStateXml()
{
    // The root tag and attribute names are the ones checkSavedFullState expects to find again in
    // the instance's own saved state.
    auto root = std::make_unique<juce::XmlElement> ("PARAMETERS");
    root->setAttribute ("uiCurrentPresetName", fullStatePresetName);
    // Flags are written as the integers 1, and AttributeComparison::integer later wants exactly
    // the text "1" back.
    root->setAttribute ("uiCurrentPresetIsUser", 1);
    root->setAttribute ("uiCurrentPresetModified", 1);
    root->setAttribute ("uiSavedWindowWidth", asXmlNumber (fullStateWindowWidth));
    root->setAttribute ("uiSavedWindowHeight", asXmlNumber (fullStateWindowHeight));
    root->setAttribute ("uiSavedWindowSizeSet", 1);

    // One <PARAM> per parameter carrying id and value, the same shape makeRestoredParametersXml
    // writes and checkSavedFullState searches by id.
    for (const auto& parameter : fullStateParameters)
    {
        auto* element = root->createNewChildElement ("PARAM");
        element->setAttribute ("id", parameter.id);
        element->setAttribute ("value", asXmlNumber (parameter.value));
    }

    // Created after every <PARAM>, so <bands> is the last child, as checkSavedFullState also
    // requires of the instance's saved state.
    auto* bands = root->createNewChildElement ("bands");

    for (size_t index = 0; index < fullStateBands.size(); ++index)
    {
        const auto& band = fullStateBands[index];
        auto* element = bands->createNewChildElement ("band");
        // index carries the array position, which checkSavedFullState uses to pair each saved band
        // with its row in fullStateBands.
        element->setAttribute ("index", (int) index);
        element->setAttribute ("active", band.active ? 1 : 0);
        element->setAttribute ("frequency", asXmlNumber (band.frequency));
        element->setAttribute ("gain", asXmlNumber (band.gain));
        element->setAttribute ("q", asXmlNumber (band.q));
        element->setAttribute ("type", band.type);
        element->setAttribute ("mode", band.mode);
        element->setAttribute ("threshold", asXmlNumber (band.threshold));
        element->setAttribute ("range", asXmlNumber (band.range));
        element->setAttribute ("attack", asXmlNumber (band.attack));
        element->setAttribute ("release", asXmlNumber (band.release));
    }

    return root;
}

/** Compares attributes of the plug-in's saved XML with what was written, collecting the differences. */
class AttributeComparison
{
public:
    // Holds a reference only: the element must outlive the comparison, and every method adds its
    // findings to problems.
    explicit AttributeComparison (const juce::XmlElement& elementIn) : element (elementIn) {}

    /** A number the plug-in keeps as a 32-bit float: it must read as the float nearest to the
        value written. */
    void number (const char* name, double expected)
    {
        // read has already recorded a missing or empty attribute, so only non-empty text is
        // checked further.
        if (const auto text = read (name); text.isNotEmpty())
        {
            // Rejects text such as "inf", "1,5" or units, which getDoubleValue could still turn
            // into some number.
            if (! text.containsOnly ("0123456789+-.eE"))
                mismatch (name, text, "not a number");
            else if ((float) text.getDoubleValue() != (float) expected)
                mismatch (name, text, "not the float nearest to " + asXmlNumber (expected));
        }
    }

    /** A whole number or a flag: the exact text ("0"/"1" for a flag). */
    void integer (const char* name, int expected)
    {
        // Compares the exact text: "1.0" or " 1" fails where "1" is wanted.
        if (const auto text = read (name); text.isNotEmpty() && text != String (expected))
            mismatch (name, text, "not " + String (expected));
    }

    // Unlike read, an empty attribute is not a problem in itself here; it only has to equal the
    // expected text.
    void text (const char* name, const String& expected)
    {
        if (! element.hasAttribute (name))
            problems << name << " missing; ";
        else if (element.getStringAttribute (name) != expected)
            mismatch (name, element.getStringAttribute (name), "not \"" + expected + "\"");
    }

    const String& getProblems() const noexcept { return problems; }

private:
    String read (const char* name)
    {
        if (! element.hasAttribute (name))
        {
            problems << name << " missing; ";
            return {};
        }

        const auto value = element.getStringAttribute (name);

        if (value.isEmpty())
            problems << name << " is empty; ";

        return value;
    }

    // Each problem ends in "; ", so several join into one detail line, for example: gain "4.4" is
    // not the float nearest to 4.5;
    void mismatch (const char* name, const String& text, const String& why)
    {
        problems << name << " \"" << text << "\" is " << why << "; ";
    }

    const juce::XmlElement& element;
    String problems;
};

// Builds the wording of one band's check from the values written, not from what came back.
String describeBand (const BandValues& band)
{
    return String (band.active ? "active" : "inactive") + ", " + bandTypeNames[(size_t) band.type] + ", "
           + (band.mode == 1 ? "Dynamic" : "Static") + ", " + asXmlNumber (band.frequency) + " Hz, "
           + asXmlNumber (band.gain) + " dB, q " + asXmlNumber (band.q) + ", threshold " + asXmlNumber (band.threshold)
           + " dB, range " + asXmlNumber (band.range) + " dB, attack " + asXmlNumber (band.attack) + " ms, release "
           + asXmlNumber (band.release) + " ms";
}

//==============================================================================
/** Finds and replaces the plug-in's own state bytes (what its getStateInformation wrote) inside the
    state a hosting format saves for it. */
class HostStateLayout
{
public:
    virtual ~HostStateLayout() = default;

    virtual String describe() const = 0;

    // Gives the plug-in's own bytes, exactly as its getStateInformation wrote them, or a failed
    // Result that names what did not match the layout.
    virtual juce::Result extractPluginState (const juce::MemoryBlock& hostState,
                                             juce::MemoryBlock& pluginState) const = 0;

    // Builds a copy of hostState with only the plug-in's bytes swapped, so that whatever the
    // wrapper and hosting keep around them stays as it was.
    virtual juce::Result replacePluginState (const juce::MemoryBlock& hostState,
                                             const juce::MemoryBlock& pluginState,
                                             juce::MemoryBlock& newHostState) const = 0;
};

/*  JUCE's VST3 hosting saves copyXmlToBinary of <VST3PluginState> with children <IComponent> and
    <IEditController>, each the base64 text (juce::MemoryBlock's own encoding) of what that interface's
    getState wrote. JUCE's VST3 wrapper writes into IComponent the plug-in's getStateInformation
    followed by data of its own: 8 zero bytes, a ValueTree with the wrapper's bypass flag, that
    ValueTree's size as a 64-bit little-endian number, and "JUCEPrivateData". */
class Vst3HostState final : public HostStateLayout
{
public:
    String describe() const override
    {
        return "VST3PluginState XML, base64 <IComponent>, wrapper data after the plug-in's";
    }

    juce::Result extractPluginState (const juce::MemoryBlock& hostState, juce::MemoryBlock& pluginState) const override
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::MemoryBlock component;
        size_t pluginBytes = 0;

        if (auto result = readComponentState (hostState, xml, component, pluginBytes); result.failed())
            return result;

        // The plug-in's bytes are the front of the IComponent data; findPluginBytes measured where
        // they end.
        pluginState = juce::MemoryBlock (component.getData(), pluginBytes);
        return juce::Result::ok();
    }

    juce::Result replacePluginState (const juce::MemoryBlock& hostState,
                                     const juce::MemoryBlock& pluginState,
                                     juce::MemoryBlock& newHostState) const override
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::MemoryBlock component;
        size_t pluginBytes = 0;

        if (auto result = readComponentState (hostState, xml, component, pluginBytes); result.failed())
            return result;

        juce::MemoryBlock replaced (pluginState);
        // The new component data is the new plug-in bytes followed by the old wrapper tail (zero
        // bytes, ValueTree, size, magic), left untouched. findPluginBytes measures that tail from
        // the end, so it stays valid however long the new plug-in bytes are.
        replaced.append (static_cast<const char*> (component.getData()) + pluginBytes, component.getSize() - pluginBytes);

        // Cannot be null: readComponentState has already failed when <IComponent> is missing.
        auto* componentElement = xml->getChildByName (componentTag);
        // Removes the old base64 text first, so the element holds only the new encoding.
        componentElement->deleteAllTextElements();
        componentElement->addTextElement (replaced.toBase64Encoding());

        newHostState.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, newHostState);
        return juce::Result::ok();
    }

private:
    static constexpr const char* rootTag = "VST3PluginState";
    static constexpr const char* componentTag = "IComponent";
    static constexpr const char* wrapperMagic = "JUCEPrivateData";

    static juce::Result readComponentState (const juce::MemoryBlock& hostState,
                                            std::unique_ptr<juce::XmlElement>& xml,
                                            juce::MemoryBlock& component,
                                            size_t& pluginBytes)
    {
        // Undoes the copyXmlToBinary framing of the host state; anything else gives null and fails
        // on the next line.
        xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (xml == nullptr || ! xml->hasTagName (rootTag))
            return juce::Result::fail ("the host state is not a <" + String (rootTag) + "> XML blob");

        auto* componentElement = xml->getChildByName (componentTag);

        if (componentElement == nullptr)
            return juce::Result::fail ("no <" + String (componentTag) + "> in the host state");

        component.reset();

        if (! component.fromBase64Encoding (componentElement->getAllSubText()))
            return juce::Result::fail ("<" + String (componentTag) + "> is not base64");

        // The base64 text has been decoded; what remains is to find where the plug-in's bytes stop
        // inside it.
        return findPluginBytes (component, pluginBytes);
    }

    static juce::Result findPluginBytes (const juce::MemoryBlock& component, size_t& pluginBytes)
    {
        const auto* bytes = static_cast<const char*> (component.getData());
        const auto size = component.getSize();
        const auto magicLength = std::strlen (wrapperMagic);

        // Component data that starts with this header is refused instead of being misread.
        if (size >= 4 && std::memcmp (bytes, "VstW", 4) == 0)
            return juce::Result::fail ("the component state has a VST2 header (JUCE_VST3_CAN_REPLACE_VST2), not handled here");

        // Data shorter than the magic plus the 16 bytes around the ValueTree, or not ending in the
        // magic, counts as the plug-in's bytes alone.
        if (size < magicLength + 16 || std::memcmp (bytes + size - magicLength, wrapperMagic, magicLength) != 0)
        {
            pluginBytes = size; // no wrapper data: all of it is the plug-in's
            return juce::Result::ok();
        }

        // The ValueTree's size sits in the 8 bytes just before the magic.
        const auto wrapperDataSize = juce::ByteOrder::littleEndianInt64 (bytes + size - magicLength - 8);

        // The ValueTree and the 16 fixed bytes must fit into the data, so the subtraction below
        // cannot wrap around.
        if (wrapperDataSize > (juce::uint64) (size - magicLength - 16))
            return juce::Result::fail ("the wrapper data size " + String (wrapperDataSize) + " does not fit");

        // For 200 bytes of data and a 40-byte ValueTree: 200 - 15 - 16 - 40 = 129 plug-in bytes,
        // zero bytes at 129..136, ValueTree at 137..176, size at 177..184 and the 15-byte magic at
        // 185..199.
        pluginBytes = size - magicLength - 16 - (size_t) wrapperDataSize;

        // The eight zero bytes the wrapper writes right after the plug-in's bytes must be there,
        // which confirms the size read from the end.
        for (size_t i = 0; i < 8; ++i)
            if (bytes[pluginBytes + i] != 0)
                return juce::Result::fail ("no zero bytes before the wrapper data");

        return juce::Result::ok();
    }
};

/*  JUCE's LV2 hosting saves the Turtle text of a lilv state. JUCE's LV2 wrapper stores the plug-in's
    getStateInformation in it as the string property <PLUGIN-URI:StateString>, encoded with
    juce::MemoryBlock::toBase64Encoding ("SIZE." then JUCE's own alphabet, which needs no escaping). */
class Lv2HostState final : public HostStateLayout
{
public:
    explicit Lv2HostState (const String& pluginUri)
        : property ("<" + pluginUri + ":StateString>") {}

    String describe() const override
    {
        return "lilv state Turtle, base64 string property " + property;
    }

    juce::Result extractPluginState (const juce::MemoryBlock& hostState, juce::MemoryBlock& pluginState) const override
    {
        // The Turtle is handled as text, and character positions from findLiteral index into this
        // String.
        const auto text = hostState.toString();
        int start = 0, end = 0;

        if (auto result = findLiteral (text, start, end); result.failed())
            return result;

        pluginState.reset();

        // The literal's text is the plug-in's bytes in JUCE's base64 form, "SIZE." and the encoded
        // bytes.
        if (! pluginState.fromBase64Encoding (text.substring (start, end)))
            return juce::Result::fail (property + " does not hold base64 text");

        return juce::Result::ok();
    }

    juce::Result replacePluginState (const juce::MemoryBlock& hostState,
                                     const juce::MemoryBlock& pluginState,
                                     juce::MemoryBlock& newHostState) const override
    {
        const auto text = hostState.toString();
        int start = 0, end = 0;

        if (auto result = findLiteral (text, start, end); result.failed())
            return result;

        // Keeps everything up to the opening quotes and from the closing quotes onward, and puts
        // the new base64 text between them.
        const auto replaced = text.substring (0, start) + pluginState.toBase64Encoding() + text.substring (end);
        newHostState.reset();
        // The new host state is the UTF-8 bytes of the text, without a terminating zero.
        newHostState.append (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
        return juce::Result::ok();
    }

private:
    /** The character range of the property's string literal, between its quotes. */
    juce::Result findLiteral (const String& text, int& start, int& end) const
    {
        const auto at = text.indexOf (property);

        if (at < 0)
            return juce::Result::fail ("no " + property + " in the host state");

        // A second occurrence would leave it unclear which literal to read or replace, so both
        // directions refuse it.
        if (text.indexOf (at + property.length(), property) >= 0)
            return juce::Result::fail (property + " appears more than once");

        auto i = at + property.length();

        // Turtle lets any amount of whitespace sit between a predicate and its object.
        while (i < text.length() && juce::CharacterFunctions::isWhitespace (text[i]))
            ++i;

        // Triple quotes are tested first, because a triple-quoted literal also starts with a
        // single quote.
        const auto quotes = text.substring (i).startsWith ("\"\"\"") ? String ("\"\"\"") : String ("\"");

        if (! text.substring (i).startsWith (quotes))
            return juce::Result::fail (property + " is not followed by a string literal");

        start = i + quotes.length();
        // The literal ends at the next quote of the same kind; base64 text contains no quotes, so
        // the first one found closes it.
        end = text.indexOf (start, quotes);

        if (end < 0)
            return juce::Result::fail (property + "'s string literal does not end");

        // The text is used as it stands, with no unescaping, so a backslash would make it
        // something other than the bytes it stands for.
        if (text.substring (start, end).containsChar ('\\'))
            return juce::Result::fail (property + "'s literal holds escapes, which base64 text should not");

        return juce::Result::ok();
    }

    String property;
};

//==============================================================================
/** What differs between the formats, as JUCE 7.0.5's hosting presents them. */
struct FormatUnderTest
{
    String label;
    String bundlePath;
    // Owned by the format manager in runChecks; this struct only points at it.
    juce::AudioPluginFormat* format = nullptr;
    String identifierToFind;                                 // a file for VST3, the plug-in URI for LV2
    std::function<String (const String&)> hostParameterId;   // our parameter ID as the format shows it
    std::unique_ptr<HostStateLayout> stateLayout;
    std::function<int (juce::AudioPluginInstance&)> countProgramsDirectly;  // where the hosting's count falls short
    String expectedCategory;                                 // where hosts file the plug-in
    int expectedPrograms = 1;                                // programs the host lists

    // parametersHaveOrder false finds the four by ID only; canOfferOtherLayouts false tests just
    // the bundle's own layout and runs audio in stereo only; reportsTail false skips the tail
    // check; parametersTravelWithAudio true processes blocks after setting and restoring values,
    // and checks that the plug-in sent all four values.
    bool parametersHaveOrder = true;
    bool canOfferOtherLayouts = true;
    bool reportsTail = true;
    bool parametersTravelWithAudio = false;                  // host and plug-in exchange values only in process calls
};

//==============================================================================
/** The number of programs in a VST3 plug-in's IUnitInfo program lists, or -1 if it has none to ask. */
int countVst3Programs (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : public juce::ExtensionsVisitor
    {
        // getExtensions calls this only for a VST3 instance; for any other format the pointer
        // stays null and the count is -1.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    plugin.getExtensions (visitor);

    if (visitor.component == nullptr)
        return -1;

    // Asks the component for IUnitInfo; it stays null when the plug-in does not implement that
    // interface.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> unitInfo (visitor.component);

    if (unitInfo == nullptr)
        return -1;

    int programs = 0;

    for (Steinberg::int32 i = 0; i < unitInfo->getProgramListCount(); ++i)
    {
        Steinberg::Vst::ProgramListInfo info {};

        // Lists whose info cannot be read add nothing to the count.
        if (unitInfo->getProgramListInfo (i, info) == Steinberg::kResultOk)
            programs += info.programCount;
    }

    return programs;
}

void pumpMessages (int milliseconds)
{
    // Runs the message loop for the given time, so that messages posted while an instance was
    // created or its state restored are delivered before the next check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

String layoutName (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())
        return "disabled";

    const auto description = set.getDescription();
    // Falls back to the channel count for a set that has no description.
    return description.isNotEmpty() ? description : String (set.size()) + " channels";
}

juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioPluginInstance& plugin,
                                               const juce::AudioChannelSet& input,
                                               const juce::AudioChannelSet& output)
{
    // Starts from the instance's current layout and replaces only bus 0 in each direction; a
    // direction with no buses is left as it is.
    auto layout = plugin.getBusesLayout();

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = input;

    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = output;

    return layout;
}

juce::HostedAudioProcessorParameter* findHostParameter (juce::AudioPluginInstance& plugin,
                                                         const FormatUnderTest& format,
                                                         const String& ourId)
{
    // Maps our ID to the format's form once, then returns the first hosted parameter that carries
    // it, or null when none does.
    const auto wanted = format.hostParameterId (ourId);

    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == wanted)
                return hosted;

    return nullptr;
}

//==============================================================================
struct RunStats
{
    // finite turns false at the first NaN or infinite output sample; peak covers every output
    // sample; the two energies cover only the measured second half.
    bool finite = true;
    float peak = 0.0f;
    double inputEnergy = 0.0;
    double outputEnergy = 0.0;

    /** Output level against input level over the measured part, in dB. */
    double gainDb() const
    {
        // Silence on either side gives minus infinity, which fails every level check that reads
        // it.
        if (inputEnergy <= 0.0 || outputEnergy <= 0.0)
            return -std::numeric_limits<double>::infinity();

        // 10 log10 of the energy ratio: half the energy reads -3.01 dB, and -18 dB means the
        // output holds about 1.6 % of the input's energy.
        return 10.0 * std::log10 (outputEnergy / inputEnergy);
    }
};

/** Runs noise through the plug-in in blocks as a host would and measures the second half. The plug-in
    must be prepared for this block size. */
RunStats processNoise (juce::AudioPluginInstance& plugin, int blockSize, int totalSamples, juce::int64 seed)
{
    const auto numInputs = plugin.getTotalNumInputChannels();
    const auto numOutputs = plugin.getTotalNumOutputChannels();
    // At least as many channels as the plug-in's larger side, so processBlock gets every channel
    // it reads or writes.
    juce::AudioBuffer<float> buffer (juce::jmax (1, numInputs, numOutputs), blockSize);
    juce::MidiBuffer midi;
    // The same seed gives the same noise, which checkFullStateAudio relies on to compare three
    // runs on identical input.
    juce::Random random (seed);
    RunStats stats;

    const auto measureFrom = totalSamples / 2;

    // Processes whole blocks, so the last one can run past totalSamples: 11025 samples at block 64
    // become 173 blocks, 11072 samples. Samples past the end are measured alike on both sides.
    for (int done = 0; done < totalSamples; done += blockSize)
    {
        // Cleared every block, so output-only channels start from zero and no earlier output is
        // fed back in as input.
        buffer.clear();

        for (int channel = 0; channel < numInputs; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Uniform noise in [-0.25, 0.25).
                const auto sample = random.nextFloat() * 0.5f - 0.25f;
                buffer.setSample (channel, i, sample);

                // Measured by the sample's position in the whole run (done + i), so the first
                // half, where the plug-in may still settle, is left out.
                if (done + i >= measureFrom)
                    stats.inputEnergy += (double) sample * (double) sample;
            }
        }

        plugin.processBlock (buffer, midi);
        // Cleared after each block, in case the plug-in left events in it.
        midi.clear();

        for (int channel = 0; channel < numOutputs; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (channel, i);

                if (! std::isfinite (sample))
                {
                    stats.finite = false;
                    // A non-finite sample is left out of the peak and the energy, so it cannot
                    // hide a level problem; finite already records the fault.
                    continue;
                }

                stats.peak = juce::jmax (stats.peak, std::abs (sample));

                if (done + i >= measureFrom)
                    stats.outputEnergy += (double) sample * (double) sample;
            }
        }
    }

    return stats;
}

//==============================================================================
/** Checks one format's bundle. */
class FormatCheck
{
public:
    // Holds references: the checker, the manager and the format description must outlive the
    // check.
    FormatCheck (Checker& checkerIn, juce::AudioPluginFormatManager& managerIn, FormatUnderTest& formatIn)
        : checker (checkerIn), manager (managerIn), format (formatIn) {}

    void run()
    {
        if (! findDescription())
            return;

        // This instance serves the checks that do not need state; it is dropped before the state
        // checks, each of which creates instances of its own.
        auto plugin = createInstance();

        if (! checker.check (plugin != nullptr, "an instance is created", error))
            return;

        checkIdentity (*plugin);
        checkParameters (*plugin);
        checkMidiAndPrograms (*plugin);
        checkLayouts (*plugin);
        checkProcessing (*plugin);
        checkParameterReachesAudio (*plugin);
        // Adapts the Checker to the editor check's two callbacks, so the editor's results are
        // counted and prefixed like the others.
        checkEditor (*plugin, { [this] (bool ok, const String& what, const String& detail) { return checker.check (ok, what, detail); },
                                [this] (const String& text) { checker.note (text); } });
        plugin.reset();

        checkStateRoundTrip();
        checkFullStateRoundTrip();
        checkHostReadsPluginValues();
    }

private:
    //==============================================================================
    bool findDescription()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        // The bundle path for VST3, or the plug-in URI for LV2, as set in runChecks.
        format.format->findAllTypesForFile (types, format.identifierToFind);

        if (! checker.check (types.size() == 1, "the bundle holds one plug-in type",
                             String (types.size()) + " found for " + format.identifierToFind))
            return false;

        // The one description found is what createInstance uses from now on.
        description = *types[0];
        checker.info ("found \"" + description.name + "\" by \"" + description.manufacturerName + "\", version "
                      + description.version + ", category \"" + description.category + "\", id "
                      + description.fileOrIdentifier);
        return true;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        // Cleared first, so a failure report never shows an earlier instance's message.
        error.clear();
        auto plugin = manager.createPluginInstance (description, defaultSampleRate, defaultBlockSize, error);
        // A short turn of the message loop after each creation lets the new instance's posted
        // messages be handled before it is used.
        pumpMessages (20);
        return plugin;
    }

    //==============================================================================
    void checkIdentity (juce::AudioPluginInstance& plugin)
    {
        checker.check (description.name == expectedPluginName, "the scanned name is \"" + String (expectedPluginName) + "\"",
                       "\"" + description.name + "\"");
        checker.check (plugin.getName() == expectedPluginName, "the instance's name is \"" + String (expectedPluginName) + "\"",
                       "\"" + plugin.getName() + "\"");
        checker.check (description.category == format.expectedCategory,
                       "filed under \"" + format.expectedCategory + "\"", "\"" + description.category + "\"");
    }

    //==============================================================================
    void checkParameters (juce::AudioPluginInstance& plugin)
    {
        const auto& parameters = plugin.getParameters();
        checker.info (String (parameters.size()) + " parameters:");

        for (auto* parameter : parameters)
        {
            const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter);
            // Lists every parameter, including any the wrapper adds, with its index, name, ID,
            // default and the texts at both ends, before any check runs.
            checker.info ("  #" + String (parameter->getParameterIndex()) + " \"" + parameter->getName (64) + "\" id "
                          + (hosted != nullptr ? hosted->getParameterID() : String ("(none)")) + ", default "
                          + formatValue (parameter->getDefaultValue(), 4) + ", reads \"" + parameter->getText (0.0f, 64)
                          + "\" .. \"" + parameter->getText (1.0f, 64) + "\"");
        }

        if (format.parametersHaveOrder)
        {
            // There must be at least four parameters, and the loop stops at the first position
            // whose ID is not the expected one.
            auto inOrder = parameters.size() >= (int) expectedParameters.size();

            for (size_t i = 0; inOrder && i < expectedParameters.size(); ++i)
            {
                const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameters[(int) i]);
                inOrder = hosted != nullptr && hosted->getParameterID() == format.hostParameterId (expectedParameters[i].id);
            }

            checker.check (inOrder, "the first four parameters are power, defaultMode, mix, output in this order");
        }
        else
        {
            checker.note ("the format gives parameters no order (JUCE's LV2 hosting lists patch parameters by URI): "
                          "the four are found by ID, not by position");
        }

        for (const auto& expected : expectedParameters)
            checkParameter (plugin, expected);

        for (auto* parameter : parameters)
        {
            const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (parameter);
            // A parameter is ours when its ID equals the format's form of one of the four IDs;
            // anything else is only listed, never failed.
            const auto isOurs = hosted != nullptr
                                && std::any_of (expectedParameters.begin(), expectedParameters.end(), [&] (const auto& expected)
                                                { return hosted->getParameterID() == format.hostParameterId (expected.id); });

            if (! isOurs)
                checker.info ("extra parameter added by the wrapper: \"" + parameter->getName (64) + "\""
                              + (parameter == plugin.getBypassParameter() ? " (the host's bypass parameter)" : ""));
        }
    }

    void checkParameter (juce::AudioPluginInstance& plugin, const ExpectedParameter& expected)
    {
        const auto hostId = format.hostParameterId (expected.id);
        auto* parameter = findHostParameter (plugin, format, expected.id);
        const auto what = String ("\"") + expected.id + "\"";

        if (! checker.check (parameter != nullptr, what + " is there with the format's ID " + hostId))
            return;

        checker.check (parameter->getName (64) == expected.name, what + " is named \"" + expected.name + "\"",
                       "\"" + parameter->getName (64) + "\"");

        checker.check (nearlyEqual (parameter->getDefaultValue(), expected.defaultNormalised, normalisedTolerance),
                       what + " defaults to normalised " + formatValue (expected.defaultNormalised, 2),
                       formatValue (parameter->getDefaultValue(), 6));

        const auto textAtZero = parameter->getText (0.0f, 64);
        const auto textAtOne = parameter->getText (1.0f, 64);

        // For numbers the end texts are parsed as values, so a unit such as " dB" after the number
        // does not matter.
        if (expected.kind == ParameterKind::number)
        {
            const auto valueAtZero = textAtZero.getFloatValue();
            const auto valueAtOne = textAtOne.getFloatValue();
            const auto midNormalised = 0.375f;
            // The plain value at normalised 0.375: output reads -18 + 0.375 × 36 = -4.5 and mix
            // reads 37.5.
            const auto mid = expected.valueAtZero + midNormalised * (expected.valueAtOne - expected.valueAtZero);
            const auto textAtMid = parameter->getText (midNormalised, 64);

            checker.check (nearlyEqual (valueAtZero, expected.valueAtZero, 1.0e-3f)
                               && nearlyEqual (valueAtOne, expected.valueAtOne, 1.0e-3f),
                           what + " reads " + formatValue (expected.valueAtZero, 0) + " .. " + formatValue (expected.valueAtOne, 0)
                               + " at normalised 0 .. 1",
                           "\"" + textAtZero + "\" .. \"" + textAtOne + "\"");

            // The text "-4.50" (for output) must parse back to 0.375, so the mapping is linear
            // both ways at a point away from the ends.
            const auto parsedMid = parameter->getValueForText (formatValue (mid, 2));
            checker.check (nearlyEqual (textAtMid.getFloatValue(), mid, 1.0e-3f)
                               && nearlyEqual (parsedMid, midNormalised, normalisedTolerance),
                           what + " is linear: normalised " + formatValue (midNormalised, 3) + " reads "
                               + formatValue (mid, 2) + " and back",
                           "\"" + textAtMid + "\", \"" + formatValue (mid, 2) + "\" is " + formatValue (parsedMid, 6));
        }
        else
        {
            checker.check (textAtZero == expected.labelAtZero && textAtOne == expected.labelAtOne,
                           what + " reads \"" + expected.labelAtZero + "\" .. \"" + expected.labelAtOne + "\" at normalised 0 .. 1",
                           "\"" + textAtZero + "\" .. \"" + textAtOne + "\"");

            // A switch must be discrete with exactly two steps, so a host shows it as two choices.
            checker.check (parameter->isDiscrete() && parameter->getNumSteps() == 2,
                           what + " is a two-step switch",
                           String (parameter->getNumSteps()) + " steps, " + (parameter->isDiscrete() ? "discrete" : "continuous"));
        }

        // For every kind, the end texts must turn back into 0 and 1 through the host's text
        // parsing.
        const auto zeroBack = parameter->getValueForText (textAtZero);
        const auto oneBack = parameter->getValueForText (textAtOne);
        checker.check (nearlyEqual (zeroBack, 0.0f, normalisedTolerance) && nearlyEqual (oneBack, 1.0f, normalisedTolerance),
                       what + "'s end texts read back as 0 and 1",
                       formatValue (zeroBack, 6) + ", " + formatValue (oneBack, 6));
    }

    //==============================================================================
    void checkMidiAndPrograms (juce::AudioPluginInstance& plugin)
    {
        checker.check (! plugin.acceptsMidi(), "takes no MIDI in");
        checker.check (! plugin.producesMidi(), "sends no MIDI out");
        auto programs = plugin.getNumPrograms();

        // The direct count is asked only when the hosting reports none and the format has a way to
        // ask (VST3); a result of -1 then fails the check.
        if (programs == 0 && format.countProgramsDirectly != nullptr)
        {
            checker.note ("the hosting reports 0 programs: JUCE's VST3 hosting counts them through a program-change "
                          "parameter, which JUCE's VST3 wrapper adds only for more than one; asking the plug-in's "
                          "IUnitInfo program lists instead");
            programs = format.countProgramsDirectly (plugin);
        }

        String names;

        // The names come from the hosting's own program list, so they stay empty when the count
        // came from IUnitInfo.
        for (int i = 0; i < plugin.getNumPrograms(); ++i)
            names << (i == 0 ? ": \"" : ", \"") << plugin.getProgramName (i) << "\"";

        checker.check (programs == format.expectedPrograms, "lists " + String (format.expectedPrograms) + " program(s)",
                       String (programs) + " programs" + names);
    }

    //==============================================================================
    struct LayoutCase
    {
        const char* name;
        juce::AudioChannelSet input, output;
        bool accepted;
    };

    void checkLayouts (juce::AudioPluginInstance& plugin)
    {
        // Resources are released before any layout is changed or tested.
        plugin.releaseResources();

        const auto current = plugin.getBusesLayout();
        checker.info ("buses: " + String (plugin.getBusCount (true)) + " in, " + String (plugin.getBusCount (false))
                      + " out; main " + layoutName (current.getMainInputChannelSet()) + " -> "
                      + layoutName (current.getMainOutputChannelSet()));

        checker.check (plugin.getBusCount (true) == 1 && plugin.getBusCount (false) == 1,
                       "one input bus and one output bus");
        checker.check (current.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
                           && current.getMainOutputChannelSet() == juce::AudioChannelSet::stereo(),
                       "starts as stereo -> stereo");

        const std::array<LayoutCase, 5> cases { {
            { "mono -> mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
            { "stereo -> stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
            { "mono -> stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
            { "stereo -> mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
            { "5.1 -> 5.1", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
        } };

        for (const auto& layoutCase : cases)
        {
            const auto layout = makeLayout (plugin, layoutCase.input, layoutCase.output);
            const auto supported = plugin.checkBusesLayoutSupported (layout);

            // Here any layout other than the current one is noted instead of checked; stereo ->
            // stereo equals the starting layout, so it is still checked.
            if (! format.canOfferOtherLayouts && layout != current)
            {
                // The format's ports are fixed: the hosting refuses anything else without asking the plug-in.
                if (layoutCase.accepted)
                    checker.note (String (layoutCase.name) + " cannot be offered: the bundle's audio ports are fixed at "
                                  + layoutName (current.getMainInputChannelSet()) + " -> "
                                  + layoutName (current.getMainOutputChannelSet()) + " (answered "
                                  + (supported ? "supported" : "refused") + ")");
                else
                    checker.note (String (layoutCase.name) + " " + (supported ? "supported" : "refused")
                                  + " by the hosting's fixed ports; the plug-in's own answer is not asked");

                continue;
            }

            checker.check (supported == layoutCase.accepted,
                           String (layoutCase.name) + (layoutCase.accepted ? " is accepted" : " is refused"),
                           supported ? "accepted" : "refused");

            if (layoutCase.accepted && supported)
            {
                // Counts as applied only when setBusesLayout succeeds and the instance then
                // reports that very layout.
                const auto applied = plugin.setBusesLayout (layout) && plugin.getBusesLayout() == layout;
                checker.check (applied, String (layoutCase.name) + " can be set on the instance");
                // Put back after each case, so every case starts from the same layout.
                plugin.setBusesLayout (current);
            }
        }

        checker.check (plugin.getBusesLayout() == current, "the instance is back at its starting layout");
    }

    //==============================================================================
    void checkProcessing (juce::AudioPluginInstance& plugin)
    {
        // checkLayouts has just left the instance at its starting layout, which it checked to be
        // stereo.
        const auto stereo = plugin.getBusesLayout();
        const auto mono = makeLayout (plugin, juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());

        std::vector<std::pair<String, juce::AudioProcessor::BusesLayout>> layouts { { "stereo", stereo } };

        if (format.canOfferOtherLayouts)
            layouts.push_back ({ "mono", mono });
        else
            checker.note ("audio runs in stereo only: the format cannot take a mono layout");

        if (! format.reportsTail)
            checker.note ("the format does not transport the tail length (JUCE 7.0.5's LV2 hosting always reports "
                          + formatValue (plugin.getTailLengthSeconds(), 2) + " s)");

        // A new seed for each run gives every rate and block size its own noise.
        juce::int64 seed = 1;

        for (const auto& [layoutLabel, layout] : layouts)
        {
            plugin.releaseResources();

            if (! checker.check (plugin.setBusesLayout (layout), "the " + layoutLabel + " layout is set for processing"))
                continue;

            // Three rates times four block sizes, from single samples to 4096, per layout.
            for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
            {
                // The tail is read once per rate, after the first prepare at that rate.
                auto tailChecked = false;

                for (const auto blockSize : { 1, 64, 512, 4096 })
                {
                    // Released before each prepare, so every run starts as a fresh preparation.
                    plugin.releaseResources();
                    plugin.prepareToPlay (sampleRate, blockSize);

                    if (format.reportsTail && ! tailChecked)
                    {
                        const auto tail = plugin.getTailLengthSeconds();
                        checker.check (std::abs (tail - expectedTailSeconds) <= 1.0 / sampleRate,
                                       "tail is " + formatValue (expectedTailSeconds, 2) + " s at " + String (sampleRate, 0) + " Hz",
                                       formatValue (tail, 6) + " s");
                        tailChecked = true;
                    }

                    // Several blocks, and at least a quarter of a second, so slow faults can build up.
                    const auto totalSamples = juce::jmax (8 * blockSize, (int) (sampleRate / 4.0));
                    const auto stats = processNoise (plugin, blockSize, totalSamples, seed++);
                    const auto gain = stats.gainDb();
                    // The defaults must leave the level within 1 dB of the input.
                    const auto unity = std::abs (gain) <= 1.0;

                    String problems;

                    if (! stats.finite)
                        problems << "NaN or inf in the output; ";

                    // Silence is reported on its own; the level check applies only when there is
                    // output at all.
                    if (stats.peak <= 0.0f)
                        problems << "all output is zero; ";
                    else if (! unity)
                        problems << "level at default settings is not within 1 dB of the input; ";

                    checker.check (problems.isEmpty(),
                                   layoutLabel + " " + String (sampleRate, 0) + " Hz, block " + String (blockSize)
                                       + ": finite, not silent, unity at defaults",
                                   problems + "peak " + formatValue (stats.peak, 3) + ", level "
                                       + formatValue (gain, 2) + " dB against the input");
                }
            }
        }

        // Leaves the instance released and at stereo for the checks that follow.
        plugin.releaseResources();
        plugin.setBusesLayout (stereo);
    }

    /** Moves "output" to its bottom through the host and checks the audio follows: the host's parameter
        changes must reach the plug-in's processing. */
    void checkParameterReachesAudio (juce::AudioPluginInstance& plugin)
    {
        auto* output = findHostParameter (plugin, format, "output");

        // A missing parameter has already failed in checkParameters, so nothing more is reported
        // here.
        if (output == nullptr)
            return;

        plugin.prepareToPlay (defaultSampleRate, defaultBlockSize);
        // Normalised 0 is -18 dB on output's expected range.
        output->setValueNotifyingHost (0.0f);
        // One second of noise, so the measured second half is half a second.
        const auto stats = processNoise (plugin, defaultBlockSize, (int) defaultSampleRate, 1000);
        // Put back to its default before the editor check uses this same instance.
        output->setValueNotifyingHost (output->getDefaultValue());
        plugin.releaseResources();

        // The level must be within 0.5 dB of -18 dB against the input.
        checker.check (std::abs (stats.gainDb() + 18.0) <= 0.5,
                       "setting output to -18 dB through the host lowers the audio by 18 dB",
                       formatValue (stats.gainDb(), 2) + " dB");
    }

    //==============================================================================
    /** A host sets values, saves the state, and restores it into a new instance. */
    void checkStateRoundTrip()
    {
        checker.info ("state layout: " + format.stateLayout->describe());

        auto first = createInstance();

        if (! checker.check (first != nullptr, "a first instance for the state is created", error))
            return;

        // Prepared first, because the block below is processed on this instance.
        first->prepareToPlay (defaultSampleRate, defaultBlockSize);

        String settingsText;

        for (const auto& setting : nonDefaultSettings)
        {
            // A missing parameter is skipped here; checkValues reports it as missing.
            if (auto* parameter = findHostParameter (*first, format, setting.id))
                parameter->setValueNotifyingHost (setting.normalised);

            settingsText << (settingsText.isEmpty() ? "" : ", ") << setting.meaning;
        }

        if (format.parametersTravelWithAudio)
            checker.note ("host and plug-in exchange parameter values only while processing in this format: "
                          "a block is processed after setting them and after restoring");

        // Four blocks are processed in every format, so values that travel only with audio reach
        // the plug-in before it is read and saved.
        processNoise (*first, defaultBlockSize, defaultBlockSize * 4, 2000);
        checkValues (*first, "the first instance holds " + settingsText);

        juce::MemoryBlock firstState;
        first->getStateInformation (firstState);
        checker.check (firstState.getSize() > 0, "the host saves a state", String ((juce::int64) firstState.getSize()) + " bytes");

        auto second = restoreIntoNewInstance (firstState);

        if (second == nullptr)
            return;

        checkValues (*second, "a new instance restored from the state holds " + settingsText);

        juce::MemoryBlock secondState;
        second->getStateInformation (secondState);
        // The two host states must match byte for byte; the detail tells where they first differ.
        checker.check (secondState == firstState, "the restored instance saves the same state",
                       describeDifference (firstState, secondState));

        // The inner blob checks work on the first instance's saved state.
        checkPluginStateBlob (firstState);
    }

    std::unique_ptr<juce::AudioPluginInstance> restoreIntoNewInstance (const juce::MemoryBlock& state)
    {
        auto plugin = createInstance();

        if (! checker.check (plugin != nullptr, "a new instance for the restore is created", error))
            return nullptr;

        // The whole host state goes back as the host saved it.
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (20);

        // Where values travel with audio, a few blocks are processed so that the restored values
        // reach the host parameters before they are read.
        if (format.parametersTravelWithAudio)
        {
            plugin->prepareToPlay (defaultSampleRate, defaultBlockSize);
            processNoise (*plugin, defaultBlockSize, defaultBlockSize * 4, 3000);
        }

        return plugin;
    }

    void checkValues (juce::AudioPluginInstance& plugin, const String& what)
    {
        String mismatches;

        for (const auto& setting : nonDefaultSettings)
        {
            const auto* parameter = findHostParameter (plugin, format, setting.id);

            if (parameter == nullptr)
                mismatches << setting.id << " missing; ";
            else if (! nearlyEqual (parameter->getValue(), setting.normalised, normalisedTolerance))
                mismatches << setting.id << " is " << formatValue (parameter->getValue(), 4) << " (\""
                           << parameter->getCurrentValueAsText() << "\"), not " << formatValue (setting.normalised, 4) << "; ";
        }

        checker.check (mismatches.isEmpty(), what, mismatches);
    }

    /** Finds our plug-in's own state inside the host's, prints it, and checks that an edited copy put back
        into the host state reaches a new instance. */
    void checkPluginStateBlob (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock blob;
        const auto found = format.stateLayout->extractPluginState (hostState, blob);

        if (! checker.check (found.wasOk(), "the plug-in's own state is found inside the host state", found.getErrorMessage()))
            return;

        std::unique_ptr<juce::XmlElement> xml;
        String text;
        const auto parsed = parseXmlStateBlob (blob, xml, text);

        if (! checker.check (parsed.wasOk(), "the plug-in's state is \"VC2!\", length, one line of XML, a zero byte",
                             parsed.getErrorMessage()))
            return;

        checker.info ("the plug-in saved " + String ((juce::int64) blob.getSize()) + " bytes: " + text.substring (0, 200)
                      + (text.length() > 200 ? "..." : ""));

        // Replace the plug-in's state inside the host's with an edited copy, as a later check will with band data.
        auto* mix = findElementWithId (*xml, "mix");

        if (! checker.check (mix != nullptr, "the plug-in's state XML has an element with id=\"mix\""))
            return;

        // 12.5 on mix's 0..100 range is normalised 0.125, which the check below expects of the
        // restored instance.
        mix->setAttribute ("value", 12.5);

        juce::MemoryBlock editedHostState;
        // The edited blob goes back into the first instance's host state, with everything around
        // it kept.
        const auto replaced = format.stateLayout->replacePluginState (hostState, makeXmlStateBlob (*xml), editedHostState);

        if (! checker.check (replaced.wasOk(), "an edited plug-in state can be put back into the host state", replaced.getErrorMessage()))
            return;

        auto plugin = restoreIntoNewInstance (editedHostState);

        if (plugin == nullptr)
            return;

        const auto* mixParameter = findHostParameter (*plugin, format, "mix");
        checker.check (mixParameter != nullptr && nearlyEqual (mixParameter->getValue(), 0.125f, normalisedTolerance),
                       "a new instance restored from the edited host state has mix 12.5",
                       mixParameter != nullptr ? "\"" + mixParameter->getCurrentValueAsText() + "\"" : String ("no mix parameter"));

        juce::MemoryBlock savedAgain, blobAgain;
        plugin->getStateInformation (savedAgain);
        std::unique_ptr<juce::XmlElement> xmlAgain;
        String textAgain;

        // && stops at the first failure, so the blob is parsed only when it was found; when
        // readBack is true, xmlAgain is not null.
        const auto readBack = format.stateLayout->extractPluginState (savedAgain, blobAgain).wasOk()
                              && parseXmlStateBlob (blobAgain, xmlAgain, textAgain).wasOk();
        auto* mixAgain = readBack ? findElementWithId (*xmlAgain, "mix") : nullptr;

        checker.check (mixAgain != nullptr && nearlyEqual ((float) mixAgain->getDoubleAttribute ("value"), 12.5f, 1.0e-4f),
                       "its own saved state, found in the host state again, has mix 12.5",
                       mixAgain != nullptr ? mixAgain->getStringAttribute ("value") : String ("not found"));
    }

    //==============================================================================
    /** Puts a whole plug-in state written here (every band, every parameter, the preset info and the
        saved window size) into the host state of an instance at its defaults, restores that into a
        new instance, and reads all of it back: from the new instance's own saved state, found in its
        host state, from its host parameters and from its audio. */
    void checkFullStateRoundTrip()
    {
        auto source = createInstance();

        if (! checker.check (source != nullptr, "an instance at its defaults is created to carry a written state", error))
            return;

        juce::MemoryBlock sourceState;
        // An instance at its defaults provides the host state around the written blob; it is
        // dropped once saved.
        source->getStateInformation (sourceState);
        source.reset();

        const auto written = makeFullStateXml();
        juce::MemoryBlock hostState;
        const auto replaced = format.stateLayout->replacePluginState (sourceState, makeXmlStateBlob (*written), hostState);

        if (! checker.check (replaced.wasOk(), "a written state of ten bands, four parameters, preset info and window size "
                                               "is put into that instance's host state",
                             replaced.getErrorMessage()))
            return;

        // Printed on one line without a header, cut to 360 characters, so the output shows what
        // was written.
        const auto writtenText = written->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        checker.info ("written: " + writtenText.substring (0, 360) + (writtenText.length() > 360 ? "..." : ""));

        auto plugin = restoreIntoNewInstance (hostState);

        if (plugin == nullptr)
            return;

        juce::MemoryBlock savedHostState, blob;
        plugin->getStateInformation (savedHostState);
        std::unique_ptr<juce::XmlElement> saved;
        String savedText;
        // Holds the first failure: parsing runs only when extraction worked.
        auto readBack = format.stateLayout->extractPluginState (savedHostState, blob);

        if (readBack.wasOk())
            readBack = parseXmlStateBlob (blob, saved, savedText);

        // saved is not null only when both steps succeeded, which is the only case in which it is
        // dereferenced.
        if (checker.check (readBack.wasOk(), "the new instance's own state is found in the host state it saves, and parses",
                           readBack.getErrorMessage()))
            checkSavedFullState (*saved);

        // The host parameters and the audio are checked whether or not the saved state could be
        // read.
        checkFullStateHostParameters (*plugin);
        checkFullStateAudio (*plugin);
    }

    void checkSavedFullState (const juce::XmlElement& saved)
    {
        checker.check (saved.hasTagName ("PARAMETERS"), "the saved state's root is <PARAMETERS>", "<" + saved.getTagName() + ">");

        AttributeComparison preset (saved);
        preset.text ("uiCurrentPresetName", fullStatePresetName);
        preset.integer ("uiCurrentPresetIsUser", 1);
        preset.integer ("uiCurrentPresetModified", 1);
        checker.check (preset.getProblems().isEmpty(),
                       "the preset info comes back: a modified user preset named " + String (fullStatePresetName),
                       preset.getProblems());

        AttributeComparison windowSize (saved);
        windowSize.number ("uiSavedWindowWidth", fullStateWindowWidth);
        windowSize.number ("uiSavedWindowHeight", fullStateWindowHeight);
        windowSize.integer ("uiSavedWindowSizeSet", 1);
        checker.check (windowSize.getProblems().isEmpty(),
                       "the saved window size comes back: " + asXmlNumber (fullStateWindowWidth) + " x "
                           + asXmlNumber (fullStateWindowHeight) + ", set",
                       windowSize.getProblems());

        String parameterProblems, parameterText;

        for (const auto& parameter : fullStateParameters)
        {
            parameterText << (parameterText.isEmpty() ? "" : ", ") << parameter.id << " " << asXmlNumber (parameter.value);
            juce::Array<const juce::XmlElement*> elements;

            // Exactly one <PARAM> must carry each id: none and duplicates both fail, with the
            // count in the detail.
            for (const auto* child : saved.getChildWithTagNameIterator ("PARAM"))
                if (child->getStringAttribute ("id") == parameter.id)
                    elements.add (child);

            if (elements.size() != 1)
            {
                parameterProblems << parameter.id << ": " << elements.size() << " <PARAM> elements; ";
                continue;
            }

            AttributeComparison comparison (*elements.getFirst());
            comparison.number ("value", parameter.value);

            if (comparison.getProblems().isNotEmpty())
                parameterProblems << parameter.id << ": " << comparison.getProblems();
        }

        checker.check (parameterProblems.isEmpty(), "every parameter comes back in the saved state: " + parameterText,
                       parameterProblems);

        const auto* bands = saved.getChildByName ("bands");
        // The last child element, whatever its tag; null when the root has no children.
        const auto* lastChild = saved.getNumChildElements() > 0 ? saved.getChildElement (saved.getNumChildElements() - 1) : nullptr;

        if (! checker.check (bands != nullptr && bands == lastChild, "the saved state's last child is <bands>",
                             lastChild != nullptr ? "the last child is <" + lastChild->getTagName() + ">" : String ("no child")))
            return;

        // bySlot pairs each index 0..9 with the one <band> that carries it.
        std::array<const juce::XmlElement*, fullStateBands.size()> bySlot {};
        String layoutProblems;

        for (const auto* child : bands->getChildIterator())
        {
            const auto indexText = child->getStringAttribute ("index");
            const auto index = indexText.getIntValue();

            if (! child->hasTagName ("band"))
                layoutProblems << "<" << child->getTagName() << "> inside; ";
            else if (indexText != String (index) || ! juce::isPositiveAndBelow (index, (int) bySlot.size()))
                layoutProblems << "a band has index \"" << indexText << "\"; ";
            else if (bySlot[(size_t) index] != nullptr)
                layoutProblems << "index " << index << " twice; ";
            else
                bySlot[(size_t) index] = child;
        }

        // Besides no problems, the number of children must be ten, so an extra child with a
        // duplicate or bad index is counted too.
        checker.check (layoutProblems.isEmpty() && bands->getNumChildElements() == (int) bySlot.size(),
                       "<bands> holds ten <band> elements, one for each index 0..9",
                       layoutProblems + String (bands->getNumChildElements()) + " children");

        if (bySlot[2] != nullptr)
            checker.info ("band 2 as the new instance saved it: "
                          + bySlot[2]->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

        // Each band gets its own check, and a slot with no <band> fails with that as the detail.
        for (size_t index = 0; index < fullStateBands.size(); ++index)
        {
            const auto& band = fullStateBands[index];
            const auto what = "band " + String ((int) index) + " comes back in every field (" + describeBand (band) + ")";

            if (bySlot[index] == nullptr)
            {
                checker.check (false, what, "no <band index=\"" + String ((int) index) + "\">");
                continue;
            }

            AttributeComparison comparison (*bySlot[index]);
            comparison.integer ("active", band.active ? 1 : 0);
            comparison.number ("frequency", band.frequency);
            comparison.number ("gain", band.gain);
            comparison.number ("q", band.q);
            comparison.integer ("type", band.type);
            comparison.integer ("mode", band.mode);
            comparison.number ("threshold", band.threshold);
            comparison.number ("range", band.range);
            comparison.number ("attack", band.attack);
            comparison.number ("release", band.release);
            checker.check (comparison.getProblems().isEmpty(), what, comparison.getProblems());
        }
    }

    void checkFullStateHostParameters (juce::AudioPluginInstance& plugin)
    {
        String mismatches, settingsText;

        for (const auto& setting : fullStateParameters)
        {
            // The host's parameters are normalised, so each plain value is mapped first, for
            // example output -7.3 dB to about 0.2972.
            const auto normalised = normalisedFor (setting);
            const auto* parameter = findHostParameter (plugin, format, setting.id);
            settingsText << (settingsText.isEmpty() ? "" : ", ") << setting.id << " " << asXmlNumber (setting.value);

            if (parameter == nullptr)
                mismatches << setting.id << " missing; ";
            else if (! nearlyEqual (parameter->getValue(), normalised, normalisedTolerance))
                mismatches << setting.id << " is " << formatValue (parameter->getValue(), 4) << " (\""
                           << parameter->getCurrentValueAsText() << "\"), not " << formatValue (normalised, 4) << "; ";
        }

        checker.check (mismatches.isEmpty(), "the new instance's host parameters read " + settingsText, mismatches);
    }

    /** The restored instance processes: with power off as restored its output is its input; with power
        turned on through the host, the restored bands must shape the sound, so its level must differ
        from that of an instance with the same four parameters and no bands. */
    void checkFullStateAudio (juce::AudioPluginInstance& plugin)
    {
        // All three runs use the same seed and length, so they get identical input and any level
        // difference comes from the plug-in alone.
        constexpr juce::int64 seed = 4000;
        const auto numSamples = (int) defaultSampleRate;

        // Released and prepared again, so the restored instance starts processing from a fresh
        // preparation.
        plugin.releaseResources();
        plugin.prepareToPlay (defaultSampleRate, defaultBlockSize);
        const auto restored = processNoise (plugin, defaultBlockSize, numSamples, seed);

        // Power off as restored must leave the level within 0.01 dB of the input.
        checker.check (restored.finite && restored.peak > 0.0f && std::abs (restored.gainDb()) <= 0.01,
                       "its audio as restored (power off) is finite and at the input's level",
                       String (restored.finite ? "finite" : "NaN or inf") + ", peak " + formatValue (restored.peak, 3)
                           + ", level " + formatValue (restored.gainDb(), 3) + " dB against the input");

        auto* power = findHostParameter (plugin, format, "power");
        // A fresh instance has the default bands; only its four parameters are changed below.
        auto reference = createInstance();

        if (! checker.check (power != nullptr && reference != nullptr, "an instance without bands is created to compare the audio with",
                             power == nullptr ? String ("no power parameter") : error))
            return;

        power->setValueNotifyingHost (1.0f);
        // Processed on the instance prepared above, now with power on.
        const auto shaped = processNoise (plugin, defaultBlockSize, numSamples, seed);
        plugin.releaseResources();

        for (const auto& setting : fullStateParameters)
            if (auto* parameter = findHostParameter (*reference, format, setting.id))
                parameter->setValueNotifyingHost (String (setting.id) == "power" ? 1.0f : normalisedFor (setting));

        reference->prepareToPlay (defaultSampleRate, defaultBlockSize);
        const auto plain = processNoise (*reference, defaultBlockSize, numSamples, seed);
        reference->releaseResources();

        checker.check (shaped.finite && shaped.peak > 0.0f, "with power turned on through the host its audio is finite and not silent",
                       String (shaped.finite ? "finite" : "NaN or inf") + ", peak " + formatValue (shaped.peak, 3));

        // A difference of 1 dB or more in either direction passes.
        checker.check (std::abs (shaped.gainDb() - plain.gainDb()) >= 1.0,
                       "the restored bands shape its audio: its level differs by 1 dB or more from the same parameters without bands",
                       formatValue (shaped.gainDb(), 2) + " dB against " + formatValue (plain.gainDb(), 2) + " dB");
    }

    //==============================================================================
    /** After a new instance has processed its first block, and after a state whose parameters are
        not all at their defaults has been restored and a block processed, the host's four
        parameters read what the plug-in itself holds. Where values travel only with audio (LV2),
        the plug-in must also have told each of the four in that block: JUCE's LV2 hosting starts
        every parameter at the default its bundle declares, so a value the plug-in never sends
        would read right only by chance. */
    void checkHostReadsPluginValues()
    {
        auto plugin = createInstance();

        if (! checker.check (plugin != nullptr, "an instance is created to read its parameters through the host", error))
            return;

        // Listening starts before the first block, so values sent during it are heard.
        ReportedValues reported (*plugin);
        plugin->prepareToPlay (defaultSampleRate, defaultBlockSize);
        // A single block, the first the instance processes.
        processNoise (*plugin, defaultBlockSize, defaultBlockSize, 5000);
        compareHostWithPlugin (*plugin, reported, "after load");

        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        // Copied so the check has a block to pass; replacePluginState resets and fills it in both
        // layouts.
        auto restoredState = hostState;
        // Only the four <PARAM> elements, with no bands, preset info or window size.
        const auto written = makeRestoredParametersXml();

        if (! checker.check (format.stateLayout->replacePluginState (hostState, makeXmlStateBlob (*written), restoredState).wasOk(),
                             "a state with " + describeRestoredParameters() + " is put into the instance's host state"))
            return;

        // Cleared before the restore, so only values sent after it count.
        reported.clear();
        plugin->setStateInformation (restoredState.getData(), (int) restoredState.getSize());
        pumpMessages (20);
        processNoise (*plugin, defaultBlockSize, defaultBlockSize, 6000);
        compareHostWithPlugin (*plugin, reported, "after restoring " + describeRestoredParameters());
        plugin->releaseResources();
    }

    /** Hears the values the hosting passes on from the plug-in (and any the host sets itself). */
    class ReportedValues final : private juce::AudioProcessorListener
    {
    public:
        // Adds itself to the plug-in when made and removes itself when destroyed; the plug-in must
        // outlive it.
        explicit ReportedValues (juce::AudioPluginInstance& p) : plugin (p) { plugin.addListener (this); }
        ~ReportedValues() override { plugin.removeListener (this); }

        void clear() { values.clear(); }
        const std::map<int, float>& get() const noexcept { return values; }

    private:
        // Keeps the last value per parameter index, the same index that compareHostWithPlugin
        // looks up through getParameterIndex.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioPluginInstance& plugin;
        std::map<int, float> values;
    };

    void compareHostWithPlugin (juce::AudioPluginInstance& plugin, const ReportedValues& reported, const String& when)
    {
        juce::MemoryBlock hostState, blob;
        std::unique_ptr<juce::XmlElement> own;
        String text;
        // Read from the instance's own saved state, so the comparison is with what the plug-in
        // holds, not with what was written.
        plugin.getStateInformation (hostState);
        auto readBack = format.stateLayout->extractPluginState (hostState, blob);

        if (readBack.wasOk())
            readBack = parseXmlStateBlob (blob, own, text);

        if (! checker.check (readBack.wasOk(), when + ": the plug-in's own state is read back", readBack.getErrorMessage()))
            return;

        String mismatches, unreported, values;

        for (const auto& expected : expectedParameters)
        {
            const auto* parameter = findHostParameter (plugin, format, expected.id);
            const auto* child = findElementWithId (*own, expected.id);

            if (parameter == nullptr || child == nullptr)
            {
                mismatches << expected.id << " missing; ";
                continue;
            }

            // Without a value attribute the default is used: output 0.5 gives -18 + 0.5 × 36 = 0
            // dB, and mix 1.0 gives 100.
            const auto plain = child->hasAttribute ("value")
                                   ? child->getDoubleAttribute ("value")
                                   : expected.valueAtZero + expected.defaultNormalised * (expected.valueAtOne - expected.valueAtZero);
            const auto own01 = normalisedFor ({ expected.id, plain });
            values << (values.isEmpty() ? "" : ", ") << expected.id << " " << asXmlNumber (plain);

            if (! nearlyEqual (parameter->getValue(), own01, normalisedTolerance))
                mismatches << expected.id << " reads " << formatValue (parameter->getValue(), 4) << " (\""
                           << parameter->getCurrentValueAsText() << "\"), the plug-in holds " << formatValue (own01, 4) << "; ";

            // Only where values travel with audio must each of the four have been heard since the
            // last clear.
            if (format.parametersTravelWithAudio && reported.get().count (parameter->getParameterIndex()) == 0)
                unreported << expected.id << " ";
        }

        checker.check (mismatches.isEmpty(), when + ": the host's parameters read the plug-in's own values (" + values + ")",
                       mismatches);

        if (format.parametersTravelWithAudio)
            checker.check (unreported.isEmpty(), when + ": the plug-in sent the host all four values in the next block",
                           unreported.isEmpty() ? String() : "not sent: " + unreported);
    }

    /** Power stays at its default (on), so the plug-in must send it although the restore keeps it. */
    static constexpr std::array<PlainValue, 4> restoredParameters { {
        { "power", 1.0 },
        { "defaultMode", 1.0 },
        { "mix", 50.0 },
        { "output", -6.0 },
    } };

    // Builds the wording "power 1, defaultMode 1, mix 50, output -6" used by both restore checks.
    static String describeRestoredParameters()
    {
        String text;

        for (const auto& parameter : restoredParameters)
            text << (text.isEmpty() ? "" : ", ") << parameter.id << " " << asXmlNumber (parameter.value);

        return text;
    }

    static std::unique_ptr<juce::XmlElement> makeRestoredParametersXml()
    {
        auto root = std::make_unique<juce::XmlElement> ("PARAMETERS");

        for (const auto& parameter : restoredParameters)
        {
            auto* element = root->createNewChildElement ("PARAM");
            element->setAttribute ("id", parameter.id);
            element->setAttribute ("value", asXmlNumber (parameter.value));
        }

        return root;
    }

    Checker& checker;
    juce::AudioPluginFormatManager& manager;
    FormatUnderTest& format;
    // Filled by findDescription; every createInstance call uses it.
    juce::PluginDescription description;
    // The last creation's error message, passed as the detail of the check that follows.
    String error;
};

//==============================================================================
/** Another bundle with the same URI in a folder JUCE's LV2 hosting always reads would make it test
    whichever copy lilv keeps, not necessarily ours. */
void checkNoOtherLv2Copy (Checker& checker, juce::LV2PluginFormat& lv2, const juce::File& bundle, const String& uri)
{
    juce::StringArray others;
    // The default LV2 folders; only their immediate subfolders are looked at, not deeper ones.
    const auto paths = lv2.getDefaultLocationsToSearch();

    for (int i = 0; i < paths.getNumPaths(); ++i)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (paths[i], false, "*", juce::File::findDirectories))
        {
            const auto manifest = entry.getFile().getChildFile ("manifest.ttl");

            // A plain text search for the bracketed URI in each bundle's manifest; the bundle
            // under test is left out by comparing files.
            if (entry.getFile() != bundle && manifest.loadFileAsString().contains ("<" + uri + ">"))
                others.add (entry.getFile().getFullPathName());
        }
    }

    checker.check (others.isEmpty(), "no other bundle in the default LV2 folders declares <" + uri + ">",
                   others.joinIntoString (", "));
}

/** The UI's Turtle tells hosts that the host may resize the editor (ui:resize among its optional
    features, not ui:noUserResize), whether or not the build that wrote it had a display. */
void checkUiResizeDeclaration (Checker& checker, const juce::File& bundle)
{
    const auto uiTurtle = bundle.getChildFile ("ui.ttl").loadFileAsString();
    // The text between the first lv2:optionalFeature and the next ";" is that predicate's list of
    // objects. Without the predicate the text is empty and the check fails.
    const auto optional = uiTurtle.fromFirstOccurrenceOf ("lv2:optionalFeature", false, false)
                                  .upToFirstOccurrenceOf (";", false, false);
    checker.check (optional.contains ("ui:resize") && ! optional.contains ("ui:noUserResize"),
                   "the UI lists ui:resize, not ui:noUserResize, among its optional features",
                   optional.replaceCharacters ("\t\n", "  ").trim());
}

int runChecks (const String& vst3Path, const String& lv2Path, const String& lv2Uri)
{
    Checker checker;

    juce::AudioPluginFormatManager manager;
    // addFormat makes the manager own and delete both formats; the raw pointers stay valid while
    // the manager lives.
    auto* vst3 = new juce::VST3PluginFormat();
    auto* lv2 = new juce::LV2PluginFormat();
    manager.addFormat (vst3);
    manager.addFormat (lv2);

    if (vst3Path.isNotEmpty())
    {
        FormatUnderTest format;
        format.label = "VST3";
        format.bundlePath = vst3Path;
        format.format = vst3;
        // VST3 types are found by the bundle's path.
        format.identifierToFind = vst3Path;
        // JUCE's VST3 wrapper numbers a parameter with the hash of its ID string, top bit cleared
        // (JUCE_USE_STUDIO_ONE_COMPATIBLE_PARAMETERS).
        format.hostParameterId = [] (const String& id)
        { return String (static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu); };
        format.stateLayout = std::make_unique<Vst3HostState>();
        format.countProgramsDirectly = countVst3Programs;
        format.expectedCategory = "Fx|EQ";

        checker.section (format.label + ": " + vst3Path);
        checker.setFormat (format.label);
        const auto bundle = juce::File (vst3Path);

        // The format's checks run only for a bundle that exists as a folder; otherwise that one
        // failure stands for the format.
        if (checker.check (bundle.isDirectory(), "the bundle exists", vst3Path))
            FormatCheck (checker, manager, format).run();
    }

    if (lv2Path.isNotEmpty())
    {
        FormatUnderTest format;
        format.label = "LV2";
        format.bundlePath = lv2Path;
        format.format = lv2;
        // LV2 types are found by URI, among the bundles lilv has read.
        format.identifierToFind = lv2Uri;
        // JUCE's LV2 hosting names a patch parameter "des:" and its property URI, which JUCE's LV2
        // wrapper makes from the plug-in URI and our parameter ID.
        format.hostParameterId = [lv2Uri] (const String& id) { return "des:" + lv2Uri + ":" + id; };
        format.stateLayout = std::make_unique<Lv2HostState> (lv2Uri);
        format.parametersHaveOrder = false;
        format.canOfferOtherLayouts = false;
        format.reportsTail = false;
        format.parametersTravelWithAudio = true;
        // The label of lv2:ParaEQPlugin.
        format.expectedCategory = "Parametric EQ Plugin";
        // The one host program has an empty name: the bundle lists it as no preset, where it would
        // be a blank item in the host's preset list.
        format.expectedPrograms = 0;

        checker.section (format.label + ": " + lv2Path);
        checker.setFormat (format.label);
        const auto bundle = juce::File (lv2Path);

        if (checker.check (bundle.isDirectory(), "the bundle exists", lv2Path))
        {
            // The manifest check runs before anything is loaded, so a wrong URI shows up apart
            // from the hosting's failures.
            checker.check (bundle.getChildFile ("manifest.ttl").loadFileAsString().contains ("<" + lv2Uri + ">"),
                           "the bundle's manifest declares <" + lv2Uri + ">");
            checkUiResizeDeclaration (checker, bundle);
            checkNoOtherLv2Copy (checker, *lv2, bundle, lv2Uri);

            // lilv reads bundles from the folders that hold them.
            lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
            // Runs after the search path holds the bundle's parent folder, so the URI can be
            // found.
            FormatCheck (checker, manager, format).run();
        }
    }

    checker.section ("summary");
    std::cout << "host check: " << checker.getNumPassed() << " passed, " << checker.getNumFailed() << " failed" << std::endl;
    // 0 only when nothing failed and at least one check passed; a missing bundle gives one failure
    // and so 1.
    return checker.getNumFailed() == 0 && checker.getNumPassed() > 0 ? 0 : 1;
}

void printUsage()
{
    std::cout << "usage: VornaHostCheck [--vst3 BUNDLE.vst3] [--lv2 BUNDLE.lv2 [--lv2-uri URI]]" << std::endl
              << "Loads the bundles through JUCE's plug-in hosting and checks what a host sees." << std::endl;
}
} // namespace

int main (int argc, char* argv[])
{
    // The URI falls back to the built-in default unless --lv2-uri is given.
    String vst3Path, lv2Path, lv2Uri (defaultLv2Uri);

    for (int i = 1; i < argc; ++i)
    {
        const String argument (argv[i]);
        // A flag without a following value falls through to the usage text.
        const auto hasValue = i + 1 < argc;

        // Relative bundle paths are resolved against the working directory, so the full paths
        // printed and compared later do not depend on it.
        if (argument == "--vst3" && hasValue)
            vst3Path = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else if (argument == "--lv2" && hasValue)
            lv2Path = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]).getFullPathName();
        else if (argument == "--lv2-uri" && hasValue)
            lv2Uri = argv[++i];
        else
        {
            printUsage();
            // --help and -h exit with 0; any unknown argument, or a flag without a value, exits
            // with 2.
            return argument == "--help" || argument == "-h" ? 0 : 2;
        }
    }

    // Without any bundle to check, the usage text is printed and the exit status is 2.
    if (vst3Path.isEmpty() && lv2Path.isEmpty())
    {
        printUsage();
        return 2;
    }

    // Before any format is created: JUCE's LV2 hosting reads every bundle in ~/.lv2 when it starts,
    // and a preset that a host saved there for the plug-in counts as one of its programs.
    const TemporaryHome home;
    // Declared after the temporary home, so JUCE shuts down before the home is put back.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return runChecks (vst3Path, lv2Path, lv2Uri);
}
