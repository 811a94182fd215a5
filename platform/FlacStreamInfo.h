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

// The samples a FLAC frame holds by its own header; 0 when the bytes do not start with a whole frame header: one
// whose codes are none the format reserves and whose CRC-8 matches.
int flacFrameSamples (const uint8_t* frame, size_t frameSize);

// True when the bytes are exactly one FLAC frame: a whole header, and a CRC-16 over the frame that matches its
// last two bytes. A damaged frame, or one cut off, fails; a decoder would otherwise turn it into noise.
bool isWholeFlacFrame (const uint8_t* frame, size_t frameSize);

// True when the bytes of a FLAC file ("fLaC", its metadata blocks, then its frames) hold a whole first frame,
// followed by the next frame's header or by the end of the file. Says without decoding that a file holds audio.
bool flacAudioStartsWithWholeFrame (const uint8_t* file, size_t size);

// The samples a FLAC file's frames hold up to the end of its last whole frame, by that frame's own header (its
// frame or sample number, and its block size); a last frame cut short does not count. -1 when no whole frame is
// found near the end. Says how long a file is without trusting its STREAMINFO or scanning every frame.
int64_t flacSamplesByLastFrame (const uint8_t* file, size_t size);

} // namespace sx
