#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace sxfuzz
{

// One small, real, tagged file to damage: its format's extension and its bytes.
struct Seed
{
    juce::String name;      // "wav16", "mp3", ...
    juce::String extension; // ".wav", ".mp3", ...
    juce::MemoryBlock bytes;
};

// One second of stereo tone and noise as 16-bit WAV, 32-bit float WAV, 16-bit AIFF, FLAC, the program's own
// MP3, two committed M4A files (AAC and ALAC) and a 24-bit three-channel
// WAVE_FORMAT_EXTENSIBLE WAV, each tagged through the program's safe
// save with every field and a PNG or JPEG cover. Built in dir; empty when one cannot be made.
std::vector<Seed> makeSeeds (const juce::File& dir, const juce::File& fixtures);

// The program's own format name of a seed ("WAV", "MP3", ...).
juce::String formatOf (const Seed& seed);

} // namespace sxfuzz
