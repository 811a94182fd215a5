#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace sx
{

// Call right after registerBasicFormats: adds the FFmpeg reader for M4A/MP4/AAC and lets it read MP3 in place
// of JUCE's MP3 reader, which keeps the encoder delay and seeks whole frames early, and FLAC in place of JUCE's
// FLAC reader, which crashes on a damaged stream header. WAV stays the default.
// Every reader these formats give out has 1 to 64 channels, a sample rate from 1 kHz to 768 kHz and a length
// no longer than its file holds, and WAV and AIFF samples of a size JUCE reads; a file that claims anything else
// cannot be read.
void registerPlatformAudioFormats (juce::AudioFormatManager& formats);

// True when a reader these formats gave out found, as it opened, audio that fails its checks (see
// FfmpegAudioReader::holdsDamage). Its reads also fail where they meet audio the file promised and does not give.
bool holdsDamagedAudio (const juce::AudioFormatReader& reader);

// What the analysis and the export of such a source say, in UTF-8.
inline const char* const damagedAudioText = "El audio de origen está dañado";

} // namespace sx
