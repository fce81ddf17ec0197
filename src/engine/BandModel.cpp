/*
 * Compares band records, cleans them for storing or restoring, and writes them into the per-slot
 * atomics that lock-free readers load. Cleaning first replaces non-finite numbers with the
 * defaults of an empty slot, then clamps every number to its range and applies the pass-filter
 * rule. Restoring also maps the type and mode to the values the chain processes. Each field is a
 * separate atomic, so a reader loads a slot one field at a time.
 */
#include "engine/BandModel.h"

#include <cmath>

bool operator== (const BandParameters& a, const BandParameters& b) noexcept
{
    // Floats are compared with ==, so a NaN field makes a record unequal to itself, while -0 and 0
    // count as equal.
    return a.active == b.active
        && a.frequency == b.frequency
        && a.gain == b.gain
        && a.q == b.q
        && a.type == b.type
        && a.mode == b.mode
        && a.threshold == b.threshold
        && a.range == b.range
        && a.attack == b.attack
        && a.release == b.release;
}

float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

BandParameters limitedForStore (const BandParameters& in) noexcept
{
    // The defaults supply the fallbacks: a +infinite frequency becomes 1000 Hz, not 20000 Hz, and
    // a NaN q becomes 1.
    const BandParameters defaults;
    BandParameters out = in;

    out.frequency = BandLimits::frequency.limit (finiteOr (in.frequency, defaults.frequency));
    out.q = BandLimits::q.limit (finiteOr (in.q, defaults.q));
    out.threshold = BandLimits::threshold.limit (finiteOr (in.threshold, defaults.threshold));
    out.range = BandLimits::range.limit (finiteOr (in.range, defaults.range));
    out.attack = BandLimits::attack.limit (finiteOr (in.attack, defaults.attack));
    out.release = BandLimits::release.limit (finiteOr (in.release, defaults.release));
    out.gain = BandLimits::gain.limit (finiteOr (in.gain, defaults.gain));
    applyPassFilterRule (out);
    return out;
}

BandParameters limitedForRestore (const BandParameters& in) noexcept
{
    auto out = limitedForStore (in);
    out.type = effectiveType (static_cast<int> (in.type));
    // This overwrites the Static that limitedForStore gave a pass filter, so the rule has to run
    // again below.
    out.mode = static_cast<int> (in.mode) == 1 ? BandMode::Dynamic : BandMode::Static;
    applyPassFilterRule (out);
    return out;
}

LiveBandState::LiveBandState() noexcept
{
    // Every slot starts as an empty default record with a dynamic gain offset of 0 dB.
    for (int slot = 0; slot < BandLimits::numSlots; ++slot)
    {
        publish (slot, BandParameters {});
        dynamicGainDb[(size_t) slot].store (0.0f);
    }
}

void LiveBandState::publish (int slot, const BandParameters& p) noexcept
{
    const auto i = (size_t) slot;
    liveActive[i].store (p.active);
    liveFrequency[i].store (p.frequency);
    liveGain[i].store (p.gain);
    liveQ[i].store (p.q);
    liveType[i].store (static_cast<int> (p.type));
    liveMode[i].store (static_cast<int> (p.mode));
    liveThreshold[i].store (p.threshold);
    liveRange[i].store (p.range);
    liveAttack[i].store (p.attack);
    liveRelease[i].store (p.release);
}
