#include "platform/FfmpegAudioFormat.h"

#include "platform/FfmpegAudioReader.h"

#include <cstring>

extern "C"
{
#include <libavutil/log.h>
}

namespace sx
{

namespace
{
    // The program keeps no log; FFmpeg would otherwise print its warnings about damaged files to stderr.
    void silenceFfmpeg()
    {
        av_log_set_level (AV_LOG_QUIET);
    }

    juce::AudioFormatReader* openReader (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails,
                                         const juce::String& formatName, FfmpegContainers containers)
    {
        if (sourceStream == nullptr)
            return nullptr;

        auto reader = std::make_unique<FfmpegAudioReader> (sourceStream, formatName, containers);
        if (reader->open())
            return reader.release();

        if (!deleteStreamIfOpeningFails)
            reader->input = nullptr;
        return nullptr;
    }
} // namespace

FfmpegAudioFormat::FfmpegAudioFormat()
    : juce::AudioFormat (ffmpegFormatName, ".m4a .mp4 .aac .mp3")
{
    silenceFfmpeg();
}

FfmpegFlacAudioFormat::FfmpegFlacAudioFormat()
{
    silenceFfmpeg();
}

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    return openReader (sourceStream, deleteStreamIfOpeningFails, getFormatName(), FfmpegContainers::mpeg);
}

juce::AudioFormatReader* FfmpegFlacAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                                 bool deleteStreamIfOpeningFails)
{
    // A stream from a manager that tries every format is handed to FFmpeg only when it starts like FLAC (or with
    // an ID3v2 tag, which may precede it): opening a demuxer for anything else costs more than a refusal.
    if (sourceStream != nullptr)
    {
        char start[4] = {};
        const auto position = sourceStream->getPosition();
        const bool flacLike = sourceStream->read (start, 4) == 4 &&
                              (std::memcmp (start, "fLaC", 4) == 0 || std::memcmp (start, "ID3", 3) == 0);
        sourceStream->setPosition (position);
        if (!flacLike)
        {
            if (deleteStreamIfOpeningFails)
                delete sourceStream;
            return nullptr;
        }
    }
    return openReader (sourceStream, deleteStreamIfOpeningFails, getFormatName(), FfmpegContainers::flac);
}

} // namespace sx
