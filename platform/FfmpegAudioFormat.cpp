#include "platform/FfmpegAudioFormat.h"

#include "platform/FfmpegAudioReader.h"

extern "C"
{
#include <libavutil/log.h>
}

namespace sx
{

FfmpegAudioFormat::FfmpegAudioFormat()
    : juce::AudioFormat (ffmpegFormatName, ".m4a .mp4 .aac .mp3")
{
    // The program keeps no log; FFmpeg would otherwise print its warnings about damaged files to stderr.
    av_log_set_level (AV_LOG_QUIET);
}

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<FfmpegAudioReader> (sourceStream, getFormatName());
    if (reader->open())
        return reader.release();

    if (!deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

} // namespace sx
