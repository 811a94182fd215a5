/*
 * Draws a 16 px check box and flips it on mouse down, with the drawing in a free function that
 * works without a component.
 */
#include "ui/widgets/Check.h"

#include "ui/look/Palette.h"

namespace sx::ui
{
void paintCheckBox (juce::Graphics& g, bool ticked, int width, int height)
{
    const float x0 = (float)(width - 16) / 2.0f;
    const float y0 = (float)(height - 16) / 2.0f;

    if (ticked)
    {
        g.setColour (palette::accent);
        g.fillRoundedRectangle (x0, y0, 16.0f, 16.0f, 4.0f);

        juce::Path tick;
        tick.startNewSubPath (x0 + 4.0f, y0 + 8.0f);
        tick.lineTo (x0 + 7.0f, y0 + 11.5f);
        tick.lineTo (x0 + 12.5f, y0 + 4.5f);
        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (palette::controlGrey);
        // The 1.5 px stroke is centred on its outline, so the 0.75 inset puts its outer edge on
        // the ticked box's: 14.5 + 1.5 = 16.
        g.drawRoundedRectangle (x0 + 0.75f, y0 + 0.75f, 14.5f, 14.5f, 4.0f, 1.5f);
    }
}

void Check::paint (juce::Graphics& g)
{
    paintCheckBox (g, ticked, getWidth(), getHeight());
}

void Check::mouseDown (const juce::MouseEvent&)
{
    ticked = !ticked;
    repaint();
    if (onChange)
        onChange();
}
} // namespace sx::ui
