#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until the inspector refresh lands.

void Main::refreshInspector() {}

void Main::refreshInspectorHeader() {}

} // namespace sx::ui
