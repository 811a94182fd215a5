/*
 * Works out what the inspector and the player show, reading tracks without changing them. For
 * several targets, shownFieldValue and shownCover give one value plus a flag that says whether the
 * targets differ; the player functions build the text for a single track.
 */
#include "ui/insp/InspRules.h"

namespace sx::ui
{

namespace
{
    bool sameCover (const CoverArt& a, const CoverArt& b)
    {
        return a.mimeType == b.mimeType && a.data == b.data; // MemoryBlock compares size, then bytes
    }

    const juce::String dot = juce::String::fromUTF8 (" · ");
} // namespace

ShownValue shownFieldValue (int field, bool applyToAll, const std::vector<Track*>& targets, const Track* current)
{
    const auto index = (size_t)field;
    // Without apply-to-all only the current track counts, so the targets cannot differ.
    if (!applyToAll)
        return {current != nullptr ? current->data.sheet.fields[index] : juce::String(), false};
    if (targets.empty())
        return {};

    const auto& first = targets.front()->data.sheet.fields[index];
    for (size_t i = 1; i < targets.size(); ++i)
        if (targets[i]->data.sheet.fields[index] != first)
            return {{}, true};
    return {first, false};
}

ShownCover shownCover (const std::vector<Track*>& targets, const Track* current)
{
    if (targets.empty())
        return {};

    // The result points into a track's sheet, so it is good only while that track lives and keeps
    // its cover.
    ShownCover shown{&targets.front()->data.sheet.cover, false};
    for (size_t i = 1; i < targets.size() && !shown.differs; ++i)
        shown.differs = !sameCover (targets[i]->data.sheet.cover, *shown.cover);
    if (shown.differs && current != nullptr)
        shown.cover = &current->data.sheet.cover;
    return shown;
}

juce::String playerTitle (const TrackData& track)
{
    const auto& title = track.sheet.fields[Title];
    if (title.isNotEmpty())
        return title;

    auto name = track.path.substring (track.path.lastIndexOfChar ('/') + 1);
    const int point = name.lastIndexOfChar ('.');
    // "Demo.v2.wav" gives "Demo.v2"; a name whose only point comes first, like ".wav", is kept
    // whole.
    return point > 0 ? name.substring (0, point) : name;
}

juce::String playerSubtitle (const TrackData& track)
{
    const auto& info = track.info;
    auto subtitle = track.sheet.fields[Artist];
    if (info.lengthSeconds > 0.0)
    {
        if (subtitle.isNotEmpty())
            subtitle << dot;
        subtitle << formatMinutesSeconds (info.lengthSeconds);
    }
    subtitle << dot << info.format;
    if (info.bitsPerSample > 0)
        subtitle << " " << info.bitsPerSample << "-bit";
    // 44100 shows as "44.1" and 48000 as "48", its ".0" removed.
    if (info.sampleRate > 0.0)
        subtitle << " " << juce::String (info.sampleRate / 1000.0, 1).replace (".0", "") << " kHz";
    return subtitle;
}

} // namespace sx::ui
