#pragma once

#include "sheet/TrackData.h"

#include <juce_graphics/juce_graphics.h>

namespace sx
{

// One entry of the main view's list.
struct Track
{
    int id = 0; // unique while the main view lives; jobs and undo entries find the track by it
    TrackData data;
    juce::Image thumbnail;     // the edited cover, 80 px wide; null without a decodable cover
    juce::String thumbnailKey; // byte count and MIME type of the cover the thumbnail was made from
};

// Byte count and MIME type: cheap to compare on every refresh, changes whenever a cover command replaces it.
inline juce::String coverThumbnailKey (const CoverArt& cover)
{
    return juce::String ((int)cover.data.getSize()) + cover.mimeType;
}

} // namespace sx
