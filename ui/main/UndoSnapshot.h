#pragma once

#include "sheet/TagSheet.h"

#include <array>
#include <vector>

namespace sx::ui
{

// Which parts of one track's sheet a step keeps: bit i for field i, then the track total and the cover.
using SheetParts = juce::uint32;
constexpr int trackTotalPart = fieldCount;
constexpr int coverPart = fieldCount + 1;

// One part of the sheet as a step keeps it, column by column so that an entry costs an id and the value: the
// tracks whose part changed after the step, each with the value it had then. Texts and covers are references to
// buffers the sheets share, so a whole-list edit of one field costs a dozen bytes a track.
template <typename Value> struct UndoColumn
{
    std::vector<int> trackIds;
    std::vector<Value> values; // values[i] belongs to trackIds[i]

    void keep (int trackId, const Value& value)
    {
        trackIds.push_back (trackId);
        values.push_back (value);
    }

    void shrinkToFit()
    {
        trackIds.shrink_to_fit();
        values.shrink_to_fit();
    }
};

// One undo step. It stands for every listed track's sheet as it was when the step was taken, but holds only the
// parts that have changed since: a part goes in at its first change after the step, with the value it had until
// then, and every other part of every track is still as it was. So a step costs what changed, field by field.
struct UndoSnapshot
{
    int generation = 0; // unique while the main view lives
    std::array<UndoColumn<juce::String>, fieldCount> fields;
    UndoColumn<int> trackTotals;
    UndoColumn<CoverArt> covers;

    // Keeps the parts in which `now` differs from `before` (the sheet as it was until this change) and that are
    // not in `kept` yet, and adds them to `kept`: the parts this step holds of the track.
    void keepChanges (int trackId, const TagSheet& before, const TagSheet& now, SheetParts& kept);
    void shrinkToFit();

    // Writes every kept value back into the sheet that sheetOf (trackId) gives; a null one (gone) is skipped.
    template <typename SheetOf> void restore (SheetOf&& sheetOf) const
    {
        for (size_t field = 0; field < fields.size(); ++field)
            restoreColumn (fields[field], sheetOf,
                           [field] (TagSheet& sheet) -> juce::String& { return sheet.fields[field]; });
        restoreColumn (trackTotals, sheetOf, [] (TagSheet& sheet) -> int& { return sheet.trackTotal; });
        restoreColumn (covers, sheetOf, [] (TagSheet& sheet) -> CoverArt& { return sheet.cover; });
    }

    // Calls visit (trackId, part) for every kept value.
    template <typename Visit> void forEachKept (Visit&& visit) const
    {
        for (size_t field = 0; field < fields.size(); ++field)
            for (const int id : fields[field].trackIds)
                visit (id, (int)field);
        for (const int id : trackTotals.trackIds)
            visit (id, trackTotalPart);
        for (const int id : covers.trackIds)
            visit (id, coverPart);
    }

private:
    template <typename Value, typename SheetOf, typename Slot>
    static void restoreColumn (const UndoColumn<Value>& column, SheetOf& sheetOf, Slot slot)
    {
        for (size_t i = 0; i < column.trackIds.size(); ++i)
            if (auto* sheet = sheetOf (column.trackIds[i]))
                slot (*sheet) = column.values[i];
    }
};

} // namespace sx::ui
