#pragma once

#include <cstddef>
#include <cstdint>

namespace sx
{

constexpr size_t flacStreamInfoSize = 34;

// Makes a FLAC STREAMINFO block (without its block header) describe what a frame header says of itself: its
// channel count and, where the frame gives them, its bits a sample; and allows any block and frame size. The
// decoder refuses every frame whose bits differ from the header's, and frames larger than it claims; a damaged
// header would make the whole file unreadable. The sample rate and length are left as they are. Returns false,
// changing nothing, when the bytes are not a frame header.
bool fitStreamInfoToFrame (uint8_t* streamInfo, const uint8_t* frame, size_t frameSize);

// The samples a FLAC frame holds by its own header; 0 when the bytes are not a frame header.
int flacFrameSamples (const uint8_t* frame, size_t frameSize);

} // namespace sx
