/*
 * Clamps a float buffer in place, rewriting only the samples that fail the limit test.
 */
#include "sheet/SampleRange.h"

#include <cmath>

namespace sx
{

void holdInRange (float* samples, int count, float limit)
{
    // NaN fails every comparison, so the negated test catches it as well; with limit 1, -3 becomes
    // -1.
    for (int i = 0; i < count; ++i)
        if (!(std::abs (samples[i]) <= limit))
            samples[i] = std::isnan (samples[i]) ? 0.0f : std::copysign (limit, samples[i]);
}

} // namespace sx
