#include "engine/PresetManager.h"

#include "engine/StateXml.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // A save writes its text to ".preset-save-<16 hex digits>.tmp" beside the preset: the listing
    // takes only ".xml" files, so it never shows one. The save holds an exclusive lock on its file
    // until the file has its final name; the system drops the locks of a process that dies, so an
    // unlocked temporary file is one that nobody will finish.
    const juce::String temporaryPrefix { ".preset-save-" };
    const juce::String temporarySuffix { ".tmp" };

    bool isTemporaryFileName (const juce::String& fileName)
    {
        return fileName.startsWith (temporaryPrefix) && fileName.endsWith (temporarySuffix);
    }

    /** Makes the folder's entries (a rename) durable. Some file systems cannot sync a folder; the
        rename has happened all the same, so the result is not reported. */
    void syncFolder (const juce::File& folder)
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (fd >= 0)
        {
            ::fsync (fd);
            ::close (fd);
        }
    }

    bool writeAll (int fd, const void* data, size_t size)
    {
        for (auto* bytes = static_cast<const char*> (data); size > 0;)
        {
            const auto result = ::write (fd, bytes, size);

            if (result < 0 && errno == EINTR)
                continue;

            if (result <= 0)
                return false;

            bytes += result;
            size -= (size_t) result;
        }

        return true;
    }

    bool allows (const std::function<bool (const PresetManager::Change&)>& allowChange, const PresetManager::Change& change)
    {
        return allowChange == nullptr || allowChange (change);
    }

    /** Creates a new temporary file in the folder and locks it; -1 when none can be made. */
    int createLockedTemporaryFile (const juce::File& folder, juce::File& created)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 16; ++attempt)
        {
            const auto file = folder.getChildFile (temporaryPrefix + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16)
                                                   + temporarySuffix);
            const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

            if (fd < 0)
            {
                if (errno == EEXIST)
                    continue;

                return -1;
            }

            // A store that opened between the creation and the lock may have taken the file for a
            // stale one: it holds the lock and removes the file, so this save takes another name.
            // Where the file system has no locks at all, no store can remove the file either.
            const auto busy = ::flock (fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            struct stat status {};

            if (! busy && ::fstat (fd, &status) == 0 && status.st_nlink > 0)
            {
                created = file;
                return fd;
            }

            ::close (fd);
        }

        return -1;
    }
}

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

juce::ValueTree PresetManager::loadPreset (const juce::String& name) const
{
    const auto file = findPresetFile (name);
    return file.existsAsFile() ? StateXml::parseFile (file) : juce::ValueTree();
}

bool PresetManager::savePreset (const juce::String& name, const juce::ValueTree& tree)
{
    getPresetDirectory().createDirectory();
    const auto file = findPresetFile (name);
    const auto text = createPresetText (tree);
    return ! text.isEmpty() && allows (allowChange, { Change::Kind::save, name, {} })
           && replaceFileContent (file, text.getData(), text.getSize());
}

juce::MemoryBlock PresetManager::createPresetText (const juce::ValueTree& tree)
{
    const auto xml = tree.isValid() ? tree.createXml() : nullptr;

    if (xml == nullptr)
        return {};

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat {}); // UTF-8 declaration, CR LF, wrapped attributes
    return text.getMemoryBlock();
}

bool PresetManager::replaceFileContent (const juce::File& file, const void* data, size_t size)
{
    // Every byte is written and synced before the rename, so a failed or short write (a full
    // disk) leaves an older preset as it was. (The framework's own file writer reports a short
    // write as success.) The lock is held until the temporary name is gone.
    const auto folder = file.getParentDirectory();
    juce::File temporary;
    const auto fd = createLockedTemporaryFile (folder, temporary);

    if (fd < 0)
        return false;

    const auto* temporaryPath = temporary.getFullPathName().toRawUTF8();
    const auto replaced = writeAll (fd, data, size) && ::fsync (fd) == 0
                          && ::rename (temporaryPath, file.getFullPathName().toRawUTF8()) == 0;

    if (! replaced)
        ::unlink (temporaryPath);

    ::close (fd); // after a successful fsync the content is on disk whatever close says

    if (replaced)
        syncFolder (folder);

    return replaced;
}

bool PresetManager::moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName();
    const auto to = target.getFullPathName();

   #if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;
   #elif JUCE_MAC
    if (::renamex_np (from.toRawUTF8(), to.toRawUTF8(), RENAME_EXCL) == 0)
        return true;

    if (errno != ENOTSUP)
        return false;
   #endif

    // The file system cannot refuse within the rename: a new link refuses an existing target just
    // as atomically, and then the old name goes.
    if (::link (from.toRawUTF8(), to.toRawUTF8()) != 0)
        return false;

    if (::unlink (from.toRawUTF8()) == 0)
        return true;

    ::unlink (to.toRawUTF8());
    return false;
}

bool PresetManager::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    const auto source = findPresetFile (oldName);
    const auto target = findPresetFile (newName);

    if (! source.existsAsFile() || newName.trim().isEmpty() || ! allows (allowChange, { Change::Kind::rename, oldName, newName })
        || ! moveFileWithoutReplacing (source, target))
        return false;

    syncFolder (source.getParentDirectory());
    return true;
}

bool PresetManager::deletePreset (const juce::String& name)
{
    // Removed for good, not moved to the trash.
    const auto file = findPresetFile (name);
    return file.existsAsFile() && allows (allowChange, { Change::Kind::remove, name, {} }) && file.deleteFile();
}

//==============================================================================
juce::String PresetManager::findPresetReplacedBy (const juce::String& name, const juce::String& renaming) const
{
    if (renaming.isNotEmpty() && findPresetFile (renaming) == findPresetFile (name))
        return renaming;

    // Names that differ only in characters the file-name rule drops share one file.
    if (const auto file = findPresetFile (name); file.existsAsFile())
        return file.getFileNameWithoutExtension();

    const auto trimmed = name.trim();

    for (const auto& listed : getUserPresetNames())
        if (listed.equalsIgnoreCase (trimmed))
            return listed;

    return {};
}

bool PresetManager::savePresetReplacing (const juce::String& name, const juce::ValueTree& tree, const juce::String& replacedName)
{
    if (! savePreset (name, tree))
        return false;

    // Where file names tell letter case apart, "drums" went to a file of its own beside "Drums".
    if (replacedName.isNotEmpty() && findPresetFile (replacedName) != findPresetFile (name)
        && getUserPresetNames().contains (replacedName))
        deletePreset (replacedName);

    return true;
}

PresetManager::RenameResult PresetManager::renamePresetReplacing (const juce::String& oldName, const juce::String& newName,
                                                                  const juce::String& replacedName)
{
    RenameResult result;

    if (replacedName.isEmpty())
    {
        result.renamed = renamePreset (oldName, newName);
        return result;
    }

    // The preset in the way is the listed one (its own name, which may differ from the new name in
    // letter case or in characters the file-name rule drops).
    const auto backup = findFreeBackupName (replacedName);

    if (! renamePreset (replacedName, backup))
        return result;

    if (! renamePreset (oldName, newName))
    {
        renamePreset (backup, replacedName);
        return result;
    }

    result.renamed = true;

    if (! deletePreset (backup))
        result.keptBackup = backup;

    return result;
}

juce::String PresetManager::findFreeBackupName (const juce::String& name) const
{
    const auto listed = getUserPresetNames();
    const auto base = name + "__backup";
    const auto isTaken = [this, &listed] (const juce::String& candidate)
    {
        return listed.contains (candidate.trim(), true) || findPresetFile (candidate).exists();
    };

    auto candidate = base;

    for (int number = 1; isTaken (candidate); ++number)
        candidate = base + juce::String (number);

    return candidate;
}

void PresetManager::removeStaleTemporaryFiles() const
{
    const auto folder = getPresetDirectory();

    if (! folder.isDirectory())
        return;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, temporaryPrefix + "*" + temporarySuffix))
    {
        if (! isTemporaryFileName (file.getFileName()))
            continue;

        const auto* path = file.getFullPathName().toRawUTF8();
        const auto fd = ::open (path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);

        if (fd < 0)
            continue;

        // Unlocked: its save died. Removed only while the name still holds the file that was
        // locked (a save that just finished has renamed it away).
        struct stat opened {}, named {};

        if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::fstat (fd, &opened) == 0 && ::stat (path, &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            ::unlink (path);

        ::close (fd);
    }
}
