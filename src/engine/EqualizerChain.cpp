/*
 * Runs the band slots over each block through ChainLanes groups of the chosen lane width, then
 * applies the mix, output gain and power stage. process zeroes the extra output channels, keeps a
 * dry copy of the input and checks that input against inputLimit. It then sets the smoothed
 * targets, begins each slot's block and runs the groups of laneWidth in series, in place.
 * Afterwards each group's state is restarted where it is not finite, or cleared outright, and the
 * dynamic gains are published to the live atomics. The output stage then works through 256-sample
 * segments, feeding the mono mean to the analyser.
 */
#include "engine/EqualizerChain.h"

#include <cmath>

#include "engine/LaneMath.h"

namespace
{
    /** True when every sample lies within +-limit (a NaN does not). */
    bool allWithin (const float* samples, int numSamples, float limit) noexcept
    {
        using Lanes = lanes::Vector<4>::Float;
        constexpr int numLanes = lanes::sizeOf<Lanes>;
        const auto limitLanes = lanes::splat<Lanes> (limit);
        // Starts with every lane true; each vector compare can only clear lanes.
        auto within = ~lanes::MaskOf<Lanes> {};
        auto s = 0;

        // A NaN compares false, so it clears its lane just as an out-of-range sample does.
        for (; s + numLanes <= numSamples; s += numLanes)
            within &= lanes::abs (lanes::load<Lanes> (samples + s)) <= limitLanes;

        // Written as a negated <= so that a NaN in the tail returns false as well.
        for (; s < numSamples; ++s)
            if (! (std::abs (samples[s]) <= limit))
                return false;

        return lanes::none (~within);
    }

    template <typename Groups>
    void assignSlots (Groups& groups, BandSlot* slots, int numSlots, int width) noexcept
    {
        for (size_t group = 0; group < groups.size(); ++group)
        {
            // Group g takes slots from g * width on, and the last group takes the rest: 10 slots
            // at width 4 give groups of 4, 4 and 2, and at width 16 a single group of 10.
            const auto first = (int) group * width;
            groups[group].setSlots (slots + first, std::min (width, numSlots - first));
        }
    }
}

EqualizerChain::EqualizerChain (LiveBandState& liveState, ChainParameterSources sources,
                                OutputAnalyser& outputAnalyser, int maximumLaneWidth) noexcept
    : live (liveState), parameters (sources), analyser (outputAnalyser)
{
    // Widest first; laneWidth keeps its default of 1 if no width passes.
    for (auto width : { 16, 8, 4, 1 })
    {
        if (width <= maximumLaneWidth && canRunLaneWidth (width))
        {
            laneWidth = width;
            break;
        }
    }

    assignSlots (singleLanes, slots.data(), numSlots, 1);
    assignSlots (narrowLanes, slots.data(), numSlots, 4);
   #if defined (__x86_64__) || defined (_M_X64)
    assignSlots (mediumLanes, slots.data(), numSlots, 8);
    assignSlots (wideLanes, slots.data(), numSlots, 16);
   #endif
}

template <>
EqualizerChain::LaneGroups<1>& EqualizerChain::laneGroups<1>() noexcept { return singleLanes; }

template <>
EqualizerChain::LaneGroups<4>& EqualizerChain::laneGroups<4>() noexcept { return narrowLanes; }

#if defined (__x86_64__) || defined (_M_X64)
template <>
EqualizerChain::LaneGroups<8>& EqualizerChain::laneGroups<8>() noexcept { return mediumLanes; }

template <>
EqualizerChain::LaneGroups<16>& EqualizerChain::laneGroups<16>() noexcept { return wideLanes; }
#endif

void EqualizerChain::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // Always two channels and at least one sample; the last argument lets a later grow reuse the
    // existing allocation.
    dryBuffer.setSize (2, std::max (1, maximumBlockSize), false, false, true);

    for (auto* smoothed : { &mixSmoothed, &outputGainSmoothed, &powerSmoothed })
        smoothed->reset (sampleRate, 0.030);

    for (auto& slot : slots)
        slot.prepare (sampleRate);
}

float EqualizerChain::readParameter (const std::atomic<float>* source) const noexcept
{
    return source != nullptr ? source->load() : 0.0f;
}

float EqualizerChain::mixTarget() const noexcept
{
    // Percent to a fraction: 50 gives 0.5.
    return 0.01f * readParameter (parameters.mix);
}

float EqualizerChain::outputGainTarget() const noexcept
{
    const auto db = readParameter (parameters.output);
    // dB to linear gain, with -100 dB and below as silence: -6 dB gives about 0.501.
    return db > -100.0f ? std::pow (10.0f, 0.05f * db) : 0.0f;
}

float EqualizerChain::powerTarget() const noexcept
{
    // Turns the parameter into a crossfade target of exactly 0 or 1.
    return readParameter (parameters.power) >= 0.5f ? 1.0f : 0.0f;
}

void EqualizerChain::reset() noexcept
{
    mixSmoothed.setCurrentAndTargetValue (mixTarget());
    outputGainSmoothed.setCurrentAndTargetValue (outputGainTarget());
    powerSmoothed.setCurrentAndTargetValue (powerTarget());

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Each slot snaps to the live settings, and its published dynamic gain starts again at 0.
        slots[(size_t) slot].snapTo (live, slot);
        live.dynamicGainDb[(size_t) slot].store (0.0f);
    }

    // Clears the groups of every width, not only those of laneWidth.
    forEachLaneWidth ([] (auto& groups)
    {
        for (auto& group : groups)
            group.clearState();
    });
}

void EqualizerChain::process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();

    // Output channels with no input behind them are zeroed.
    for (auto channel = numInputChannels; channel < numOutputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    if (numInputChannels == 0)
        return;

    if (dryBuffer.getNumSamples() < numSamples)
        dryBuffer.setSize (2, numSamples, false, false, true);

    // The dry copy keeps the input before the slots overwrite the buffer in place.
    dryBuffer.makeCopyOf (buffer, true);

    // The samples the slots read: the left channel, and the right one of a stereo input.
    const auto inputWithinLimit = allWithin (dryBuffer.getReadPointer (0), numSamples, inputLimit)
                               && (numInputChannels < 2 || allWithin (dryBuffer.getReadPointer (1), numSamples, inputLimit));

    mixSmoothed.setTargetValue (mixTarget());
    outputGainSmoothed.setTargetValue (outputGainTarget());
    powerSmoothed.setTargetValue (powerTarget());

    // The slots' beginBlock must come before the groups' beginBlock, which reads their ramps.
    for (int slot = 0; slot < numSlots; ++slot)
        slots[(size_t) slot].beginBlock (live, slot);

    // The default branch covers width 1 and, outside x86-64, every other value.
    switch (laneWidth)
    {
       #if defined (__x86_64__) || defined (_M_X64)
        case 16: processSlots<16> (buffer, numInputChannels, numOutputChannels, inputWithinLimit); break;
        case 8:  processSlots<8> (buffer, numInputChannels, numOutputChannels, inputWithinLimit); break;
       #endif
        case 4:  processSlots<4> (buffer, numInputChannels, numOutputChannels, inputWithinLimit); break;
        default: processSlots<1> (buffer, numInputChannels, numOutputChannels, inputWithinLimit); break;
    }

    // Segments keep the chunk grid, so they change nothing but the size of the mono scratch.
    for (int start = 0; start < numSamples; start += outputSegmentSize)
        processOutputStage (buffer, start, std::min (outputSegmentSize, numSamples - start),
                            numInputChannels, numOutputChannels);
}

template <int width>
void EqualizerChain::processSlots (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels,
                                   bool inputWithinLimit) noexcept
{
    auto* left = buffer.getWritePointer (0);
    const auto stereoInput = numInputChannels >= 2;
    const auto stereoOutput = numOutputChannels >= 2;

    // Mono input gives sameAsLeft; stereo in and out gives throughSlots; stereo in with mono out
    // gives inputOnly.
    const auto routing = ! stereoInput ? RightRouting::sameAsLeft
                                       : (stereoOutput ? RightRouting::throughSlots : RightRouting::inputOnly);
    const float* rightInput = stereoInput ? buffer.getReadPointer (1) : nullptr;
    float* rightOutput = stereoOutput ? buffer.getWritePointer (1) : nullptr;

    // Groups run in series on the same buffer, so each group's output is the next group's input.
    for (auto& group : laneGroups<width>())
    {
        group.beginBlock (sampleRate);
        group.process (left, rightInput, rightOutput, routing, buffer.getNumSamples(), sampleRate);
    }

    // A zero-length block leaves the states and the published gains as they were.
    if (buffer.getNumSamples() > 0)
    {
        for (auto& group : laneGroups<width>())
        {
            if (inputWithinLimit)
                group.restartNonFiniteLanes();
            else
                group.clearState();
        }

        publishDynamicGains<width>();
    }
}

void EqualizerChain::processOutputStage (juce::AudioBuffer<float>& buffer, int start, int length,
                                         int numInputChannels, int numOutputChannels) noexcept
{
    const auto* dryLeft = dryBuffer.getReadPointer (0, start);
    // A mono input reuses the dry left as dry right. A mono output points right at left, so
    // outRight is computed but never stored.
    const auto* dryRight = numInputChannels == 1 ? dryLeft : dryBuffer.getReadPointer (1, start);
    auto* left = buffer.getWritePointer (0, start);
    auto* right = numOutputChannels >= 2 ? buffer.getWritePointer (1, start) : left;
    const auto stereoOutput = numOutputChannels >= 2;

    // Scratch for one segment's mono mean, which is why segments exist at all.
    alignas (16) float mono[outputSegmentSize];

    for (int chunk = 0; chunk < length; chunk += chunkSize)
    {
        const auto chunkLength = std::min (chunkSize, length - chunk);
        // The ramp values are read once per chunk and held for all of its samples.
        const auto mix = mixSmoothed.getCurrentValue();
        const auto outputGain = outputGainSmoothed.getCurrentValue();
        const auto power = powerSmoothed.getCurrentValue();

        // With power off the output is the dry signal itself, not the processed one times 0 plus
        // the dry one: a processed sample that is not finite would keep it so.
        const auto passDry = power == 0.0f;

        const auto stage = [&] (auto wet, auto dry) noexcept
        {
            // With mix 1, gain 1 and power 1 this gives wet; with mix 0 and gain 1 it gives dry.
            return passDry ? dry : ((((wet - dry) * mix + dry) * outputGain) - dry) * power + dry;
        };

        using Lanes = lanes::Vector<4>::Float;
        constexpr int numLanes = lanes::sizeOf<Lanes>;
        const auto mixLanes = lanes::splat<Lanes> (mix);
        const auto gainLanes = lanes::splat<Lanes> (outputGain);
        const auto powerLanes = lanes::splat<Lanes> (power);

        const auto stageLanes = [&] (Lanes wet, Lanes dry) noexcept
        {
            return passDry ? dry : ((((wet - dry) * mixLanes + dry) * gainLanes) - dry) * powerLanes + dry;
        };

        auto s = chunk;

        // Four samples per vector pass, then a scalar tail: a chunk of 5 takes one pass and one
        // scalar sample.
        for (; s + numLanes <= chunk + chunkLength; s += numLanes)
        {
            const auto outLeft = stageLanes (lanes::load<Lanes> (left + s), lanes::load<Lanes> (dryLeft + s));
            const auto outRight = stageLanes (lanes::load<Lanes> (right + s), lanes::load<Lanes> (dryRight + s));

            lanes::store (left + s, outLeft);

            if (stereoOutput)
                lanes::store (right + s, outRight);

            lanes::store (mono + s, (outLeft + outRight) * lanes::splat<Lanes> (0.5f));
        }

        for (; s < chunk + chunkLength; ++s)
        {
            const auto outLeft = stage (left[s], dryLeft[s]);
            const auto outRight = stage (right[s], dryRight[s]);

            left[s] = outLeft;

            if (stereoOutput)
                right[s] = outRight;

            mono[s] = (outLeft + outRight) * 0.5f;
        }

        // Each ramp advances by the chunk's length, so the next chunk reads a later value.
        for (auto* smoothed : { &mixSmoothed, &outputGainSmoothed, &powerSmoothed })
            smoothed->skip (chunkLength);
    }

    analyser.push (mono, length);
}

template <int width>
void EqualizerChain::publishDynamicGains() noexcept
{
    const auto& groups = laneGroups<width>();

    // Slot k sits in group k / width at lane k % width: at width 4, slot 9 is group 2, lane 1.
    for (int slot = 0; slot < numSlots; ++slot)
        live.dynamicGainDb[(size_t) slot].store (groups[(size_t) (slot / width)].dynamicGain (slot % width));
}
