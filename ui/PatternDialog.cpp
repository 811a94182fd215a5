#include "ui/PatternDialog.h"

namespace sx::ui
{

// Editor, preview and buttons come with the rename dialog.
PatternDialog::PatternDialog (Main* mainView, bool renameMode)
    : main (mainView)
    , mode (renameMode)
{
}

} // namespace sx::ui
