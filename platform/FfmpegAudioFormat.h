#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace sx
{

// The name of the format and of its readers.
inline const char* const ffmpegFormatName = "MPEG-4 / MP3 (FFmpeg)";

// Reads M4A/MP4 (AAC, ALAC), raw AAC and MP3 through libavformat and libavcodec.
// Lengths and positions are exact: encoder delay and padding are removed and every read at a position
// returns the samples of that position. Reading only; it creates no writers.
class FfmpegAudioFormat : public juce::AudioFormat
{
public:
    FfmpegAudioFormat();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;
};

// FLAC, read through libavcodec and written by JUCE's writer. JUCE's reader trusts the stream header: more
// channels claimed than the frames hold make it copy from pointers that are not there, and a claimed length
// reads as silence up to hours past the audio. Here the frames decide, and the length is the frames' own.
class FfmpegFlacAudioFormat : public juce::FlacAudioFormat
{
public:
    FfmpegFlacAudioFormat();

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;
};

} // namespace sx
