#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace sxtest
{

// A reader of a made-up signal: channel c is a sine of 220 * (c + 1) Hz at half scale plus a little noise,
// the same for every read of the same position.
class SignalReader final : public juce::AudioFormatReader
{
public:
    SignalReader (double rate, int channels, juce::int64 length, int bits = 32, bool floatingPoint = true);

    static float sampleAt (int channel, juce::int64 position, double rate);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;
};

// Writes the signal through the format's writer; false when the writer refuses the settings.
bool writeSignalFile (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int bits,
                      juce::int64 length);

// Every sample of the reader.
juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader);

// The program's formats: the basic set with the platform's readers in place.
struct PlatformFormats
{
    PlatformFormats();
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file);

    juce::AudioFormatManager manager;
};

// The folder of the committed test files.
juce::File fixture (const char* name);

} // namespace sxtest
