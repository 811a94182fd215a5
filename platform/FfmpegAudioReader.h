#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;

namespace sx
{

// A reader on libavformat/libavcodec that pulls its bytes from a juce::InputStream.
// Sample positions come from the packets' timestamps in samples, so a read at any position after a seek returns
// exactly what a read from the start would. MP3 and raw AAC are scanned once when opened: their demuxers seek by
// estimated byte offsets, so seeks go to scanned packet positions instead, and the scan gives the exact length.
class FfmpegAudioReader final : public juce::AudioFormatReader
{
public:
    // The base class owns and deletes the stream.
    FfmpegAudioReader (juce::InputStream* source, const juce::String& formatName);
    ~FfmpegAudioReader() override;

    // False when the stream is not MP3, MP4/M4A or raw AAC, or holds no decodable audio.
    bool open();

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    struct PacketStart
    {
        juce::int64 bytePos;
        juce::int64 firstSample;
    };

    bool openDecoder();
    bool scanPackets();
    bool seekTo (juce::int64 sample);
    bool decodeNextFrame();
    bool takeFrame();
    void stampPacket();
    void release();

    AVIOContext* io = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* decoder = nullptr;
    SwrContext* converter = nullptr;
    int converterFormat = -1;
    int converterChannels = 0;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;

    bool seekByPacketScan = false;
    std::vector<PacketStart> packetStarts; // in file order
    juce::int64 nextPacketSample = 0;      // where the next packet starts when its position is not scanned

    juce::HeapBlock<int> frameData; // the decoded frame, planar 32-bit words (float or int)
    int frameCapacity = 0;
    juce::int64 frameStart = 0;
    int frameLength = 0;
    juce::int64 validFrom = 0; // samples before this point may still carry the pre-roll's transient
    bool positioned = false;
    bool draining = false;
    bool endOfStream = false;

    JUCE_DECLARE_NON_COPYABLE (FfmpegAudioReader)
};

} // namespace sx
