#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

namespace sx::ui
{

// The audio files a folder search and the file chooser offer, any case: .wav .wave .mp3 .flac .m4a .mp4 .aif .aiff.
extern const char* const audioWildcard;
bool hasSearchedAudioExtension (const juce::File& file);

// The candidate paths for a list of chosen, dropped or named items, in the items' order. A folder stands for every
// file below it with a searched extension (hidden ones too), sorted by full path ignoring case; a folder reached
// twice, through a symbolic link for instance, is searched once. Any other item is kept when its extension is
// one of the formats the program reads. Existence is not checked and dot names are kept: the caller decides.
// Items and entries whose paths are not text are left out; unreadableNames, when given, gets them as a user can
// read them.
juce::StringArray collectAudioPaths (const juce::Array<juce::File>& items,
                                     juce::StringArray* unreadableNames = nullptr);

// collectAudioPaths a folder at a time, so that a tree of thousands of files is searched between the message
// loop's other work.
class AudioPathCollector
{
public:
    explicit AudioPathCollector (const juce::Array<juce::File>& items);

    // Lists folders until about maxEntries more entries have been looked at; true once every item is collected.
    bool step (int maxEntries);
    int foundSoFar() const { return candidates.size() + found.size(); }
    const juce::StringArray& paths() const { return candidates; } // complete once step has returned true
    const juce::StringArray& unreadableNames() const { return unreadable; }

private:
    void finishFolder();

    juce::Array<juce::File> items;
    int nextItem = 0;
    juce::StringArray candidates, unreadable;
    // The folder item being searched: folders still to list, those reached already, what was found below it.
    std::vector<juce::File> pending;
    std::set<juce::String> visited;
    juce::StringArray found;
};

} // namespace sx::ui
