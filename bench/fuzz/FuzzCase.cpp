#include "FuzzCase.h"

#include "analysis/AnalyseFile.h"
#include "platform/ImageDecode.h"
#include "platform/PlatformAudioFormats.h"
#include "sheet/AudioReaders.h"
#include "sheet/ExportTrack.h"
#include "sheet/SafeSave.h"
#include "sheet/TagFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/wait.h>

namespace sxfuzz
{
namespace
{
    constexpr int blockFrames = 1 << 14;
    // The samples of one MPEG-1 Layer III frame, the most by which checkExport lets an MP3's
    // length be off.
    constexpr juce::int64 mp3FrameSamples = 1152;

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // Decodes both in blocks; tolerance 0 asks for bit-identical samples. An empty text when they agree.
    juce::String compareSamples (juce::AudioFormatReader& a, juce::AudioFormatReader& b, int channels,
                                 juce::int64 length, float tolerance)
    {
        juce::AudioBuffer<float> blockA (channels, blockFrames), blockB (channels, blockFrames);
        // The last block is shorter: 40000 frames are read as 16384, 16384 and 7232. A length of 0
        // compares nothing and counts as agreement.
        for (juce::int64 start = 0; start < length; start += blockFrames)
        {
            const auto n = (int)juce::jmin ((juce::int64)blockFrames, length - start);
            // Without clearing, samples of the previous block could be compared again where a
            // reader fills less than it was asked for.
            blockA.clear();
            blockB.clear();
            // Both are read block after block alike. Where the source's own read fails (a broken frame) it has
            // no samples to keep.
            const bool readA = a.read (&blockA, 0, n, start, true, channels > 1);
            const bool readB = b.read (&blockB, 0, n, start, true, channels > 1);
            if (!readA)
                continue;
            if (!readB)
                return "the result fails to read at frames " + juce::String (start) + "+";
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto* x = blockA.getReadPointer (ch);
                const auto* y = blockB.getReadPointer (ch);
                if (tolerance == 0.0f)
                {
                    // Compares bits, not values: a NaN equals the same NaN, which == would deny,
                    // and 0.0 differs from -0.0.
                    if (std::memcmp (x, y, (size_t)n * sizeof (float)) != 0)
                        return "samples differ in frames " + juce::String (start) + "+";
                    continue;
                }
                for (int i = 0; i < n; ++i)
                {
                    // What a NaN or an infinity becomes is not audio that could have been kept.
                    if (!std::isfinite (x[i]))
                        continue;
                    // Whole-number formats hold nothing beyond full scale, so a source sample of
                    // 1.5 is expected back as 1.0.
                    const auto expected = juce::jlimit (-1.0f, 1.0f, x[i]);
                    if (std::abs (expected - y[i]) > tolerance)
                        return "sample " + juce::String (start + i) + " of channel " + juce::String (ch) + " is " +
                               juce::String (y[i]) + " instead of " + juce::String (x[i]);
                }
            }
        }
        return {};
    }

    // The original's audio, decoded independently of the safe save's own check.
    juce::String sameAudio (const juce::File& original, const juce::File& copy)
    {
        const auto a = sx::openAudioReader (original);
        const auto b = sx::openAudioReader (copy);
        // When neither file decodes, the original is named. runCase compares against this exact
        // text to spot a source that was undecodable from the start, so the wording must change in
        // both places.
        if (a == nullptr || b == nullptr)
            return a == nullptr ? "the original does not decode" : "the result does not decode";
        if (a->sampleRate != b->sampleRate || a->numChannels != b->numChannels ||
            a->lengthInSamples != b->lengthInSamples)
            return "format or length changed: " + juce::String (a->lengthInSamples) + " -> " +
                   juce::String (b->lengthInSamples) + " frames, " + juce::String ((int)a->numChannels) + " -> " +
                   juce::String ((int)b->numChannels) + " channels";
        return compareSamples (*a, *b, (int)a->numChannels, a->lengthInSamples, 0.0f);
    }

    // A FLAC file's STREAMINFO and frames, which decide its samples; empty when its blocks do not add up.
    juce::MemoryBlock flacAudioBytes (const juce::MemoryBlock& data)
    {
        const auto* p = static_cast<const juce::uint8*> (data.getData());
        const auto size = data.getSize();
        if (size < 8 || std::memcmp (p, "fLaC", 4) != 0)
            return {};
        juce::MemoryBlock audio;
        size_t pos = 4;
        // The step runs after the body and before the test, so `pos` also passes the last block
        // and ends on the first frame. With a STREAMINFO of 34 bytes at 4 it moves to 4 + 4 + 34 =
        // 42. The body has by then made sure that the four header bytes read here exist.
        for (bool last = false; !last; pos += 4 + (size_t)(p[pos + 1] << 16 | p[pos + 2] << 8 | p[pos + 3]))
        {
            if (pos + 4 > size)
                return {};
            last = (p[pos] & 0x80) != 0;
            // The first block follows the "fLaC" mark directly: a 4-byte header and the 34 bytes
            // of STREAMINFO make 38.
            if (pos == 4)
                audio.append (p + pos, juce::jmin ((size_t)38, size - pos));
        }
        if (pos > size)
            return {};
        audio.append (p + pos, size - pos);
        return audio;
    }

    // What an independent decoder finds in a file: ffmpeg's output for its first audio stream, in the given format
    // (empty when ffmpeg finds no audio or is not installed), its size alone unless kept. Nothing when ffmpeg does
    // not finish on the damaged file in its time, or gives more than a kept output may hold: that says nothing of
    // the program, and would only fill this process's memory.
    constexpr int ffmpegSeconds = 10;
    constexpr int timedOut = 124; // timeout's exit status
    constexpr size_t mostKeptBytes = 64 << 20;

    struct FfmpegOutput
    {
        size_t size = 0;
        juce::MemoryBlock kept;
    };

    std::optional<FfmpegOutput> runFfmpeg (const juce::File& file, const juce::String& output, bool keep)
    {
        const auto command = "timeout " + juce::String (ffmpegSeconds) + " ffmpeg -nostdin -v quiet -i '" +
                             file.getFullPathName().replace ("'", "'\\''") + "' -map 0:a:0 " + output +
                             " - 2>/dev/null";
        FfmpegOutput out;
        auto* pipe = ::popen (command.toRawUTF8(), "r");
        if (pipe == nullptr)
            return out;
        char buffer[65536];
        for (size_t n; (n = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
        {
            out.size += n;
            if (keep && out.size <= mostKeptBytes)
                out.kept.append (buffer, n);
        }
        const auto status = ::pclose (pipe);
        if ((WIFEXITED (status) && WEXITSTATUS (status) == timedOut) || (keep && out.size > mostKeptBytes))
            return std::nullopt;
        return out;
    }

    // Resampled to one rate, so that every format compares.
    constexpr int independentRate = 48000;

    std::optional<double> independentSeconds (const juce::File& file)
    {
        const auto mono = runFfmpeg (file, "-ac 1 -ar " + juce::String (independentRate) + " -f s32le", false);
        if (!mono)
            return std::nullopt;
        return (double)(mono->size / 4) / independentRate;
    }

    // The largest frame of the seeds' codecs (FLAC's and ALAC's blocks); the program leaves out a last frame cut
    // short, which ffmpeg may still decode, and into which it reads the tag bytes a save puts after it.
    constexpr int lastFrameSamples = 4096;

    // The samples ffmpeg decodes of a file, as they are (32-bit, its own rate and channels).
    std::optional<juce::MemoryBlock> independentSamples (const juce::File& file)
    {
        auto out = runFfmpeg (file, "-f s32le", true);
        if (!out)
            return std::nullopt;
        return std::move (out->kept);
    }

    // True when ffmpeg decodes the same samples from both, a last frame's worth at the end apart.
    bool sameIndependentSamples (const juce::MemoryBlock& a, const juce::MemoryBlock& b, int channels)
    {
        const auto frameBytes = (size_t)lastFrameSamples * 4 * (size_t)juce::jmax (2, channels);
        const auto shorter = juce::jmin (a.getSize(), b.getSize());
        const auto longer = juce::jmax (a.getSize(), b.getSize());
        const auto compared = shorter > frameBytes ? shorter - frameBytes : 0;
        return longer - shorter <= frameBytes && std::memcmp (a.getData(), b.getData(), compared) == 0;
    }

    // A reader claims its length only where it reads it: a read that fails says the file does not hold it, and
    // the analysis and the export fail there.
    bool readsWhole (juce::AudioFormatReader& reader)
    {
        juce::AudioBuffer<float> block ((int)reader.numChannels, blockFrames);
        for (juce::int64 start = 0; start < reader.lengthInSamples; start += blockFrames)
            if (!reader.read (&block, 0, (int)juce::jmin ((juce::int64)blockFrames, reader.lengthInSamples - start),
                              start, true, true))
                return false;
        return true;
    }

    bool ffmpegInstalled()
    {
        static const bool installed = std::system ("ffmpeg -version > /dev/null 2>&1") == 0;
        return installed;
    }

    // A claim of audio checked against what the independent decoder finds: never more (1 % and a millisecond of
    // slack for its resampling), and for what an export reported done, never less (less by a cut-off last MP3
    // frame, which the program leaves out and ffmpeg decodes, is no fault).
    constexpr double slack = 0.01, resamplingSeconds = 0.001, lastFrameSeconds = lastFrameSamples / 44100.0 + 0.001;

    juce::String claimsMore (const char* what, double claimed, double independent)
    {
        if (claimed <= independent * (1.0 + slack) + resamplingSeconds)
            return {};
        // ffmpeg refuses some files for a damaged header field that the program's readers take from the audio
        // itself (a FLAC's channels from its frames, whose CRCs match; a WAV's sample size from its byte rate).
        if (independent == 0.0)
            return "note: " + juce::String (what) + " takes audio that ffmpeg refuses for a damaged header";
        return juce::String (what) + " claims " + juce::String (claimed, 4) + " s where ffmpeg finds " +
               juce::String (independent, 4) + " s";
    }

    // Checks an export that reported success. The demands depend on the format: identical bits for
    // WAV from WAV, the right length for MP3, samples within a tolerance for the rest.
    juce::String checkExport (const juce::File& source, const juce::File& out, int format)
    {
        const auto src = sx::openAudioReader (source);
        const auto dst = sx::openAudioReader (out);
        if (src == nullptr || src->lengthInSamples <= 0)
            return "exported from a source with no decodable audio";
        if (dst == nullptr || dst->lengthInSamples <= 0)
            return "the exported file does not decode";

        const bool plainCopy = format == sx::ExportWav && sx::formatNameForPath (source.getFullPathName()) == "WAV";
        if (plainCopy)
            return sameAudio (source, out);

        const auto length = src->lengthInSamples;
        if (format == sx::ExportMp3)
        {
            // LAME resamples rates MP3 cannot hold.
            const auto expected = (juce::int64)std::llround ((double)length * dst->sampleRate / src->sampleRate);
            // Only the length is checked, as MP3 does not keep exact samples. 96000 frames at
            // 96000 Hz written at 48000 Hz should give 48000, and 46848 to 49152 pass.
            return std::abs (dst->lengthInSamples - expected) <= mp3FrameSamples
                       ? juce::String()
                       : "MP3 of " + juce::String (dst->lengthInSamples) + " frames at " +
                             juce::String (dst->sampleRate) + " Hz from " + juce::String (length) + " at " +
                             juce::String (src->sampleRate) + " Hz";
        }

        // Exports carry at most two channels: a source with six must come out with two, a mono one
        // with one.
        const int channels = juce::jmin (2, (int)src->numChannels);
        if ((int)dst->numChannels != channels || dst->lengthInSamples != length)
            return "exported " + juce::String (dst->lengthInSamples) + " frames of " +
                   juce::String ((int)dst->numChannels) + " channels from " + juce::String (length) + " of " +
                   juce::String ((int)src->numChannels);

        // Whole-number sources keep their samples when the copy has at least their bits; others are rounded.
        const bool exact = !src->usesFloatingPointData && src->bitsPerSample <= dst->bitsPerSample;
        // One step of the copy's resolution, 1/32768 for 16 bits. An exact copy may be off by a
        // hundredth of that, too little to hide a changed value; a rounded one by just over a
        // whole step.
        const float step = 1.0f / (float)(1 << (juce::jmax (16, (int)dst->bitsPerSample) - 1));
        return compareSamples (*src, *dst, channels, length, exact ? step * 0.01f : step * 1.01f);
    }
} // namespace

juce::StringArray runCase (const juce::File& file, const juce::File& work,
                           const std::function<void (const char*)>& step)
{
    juce::StringArray findings;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    sx::registerPlatformAudioFormats (formats);

    step ("read");
    sx::TrackData track;
    track.path = file.getFullPathName();
    track.readOk = sx::readTagSheet (file, track.fileSheet, track.info, track.readError);

    step ("cover");
    const auto& cover = track.fileSheet.cover.data;
    if (!cover.isEmpty())
    {
        // As the inspector does: the preview and the list's thumbnail, and the full picture for cropping.
        sx::decodeImageForWidth (cover.getData(), cover.getSize(), 472);
        sx::decodeImageForWidth (cover.getData(), cover.getSize(), 80);
        sx::decodeImage (cover.getData(), cover.getSize());
    }

    // What an independent decoder finds in the source, before anything else reads it.
    // The independent decoder's memory and time are its own step's, not the program's.
    step ("independent decode");
    const auto foundSeconds = ffmpegInstalled() ? independentSeconds (file) : std::nullopt;
    const bool independent = foundSeconds.has_value();
    const auto found = foundSeconds.value_or (0.0);
    const auto foundSamples = independent ? independentSamples (file) : std::nullopt;
    if (independent)
        if (const auto reader = sx::openAudioReader (file); reader != nullptr && readsWhole (*reader))
            if (const auto more =
                    claimsMore ("the reader", (double)reader->lengthInSamples / reader->sampleRate, found);
                more.isNotEmpty())
                findings.add (more);

    step ("analysis");
    sx::AnalysisResult analysis;
    if (sx::analyseFile (formats, file, analysis, {}, {}) && independent)
        if (const auto more = claimsMore ("the analysis", analysis.durationSeconds, found); more.isNotEmpty())
            findings.add (more);

    track.sheet = track.fileSheet;
    track.sheet.fields[sx::Title] = juce::String::fromUTF8 ("Exportación");
    const auto exports = work.getChildFile ("export");
    for (const int format : {sx::ExportWav, sx::ExportMp3, sx::ExportFlac})
    {
        step (format == sx::ExportWav ? "export wav" : format == sx::ExportMp3 ? "export mp3" : "export flac");
        juce::String outPath, error;
        if (sx::exportTrack (formats, track, format, exports, "{titulo}", outPath, error, {}))
        {
            const auto problem = checkExport (file, juce::File (outPath), format);
            if (problem.isNotEmpty())
                findings.add ("export " + sx::exportExtension (format) + " succeeded but " + problem);
            if (independent)
            {
                const auto held = independentSeconds (juce::File (outPath)).value_or (found);
                const auto name = "export " + sx::exportExtension (format);
                if (const auto more = claimsMore (name.toRawUTF8(), held, found); more.isNotEmpty())
                    findings.add (more);
                if (held < found * (1.0 - slack) - lastFrameSeconds)
                    findings.add (name + " succeeded with " + juce::String (held, 4) + " s where ffmpeg finds " +
                                  juce::String (found, 4) + " s in the source");
            }
        }
    }

    step ("save");
    const auto target = work.getChildFile ("guardar" + file.getFileExtension());
    file.copyFileTo (target);
    const auto before = bytesOf (target);
    sx::TagSheet sheet = track.fileSheet;
    sheet.fields[sx::Title] = juce::String::fromUTF8 ("Guardado ñ");
    sheet.fields[sx::Comment] = "prueba";
    juce::String error;
    if (sx::saveTagSheetSafely (target, sheet, error))
    {
        // Byte for byte the same FLAC audio is kept as it was, even where no reader decodes it.
        const auto audio = flacAudioBytes (bytesOf (file));
        auto problem = sameAudio (file, target);
        if (problem == "the original does not decode" && !audio.isEmpty() && audio == flacAudioBytes (bytesOf (target)))
            findings.add ("note: saved a FLAC no reader decodes, its STREAMINFO and frames unchanged");
        else if (problem.isNotEmpty())
            findings.add ("save succeeded but " + problem);
        const auto channels = track.info.channels;
        if (foundSamples && !foundSamples->isEmpty() &&
            !sameIndependentSamples (*foundSamples, independentSamples (target).value_or (*foundSamples), channels))
            findings.add ("save succeeded but ffmpeg decodes other audio from the result");
        sx::TagSheet back;
        sx::AudioInfo info;
        juce::String readError;
        if (!sx::readTagSheet (target, back, info, readError) || back.fields[sx::Title] != sheet.fields[sx::Title])
            findings.add ("save succeeded but the sheet does not read back");
    }
    else if (bytesOf (target) != before)
        findings.add ("save failed (" + error + ") and changed the file");
    return findings;
}

} // namespace sxfuzz
