#pragma once

#include "ui/tracks/Track.h"

#include <vector>

namespace sx::ui
{

// What an inspector row shows: the value, and whether the tracks an edit would reach disagree ("(varios)").
struct ShownValue
{
    juce::String text;
    bool differs = false;
};

// A row whose apply-to-all box is clear follows the current track; a ticked one the targets' common value.
ShownValue shownFieldValue (int field, bool applyToAll, const std::vector<Track*>& targets, const Track* current);

// The cover the inspector shows: the first target's, or the current track's when the targets' covers differ.
struct ShownCover
{
    const CoverArt* cover = nullptr; // none without targets
    bool differs = false;
};

ShownCover shownCover (const std::vector<Track*>& targets, const Track* current);

// The player's caption: the edited title, or the file name without its extension.
juce::String playerTitle (const TrackData& track);

// "Artist · mm:ss · FORMAT 24-bit 44.1 kHz", leaving out what the file does not tell.
juce::String playerSubtitle (const TrackData& track);

} // namespace sx::ui
