#include "engine/PresetManager.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

juce::File PresetManager::getBaseDirectory() const
{
   #if JUCE_MAC
    const auto applicationSupport = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                        .getChildFile ("Library")
                                        .getChildFile ("Application Support");
   #else
    const auto applicationSupport = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif

    return applicationSupport.getChildFile (appData.companyId)
                             .getChildFile (appData.productName)
                             .getChildFile ("version_" + appData.productVersion);
}

juce::File PresetManager::getPresetDirectory() const
{
    return getBaseDirectory().getChildFile ("Presets");
}

juce::String PresetManager::filteredFileName (const juce::String& name)
{
    auto kept = name.trim();

    if (kept.isNotEmpty())
        kept = kept.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-");

    return (kept.isEmpty() ? juce::String ("Preset") : kept) + ".xml";
}

juce::File PresetManager::getPresetFile (const juce::String& name) const
{
    return getPresetDirectory().getChildFile (filteredFileName (name));
}

juce::File PresetManager::findPresetFile (const juce::String& name) const
{
    const auto folder = getPresetDirectory();
    const auto fileName = name + ".xml";

    // Only a plain file name directly in the folder: no separators, nothing the framework would
    // read as a path of its own (a leading '~' or '/'), no "." or "..".
    const auto isPlainName = ! fileName.containsAnyOf ("/\\") && ! fileName.startsWithChar ('~')
                             && name.isNotEmpty() && name != "." && name != ".."
                             && ! fileName.containsChar (0);

    if (isPlainName)
    {
        const auto exact = folder.getChildFile (fileName);

        if (exact.getParentDirectory() == folder && exact.getFileName() == fileName && exact.existsAsFile())
            return exact;
    }

    return getPresetFile (name);
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    const auto folder = getPresetDirectory();

    if (! folder.isDirectory())
        return {};

    juce::StringArray names;

    // Hidden files count. The framework's search ignores letter case, but where file names are
    // case-sensitive "X.XML" is not the file that "X" loads, so it is not listed.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (! juce::File::areFileNamesCaseSensitive() || file.getFileExtension() == ".xml")
            names.add (file.getFileNameWithoutExtension());

    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b)
    {
        const auto byCase = a.compareIgnoreCase (b);
        return byCase != 0 ? byCase < 0 : a.compare (b) < 0;
    });

    return names;
}

bool PresetManager::savePreset (const juce::String& name, const juce::ValueTree& tree)
{
    getPresetDirectory().createDirectory();
    const auto file = findPresetFile (name);

    if (! tree.isValid())
        return false;

    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat {}); // UTF-8 declaration, CR LF, wrapped attributes
    return replaceFileContent (file, text.getData(), text.getDataSize());
}

bool PresetManager::replaceFileContent (const juce::File& file, const void* data, size_t size)
{
    // The text goes to a temporary file beside the target, which is renamed over the target only
    // once every byte is written and synced: a failed or short write (a full disk) leaves an older
    // preset as it was. (The framework's own file writer reports a short write as success.)
    const juce::TemporaryFile temporary (file);
    const auto path = temporary.getFile().getFullPathName();
    const auto fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    auto written = true;

    for (auto* bytes = static_cast<const char*> (data); size > 0 && written;)
    {
        const auto result = ::write (fd, bytes, size);

        if (result < 0 && errno == EINTR)
            continue;

        written = result > 0;

        if (written)
        {
            bytes += result;
            size -= (size_t) result;
        }
    }

    written = written && ::fsync (fd) == 0;
    written = (::close (fd) == 0) && written;
    return written && temporary.overwriteTargetFileWithTemporary();
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto source = findPresetFile (oldName);
    const auto target = findPresetFile (newName);

    if (! source.existsAsFile() || newName.trim().isEmpty() || target.existsAsFile())
        return false;

    return source.moveFileTo (target);
}
