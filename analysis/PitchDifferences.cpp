#include "analysis/PitchDifferences.h"

#include <cstring>

namespace sx
{

#if defined(__GNUC__)

// The eight lags are the lanes of four two-double vectors, so each lag's sum stays in order of j while the
// arithmetic runs four floats or two doubles per instruction.
void pitchDifferences (const float* x, int firstTau, double* out)
{
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef double Doubles __attribute__ ((vector_size (16)));

    // Named accumulators, not an array, so they stay in registers.
    Doubles s0 = {}, s1 = {}, s2 = {}, s3 = {};

    for (int j = 0; j < 256; ++j)
    {
        Floats lower, upper;
        std::memcpy (&lower, x + j + firstTau, sizeof lower);
        std::memcpy (&upper, x + j + firstTau + 4, sizeof upper);

        const Floats here = {x[j], x[j], x[j], x[j]};
        const Floats a = here - lower;
        const Floats b = here - upper;
        const Doubles d0 = {a[0], a[1]}, d1 = {a[2], a[3]}, d2 = {b[0], b[1]}, d3 = {b[2], b[3]};
        s0 += d0 * d0;
        s1 += d1 * d1;
        s2 += d2 * d2;
        s3 += d3 * d3;
    }

    std::memcpy (out, &s0, sizeof s0);
    std::memcpy (out + 2, &s1, sizeof s1);
    std::memcpy (out + 4, &s2, sizeof s2);
    std::memcpy (out + 6, &s3, sizeof s3);
}

#else

void pitchDifferences (const float* x, int firstTau, double* out)
{
    double sum[pitchLagsAtOnce] = {};

    for (int j = 0; j < 256; ++j)
        for (int t = 0; t < pitchLagsAtOnce; ++t)
        {
            const double d = (double)(x[j] - x[j + firstTau + t]);
            sum[t] += d * d;
        }

    std::memcpy (out, sum, sizeof sum);
}

#endif

} // namespace sx
