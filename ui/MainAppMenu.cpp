#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until the application menu lands.

void Main::showAppMenu() {}

} // namespace sx::ui
