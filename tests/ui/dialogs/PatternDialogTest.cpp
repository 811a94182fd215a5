/*
 * Drives the pattern dialog through the main view that MainFixture builds, both where it renames
 * files and where it fills tag sheets from file names. A typical test adds tracks, refreshes the
 * view, opens the dialog and finds it again as JUCE's current modal component. Clicks and closing
 * take effect through the message loop, so the tests pump it before they look at the outcome.
 * Tests that rename work on real files in a temporary folder, while those on layout, preview and
 * filling get by with paths that need not exist.
 */
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "support/PatternDialogTestAccess.h"
#include "support/WindowManager.h"
#include "ui/player/Player.h"

#include <gtest/gtest.h>

namespace
{

using sx::ui::PatternDialog;
using sx::ui::PatternDialogTestAccess;
using sxtest::MainFixture;

// Null when nothing is modal, and also while an alert is on top, since an AlertWindow is no
// DialogWindow.
juce::DialogWindow* openWindow()
{
    return dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent());
}

// The dialog is the content component of its window, not the modal component itself, so the lookup
// takes two steps and either may give null.
PatternDialog* openDialog()
{
    auto* window = openWindow();
    return window != nullptr ? dynamic_cast<PatternDialog*> (window->getContentComponent()) : nullptr;
}

// JUCE reports the topmost modal component, so an alert is found here even when another modal
// window lies beneath it.
juce::AlertWindow* openAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

// Closes whatever modal windows are left and lets them be deleted.
void closeModals()
{
    // exitModalState takes the component off the modal stack at once, so each pass finds the next
    // one below and the loop comes to an end.
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (0);
    // JUCE deletes the closed windows from a later message, which needs the loop to run.
    sxtest::pumpFor (50);
}

// Returns a reference that tests keep while they add further tracks and after the dialog has
// changed the track, so they can read the new path and tags straight from it.
sx::Track& addSheetTrack (MainFixture& m, const juce::String& path, const char* n, const char* artist,
                          const char* title)
{
    auto& track = m.addTrack (path, true);
    auto& fields = track.data.sheet.fields;
    fields[sx::TrackNumber] = n;
    fields[sx::Artist] = artist;
    fields[sx::Title] = title;
    // With both sheets equal the track counts as saved. A later check for unsaved changes then
    // reflects what the dialog did and not this setup.
    track.data.fileSheet = track.data.sheet;
    return track;
}

// Tests that add tracks with addSheetTrack call this before they open a dialog.
void refresh (MainFixture& m)
{
    m.main.applySearchFilter();
    m.main.refreshList();
}

// Whether any pixel in the box has (nearly) the colour.
bool hasColour (const juce::Image& image, juce::Rectangle<int> box, juce::Colour colour)
{
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The three channel differences are added up and must stay below 12, which lets
            // slightly blended text pixels count. For the red 229, 72, 77 a pixel of 226, 75, 80
            // is off by 9 and matches. The bright text colour is off by 347, so the two cannot be
            // confused.
            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) +
                    std::abs (p.getBlue() - colour.getBlue()) <
                12)
                return true;
        }
    return false;
}

// Whether anything stands out from the dialog's background in the box.
bool hasInk (const juce::Image& image, juce::Rectangle<int> box)
{
    const juce::Colour background (0xff1a1a1f);
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            // The box must lie inside the image: JUCE returns transparent black for a pixel
            // outside it, which differs from the background by 26 + 26 + 31 = 83 and would count
            // as ink.
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - background.getRed()) + std::abs (p.getGreen() - background.getGreen()) +
                    std::abs (p.getBlue() - background.getBlue()) >
                30)
                return true;
        }
    return false;
}

TEST (PatternDialog, WithoutTargetsTheStatusAsksForMasters)
{
    MainFixture m;
    m.main.openRenameDialog();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (m.access.statusText(), "Primero agrega tus masters");
    // Emptied so that the second check cannot pass on the text left by the first.
    m.access.statusText().clear();
    m.access.fromNameButton().onClick();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (m.access.statusText(), "Primero agrega tus masters");
}

TEST (PatternDialog, OpensAsAModalWindowWithTheStartingPattern)
{
    MainFixture m;
    m.addTracks ({"/m/a.wav"}, true);

    m.access.renameButton().onClick();
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    PatternDialogTestAccess d (*dialog);
    EXPECT_EQ (openWindow()->getName(), "SONDRIX - Renombrar");
    EXPECT_EQ (d.patternEditor().getText(), "{n} - {artista} - {titulo}"); // " (Master)" dropped
    // This is the size of the content alone; the title bar comes on top of it.
    EXPECT_EQ (dialog->getWidth(), 760);
    EXPECT_EQ (dialog->getHeight(), 470);
    // Apply ends at 566 + 170 = 736, which leaves a margin of 24 in the width of 760. Cancel ends
    // at 434 + 120 = 554, 12 pixels before Apply.
    EXPECT_EQ (d.applyButton().getBounds(), juce::Rectangle<int> (566, 412, 170, 40));
    EXPECT_EQ (d.cancelButton().getBounds(), juce::Rectangle<int> (434, 412, 120, 40));
    EXPECT_FALSE (openWindow()->isResizable());
    d.cancelButton().onClick();
    // The first dialog has to be gone before the next one opens, or the lookups below could find
    // the old one.
    sxtest::pumpFor (50);
    EXPECT_EQ (openDialog(), nullptr);

    // A stored pattern shows up in the rename dialog and not in the fill dialog, which still opens
    // with the three-token pattern. When renaming, both trailing suffixes are dropped, not just
    // the last, which leaves "{titulo}".
    m.access.settings().pattern = "{titulo} (Master) (Master)";
    m.access.fromNameButton().onClick();
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (openWindow()->getName(), "SONDRIX - Tags desde nombre");
    EXPECT_EQ (PatternDialogTestAccess (*openDialog()).patternEditor().getText(), "{n} - {artista} - {titulo}");
    closeModals();

    m.main.openRenameDialog();
    EXPECT_EQ (PatternDialogTestAccess (*openDialog()).patternEditor().getText(), "{titulo}");
    closeModals();
}

TEST (PatternDialog, UnderAWindowManagerItHasACloseButtonAndNoOther)
{
    // Declared before the fixture, so the window manager is there before the first window and goes
    // after the last one.
    sxtest::WindowManager manager;
    ASSERT_TRUE (manager.isRunning()) << "openbox is needed (scripts/install-deps.sh)";
    MainFixture m;
    m.addTracks ({"/m/a.wav"}, true);
    m.main.openRenameDialog();
    auto* window = openWindow();
    ASSERT_NE (window, nullptr);

    // A window manager frames a window once it is mapped; openbox puts minimise and maximise buttons on any title
    // bar of its own, whatever a fixed-size window asks for. The dialog's own bar has the close button alone.
    auto* peer = window->getPeer();
    // The frame size is unknown until the window manager has dealt with the window, so an empty
    // value means "not yet" and not "no frame".
    ASSERT_TRUE (sxtest::pumpUntil ([peer] { return (bool)peer->getFrameSizeIfPresent(); }, 20000));
    // A zero border shows that openbox put no frame of its own around the window.
    EXPECT_EQ (*peer->getFrameSizeIfPresent(), juce::BorderSize<int>());
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 470);

    // Its title-bar buttons work while it is the active window, as openbox makes it once mapped.
    ASSERT_TRUE (sxtest::pumpUntil ([window] { return window->isActiveWindow(); }, 20000));
    window->getCloseButton()->triggerClick();
    // The condition looks the dialog up afresh, because the window pointer may dangle once the
    // click has been handled.
    EXPECT_TRUE (sxtest::pumpUntil ([] { return openDialog() == nullptr; }));
}

TEST (PatternDialog, EscapeClosesWithoutApplying)
{
    MainFixture m;
    sxtest::TempDir dir;
    ASSERT_TRUE (dir.file ("a.wav").replaceWithText ("a"));
    addSheetTrack (m, dir.file ("a.wav").getFullPathName(), "1", "Ana", "Luz");
    refresh (m);
    // Together with the file still having its old name, an unchanged undo depth shows that nothing
    // was applied. The sheet would otherwise give the file the name "01 - Ana - Luz.wav".
    const auto undoDepth = m.access.undoStack().size();

    // Also while the pattern editor has the focus.
    for (bool inEditor : {false, true})
    {
        m.main.openRenameDialog();
        juce::Component* window = openWindow(); // its key handling is public as a component
        ASSERT_NE (window, nullptr);
        auto& editor = PatternDialogTestAccess (*openDialog()).patternEditor();
        if (inEditor)
            editor.grabKeyboardFocus();
        const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);
        // JUCE offers a key to the focused component first and passes it on to the parents if it
        // is refused. The test repeats that by hand: the editor must refuse Escape and the window
        // must then take it. If the editor kept the key, the expression would be false without
        // asking the window.
        const bool handled =
            inEditor ? !editor.keyPressed (escape) && window->keyPressed (escape) : window->keyPressed (escape);
        EXPECT_TRUE (handled) << inEditor;
        sxtest::pumpFor (50);
        EXPECT_EQ (openDialog(), nullptr) << inEditor;
    }
    EXPECT_TRUE (dir.file ("a.wav").exists());
    EXPECT_EQ (m.access.undoStack().size(), undoDepth);
}

TEST (PatternDialog, PreviewMarksUnfittingNamesAndStopsAfterTenRows)
{
    MainFixture m;
    // The first name fits the three-token pattern and the second does not, which gives one bright
    // and one red row.
    addSheetTrack (m, "/m/01 - Ana - Luz.wav", "", "", "");
    addSheetTrack (m, "/m/sin patron.wav", "", "", "");
    refresh (m);
    m.main.openTagsFromNameDialog();
    ASSERT_NE (openDialog(), nullptr);

    const juce::Colour red (0xffe5484d), bright (0xfff0f0f5);
    auto shot = openDialog()->createComponentSnapshot (openDialog()->getLocalBounds(), false);
    // Rows are 26 pixels apart: the first starts at 144, the second at 170, the tenth at 144 + 9 *
    // 26 = 378, and the line after it at 404. The boxes from x 384 cover the part of a row where a
    // misfit turns red.
    EXPECT_TRUE (hasColour (shot, {384, 144, 352, 20}, bright));
    EXPECT_FALSE (hasColour (shot, {384, 144, 352, 20}, red));
    EXPECT_TRUE (hasColour (shot, {384, 170, 352, 20}, red));

    // The preview follows the editor.
    PatternDialogTestAccess (*openDialog()).patternEditor().setText ("{titulo}", true);
    shot = openDialog()->createComponentSnapshot (openDialog()->getLocalBounds(), false);
    // A height of 46 spans both rows, 26 + 20. A lone "{titulo}" takes a whole name, so the second
    // row fits now too.
    EXPECT_FALSE (hasColour (shot, {384, 144, 352, 46}, red));
    closeModals();

    // Ten targets fill the list; an eleventh adds the "…" line at y 404.
    const juce::Rectangle<int> ellipsis (24, 404, 300, 20); // left of the buttons
    // Eight more tracks join the two from above, which makes exactly ten.
    for (int i = 2; i < 10; ++i)
        addSheetTrack (m, "/m/" + juce::String (i) + ".wav", "", "", "");
    refresh (m);
    m.main.openRenameDialog();
    shot = openDialog()->createComponentSnapshot (openDialog()->getLocalBounds(), false);
    EXPECT_TRUE (hasInk (shot, {24, 378, 330, 20})); // the tenth row
    EXPECT_FALSE (hasInk (shot, ellipsis));
    closeModals();

    addSheetTrack (m, "/m/10.wav", "", "", "");
    refresh (m);
    m.main.openRenameDialog();
    shot = openDialog()->createComponentSnapshot (openDialog()->getLocalBounds(), false);
    EXPECT_TRUE (hasInk (shot, ellipsis));
    // Nothing follows the ellipsis: the next line would start at 404 + 26 = 430.
    EXPECT_FALSE (hasInk (shot, {24, 430, 300, 10}));
    closeModals();
}

TEST (PatternDialog, RenameMovesTheFilesAndReportsWhatItCouldNot)
{
    MainFixture m;
    sxtest::TempDir dir;
    const auto folder = dir.get().getFullPathName() + "/";
    // Each file holds its own name as its text, so the contents tell later which file ended up
    // under which name.
    for (const char* name : {"a.wav", "b.wav", "c.wav", "02 - Ana - Sol.wav"})
        ASSERT_TRUE (dir.file (name).replaceWithText (name));
    ASSERT_TRUE (dir.file ("03 - Ana - Mar.wav").replaceWithText ("same"));

    // The first two tracks ask for the same new name. The first in the list gets it and the second
    // must stay where it is.
    auto& a = addSheetTrack (m, folder + "a.wav", "1", "Ana", "Luz");
    auto& b = addSheetTrack (m, folder + "b.wav", "1", "Ana", "Luz");
    // Its new name belongs to a file that is on the disk but not in the list, and that file must
    // survive.
    addSheetTrack (m, folder + "c.wav", "2", "Ana", "Sol");
    addSheetTrack (m, folder + "03 - Ana - Mar.wav", "3", "Ana", "Mar"); // already so named: not counted
    addSheetTrack (m, folder + "d.wav", "4", "Ana", "Paz");              // not on the disk
    refresh (m);
    const auto sheetBefore = a.data.sheet;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The player holds the very file that is about to move, and must no longer name the old path
    // afterwards.
    m.access.player()->load (formats, juce::File (folder + "a.wav"), "Luz", "Ana");

    m.main.openRenameDialog();
    ASSERT_NE (openDialog(), nullptr);
    const auto undoDepth = m.access.undoStack().size();
    // triggerClick only posts the click, so the rename runs inside the pumping below. The undo
    // depth therefore has to be taken before it.
    PatternDialogTestAccess (*openDialog()).applyButton().triggerClick();
    ASSERT_TRUE (sxtest::pumpUntil ([] { return openAlert() != nullptr; }));

    // Five tracks, one success: one name is already right, two are taken and one file is missing.
    EXPECT_EQ (m.access.statusText(), "1 archivo(s) renombrados");
    EXPECT_EQ (a.data.path, folder + "01 - Ana - Luz.wav");
    EXPECT_EQ (b.data.path, folder + "b.wav");
    EXPECT_TRUE (a.data.sheet == sheetBefore); // no tag is touched
    // A rename changes the path on the disk right away and leaves the sheet equal to the saved
    // one, so there is nothing to save.
    EXPECT_FALSE (m.main.hasUnsavedChanges());
    EXPECT_EQ (m.access.undoStack().size(), undoDepth + 1);
    EXPECT_NE (m.access.player()->getLoadedFile(), juce::File (folder + "a.wav"));

    EXPECT_EQ (dir.file ("01 - Ana - Luz.wav").loadFileAsString(), "a.wav");
    EXPECT_EQ (dir.file ("b.wav").loadFileAsString(), "b.wav");
    EXPECT_EQ (dir.file ("c.wav").loadFileAsString(), "c.wav");
    EXPECT_EQ (dir.file ("02 - Ana - Sol.wav").loadFileAsString(), "02 - Ana - Sol.wav");

    auto* alert = openAlert();
    EXPECT_EQ (alert->getName(), juce::String::fromUTF8 ("Atención"));
    // Its lines are those of carryOutRenames (PatternPlanTest); JUCE keeps the message text to itself.
    ASSERT_EQ (alert->getNumButtons(), 1);
    juce::StringArray captions;
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            captions.add (button->getButtonText());
    EXPECT_EQ (captions, juce::StringArray ("OK"));
    closeModals();
    EXPECT_EQ (openDialog(), nullptr); // the dialog closed after applying
}

TEST (PatternDialog, FillFromNamesCanBeUndone)
{
    MainFixture m;
    auto& luz = addSheetTrack (m, "/m/01 - Ana - Luz.wav", "9", "Vieja", "Vieja");
    auto& odd = addSheetTrack (m, "/m/otra cosa.wav", "8", "Bea", "Sol");
    refresh (m);

    m.main.openTagsFromNameDialog();
    ASSERT_NE (openDialog(), nullptr);
    openDialog()->apply();
    sxtest::pumpFor (50);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (m.access.statusText(), "1 ficha(s) llenadas desde el nombre");
    // The leading zero of "01" is not carried into the field.
    EXPECT_EQ (luz.data.sheet.fields[sx::TrackNumber], "1");
    EXPECT_EQ (luz.data.sheet.fields[sx::Artist], "Ana");
    EXPECT_EQ (luz.data.sheet.fields[sx::Title], "Luz");
    // This name does not fit the pattern, so its sheet keeps its values and the status counts one
    // sheet, not two.
    EXPECT_EQ (odd.data.sheet.fields[sx::Title], "Sol");
    EXPECT_TRUE (luz.data.hasUnsavedChanges());
    EXPECT_EQ (luz.data.path, "/m/01 - Ana - Luz.wav");

    m.main.undo();
    EXPECT_EQ (luz.data.sheet.fields[sx::TrackNumber], "9");
    EXPECT_EQ (luz.data.sheet.fields[sx::Artist], "Vieja");
    // Undo makes the sheet equal to the saved one again, which clears the unsaved state as well.
    EXPECT_FALSE (m.main.hasUnsavedChanges());
}

TEST (PatternDialog, RenameWaitsWhileASaveRuns)
{
    MainFixture m;
    sxtest::TempDir dir;
    ASSERT_TRUE (dir.file ("a.wav").replaceWithText ("a"));
    auto& a = addSheetTrack (m, dir.file ("a.wav").getFullPathName(), "1", "Ana", "Luz");
    refresh (m);
    const auto waitText = juce::String (PatternDialog::waitForSaveText);

    // The flag stands in for a running save; no file is written here.
    m.access.saving() = true;
    m.main.openRenameDialog();
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (m.access.statusText(), waitText);

    // A save that starts while the dialog is open holds the rename back too; the dialog stays for a retry.
    m.access.saving() = false;
    m.main.openRenameDialog();
    ASSERT_NE (openDialog(), nullptr);
    const auto undoDepth = m.access.undoStack().size();
    m.access.saving() = true;
    openDialog()->apply();
    EXPECT_EQ (m.access.statusText(), waitText);
    EXPECT_TRUE (dir.file ("a.wav").exists());
    EXPECT_EQ (m.access.undoStack().size(), undoDepth);
    ASSERT_NE (openDialog(), nullptr);

    m.access.saving() = false;
    // The same dialog is used again without being reopened, so the refused attempt must have left
    // it able to apply.
    openDialog()->apply();
    EXPECT_EQ (a.data.path, dir.file ("01 - Ana - Luz.wav").getFullPathName());
    EXPECT_TRUE (dir.file ("01 - Ana - Luz.wav").exists());
    closeModals();
}

TEST (PatternDialog, OutlivesTheMainView)
{
    // Held by pointer so that the view can be destroyed in the middle of the test, while its
    // dialog is still open.
    auto m = std::make_unique<MainFixture>();
    sxtest::TempDir dir;
    ASSERT_TRUE (dir.file ("a.wav").replaceWithText ("a"));
    addSheetTrack (*m, dir.file ("a.wav").getFullPathName(), "1", "Ana", "Luz");
    refresh (*m);
    m->main.openRenameDialog();
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);

    m = nullptr;
    // Painting and applying find no view: nothing is renamed and the dialog just closes.
    dialog->createComponentSnapshot (dialog->getLocalBounds(), false);
    // The dialog pointer is valid up to here; the pumping below may delete the dialog, so it is
    // looked up anew afterwards.
    dialog->apply();
    EXPECT_TRUE (dir.file ("a.wav").exists());
    sxtest::pumpFor (50);
    EXPECT_EQ (openDialog(), nullptr);
}

} // namespace
