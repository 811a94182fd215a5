#include "ui/tracks/AudioFileSearch.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntries.h"
#include "platform/Utf8Text.h"
#include "sheet/TagSheet.h"

#include <algorithm>
#include <limits>
#include <string>

namespace sx::ui
{

const char* const audioWildcard = "*.wav;*.wave;*.mp3;*.flac;*.m4a;*.mp4;*.aif;*.aiff";

bool hasSearchedAudioExtension (const juce::File& file)
{
    // JUCE's wildcards match case-sensitively here, so "SONG.WAV" is tested by hand.
    static const juce::StringArray extensions{".wav", ".wave", ".mp3", ".flac", ".m4a", ".mp4", ".aif", ".aiff"};
    return extensions.contains (file.getFileExtension().toLowerCase());
}

juce::StringArray collectAudioPaths (const juce::Array<juce::File>& items, juce::StringArray* unreadableNames)
{
    AudioPathCollector collector (items);
    while (!collector.step (std::numeric_limits<int>::max()))
    {
    }
    if (unreadableNames != nullptr)
        unreadableNames->addArray (collector.unreadableNames());
    return collector.paths();
}

AudioPathCollector::AudioPathCollector (const juce::Array<juce::File>& itemsToCollect)
    : items (itemsToCollect)
{
}

// Walks the tree by hand rather than with a recursive find: JUCE's follows every link, and a link back up the tree
// would never end.
bool AudioPathCollector::step (int maxEntries)
{
    for (int looked = 0; looked < maxEntries;)
    {
        if (!pending.empty())
        {
            const auto folder = pending.back();
            pending.pop_back();
            const auto entries = listFolder (folder);
            for (const auto& sub : entries.folders)
                if (visited.insert (fileIdentity (sub)).second)
                    pending.push_back (sub);
            for (const auto& file : entries.others)
                if (hasSearchedAudioExtension (file))
                    found.add (file.getFullPathName());
            unreadable.addArray (entries.unreadable);
            looked += 1 + entries.folders.size() + entries.others.size() + entries.unreadable.size();
            continue;
        }
        if (!visited.empty())
            finishFolder();
        if (nextItem >= items.size())
            return true;

        const auto& item = items.getReference (nextItem++);
        ++looked;
        // Chosen and dropped paths come through JUCE unchecked.
        if (!isUtf8Text (item.getFullPathName()))
            unreadable.add (utf8ForDisplay (item.getFullPathName()));
        else if (item.isDirectory())
        {
            visited.insert (fileIdentity (item)); // per given folder: a folder given twice is searched twice
            pending.push_back (item);
        }
        else if (formatNameForPath (item.getFullPathName()).isNotEmpty())
            candidates.add (item.getFullPathName());
    }
    return false;
}

void AudioPathCollector::finishFolder()
{
    // Ordered as compareIgnoreCase orders them, which compares the characters in upper case, ties by the
    // characters themselves: each path is put in upper case once rather than at every comparison of the sort, and
    // compared as UTF-8 bytes, whose order is that of the characters.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve ((size_t)found.size());
    for (const auto& path : found)
        keyed.emplace_back (path.toUpperCase().toStdString(), path.toStdString());
    std::sort (keyed.begin(), keyed.end());
    for (const auto& entry : keyed)
        candidates.add (juce::String::fromUTF8 (entry.second.data(), (int)entry.second.size()));
    found.clear();
    visited.clear();
}

} // namespace sx::ui
