#pragma once

#include "sheet/Settings.h"
#include "ui/tracks/AudioFileSearch.h"
#include "ui/tracks/Track.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace sx::ui
{

// Equal cover bytes read from several files (an album's artwork) are kept once: a new cover takes the buffer of an
// equal one already listed. A memory saving only: equal bytes compare equal either way. The buffers are filed by
// size, so a new cover is compared with the few of its size alone.
class ListedCovers
{
public:
    void add (const CoverBytes& bytes);
    void share (CoverBytes& bytes) const; // the newest equal buffer, when there is one

private:
    std::map<size_t, std::vector<CoverBytes>> bySize;
};

// A path is already listed when it is the same text or names the same file (a link, another spelling of the
// folder). Names differing only in case are different files on this file system.
struct ListedPaths
{
    std::set<juce::String> paths, identities;

    bool contains (const juce::String& path, const juce::String& identity) const;
    void add (const juce::String& path, const juce::String& identity);
};

// One call of addFiles, read a slice of files at a time through the message loop so that the window paints and
// answers between slices; calls made meanwhile wait their turn, in order.
struct AddingRun
{
    std::unique_ptr<AudioPathCollector> collector; // until the items' paths are all collected
    juce::StringArray candidates;
    juce::StringArray unreadable;          // names that are not text, shown once the run is done
    bool anyItems = false;                 // the call named something, audio or not
    std::optional<CreditTemplate> credits; // the default template as it was when the call came
    int next = 0;                          // the first candidate not looked at yet
    int added = 0, alreadyListed = 0;
    bool begun = false; // the paths and covers below hold the list as it was when this run's turn came
    ListedPaths listed;
    ListedCovers covers;
};

} // namespace sx::ui
