/*
 * Helpers for keys: one brings a 12-value profile to zero mean and unit length, the other pairs
 * keys below 12 with keys from 12 up.
 */
#include "analysis/KeyRelations.h"

#include <cmath>

namespace sx
{

void normaliseProfile (double profile[12])
{
    double mean = 0.0;

    for (int k = 0; k < 12; ++k)
        mean += profile[k];

    mean /= 12.0;
    double sumSquares = 0.0;

    for (int k = 0; k < 12; ++k)
    {
        profile[k] -= mean;
        sumSquares += profile[k] * profile[k];
    }

    const double norm = std::sqrt (sumSquares);

    for (int k = 0; k < 12; ++k)
        profile[k] /= norm;
}

int relativeKey (int key)
{
    // Key 0 gives 21, and 21 gives 0 again.
    if (key < 12)
        return (key + 9) % 12 + 12;

    return (key % 12 + 3) % 12;
}

} // namespace sx
