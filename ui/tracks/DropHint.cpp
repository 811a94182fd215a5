/*
 * Lends its graphics context to onPaint, so the parent can draw above the table.
 */
#include "ui/tracks/DropHint.h"

namespace sx::ui
{

DropHint::DropHint()
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
}

void DropHint::paint (juce::Graphics& g)
{
    if (onPaint == nullptr)
        return;
    // With this layer at (30, 200), the parent's point (30, 200) lands on its top-left corner.
    g.setOrigin (-getPosition());
    onPaint (g);
}

} // namespace sx::ui
