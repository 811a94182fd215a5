#include "sheet/SameAudio.h"

#include "platform/FfmpegPackets.h"
#include "platform/FlacStreamInfo.h"
#include "sheet/AudioReaders.h"
#include "sheet/TagSheet.h"

#include <cstring>

namespace sx
{
namespace
{
    constexpr int blockFrames = 1 << 15;

    bool sameLayout (const juce::AudioFormatReader& a, const juce::AudioFormatReader& b)
    {
        return a.sampleRate == b.sampleRate && a.numChannels == b.numChannels && a.bitsPerSample == b.bitsPerSample &&
               a.usesFloatingPointData == b.usesFloatingPointData && a.lengthInSamples == b.lengthInSamples;
    }

    // The readers hand out 32-bit words (integers or float bits), so equal words are equal samples.
    bool sameSamples (juce::AudioFormatReader& a, juce::AudioFormatReader& b)
    {
        const auto channels = (int)a.numChannels;
        juce::HeapBlock<int> wordsA ((size_t)channels * blockFrames), wordsB ((size_t)channels * blockFrames);
        juce::HeapBlock<int*> channelsA ((size_t)channels), channelsB ((size_t)channels);
        for (int ch = 0; ch < channels; ++ch)
        {
            channelsA[ch] = wordsA + (size_t)ch * blockFrames;
            channelsB[ch] = wordsB + (size_t)ch * blockFrames;
        }

        for (juce::int64 start = 0; start < a.lengthInSamples; start += blockFrames)
        {
            const auto n = (int)juce::jmin ((juce::int64)blockFrames, a.lengthInSamples - start);
            if (!a.read (channelsA.get(), channels, start, n, false) ||
                !b.read (channelsB.get(), channels, start, n, false))
                return false;
            for (int ch = 0; ch < channels; ++ch)
                if (std::memcmp (channelsA[ch], channelsB[ch], (size_t)n * sizeof (int)) != 0)
                    return false;
        }
        return true;
    }

    // A byte range of a mapped file.
    struct Span
    {
        const juce::uint8* data = nullptr;
        size_t size = 0;

        bool operator== (const Span& other) const
        {
            return size == other.size && std::memcmp (data, other.data, size) == 0;
        }
    };

    // What decides a file's samples, found without decoding: the format description and the encoded
    // audio. Tags live elsewhere in the file, so a tag write that changed neither cannot have changed a
    // sample. Found only in files whose structure is whole, so that the readers cannot see anything else.
    struct AudioBytes
    {
        Span format, audio;
        bool operator== (const AudioBytes& other) const { return format == other.format && audio == other.audio; }
    };

    juce::uint32 readSize (const juce::uint8* p, bool littleEndian)
    {
        return littleEndian ? juce::ByteOrder::littleEndianInt (p) : juce::ByteOrder::bigEndianInt (p);
    }

    // WAV (RIFF, little-endian sizes) and AIFF (FORM, big-endian): the chunk list must fill the file to
    // its end as its header says, with exactly one format chunk and one sound chunk.
    bool findChunkedAudio (const juce::uint8* p, size_t size, bool littleEndian, AudioBytes& found)
    {
        const char* header = littleEndian ? "RIFF" : "FORM";
        const char* formatId = littleEndian ? "fmt " : "COMM";
        const char* audioId = littleEndian ? "data" : "SSND";
        if (size < 12 || std::memcmp (p, header, 4) != 0 || readSize (p + 4, littleEndian) != size - 8)
            return false;

        int formats = 0, audios = 0;
        size_t pos = 12;
        while (pos < size)
        {
            if (size - pos < 8)
                return false;
            const size_t length = readSize (p + pos + 4, littleEndian);
            if (length > size - pos - 8)
                return false;
            const Span body{p + pos + 8, length};
            if (std::memcmp (p + pos, formatId, 4) == 0 && ++formats == 1)
                found.format = body;
            if (std::memcmp (p + pos, audioId, 4) == 0 && ++audios == 1)
                found.audio = body;
            pos += 8 + length + (length & 1);
        }
        return pos == size && formats == 1 && audios == 1;
    }

    // FLAC: the STREAMINFO block and the frames after the last metadata block.
    bool findFlacAudio (const juce::uint8* p, size_t size, AudioBytes& found)
    {
        if (size < 8 || std::memcmp (p, "fLaC", 4) != 0)
            return false;
        size_t pos = 4;
        for (bool last = false; !last;)
        {
            if (size - pos < 4)
                return false;
            last = (p[pos] & 0x80) != 0;
            const auto length = (size_t)((p[pos + 1] << 16) | (p[pos + 2] << 8) | p[pos + 3]);
            if (length > size - pos - 4)
                return false;
            if (pos == 4)
            {
                if ((p[pos] & 0x7f) != 0)
                    return false;
                found.format = {p + pos + 4, length};
            }
            pos += 4 + length;
        }
        found.audio = {p + pos, size - pos};
        return true;
    }

    // The number of audio bytes the reader's frames take, or 0 when its samples are not whole bytes.
    size_t pcmBytes (const juce::AudioFormatReader& reader)
    {
        if (reader.bitsPerSample <= 0 || reader.bitsPerSample % 8 != 0)
            return 0;
        return (size_t)reader.lengthInSamples * reader.numChannels * (size_t)(reader.bitsPerSample / 8);
    }

    // The reader is needed for WAV and AIFF only, and may be null for FLAC.
    bool findAudioBytes (const juce::File& file, const juce::MemoryMappedFile& mapped,
                         const juce::AudioFormatReader* reader, AudioBytes& found)
    {
        if (mapped.getData() == nullptr)
            return false;
        const auto* p = static_cast<const juce::uint8*> (mapped.getData());
        const auto size = mapped.getSize();

        if (file.hasFileExtension ("flac"))
            return findFlacAudio (p, size, found);

        // The reader must take its frames from that very chunk: its length says so.
        const bool wav = file.hasFileExtension ("wav;wave");
        if (reader == nullptr || (!wav && !file.hasFileExtension ("aif;aiff")))
            return false;
        if (!findChunkedAudio (p, size, wav, found))
            return false;
        if (wav)
            return found.audio.size == pcmBytes (*reader);

        // AIFF's sound chunk starts with an offset and a block size before the samples.
        if (found.audio.size < 8)
            return false;
        const auto offset = (size_t)juce::ByteOrder::bigEndianInt (found.audio.data);
        return offset <= found.audio.size - 8 && found.audio.size - 8 - offset == pcmBytes (*reader);
    }

    // True only when the audio bytes of both files were found and are the same.
    bool sameAudioBytes (const juce::File& original, const juce::AudioFormatReader* readerA, const juce::File& copy,
                         const juce::AudioFormatReader* readerB)
    {
        juce::MemoryMappedFile a (original, juce::MemoryMappedFile::readOnly);
        juce::MemoryMappedFile b (copy, juce::MemoryMappedFile::readOnly);
        AudioBytes bytesA, bytesB;
        return findAudioBytes (original, a, readerA, bytesA) && findAudioBytes (copy, b, readerB, bytesB) &&
               bytesA == bytesB;
    }

    // True when the FLAC file's audio starts with a whole frame, found without a reader.
    bool startsWithWholeFrame (const juce::File& file)
    {
        juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
        return mapped.getData() != nullptr &&
               flacAudioStartsWithWholeFrame (static_cast<const juce::uint8*> (mapped.getData()), mapped.getSize());
    }

    bool holdsAudio (const juce::File& file)
    {
        const auto reader = openAudioReader (file);
        return reader != nullptr && reader->lengthInSamples > 0;
    }
} // namespace

bool decodesToSameAudio (const juce::File& original, const juce::File& copy)
{
    // FLAC frames that are byte for byte the same decode alike whichever reader decodes them, and opening
    // a FLAC reader scans every frame: they are compared before any reader opens. Bytes without a single
    // whole frame are no audio, and nothing could say what the copy holds of it; a damaged first frame
    // leaves the reader to say whether any frame follows.
    if (original.hasFileExtension ("flac") && sameAudioBytes (original, nullptr, copy, nullptr))
        return startsWithWholeFrame (original) || holdsAudio (original);

    const auto a = openAudioReader (original);
    const auto b = openAudioReader (copy);
    if (a == nullptr || b == nullptr || a->numChannels == 0 || !sameLayout (*a, *b))
        return false;

    // Without a frame to decode, only the structure can say that the copy holds the same (no) audio: an
    // unfinished recording's empty sound chunk with its samples after it decodes to nothing in both, while the
    // tag chunks written after the chunk header push those samples out of the file's structure.
    if (a->lengthInSamples == 0)
        return sameAudioBytes (original, a.get(), copy, b.get());

    // Audio bytes that are the same decode alike, and so do MP3 and M4A packets that are the same. Bytes that
    // differ may still decode alike (a trailing tag that moved, a second sound chunk): the decode decides then.
    const auto format = formatNameForPath (original.getFullPathName());
    return sameAudioBytes (original, a.get(), copy, b.get()) ||
           ((format == "MP3" || format == "M4A") && sameAudioPackets (original, copy)) || sameSamples (*a, *b);
}

} // namespace sx
