#include "ui/Main.h"

namespace sx::ui
{

// Placeholders until the export panel lands.

void Main::onExportFormatsChanged() {}

void Main::onExportPatternChanged() {}

void Main::showNameTokenMenu() {}

void Main::chooseExportFolder() {}

} // namespace sx::ui
