/*
 * Follows one band slot on the audio thread. prepare sets the ramp lengths and snapTo jumps the
 * ramps to the live values. Each block, beginBlock takes the live atomics as ramp targets, along
 * with the type and mode. Each chunk, beginChunk reads the ramps' current values, designs again
 * only the parts whose inputs changed, and advances the ramps past the chunk. It returns a bitmask
 * of ChunkSettings parts. Cached remembers one float's bits and the sample rate, so the ballistics
 * and levels are recomputed only when those change.
 */
#include "engine/BandSlot.h"

#include "engine/FloatBits.h"

bool BandSlot::Cached::changes (float key, double rate) noexcept
{
    const auto bits = bitsOf (key);

    // The first call after construction always reports a change, since valid starts false.
    if (valid && bits == keyBits && rate == sampleRate)
        return false;

    keyBits = bits;
    sampleRate = rate;
    valid = true;
    return true;
}

void BandSlot::prepare (double sampleRate) noexcept
{
    activeFade.reset (sampleRate, 0.020);

    for (auto* smoothed : { &frequency, &gainDb, &q, &thresholdDb, &rangeDb, &attackMs, &releaseMs })
        smoothed->reset (sampleRate, 0.030);
}

void BandSlot::snapTo (const LiveBandState& live, int slot) noexcept
{
    const auto i = (size_t) slot;
    // The active flag becomes the fade's end value: 1 for the filtered signal, 0 for the input.
    activeFade.setCurrentAndTargetValue (live.liveActive[i].load() ? 1.0f : 0.0f);
    frequency.setCurrentAndTargetValue (live.liveFrequency[i].load());
    gainDb.setCurrentAndTargetValue (live.liveGain[i].load());
    q.setCurrentAndTargetValue (live.liveQ[i].load());
    thresholdDb.setCurrentAndTargetValue (live.liveThreshold[i].load());
    rangeDb.setCurrentAndTargetValue (live.liveRange[i].load());
    attackMs.setCurrentAndTargetValue (live.liveAttack[i].load());
    releaseMs.setCurrentAndTargetValue (live.liveRelease[i].load());
}

void BandSlot::beginBlock (const LiveBandState& live, int slot) noexcept
{
    const auto i = (size_t) slot;
    activeFade.setTargetValue (live.liveActive[i].load() ? 1.0f : 0.0f);
    frequency.setTargetValue (live.liveFrequency[i].load());
    gainDb.setTargetValue (live.liveGain[i].load());
    q.setTargetValue (live.liveQ[i].load());
    thresholdDb.setTargetValue (live.liveThreshold[i].load());
    rangeDb.setTargetValue (live.liveRange[i].load());
    attackMs.setTargetValue (live.liveAttack[i].load());
    releaseMs.setTargetValue (live.liveRelease[i].load());

    type = effectiveType (live.liveType[i].load());
    // Only a stored mode of exactly 1 counts as dynamic.
    dynamic = live.liveMode[i].load() == static_cast<int> (BandMode::Dynamic);
    designFollowsGain = type == BandType::Bell || type == BandType::LowShelf || type == BandType::HighShelf;

    rampsMoving = false;

    // The activation fade is not among these, so a fade alone does not mark the ramps as moving.
    for (auto* smoothed : { &frequency, &gainDb, &q, &thresholdDb, &rangeDb, &attackMs, &releaseMs })
        rampsMoving = rampsMoving || smoothed->isSmoothing();

    // This forces the first chunk of every block to check every part, not only the band design.
    checkAllSettings = true;
}

int BandSlot::beginChunk (int length, float dynamicGain, double sampleRate) noexcept
{
    // The fast path can only change the band design, so it returns 0 or eqPart.
    if (! (rampsMoving || checkAllSettings))
        return updateBand (dynamicGain, sampleRate); // nothing but the dynamic gain moves within this block

    const auto changed = updateAll (dynamicGain, sampleRate);
    checkAllSettings = false;

    // The ramps advance after their current values are read, so a chunk uses its start values. A
    // 30 ms ramp at 48 kHz spans 1440 samples, and a 32-sample chunk moves it 32 of them.
    if (rampsMoving)
        for (auto* smoothed : { &frequency, &gainDb, &q, &thresholdDb, &rangeDb, &attackMs, &releaseMs })
            smoothed->skip (length);

    return changed;
}

BandSlot::GainOnlyDesign BandSlot::handOverGainOnlyDesign() noexcept
{
    // The design in use will be redone elsewhere, so its gain key no longer describes it.
    designer.forgetGain();
    return { designer.gainShape(), gainDb.getCurrentValue() };
}

int BandSlot::updateBand (float dynamicGain, double sampleRate) noexcept
{
    // A design that follows the dynamic gain alone is redone from its shape on the lanes.
    if (designFollowsDynamicGainAlone() && designer.holdsShape (type, frequency.getCurrentValue(), q.getCurrentValue(), sampleRate))
        return 0;

    // The dynamic gain is added only in Dynamic mode: 3 dB plus a dynamic -2 dB designs at 1 dB.
    const auto gain = gainDb.getCurrentValue() + (dynamic ? dynamicGain : 0.0f);

    // A dynamic or ramping band counts as a moving gain and may take the gain-only path. A
    // standing static band gets the maker's design.
    if (! designer.updateBand (type, frequency.getCurrentValue(), q.getCurrentValue(), gain, sampleRate, dynamic || rampsMoving))
        return 0;

    settings.eq = designer.band();
    return ChunkSettings::eqPart;
}

int BandSlot::updateAll (float dynamicGain, double sampleRate) noexcept
{
    auto changed = updateBand (dynamicGain, sampleRate);

    if (designer.updateDetector (frequency.getCurrentValue(), q.getCurrentValue(), sampleRate))
    {
        settings.detector = designer.detector();
        changed |= ChunkSettings::detectorPart;
    }

    if (attackKey.changes (attackMs.getCurrentValue(), sampleRate))
    {
        settings.attack = ballisticsCoefficient (attackMs.getCurrentValue(), sampleRate);
        changed |= ChunkSettings::attackPart;
    }

    if (releaseKey.changes (releaseMs.getCurrentValue(), sampleRate))
    {
        settings.release = ballisticsCoefficient (releaseMs.getCurrentValue(), sampleRate);
        changed |= ChunkSettings::releasePart;
    }

    // The threshold key is checked ahead of the ||, so it is still updated when the range change
    // short-circuits it. A rate of 0 makes only the value count.
    const auto thresholdChanged = thresholdKey.changes (thresholdDb.getCurrentValue(), 0.0);

    if (rangeKey.changes (rangeDb.getCurrentValue(), 0.0) || thresholdChanged)
    {
        settings.threshold = thresholdDb.getCurrentValue();
        settings.range = rangeDb.getCurrentValue();
        changed |= ChunkSettings::levelsPart;
    }

    return changed;
}
