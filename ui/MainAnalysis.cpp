#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until the analysis command and jobs land.

void Main::analyseTargets() {}

void Main::queueAnalysis (Track&) {}

} // namespace sx::ui
