#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brin
{
// The process-wide owner of the application's three typefaces (Poppins Regular, Medium and Bold, embedded
// in the program). Every font the application makes and every single-line text it draws goes through here.
// Characters Poppins lacks (arrows, ticks, warning signs...) are drawn from DejaVu Sans when the system
// has it.
class SharedGfx final : public juce::DeletedAtShutdown
{
public:
    ~SharedGfx() override;

    // The instance, created on first use; never delete it.
    static SharedGfx* getInstance();

    static juce::Typeface::Ptr getMediumTypeface();

    // weight 0 (and below) Regular, 1 Medium, 2 and above Bold; height in logical pixels.
    static juce::Font font (float height, int weight);

    // One line of text, shortened with an ellipsis when it does not fit. extraSpacing is added space per
    // character in pixels.
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                          int weight, juce::Colour colour, juce::Justification justification, float extraSpacing);

private:
    SharedGfx();

    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr medium;
    juce::Typeface::Ptr bold;

    JUCE_DECLARE_NON_COPYABLE (SharedGfx)
};
} // namespace brin
