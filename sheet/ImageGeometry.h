#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// What a FLAC picture block records of its image, read from the PNG or JPEG header alone: the size in pixels,
// the bits per pixel and, for a PNG with a palette, the number of colours. All 0 for anything else.
struct ImageGeometry
{
    int width = 0;
    int height = 0;
    int depth = 0;
    int colours = 0;
};

ImageGeometry imageGeometryOf (const juce::MemoryBlock& bytes);

} // namespace sx
