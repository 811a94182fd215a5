#pragma once

#include "sheet/TrackData.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace sx
{

// What the main view last counted of one track: its edited sheet as it was then (sharing the texts and cover
// bytes), its mark, whether it differed from its file sheet and its folded search text. A change of the track is
// found, and taken out of the counts, against these.
struct CountedTrack
{
    bool listed = false; // counted at all
    TagSheet sheet;
    bool marked = false;
    bool unsaved = false;
    juce::String path;
    std::string searchText; // file name, Title, Artist and Album folded to lower case, '\0' between them
    // Undo: the newest step when the track was listed (that step and older ones leave it alone), and the parts of
    // its sheet that step undoGeneration keeps from before its changes; they count only while it is the newest.
    int listedGeneration = 0;
    int undoGeneration = 0;
    juce::uint32 undoParts = 0;
};

// One entry of the main view's list.
struct Track
{
    int id = 0; // unique while the main view lives; jobs and undo entries find the track by it
    TrackData data;
    juce::Image thumbnail;     // the edited cover, 80 px wide; null without a decodable cover
    juce::String thumbnailKey; // byte count and MIME type of the cover the thumbnail was made from
    CountedTrack counted;      // kept by the main view (MainTrackCounts.cpp)
};

// Byte count and MIME type: cheap to compare on every refresh, changes whenever a cover command replaces it.
inline juce::String coverThumbnailKey (const CoverArt& cover)
{
    return juce::String ((int)cover.data.getSize()) + cover.mimeType;
}

} // namespace sx
