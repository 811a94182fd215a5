#pragma once

#include "sheet/TagSheet.h"

#include <juce_graphics/juce_graphics.h>

namespace sx::ui
{

// Reads an image file as a cover: its bytes unchanged, with the MIME type of what they are. Only PNG and JPEG
// data are taken, since nothing else can be stored under those types, and only pictures that can be decoded at
// full size for cropping. On failure writes the Spanish reason.
bool loadCoverFile (const juce::File& file, CoverArt& cover, juce::String& error);

// Why a picture of more than the decoding budget's pixels is refused.
juce::String coverTooLargeText();

// The image as a JPEG at quality 0.92.
CoverArt encodeCoverJpeg (const juce::Image& image);

// The centred square of the image (the odd pixel goes on the right and bottom), drawn into a new opaque image of
// side x side pixels cleared to black, so transparent pixels come out black.
juce::Image centredSquare (const juce::Image& image, int side);

} // namespace sx::ui
