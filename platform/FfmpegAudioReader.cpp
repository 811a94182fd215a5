#include "platform/FfmpegAudioReader.h"

#include "platform/FlacStreamInfo.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace sx
{

namespace
{

    // Decoded before the wanted position after a seek: AAC needs one frame of overlap, MP3 its bit reservoir.
    constexpr juce::int64 prerollSamples = 8192;
    // A read this far ahead of the decoder is reached by decoding on rather than by seeking.
    constexpr juce::int64 decodeAheadLimit = 2 * prerollSamples;
    constexpr int ioBufferSize = 65536;
    // The most samples a packet of a codec that does not say its frame size can hold.
    constexpr juce::int64 maxFrameSamples = 65536;
    // The frames' worth an MP4 track's length may be shorter than its packets: the padding of the last frame, and
    // for AAC the encoder delay at the start (2112 samples).
    constexpr juce::int64 trimmedFrames = 1;
    constexpr juce::int64 trimmedAacFrames = 4;

    // libavformat expects an error code rather than a count of 0 when nothing more comes, so an
    // empty read and a failed one both become the end of the file.
    int readFromStream (void* opaque, uint8_t* buffer, int size)
    {
        auto* in = static_cast<juce::InputStream*> (opaque);
        const auto n = in->read (buffer, size);
        return n > 0 ? n : AVERROR_EOF;
    }

    int64_t seekInStream (void* opaque, int64_t offset, int whence)
    {
        auto* in = static_cast<juce::InputStream*> (opaque);
        // AVSEEK_FORCE is a hint that may be combined with the other values; the comparisons below
        // would miss if it stayed set.
        whence &= ~AVSEEK_FORCE;

        // This request asks for the size only and must not move the stream. A negative length
        // means unknown and is answered as not supported.
        if (whence == AVSEEK_SIZE)
        {
            const auto length = in->getTotalLength();
            return length >= 0 ? length : AVERROR (ENOSYS);
        }

        // The target stays -1 for an unknown whence, and for a seek from the end of a stream of
        // unknown length, so the test below refuses both.
        juce::int64 target = -1;
        if (whence == SEEK_SET)
            target = offset;
        else if (whence == SEEK_CUR)
            target = in->getPosition() + offset;
        else if (whence == SEEK_END && in->getTotalLength() >= 0)
            target = in->getTotalLength() + offset;

        if (target < 0 || !in->setPosition (target))
            return AVERROR (EIO);
        return target;
    }

    // The bytes an MPEG audio layer III frame takes by its own header; 0 when the header does not say (free
    // format, another layer, reserved codes).
    int mp3FrameBytes (const uint8_t* frame, int size)
    {
        if (size < 4 || frame[0] != 0xff || (frame[1] & 0xe0) != 0xe0 || ((frame[1] >> 1) & 3) != 1)
            return 0;
        const int version = (frame[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int bitrateIndex = frame[2] >> 4;
        const int rateIndex = (frame[2] >> 2) & 3;
        if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return 0;

        static constexpr int mpeg1Kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static constexpr int mpeg2Kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
        static constexpr int mpeg1Rates[3] = {44100, 48000, 32000};
        const bool mpeg1 = version == 3;
        const int bitrate = 1000 * (mpeg1 ? mpeg1Kbps : mpeg2Kbps)[bitrateIndex];
        const int rate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
        const int padding = (frame[2] >> 1) & 1;
        return (mpeg1 ? 144 : 72) * bitrate / rate + padding;
    }

    bool isOneOf (const char* name, std::initializer_list<const char*> names)
    {
        return std::any_of (names.begin(), names.end(), [name] (const char* n) { return std::strcmp (name, n) == 0; });
    }

} // namespace

// The buffer is freed through the context, not through the pointer first allocated, because FFmpeg
// may have replaced it in the meantime; avio_context_free does not free it.
void FfmpegFree::operator() (AVIOContext* io) const
{
    av_freep (&io->buffer);
    avio_context_free (&io);
}

void FfmpegFree::operator() (AVFormatContext* container) const
{
    avformat_close_input (&container);
}

void FfmpegFree::operator() (AVCodecContext* decoder) const
{
    avcodec_free_context (&decoder);
}

void FfmpegFree::operator() (SwrContext* converter) const
{
    swr_free (&converter);
}

void FfmpegFree::operator() (AVPacket* packet) const
{
    av_packet_free (&packet);
}

void FfmpegFree::operator() (AVFrame* frame) const
{
    av_frame_free (&frame);
}

FfmpegAudioReader::FfmpegAudioReader (juce::InputStream* source, const juce::String& name,
                                      FfmpegContainers acceptedContainers)
    : juce::AudioFormatReader (source, name)
    , accepted (acceptedContainers)
{
}

bool openFfmpegContainer (AVIOContext* io, std::unique_ptr<AVFormatContext, FfmpegFree>& container)
{
    auto* opened = avformat_alloc_context();
    if (opened == nullptr)
        return false;
    opened->pb = io;
    // With this flag, closing the container leaves io alone, so its owner still has to free it,
    // and only after the container.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;

    // No file name and no format are given, so the bytes alone decide the demuxer.
    if (avformat_open_input (&opened, nullptr, nullptr, nullptr) < 0)
        return false; // avformat_open_input has freed the context
    container.reset (opened);
    return true;
}

// Members go in reverse order of declaration, so the container is closed before io is freed. The
// base class deletes the stream last, when no callback can reach it any more.
FfmpegAudioReader::~FfmpegAudioReader() = default;

bool FfmpegAudioReader::open()
{
    auto* buffer = static_cast<uint8_t*> (av_malloc (ioBufferSize));
    if (buffer == nullptr)
        return false;

    io.reset (avio_alloc_context (buffer, ioBufferSize, 0, input, &readFromStream, nullptr, &seekInStream));
    if (io == nullptr)
    {
        av_free (buffer);
        return false;
    }

    if (!openFfmpegContainer (io.get(), container))
        return false;

    const char* demuxer = container->iformat->name;
    bool isMp4 = false;
    if (accepted == FfmpegContainers::flac)
    {
        seekByPacketScan = std::strcmp (demuxer, "flac") == 0;
    }
    else
    {
        isMp4 = std::strcmp (demuxer, "mov,mp4,m4a,3gp,3g2,mj2") == 0;
        seekByPacketScan = isOneOf (demuxer, {"mp3", "aac"});
    }
    if (!isMp4 && !seekByPacketScan)
        return false;

    // Only the audio is read. A cover comes as a picture stream, which the probe below would decode whole (over a
    // tenth of a second for a 3000 px PNG) at every opening, the player's on the message thread included: without
    // a codec it finds no decoder to try, and discarded its packets are never read.
    for (unsigned i = 0; i < container->nb_streams; ++i)
        if (container->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        {
            container->streams[i]->discard = AVDISCARD_ALL;
            container->streams[i]->codecpar->codec_id = AV_CODEC_ID_NONE;
        }

    if (avformat_find_stream_info (container.get(), nullptr) < 0 || !findAudioStream())
        return false;

    packet.reset (av_packet_alloc());
    frame.reset (av_frame_alloc());
    if (packet == nullptr || frame == nullptr)
        return false;

    auto* stream = container->streams[streamIndex];
    const AVRational perSample{1, (int)sampleRate};

    if (seekByPacketScan)
    {
        if (!scanPackets())
            return false;
        if (stream->codecpar->codec_id == AV_CODEC_ID_FLAC &&
            stream->codecpar->extradata_size >= (int)flacStreamInfoSize)
            fitStreamInfoToFrame (stream->codecpar->extradata, firstPacketHead.data(), firstPacketHead.size());
        if (!openDecoder() || !seekTo (0))
            return false;
    }
    else
    {
        if (!openDecoder())
            return false;
        if (stream->duration != AV_NOPTS_VALUE)
            lengthInSamples = av_rescale_q (stream->duration, stream->time_base, perSample);
        else if (container->duration != AV_NOPTS_VALUE)
            lengthInSamples = av_rescale_q (container->duration, AV_TIME_BASE_Q, perSample);
        else
            return false;

        // The demuxer stands at the first packet after opening.
        positioned = true;
    }
    if (!decodeFirstFrame())
        return false;
    if (!seekByPacketScan)
        limitLengthToPackets();
    return true;
}

void FfmpegAudioReader::limitLengthToPackets()
{
    // A damaged time scale or sample table claims any length (a time scale of 2^31 read as hours of silence, a
    // sample size table of one entry for a whole track): the stream cannot decode to more than the packets that
    // lie in the file hold, each at most a frame as large as the codec's or the first one decoded. The tables that
    // promise more are damaged.
    auto* stream = container->streams[streamIndex];
    const auto fileLength = input->getTotalLength();
    const auto entries = avformat_index_get_entries_count (stream);
    juce::int64 held = 0;
    for (int i = 0; i < entries; ++i)
        if (const auto* entry = avformat_index_get_entry (stream, i);
            entry != nullptr && (fileLength < 0 || entry->pos + entry->size <= fileLength))
            ++held;

    const auto frameSamples = juce::jmax ((juce::int64)stream->codecpar->frame_size, (juce::int64)frameLength);
    const auto most = held * (frameSamples > 0 ? frameSamples : maxFrameSamples);
    // Fewer samples than the packets hold by more than an encoder's delay and padding take: the time table has
    // lost what its packets hold (a decoder gives them all).
    const auto trimmed = stream->codecpar->codec_id == AV_CODEC_ID_AAC ? trimmedAacFrames : trimmedFrames;
    const auto least = (held - trimmed) * frameSamples;
    if (held < entries || lengthInSamples > most || lengthInSamples < least)
        damaged = true;
    lengthInSamples = juce::jmin (lengthInSamples, most);
}

bool FfmpegAudioReader::findAudioStream()
{
    // Passing &codec restricts the choice to streams that have a decoder, and fills in the one
    // openDecoder() uses.
    streamIndex = av_find_best_stream (container.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || codec == nullptr)
        return false;

    for (unsigned i = 0; i < container->nb_streams; ++i)
        if ((int)i != streamIndex)
            container->streams[i]->discard = AVDISCARD_ALL;

    const auto* params = container->streams[streamIndex]->codecpar;
    // The sample rate becomes the denominator of the sample time base everywhere below, so zero
    // must not get through.
    if (params->sample_rate <= 0 || params->ch_layout.nb_channels <= 0)
        return false;

    sampleRate = params->sample_rate;
    numChannels = (unsigned int)params->ch_layout.nb_channels;
    return true;
}

// Relies on findAudioStream() having set streamIndex and codec. The parameters are copied here, so
// later changes to the stream's extradata would not reach the decoder.
bool FfmpegAudioReader::openDecoder()
{
    const auto* params = container->streams[streamIndex]->codecpar;
    decoder.reset (avcodec_alloc_context3 (codec));
    if (decoder == nullptr || avcodec_parameters_to_context (decoder.get(), params) < 0)
        return false;

    // Packets are stamped in samples before decoding (see stampPacket).
    decoder->pkt_timebase = AVRational{1, params->sample_rate};
    // One thread keeps decoding in the caller's thread and avoids the delay that frame threading
    // adds.
    decoder->thread_count = 1;
    if (avcodec_open2 (decoder.get(), codec, nullptr) < 0)
        return false;

    // A provisional description from the header; the first decoded frame replaces it in
    // takeFrame().
    describeSamples (decoder->sample_fmt);
    return true;
}

void FfmpegAudioReader::describeSamples (int format)
{
    // Planar and packed variants of a format are folded together, so each needs only one test.
    const auto packed = av_get_packed_sample_fmt ((AVSampleFormat)format);
    usesFloatingPointData = packed == AV_SAMPLE_FMT_FLT || packed == AV_SAMPLE_FMT_DBL;

    // Wide integer formats may carry fewer real bits: 24-bit audio decoded into 32-bit words
    // reports 24. A raw count outside 1 to 32 is ignored. Doubles count as 32 bits because the
    // converter turns them into floats.
    const auto rawBits = decoder->bits_per_raw_sample;
    if (usesFloatingPointData)
        bitsPerSample = 32;
    else if (packed == AV_SAMPLE_FMT_U8)
        bitsPerSample = 8;
    else if (packed == AV_SAMPLE_FMT_S16)
        bitsPerSample = 16;
    else
        bitsPerSample = rawBits > 0 && rawBits <= 32 ? (unsigned int)rawBits : 32;
}

bool FfmpegAudioReader::decodeFirstFrame()
{
    // The flag makes takeFrame() adopt the channels and format of the next usable frame. That
    // frame stays in frameData, so a first read at its position needs no further decoding.
    adoptNextFrame = true;
    return decodeNextFrame();
}

bool FfmpegAudioReader::scanPackets()
{
    juce::int64 total = 0, skipAtStart = 0, discardAtEnd = 0;
    int broken = 0;
    bool lastWasWhole = true;

    while (av_read_frame (container.get(), packet.get()) >= 0)
    {
        if (packet->stream_index == streamIndex)
        {
            size_t size = 0;
            if (const auto* skip = av_packet_get_side_data (packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
                skip != nullptr && size >= 8)
            {
                // The start skip rides on the first packet; the end padding may be spread over the last few.
                if (packetStarts.empty())
                    skipAtStart = (juce::int64)AV_RL32 (skip);
                discardAtEnd += (juce::int64)AV_RL32 (skip + 4);
            }

            // A broken frame is left out of the positions, the length and every decode.
            lastWasWhole = packetIsWhole();
            if (lastWasWhole)
            {
                if (packetStarts.empty() && packet->data != nullptr)
                    firstPacketHead.assign (packet->data, packet->data + juce::jmin (packet->size, 16));
                if (packet->pos >= 0)
                    packetStarts.push_back ({packet->pos, total});
                total += packetSamples();
            }
            else
            {
                ++broken;
            }
        }
        av_packet_unref (packet.get());
    }

    // Only the very last frame may be cut short without the stream being damaged.
    damaged = broken > (lastWasWhole ? 0 : 1);
    if (packetStarts.empty())
        return false;

    for (auto& p : packetStarts)
        p.firstSample -= skipAtStart;

    lengthInSamples = juce::jmax ((juce::int64)0, total - skipAtStart - discardAtEnd);
    return true;
}

// Puts the demuxer at or before the pre-roll point and forgets the frame held. Nothing is decoded
// here: readSamples() decodes forward until the wanted sample turns up.
bool FfmpegAudioReader::seekTo (juce::int64 sample)
{
    const auto target = sample - prerollSamples;
    bool ok = false;

    if (seekByPacketScan)
    {
        // upper_bound finds the first packet starting after the target, and the one before it is
        // taken. For sample 100000 the target is 91808; with packets of 1152 counted from 0,
        // packet 79 at 91008 is chosen. A target before the first packet stays at the first.
        auto it = std::upper_bound (packetStarts.begin(), packetStarts.end(), target,
                                    [] (juce::int64 t, const PacketStart& p) { return t < p.firstSample; });
        if (it != packetStarts.begin())
            --it;
        ok = av_seek_frame (container.get(), -1, it->bytePos, AVSEEK_FLAG_BYTE) >= 0;
        nextPacketSample = it->firstSample;
    }
    else
    {
        const auto* stream = container->streams[streamIndex];
        const auto ts = av_rescale_q (target, AVRational{1, (int)sampleRate}, stream->time_base);
        // Both attempts pass ts as the upper limit, so that the pre-roll is not cut short. The
        // second also accepts packets that are not key frames.
        ok = avformat_seek_file (container.get(), streamIndex, INT64_MIN, ts, ts, 0) >= 0 ||
             avformat_seek_file (container.get(), streamIndex, INT64_MIN, INT64_MIN, ts, AVSEEK_FLAG_ANY) >= 0;
    }

    // Drops what the decoder kept from the old position. It also ends draining; without it a
    // decoder that has reached its end would accept no more packets.
    avcodec_flush_buffers (decoder.get());
    seekTarget = sample;
    draining = false;
    endOfStream = false;
    frameStart = sample;
    // A length of 0 marks frameData as holding nothing usable.
    frameLength = 0;
    // A frame may begin before the sample sought and end after it. After a seek to 100000, a frame
    // from 99000 must not serve a later read at 99500; validFrom forces a new seek for that.
    validFrom = sample;
    positioned = ok;
    return ok;
}

bool FfmpegAudioReader::packetIsWhole() const
{
    if (packet->data == nullptr)
        return true;
    const auto codecId = container->streams[streamIndex]->codecpar->codec_id;
    if (codecId == AV_CODEC_ID_FLAC)
        return isWholeFlacFrame (packet->data, (size_t)packet->size);
    if (codecId == AV_CODEC_ID_MP3)
        return packet->size >= mp3FrameBytes (packet->data, packet->size);
    return true;
}

const FfmpegAudioReader::PacketStart* FfmpegAudioReader::scannedStart() const
{
    auto it = std::lower_bound (packetStarts.begin(), packetStarts.end(), packet->pos,
                                [] (const PacketStart& p, juce::int64 pos) { return p.bytePos < pos; });
    return it != packetStarts.end() && it->bytePos == packet->pos ? &*it : nullptr;
}

juce::int64 FfmpegAudioReader::packetSamples() const
{
    // The FLAC demuxer counts time in the stream header's sample rate while the parser times each frame at the
    // rate the frames give: a damaged header rate rounds the durations, and the samples would drift. The frame
    // header says its own length.
    const auto* stream = container->streams[streamIndex];
    // The scan and stampPacket() both count with this method, so the starts they give agree. A
    // result of 0 falls back to the packet's duration.
    if (stream->codecpar->codec_id == AV_CODEC_ID_FLAC && packet->data != nullptr)
        if (const auto samples = flacFrameSamples (packet->data, (size_t)packet->size); samples > 0)
            return samples;
    return av_rescale_q (packet->duration, stream->time_base, AVRational{1, (int)sampleRate});
}

void FfmpegAudioReader::stampPacket()
{
    const auto* stream = container->streams[streamIndex];
    const AVRational perSample{1, (int)sampleRate};
    const auto duration = packetSamples();

    juce::int64 start = nextPacketSample;
    if (seekByPacketScan)
    {
        if (const auto* scanned = scannedStart())
            start = scanned->firstSample;
    }
    else if (packet->pts != AV_NOPTS_VALUE)
    {
        start = av_rescale_q (packet->pts, stream->time_base, perSample);
    }

    packet->pts = start;
    packet->dts = start;
    packet->duration = duration;
    nextPacketSample = start + duration;
}

bool FfmpegAudioReader::decodeNextFrame()
{
    while (!endOfStream)
    {
        const auto received = avcodec_receive_frame (decoder.get(), frame.get());
        if (received == 0)
        {
            const bool taken = takeFrame();
            av_frame_unref (frame.get());
            if (taken)
                return true;
            continue;
        }
        if (received == AVERROR_EOF)
        {
            endOfStream = true;
            break;
        }
        if (received != AVERROR (EAGAIN) || draining)
            return false;

        if (av_read_frame (container.get(), packet.get()) < 0)
        {
            avcodec_send_packet (decoder.get(), nullptr);
            draining = true;
            continue;
        }

        // A packet the scan left out is never decoded: it is not in the length.
        const bool leftOut = seekByPacketScan && packet->pos >= 0 && scannedStart() == nullptr;
        if (packet->stream_index == streamIndex && !leftOut)
        {
            stampPacket();
            // A packet the decoder refuses leaves a gap, which fails the read that meets it.
            avcodec_send_packet (decoder.get(), packet.get());
        }
        av_packet_unref (packet.get());
    }
    return false;
}

bool FfmpegAudioReader::takeFrame()
{
    const int n = frame->nb_samples;
    if (n <= 0)
        return false;

    // This happens for one frame only. The channel count and sample type then stay fixed, and
    // later frames that differ are converted to them.
    if (adoptNextFrame)
    {
        adoptNextFrame = false;
        numChannels = (unsigned int)juce::jmax (1, frame->ch_layout.nb_channels);
        describeSamples (frame->format);
    }

    const int channels = (int)numChannels;
    // The converter is kept between frames and rebuilt when the input format or channel count
    // changes, which can happen in the middle of a stream.
    if (converter == nullptr || converterFormat != frame->format || converterChannels != frame->ch_layout.nb_channels)
    {
        converter.reset();
        AVChannelLayout outLayout{};
        // With equal counts the frame's own layout is used on both sides, so channels are not
        // mixed. With a different count the default layout makes the converter mix up or down.
        if (frame->ch_layout.nb_channels == channels)
            av_channel_layout_copy (&outLayout, &frame->ch_layout);
        else
            av_channel_layout_default (&outLayout, channels);

        // Integer samples are widened to the full 32 bits, as JUCE expects: a 16-bit value of 1
        // becomes 65536. The rate is the same on both sides, so as many samples come out as go in.
        const auto outFormat = usesFloatingPointData ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S32P;
        SwrContext* made = nullptr;
        const bool allocated = swr_alloc_set_opts2 (&made, &outLayout, outFormat, (int)sampleRate, &frame->ch_layout,
                                                    (AVSampleFormat)frame->format, (int)sampleRate, 0, nullptr) >= 0;
        // Ownership is taken before the result is checked, so the failure path below frees the
        // converter as well.
        converter.reset (made);
        av_channel_layout_uninit (&outLayout);
        if (!allocated || swr_init (converter.get()) < 0)
        {
            converter.reset();
            return false;
        }
        converterFormat = frame->format;
        converterChannels = frame->ch_layout.nb_channels;
    }

    // The buffer only grows. Channels lie frameCapacity apart, not n: with a capacity of 1152,
    // channel 1 starts at word 1152 even when the frame holds 1000 samples. readSamples() uses the
    // same spacing.
    if (n > frameCapacity)
    {
        frameCapacity = n;
        frameData.malloc ((size_t)channels * (size_t)n);
    }

    std::vector<uint8_t*> planes ((size_t)channels);
    for (int c = 0; c < channels; ++c)
        planes[(size_t)c] = reinterpret_cast<uint8_t*> (frameData.get() + (size_t)c * (size_t)frameCapacity);

    const auto converted = swr_convert (converter.get(), planes.data(), n, (const uint8_t**)frame->extended_data, n);
    if (converted <= 0)
        return false;

    const auto previousEnd = frameStart + frameLength;
    // A frame without a time is taken to follow directly on the one before.
    frameStart = frame->pts != AV_NOPTS_VALUE ? (juce::int64)frame->pts : previousEnd;
    frameLength = converted;
    return true;
}

bool FfmpegAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    auto clear = [&] (int offset, int count)
    {
        for (int c = 0; c < numDestChannels; ++c)
            if (destChannels[c] != nullptr)
                std::fill_n (destChannels[c] + startOffsetInDestBuffer + offset, (size_t)count, 0);
    };

    bool ok = true;
    int done = 0;
    auto position = startSampleInFile;

    while (done < numSamples)
    {
        const int wanted = numSamples - done;
        const bool unreachable = unreachableFrom >= 0 && position >= unreachableFrom && position < lengthInSamples;
        if (position >= lengthInSamples || position < 0 || unreachable)
        {
            const auto outside = position < 0 ? (int)juce::jmin ((juce::int64)wanted, -position) : wanted;
            ok = ok && !unreachable;
            clear (done, outside);
            done += outside;
            position += outside;
            continue;
        }

        const auto frameEnd = frameStart + frameLength;
        if (positioned && frameLength > 0 && position >= frameStart && position >= validFrom && position < frameEnd)
        {
            const auto n = (int)juce::jmin ((juce::int64)wanted, frameEnd - position, lengthInSamples - position);
            const auto offset = (size_t)(position - frameStart);
            for (int c = 0; c < numDestChannels; ++c)
            {
                if (destChannels[c] == nullptr)
                    continue;
                auto* dest = destChannels[c] + startOffsetInDestBuffer + done;
                if (c < (int)numChannels)
                    std::memcpy (dest, frameData.get() + (size_t)c * (size_t)frameCapacity + offset,
                                 (size_t)n * sizeof (int));
                else
                    std::fill_n (dest, (size_t)n, 0);
            }
            done += n;
            position += n;
            continue;
        }

        // Far behind the position after a seek made for it (damaged timestamps), the decoder goes on instead of
        // seeking again: a second seek would land in the same place, for ever.
        const bool farBehind = position >= frameEnd + decodeAheadLimit && seekTarget != position;
        if (!positioned || position < validFrom || position < frameStart || farBehind)
        {
            if (!seekTo (position))
            {
                clear (done, numSamples - done);
                return false;
            }
        }

        if (!decodeNextFrame())
        {
            // Past the last decodable frame: what the container announced but did not deliver reads as silence,
            // from now on without decoding the rest of the file again, and fails every read.
            ok = false;
            if (endOfStream)
                unreachableFrom = unreachableFrom < 0 ? position : juce::jmin (unreachableFrom, position);
            clear (done, numSamples - done);
            positioned = false;
            return ok;
        }

        if (frameStart > position && position >= validFrom)
        {
            // A gap left by a broken packet.
            const auto gap = (int)juce::jmin ((juce::int64)wanted, frameStart - position);
            ok = false;
            clear (done, gap);
            done += gap;
            position += gap;
        }
    }
    return ok;
}

} // namespace sx
