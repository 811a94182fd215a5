#pragma once

#include <vector>

namespace sx
{

// Gated integrated loudness in LUFS from consecutive 100 ms mean squares (channel sums, K-weighted):
// 400 ms blocks overlapping by 75 %, the absolute gate at -70 and the relative gate 10 LU below.
// -100 when no block passes (or fewer than four values exist).
float integratedLoudness (const std::vector<double>& meanSquares100ms);

} // namespace sx
