/*
 * Splits a full-state tree into separate parts: its six root properties, the values of its "PARAM"
 * children, a band table when the last child is a bands tree that can be rebuilt exactly, and a
 * remainder tree holding everything else. toTree puts these back so the tree comes out as it went
 * in, with the same property order and child positions. fromTree compares each new snapshot with a
 * reference snapshot bit for bit. It reuses the reference's remainder, or returns the reference
 * itself, when nothing differs, so a run of snapshots shares its storage. Every comparison here is
 * exact: same types, same property order, and doubles compared bit for bit.
 */
#include "engine/StateSnapshot.h"

#include <cstring>

namespace
{
    namespace Keys = FullStateTree::Keys;

    // Index i names the root property held in rootValues[i]; i must be below 6.
    const juce::Identifier& rootKey (size_t index)
    {
        static const std::array<const juce::Identifier*, 6> keys { &Keys::presetName, &Keys::presetIsUser,
                                                                   &Keys::presetModified, &Keys::windowWidth,
                                                                   &Keys::windowHeight, &Keys::windowSizeSet };
        return *keys[index];
    }

    // Compares the raw bytes, so 0.0 and -0.0 count as different, while two NaNs with the same
    // bits count as the same.
    template <typename Number>
    bool sameBits (Number a, Number b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (Number)) == 0;
    }

    /** Same type and value; numbers bit for bit (the framework's own comparison lets doubles
        differ a little). */
    bool identicalValues (const juce::var& a, const juce::var& b)
    {
        if (! a.hasSameTypeAs (b))
            return false;

        // The type check comes first, so an int 1 and a double 1.0 count as different.
        return a.isDouble() ? sameBits (static_cast<double> (a), static_cast<double> (b)) : a == b;
    }

    bool identicalBands (const BandParameters& a, const BandParameters& b) noexcept
    {
        return a.active == b.active && a.type == b.type && a.mode == b.mode
               && sameBits (a.frequency, b.frequency) && sameBits (a.gain, b.gain) && sameBits (a.q, b.q)
               && sameBits (a.threshold, b.threshold) && sameBits (a.range, b.range)
               && sameBits (a.attack, b.attack) && sameBits (a.release, b.release);
    }

    /** Reads a band child with the value types createBandsTree writes; false for any other type. */
    bool readBand (const juce::ValueTree& child, BandParameters& band)
    {
        const juce::Identifier* numbers[] = { &Keys::frequency, &Keys::gain, &Keys::q, &Keys::threshold,
                                              &Keys::range, &Keys::attack, &Keys::release };

        // Any band whose values have other types, for example an int frequency, fails here, and
        // the bands tree then stays in the remainder.
        if (! (child[Keys::active].isBool() && child[Keys::type].isInt() && child[Keys::mode].isInt()))
            return false;

        for (const auto* key : numbers)
            if (! child[*key].isDouble())
                return false;

        // The doubles become floats here; readExactBands later checks that converting them back
        // gives the same tree.
        const auto number = [&child] (const juce::Identifier& key) { return static_cast<float> (static_cast<double> (child[key])); };
        band.active = static_cast<bool> (child[Keys::active]);
        band.frequency = number (Keys::frequency);
        band.gain = number (Keys::gain);
        band.q = number (Keys::q);
        band.type = static_cast<BandType> (static_cast<int> (child[Keys::type]));
        band.mode = static_cast<BandMode> (static_cast<int> (child[Keys::mode]));
        band.threshold = number (Keys::threshold);
        band.range = number (Keys::range);
        band.attack = number (Keys::attack);
        band.release = number (Keys::release);
        return true;
    }

    /** Calls fn (child, n) for the first "PARAM" children of the tree, n counting them from 0. */
    template <typename Fn>
    void forEachParameterChild (const juce::ValueTree& tree, Fn&& fn)
    {
        size_t parameter = 0;

        for (auto child : tree)
        {
            // Non-"PARAM" children are skipped without being counted, and "PARAM" children beyond
            // numParameterValues are left alone.
            if (parameter == (size_t) StateSnapshot::numParameterValues)
                return;

            if (child.hasType (Keys::param))
                fn (child, parameter++);
        }
    }

    /** The table of a "bands" tree that createBandsTree gives back exactly; false for any other. */
    bool readExactBands (const juce::ValueTree& bands, FullStateTree::BandTable& table)
    {
        if (! bands.hasType (Keys::bands) || bands.getNumChildren() != (int) table.size())
            return false;

        for (int slot = 0; slot < (int) table.size(); ++slot)
            if (! readBand (bands.getChild (slot), table[(size_t) slot]))
                return false;

        // The table is rebuilt and compared bit for bit with the original, so extra properties, a
        // different order, or a double that a float cannot hold all reject the table.
        return StateSnapshot::areIdentical (FullStateTree::createBandsTree (table), bands);
    }
}

//==============================================================================
StateSnapshot StateSnapshot::fromTree (const juce::ValueTree& tree, const StateSnapshot& reference)
{
    if (! tree.isValid())
        return {};

    auto d = std::make_shared<Data>();
    // For an empty tree this is an invalid tree, which readExactBands rejects through its type
    // check.
    const auto last = tree.getChild (tree.getNumChildren() - 1);
    d->hasBands = readExactBands (last, d->bands);

    auto& remainder = d->remainder = juce::ValueTree (tree.getType());
    remainder.copyPropertiesFrom (tree, nullptr);

    // child == last compares tree identity, so only the bands child itself is left out.
    for (const auto& child : tree)
        if (! (d->hasBands && child == last))
            remainder.appendChild (child.createCopy(), nullptr);

    // Each value leaves an empty value in its place, so that it goes back where it was.
    for (size_t i = 0; i < d->rootValues.size(); ++i)
    {
        // An absent property leaves its slot void, and toTree writes back only non-void slots, so
        // absent properties stay absent.
        if (remainder.hasProperty (rootKey (i)))
        {
            d->rootValues[i] = remainder[rootKey (i)];
            remainder.setProperty (rootKey (i), {}, nullptr);
        }
    }

    // A "PARAM" value is taken out only where it is the child's last property, where it goes back.
    forEachParameterChild (remainder, [&d] (juce::ValueTree& child, size_t parameter)
    {
        const auto numProperties = child.getNumProperties();

        // A void value is left in place because toTree treats a void slot as holding nothing.
        if (numProperties > 0 && child.getPropertyName (numProperties - 1) == Keys::value
            && ! child[Keys::value].isVoid())
        {
            d->parameterValues[parameter] = child[Keys::value];
            // The value was the last property, so setProperty in toTree appends it back at the
            // same position.
            child.removeProperty (Keys::value, nullptr);
        }
    });

    if (const auto& other = reference.data)
    {
        // Sharing the reference's remainder object lets later comparisons succeed at once through
        // the == check.
        if (areIdentical (remainder, other->remainder))
            remainder = other->remainder;

        // Returning the reference keeps no second copy of identical data.
        if (d->isIdenticalTo (*other))
            return reference;
    }

    return StateSnapshot (std::move (d));
}

juce::ValueTree StateSnapshot::toTree() const
{
    if (data == nullptr)
        return {};

    // Works on a copy so the stored remainder is never changed.
    auto tree = data->remainder.createCopy();

    // fromTree left an empty value in each taken property's position, so setting it here restores
    // the original property order.
    for (size_t i = 0; i < data->rootValues.size(); ++i)
        if (! data->rootValues[i].isVoid())
            tree.setProperty (rootKey (i), data->rootValues[i], nullptr);

    forEachParameterChild (tree, [this] (juce::ValueTree& child, size_t parameter)
    {
        if (! data->parameterValues[parameter].isVoid())
            child.setProperty (Keys::value, data->parameterValues[parameter], nullptr);
    });

    // Appended last, where fromTree found the bands child.
    if (data->hasBands)
        tree.appendChild (FullStateTree::createBandsTree (data->bands), nullptr);

    return tree;
}

bool StateSnapshot::isIdenticalTo (const StateSnapshot& other) const
{
    // Two empty snapshots are identical; an empty snapshot and a filled one are not.
    if (data == nullptr || other.data == nullptr)
        return data == other.data;

    return data == other.data || data->isIdenticalTo (*other.data);
}

bool StateSnapshot::Data::isIdenticalTo (const Data& other) const
{
    const auto sameValues = [] (const auto& a, const auto& b)
    {
        // The four-iterator std::equal also requires both ranges to have the same length.
        return std::equal (a.begin(), a.end(), b.begin(), b.end(), identicalValues);
    };

    return hasBands == other.hasBands
           && (! hasBands || std::equal (bands.begin(), bands.end(), other.bands.begin(), identicalBands))
           && sameValues (rootValues, other.rootValues)
           && sameValues (parameterValues, other.parameterValues)
           && (remainder == other.remainder || areIdentical (remainder, other.remainder));
}

bool StateSnapshot::areIdentical (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.isValid() != b.isValid())
        return false;

    // The same underlying tree needs no walk, and two invalid trees count as identical.
    if (a == b || ! a.isValid())
        return true;

    // Properties are compared by index, so the same properties in a different order make the trees
    // differ.
    if (a.getType() != b.getType() || a.getNumProperties() != b.getNumProperties()
        || a.getNumChildren() != b.getNumChildren())
        return false;

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);

        if (name != b.getPropertyName (i) || ! identicalValues (a[name], b[name]))
            return false;
    }

    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! areIdentical (a.getChild (i), b.getChild (i)))
            return false;

    return true;
}
