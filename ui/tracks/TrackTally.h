#pragma once

#include "ui/tracks/Track.h"

#include <array>
#include <map>
#include <set>
#include <unordered_map>

namespace sx::ui
{

// Counts over the listed tracks, kept up to date one track at a time from each track's counted state: how many
// are marked and how many have unsaved changes, and, over the marked tracks, which values each field and the
// cover take. What the footer, the buttons and the inspector show then costs the same with 20 or 20000 tracks.
class TrackTally
{
public:
    void add (const Track& track) { count (track, 1); }     // counts track.counted
    void remove (const Track& track) { count (track, -1); } // takes track.counted out again
    void clear();

    int marked() const { return (int)markedIds.size(); }
    int unsaved() const { return unsavedCount; }
    int firstMarkedId() const { return markedIds.empty() ? 0 : *markedIds.begin(); } // ids grow in list order

    // Over the marked tracks: whether they all hold the same value of the field (or the same cover), and that value.
    bool markedAgree (int field) const { return values[(size_t)field].size() <= 1; }
    juce::String markedValue (int field) const;
    bool markedCoversAgree() const { return covers.size() <= 1; }

private:
    struct CoverOrder
    {
        bool operator() (const CoverArt& a, const CoverArt& b) const;
    };

    void count (const Track& track, int step);

    int unsavedCount = 0;
    std::set<int> markedIds;
    std::array<std::unordered_map<juce::String, int>, fieldCount> values;
    std::map<CoverArt, int, CoverOrder> covers; // by MIME type, size and bytes, as the inspector compares them
};

} // namespace sx::ui
