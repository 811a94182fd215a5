#include "analysis/AnalyseFile.h"

#include "analysis/BlockPipeline.h"
#include "analysis/FileMeasures.h"
#include "analysis/OnsetEnvelope.h"
#include "platform/PlatformAudioFormats.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

namespace sx
{

namespace
{
    using namespace measures;

    static_assert (blockSize % OnsetEnvelope::hopSize == 0, "every block starts on an onset hop");

    // Blocks in flight between the reading thread and the measures, and how many of them are read at a
    // time: the slowest measure gets through two blocks in less time than one block took with every measure
    // on one thread, so cancellation is asked for at least as often as then.
    constexpr int pipelineSlots = 8;
    constexpr int refillSlots = 2;
    // The onset spectra, the largest part of the work, are shared out frame by frame among this many threads.
    constexpr int onsetThreads = 2;
    constexpr int framesPerBlock = blockSize / OnsetEnvelope::hopSize;

    struct OpenFile
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        double sampleRate = 0.0;
        juce::int64 length = 0;
        unsigned channels = 0;
    };

    enum class Outcome
    {
        done,
        cancelled,
        damaged,
        noThreads
    };

    bool open (juce::AudioFormatManager& formats, const juce::File& file, OpenFile& out, juce::String& error)
    {
        out.reader.reset (formats.createReaderFor (file));

        if (out.reader == nullptr)
            return false;

        // Damaged audio is not measured: its figures would pass for the master's.
        if (holdsDamagedAudio (*out.reader))
        {
            error = juce::String::fromUTF8 (damagedAudioText);
            return false;
        }

        out.sampleRate = out.reader->sampleRate;
        out.length = out.reader->lengthInSamples;
        out.channels = out.reader->numChannels;
        return out.sampleRate > 0.0 && out.length > 0;
    }

    // Everything measured of one file, whichever thread each part runs on.
    struct Measures
    {
        explicit Measures (double sampleRate)
            : peaks (sampleRate)
            , tracker (sampleRate)
            , envelope (std::make_unique<OnsetEnvelope>())
        {
            envelope->prepare (sampleRate);
        }

        PeaksAndLoudness peaks;
        TrackerMeasure tracker;
        std::unique_ptr<OnsetEnvelope> envelope;
        // The mono samples before the next block, for its onset frames.
        std::vector<float> history = std::vector<float> ((size_t)onsetHistory, 0.0f);

        void writeResult (const OpenFile& f, AnalysisResult& result)
        {
            tracker.finish();
            float bpm = envelope->estimateBpm();

            // The whole-file estimate stands whenever it found a tempo; the tracker's tempi are the fallback.
            if (bpm <= 0.0f)
                bpm = tracker.medianTempo();

            result.ok = true;
            result.bpm = bpm;
            result.key = tracker.key();
            result.lufsIntegrated = peaks.integratedLufs();
            result.samplePeakDb = peaks.samplePeakDb();
            result.truePeakDb = peaks.truePeakDb();
            result.durationSeconds = (double)f.length / f.sampleRate;
        }
    };

    // Reads the file block by block into the block nextBlock gives, asking shouldCancel before each and
    // reporting the fraction read after each, and hands each to measure. Stops at a block the reader cannot
    // deliver: the file does not hold the audio it promised.
    Outcome readFile (OpenFile& f, Measures& m, const std::function<bool()>& shouldCancel,
                      const std::function<void (float)>& onProgress, const std::function<FileBlock&()>& nextBlock,
                      const std::function<void (FileBlock&)>& measure)
    {
        for (juce::int64 position = 0; position < f.length;)
        {
            if (shouldCancel && shouldCancel())
                return Outcome::cancelled;

            auto& block = nextBlock();
            const bool delivered = readBlock (
                *f.reader, position, (int)std::min<juce::int64> (blockSize, f.length - position), m.history, block);
            measure (block);
            if (!delivered)
                return Outcome::damaged;
            position = block.end;

            if (onProgress)
                onProgress ((float)position / (float)f.length);
        }

        return Outcome::done;
    }

    Outcome analyseOnCallingThread (OpenFile& f, AnalysisResult& result, const std::function<bool()>& shouldCancel,
                                    const std::function<void (float)>& onProgress)
    {
        Measures m (f.sampleRate);
        auto block = std::make_unique<FileBlock> (f.channels);

        const auto measure = [&] (FileBlock& b)
        {
            m.peaks.process (b);
            m.envelope->pushSamples (b.mono(), b.count);
            m.tracker.process (b);
        };

        const auto outcome = readFile (
            f, m, shouldCancel, onProgress, [&]() -> FileBlock& { return *block; }, measure);
        if (outcome == Outcome::done)
            m.writeResult (f, result);
        return outcome;
    }

    // The onset spectra of one block, computed by the consumers and summed up in order when the block retires.
    struct OnsetFrames
    {
        std::vector<float> compressed = std::vector<float> ((size_t)(framesPerBlock * OnsetFrameMagnitudes::bins));

        float* frame (int j) { return compressed.data() + (size_t)j * OnsetFrameMagnitudes::bins; }
    };

    // The measures side by side, each seeing every block in order: the tracker on a thread of its own, the
    // onset spectra shared by frame among onsetThreads more, and the peaks and loudness here, on the thread
    // that reads the blocks (it has the samples at hand and time to spare) and adds up the onset frames.
    // The threads end before this returns.
    Outcome analyseInParallel (OpenFile& f, AnalysisResult& result, const std::function<bool()>& shouldCancel,
                               const std::function<void (float)>& onProgress)
    {
        Measures m (f.sampleRate);
        std::vector<std::unique_ptr<FileBlock>> blocks;
        std::vector<OnsetFrames> frames ((size_t)pipelineSlots);
        std::vector<std::unique_ptr<OnsetFrameMagnitudes>> spectra;

        for (int s = 0; s < pipelineSlots; ++s)
            blocks.push_back (std::make_unique<FileBlock> (f.channels));

        for (int t = 0; t < onsetThreads; ++t)
            spectra.push_back (std::make_unique<OnsetFrameMagnitudes>());

        const auto framesIn = [&] (int slot) { return blocks[(size_t)slot]->count / OnsetEnvelope::hopSize; };

        std::vector<BlockPipeline::Consumer> consumers{[&] (int slot) { m.tracker.process (*blocks[(size_t)slot]); }};

        for (int t = 0; t < onsetThreads; ++t)
            consumers.push_back (
                [&, t] (int slot)
                {
                    // Frame j ends j + 1 hops into the block and starts frameSize samples before that.
                    const float* ext = blocks[(size_t)slot]->monoWithHistory.data();

                    for (int j = t; j < framesIn (slot); j += onsetThreads)
                        spectra[(size_t)t]->compute (ext + j * OnsetEnvelope::hopSize, OnsetFrameMagnitudes::frameSize,
                                                     nullptr, frames[(size_t)slot].frame (j));
                });

        const auto retire = [&] (int slot)
        {
            for (int j = 0; j < framesIn (slot); ++j)
                m.envelope->addFrame (frames[(size_t)slot].frame (j));
        };

        std::unique_ptr<BlockPipeline> pipeline;

        try
        {
            pipeline = std::make_unique<BlockPipeline> (pipelineSlots, refillSlots, std::move (consumers), retire);
        }
        catch (const std::system_error&)
        {
            return Outcome::noThreads;
        }

        const auto outcome = readFile (
            f, m, shouldCancel, onProgress, [&]() -> FileBlock& { return *blocks[(size_t)pipeline->acquire()]; },
            [&] (FileBlock& block)
            {
                pipeline->publish();
                m.peaks.process (block);
            });
        if (outcome != Outcome::done)
            return outcome;

        pipeline->finish();
        m.writeResult (f, result);
        return Outcome::done;
    }
} // namespace

bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                  std::function<bool()> shouldCancel, std::function<void (float)> onProgress, juce::String& error)
{
    OpenFile f;

    if (!open (formats, file, f, error))
        return false;

    auto outcome = analyseInParallel (f, result, shouldCancel, onProgress);
    // No threads to be had: the same measures one after the other.
    if (outcome == Outcome::noThreads)
        outcome = analyseOnCallingThread (f, result, shouldCancel, onProgress);

    if (outcome == Outcome::damaged)
        error = juce::String::fromUTF8 (damagedAudioText);
    return outcome == Outcome::done;
}

bool analyseFile (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                  std::function<bool()> shouldCancel, std::function<void (float)> onProgress)
{
    juce::String ignored;
    return analyseFile (formats, file, result, std::move (shouldCancel), std::move (onProgress), ignored);
}

bool analyseFileOnCallingThread (juce::AudioFormatManager& formats, const juce::File& file, AnalysisResult& result,
                                 std::function<bool()> shouldCancel, std::function<void (float)> onProgress)
{
    OpenFile f;
    juce::String ignored;
    return open (formats, file, f, ignored) &&
           analyseOnCallingThread (f, result, shouldCancel, onProgress) == Outcome::done;
}

} // namespace sx
