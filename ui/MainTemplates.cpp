#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until the credit templates menu lands.

void Main::showTemplatesMenu() {}

} // namespace sx::ui
