#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until search and removal land.

void Main::applySearchFilter() {}

} // namespace sx::ui
