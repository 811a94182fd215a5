#include "ui/tracks/TrackSearch.h"

#include <algorithm>
#include <functional>

namespace sx::ui
{

void TrackSearch::rebuild (const std::vector<std::unique_ptr<Track>>& tracks)
{
    texts.clear();
    starts.clear();
    owners.clear();
    for (const auto& track : tracks)
    {
        starts.push_back (texts.size());
        owners.push_back (track.get());
        texts += track->counted.searchText;
        texts.push_back ('\0');
    }
    starts.push_back (texts.size());
    stale = false;
}

void TrackSearch::find (const std::vector<std::unique_ptr<Track>>& tracks, const std::string& foldedQuery,
                        std::vector<Track*>& found)
{
    if (foldedQuery.empty())
    {
        lastQuery.clear();
        for (const auto& track : tracks)
            found.push_back (track.get());
        return;
    }
    if (stale || owners.size() != tracks.size())
    {
        rebuild (tracks);
        lastQuery.clear();
    }

    // Both sides are folded UTF-8, in which a byte match is a character match. The searcher's tables are built
    // once a keystroke, not once a track: most tracks hold the first letters of any query.
    const char* const begin = texts.data();
    const std::boyer_moore_horspool_searcher searcher (foldedQuery.begin(), foldedQuery.end());
    const auto search = [&] (size_t from, size_t to)
    {
        const auto* hit = std::search (begin + from, begin + to, searcher);
        return hit != begin + to ? hit : nullptr;
    };
    const auto holdsQuery = [&] (size_t track) { return search (starts[track], starts[track + 1]) != nullptr; };

    // A query that grows the last one, as typing does, can only keep tracks the last one found.
    const bool narrows = !lastQuery.empty() && foldedQuery.find (lastQuery) != std::string::npos;
    lastQuery = foldedQuery;
    if (narrows)
    {
        std::vector<size_t> kept;
        for (const auto track : lastFound)
            if (holdsQuery (track))
            {
                kept.push_back (track);
                found.push_back (owners[track]);
            }
        lastFound = std::move (kept);
        return;
    }

    lastFound.clear();
    size_t track = 0;
    while (track < owners.size())
    {
        const auto from = starts[track];
        const auto* hit = search (from, texts.size());
        if (hit == nullptr)
            break;
        // The track whose text holds the hit; the search goes on after it.
        while (starts[track + 1] <= (size_t)(hit - begin))
            ++track;
        lastFound.push_back (track);
        found.push_back (owners[track++]);
    }
}

} // namespace sx::ui
