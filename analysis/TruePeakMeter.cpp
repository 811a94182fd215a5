#include "analysis/TruePeakMeter.h"

namespace sx
{

TruePeakMeter::TruePeakMeter()
{
    constexpr double pi = 3.141592653589793;

    for (int i = 0; i < phases * tapsPerPhase; ++i)
    {
        const double w = 0.42 - 0.5 * std::cos (2.0 * pi * i / 47.0) + 0.08 * std::cos (4.0 * pi * i / 47.0);
        const double x = (i - 23.5) / 4.0;
        const double s = std::abs (x) < 1e-9 ? 1.0 : std::sin (pi * x) / (pi * x);
        coefficients[i / phases][i % phases] = (float)(w * s);
    }

    std::fill (std::begin (history), std::end (history), 0.0f);
}

} // namespace sx
