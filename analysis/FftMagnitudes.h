#pragma once

namespace sx
{

// Magnitudes of bins [first, end) of a transform that juce::dsp::FFT::performRealOnlyForwardTransform left as
// interleaved (re, im) pairs: out[k] = |bin k|, bit for bit what performFrequencyOnlyForwardTransform gives
// (std::abs of a complex float, that is hypotf). out must not overlap the transform.
void fftMagnitudes (const float* transform, int first, int end, float* out);

} // namespace sx
