// Export of a 4-minute 44.1 kHz stereo 16-bit WAV to MP3 320 and to FLAC, against the lame (-b 320 -q 2) and
// flac (-5) command lines on the same file in the same run. Each is timed three times; the best time counts.
#include "platform/PlatformAudioFormats.h"
#include "sheet/ExportTrack.h"
#include "support/BenchAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace
{

// Writes a synthetic programme to a temporary WAV, then times the program's own export and a
// command-line encoder on that same file, first for MP3 and then for FLAC. The source must be
// complete before the first timing, since all four measurements read it. The exit status reports
// whether everything ran; the speed goals are only printed, so missing one still exits with 0.
constexpr double sampleRate = 44100.0;
constexpr int seconds = 240;
constexpr int runs = 3;

// A few changing tones, a click on every beat and some noise: enough for both encoders to work as on music.
bool writeProgramme (const juce::File& file)
{
    // A JUCE file output stream opens an existing file at its end, so an old file would be
    // appended to.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), sampleRate, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream once it has been created; until then the unique_ptr does, and
    // frees it on the failed return above.
    out.release();

    // One second per block: 240 blocks fill the programme exactly, with no partial block at the
    // end.
    const int block = 44100;
    juce::AudioBuffer<float> buffer (2, block);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    const double twoPi = 6.283185307179586;
    const double beat = 60.0 / 120.0 * sampleRate;

    for (int start = 0; start < seconds * (int)sampleRate; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const double n = start + i;
            // The root rises a semitone every two seconds, from 110 Hz to about 155.6 Hz over
            // seven steps, and is back at 110 Hz at second 14.
            const double root = 110.0 * std::pow (2.0, (double)((int)(n / (sampleRate * 2)) % 7) / 12.0);
            double tone = 0.0;
            for (const double k : {1.0, 1.5, 2.0, 3.0})
                tone += 0.07 * std::sin (twoPi * root * k * n / sampleRate);
            const double sinceBeat = std::fmod (n, beat);
            // Noise decaying with a 10 ms time constant (441 samples), long gone by the next beat
            // 22050 samples later. The peaks add up to at most 4 x 0.07 + 0.5 + 0.02 = 0.8, so
            // nothing clips.
            const double click = 0.5 * std::exp (-sinceBeat / (0.01 * sampleRate)) * noise (random);
            buffer.setSample (0, i, (float)(tone + click) + 0.02f * noise (random));
            // A quieter tone and separate noise keep the two channels from being identical.
            buffer.setSample (1, i, (float)(0.8 * tone + click) + 0.02f * noise (random));
        }
        if (!writer->writeFromAudioSampleBuffer (buffer, 0, block))
            return false;
    }
    // Destroying the writer on return completes the WAV header, so the file is ready for its
    // readers.
    return true;
}

bool runCommand (const juce::StringArray& args)
{
    juce::ChildProcess process;
    // Stream flags of 0 capture no output, so the child cannot stall on a full pipe. The wait is
    // limited to ten minutes, and the exit code is read only once the process has ended.
    return process.start (args, 0) && process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

} // namespace

int main()
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("sondrix-export-bench-" + juce::Uuid().toDashedString());
    dir.createDirectory();
    const auto source = dir.getChildFile ("programa.wav");
    if (!writeProgramme (source))
    {
        std::printf ("could not write the test programme\n");
        return 1;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    sx::registerPlatformAudioFormats (formats);

    sx::TrackData track;
    track.path = source.getFullPathName();
    track.sheet.fields[sx::Title] = "Prueba";
    track.sheet.fields[sx::Artist] = "Banco";
    track.sheet.fields[sx::TrackNumber] = "1";
    const auto out = dir.getChildFile ("export");

    auto exportAs = [&] (int format)
    {
        juce::String path, error;
        const bool ok = sx::exportTrack (formats, track, format, out, "{n} - {artista} - {titulo}", path, error, {});
        if (!ok)
            std::printf ("export failed: %s\n", error.toRawUTF8());
        return ok;
    };

    const auto wavPath = source.getFullPathName();
    const auto mp3 = sxbench::bestSeconds (runs, [&] { return exportAs (sx::ExportMp3); });
    const auto lame = sxbench::bestSeconds (runs,
                                            [&]
                                            {
                                                return runCommand ({"lame", "--quiet", "-b", "320", "-q", "2", wavPath,
                                                                    dir.getChildFile ("cli.mp3").getFullPathName()});
                                            });
    const auto flac = sxbench::bestSeconds (runs, [&] { return exportAs (sx::ExportFlac); });
    const auto flacCli =
        sxbench::bestSeconds (runs,
                              [&]
                              {
                                  // Without -f, flac refuses to overwrite the file left by the
                                  // previous timed run.
                                  return runCommand ({"flac", "--silent", "-5", "-f", "-o",
                                                      dir.getChildFile ("cli.flac").getFullPathName(), wavPath});
                              });

    std::printf ("4-minute 44.1 kHz stereo 16-bit WAV, best of %d\n", runs);
    std::printf ("MP3 320:  export %.3f s, lame -b 320 -q 2 %.3f s, ratio %.2f (goal <= 1.1)\n", mp3, lame, mp3 / lame);
    std::printf ("FLAC:     export %.3f s, flac -5 %.3f s, ratio %.2f (goal <= 1.5)\n", flac, flacCli, flac / flacCli);

    dir.deleteRecursively();
    const bool ran = mp3 > 0 && lame > 0 && flac > 0 && flacCli > 0;
    if (!ran)
        std::printf ("a run failed (are the lame and flac command lines installed?)\n");
    return ran ? 0 : 1;
}
