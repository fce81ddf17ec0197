/*
 * Implements plain, unoptimised versions of the output analyser and the ten-slot filter chain.
 * EqualizerChain::process copies the dry input and refreshes every ramp target from the live
 * atomics and the parameter sources. It then walks the block in 8-sample chunks: each slot
 * redesigns its biquads and filters the chunk in place, in series, and processOutputChunk mixes
 * the result against the dry copy, applies output gain and power, and pushes each output sample
 * into the shared OutputAnalyser. Both classes take log10 as a function pointer, so either
 * logarithm can drive them.
 */
#include "ReferenceChain.h"

#include <cmath>

#include "engine/BandDesign.h"
#include "engine/LaneMath.h"

namespace reference
{
float projectLog10 (float x)
{
    // Wraps the scalar in a one-lane vector, calls the vector log10 and reads back lane 0.
    return lanes::log10 (lanes::Vector<1>::Float { x })[0];
}

float libraryLog10 (float x)
{
    return std::log10 (x);
}

OutputAnalyser::OutputAnalyser (Log10 logarithm) : log10 (logarithm)
{
    // The spectrum starts at floorDb.
    clear();
}

void OutputAnalyser::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    clear();
}

void OutputAnalyser::clear() noexcept
{
    analyserFifo.fill (0.0f);
    fftData.fill (0.0f);
    analyserFifoIndex = 0;
    analyserFifoFill = 0;
    analyserHopCount = 0;

    for (auto& value : spectrumDb)
        value.store (floorDb);
}

float OutputAnalyser::pointFrequency (int point) noexcept
{
    // t runs from 0 to 1 across the points, giving 20 Hz at point 0 and 20 kHz at point 319. Point
    // 160 gives t = 0.5016, which is about 640 Hz.
    const auto t = std::min (1.0f, static_cast<float> (point) / static_cast<float> (numPoints - 1));
    return 20.0f * std::pow (1000.0f, t);
}

float OutputAnalyser::pointBinPosition (int point, double rate) noexcept
{
    // The rate is raised to at least 1, so nyquist is never 0 and the division below is defined.
    const auto nyquist = static_cast<float> (std::max (0.5 * std::max (rate, 1.0), 1.0));
    // Bins 0..hopSize span 0..nyquist. At 44100 Hz, 1 kHz reads at 1000 / 22050 * 2048 = 92.88.
    const auto pos = pointFrequency (point) / nyquist * static_cast<float> (hopSize);
    // Clamped to 0..2047. At 32 kHz, 20 kHz would land at bin 2560 and reads bin 2047 instead.
    return pos < 0.0f ? 0.0f : std::min (pos, static_cast<float> (hopSize - 1));
}

void OutputAnalyser::computeFrame() noexcept
{
    // The transform works on a buffer twice fftSize long, so the whole buffer is zeroed first.
    fftData.fill (0.0f);

    // analyserFifoIndex points at the oldest sample, so the frame is copied in time order.
    for (int m = 0; m < fftSize; ++m)
        fftData[(size_t) m] = analyserFifo[(size_t) ((analyserFifoIndex + m) % fftSize)];

    analyserWindow.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    // Only bins 0..2047 of the magnitudes are read below.
    analyserFft.performFrequencyOnlyForwardTransform (fftData.data(), false);

    constexpr int lastBin = hopSize - 1;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto pos = pointBinPosition (i, sampleRate);
        const auto k = std::max (0, static_cast<int> (std::floor (pos)));
        const auto lo = std::min (k, lastBin);
        // Neighbouring bins around pos: 92.88 gives lo 92, hi 93 and frac 0.88. At pos 2047, hi
        // equals lo.
        const auto hi = std::min (k, lastBin - 1) + 1;
        const auto frac = pos - static_cast<float> (lo);

        const auto xLo = fftData[(size_t) lo];
        const auto xHi = fftData[(size_t) hi];
        // Interpolates linearly between the two bins and scales by 1/fftSize.
        const auto magnitude = (xLo + (xHi - xLo) * frac) * (1.0f / static_cast<float> (fftSize));

        // A magnitude of zero or less maps to the floor, so log10 never sees it. Results are kept
        // within -84..6 dB.
        auto db = magnitude > 0.0f ? std::max (20.0f * log10 (magnitude), floorDb) : floorDb;
        db = std::min (db, ceilingDb);

        auto& published = spectrumDb[(size_t) i];
        const auto old = published.load();
        // Rises take 34% of the gap and falls 12%. From -84 toward -24, a rise reaches -84 + 60 *
        // 0.34 = -63.6.
        published.store (db > old ? old + (db - old) * 0.34f : old + (db - old) * 0.12f);
    }
}

EqualizerChain::EqualizerChain (LiveBandState& liveState, ChainParameterSources sources,
                                OutputAnalyser& outputAnalyser, Log10 logarithm) noexcept
    : live (liveState), parameters (sources), analyser (outputAnalyser), log10 (logarithm)
{
}

void EqualizerChain::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // Two channels and at least one sample. The last flag lets later resizes keep the memory.
    dryBuffer.setSize (2, std::max (1, maximumBlockSize), false, false, true);

    for (auto* smoothed : { &mixSmoothed, &outputGainSmoothed, &powerSmoothed })
        smoothed->reset (sampleRate, 0.030);

    for (auto& rt : bandRuntime)
    {
        rt.activeFade.reset (sampleRate, 0.020);

        for (auto* smoothed : { &rt.frequency, &rt.gainDb, &rt.q, &rt.thresholdDb, &rt.rangeDb,
                                &rt.attackMs, &rt.releaseMs })
            smoothed->reset (sampleRate, 0.030);
    }
}

float EqualizerChain::readParameter (const std::atomic<float>* source) const noexcept
{
    // A null source reads as 0.
    return source != nullptr ? source->load() : 0.0f;
}

float EqualizerChain::mixTarget() const noexcept
{
    // The mix percentage 0..100 becomes 0..1.
    return 0.01f * readParameter (parameters.mix);
}

float EqualizerChain::outputGainTarget() const noexcept
{
    const auto db = readParameter (parameters.output);
    // dB to linear gain: -6 dB gives 0.501 and +18 dB gives 7.94. At or below -100 dB the gain is
    // 0.
    return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f;
}

float EqualizerChain::powerTarget() const noexcept
{
    // Power counts as on from 0.5 upward.
    return readParameter (parameters.power) >= 0.5f ? 1.0f : 0.0f;
}

void EqualizerChain::reset() noexcept
{
    // Snaps each ramp to its target, with no ramp.
    mixSmoothed.setCurrentAndTargetValue (mixTarget());
    outputGainSmoothed.setCurrentAndTargetValue (outputGainTarget());
    powerSmoothed.setCurrentAndTargetValue (powerTarget());

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto i = (size_t) slot;
        auto& rt = bandRuntime[i];

        rt.envelope = 0.0f;
        rt.dynamicGain = 0.0f;

        rt.activeFade.setCurrentAndTargetValue (live.liveActive[i].load() ? 1.0f : 0.0f);
        rt.frequency.setCurrentAndTargetValue (live.liveFrequency[i].load());
        rt.gainDb.setCurrentAndTargetValue (live.liveGain[i].load());
        rt.q.setCurrentAndTargetValue (live.liveQ[i].load());
        rt.thresholdDb.setCurrentAndTargetValue (live.liveThreshold[i].load());
        rt.rangeDb.setCurrentAndTargetValue (live.liveRange[i].load());
        rt.attackMs.setCurrentAndTargetValue (live.liveAttack[i].load());
        rt.releaseMs.setCurrentAndTargetValue (live.liveRelease[i].load());

        const auto type = static_cast<BandType> (live.liveType[i].load());
        // Coefficients are designed from the values just snapped.
        const auto band = makeBandCoefficientArray (type, rt.frequency.getCurrentValue(), rt.q.getCurrentValue(),
                                                    rt.gainDb.getCurrentValue(), sampleRate);
        const auto detector = makeDetectorCoefficientArray (rt.frequency.getCurrentValue(), rt.q.getCurrentValue(),
                                                            sampleRate);

        // Assign before resetting: a filter that held other-order coefficients sizes its state on reset.
        for (auto& filter : rt.eqFilters)
        {
            *filter.coefficients = band;
            // The assignment comes first; the existing comment above gives the reason.
            filter.reset();
        }

        for (auto& filter : rt.detectorFilters)
        {
            *filter.coefficients = detector;
            filter.reset();
        }

        // Publishes 0 dB until the next block writes a dynamic gain.
        live.dynamicGainDb[i].store (0.0f);
    }
}

void EqualizerChain::setBandTargets (int slot, BandRuntime& rt) noexcept
{
    const auto i = (size_t) slot;
    rt.activeFade.setTargetValue (live.liveActive[i].load() ? 1.0f : 0.0f);
    // True only when the fade has settled at 0. A slot still fading in or out keeps filtering.
    // This is decided once per block.
    rt.passesInput = ! rt.activeFade.isSmoothing() && rt.activeFade.getTargetValue() == 0.0f;
    rt.frequency.setTargetValue (live.liveFrequency[i].load());
    rt.gainDb.setTargetValue (live.liveGain[i].load());
    rt.q.setTargetValue (live.liveQ[i].load());
    rt.thresholdDb.setTargetValue (live.liveThreshold[i].load());
    rt.rangeDb.setTargetValue (live.liveRange[i].load());
    rt.attackMs.setTargetValue (live.liveAttack[i].load());
    rt.releaseMs.setTargetValue (live.liveRelease[i].load());
}

void EqualizerChain::process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();

    // Output channels beyond the input count carry silence.
    for (auto channel = numInputChannels; channel < numOutputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    // With no input, nothing is filtered and the analyser is not fed.
    if (numInputChannels == 0)
        return;

    // Resizes, and may allocate, only for a block longer than the dry buffer.
    if (dryBuffer.getNumSamples() < numSamples)
        dryBuffer.setSize (2, numSamples, false, false, true);

    // The dry copy holds the block before any slot touches it, for the mix and power stage.
    dryBuffer.makeCopyOf (buffer, true);

    auto inputWithinLimit = true;

    // Only the first two channels are checked. A NaN fails the <= test, so it also clears the
    // flag.
    for (int channel = 0; channel < std::min (numInputChannels, 2); ++channel)
        for (int s = 0; s < numSamples; ++s)
            inputWithinLimit = inputWithinLimit && std::abs (dryBuffer.getSample (channel, s)) <= ::EqualizerChain::inputLimit;

    // Targets are set once per block; the ramps advance chunk by chunk.
    mixSmoothed.setTargetValue (mixTarget());
    outputGainSmoothed.setTargetValue (outputGainTarget());
    powerSmoothed.setTargetValue (powerTarget());

    for (int slot = 0; slot < numSlots; ++slot)
        setBandTargets (slot, bandRuntime[(size_t) slot]);

    // A 100-sample block runs as 12 chunks of 8 and one of 4.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto length = std::min (chunkSize, numSamples - start);

        // All slots handle a chunk, in series, before the output stage sees it.
        for (int slot = 0; slot < numSlots; ++slot)
            processSlotChunk (slot, buffer, start, length, numInputChannels, numOutputChannels);

        processOutputChunk (buffer, start, length, numInputChannels, numOutputChannels);
    }

    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto& rt = bandRuntime[(size_t) slot];

        // A slot is reset if it saw a non-finite value. Every slot is reset if the input went out
        // of range.
        if (! rt.sawNonFinite && inputWithinLimit)
            continue;

        for (auto* filter : { &rt.eqFilters[0], &rt.eqFilters[1], &rt.detectorFilters[0], &rt.detectorFilters[1] })
            filter->reset();

        rt.envelope = 0.0f;
        rt.dynamicGain = 0.0f;
        rt.sawNonFinite = false;
        live.dynamicGainDb[(size_t) slot].store (0.0f);
    }
}

void EqualizerChain::processSlotChunk (int slot, juce::AudioBuffer<float>& buffer, int start, int length,
                                       int numInputChannels, int numOutputChannels) noexcept
{
    const auto i = (size_t) slot;
    auto& rt = bandRuntime[i];

    const auto type = effectiveType (live.liveType[i].load());
    const auto dynamic = live.liveMode[i].load() == static_cast<int> (BandMode::Dynamic);

    const auto frequency = rt.frequency.getCurrentValue();
    const auto q = rt.q.getCurrentValue();
    // The dynamic offset is the value left by the previous sample. It is added only in Dynamic
    // mode.
    const auto gain = rt.gainDb.getCurrentValue() + (dynamic ? rt.dynamicGain : 0.0f);

    // Designed once per chunk from the ramps' current values, so coefficients step every 8
    // samples.
    const auto band = makeBandCoefficientArray (type, frequency, q, gain, sampleRate);
    const auto detector = makeDetectorCoefficientArray (frequency, q, sampleRate);

    for (auto& filter : rt.eqFilters)
        *filter.coefficients = band;

    for (auto& filter : rt.detectorFilters)
        *filter.coefficients = detector;

    const auto attack = ballisticsCoefficient (rt.attackMs.getCurrentValue(), sampleRate);
    const auto release = ballisticsCoefficient (rt.releaseMs.getCurrentValue(), sampleRate);
    const auto threshold = rt.thresholdDb.getCurrentValue();
    const auto range = rt.rangeDb.getCurrentValue();

    auto* left = buffer.getWritePointer (0);
    // With one output channel, only left is written.
    auto* right = numOutputChannels >= 2 ? buffer.getWritePointer (1) : nullptr;
    const auto monoInput = numInputChannels == 1;

    for (auto s = start; s < start + length; ++s)
    {
        const auto fade = rt.activeFade.getNextValue();
        const auto xL = left[s];
        // A mono input feeds its left sample to both filters of each pair.
        const auto xR = monoInput ? xL : buffer.getSample (1, s);

        const auto zL = rt.detectorFilters[0].processSample (xL);
        const auto zR = rt.detectorFilters[1].processSample (xR);
        // The detector level is the mean of both channels' band-pass magnitudes.
        const auto level = (std::abs (zL) + std::abs (zR)) * 0.5f;

        // A one-pole follower: the attack coefficient applies while rising, the release while
        // falling.
        const auto envelopeCoefficient = rt.envelope < level ? attack : release;
        rt.envelope = envelopeCoefficient * rt.envelope + (1.0f - envelopeCoefficient) * level;

        // The envelope is held at -72 dB or above, and at -72 dB when it is zero.
        const auto envelopeDb = rt.envelope > 0.0f ? std::max (20.0f * log10 (rt.envelope), -72.0f) : -72.0f;

        auto target = 0.0f;

        if (dynamic)
        {
            const auto over = envelopeDb - threshold;
            // The target scales linearly with the overshoot and reaches the full range at 18 dB
            // over. Threshold -30 and envelope -21 give 9 over, so a range of -6 gives -3 dB.
            target = over > 0.0f ? range * std::min (1.0f, over / 18.0f) : 0.0f;
        }

        // Moving down uses the attack coefficient, moving up the release.
        const auto gainCoefficient = target < rt.dynamicGain ? attack : release;
        rt.dynamicGain = gainCoefficient * rt.dynamicGain + (1.0f - gainCoefficient) * target;

        const auto yL = rt.eqFilters[0].processSample (xL);
        const auto yR = rt.eqFilters[1].processSample (xR);

        // Crossfades from the slot's input to the filtered sample. The filters run even when the
        // input passes, so their state keeps advancing.
        left[s] = rt.passesInput ? xL : xL + (yL - xL) * fade;

        if (right != nullptr)
            right[s] = rt.passesInput ? xR : xR + (yR - xR) * fade;

        // Any non-finite detector output, equalizer output or envelope marks the slot for a reset
        // after the block.
        for (auto value : { zL, zR, yL, yR, rt.envelope })
            rt.sawNonFinite = rt.sawNonFinite || ! std::isfinite (value);

        // Stored every sample, so readers see the latest value.
        live.dynamicGainDb[i].store (rt.dynamicGain);
    }

    // Moves the settings ramps on by the chunk's length. activeFade has already advanced once per
    // sample.
    for (auto* smoothed : { &rt.frequency, &rt.gainDb, &rt.q, &rt.thresholdDb, &rt.rangeDb,
                            &rt.attackMs, &rt.releaseMs })
        smoothed->skip (length);
}

void EqualizerChain::processOutputChunk (juce::AudioBuffer<float>& buffer, int start, int length,
                                         int numInputChannels, int numOutputChannels) noexcept
{
    // The output stage's ramps are read once and held for the whole chunk.
    const auto mix = mixSmoothed.getCurrentValue();
    const auto outputGain = outputGainSmoothed.getCurrentValue();
    const auto power = powerSmoothed.getCurrentValue();

    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = numInputChannels == 1 ? dryLeft : dryBuffer.getReadPointer (1);
    auto* left = buffer.getWritePointer (0);
    // With one output channel, right aliases left, so both sides compute the same value.
    auto* right = numOutputChannels >= 2 ? buffer.getWritePointer (1) : left;

    const auto stage = [&] (float wet, float dry) noexcept
    {
        // Power 0 returns dry exactly. Wet 1, dry 0.5, mix 0.5, gain 2 and power 1 give 1.5. With
        // power at 0.5, the same values give 1.0.
        return power == 0.0f ? dry : ((((wet - dry) * mix + dry) * outputGain) - dry) * power + dry;
    };

    for (auto s = start; s < start + length; ++s)
    {
        const auto outLeft = stage (left[s], dryLeft[s]);
        const auto outRight = stage (right[s], dryRight[s]);

        left[s] = outLeft;

        // Skipped when right aliases left.
        if (numOutputChannels >= 2)
            right[s] = outRight;

        // The analyser gets the mean of the two output samples.
        analyser.push ((outLeft + outRight) * 0.5f);
    }

    for (auto* smoothed : { &mixSmoothed, &outputGainSmoothed, &powerSmoothed })
        smoothed->skip (length);
}
} // namespace reference
