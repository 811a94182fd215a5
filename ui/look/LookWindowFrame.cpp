#include "ui/look/Look.h"

#include "ui/look/Palette.h"
#include "ui/look/SharedGfx.h"

namespace sx::ui
{

namespace
{
    constexpr float titleHeight = 12.5f;
    constexpr int crossInset = 8; // the close cross inside its title-bar square
} // namespace

void Look::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int width, int height,
                                       int titleSpaceX, int titleSpaceW, const juce::Image*, bool)
{
    g.setColour (palette::listBackground);
    g.fillRect (0, 0, width, height);
    g.setColour (palette::darkOutline);
    g.fillRect (0, height - 1, width, 1);
    // Centred on the whole bar; the close button's side is left to the button.
    const int side = juce::jmin (titleSpaceX, width - titleSpaceX - titleSpaceW);
    brin::SharedGfx::drawText (g, window.getName(), juce::Rectangle<int> (side, 0, width - 2 * side, height).toFloat(),
                               titleHeight, 1, palette::labelText, juce::Justification::centred, 0.0f);
}

juce::Button* Look::createDocumentWindowButton (int buttonType)
{
    // Only a close button: the dialogs have a fixed size and are never minimised on their own.
    if (buttonType != juce::DocumentWindow::closeButton)
        return nullptr;
    juce::Path cross;
    cross.addLineSegment ({0.0f, 0.0f, 1.0f, 1.0f}, 0.14f);
    cross.addLineSegment ({1.0f, 0.0f, 0.0f, 1.0f}, 0.14f);
    auto* button = new juce::ShapeButton ("close", palette::dimText, palette::brightText, palette::accent);
    button->setShape (cross, false, true, false);
    button->setBorderSize (juce::BorderSize<int> (crossInset));
    return button;
}

void Look::drawResizableWindowBorder (juce::Graphics& g, int width, int height, const juce::BorderSize<int>&,
                                      juce::ResizableWindow&)
{
    g.setColour (palette::borderGrey);
    g.drawRect (0, 0, width, height, 1);
}

} // namespace sx::ui
