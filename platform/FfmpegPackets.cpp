/*
 * Decides whether two files carry the same audio by comparing their demuxed packets, without
 * decoding. Both files are opened and their audio streams compared pairwise first; then the
 * packets are read in step until both files end or a difference shows. Streams that are not audio,
 * such as covers, play no part. Any failure to open or read gives false, so only true is a firm
 * statement.
 */
#include "platform/FfmpegPackets.h"

#include "platform/FfmpegAudioReader.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>
#include <vector>

namespace sx
{
namespace
{
    // These contexts were opened by avio_open and hold a file, so they need closing. FfmpegFree's
    // version would release only the memory.
    struct CloseFile
    {
        void operator() (AVIOContext* io) const { avio_closep (&io); }
    };

    // One file opened as the FFmpeg reader opens it: probed by its bytes alone, its audio streams only.
    struct Demuxed
    {
        // The container reads through io, so it is declared after it and destroyed before it.
        std::unique_ptr<AVIOContext, CloseFile> io;
        std::unique_ptr<AVFormatContext, FfmpegFree> container;
        std::vector<int> audio; // the audio streams' indexes, in order

        bool open (const juce::File& file)
        {
            AVIOContext* opened = nullptr;
            // The prefix keeps FFmpeg from taking a path with a colon in it for the name of a
            // protocol.
            if (avio_open (&opened, ("file:" + file.getFullPathName()).toRawUTF8(), AVIO_FLAG_READ) < 0)
                return false;
            io.reset (opened);

            if (!openFfmpegContainer (io.get(), container))
                return false;

            for (unsigned i = 0; i < container->nb_streams; ++i)
            {
                if (container->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
                    audio.push_back ((int)i);
                else
                    container->streams[i]->discard = AVDISCARD_ALL;
            }
            return !audio.empty();
        }

        // Gives the place among the audio streams, or -1 for other streams. If a cover moves the
        // audio from index 0 to 1 in one file, it is still 0 in both.
        int audioOrdinal (int streamIndex) const
        {
            for (size_t i = 0; i < audio.size(); ++i)
                if (audio[i] == streamIndex)
                    return (int)i;
            return -1;
        }
    };

    bool sameBytes (const void* a, size_t sizeA, const void* b, size_t sizeB)
    {
        // Empty blocks may have null pointers, which memcmp must not be given, so size 0 is
        // settled first.
        return sizeA == sizeB && (sizeA == 0 || std::memcmp (a, b, sizeA) == 0);
    }

    // Compares what the demuxer reports after opening. Time bases are compared by value, so 1/1000
    // equals 2/2000.
    bool sameStream (const AVStream& a, const AVStream& b)
    {
        const auto& p = *a.codecpar;
        const auto& q = *b.codecpar;
        return p.codec_id == q.codec_id && p.codec_tag == q.codec_tag && p.format == q.format &&
               p.sample_rate == q.sample_rate && p.ch_layout.nb_channels == q.ch_layout.nb_channels &&
               p.bits_per_coded_sample == q.bits_per_coded_sample && p.bits_per_raw_sample == q.bits_per_raw_sample &&
               p.block_align == q.block_align && p.frame_size == q.frame_size &&
               p.initial_padding == q.initial_padding && p.trailing_padding == q.trailing_padding &&
               p.seek_preroll == q.seek_preroll &&
               sameBytes (p.extradata, (size_t)p.extradata_size, q.extradata, (size_t)q.extradata_size) &&
               av_cmp_q (a.time_base, b.time_base) == 0 && a.start_time == b.start_time && a.duration == b.duration;
    }

    // The byte position is left out on purpose of the comparison's scope: the same packet may lie
    // elsewhere when tags of another size precede it. Side data must match in order as well as in
    // content.
    bool samePacket (const AVPacket& a, const AVPacket& b)
    {
        if (!sameBytes (a.data, (size_t)a.size, b.data, (size_t)b.size) || a.pts != b.pts || a.dts != b.dts ||
            a.duration != b.duration || a.flags != b.flags || a.side_data_elems != b.side_data_elems)
            return false;
        for (int i = 0; i < a.side_data_elems; ++i)
            if (a.side_data[i].type != b.side_data[i].type ||
                !sameBytes (a.side_data[i].data, a.side_data[i].size, b.side_data[i].data, b.side_data[i].size))
                return false;
        return true;
    }

    enum class Next
    {
        packet,
        end,
        error
    };

    // A read error is not an end: what lies after it was never compared.
    Next nextAudioPacket (Demuxed& file, AVPacket& packet)
    {
        for (;;)
        {
            // Releases the previous packet first, so the caller can pass the same one every time.
            av_packet_unref (&packet);
            const auto result = av_read_frame (file.container.get(), &packet);
            if (result == AVERROR_EOF)
                return Next::end;
            if (result < 0)
                return Next::error;
            // Discarding is a request to the demuxer; this test makes sure that other packets do
            // not reach the comparison.
            if (file.audioOrdinal (packet.stream_index) >= 0)
                return Next::packet;
        }
    }
} // namespace

bool sameAudioPackets (const juce::File& a, const juce::File& b)
{
    Demuxed x, y;
    if (!x.open (a) || !y.open (b) || std::strcmp (x.container->iformat->name, y.container->iformat->name) != 0 ||
        x.audio.size() != y.audio.size())
        return false;
    for (size_t i = 0; i < x.audio.size(); ++i)
        if (!sameStream (*x.container->streams[x.audio[i]], *y.container->streams[y.audio[i]]))
            return false;

    std::unique_ptr<AVPacket, FfmpegFree> p (av_packet_alloc()), q (av_packet_alloc());
    if (p == nullptr || q == nullptr)
        return false;
    for (;;)
    {
        const auto next = nextAudioPacket (x, *p);
        // Both files advance by one audio packet. If one ends earlier or fails, the results differ
        // and the answer is false.
        if (next == Next::error || next != nextAudioPacket (y, *q))
            return false;
        // Both files have ended here, since the results were equal.
        if (next == Next::end)
            return true;
        // With several audio streams, their packets must also be interleaved in the same order.
        if (x.audioOrdinal (p->stream_index) != y.audioOrdinal (q->stream_index) || !samePacket (*p, *q))
            return false;
    }
}

} // namespace sx
