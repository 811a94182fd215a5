/*
 * Compares the sheet read from a file with the wanted one and lists the property writes that lead
 * from one to the other. Fields that share a stored property are judged together and joined into
 * one text; the rest are compared one by one.
 */
#include "sheet/PropertyChanges.h"

#include "sheet/TagFile.h"

namespace sx
{
namespace
{
    juce::String composedTitle (const TagSheet& sheet)
    {
        auto title = sheet.fields[Title].trim();
        const auto featuring = sheet.fields[Featuring].trim();
        if (title.isNotEmpty() && featuring.isNotEmpty())
            title += featuringSuffix (featuring);
        return title;
    }

    juce::String composedTrackNumber (const TagSheet& sheet)
    {
        auto number = sheet.fields[TrackNumber].trim();
        // Track 3 of 12 gives "3/12"; without a number the total is dropped and the value stays
        // empty.
        if (number.isNotEmpty() && sheet.trackTotal > 0)
            number << "/" << sheet.trackTotal;
        return number;
    }

    bool fieldChanged (const TagSheet& onFile, const TagSheet& wanted, int field)
    {
        return wanted.fields[(size_t)field].trim() != onFile.fields[(size_t)field];
    }
} // namespace

PropertyChanges changedProperties (const TagSheet& onFile, const TagSheet& wanted, const TagLib::PropertyMap& current)
{
    PropertyChanges changes;
    const auto add = [&] (const char* key, const juce::String& value) {
        changes.push_back ({key, toTagLibString (value.trim())});
    };

    if (fieldChanged (onFile, wanted, Title) || fieldChanged (onFile, wanted, Featuring))
        add (propertyKeyForField (Title), composedTitle (wanted));

    for (int field = Featuring; field < fieldCount; ++field)
        if (field != TrackNumber && fieldChanged (onFile, wanted, field))
            add (propertyKeyForField (field), wanted.fields[(size_t)field]);

    const bool totalApart = current.contains ("TRACKTOTAL");
    // A separate total forces this write even when nothing changed, because its own key is emptied
    // next and the total must already be in the number.
    if (totalApart || fieldChanged (onFile, wanted, TrackNumber) || wanted.trackTotal != onFile.trackTotal)
        add (propertyKeyForField (TrackNumber), composedTrackNumber (wanted));
    if (totalApart)
        add ("TRACKTOTAL", {});
    return changes;
}

} // namespace sx
