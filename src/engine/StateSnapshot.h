#pragma once

#include <array>
#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/FullStateTree.h"

/** A full-state tree kept compactly, as the undo history holds its states.

    The values that change from edit to edit are held as plain data: the ten band records, the
    values of the first "PARAM" children and the six root properties of the preset information and
    window size. What remains of the tree (its types, the parameters' ids, anything a restored tree
    left in the parameter state) is held as one tree that snapshots share whenever it is the same.
    A snapshot is immutable, and copying one shares its data.

    toTree() gives back a tree identical to the one the snapshot was made from: the same types,
    properties in the same order with values of the same types, and children in the same order.
    Parts that the compact form could not give back exactly stay in the shared tree. */
class StateSnapshot
{
public:
    /** The snapshot of the invalid tree. */
    StateSnapshot() = default;

    /** Keeps a tree. The data is shared with the reference snapshot when it is identical, and the
        remaining tree is shared with the reference's when that part is identical. */
    static StateSnapshot fromTree (const juce::ValueTree& tree, const StateSnapshot& reference = {});

    /** A new tree, identical to the one the snapshot was made from (the invalid tree for none). */
    juce::ValueTree toTree() const;

    bool isValid() const noexcept { return data != nullptr; }

    /** Both hold identical trees (and two invalid snapshots are identical). */
    bool isIdenticalTo (const StateSnapshot& other) const;

    /** Both share their data (a copy of one, or a snapshot made with the other as reference). */
    bool sharesDataWith (const StateSnapshot& other) const noexcept { return data == other.data; }

    /** Trees with the same type, properties of the same names, types and values in the same order,
        and identical children in the same order. */
    static bool areIdentical (const juce::ValueTree& a, const juce::ValueTree& b);

    static constexpr int numParameterValues = 4;

private:
    struct Data
    {
        /** The tree without the values held below; never changed once made, shared. */
        juce::ValueTree remainder;

        /** The six root properties of the preset information and window size; a void value where
            the tree has none (or the remainder keeps it). */
        std::array<juce::var, 6> rootValues;

        /** The "value" of the first "PARAM" children, in child order; void where it stays in the
            remainder or the child has none. */
        std::array<juce::var, numParameterValues> parameterValues;

        /** The last child "bands", when it is one that createBandsTree gives back exactly. */
        FullStateTree::BandTable bands {};
        bool hasBands = false;

        bool isIdenticalTo (const Data& other) const;
    };

    explicit StateSnapshot (std::shared_ptr<const Data> d) noexcept : data (std::move (d)) {}

    std::shared_ptr<const Data> data;
};
