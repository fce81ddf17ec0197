#pragma once

#include <array>
#include <optional>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/FullStateTree.h"
#include "engine/ParameterIds.h"

/** Everything a whole state sets, read from a tree and checked before any of it is put in place,
    so that putting it in place takes only plain stores. */
struct PreparedState
{
    static constexpr size_t numParameters = ParameterIds::inHostOrder.size();

    /** What reading the parameters needs to know of each, in host order. Values are in the
        parameter's own range. */
    struct Parameter
    {
        juce::String id;
        float currentValue = 0.0f;
        float defaultValue = 0.0f;
    };

    using Parameters = std::array<Parameter, numParameters>;

    enum class WindowSize
    {
        keep,
        set,
        clear
    };

    /** Becomes the parameter state; each parameter takes the value of the child it binds to. */
    juce::ValueTree parameterState;
    std::array<juce::ValueTree, numParameters> boundChildren;
    std::array<float, numParameters> parameterValues {};

    /** Set every parameter (and report each to the host) even where its value stays the same. */
    bool setEveryParameter = false;

    std::optional<FullStateTree::BandTable> bands;
    std::optional<FullStateTree::PresetInfo> presetInfo;
    WindowSize windowSize = WindowSize::keep;
    float windowWidth = 0.0f, windowHeight = 0.0f;

    /** Reads what a full-state tree sets besides the parameters: the preset information when
        asked; the saved window size, set when the tree says so with a finite width and height (a
        missing one is the current one) and cleared otherwise; and all ten bands when the tree holds
        "bands". */
    void readFullState (const juce::ValueTree& state, bool withPresetInfo, float currentWidth, float currentHeight);

    /** Takes the tree's parameter state, cleaned so that the framework can bind it safely, and
        reads the parameters' values from it. */
    void readParameterState (const juce::ValueTree& state, const Parameters& parameters);

    /** Reads the value each parameter takes from the parameter state, as the framework's
        parameter state reads it: the bound child's "value", or the default where it has none. */
    void readParameterValues (const Parameters& parameters);
};
