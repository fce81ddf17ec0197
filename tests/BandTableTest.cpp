/*
 * Tests the processor's table of band slots. Every store, by set or by add, clamps each numeric
 * field and replaces a non-finite value with that field's default. Adds take the lowest free slot,
 * and a full table refuses them. Pass filters store zero gain and Static mode. Type and mode
 * values are stored unchecked. Indices outside the table change nothing. Which stores mark the
 * current preset modified is also checked.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"

using namespace test;

namespace
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // member is a pointer to one float field of Band, so a single test can write the given value
    // and read back the stored one for any field.
    struct LimitCase
    {
        const char* field;
        float Band::*member;
        float given, stored;
    };

    // The limits are: frequency 20 to 20000, gain ±18, Q 0.2 to 12, threshold -60 to 0, range ±18,
    // attack 1 to 250, release 5 to 900. The non-finite cases show each field's fallback value.
    const LimitCase limitCases[] = {
        { "frequency", &Band::frequency, 10.0f, 20.0f },      { "frequency", &Band::frequency, 30000.0f, 20000.0f },
        { "frequency", &Band::frequency, 20.0f, 20.0f },      { "frequency", &Band::frequency, 20000.0f, 20000.0f },
        { "gain", &Band::gain, 24.0f, 18.0f },                { "gain", &Band::gain, -30.0f, -18.0f },
        { "gain", &Band::gain, -18.0f, -18.0f },              { "q", &Band::q, 0.1f, 0.2f },
        { "q", &Band::q, 20.0f, 12.0f },                      { "q", &Band::q, 12.0f, 12.0f },
        { "threshold", &Band::threshold, 5.0f, 0.0f },        { "threshold", &Band::threshold, -80.0f, -60.0f },
        { "range", &Band::range, 30.0f, 18.0f },              { "range", &Band::range, -30.0f, -18.0f },
        { "attack", &Band::attack, 0.0f, 1.0f },              { "attack", &Band::attack, 300.0f, 250.0f },
        { "release", &Band::release, 1.0f, 5.0f },            { "release", &Band::release, 1000.0f, 900.0f },
        { "release", &Band::release, 900.0f, 900.0f },
        // values that are not finite would otherwise pass the comparisons and poison the chain
        { "frequency", &Band::frequency, nan, 1000.0f },      { "frequency", &Band::frequency, inf, 1000.0f },
        { "gain", &Band::gain, -inf, 0.0f },                  { "q", &Band::q, nan, 1.0f },
        { "threshold", &Band::threshold, nan, -24.0f },       { "range", &Band::range, inf, -6.0f },
        { "attack", &Band::attack, nan, 15.0f },              { "release", &Band::release, -inf, 140.0f },
    };
}

class BandLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P (BandLimitsTest, EveryStoreLimitsTheValue)
{
    const auto& c = GetParam();
    Processor processor;
    // A flat Bell at 1000 Hz with Q 1, so only the field under test lies outside its limits.
    auto band = makeBand (Type::Bell, 1000.0f, 0.0f, 1.0f);
    band.*(c.member) = c.given;

    ASSERT_TRUE (processor.setBandParametersDirect (3, band));
    EXPECT_EQ (processor.getBandSnapshot (3).parameters.*(c.member), c.stored) << c.field;

    // Slot 0 starts active, so the first add lands in slot 1 and must clamp just as the direct set
    // did.
    const auto slot = processor.addBandDirect (band, true);
    ASSERT_EQ (slot, 1);
    EXPECT_EQ (processor.getBandSnapshot (slot).parameters.*(c.member), c.stored) << c.field;
}

INSTANTIATE_TEST_SUITE_P (Fields, BandLimitsTest, ::testing::ValuesIn (limitCases));

TEST (BandTable, NewBandTakesTheLowestFreeSlot)
{
    Processor processor; // slot 0 active
    ASSERT_EQ (processor.addBandDirect (Band {}, true), 1);
    ASSERT_EQ (processor.addBandDirect (Band {}, true), 2);

    auto off = processor.getBandSnapshot (1).parameters;
    off.active = false;
    ASSERT_TRUE (processor.setBandParametersDirect (1, off));
    EXPECT_FALSE (processor.isBandActive (1));

    // Deactivating slot 1 frees it, and the next add reuses it before higher slots.
    EXPECT_EQ (processor.addBandDirect (Band {}, true), 1);
    EXPECT_TRUE (processor.getBandSnapshot (1).parameters.active) << "an add stores active whatever the record says";

    for (int expected = 3; expected < 10; ++expected)
        EXPECT_EQ (processor.addBandDirect (Band {}, true), expected);

    // Resetting the preset info clears the modified mark, so the check below sees only what the
    // refused add did. The ten slots are all in use by now.
    processor.setCurrentPresetInfo ("Full", false, false);
    EXPECT_EQ (processor.addBandDirect (Band {}, true), -1);
    EXPECT_FALSE (processor.isCurrentPresetModified()) << "a refused add changes nothing";
}

TEST (BandTable, PassFiltersHaveNoGainAndAreStatic)
{
    Processor processor;

    for (auto type : { Type::HighPass, Type::LowPass })
    {
        // A Dynamic high-pass or low-pass with 6 dB gain comes back with gain 0 and Static mode.
        ASSERT_TRUE (processor.setBandParametersDirect (2, makeBand (type, 500.0f, 6.0f, 1.0f, Mode::Dynamic)));
        const auto stored = processor.getBandSnapshot (2).parameters;
        EXPECT_EQ (stored.gain, 0.0f);
        EXPECT_EQ (stored.mode, Mode::Static);
    }

    ASSERT_TRUE (processor.setBandParametersDirect (2, makeBand (Type::Bell, 500.0f, 6.0f, 1.0f, Mode::Dynamic)));
    EXPECT_EQ (processor.getBandSnapshot (2).parameters.mode, Mode::Dynamic);
    EXPECT_EQ (processor.getBandSnapshot (2).parameters.gain, 6.0f);
}

TEST (BandTable, TypeAndModeAreStoredUnchecked)
{
    Processor processor;
    auto band = makeBand (static_cast<Type> (7), 500.0f, 3.0f, 1.0f, static_cast<Mode> (2));
    ASSERT_TRUE (processor.setBandParametersDirect (4, band));
    const auto stored = processor.getBandSnapshot (4).parameters;
    EXPECT_EQ (static_cast<int> (stored.type), 7);
    EXPECT_EQ (static_cast<int> (stored.mode), 2);
    // The raw 7 survives storage; effectiveType maps it to Bell only where the type is used.
    EXPECT_EQ (effectiveType (static_cast<int> (stored.type)), Type::Bell);
}

TEST (BandTable, IndexOutsideTheTableChangesNothing)
{
    Processor processor;

    // The table has 10 slots, so -1, 10 and 12 are refused: the read gives a default Band and the
    // slot reads as inactive.
    for (int index : { -1, 10, 12 })
    {
        EXPECT_FALSE (processor.setBandParametersDirect (index, makeBand (Type::Bell, 200.0f, 3.0f, 1.0f)));
        EXPECT_EQ (processor.getBandSnapshot (index).parameters, Band {});
        EXPECT_FALSE (processor.isBandActive (index));
    }

    EXPECT_FALSE (processor.isCurrentPresetModified());
    EXPECT_EQ (processor.getBandSnapshot (0).parameters.active, true);
}

TEST (BandTable, StoresMarkThePresetModifiedUnlessTheyAreApplied)
{
    Processor processor;
    processor.setCurrentPresetInfo ("P", false, false);
    // The second argument of addBandDirect decides whether the add marks the preset modified.
    processor.addBandDirect (Band {}, false);
    EXPECT_FALSE (processor.isCurrentPresetModified()) << "an add that is not marked";

    processor.addBandDirect (Band {}, true);
    EXPECT_TRUE (processor.isCurrentPresetModified());

    processor.setCurrentPresetInfo ("P", false, false);
    // A direct set always marks the preset modified.
    processor.setBandParametersDirect (0, processor.getBandSnapshot (0).parameters);
    EXPECT_TRUE (processor.isCurrentPresetModified()) << "even a store of the same values";
}
