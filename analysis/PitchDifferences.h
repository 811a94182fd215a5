#pragma once

namespace sx
{

// The pitch detector's difference function for eight consecutive lags at once:
// out[t] = sum over j = 0..255 of (x[j] - x[j + firstTau + t])^2, each difference taken in float and
// squared and summed in double, in order of j. Reads x[0 .. 255 + firstTau + 7].
constexpr int pitchLagsAtOnce = 8;
void pitchDifferences (const float* x, int firstTau, double* out);

} // namespace sx
