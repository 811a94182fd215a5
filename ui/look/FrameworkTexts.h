#pragma once

namespace sx::ui
{

// JUCE draws some texts of its own (its file browser, the text editor's context menu) through its
// translation table. With no system file chooser on this desktop they would show in English: give them Spanish.
void installSpanishFrameworkTexts();

} // namespace sx::ui
