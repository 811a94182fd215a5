#pragma once

#include "sheet/TrackData.h"

#include <juce_graphics/juce_graphics.h>

namespace sx::ui
{

// The texts the track table draws, from the edited sheet. Painting only places them.

// The track table's column ids, from the left.
enum TrackColumn
{
    markColumn = 1,
    numberColumn,
    coverColumn,
    titleColumn,
    artistColumn,
    albumColumn,
    yearColumn,
    bpmColumn,
    keyColumn,
    lufsColumn,
    formatColumn,
    stateColumn,
    columnCount = stateColumn
};

// The file name with (fileLine) or without (its title fallback) its extension.
juce::String fileLine (const TrackData& track);

// The Title, with " (feat. Featuring)" when both are set; the file name without extension when the Title is empty.
juce::String titleLine (const TrackData& track);

// The field's text for the number column and artistColumn to keyColumn, or the em dash when it is empty. The key
// column shows the long form.
juce::String fieldCellText (const TrackData& track, int columnId);

// "…" while analysing, the loudness with one decimal once measured above -90, the em dash otherwise.
juce::String loudnessText (const TrackData& track);

struct SaveState
{
    juce::String label;
    juce::Colour colour;
};

// "Error", "Sin guardar", "Sin ficha" or "Guardado", first that holds.
SaveState saveState (const TrackData& track);

// The sheet field a column edits in place (titleColumn to keyColumn), or -1.
int fieldForColumn (int columnId);

} // namespace sx::ui
