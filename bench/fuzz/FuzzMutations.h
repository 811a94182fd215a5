#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace sxfuzz
{

// A number stored in the file that a reader trusts: a size, a count, a dimension, a channel count.
struct NumberField
{
    size_t offset;
    int bytes;      // 2, 3 or 4
    bool bigEndian; // else little-endian
    bool syncsafe;  // ID3v2 sizes: 7 bits a byte
};

// A chunk, box, block or frame, header included, that can be duplicated.
struct Piece
{
    size_t offset, size;
};

struct Structure
{
    std::vector<NumberField> numbers;
    std::vector<Piece> pieces;
    std::vector<size_t> pictures; // where an embedded PNG or JPEG starts
};

// The numbers and pieces of a WAV, AIFF, FLAC, MP3 or M4A file, and of the PNG and JPEG covers inside it.
Structure findStructure (const juce::MemoryBlock& bytes, const juce::String& extension);

// Damages the bytes with one to three of: bit flips, a truncation, a number set to 0 or its largest value
// (or a huge picture size), a duplicated piece, a damaged picture signature. Returns what was done, for the report.
juce::String mutate (juce::MemoryBlock& bytes, const Structure& structure, juce::Random& random);

} // namespace sxfuzz
