/*
 * Builds the undamaged files that fuzzing starts from. Most are one-second tones written through
 * JUCE or the MP3 encoder, and the two M4A files are copied from the fixtures. makeSeeds then
 * saves a full set of tags and a cover into each one and reads the result into memory. One failure
 * empties the whole result, so a caller gets either the full set or nothing.
 */
#include "FuzzSeeds.h"

#include "sheet/Mp3Encoder.h"
#include "sheet/SafeSave.h"
#include "sheet/TagSheet.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace sxfuzz
{
namespace
{
    constexpr double sampleRate = 44100.0;

    // Stereo, or with a layout of three channels, which makes JUCE's WAV writer use WAVE_FORMAT_EXTENSIBLE.
    bool writeTone (juce::AudioFormat& format, const juce::File& file, int bits, bool withLayout = false)
    {
        // FileOutputStream appends to a file that exists, so an old one must go first.
        file.deleteFile();
        auto out = std::make_unique<juce::FileOutputStream> (file);
        const int channels = withLayout ? 3 : 2;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            withLayout ? format.createWriterFor (out.get(), sampleRate, juce::AudioChannelSet::createLCR(), bits, {}, 0)
                       : format.createWriterFor (out.get(), sampleRate, 2, bits, {}, 0));
        if (writer == nullptr)
            return false;
        // A writer that was created owns the stream. Until then `out` keeps it, so the early
        // return above still frees it.
        out.release();

        // The fixed seed gives the same noise on each run.
        juce::Random random (5);
        // One second of sound. The channels carry 330, 660 and, with a layout, 990 Hz, and the
        // peak stays within 0.5 + 0.1 = 0.6, so nothing clips.
        juce::AudioBuffer<float> buffer (channels, (int)sampleRate);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i,
                                  0.5f * (float)std::sin (6.283185307179586 * 330.0 * (ch + 1) * i / sampleRate) +
                                      0.2f * (random.nextFloat() - 0.5f));
        // The writer finishes the file when it is destroyed, so the file is complete only after
        // this function has returned.
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    bool writeMp3 (const juce::File& wav, const juce::File& file)
    {
        juce::WavAudioFormat format;
        // The reader takes over the stream, and `true` has the stream deleted if no reader can be
        // made.
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (wav.createInputStream().release(), true));
        if (reader == nullptr)
            return false;
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::String error;
        return sx::encodeMp3 (*reader, out, error, {});
    }

    juce::MemoryBlock cover (bool png)
    {
        juce::Image image (juce::Image::RGB, 64, 48, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::darkorange);
        g.setColour (juce::Colours::navy);
        g.fillEllipse (8.0f, 6.0f, 40.0f, 30.0f);
        juce::MemoryOutputStream out;
        if (png)
            juce::PNGImageFormat().writeImageToStream (image, out);
        else
            juce::JPEGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // The text has a character outside ASCII, so the tags must survive encoding as well as
    // copying.
    sx::TagSheet fullSheet (bool pngCover)
    {
        sx::TagSheet sheet;
        for (int f = 0; f < sx::fieldCount; ++f)
            sheet.fields[(size_t)f] = juce::String::fromUTF8 ("Campo ñ ") + juce::String (f);
        // These replace text set by the loop, so they must come after it.
        sheet.fields[sx::TrackNumber] = "3";
        sheet.fields[sx::Date] = "2024";
        sheet.trackTotal = 12;
        sheet.cover.data = cover (pngCover);
        sheet.cover.mimeType = pngCover ? "image/png" : "image/jpeg";
        return sheet;
    }
} // namespace

juce::String formatOf (const Seed& seed)
{
    // The extension alone would be a path without a name, so a dummy one is put before it, as in
    // x.wav.
    return sx::formatNameForPath ("x" + seed.extension);
}

std::vector<Seed> makeSeeds (const juce::File& dir, const juce::File& fixtures)
{
    dir.createDirectory();
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;

    const auto wav16 = dir.getChildFile ("wav16.wav");
    struct Made
    {
        const char* name;
        const char* extension;
        bool ok;
    };
    const auto file = [&] (const char* name, const char* ext) { return dir.getChildFile (juce::String (name) + ext); };
    // The entries of a braced list are evaluated in order, so wav16 is already written when the
    // MP3 entry reads it. Keep it ahead of that entry.
    const Made made[] = {
        {"wav16", ".wav", writeTone (wav, wav16, 16)},
        {"wavf32", ".wav", writeTone (wav, file ("wavf32", ".wav"), 32)},
        {"aiff16", ".aiff", writeTone (aiff, file ("aiff16", ".aiff"), 16)},
        {"flac16", ".flac", writeTone (flac, file ("flac16", ".flac"), 16)},
        {"mp3", ".mp3", writeMp3 (wav16, file ("mp3", ".mp3"))},
        {"aac", ".m4a", fixtures.getChildFile ("noise-aac.m4a").copyFileTo (file ("aac", ".m4a"))},
        {"alac", ".m4a", fixtures.getChildFile ("noise-alac.m4a").copyFileTo (file ("alac", ".m4a"))},
        {"wav24x3", ".wav", writeTone (wav, file ("wav24x3", ".wav"), 24, true)},
    };

    std::vector<Seed> seeds;
    for (const auto& m : made)
    {
        const auto f = file (m.name, m.extension);
        juce::String error;
        // The covers alternate by position: wav16 gets a PNG, wavf32 a JPEG, and so on. When the
        // file itself could not be made, the save is skipped and error stays empty.
        if (!m.ok || !sx::saveTagSheetSafely (f, fullSheet (seeds.size() % 2 == 0), error))
        {
            std::fprintf (stderr, "could not make the %s seed %s\n", m.name, error.toRawUTF8());
            return {};
        }
        Seed seed{m.name, m.extension, {}};
        // Read after the save, so that the bytes include the tags and the cover.
        f.loadFileAsData (seed.bytes);
        seeds.push_back (std::move (seed));
    }
    return seeds;
}

} // namespace sxfuzz
