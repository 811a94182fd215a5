#include "ui/Main.h"

namespace sx::ui
{

// Placeholder until inspector editing lands.

void Main::numberTracks() {}

} // namespace sx::ui
