#include "sheet/Mp3Encoder.h"

#include "platform/PlatformAudioFormats.h"
#include "sheet/SampleRange.h"

#include <lame/lame.h>

#include <memory>

namespace sx
{

namespace
{

    constexpr int blockSamples = 4096;
    constexpr int mp3BufferSize = 24640;
    constexpr int lameTagBufferSize = 8192;

    struct LameCloser
    {
        void operator() (lame_global_flags* flags) const { lame_close (flags); }
    };

    // LAME asserts, and so ends the process, on NaN, on infinities and on finite samples around 1e10. Samples
    // beyond +-8 (18 dB over full scale: far above any real over, far below what LAME fails on) are held there.
    constexpr float maxAmplitude = 8.0f;

    // LAME picks its own output rate up to 48 kHz; above that, the nearest family of the source.
    int outputRateFor (int inputRate)
    {
        if (inputRate <= 48000)
            return 0;
        return inputRate % 44100 == 0 ? 44100 : 48000;
    }

} // namespace

bool encodeMp3 (juce::AudioFormatReader& reader, juce::OutputStream& out, juce::String& error,
                const std::function<bool()>& shouldCancel)
{
    std::unique_ptr<lame_global_flags, LameCloser> lame (lame_init());
    if (lame == nullptr)
    {
        error = "No se pudo iniciar el codificador MP3";
        return false;
    }

    const int readerChannels = juce::jmax (1, (int)reader.numChannels);
    const int channelsUsed = juce::jmin (readerChannels, 2);
    const int inputRate = (int)reader.sampleRate;

    lame_set_in_samplerate (lame.get(), inputRate);
    if (const auto outRate = outputRateFor (inputRate); outRate > 0)
        lame_set_out_samplerate (lame.get(), outRate);
    lame_set_num_channels (lame.get(), 2); // a mono source is fed twice
    lame_set_brate (lame.get(), 320);
    lame_set_mode (lame.get(), JOINT_STEREO);
    lame_set_quality (lame.get(), 2);
    lame_set_VBR (lame.get(), vbr_off);
    lame_set_bWriteVbrTag (lame.get(), 1); // reserves the Info frame, filled in below
    lame_set_write_id3tag_automatic (lame.get(), 0);

    if (lame_init_params (lame.get()) < 0)
    {
        error = "Formato no soportado por el codificador MP3";
        return false;
    }

    juce::AudioBuffer<float> block (readerChannels, blockSamples);
    juce::HeapBlock<unsigned char> mp3Buffer (mp3BufferSize);

    // The whole stream stays in memory so that the Info frame can go to its start without seeking the file.
    const auto seconds = reader.sampleRate > 0 ? (double)reader.lengthInSamples / reader.sampleRate : 0.0;
    juce::MemoryOutputStream encoded ((size_t)(seconds * 40000.0) + 65536);

    for (juce::int64 pos = 0; pos < reader.lengthInSamples;)
    {
        if (shouldCancel && shouldCancel())
        {
            error = "Cancelado";
            return false;
        }

        const auto n = (int)juce::jmin ((juce::int64)blockSamples, reader.lengthInSamples - pos);
        if (!reader.read (&block, 0, n, pos, true, true))
        {
            error = juce::String::fromUTF8 (damagedAudioText);
            return false;
        }
        for (int c = 0; c < channelsUsed; ++c)
            holdInRange (block.getWritePointer (c), n, maxAmplitude);

        const float* left = block.getReadPointer (0);
        const float* right = channelsUsed == 2 ? block.getReadPointer (1) : left;
        const auto bytes = lame_encode_buffer_ieee_float (lame.get(), left, right, n, mp3Buffer, mp3BufferSize);
        if (bytes < 0)
        {
            error = "Error al codificar MP3";
            return false;
        }
        encoded.write (mp3Buffer, (size_t)bytes);
        pos += n;
    }

    if (const auto bytes = lame_encode_flush (lame.get(), mp3Buffer, mp3BufferSize); bytes > 0)
        encoded.write (mp3Buffer, (size_t)bytes);

    juce::HeapBlock<unsigned char> lameTag (lameTagBufferSize, true);
    const auto tagSize = lame_get_lametag_frame (lame.get(), lameTag, lameTagBufferSize);
    lame.reset();

    auto* data = static_cast<unsigned char*> (const_cast<void*> (encoded.getData()));
    const auto size = encoded.getDataSize();
    if (tagSize > 0 && tagSize <= lameTagBufferSize && size >= tagSize)
        std::memcpy (data, lameTag, tagSize);

    if (!out.write (data, size))
    {
        error = "No se pudo escribir el archivo MP3";
        return false;
    }
    return true;
}

juce::String lameVersionText()
{
    return "LAME " + juce::String (get_lame_version());
}

} // namespace sx
