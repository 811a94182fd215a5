#pragma once

#include "ui/tracks/Track.h"

#include <memory>
#include <string>
#include <vector>

namespace sx::ui
{

// The search over the list: every track's folded search text (Track::counted) laid end to end in list order, so a
// keystroke runs one byte search through one block of memory instead of visiting every track. Rebuilt at the
// first search after a track's text changed or a track came or went. A keystroke that adds to the query looks only
// at the tracks the query before it found.
class TrackSearch
{
public:
    void invalidate() { stale = true; }

    // Appends to found the tracks, in list order, whose text holds the folded query; every track for an empty one.
    void find (const std::vector<std::unique_ptr<Track>>& tracks, const std::string& foldedQuery,
               std::vector<Track*>& found);

private:
    void rebuild (const std::vector<std::unique_ptr<Track>>& tracks);

    bool stale = true;
    std::string texts;          // each track's text followed by '\0', which no query holds
    std::vector<size_t> starts; // where each track's text begins, then the end of texts
    std::vector<Track*> owners;
    std::string lastQuery;         // the last query searched for over the current texts
    std::vector<size_t> lastFound; // the tracks it found
};

} // namespace sx::ui
