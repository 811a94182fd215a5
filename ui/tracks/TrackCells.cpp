/*
 * Turns a track's sheet, analysis and save flags into the texts and colours of its table cells.
 * The functions keep no state and work from the TrackData they are given. fieldForColumn holds the
 * mapping from column to sheet field, which fieldCellText uses for display and the table for
 * editing in place.
 */
#include "ui/tracks/TrackCells.h"

#include "sheet/KeyNames.h"
#include "ui/look/Palette.h"

namespace sx::ui
{

namespace
{
    juce::String emDash()
    {
        return juce::String::fromUTF8 ("—");
    }

    juce::File fileOf (const TrackData& track)
    {
        // The path serves only to take names from. This call accepts one that is not absolute,
        // where the File constructor would assert.
        return juce::File::createFileWithoutCheckingPath (track.path);
    }

    bool sheetIsBlank (const TagSheet& sheet)
    {
        for (const auto& field : sheet.fields)
            if (field.isNotEmpty())
                return false;
        return sheet.cover.data.isEmpty(); // the track total alone is no sheet
    }
} // namespace

juce::String fileLine (const TrackData& track)
{
    return fileOf (track).getFileName();
}

juce::String titleLine (const TrackData& track)
{
    const auto& title = track.sheet.fields[Title];
    // The fallback returns before Featuring is read, so a file name never gets the suffix.
    if (title.isEmpty())
        return fileOf (track).getFileNameWithoutExtension();
    const auto& featuring = track.sheet.fields[Featuring];
    return featuring.isEmpty() ? title : title + " (feat. " + featuring + ")";
}

int fieldForColumn (int columnId)
{
    switch (columnId)
    {
        case titleColumn:
            return Title;
        case artistColumn:
            return Artist;
        case albumColumn:
            return Album;
        case yearColumn:
            return Date;
        case bpmColumn:
            return Bpm;
        case keyColumn:
            return InitialKey;
        default:
            return -1;
    }
}

juce::String fieldCellText (const TrackData& track, int columnId)
{
    juce::String text;
    // The number column is handled apart because fieldForColumn gives -1 for it. The key column
    // must come before the general lookup, or it would show the stored form.
    if (columnId == numberColumn)
        text = track.sheet.fields[TrackNumber];
    else if (columnId == keyColumn)
        text = keyTextForFileName (track.sheet.fields[InitialKey]);
    else if (const int field = fieldForColumn (columnId); field >= 0)
        text = track.sheet.fields[(size_t)field];
    return text.isEmpty() ? emDash() : text;
}

juce::String loudnessText (const TrackData& track)
{
    if (track.analysis.analysing)
        return juce::String::fromUTF8 ("…");
    // -14.23 gives "-14.2" and -90.0 the dash. Analysing was tested first, so a repeated analysis
    // hides the earlier value.
    if (track.analysis.ok && track.analysis.lufsIntegrated > -90.0f)
        return juce::String ((double)track.analysis.lufsIntegrated, 1);
    return emDash();
}

SaveState saveState (const TrackData& track)
{
    // The order matters: a failed read shows "Error" even with edits pending, and a sheet just
    // emptied shows "Sin guardar" before "Sin ficha".
    if (!track.readOk)
        return {"Error", palette::danger};
    if (track.hasUnsavedChanges())
        return {"Sin guardar", palette::caution};
    if (sheetIsBlank (track.sheet))
        return {"Sin ficha", palette::faintText};
    return {"Guardado", palette::good};
}

} // namespace sx::ui
