#include "analysis/FftMagnitudes.h"

#include <cmath>

namespace sx
{

// glibc's hypotf squares and sums in double and rounds the square root once to float, so for finite
// values it equals the expression below, which the compiler vectorises (this file is built without errno
// from sqrt, see CMakeLists.txt). An infinite or NaN part makes the expression NaN where hypotf may give
// infinity; those bins are taken from std::hypot itself.
void fftMagnitudes (const float* __restrict transform, int first, int end, float* __restrict out)
{
    for (int k = first; k < end; ++k)
    {
        const double re = transform[2 * k], im = transform[2 * k + 1];
        out[k] = (float)std::sqrt (re * re + im * im);
    }

    int nans = 0;

    for (int k = first; k < end; ++k)
        nans += out[k] != out[k];

    if (nans > 0)
        for (int k = first; k < end; ++k)
            if (std::isnan (out[k]))
                out[k] = std::hypot (transform[2 * k], transform[2 * k + 1]);
}

} // namespace sx
