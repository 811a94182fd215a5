#include "ui/tracks/AudioFileSearch.h"

#include "platform/FileIdentity.h"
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
    void searchFolder (const juce::File& root, juce::StringArray& found, std::set<juce::String>& visited)
    {
        std::vector<juce::File> pending{root};
        visited.insert (fileIdentity (root));
        while (!pending.empty())
        {
            const auto folder = pending.back();
            pending.pop_back();
            for (const auto& entry :
                 juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            {
                const auto& file = entry.getFile();
                if (entry.isDirectory())
                {
                    if (visited.insert (fileIdentity (file)).second)
                        pending.push_back (file);
                }
                else if (hasSearchedAudioExtension (file))
                    found.add (file.getFullPathName());
            }
        }
    }
} // namespace

juce::StringArray collectAudioPaths (const juce::Array<juce::File>& items)
{
    juce::StringArray candidates;
    for (const auto& item : items)
    {
        if (item.isDirectory())
        {
            juce::StringArray found;
            std::set<juce::String> visited; // per given folder: a folder given twice is searched twice
            searchFolder (item, found, visited);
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
    return candidates;
}

} // namespace sx::ui
