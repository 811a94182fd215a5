/*
 * Keeps the counts by adding or subtracting one track's counted state. A removal must see the same
 * state as the addition before it, so Main::recount removes a track before updating what it
 * counted.
 */
#include "ui/tracks/TrackTally.h"

#include <cstring>

namespace sx::ui
{

namespace
{
    // One more (step 1) or one fewer (step -1) of the key; a key counted no more leaves the map.
    template <typename Map, typename Key> void countBy (Map& map, const Key& key, int step)
    {
        if (step > 0)
        {
            ++map[key];
            return;
        }
        const auto it = map.find (key);
        // Erasing at zero keeps the map's size equal to the number of distinct values, which
        // markedAgree relies on.
        if (it != map.end() && --it->second <= 0)
            map.erase (it);
    }
} // namespace

bool TrackTally::CoverOrder::operator() (const CoverArt& a, const CoverArt& b) const
{
    // Cheap tests come first; bytes are compared only for equal type and size.
    if (const int mime = a.mimeType.compare (b.mimeType); mime != 0)
        return mime < 0;
    if (a.data.getSize() != b.data.getSize())
        return a.data.getSize() < b.data.getSize();
    if (a.data.sharesBufferWith (b.data) || a.data.getSize() == 0)
        return false;
    return std::memcmp (a.data.getData(), b.data.getData(), a.data.getSize()) < 0;
}

void TrackTally::count (const Track& track, int step)
{
    const auto& counted = track.counted;
    unsavedCount += counted.unsaved ? step : 0;
    if (!counted.marked)
        return;
    if (step > 0)
        markedIds.insert (track.id);
    else
        markedIds.erase (track.id);
    for (size_t f = 0; f < values.size(); ++f)
        countBy (values[f], counted.sheet.fields[f], step);
    countBy (covers, counted.sheet.cover, step);
}

void TrackTally::clear()
{
    unsavedCount = 0;
    markedIds.clear();
    for (auto& map : values)
        map.clear();
    covers.clear();
}

juce::String TrackTally::markedValue (int field) const
{
    const auto& map = values[(size_t)field];
    // Empty also when the tracks disagree or none is marked; markedAgree tells disagreement apart.
    return map.size() == 1 ? map.begin()->first : juce::String();
}

} // namespace sx::ui
