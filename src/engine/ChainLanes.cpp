/*
 * Runs up to `width` band slots as the lanes of one vector over a block, one chunk step at a time.
 * beginBlock sorts each lane by the slot's state: dynamic, gain-only design, settings moving
 * within the block, or passing through. It also writes the settings that stay fixed for the block
 * and finds the last lane that changes the signal. process then runs numChunks + lastStage steps.
 * Each step refreshes per-chunk settings and sample masks, copies one input chunk into the input
 * rows, runs the vector kernel, and copies the last working lane's finished chunk back. The two
 * row buffers swap roles after every step.
 */
#include "engine/ChainLanes.h"

#include <algorithm>
#include <limits>

#include "engine/FloatBits.h"

template <int width>
int ChainLanes<width>::chunkLength (const Block& block, int chunk) const noexcept
{
    // Every chunk is chunkSize long except the block's last: 20 samples with chunkSize 8 give
    // chunks of 8, 8 and 4.
    return chunk == block.numChunks - 1 ? block.lastChunkLength : chunkSize;
}

template <int width>
void ChainLanes<width>::setSlots (BandSlot* firstSlot, int numSlotsInLanes) noexcept
{
    data.numLanes = numSlotsInLanes;
    // One bit per occupied lane: 3 slots give 0b111.
    data.allLaneBits = (1 << numSlotsInLanes) - 1;

    for (int lane = 0; lane < width; ++lane)
        slots[lane] = lane < numSlotsInLanes ? firstSlot + lane : nullptr;

    // The new slots' settings have not reached the lanes yet, so the next beginBlock writes every
    // part for every lane.
    settingsUnwritten = true;
}

template <int width>
void ChainLanes<width>::clearState() noexcept
{
    data.state = {};
}

template <int width>
int ChainLanes<width>::restartNonFiniteLanes() noexcept
{
    auto& st = data.state;
    // Every per-lane state array that the check covers and that a restarted lane has zeroed.
    float* const values[] = { st.eqLeft[0], st.eqLeft[1], st.eqRight[0], st.eqRight[1], st.detectorLeft[0], st.detectorLeft[1],
                              st.detectorRight[0], st.detectorRight[1], st.envelope, st.dynamicGain };

    // x - x is 0 for every finite x, NaN otherwise.
    float sum[lanes] {};

    // One NaN or infinity among a lane's ten values makes its sum NaN, which fails the comparison
    // with 0 below.
    for (auto* lane : values)
        for (size_t i = 0; i < lanes; ++i)
            sum[i] += lane[i] - lane[i];

    auto restarted = 0;

    // Only occupied lanes are checked and cleared; bit j of the result is lane j.
    for (int lane = 0; lane < data.numLanes; ++lane)
    {
        if (sum[lane] == 0.0f)
            continue;

        restarted |= 1 << lane;

        for (auto* value : values)
            value[lane] = 0.0f;
    }

    return restarted;
}

template <int width>
void ChainLanes<width>::writeSettings (int lane, const ChunkSettings& chunk, int parts) noexcept
{
    auto& s = data.settings;

    // `parts` is a bit set of ChunkSettings parts: only those selected are copied into this lane's
    // column, and the others keep what was written before.
    if ((parts & ChunkSettings::eqPart) != 0)
        for (size_t i = 0; i < 5; ++i)
            s.eq[i][lane] = chunk.eq[i];

    if ((parts & ChunkSettings::detectorPart) != 0)
        for (size_t i = 0; i < 5; ++i)
            s.detector[i][lane] = chunk.detector[i];

    if ((parts & ChunkSettings::attackPart) != 0)
    {
        s.attack[lane] = chunk.attack;
        // The complement is stored beside each coefficient, so the kernel's one-pole update c * e
        // + (1 - c) * level reads both ready-made.
        s.attackRest[lane] = 1.0f - chunk.attack;
    }

    if ((parts & ChunkSettings::releasePart) != 0)
    {
        s.release[lane] = chunk.release;
        s.releaseRest[lane] = 1.0f - chunk.release;
    }

    if ((parts & ChunkSettings::levelsPart) != 0)
    {
        s.threshold[lane] = chunk.threshold;
        s.range[lane] = chunk.range;
    }
}

template <int width>
void ChainLanes<width>::beginBlock (double sampleRate) noexcept
{
    // All per-block masks are rebuilt from the slots' current state.
    perChunkBits = 0;
    gainOnlyBits = 0;
    data.dynamicBits = 0;
    data.passBits = 0;
    data.withFadeRamps = false;

    // A static band whose dynamic gain is +0 keeps it at +0: its update only adds +0 products.
    data.withDynamics = false;

    for (int lane = 0; lane < data.numLanes; ++lane)
    {
        auto& slot = *slots[lane];
        const auto bit = 1 << lane;

        if (slot.isDynamic())
            data.dynamicBits |= bit;

        if (slot.designFollowsDynamicGainAlone())
            gainOnlyBits |= bit;

        // bitsOf compares the bit pattern, so a leftover nonzero gain, or even -0, still turns the
        // dynamics on for a lane that is no longer dynamic.
        data.withDynamics = data.withDynamics || slot.isDynamic() || bitsOf (data.state.dynamicGain[lane]) != 0;
        data.withFadeRamps = data.withFadeRamps || slot.activeFade.isSmoothing();
        data.settings.fadeTarget[lane] = slot.activeFade.getTargetValue();

        // A fade settled at 0 means the slot passes its input on unchanged for the whole block.
        if (! slot.activeFade.isSmoothing() && slot.activeFade.getTargetValue() == 0.0f)
            data.passBits |= bit;

        // A slot whose ramps move within the block gets its settings chunk by chunk in
        // startChunks; here it gets them only once after setSlots. Any other slot designs once for
        // the whole block, and only the parts it reports as changed are written.
        if (slot.changesWithinBlock())
        {
            perChunkBits |= bit;

            if (settingsUnwritten)
                writeSettings (lane, slot.chunkSettings(), ChunkSettings::allParts);
        }
        else
        {
            const auto changed = slot.beginChunk (chunkSize, data.state.dynamicGain[lane], sampleRate);
            writeSettings (lane, slot.chunkSettings(), settingsUnwritten ? ChunkSettings::allParts : changed);
        }
    }

    settingsUnwritten = false;

    lastWorkingLane = -1;

    // Highest lane that does not pass its input on, or -1 when every lane passes.
    for (int lane = 0; lane < data.numLanes; ++lane)
        if ((data.passBits & (1 << lane)) == 0)
            lastWorkingLane = lane;

    // With 6 lanes and lastWorkingLane 2: allLaneBits 0b111111 minus 0b111 gives sinkBits
    // 0b111000, and sinkSource 3 is the same row column that giveOutput reads.
    data.sinkBits = data.allLaneBits & ~((1 << (lastWorkingLane + 1)) - 1);
    data.sinkSource = lastWorkingLane + 1;
    // stageOf caps every lane after the last working one at lastWorkingLane + 1. With 10 lanes and
    // lastWorkingLane 2, lastStage is 3, so a block takes numChunks + 3 steps; with every lane
    // passing it is 0.
    lastStage = stageOf (data.numLanes - 1);
}

template <int width>
void ChainLanes<width>::startChunks (const Block& block, int step) noexcept
{
    // Nothing to follow within the block, and every lane on a chunk before the last: all work on
    // all samples.
    if (perChunkBits == 0 && ! data.withFadeRamps && step >= lastStage && step < block.numChunks - 1)
    {
        // Every sample of the step is active in every lane, and no lane redoes a gain-only design
        // on this step.
        std::fill (data.activeBitsAt, data.activeBitsAt + chunkSize, data.allLaneBits);
        data.redesignBits = 0;
        return;
    }

    // A lane works on chunk step - stage, if there is one; only the block's last chunk can be
    // shorter than the others.
    auto workingBits = 0, lastChunkBits = 0;

    for (int lane = 0; lane < data.numLanes; ++lane)
    {
        // Step 5 puts lane 2 (stage 2) on chunk 3; every sink shares one stage, and so one chunk.
        const auto chunk = step - stageOf (lane);

        if (chunk < 0 || chunk >= block.numChunks)
            continue;

        const auto bit = 1 << lane;
        workingBits |= bit;
        lastChunkBits |= chunk == block.numChunks - 1 ? bit : 0;

        // A design that follows the dynamic gain alone is redone in the vector step, from its
        // shape, which the slot hands over at the block's first chunk.
        const auto gainOnly = (gainOnlyBits & bit) != 0;

        if ((perChunkBits & bit) == 0 || (gainOnly && chunk > 0))
            continue;

        auto& slot = *slots[lane];
        // The slot gets this chunk's own length (shorter on the block's last chunk) and the lane's
        // current dynamic gain, and returns the parts it changed.
        const auto parts = slot.beginChunk (chunkLength (block, chunk), data.state.dynamicGain[lane], block.sampleRate);
        writeSettings (lane, slot.chunkSettings(), parts);

        if (gainOnly)
            takeGainShape (lane, (parts & ChunkSettings::eqPart) != 0);
    }

    // With lastChunkLength 4, samples 4 to 7 drop the lanes on the last chunk, so those lanes only
    // run over real samples.
    for (int s = 0; s < chunkSize; ++s)
        data.activeBitsAt[s] = s < block.lastChunkLength ? workingBits : workingBits & ~lastChunkBits;

    data.redesignBits = gainOnlyBits & workingBits;

    // Each active lane's fade advances exactly one step per sample it works on, so its ramp keeps
    // pace with the samples processed.
    if (data.withFadeRamps)
        for (int lane = 0; lane < data.numLanes; ++lane)
            for (int s = 0; s < chunkSize; ++s)
                if ((data.activeBitsAt[s] >> lane) & 1)
                    data.fadeRows[s][lane] = slots[lane]->activeFade.getNextValue();
}

// The shape of a gain-only lane's design, and the gain the design in use is for: the one the slot
// just designed for (as BandSlot::updateBand), or none, so that the vector step designs it.
template <int width>
void ChainLanes<width>::takeGainShape (int lane, bool designed) noexcept
{
    const auto design = slots[lane]->handOverGainOnlyDesign();
    auto& g = data.gainDesigns;
    g.ownGainDb[lane] = design.gainDb;
    // The gain the slot designed for is the design's own gain plus the lane's current dynamic
    // gain.
    g.designedGainDb[lane] = designed ? design.gainDb + data.state.dynamicGain[lane] : std::numeric_limits<float>::quiet_NaN();
    g.sinOmega[lane] = design.shape.sinOmega;
    g.cosOmega[lane] = design.shape.cosOmega;
    g.q[lane] = design.shape.q;
    g.alpha[lane] = design.shape.alpha;

    const auto bit = 1 << lane;
    // Sets or clears this lane's bit in one type mask; a shape of any other type clears it in
    // both.
    const auto typeBits = [&] (int bits, BandType type) { return design.shape.type == type ? bits | bit : bits & ~bit; };
    g.bellBits = typeBits (g.bellBits, BandType::Bell);
    g.lowShelfBits = typeBits (g.lowShelfBits, BandType::LowShelf);
}

template <int width>
void ChainLanes<width>::takeInput (const Block& block, int step) noexcept
{
    // Past the last chunk the remaining lastStage steps only drain the lanes behind.
    if (step >= block.numChunks)
        return;

    // Column 0 of a row is the chain's input; with sameAsLeft the right row is left unfilled.
    auto& leftRow = data.leftRows[data.inputRows];
    auto& rightRow = data.rightRows[data.inputRows];
    const auto start = step * chunkSize;
    const auto length = chunkLength (block, step);

    for (int s = 0; s < length; ++s)
        leftRow[s][0] = block.left[start + s];

    if (data.routing != RightRouting::sameAsLeft)
        for (int s = 0; s < length; ++s)
            rightRow[s][0] = block.rightInput[start + s];
}

template <int width>
void ChainLanes<width>::giveOutput (const Block& block, int step) noexcept
{
    // The last working lane's output; without one, the block passes through as it is.
    const auto chunk = step - lastWorkingLane;

    // Chunk c leaves at step c + lastWorkingLane: with lastWorkingLane 2, step 2 gives chunk 0.
    if (lastWorkingLane < 0 || chunk < 0 || chunk >= block.numChunks)
        return;

    // The step just run wrote the other buffer.
    const auto& leftRow = data.leftRows[1 - data.inputRows];
    const auto& rightRow = data.rightRows[1 - data.inputRows];
    const auto start = chunk * chunkSize;
    const auto length = chunkLength (block, chunk);
    const auto last = (size_t) lastWorkingLane + 1;

    for (int s = 0; s < length; ++s)
        block.left[start + s] = leftRow[s][last];

    // A null rightOutput is a mono output; inputOnly routing leaves the right output untouched.
    if (block.rightOutput != nullptr && data.routing != RightRouting::inputOnly)
        for (int s = 0; s < length; ++s)
            block.rightOutput[start + s] = rightRow[s][last];
}

template <int width>
void ChainLanes<width>::processChunkStep (const Block& block, int step) noexcept
{
    // Settings and masks must be ready before the kernel runs. The flip afterwards makes the
    // buffer just read out the next step's input row.
    startChunks (block, step);
    takeInput (block, step);
    runLaneStep (data);
    giveOutput (block, step);
    data.inputRows = 1 - data.inputRows;
}

template <int width>
void ChainLanes<width>::process (float* left, const float* rightInput, float* rightOutput, RightRouting routing,
                                 int numSamples, double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    // Ceiling division: 20 samples give 3 chunks and lastChunkLength 20 - 16 = 4; 16 samples give
    // 2 chunks with a last chunk of 8.
    const auto numChunks = (numSamples + chunkSize - 1) / chunkSize;
    const Block block { left, rightInput, rightOutput, numChunks > 0 ? numSamples : 0, numChunks,
                        numSamples - (numChunks - 1) * chunkSize, sampleRate };
    data.routing = routing;

    // The extra lastStage steps let the lanes furthest behind finish chunk numChunks - 1.
    for (int step = 0; step < numChunks + lastStage; ++step)
        processChunkStep (block, step);

    // Every lane passed its input on: a mono input still reaches the right output.
    if (lastWorkingLane < 0 && routing == RightRouting::sameAsLeft && rightOutput != nullptr)
        std::copy (left, left + numSamples, rightOutput);
}

// Explicit instantiations: widths 8 and 16 exist only on x86-64.
template class ChainLanes<1>;
template class ChainLanes<4>;
#if defined (__x86_64__) || defined (_M_X64)
template class ChainLanes<8>;
template class ChainLanes<16>;
#endif
