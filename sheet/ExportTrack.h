#pragma once

#include "sheet/TrackData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

namespace sx
{

// The `format` argument of exportTrack.
enum ExportFormat
{
    ExportWav = 0,
    ExportMp3 = 1,
    ExportFlac = 2
};

// Writes one copy of the track (WAV, MP3 320 or FLAC) into the folder, named from the pattern and tagged with
// the edited sheet. The copy is built under ".<name>.part.<ext>" (its stem shortened when the file system would not
// take that name) and takes its final name only once its audio is complete and its tags are written and verified;
// the source file is only ever read. A name longer than the file system takes fails before anything is written.
// On success sets outPath to the final file; on failure sets error and leaves no temporary behind.
// shouldCancel (when set) is asked before each block of audio.
bool exportTrack (juce::AudioFormatManager& formats, const TrackData& track, int format, const juce::File& folder,
                  const juce::String& pattern, juce::String& outPath, juce::String& error,
                  std::function<bool()> shouldCancel);

// ".wav", ".mp3" or ".flac".
juce::String exportExtension (int format);

} // namespace sx
