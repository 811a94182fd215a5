#include "ui/tracks/AudioFileSearch.h"

#include "platform/FileIdentity.h"
#include "platform/FolderEntries.h"
#include "platform/Utf8Text.h"
#include "sheet/TagSheet.h"

#include <algorithm>
#include <set>
#include <vector>

namespace sx::ui
{

const char* const audioWildcard = "*.wav;*.wave;*.mp3;*.flac;*.m4a;*.mp4;*.aif;*.aiff";

bool hasSearchedAudioExtension (const juce::File& file)
{
    // JUCE's wildcards match case-sensitively here, so "SONG.WAV" is tested by hand.
    static const juce::StringArray extensions{".wav", ".wave", ".mp3", ".flac", ".m4a", ".mp4", ".aif", ".aiff"};
    return extensions.contains (file.getFileExtension().toLowerCase());
}

namespace
{
    // Walks the tree by hand rather than with a recursive find: JUCE's follows every link, and a link back up the
    // tree would never end.
    void searchFolder (const juce::File& root, juce::StringArray& found, std::set<juce::String>& visited,
                       juce::StringArray& unreadable)
    {
        std::vector<juce::File> pending{root};
        visited.insert (fileIdentity (root));
        while (!pending.empty())
        {
            const auto folder = pending.back();
            pending.pop_back();
            auto entries = listFolder (folder);
            for (const auto& sub : entries.folders)
                if (visited.insert (fileIdentity (sub)).second)
                    pending.push_back (sub);
            for (const auto& file : entries.others)
                if (hasSearchedAudioExtension (file))
                    found.add (file.getFullPathName());
            unreadable.addArray (entries.unreadable);
        }
    }
} // namespace

juce::StringArray collectAudioPaths (const juce::Array<juce::File>& items, juce::StringArray* unreadableNames)
{
    juce::StringArray candidates, unreadable;
    for (const auto& item : items)
    {
        // Chosen and dropped paths come through JUCE unchecked.
        if (!isUtf8Text (item.getFullPathName()))
            unreadable.add (utf8ForDisplay (item.getFullPathName()));
        else if (item.isDirectory())
        {
            juce::StringArray found;
            std::set<juce::String> visited; // per given folder: a folder given twice is searched twice
            searchFolder (item, found, visited, unreadable);
            std::sort (found.begin(), found.end(),
                       [] (const juce::String& a, const juce::String& b)
                       {
                           const int c = a.compareIgnoreCase (b);
                           return c != 0 ? c < 0 : a.compare (b) < 0;
                       });
            candidates.addArray (found);
        }
        else if (formatNameForPath (item.getFullPathName()).isNotEmpty())
            candidates.add (item.getFullPathName());
    }
    if (unreadableNames != nullptr)
        unreadableNames->addArray (unreadable);
    return candidates;
}

} // namespace sx::ui
