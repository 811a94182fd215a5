#include "sheet/AudioReaders.h"

#include "platform/FlacStreamInfo.h"
#include "platform/PlatformAudioFormats.h"
#include "sheet/TagSheet.h"

namespace sx
{

std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file)
{
    // The reader is chosen by the program's own format name of the path, so that every extension it
    // accepts (".wave", ".aif", ".mp4", ".aac") reaches the decoder of its format.
    const auto name = formatNameForPath (file.getFullPathName());
    if (name.isEmpty())
        return nullptr;

    // A manager per call: registering the formats only builds a few small objects, and the readers
    // it makes do not need it afterwards, so calls from different threads share nothing.
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    registerPlatformAudioFormats (formats);
    auto* format = formats.findFormatForFileExtension ("." + name.toLowerCase());
    if (format == nullptr)
        return nullptr;

    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader> (format->createReaderFor (stream.release(), true));
}

double heldAudioSeconds (const juce::File& file, const AudioInfo& info)
{
    const auto claimedSeconds = info.lengthSeconds;
    const auto name = formatNameForPath (file.getFullPathName());
    if (name == "WAV" || name == "AIFF")
    {
        // A claim the file can hold is the tag library's reading of the sound chunk; only one it cannot hold is
        // asked of the reader, which takes a little longer than the tags.
        const auto bytesPerSecond = info.sampleRate * info.channels * info.bitsPerSample / 8.0;
        if (claimedSeconds > 0.0 && bytesPerSecond > 0.0 && claimedSeconds * bytesPerSecond <= (double)file.getSize())
            return claimedSeconds;
    }
    else if (name == "FLAC")
    {
        // A whole first frame says that there is audio, and the last whole frame's header how much: a
        // STREAMINFO's length that claims more (or none) gives way to it.
        const juce::MemoryMappedFile mapped (file, juce::MemoryMappedFile::readOnly);
        const auto* bytes = static_cast<const uint8_t*> (mapped.getData());
        if (bytes != nullptr && flacAudioStartsWithWholeFrame (bytes, mapped.getSize()))
        {
            const auto samples = flacSamplesByLastFrame (bytes, mapped.getSize());
            if (samples < 0 || info.sampleRate <= 0.0)
                return claimedSeconds;
            const auto held = (double)samples / info.sampleRate;
            return claimedSeconds > 0.0 ? juce::jmin (claimedSeconds, held) : held;
        }
    }
    else
    {
        return claimedSeconds;
    }

    // The readers of plain samples find their length in the file's own structure; a FLAC reader in its frames.
    const auto reader = openAudioReader (file);
    if (reader == nullptr)
        return 0.0;
    const auto held = (double)reader->lengthInSamples / reader->sampleRate;
    return name == "FLAC" ? juce::jmin (claimedSeconds, held) : held;
}

} // namespace sx
