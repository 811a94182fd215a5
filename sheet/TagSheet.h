#pragma once

#include "sheet/CoverBytes.h"

#include <juce_core/juce_core.h>

#include <array>

namespace sx
{

// Index of a sheet field. Credit templates carry 7, 8, 9, 10, 11 and 13.
enum Field
{
    Title = 0,
    Featuring,
    Artist,
    Album,
    AlbumArtist,
    TrackNumber,
    Date,
    Genre,
    Producer,
    Engineer,
    Composer,
    Copyright,
    Isrc,
    Label,
    Bpm,
    InitialKey,
    Comment
};

constexpr int fieldCount = 17;

// The front cover: encoded JPEG or PNG bytes, shared by every copy. Empty data means no cover.
struct CoverArt
{
    CoverBytes data;
    juce::String mimeType;
};

// The "ficha": everything the user edits about one file.
struct TagSheet
{
    std::array<juce::String, fieldCount> fields;
    int trackTotal = 0;
    CoverArt cover;

    bool operator== (const TagSheet& other) const;
    bool operator!= (const TagSheet& other) const { return !operator== (other); }
};

// Audio properties of one file.
struct AudioInfo
{
    juce::String format;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    int channels = 0;
    int bitrate = 0;
    double lengthSeconds = 0.0;
};

// "WAV", "MP3", "FLAC", "M4A", "AIFF", or empty when the extension is not one of ours.
juce::String formatNameForPath (const juce::String& path);

// mm:ss of a duration, seconds rounded half away from zero; minutes may exceed two digits.
juce::String formatMinutesSeconds (double seconds);

} // namespace sx
