#include "engine/PreparedState.h"

#include <cmath>
#include <limits>

namespace Keys = FullStateTree::Keys;

namespace
{
    /** The child the framework's parameter state binds a parameter to: the (last) one carrying its id. */
    juce::ValueTree findBoundChild (const juce::ValueTree& parameterState, const juce::String& id)
    {
        juce::ValueTree bound;

        for (const auto& child : parameterState)
            if (child[Keys::id].toString() == id)
                bound = child;

        return bound;
    }

    juce::ValueTree sanitisedParameterState (const juce::ValueTree& state, const PreparedState::Parameters& parameters)
    {
        auto parameterState = state.createCopy();

        // The parameter state keeps its own type whatever the root's: the full state is always a
        // "PARAMETERS" tree, and a preset saved later must load.
        if (! parameterState.hasType (Keys::parameters))
        {
            juce::ValueTree retyped { Keys::parameters };
            retyped.copyPropertiesAndChildrenFrom (parameterState, nullptr);
            parameterState = retyped;
        }

        // The bands live in the band table, never in the parameter state.
        for (auto child = parameterState.getChildWithName (Keys::bands); child.isValid();
             child = parameterState.getChildWithName (Keys::bands))
            parameterState.removeChild (child, nullptr);

        // The framework binds a parameter to any child carrying its id and parses that child's value
        // text itself: each parameter gets exactly one "PARAM" child, whose value is a finite number
        // read here (or the current value) or absent (the default).
        for (const auto& parameter : parameters)
            FullStateTree::keepOneParameterChild (parameterState, parameter.id, parameter.currentValue);

        return parameterState;
    }
}

void PreparedState::readFullState (const juce::ValueTree& state, bool withPresetInfo, float currentWidth, float currentHeight)
{
    using FullStateTree::readBool, FullStateTree::readFloat;
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

    if (withPresetInfo)
        presetInfo = FullStateTree::PresetInfo { state.getProperty (Keys::presetName, FullStateTree::PresetInfo::noPresetName).toString(),
                                                 readBool (state[Keys::presetIsUser], false),
                                                 readBool (state[Keys::presetModified], false) };

    const auto width = readFloat (state.getProperty (Keys::windowWidth, (double) currentWidth), notANumber);
    const auto height = readFloat (state.getProperty (Keys::windowHeight, (double) currentHeight), notANumber);
    const auto sizeSet = readBool (state[Keys::windowSizeSet], false) && std::isfinite (width) && std::isfinite (height);
    windowSize = sizeSet ? WindowSize::set : WindowSize::clear;
    windowWidth = width;
    windowHeight = height;

    if (const auto bandsTree = state.getChildWithName (Keys::bands); bandsTree.isValid())
        bands = FullStateTree::readBandsTree (bandsTree);
}

void PreparedState::readParameterState (const juce::ValueTree& state, const Parameters& parameters)
{
    parameterState = sanitisedParameterState (state, parameters);
    readParameterValues (parameters);
}

void PreparedState::readParameterValues (const Parameters& parameters)
{
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        const auto child = findBoundChild (parameterState, parameters[i].id);
        boundChildren[i] = child;
        parameterValues[i] = child.hasProperty (Keys::value) ? (float) FullStateTree::toDouble (child[Keys::value])
                                                             : parameters[i].defaultValue;
    }
}
