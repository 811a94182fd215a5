#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;

namespace sx
{

// Frees each FFmpeg object with the library's own function.
struct FfmpegFree
{
    void operator() (AVIOContext*) const;
    void operator() (AVFormatContext*) const;
    void operator() (AVCodecContext*) const;
    void operator() (SwrContext*) const;
    void operator() (AVPacket*) const;
    void operator() (AVFrame*) const;
};

// Opens the container that io reads and probes its format; io stays the caller's and must outlive the container.
bool openFfmpegContainer (AVIOContext* io, std::unique_ptr<AVFormatContext, FfmpegFree>& container);

// The containers a reader accepts.
enum class FfmpegContainers
{
    mpeg, // MP4/M4A, MP3 and raw AAC
    flac
};

// A reader on libavformat/libavcodec that pulls its bytes from a juce::InputStream.
// Sample positions come from the packets' timestamps in samples, so a read at any position after a seek returns
// exactly what a read from the start would. MP3, raw AAC and FLAC are scanned once when opened: their demuxers
// seek by estimated byte offsets, so seeks go to scanned packet positions instead, and the scan gives the exact
// length whatever the header claims. A FLAC stream header is made to agree with the first frame's own channels
// and bits before decoding.
// Every read ends: a position the decoder cannot reach after one seek reads as silence.
class FfmpegAudioReader final : public juce::AudioFormatReader
{
public:
    // The base class owns and deletes the stream.
    FfmpegAudioReader (juce::InputStream* source, const juce::String& formatName,
                       FfmpegContainers accepted = FfmpegContainers::mpeg);
    ~FfmpegAudioReader() override;

    // False when the stream is not one of the accepted containers, or holds no decodable audio.
    bool open();

    // Reads fail (the samples they cannot give read as silence) where the stream cannot give what it promised: a
    // packet the decoder refused, or the container's end before the length.
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    // True when opening found audio that fails its checks: a FLAC frame whose CRCs do not match, or any frame cut
    // short but the very last (which an interrupted copy or recording leaves, and which is left out); an MP4 whose
    // sample tables promise more than its packets hold, or packets that lie past the end of the file. Such frames
    // and packets are left out of the length and out of every read.
    bool holdsDamage() const { return damaged; }

private:
    struct PacketStart
    {
        juce::int64 bytePos;
        juce::int64 firstSample;
    };

    bool findAudioStream();
    bool openDecoder();
    void describeSamples (int sampleFormat);
    // The first frame, not the stream header, decides the channels and the sample format: a damaged header
    // claims what the frames do not hold. A stream of which no frame decodes cannot be read.
    bool decodeFirstFrame();
    bool scanPackets();
    bool packetIsWhole() const;
    // The scanned start of the packet just read; nullptr when the scan left it out or never saw it.
    const PacketStart* scannedStart() const;
    void limitLengthToPackets();
    bool seekTo (juce::int64 sample);
    bool decodeNextFrame();
    bool takeFrame();
    juce::int64 packetSamples() const;
    void stampPacket();

    FfmpegContainers accepted;
    // Declared in the order they depend on each other: the container reads through io, and is freed first.
    std::unique_ptr<AVIOContext, FfmpegFree> io;
    std::unique_ptr<AVFormatContext, FfmpegFree> container;
    std::unique_ptr<AVCodecContext, FfmpegFree> decoder;
    std::unique_ptr<SwrContext, FfmpegFree> converter;
    int converterFormat = -1;
    int converterChannels = 0;
    std::unique_ptr<AVPacket, FfmpegFree> packet;
    std::unique_ptr<AVFrame, FfmpegFree> frame;
    int streamIndex = -1;
    const AVCodec* codec = nullptr;

    bool seekByPacketScan = false;
    std::vector<PacketStart> packetStarts; // in file order
    std::vector<uint8_t> firstPacketHead;  // a FLAC frame's header tells what the stream header may get wrong
    juce::int64 nextPacketSample = 0;      // where the next packet starts when its position is not scanned

    juce::HeapBlock<int> frameData; // the decoded frame, planar 32-bit words (float or int)
    int frameCapacity = 0;
    juce::int64 frameStart = 0;
    int frameLength = 0;
    juce::int64 validFrom = 0;        // samples before this point may still carry the pre-roll's transient
    juce::int64 seekTarget = -1;      // the position the last seek was made for
    juce::int64 unreachableFrom = -1; // decoding on from a seek ended before this position: it reads as silence
    bool adoptNextFrame = false;
    bool positioned = false;
    bool draining = false;
    bool endOfStream = false;
    bool damaged = false;

    JUCE_DECLARE_NON_COPYABLE (FfmpegAudioReader)
};

} // namespace sx
