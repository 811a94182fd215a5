/*
 * Hands tests references to a pattern dialog's own members, so changes reach the dialog itself; it
 * holds only a reference, and the dialog must outlive it.
 */
#pragma once

#include "ui/dialogs/PatternDialog.h"

namespace sx::ui
{

// Reaches the dialog's members from tests.
struct PatternDialogTestAccess
{
    explicit PatternDialogTestAccess (PatternDialog& d)
        : dialog (d)
    {
    }

    auto& main() { return dialog.main; }
    auto& mode() { return dialog.mode; }
    auto& patternEditor() { return dialog.patternEditor; }
    auto& applyButton() { return dialog.applyButton; }
    auto& cancelButton() { return dialog.cancelButton; }

    PatternDialog& dialog;
};

} // namespace sx::ui
