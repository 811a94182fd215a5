/*
 * Opens real windows, mostly around a fake view, and checks where they appear, what state text
 * they leave behind, how the quit box decides between saving, leaving and staying, and when files
 * handed to the window reach the view. A temporary home is set up before a window is made, because
 * the window reads its state file while starting and writes it when a quit goes through. Box
 * answers and held-back files travel through the message loop, so the cases pump it, either until
 * a condition holds or for a fixed time to show that nothing happens.
 */
#include "app/SondrixApp.h"
#include "platform/WindowMaximise.h"
#include "support/FakeMainView.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// A window around a fake view, with quitting counted instead of done.
struct TestWindow
{
    TestWindow()
        : window (
              [this]
              {
                  // Ownership goes to the window with the returned pointer; the raw copy is usable
                  // only while the window keeps the view.
                  auto view = std::make_unique<sxtest::FakeMainView>();
                  fake = view.get();
                  return view;
              })
    {
        // The lambda holds this, so a TestWindow has to stay at the address where it was built.
        window.quitApplication = [this] { ++quits; };
    }

    // Must stay above window: members are initialised in declaration order, and the factory sets
    // this pointer while window is being constructed. Placed below, the nullptr initialiser would
    // run afterwards and wipe it.
    sxtest::FakeMainView* fake = nullptr;
    SondrixApp::Window window;
    int quits = 0;
};

juce::Rectangle<int> defaultBounds()
{
    // Worked example: a 1366 x 768 user area gives 1326 x 708 at (20, 30), the margins deciding; a
    // 1920 x 1080 one gives 1600 x 1000 at (160, 40), the upper limits deciding.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    return juce::Rectangle<int> (juce::jmin (area.getWidth() - 40, 1600), juce::jmin (area.getHeight() - 60, 1000))
        .withCentre (area.getCentre());
}

juce::AlertWindow* openAlert()
{
    // Null both when nothing is modal and when the topmost modal component is something other than
    // an alert.
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::TextButton* alertButton (juce::AlertWindow& alert, const juce::String& caption)
{
    // The alert's buttons are its direct children, so one level of search is enough; the caption
    // must match exactly.
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == caption)
            return button;
    return nullptr;
}

bool pumpUntilNoBox()
{
    // Waits for modal components of any kind to go. The result is taken before the extra pumping,
    // so it tells whether the box closed within the time limit.
    const bool closed = sxtest::pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
    sxtest::pumpFor (50); // the box's answer arrives as a posted call
    return closed;
}

TEST (Window, WithoutStateItIsCentredAtTheDefaultSize)
{
    sxtest::TempHome home;
    for (const juce::String state : {"", "  \r\n", "kein Zustand"})
    {
        // An entry without text leaves the file absent instead of writing an empty one; blank and
        // unparsable texts are written and must lead to the same default bounds.
        if (state.isNotEmpty())
            SondrixApp::getWindowStateFile().replaceWithText (state);
        TestWindow w;
        EXPECT_EQ (w.window.getBounds(), defaultBounds()) << state.quoted();
        EXPECT_TRUE (w.window.isVisible());
        EXPECT_EQ (w.window.getContentComponent(), w.fake);
        EXPECT_EQ (w.window.getName(), "SONDRIX");
        EXPECT_TRUE (w.window.isUsingNativeTitleBar());
        EXPECT_TRUE (w.window.isResizable());
    }
}

TEST (Window, AStateFileThatIsNoSmallTextFileIsIgnored)
{
    sxtest::TempHome home;
    const auto file = SondrixApp::getWindowStateFile();
    const struct
    {
        const char* what;
        // Reading a FIFO with no writer would block the start, and /dev/zero never reaches an end.
        // The large file begins with a valid state, so default bounds there show that it was
        // turned down for its size, not its text.
        std::function<void()> make;
    } cases[] = {
        {"FIFO", [&] { mkfifo (file.getFullPathName().toRawUTF8(), 0600); }},
        {"link to /dev/zero", [&] { juce::File ("/dev/zero").createSymbolicLink (file, false); }},
        {"large", [&] { file.replaceWithText ("90 70 1400 820" + juce::String::repeatedString (" ", 1 << 20)); }},
    };
    for (const auto& c : cases)
    {
        // The path must be free for the next case: mkfifo fails on an existing name, and the link
        // is made without permission to overwrite.
        file.deleteFile();
        c.make();
        TestWindow w;
        EXPECT_EQ (w.window.getBounds(), defaultBounds()) << c.what;
    }
}

TEST (Window, StateIsWrittenOnQuitAndRestoredOnTheNextStart)
{
    sxtest::TempHome home;
    const juce::Rectangle<int> moved (90, 70, 1400, 820);
    juce::String written;
    {
        TestWindow w;
        w.window.setBounds (moved);
        w.window.closeButtonPressed(); // nothing unsaved: quits at once
        EXPECT_EQ (w.quits, 1);
        written = w.window.getWindowStateAsString();
    }
    const auto file = SondrixApp::getWindowStateFile();
    EXPECT_EQ (file.getParentDirectory(), home.documents().getChildFile ("HARROWDENE/SONDRIX"));
    EXPECT_EQ (file.loadFileAsString(), written); // one line, no terminator, no byte-order mark
    EXPECT_FALSE (written.containsAnyOf ("\r\n"));

    {
        TestWindow w;
        EXPECT_EQ (w.window.getBounds(), moved);
    }

    // With the file gone the next window falls back to the default, which shows that the restored
    // bounds came from this file alone.
    file.deleteFile();
    TestWindow w;
    EXPECT_EQ (w.window.getBounds(), defaultBounds());
}

TEST (Window, StateTexts)
{
    // The maximised flag accompanies the normal bounds and does not replace them, so "fs" with no
    // numbers is refused, as is a width of zero. Trailing words after the four numbers are
    // accepted.
    const struct
    {
        const char* text;
        bool valid;
        juce::Rectangle<int> bounds;
        bool maximised;
    } cases[] = {
        {"90 70 1400 820", true, {90, 70, 1400, 820}, false},
        {"fs 90 70 1400 820", true, {90, 70, 1400, 820}, true},
        {"90 70 1400 820 frame 20 1 5 1", true, {90, 70, 1400, 820}, false}, // as earlier versions wrote it
        {"fs", false, {}, false},
        {"90 70 0 820", false, {}, false},
    };
    for (const auto& c : cases)
    {
        const auto state = WindowState::fromString (c.text);
        ASSERT_EQ (state.has_value(), c.valid) << c.text;
        // A refused text yields an empty optional, which must not be dereferenced below.
        if (!c.valid)
            continue;
        EXPECT_EQ (state->bounds, c.bounds) << c.text;
        EXPECT_EQ (state->maximised, c.maximised) << c.text;
        EXPECT_EQ (WindowState::fromString (state->toString())->bounds, c.bounds) << c.text;
    }
}

TEST (Window, TheQuitBoxAsksBeforeLosingEdits)
{
    sxtest::TempHome home;
    TestWindow w;
    w.fake->unsaved = true;
    w.window.closeButtonPressed();

    auto* alert = openAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Cambios sin guardar");
    ASSERT_EQ (alert->getNumButtons(), 3);
    for (auto* caption : {"Guardar y salir", "Salir sin guardar", "Cancelar"})
        EXPECT_NE (alertButton (*alert, juce::String::fromUTF8 (caption)), nullptr) << caption;
    EXPECT_EQ (w.quits, 0);
    // State is saved as part of quitting, not of asking, so an open box has written nothing yet.
    EXPECT_FALSE (SondrixApp::getWindowStateFile().exists());

    // A second close request while the box is up (Linux sends them) changes nothing.
    w.window.closeButtonPressed();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    EXPECT_EQ (openAlert(), alert);

    // Modal state is shared by the whole process; the box has to be gone, and its answer
    // delivered, before this window is destroyed and another test starts.
    alert->exitModalState (0);
    ASSERT_TRUE (pumpUntilNoBox());
}

TEST (Window, EachAnswerOfTheQuitBox)
{
    struct Case
    {
        const char* button; // empty: dismissed with Escape
        int quitsAfterAnswer;
        int saveCalls;
    };
    // "Guardar y salir" expects one save and no quit yet: the fake notes the request and leaves it
    // pending, and the quit waits for its outcome.
    for (const Case c :
         {Case{"Cancelar", 0, 0}, Case{"", 0, 0}, Case{"Salir sin guardar", 1, 0}, Case{"Guardar y salir", 0, 1}})
    {
        // A fresh home for each answer, or the state file written by one quitting case would be
        // found by the next.
        sxtest::TempHome home;
        TestWindow w;
        w.fake->unsaved = true;
        w.window.closeButtonPressed();
        auto* alert = openAlert();
        ASSERT_NE (alert, nullptr);
        if (juce::String (c.button).isEmpty())
        {
            // Called through Component, whose keyPressed is public; being virtual, it still runs
            // the alert's own key handling.
            static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        }
        else
        {
            auto* button = alertButton (*alert, juce::String::fromUTF8 (c.button));
            ASSERT_NE (button, nullptr);
            // The click is posted, not run here, so nothing has changed until the loop is pumped.
            button->triggerClick();
        }
        ASSERT_TRUE (pumpUntilNoBox()) << c.button;
        EXPECT_EQ (w.quits, c.quitsAfterAnswer) << c.button;
        EXPECT_EQ (w.fake->saveCalls, c.saveCalls) << c.button;
        EXPECT_EQ (SondrixApp::getWindowStateFile().exists(), c.quitsAfterAnswer == 1) << c.button;
    }
}

TEST (Window, TheQuitBoxClosesAndTheQuitGoesOnOnceNothingIsLeftUnsaved)
{
    sxtest::TempHome home;
    TestWindow w;
    w.fake->unsaved = true;
    for (int i = 0; i < 5; ++i) // a burst of quit requests
        w.window.closeButtonPressed();
    ASSERT_NE (openAlert(), nullptr);
    sxtest::pumpFor (600);
    ASSERT_NE (openAlert(), nullptr) << "stays while there is something to lose";
    EXPECT_EQ (w.quits, 0);

    // No button is pressed from here on: the window itself has to notice the change, close the box
    // and quit. Five requests must still end in one quit, and no save may be started.
    w.fake->unsaved = false; // a save started before has finished
    ASSERT_TRUE (pumpUntilNoBox());
    EXPECT_EQ (w.quits, 1);
    EXPECT_EQ (w.fake->saveCalls, 0);
    EXPECT_TRUE (SondrixApp::getWindowStateFile().existsAsFile());
}

TEST (Window, SaveAndQuitQuitsOnlyOnceTheSaveSucceeded)
{
    sxtest::TempHome home;
    TestWindow w;
    w.fake->unsaved = true;

    w.window.handleQuitChoice (1);
    // Choice 1 starts a save and leaves its completion callback in the fake; the test then plays
    // the part of the finished save.
    ASSERT_TRUE (w.fake->pendingSaveDone);
    w.fake->pendingSaveDone (false); // a file failed: stay open
    EXPECT_EQ (w.quits, 0);
    EXPECT_FALSE (SondrixApp::getWindowStateFile().exists());

    // The failed attempt must not block a later one: the same choice starts a new save, and this
    // time the quit follows.
    w.window.handleQuitChoice (1);
    w.fake->pendingSaveDone (true);
    EXPECT_EQ (w.quits, 1);
    EXPECT_TRUE (SondrixApp::getWindowStateFile().exists());
}

TEST (Window, FilesArrivingWhileABoxIsUpWaitUntilItCloses)
{
    sxtest::TempHome home;
    sxtest::TempDir dir;
    const auto first = dir.file ("uno.wav"), second = dir.file ("dos.wav");
    TestWindow w;

    w.window.addFiles ({first});
    ASSERT_EQ (w.fake->added.size(), 1); // nothing open: handed over at once

    // A forwarded launch while a dialog is up must not change the tracks that dialog works on.
    juce::Component dialog;
    // Any modal component holds files back, not just the window's own boxes. It lives on the
    // stack, so it has to leave the modal state before the test ends.
    dialog.enterModalState (false);
    w.window.addFiles ({second});
    w.window.addFiles ({first});
    sxtest::pumpFor (600);
    EXPECT_EQ (w.fake->added.size(), 1);

    dialog.exitModalState (0);
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return w.fake->added.size() == 2; }));
    EXPECT_EQ (w.fake->added[1], (juce::Array<juce::File>{second, first})); // one call, in the order they came
    // Time for a second, mistaken delivery of the same files to show up.
    sxtest::pumpFor (600);
    EXPECT_EQ (w.fake->added.size(), 2);
}

// Under a window manager, which frames the window once it is mapped and may move or resize it then.
class WindowUnderAManager : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no window is tried without
    // a manager.
    void SetUp() override { ASSERT_TRUE (manager.isRunning()) << "openbox is needed (scripts/install-deps.sh)"; }

    static bool isFramed (juce::Component& window)
    {
        // A window without a native peer counts as unframed, so this can be polled from the start.
        auto* peer = window.getPeer();
        return peer != nullptr && peer->getFrameSizeIfPresent();
    }

    static bool isMaximised (juce::Component& window)
    {
        // Needs an existing peer; callers establish that through isFramed first.
        return sx::isWindowMaximised (window.getPeer()->getNativeHandle());
    }

    // Framed, and left alone long enough for any late placement to have happened.
    static bool waitUntilSettled (juce::Component& window)
    {
        const bool framed = sxtest::pumpUntil ([&] { return isFramed (window); }, 20000); // slow under load
        sxtest::pumpFor (800);
        return framed;
    }

    // Constructed before home and destroyed after it, so the manager is up for as long as a test
    // body has windows.
    sxtest::WindowManager manager;
    sxtest::TempHome home;
};

TEST_F (WindowUnderAManager, PositionSizeAndMaximisedStateComeBackLaunchAfterLaunch)
{
    const juce::Rectangle<int> moved (300, 200, 1400, 820);
    {
        TestWindow w;
        ASSERT_TRUE (waitUntilSettled (w.window));
        w.window.setBounds (moved);
        ASSERT_TRUE (sxtest::pumpUntil ([&] { return w.window.getBounds() == moved; }));
        w.window.closeButtonPressed();
    }
    // The second launch starts from what the first one saved, so an error in accounting for the
    // frame adds up: 20 pixels too low would read y = 220, then 240.
    for (int launch = 1; launch <= 2; ++launch) // a window that shrinks or drifts does so on every launch
    {
        TestWindow w;
        ASSERT_TRUE (waitUntilSettled (w.window));
        EXPECT_EQ (w.window.getBounds(), moved) << "launch " << launch;
        w.window.closeButtonPressed();
    }
    EXPECT_EQ (SondrixApp::getWindowStateFile().loadFileAsString(), moved.toString());

    {
        TestWindow w;
        ASSERT_TRUE (waitUntilSettled (w.window));
        sx::requestWindowMaximised (w.window.getPeer()->getNativeHandle(), true);
        ASSERT_TRUE (sxtest::pumpUntil ([&] { return isMaximised (w.window); }));
        sxtest::pumpFor (200);
        w.window.closeButtonPressed();
    }
    // Expected text is "fs 300 200 1400 820": the saved bounds are the ones from before
    // maximising, not the screen-filling ones.
    EXPECT_EQ (SondrixApp::getWindowStateFile().loadFileAsString(), "fs " + moved.toString());

    // Maximised again, and back to the same place and size when the user un-maximises it.
    TestWindow w;
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return isFramed (w.window) && isMaximised (w.window); }, 20000));
    sx::requestWindowMaximised (w.window.getPeer()->getNativeHandle(), false);
    // As long as the maximised launch above: on a loaded machine the manager can take seconds to answer.
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return w.window.getBounds() == moved; }, 20000))
        << w.window.getBounds().toString();
}

TEST_F (WindowUnderAManager, TheMainViewHasTheKeyboardFocusAsSoonAsTheWindowShows)
{
    SondrixApp::Window window; // the real main view, whose key listener holds the shortcuts
    auto* view = window.getMainView();
    ASSERT_NE (view, nullptr);
    // False means that focus on a child does not count; the view itself must hold it.
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return view->hasKeyboardFocus (false); }));
}

} // namespace
