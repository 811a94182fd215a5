/*
 * Drives the main view with key presses, state changes and timer ticks, then reads captions,
 * footer status and track data to see the effect. The key tests mostly use KeyFixture, which puts
 * the view on the desktop and sends keys through its window, and they are skipped where the
 * display grants no focus. The button tests call refreshButtons() after each change, and two of
 * the timer tests stop the real timer and call timerCallback() themselves.
 */
#include "support/AlsaOutput.h"
#include "support/AudioFixtures.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "ui/insp/FieldRow.h"
#include "ui/player/Player.h"

#include <gtest/gtest.h>

namespace
{

using sxtest::MainFixture;

const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlShift (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

// A main view on the desktop, so that its children can take the keyboard focus and keys travel the real path:
// the focused component first, then its parents and their key listeners.
struct KeyFixture : MainFixture
{
    KeyFixture()
    {
        // Creates the window peer that press() sends its keys through; without this call getPeer()
        // would return null.
        main.addToDesktop (0);
        main.setVisible (true);
    }

    // Asking for the focus can fail, for instance without a window manager, so the result is read
    // back. The false means that a focused child does not count as the component itself.
    bool focus (juce::Component& c)
    {
        c.grabKeyboardFocus();
        return c.hasKeyboardFocus (false);
    }

    // As X11 delivers it: the letter in lower case while Ctrl is held without Shift.
    bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar text = 0)
    {
        // Returns whether some component or listener took the key. The tests rely on this to tell
        // a handled key from one that was let through.
        return main.getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, text));
    }

    bool space (juce::ModifierKeys modifiers = {}) { return press (' ', modifiers, ' '); }
};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, and in a helper that would
// leave the helper but not the test.
#define FOCUS_OR_SKIP(fixture, component)                                                                              \
    if (!(fixture).focus (component))                                                                                  \
    GTEST_SKIP() << "no keyboard focus on this display"

TEST (MainKeys, CtrlZUndoesFromTheTableAndFromTextEditorsItBubblesOutOf)
{
    KeyFixture m;
    m.addTracks ({"/m/a.wav"});
    FOCUS_OR_SKIP (m, m.access.table());

    // The key is taken even when the undo history is empty, and the footer says why nothing
    // happened.
    EXPECT_TRUE (m.press ('z', ctrl));
    EXPECT_EQ (m.access.statusText(), "Nada que deshacer");

    // Records the state before the edit, so it has to come first. Undoing then brings back the
    // empty title.
    m.main.pushUndo();
    m.track (0).data.sheet.fields[sx::Title] = "Cambiado";
    EXPECT_TRUE (m.press ('Z', ctrlShift)); // Shift is not looked at
    EXPECT_EQ (m.track (0).data.sheet.fields[sx::Title], "");
    EXPECT_EQ (m.access.statusText(), "Cambio deshecho");
}

TEST (MainKeys, CtrlSAndCtrlOAreTakenAnywhereButInTheCellEditor)
{
    KeyFixture m;
    m.addTracks ({"/m/a.wav"});
    auto& a = m.access;
    // The casts give the list a single element type, since the components are of different
    // classes.
    for (juce::Component* c : {(juce::Component*)&a.table(), (juce::Component*)&a.searchBox(),
                               (juce::Component*)&a.patternEditor(), (juce::Component*)&m.main})
    {
        FOCUS_OR_SKIP (m, *c);
        // Cleared in each round so that the message left by the previous component cannot satisfy
        // the check.
        a.statusText() = {};
        EXPECT_TRUE (m.press ('s', ctrl));
        EXPECT_EQ (a.statusText(), "No hay cambios por guardar");
        EXPECT_TRUE (m.press ('S', ctrlShift));
        EXPECT_TRUE (m.press ('o', ctrl));
        EXPECT_NE (a.fileChooser(), nullptr);
        a.fileChooser().reset(); // closes the chooser Ctrl+O opened, which would take the next keys
    }

    // The in-cell editor sits in the table and keeps every key to itself.
    a.cellEditor() = std::make_unique<juce::TextEditor>();
    a.table().addAndMakeVisible (*a.cellEditor());
    a.cellEditor()->setBounds (100, 40, 200, 30);
    FOCUS_OR_SKIP (m, *a.cellEditor());
    a.statusText() = {};
    // The same rule tested without the window: the key goes straight to the view, with the table
    // named as the component it came from.
    EXPECT_FALSE (m.main.keyPressed (juce::KeyPress ('S', ctrl, 0), &a.table()));
    EXPECT_FALSE (m.press ('s', ctrl));
    EXPECT_FALSE (m.press ('o', ctrl));
    // The return value is left open, since the editor may use the key for its own undo. What
    // counts is that the status stays empty.
    m.press ('z', ctrl);
    EXPECT_EQ (a.statusText(), ""); // neither a save nor the list's undo
    m.press ('a', ctrl);
    EXPECT_TRUE (m.space());
    // The editor started out empty, so a single blank shows that the space reached it and that the
    // keys before left no text behind.
    EXPECT_EQ (a.cellEditor()->getText(), " ");
}

TEST (MainKeys, CtrlAMarksEveryTrackOnlyFromTheTable)
{
    KeyFixture m;
    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
    auto& a = m.access;
    // The false suppresses the change notification, so the filter is applied by hand in the next
    // line.
    a.searchBox().setText ("b.wav", false);
    m.main.applySearchFilter();
    ASSERT_EQ (a.visibleTracks().size(), 1u);
    // One mark is set beforehand to show later that Ctrl+A does not toggle: this track must still
    // be marked.
    m.track (1).data.marked = true;

    // From a text editor the keys select its text.
    FOCUS_OR_SKIP (m, a.searchBox());
    // Taken, but by the search box, which selects its own text; the tracks stay as they were.
    EXPECT_TRUE (m.press ('a', ctrl));
    EXPECT_EQ (a.searchBox().getHighlightedText(), "b.wav");
    EXPECT_FALSE (m.track (0).data.marked);

    // Focus on the view itself is not the table either.
    FOCUS_OR_SKIP (m, m.main);
    EXPECT_FALSE (m.press ('a', ctrl));
    EXPECT_FALSE (m.track (0).data.marked);

    FOCUS_OR_SKIP (m, a.table());
    EXPECT_TRUE (m.press ('a', ctrl));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE (m.track (i).data.marked) << i; // hidden ones too
    EXPECT_TRUE (m.press ('a', ctrl));              // marks are only ever set
    EXPECT_TRUE (m.track (1).data.marked);
}

TEST (MainKeys, SpaceTogglesPlaybackUnlessATextEditorHasTheFocus)
{
    KeyFixture m;
    m.addTracks ({"/m/a.wav"});
    auto& a = m.access;

    FOCUS_OR_SKIP (m, a.table());
    EXPECT_TRUE (m.space());
    // Only the plain space is a playback key; with Shift or Ctrl nobody takes it.
    EXPECT_FALSE (m.space (shift));
    EXPECT_FALSE (m.space (ctrl));
    FOCUS_OR_SKIP (m, m.main);
    EXPECT_TRUE (m.space());

    // Text editors type the blank.
    m.main.selectRow (0);
    for (auto* editor : {&a.searchBox(), &a.patternEditor(), &a.fieldRows()[sx::Title]->editor})
    {
        // A known text with the caret at its end makes the result exact: "x " means one blank,
        // typed in the right place.
        editor->setText ("x", false);
        editor->moveCaretToEnd();
        FOCUS_OR_SKIP (m, *editor);
        EXPECT_TRUE (m.space());
        EXPECT_EQ (editor->getText(), "x ");
    }
}

TEST (MainKeys, SpaceWithoutAnOutputDeviceSaysSoInTheFooter)
{
    sxtest::AlsaOutput output (sxtest::AlsaOutput::noDevice); // before the player opens its device
    MainFixture m;
    // The fixture can hide the default device but not every sound card, and with a working output
    // the message would not appear.
    if (m.access.player()->hasOutputDevice())
        GTEST_SKIP() << "ALSA found a sound card besides the default";
    sxtest::TempDir dir;
    juce::WavAudioFormat wav;
    const auto file = dir.file ("tema.wav");
    // 22050 samples at 22050 Hz make one second of audio. The file has to be real so that the
    // missing device is the only reason for not playing.
    ASSERT_TRUE (sxtest::writeSignalFile (wav, file, 22050.0, 1, 16, 22050));
    m.addTracks ({file.getFullPathName().toRawUTF8()});

    // Handed to the view directly, so this test needs neither a window nor the focus.
    EXPECT_TRUE (m.main.keyPressed (juce::KeyPress (' ', {}, ' '), &m.main));
    EXPECT_EQ (m.access.statusText(), juce::String ("No hay salida de audio"));
    EXPECT_FALSE (m.access.player()->isPlaying());
}

TEST (MainButtons, CaptionsAndEnabledStatesFollowTheList)
{
    MainFixture m;
    auto& a = m.access;
    m.main.refreshButtons();
    EXPECT_EQ (a.saveButton().getButtonText(), "Guardar todo");
    EXPECT_FALSE (a.saveButton().isEnabled());
    EXPECT_FALSE (a.undoButton().isEnabled());
    EXPECT_EQ (a.exportButton().getButtonText(), juce::String::fromUTF8 ("⇣  EXPORTAR"));
    EXPECT_FALSE (a.exportButton().isEnabled());

    m.addTracks ({"/m/a.wav", "/m/b.wav", "/m/c.wav"});
    // With nothing marked, the selected row is the one export target.
    m.main.selectRow (2);
    m.main.refreshButtons();
    EXPECT_EQ (a.exportButton().getButtonText(), juce::String::fromUTF8 ("⇣  EXPORTAR 1 MASTER")); // the selected one
    EXPECT_TRUE (a.exportButton().isEnabled());

    // Marks take precedence over the selection. Row 2 is still selected and track 0 is now marked,
    // yet the count stays 1 and does not become 2.
    m.track (0).data.marked = true;
    m.main.refreshButtons();
    EXPECT_EQ (a.exportButton().getButtonText(), juce::String::fromUTF8 ("⇣  EXPORTAR 1 MASTER"));
    for (size_t i = 0; i < 3; ++i)
        m.track (i).data.marked = true;
    m.main.refreshButtons();
    EXPECT_EQ (a.exportButton().getButtonText(),
               juce::String::fromUTF8 ("⇣  EXPORTAR 3 MASTERS")); // whatever is selected

    // Two of the three tracks get an edit, the first and the third, which gives the (2) in the
    // caption.
    m.track (0).data.sheet.fields[sx::Title] = "Uno";
    m.track (2).data.readOk = false; // unreadable tracks count too
    m.track (2).data.sheet.fields[sx::Artist] = "Dos";
    // Adds a step to the undo history, which is what enables the undo button.
    m.main.pushUndo();
    m.main.refreshButtons();
    EXPECT_EQ (a.saveButton().getButtonText(), "Guardar todo (2)");
    EXPECT_TRUE (a.saveButton().isEnabled());
    EXPECT_TRUE (a.undoButton().isEnabled());

    a.saving() = true; // a save runs: the count stays, the button waits
    m.main.refreshButtons();
    EXPECT_EQ (a.saveButton().getButtonText(), "Guardar todo (2)");
    EXPECT_FALSE (a.saveButton().isEnabled());

    // During an export the button is hidden but still follows the state.
    a.saving() = false;
    a.exporting() = true;
    a.exportButton().setVisible (false);
    // Three marked tracks less this one leave the 2 in the caption.
    m.track (1).data.marked = false;
    m.main.refreshButtons();
    EXPECT_EQ (a.exportButton().getButtonText(), juce::String::fromUTF8 ("⇣  EXPORTAR 2 MASTERS"));
}

TEST (MainTimer, EveryEighthTickRefreshesTheButtons)
{
    MainFixture m;
    auto& a = m.access;
    m.addTrack ("/m/a.wav").data.sheet.fields[sx::Title] = "Nuevo"; // no refresh of its own
    EXPECT_EQ (a.saveButton().getButtonText(), "Guardar todo");
    a.stopTimer(); // only the ticks below count
    int ticks = 0;
    // The limit of 20 ends the loop if the refresh never comes.
    while (a.saveButton().getButtonText() == "Guardar todo" && ticks < 20)
    {
        m.main.timerCallback();
        ++ticks;
    }
    // At most eight and not exactly eight, because the view's tick counter may already have
    // advanced before the timer was stopped.
    EXPECT_LE (ticks, 8);
    EXPECT_EQ (a.saveButton().getButtonText(), "Guardar todo (1)");
}

TEST (MainTimer, AnExpiredStatusMessageIsClearedAndItsTextKept)
{
    MainFixture m;
    auto& a = m.access;
    a.stopTimer();
    a.statusText() = "Cambio deshecho";
    // A minute ahead, so the tick that follows must leave the message alone.
    a.statusExpiry() = juce::Time::getMillisecondCounter() + 60000;
    m.main.timerCallback();
    EXPECT_NE (a.statusExpiry(), 0u);

    // One millisecond in the past is enough to expire. The tick then resets the expiry to 0, the
    // value for no active message, but leaves the text.
    a.statusExpiry() = juce::Time::getMillisecondCounter() - 1;
    m.main.timerCallback();
    EXPECT_EQ (a.statusExpiry(), 0u);
    EXPECT_EQ (a.statusText(), "Cambio deshecho");
}

TEST (MainTimer, AStatusMessageLivesThreeAndAHalfSeconds)
{
    MainFixture m;
    m.main.showStatus ("Cambio deshecho");
    // The real timer runs in this test. Pumping for 3300 ms stays just under the 3500 ms lifetime,
    // so the message must still be active; after that there are up to 3000 ms more for it to
    // expire.
    sxtest::pumpFor (3300);
    EXPECT_NE (m.access.statusExpiry(), 0u);
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return m.access.statusExpiry() == 0; }, 3000));
}

} // namespace
