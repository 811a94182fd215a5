#pragma once

namespace sx
{

// One second-order IIR section in transposed direct form II, all in double.
// A new section passes its input through unchanged until it is designed.
struct Biquad final
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0; // a0 is normalised to 1
    double s1 = 0.0, s2 = 0.0;

    // The designers set the coefficients only; the state carries on, so a running filter can be redesigned.
    static void makeLowPass (Biquad& section, double sampleRate, double frequency, double q);
    static void makeHighPass (Biquad& section, double sampleRate, double frequency, double q);

    static double process (Biquad& section, double x)
    {
        const double y = section.b0 * x + section.s1;
        section.s1 = section.b1 * x - section.a1 * y + section.s2;
        section.s2 = section.b2 * x - section.a2 * y;
        return y;
    }

    void clearState()
    {
        s1 = 0.0;
        s2 = 0.0;
    }
};

} // namespace sx
