// Undo memory on real album artwork: 20 FLAC tracks that carry the same 5 MB, 3000 x 3000 PNG front cover are
// added to the main view, then the Title field goes through 60 editing passes as a user makes them (focus the
// editor, type one letter, Return), each of which takes an undo snapshot. Prints the resident memory after adding
// and after the passes, and their ratio. Run under a display (xvfb-run -a build/bench/CoverUndoBench): the main
// view is a real component on screen, since its editors need the keyboard focus.
#include "support/CoverAlbum.h"
#include "ui/insp/FieldRow.h"

namespace
{

constexpr int trackCount = 20;
constexpr int passes = 60;

// Every analysis and every thumbnail of the listed covers is in.
int run (const juce::File& folder)
{
    const auto cover = sxbench::makeAlbumCover (1);
    if (!sxbench::writeAlbum (folder, std::vector<juce::MemoryBlock> (trackCount, cover)))
    {
        std::printf ("could not write the fixtures\n");
        return 1;
    }

    sxbench::ViewOnScreen screen;
    auto& view = screen.view;
    auto& access = screen.access;

    view->addFiles ({folder});
    if (!sxtest::pumpUntil ([&] { return sxbench::listSettled (access); }, 120000))
    {
        std::printf ("the tracks never settled\n");
        return 1;
    }
    view->selectRow (0);
    sxtest::pumpFor (200);
    const double afterAdding = sxbench::residentMegabytes();

    auto& editor = access.fieldRows()[(size_t)sx::Title]->editor;
    for (int pass = 0; pass < passes; ++pass)
    {
        editor.grabKeyboardFocus();
        editor.moveCaretToEnd();
        editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), (juce::juce_wchar) ('a' + pass % 26)));
        sxtest::pumpFor (5);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        sxtest::pumpFor (5);
    }
    sxtest::pumpFor (200);
    const double afterPasses = sxbench::residentMegabytes();

    std::printf ("%d FLAC tracks sharing one %d x %d PNG cover of %.1f MB, %d editing passes of the title\n",
                 trackCount, sxbench::coverSide, sxbench::coverSide, (double)cover.getSize() / (1024.0 * 1024.0),
                 passes);
    std::printf ("  undo snapshots held  : %8d\n", (int)access.undoStack().size());
    std::printf ("  resident after adding: %8.1f MB\n", afterAdding);
    std::printf ("  resident after passes: %8.1f MB\n", afterPasses);
    std::printf ("  ratio                : %8.2f (goal: at most 1.5)\n", afterPasses / afterAdding);
    return 0;
}

} // namespace

int main()
{
    return sxbench::runOnScreen (run);
}
