#pragma once

#include <array>
#include <atomic>

/** Filter shape of one band. Any other stored value is processed as a Bell. */
enum class BandType : int
{
    Bell = 0,
    LowShelf = 1,
    HighShelf = 2,
    HighPass = 3,
    LowPass = 4,
    Notch = 5
};

/** How many band types there are: BandType's values run from 0 to one less. */
inline constexpr int numBandTypes = 6;

/** Only the value 1 counts as Dynamic. */
enum class BandMode : int
{
    Static = 0,
    Dynamic = 1
};

/** One band's settings. The defaults are those of an empty slot. */
struct BandParameters
{
    bool active = false;
    float frequency = 1000.0f;
    float gain = 0.0f;
    float q = 1.0f;
    BandType type = BandType::Bell;
    BandMode mode = BandMode::Static;
    float threshold = -24.0f;
    float range = -6.0f;
    float attack = 15.0f;
    float release = 140.0f;
};

bool operator== (const BandParameters& a, const BandParameters& b) noexcept;
inline bool operator!= (const BandParameters& a, const BandParameters& b) noexcept { return ! (a == b); }

/** The limits of the band fields that have them, in one place. */
namespace BandLimits
{
    struct Range
    {
        float minimum, maximum;

        /** Below the minimum gives the minimum, else above the maximum gives the maximum. */
        constexpr float limit (float value) const noexcept
        {
            return value < minimum ? minimum : (value > maximum ? maximum : value);
        }
    };

    inline constexpr int numSlots = 10;

    inline constexpr Range frequency { 20.0f, 20000.0f };
    inline constexpr Range gain { -18.0f, 18.0f };
    inline constexpr Range q { 0.2f, 12.0f };
    inline constexpr Range threshold { -60.0f, 0.0f };
    inline constexpr Range range { -18.0f, 18.0f };
    inline constexpr Range attack { 1.0f, 250.0f };
    inline constexpr Range release { 5.0f, 900.0f };
}

/** True for the two pass filters, which have no gain and are always static. */
constexpr bool isPassFilter (BandType type) noexcept
{
    return type == BandType::HighPass || type == BandType::LowPass;
}

/** The pass filters have no gain and are always Static: a record of one gets gain 0 and mode
    Static, whatever it held. */
inline void applyPassFilterRule (BandParameters& band) noexcept
{
    if (isPassFilter (band.type))
    {
        band.gain = 0.0f;
        band.mode = BandMode::Static;
    }
}

/** The type the chain and the graph process: anything outside 1..5 counts as Bell. */
constexpr BandType effectiveType (int storedType) noexcept
{
    return (storedType > 0 && storedType < numBandTypes) ? static_cast<BandType> (storedType) : BandType::Bell;
}

/** A value that is not finite becomes the field's default before any limit is applied. */
float finiteOr (float value, float fallback) noexcept;

/** The record as a store keeps it: every number finite and limited, type and mode unchanged
    apart from the pass-filter rule (gain 0, Static). */
BandParameters limitedForStore (const BandParameters& parameters) noexcept;

/** The record as a restore keeps it: as a store, and in addition a type outside 1..5 becomes
    Bell and only a mode of exactly 1 on a band that is not a pass filter stays Dynamic. */
BandParameters limitedForRestore (const BandParameters& parameters) noexcept;

/** The per-slot copies of the band table that lock-free readers use (the audio thread and the
    view), and the dynamic gain offsets the audio thread hands back. */
struct LiveBandState
{
    template <typename T>
    using PerSlot = std::array<std::atomic<T>, BandLimits::numSlots>;

    PerSlot<bool> liveActive;
    PerSlot<float> liveFrequency;
    PerSlot<float> liveGain;
    PerSlot<float> liveQ;
    PerSlot<int> liveType;
    PerSlot<int> liveMode;
    PerSlot<float> liveThreshold;
    PerSlot<float> liveRange;
    PerSlot<float> liveAttack;
    PerSlot<float> liveRelease;
    PerSlot<float> dynamicGainDb;

    LiveBandState() noexcept;

    /** Stores all ten fields of one slot, in field order. */
    void publish (int slot, const BandParameters& parameters) noexcept;
};
