/*
 * Generates a repeatable test signal, writes it through a JUCE format and reads whole files back.
 * writeSignalFile hands a SignalReader to the format's writer, and that reader takes its values
 * from the static sampleAt, so a test can work out the expected value of a sample without keeping
 * the signal.
 */
#include "support/AudioFixtures.h"

#include "platform/PlatformAudioFormats.h"

#include <cmath>

namespace sxtest
{

SignalReader::SignalReader (double rate, int channels, juce::int64 length, int bits, bool floatingPoint)
    : juce::AudioFormatReader (nullptr, "Signal")
{
    sampleRate = rate;
    numChannels = (unsigned int)channels;
    lengthInSamples = length;
    bitsPerSample = (unsigned int)bits;
    usesFloatingPointData = floatingPoint;
}

float SignalReader::sampleAt (int channel, juce::int64 position, double rate)
{
    // The noise is a hash of position and channel with no stored state, so blocks may be read in
    // any order or size and still agree.
    auto x = (uint32_t)(position * 2654435761u + (uint32_t)channel * 40503u);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    const auto noise = (float)(x & 0xffff) / 65535.0f - 0.5f;
    const auto phase = 2.0 * juce::MathConstants<double>::pi * 220.0 * (channel + 1) * (double)position / rate;
    // The peak is at most 0.5 + 0.05 * 0.5 = 0.525, well clear of clipping.
    return 0.5f * (float)std::sin (phase) + 0.05f * noise;
}

bool SignalReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                juce::int64 startSampleInFile, int numSamples)
{
    for (int c = 0; c < numDestChannels; ++c)
    {
        if (destChannels[c] == nullptr)
            continue;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto pos = startSampleInFile + i;
            // Channels the signal lacks and positions past its end read as silence.
            const auto v = c < (int)numChannels && pos < lengthInSamples ? sampleAt (c, pos, sampleRate) : 0.0f;
            // Integer samples fill the top 24 of the 32 bits: 0.25 becomes 2097152, then 536870912
            // after the multiplication by 256.
            if (usesFloatingPointData)
                reinterpret_cast<float*> (destChannels[c])[startOffsetInDestBuffer + i] = v;
            else
                destChannels[c][startOffsetInDestBuffer + i] = juce::roundToInt (v * (float)0x7fffff) * 256;
        }
    }
    return true;
}

bool writeSignalFile (juce::AudioFormat& format, const juce::File& file, double rate, int channels, int bits,
                      juce::int64 length)
{
    // FileOutputStream continues at the end of an existing file, so an old one has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (!stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, (unsigned int)channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer now owns the stream and deletes it; until here a failure left that to the
    // unique_ptr.
    stream.release();
    SignalReader source (rate, channels, length);
    return writer->writeFromAudioReader (source, 0, length);
}

juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
{
    juce::AudioBuffer<float> all ((int)reader.numChannels, (int)reader.lengthInSamples);
    reader.read (&all, 0, (int)reader.lengthInSamples, 0, true, true);
    return all;
}

PlatformFormats::PlatformFormats()
{
    manager.registerBasicFormats();
    sx::registerPlatformAudioFormats (manager);
}

std::unique_ptr<juce::AudioFormatReader> PlatformFormats::open (const juce::File& file)
{
    return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
}

juce::File fixture (const char* name)
{
    return juce::File (SONDRIX_TEST_FIXTURES).getChildFile (name);
}

} // namespace sxtest
