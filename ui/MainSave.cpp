#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until save all lands.

void Main::saveAll (std::function<void (bool)>) {}

} // namespace sx::ui
