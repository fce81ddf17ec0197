#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "TestSupport.h"
#include "engine/StateSnapshot.h"
#include "engine/StateXml.h"

using namespace test;

namespace
{
    juce::ValueTree parse (const char* xml)
    {
        return StateXml::parse (xml, std::strlen (xml));
    }

    /** A processor's full state after it restored the given XML as a preset (which keeps whatever
        the XML adds to the parameter state) and took a few edits. */
    juce::ValueTree stateAfterRestoring (const char* xml)
    {
        Processor processor;
        processor.restoreFullState (parse (xml), true);
        processor.setBandParametersDirect (3, makeBand (Type::HighShelf, 8000.0f, -0.0f, 0.71f, Mode::Dynamic));
        setParameter (processor, ParameterIds::defaultMode, 1.0f);
        return processor.createFullState();
    }

    juce::String describe (const juce::ValueTree& tree)
    {
        const auto xml = tree.createXml();
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String ("(invalid)");
    }
}

TEST (StateSnapshot, GivesBackAnIdenticalTree)
{
    Processor fresh;
    auto band = makeBand (Type::Bell, 1000.0f, 3.0f, 1.0f);
    band.type = static_cast<Type> (9); // a stored type that only a restore maps to Bell
    fresh.setBandParametersDirect (1, band);

    const juce::ValueTree cases[] = {
        fresh.createFullState(),
        // foreign root properties around ours, a foreign child, "value" before "id", a "PARAM" without
        // a value, a "PARAM" with a property of its own
        stateAfterRestoring (R"(<PARAMETERS first="1" uiCurrentPresetName="A" last="x">
                                  <PARAM value="0" id="power"/><PARAM id="mix"/><note text="kept"/>
                                  <PARAM id="output" value="2" colour="red"/></PARAMETERS>)"),
        // the six root properties in an order of their own
        stateAfterRestoring (R"(<PARAMETERS uiSavedWindowSizeSet="1" uiSavedWindowHeight="700"
                                  uiSavedWindowWidth="1100" uiCurrentPresetModified="1"
                                  uiCurrentPresetIsUser="1" uiCurrentPresetName="B"/>)"),
        // trees that are not full states: bands in the middle, bands of text, too few bands, no root
        // properties, more "PARAM" children than parameters
        parse (R"(<PARAMETERS><bands/><PARAM id="power" value="1"/><x/></PARAMETERS>)"),
        parse (R"(<PARAMETERS><bands><band index="0" gain="3"/></bands></PARAMETERS>)"),
        parse (R"(<T><PARAM value="1"/><PARAM value="2"/><PARAM value="3"/><PARAM value="4"/>
                   <PARAM value="5"/></T>)"),
        juce::ValueTree ("empty"),
    };

    for (const auto& tree : cases)
    {
        const auto snapshot = StateSnapshot::fromTree (tree);
        ASSERT_TRUE (snapshot.isValid());
        EXPECT_TRUE (StateSnapshot::areIdentical (snapshot.toTree(), tree))
            << describe (tree) << "\ngave back\n" << describe (snapshot.toTree());
    }
}

TEST (StateSnapshot, InvalidTreeGivesAnInvalidSnapshot)
{
    const auto snapshot = StateSnapshot::fromTree ({});
    EXPECT_FALSE (snapshot.isValid());
    EXPECT_FALSE (snapshot.toTree().isValid());
    EXPECT_TRUE (snapshot.isIdenticalTo (StateSnapshot()));
    EXPECT_FALSE (snapshot.isIdenticalTo (StateSnapshot::fromTree (juce::ValueTree ("x"))));
}

TEST (StateSnapshot, SharesItsDataOnlyWithAnIdenticalReference)
{
    Processor processor;
    const auto first = StateSnapshot::fromTree (processor.createFullState());
    const auto again = StateSnapshot::fromTree (processor.createFullState(), first);
    EXPECT_TRUE (again.sharesDataWith (first));

    // Each part that can change on its own: a band, a parameter, the preset info, the saved size.
    const std::function<void()> changes[] = {
        [&] { processor.setBandParametersDirect (9, makeBand (Type::Notch, 50.0f, 0.0f, 2.0f)); },
        [&] { setParameter (processor, ParameterIds::output, 0.25f); },
        [&] { processor.setCurrentPresetInfo ("Other", false, false); },
        [&] { processor.setSavedWindowSize (800.0f, 500.0f); },
    };

    auto previous = again;

    for (const auto& change : changes)
    {
        const auto previousTree = processor.createFullState();
        change();
        const auto next = StateSnapshot::fromTree (processor.createFullState(), previous);
        EXPECT_FALSE (next.sharesDataWith (previous));
        EXPECT_FALSE (next.isIdenticalTo (previous));
        EXPECT_TRUE (StateSnapshot::areIdentical (next.toTree(), processor.createFullState()));
        EXPECT_TRUE (StateSnapshot::areIdentical (previous.toTree(), previousTree)) << "what it shares stays as it was";
        previous = next;
    }
}

TEST (StateSnapshot, IdenticalMeansTheSameBitsTypesAndOrder)
{
    const auto base = parse (R"(<P a="1" b="2"><c/></P>)");
    const juce::ValueTree others[] = {
        parse (R"(<P b="2" a="1"><c/></P>)"),
        parse (R"(<P a="1" b="2"><c/><c/></P>)"),
        parse (R"(<Q a="1" b="2"><c/></Q>)"),
        juce::ValueTree ("P").setProperty ("a", 1, nullptr).setProperty ("b", "2", nullptr),
    };

    EXPECT_TRUE (StateSnapshot::areIdentical (base, base.createCopy()));

    for (const auto& other : others)
        EXPECT_FALSE (StateSnapshot::areIdentical (base, other)) << describe (other);

    const auto withNumber = [] (double value) { return juce::ValueTree ("P").setProperty ("v", value, nullptr); };
    EXPECT_TRUE (withNumber (0.0).isEquivalentTo (withNumber (1.0e-300))) << "the framework lets them differ a little";
    EXPECT_FALSE (StateSnapshot::areIdentical (withNumber (0.0), withNumber (1.0e-300)));
    EXPECT_FALSE (StateSnapshot::areIdentical (withNumber (0.0), withNumber (-0.0)));
}
