#include "platform/PlatformAudioFormats.h"

#include "platform/FfmpegAudioFormat.h"

#include <cmath>

namespace sx
{

namespace
{
    // What a reader may claim and still be read: damaged headers claim 65535 channels (which JUCE's AIFF reader
    // reports as -1), none, or no sample rate, and the buffers sized from them fail or crash. A frame wider than
    // JUCE's AIFF reader's buffer (32767 bits a sample) makes its reads loop for ever.
    constexpr unsigned int maxChannels = 64;
    constexpr unsigned int maxBitsPerSample = 64;
    constexpr double minSampleRate = 1000.0;
    constexpr double maxSampleRate = 768000.0;

    bool describesAudio (const juce::AudioFormatReader& reader)
    {
        return reader.numChannels >= 1 && reader.numChannels <= maxChannels &&
               reader.bitsPerSample <= maxBitsPerSample && std::isfinite (reader.sampleRate) &&
               reader.sampleRate >= minSampleRate && reader.sampleRate <= maxSampleRate && reader.lengthInSamples >= 0;
    }

    int bytesPerFrame (const juce::AudioFormatReader& reader)
    {
        return (int)(reader.numChannels * reader.bitsPerSample / 8);
    }

    // WAV and AIFF readers take their length from the data chunk's size field, which a damaged or unfinished
    // file sets to anything (0xFFFFFFFF reads as hours). Their samples lie one frame after another from the start
    // of the data, so a read of the first frame leaves the stream just past it, and the frames the file holds
    // follow from there. A stream that ends within the first frame counts as holding none.
    void limitLengthToStream (juce::AudioFormatReader& reader)
    {
        const auto frameBytes = bytesPerFrame (reader);
        const auto total = reader.input->getTotalLength();
        if (reader.lengthInSamples <= 0 || total < 0)
            return;

        int first[maxChannels] = {};
        int* channels[maxChannels] = {};
        for (unsigned int c = 0; c < reader.numChannels; ++c)
            channels[c] = first + c;
        reader.read (channels, (int)reader.numChannels, 0, 1, false);

        const auto afterFirst = reader.input->getPosition();
        const auto held = afterFirst < total && afterFirst >= frameBytes ? (total - afterFirst) / frameBytes + 1 : 0;
        reader.lengthInSamples = juce::jmin (reader.lengthInSamples, held);
    }

    // A format whose readers are given out only when they describe audio; for plain PCM formats, also with a
    // length no longer than the file holds. Memory-mapped readers, which would bypass the checks, are not made.
    template <typename Format, bool plainSamples> class Checked final : public Format
    {
    public:
        juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
        {
            std::unique_ptr<juce::AudioFormatReader> reader (Format::createReaderFor (in, deleteStreamIfOpeningFails));
            if (reader == nullptr)
                return nullptr;

            // A WAV may wrap another format (JUCE hands Ogg Vorbis inside WAV to the Ogg reader).
            const bool plain = plainSamples && reader->getFormatName() == this->getFormatName();
            if (describesAudio (*reader) && (!plain || bytesPerFrame (*reader) > 0))
            {
                if (plain)
                    limitLengthToStream (*reader);
                return reader.release();
            }

            if (!deleteStreamIfOpeningFails)
                reader->input = nullptr;
            return nullptr;
        }

        juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (const juce::File& file) override
        {
            return juce::AudioFormat::createMemoryMappedReader (file);
        }

        juce::MemoryMappedAudioFormatReader* createMemoryMappedReader (juce::FileInputStream* in) override
        {
            return juce::AudioFormat::createMemoryMappedReader (in);
        }
    };
} // namespace

void registerPlatformAudioFormats (juce::AudioFormatManager& formats)
{
    // The manager cannot drop a single format, so the basic set is rebuilt without JUCE's MP3 reader.
    juce::StringArray kept;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        kept.add (formats.getKnownFormat (i)->getFormatName());

    const auto defaultName =
        formats.getDefaultFormat() != nullptr ? formats.getDefaultFormat()->getFormatName() : juce::String();
    formats.clearFormats();

    auto add = [&] (std::unique_ptr<juce::AudioFormat> format)
    {
        const auto name = format->getFormatName();
        if (kept.contains (name))
            formats.registerFormat (format.release(), name == defaultName);
    };

    add (std::make_unique<Checked<juce::WavAudioFormat, true>>());
    add (std::make_unique<Checked<juce::AiffAudioFormat, true>>());
    add (std::make_unique<Checked<FfmpegFlacAudioFormat, false>>());
    add (std::make_unique<Checked<juce::OggVorbisAudioFormat, false>>());
    formats.registerFormat (new Checked<FfmpegAudioFormat, false>(), formats.getNumKnownFormats() == 0);
}

} // namespace sx
