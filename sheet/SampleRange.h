#pragma once

namespace sx
{

// Makes float samples safe to encode: NaN becomes silence, and anything beyond +-limit (infinities among it) is
// held at the limit. A damaged float source holds such values; encoders assert on them or turn them into noise.
void holdInRange (float* samples, int count, float limit);

} // namespace sx
