#include "ui/main/UndoSnapshot.h"

namespace sx::ui
{

namespace
{
    template <typename Value> bool differs (const Value& a, const Value& b)
    {
        return a != b;
    }

    // The same comparison as the sheets' own: equal bytes in another buffer are no change.
    bool differs (const CoverArt& a, const CoverArt& b)
    {
        return a.mimeType != b.mimeType || a.data != b.data;
    }

    // Keeps one part at its first change within the step.
    template <typename Value>
    void keepPart (UndoColumn<Value>& column, int part, int trackId, const Value& before, const Value& now,
                   SheetParts& kept)
    {
        const auto bit = (SheetParts)1 << part;
        if ((kept & bit) == 0 && differs (before, now))
        {
            column.keep (trackId, before);
            kept |= bit;
        }
    }
} // namespace

void UndoSnapshot::keepChanges (int trackId, const TagSheet& before, const TagSheet& now, SheetParts& kept)
{
    for (size_t field = 0; field < fields.size(); ++field)
        keepPart (fields[field], (int)field, trackId, before.fields[field], now.fields[field], kept);
    keepPart (trackTotals, trackTotalPart, trackId, before.trackTotal, now.trackTotal, kept);
    keepPart (covers, coverPart, trackId, before.cover, now.cover, kept);
}

void UndoSnapshot::shrinkToFit()
{
    for (auto& column : fields)
        column.shrinkToFit();
    trackTotals.shrinkToFit();
    covers.shrinkToFit();
}

} // namespace sx::ui
