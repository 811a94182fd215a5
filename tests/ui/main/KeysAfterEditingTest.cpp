#include "sheet/TagFile.h"
#include "support/AudioFixtures.h"
#include "support/MainFixture.h"
#include "support/MessagePump.h"
#include "support/WindowManager.h"
#include "ui/insp/FieldRow.h"
#include "ui/tracks/TrackCells.h"

#include <gtest/gtest.h>

namespace
{

const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

// The main view inside a framed window under a window manager, as the application shows it. A key that reaches no
// focused component goes to the window, which hands it to nobody: only keys that reach the view or one of its
// children can be shortcuts.
class KeysAfterEditing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (manager.isRunning()) << "openbox is needed (scripts/install-deps.sh)";
        for (const char* name : {"a.wav", "b.wav"})
        {
            const auto file = dir.file (name);
            juce::WavAudioFormat wav;
            ASSERT_TRUE (sxtest::writeSignalFile (wav, file, 44100.0, 2, 16, 4410));
            auto& track = m.addTrack (file.getFullPathName());
            juce::String error;
            ASSERT_TRUE (sx::readTagSheet (file, track.data.fileSheet, track.data.info, error)) << error;
            track.data.sheet = track.data.fileSheet;
        }
        m.main.applySearchFilter();
        m.main.refreshList();
        m.main.selectRow (0);

        window = std::make_unique<juce::DocumentWindow> ("SONDRIX", juce::Colours::black,
                                                         juce::DocumentWindow::allButtons, true);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (&m.main, true);
        window->setVisible (true);
        waitForSettledFocus();
    }

    // Openbox hands the focus to a new window and back more than once, the later the busier the machine is, and
    // each focus-in that JUCE handles moves the focus into the window, away from whatever the test gave it. So the
    // test starts once JUCE has handled the window's focus-in and the focus has stayed where it put it for a while.
    // The round trip of isFocused() can leave that event in Xlib's queue, which the message loop reads only when
    // more traffic reaches the display's socket: renaming the window brings a property event.
    void waitForSettledFocus()
    {
        constexpr juce::uint32 quietMs = 300;
        const auto name = window->getName();
        const juce::Component* focused = nullptr;
        auto since = juce::Time::getMillisecondCounter();
        int pumps = 0;
        ASSERT_TRUE (sxtest::pumpUntil (
            [&]
            {
                if (++pumps % 20 == 0)
                    window->setName (window->getName() == name ? name + " " : name);
                const auto* now =
                    window->getPeer()->isFocused() ? juce::Component::getCurrentlyFocusedComponent() : nullptr;
                if (now != focused)
                {
                    focused = now;
                    since = juce::Time::getMillisecondCounter();
                }
                return focused != nullptr && window->hasKeyboardFocus (true) &&
                       juce::Time::getMillisecondCounter() - since > quietMs;
            },
            20000));
        window->setName (name);
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();
    }

    // As X11 delivers keys: to the window's peer, which hands them to the focused component and its parents.
    bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar text = 0)
    {
        const bool used = window->getPeer()->handleKeyPress (juce::KeyPress (keyCode, modifiers, text));
        sxtest::pumpFor (30); // the editors answer Return and Escape through posted messages
        return used;
    }

    void type (const juce::String& text)
    {
        for (auto c : text)
            press (c, {}, c);
    }

    // Opens the title cell of the first row, types and ends the edit with the key.
    void editTitleCell (const juce::String& text, int key)
    {
        m.main.editCell (0, sx::ui::titleColumn);
        ASSERT_TRUE (m.access.cellEditor() != nullptr && m.access.cellEditor()->hasKeyboardFocus (false));
        type (text);
        press (key);
        ASSERT_TRUE (sxtest::pumpUntil ([this] { return m.access.cellEditor() == nullptr; }));
    }

    juce::TextEditor& titleRow() { return m.access.fieldRows()[sx::Title]->editor; }

    void saveWithCtrlS()
    {
        EXPECT_TRUE (press ('s', ctrl));
        EXPECT_TRUE (sxtest::pumpUntil ([this] { return !m.access.saving(); }));
    }

    juce::String titleInFile()
    {
        sx::TagSheet sheet;
        sx::AudioInfo info;
        juce::String error;
        sx::readTagSheet (dir.file ("a.wav"), sheet, info, error);
        return sheet.fields[sx::Title];
    }

    const juce::String& title() { return m.track (0).data.sheet.fields[sx::Title]; }

    sxtest::WindowManager manager;
    sxtest::TempDir dir;
    sxtest::MainFixture m;
    std::unique_ptr<juce::DocumentWindow> window;
};

TEST_F (KeysAfterEditing, ShortcutsWorkRightAfterACellEditCloses)
{
    editTitleCell ("Luz", juce::KeyPress::returnKey);
    saveWithCtrlS();
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("1 tema guardado ✓"));
    EXPECT_EQ (titleInFile(), "Luz");

    // Tab ends the edit as Return does, and leaves no button holding the focus.
    editTitleCell ("Mar", juce::KeyPress::tabKey);
    EXPECT_EQ (title(), "Mar");
    EXPECT_TRUE (m.main.hasKeyboardFocus (false));
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_EQ (title(), "Luz");
    EXPECT_EQ (m.access.statusText(), "Cambio deshecho");

    editTitleCell ("Sol", juce::KeyPress::escapeKey);
    EXPECT_EQ (title(), "Luz");
    m.access.statusText().clear();
    EXPECT_TRUE (press ('s', ctrl));
    EXPECT_EQ (m.access.statusText(), "No hay cambios por guardar");
}

TEST_F (KeysAfterEditing, ShortcutsWorkRightAfterReturnOrEscapeInAnInspectorField)
{
    titleRow().grabKeyboardFocus();
    ASSERT_TRUE (titleRow().hasKeyboardFocus (false));
    type ("Sol");
    press (juce::KeyPress::returnKey);
    EXPECT_FALSE (titleRow().hasKeyboardFocus (false));
    saveWithCtrlS();
    EXPECT_EQ (m.access.statusText(), juce::String::fromUTF8 ("1 tema guardado ✓"));
    EXPECT_EQ (titleInFile(), "Sol");

    titleRow().grabKeyboardFocus();
    type ("es");
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (title(), "Soles"); // Escape keeps what was typed
    EXPECT_TRUE (press ('z', ctrl));
    EXPECT_EQ (title(), "Sol");
    EXPECT_EQ (m.access.statusText(), "Cambio deshecho");
}

TEST_F (KeysAfterEditing, FocusTheUserMovedElsewhereStaysThere)
{
    // A click into the search box closes the cell editor; the search box keeps the focus the click gave it.
    m.main.editCell (0, sx::ui::titleColumn);
    auto& search = m.access.searchBox();
    search.grabKeyboardFocus();
    ASSERT_TRUE (sxtest::pumpUntil ([this] { return m.access.cellEditor() == nullptr; }));
    sxtest::pumpFor (50);
    EXPECT_TRUE (search.hasKeyboardFocus (false));

    // Tab from one inspector field goes on to the next one.
    titleRow().grabKeyboardFocus();
    press (juce::KeyPress::tabKey);
    EXPECT_FALSE (m.main.hasKeyboardFocus (false));
    EXPECT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
}

} // namespace
