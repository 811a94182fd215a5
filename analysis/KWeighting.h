#pragma once

#include "analysis/Biquad.h"

namespace sx
{

// The two stages of the BS.1770 K-weighting, designed for any sample rate: the head's high shelf,
// then the RLB high pass. Both run through Biquad::process, one pair of sections per channel.
void designKWeightingShelf (Biquad& section, double sampleRate);
void designKWeightingHighPass (Biquad& section, double sampleRate);

} // namespace sx
