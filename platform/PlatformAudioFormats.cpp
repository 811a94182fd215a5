#include "platform/PlatformAudioFormats.h"

#include "platform/AiffSoundData.h"
#include "platform/ChunkBoundedStream.h"
#include "platform/FfmpegAudioFormat.h"
#include "platform/FfmpegAudioReader.h"
#include "platform/WavFormatChunk.h"

#include <cmath>

namespace sx
{

namespace
{
    // What a reader may claim and still be read: damaged headers claim 65535 channels (which JUCE's AIFF reader
    // reports as -1), none, or no sample rate, and the buffers sized from them fail or crash.
    constexpr unsigned int maxChannels = 64;
    constexpr double minSampleRate = 1000.0;
    constexpr double maxSampleRate = 768000.0;

    bool describesAudio (const juce::AudioFormatReader& reader)
    {
        return reader.numChannels >= 1 && reader.numChannels <= maxChannels && std::isfinite (reader.sampleRate) &&
               reader.sampleRate >= minSampleRate && reader.sampleRate <= maxSampleRate;
    }

    // JUCE's WAV and AIFF readers copy samples of 8, 16, 24 or 32 bits, floats of 32 only. For any other size they
    // copy nothing, and a read returns whatever the caller's buffer held; a frame wider than their buffer (32767
    // bits a sample) makes every read loop for ever.
    bool readsItsSamples (const juce::AudioFormatReader& reader)
    {
        const auto bits = reader.bitsPerSample;
        return (bits == 8 || bits == 16 || bits == 24 || bits == 32) && (!reader.usesFloatingPointData || bits == 32);
    }

    int bytesPerFrame (const juce::AudioFormatReader& reader)
    {
        return (int)(reader.numChannels * reader.bitsPerSample / 8);
    }

    // Reads the first frame, which leaves a reader of plain samples (one frame after another from the start of
    // its data) just past that frame; -1 when the stream holds no whole frame there.
    juce::int64 positionAfterFirstFrame (juce::AudioFormatReader& reader)
    {
        int first[maxChannels] = {};
        int* channels[maxChannels] = {};
        for (unsigned int c = 0; c < reader.numChannels; ++c)
            channels[c] = first + c;
        reader.read (channels, (int)reader.numChannels, 0, 1, false);
        const auto after = reader.input->getPosition();
        return after < reader.input->getTotalLength() && after >= bytesPerFrame (reader) ? after : -1;
    }

    void limitLength (juce::AudioFormatReader& reader, juce::int64 dataStart, juce::int64 dataEnd)
    {
        const auto held = juce::jmax ((juce::int64)0, (dataEnd - dataStart) / bytesPerFrame (reader));
        reader.lengthInSamples = juce::jmin (reader.lengthInSamples, held);
    }

    // Decoders that find their length themselves.
    bool keepLength (juce::AudioFormatReader&)
    {
        return true;
    }

    // JUCE's WAV reader takes its length from the data chunk's size field, which a damaged or unfinished file
    // sets to anything (0xFFFFFFFF reads as hours): the frames the file holds after the first one count instead.
    // A stream that ends within the first frame counts as holding none. A format chunk that leaves JUCE's reader
    // guessing at the sample format is not read.
    bool limitWavLength (juce::AudioFormatReader& reader)
    {
        if (!readsItsSamples (reader) || !wavFormatChunkIsSound (*reader.input))
            return false;
        if (reader.lengthInSamples > 0)
        {
            const auto after = positionAfterFirstFrame (reader);
            if (after < 0)
                reader.lengthInSamples = 0;
            else
                limitLength (reader, after - bytesPerFrame (reader), reader.input->getTotalLength());
        }
        return true;
    }

    // JUCE's AIFF reader takes its length from the frame count of the common chunk, limited by the sound data
    // chunk's size with that chunk's own 8-byte header counted as samples, and reads from an unset position when
    // it found no such chunk: the chunks are walked here too, the reader must read its first frame from where the
    // walk says the samples start, and only the frames inside the chunk (and the file) count.
    bool limitAiffLength (juce::AudioFormatReader& reader)
    {
        const auto data = findAiffSoundData (*reader.input);
        if (!readsItsSamples (reader) || !data || data->start < 0)
            return false;
        // The frame count is unsigned; JUCE reads one of 2^31 or more as negative.
        if (reader.lengthInSamples < 0)
            reader.lengthInSamples = (juce::uint32)reader.lengthInSamples;
        if (reader.lengthInSamples > 0 && data->start + bytesPerFrame (reader) < reader.input->getTotalLength() &&
            positionAfterFirstFrame (reader) != data->start + bytesPerFrame (reader))
            return false;
        limitLength (reader, data->start, data->end);
        return true;
    }

    using LengthCheck = bool (*) (juce::AudioFormatReader&);

    // JUCE's WAV and AIFF readers, handed the stream through a view in which no chunk they copy into memory claims
    // more than the file holds. The reader owns the view, and the view the stream.
    template <typename Format, ChunkBoundedStream::Layout layout> class ChunkBounded : public Format
    {
    public:
        juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
        {
            auto* bounded = new ChunkBoundedStream (in, deleteStreamIfOpeningFails, layout);
            auto* reader = Format::createReaderFor (bounded, true);
            if (reader != nullptr)
                bounded->setOwnsSource (true);
            return reader;
        }
    };

    using BoundedWav = ChunkBounded<juce::WavAudioFormat, ChunkBoundedStream::Layout::riff>;
    using BoundedAiff = ChunkBounded<juce::AiffAudioFormat, ChunkBoundedStream::Layout::iff>;

    // Gives a reader that is not kept back its stream's ownership: the reader deletes only what wraps the stream.
    void leaveStreamToCaller (juce::AudioFormatReader& reader, juce::InputStream* stream)
    {
        if (reader.input == stream)
            reader.input = nullptr;
        else if (auto* view = dynamic_cast<ChunkBoundedStream*> (reader.input))
            view->setOwnsSource (false);
    }

    // A format whose readers are given out only when they describe audio, with a length no longer than the file
    // holds. Memory-mapped readers, which would bypass the checks, are not made.
    template <typename Format, LengthCheck checkLength> class Checked final : public Format
    {
    public:
        juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
        {
            std::unique_ptr<juce::AudioFormatReader> reader (Format::createReaderFor (in, deleteStreamIfOpeningFails));
            if (reader == nullptr)
                return nullptr;

            // A WAV may wrap another format (JUCE hands Ogg Vorbis inside WAV to the Ogg reader).
            const bool own = reader->getFormatName() == this->getFormatName();
            if (describesAudio (*reader) && (!own || checkLength (*reader)) && reader->lengthInSamples >= 0)
                return reader.release();

            if (!deleteStreamIfOpeningFails)
                leaveStreamToCaller (*reader, in);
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

    add (std::make_unique<Checked<BoundedWav, limitWavLength>>());
    add (std::make_unique<Checked<BoundedAiff, limitAiffLength>>());
    add (std::make_unique<Checked<FfmpegFlacAudioFormat, keepLength>>());
    add (std::make_unique<Checked<juce::OggVorbisAudioFormat, keepLength>>());
    formats.registerFormat (new Checked<FfmpegAudioFormat, keepLength>(), formats.getNumKnownFormats() == 0);
}

bool holdsDamagedAudio (const juce::AudioFormatReader& reader)
{
    const auto* decoded = dynamic_cast<const FfmpegAudioReader*> (&reader);
    return decoded != nullptr && decoded->holdsDamage();
}

} // namespace sx
