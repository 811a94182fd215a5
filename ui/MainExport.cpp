#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until export lands.

void Main::startExport() {}

} // namespace sx::ui
