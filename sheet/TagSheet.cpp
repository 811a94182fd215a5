/*
 * Compares two sheets and turns plain values into display texts: a path's extension into a format
 * name, a duration into mm:ss. Nothing here opens a file.
 */
#include "sheet/TagSheet.h"

#include <cmath>

namespace sx
{

bool TagSheet::operator== (const TagSheet& other) const
{
    // The cover bytes come last, so a difference in texts, total or MIME type settles the answer
    // without them.
    return fields == other.fields && trackTotal == other.trackTotal && cover.mimeType == other.cover.mimeType &&
           cover.data == other.cover.data;
}

juce::String formatNameForPath (const juce::String& path)
{
    const auto ext = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();

    if (ext == ".wav" || ext == ".wave")
        return "WAV";
    if (ext == ".mp3")
        return "MP3";
    if (ext == ".flac")
        return "FLAC";
    if (ext == ".m4a" || ext == ".mp4" || ext == ".aac")
        return "M4A";
    if (ext == ".aif" || ext == ".aiff")
        return "AIFF";
    return {};
}

juce::String formatMinutesSeconds (double seconds)
{
    // std::lround rounds halves away from zero; juce::roundToInt would round them to even.
    const auto s = (int)std::lround (juce::jmax (0.0, seconds));
    // Rounding comes before the split, so 59.5 becomes 60 and gives "01:00" rather than "00:60"; a
    // negative duration gives "00:00".
    return juce::String (s / 60).paddedLeft ('0', 2) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
}

} // namespace sx
