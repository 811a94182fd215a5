/*
 * Tests signal handling at two levels. The first tests raise signals inside this process and check
 * that they arrive on the message thread and that the earlier handling is restored. The others
 * start the real application through a shell, send it signals by process id and judge it by its
 * exit code, its windows and the files it leaves in the data folder. That works because the child
 * shares this test's temporary home, so settings saved here are the ones it reads.
 */
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "sheet/Settings.h"
#include "support/AudioFixtures.h"
#include "support/MessagePump.h"
#include "support/SocketSender.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <sys/stat.h>

namespace
{

// Ignores the signal for the object's lifetime and checks, on the way out, that whatever took it over meanwhile
// gave that handling back.
struct IgnoredSignal
{
    explicit IgnoredSignal (int s)
        : signal (s)
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        // The handling found here is kept in before, so that the destructor can put it back.
        EXPECT_EQ (sigaction (signal, &ignore, &before), 0) << signal;
    }

    ~IgnoredSignal()
    {
        struct sigaction after = {};
        // One call restores the old action and fetches the one it replaces, which has to be the
        // ignoring set up by the constructor.
        sigaction (signal, &before, &after);
        EXPECT_EQ (after.sa_handler, SIG_IGN) << signal;
    }

    const int signal;
    struct sigaction before = {};
};

TEST (QuitSignals, EachArrivesOnTheMessageThreadAndThePreviousHandlingComesBack)
{
    for (const int signal : sx::QuitSignals::handled)
    {
        // Lives outside the inner block, so the QuitSignals object is gone and has restored the
        // handling by the time this destructor checks it.
        const IgnoredSignal ignored (signal);
        {
            std::vector<int> received;
            bool onMessageThread = false;
            sx::QuitSignals signals (
                [&] (int s)
                {
                    received.push_back (s);
                    onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
                });
            ASSERT_TRUE (signals.isActive());
            raise (signal);
            raise (signal); // two at once: one request
            ASSERT_TRUE (sxtest::pumpUntil ([&] { return !received.empty(); })) << signal;
            // Pumping on gives a second delivery time to show up; without it the check for exactly
            // one entry could pass too early.
            sxtest::pumpFor (30);
            EXPECT_EQ (received, std::vector<int> ({signal}));
            EXPECT_TRUE (onMessageThread);
        }
    }
}

TEST (QuitSignals, SignalsThatAskNothingOfTheProgramEndNothing)
{
    for (const int signal : sx::QuitSignals::harmless)
    {
        const IgnoredSignal ignored (signal);
        {
            sx::QuitSignals signals ([] (int) { ADD_FAILURE() << "no quit request"; });
            struct sigaction now = {};
            // With a null new action, sigaction only reports the current one.
            sigaction (signal, nullptr, &now);
            // A handler of its own: programs started from here get the default back, as they would not after SIG_IGN.
            EXPECT_NE (now.sa_handler, SIG_IGN) << signal;
            EXPECT_NE (now.sa_handler, SIG_DFL) << signal;
            // Under the default action many signals would end the test process here; getting past
            // this line is part of the check.
            raise (signal);
            sxtest::pumpFor (30);
        }
    }
}

// The real application in a process of its own, with a home and a runtime folder of its own.
class QuitSignalsOfTheApplication : public testing::Test
{
protected:
    // The runtime folder has to be closed to other users, or the application would put its socket
    // somewhere else and start() would wait in vain.
    QuitSignalsOfTheApplication() { chmod (runtime.get().getFullPathName().toRawUTF8(), 0700); }

    // Starts it and waits until it serves its single-instance socket, which it opens after taking the signals.
    void start (const juce::String& args = {})
    {
        // The shell writes down its own process id and then becomes the application through exec,
        // which keeps the id. Without exec, send() would signal the shell instead.
        const auto script = "echo $$ > " + pidFile().getFullPathName().quoted ('\'') +
                            " && XDG_RUNTIME_DIR=" + runtime.get().getFullPathName().quoted ('\'') + " exec " +
                            juce::String (SONDRIX_APP_PATH).quoted ('\'') + " " + args;
        ASSERT_TRUE (app.start (juce::StringArray ("/bin/sh", "-c", script), 0));
        const auto socket = runtime.get().getChildFile ("sondrix.sock");
        // Both files are awaited: the socket shows that signals are already handled, and the pid
        // file is what send() reads.
        ASSERT_TRUE (sxtest::pumpUntil ([&] { return socket.exists() && pidFile().existsAsFile(); }, 20000));
    }

    void send (int signal) { ::kill (pidFile().loadFileAsString().trim().getIntValue(), signal); }

    juce::File pidFile() const { return work.file ("pid"); }

    sxtest::TempHome home; // the child's too: it inherits HOME
    sxtest::TempDir runtime, work;
    juce::ChildProcess app;
};

TEST_F (QuitSignalsOfTheApplication, EachTakesTheCloseButtonsRoadWithNothingUnsaved)
{
    for (const int signal : sx::QuitSignals::handled)
    {
        const auto stateFile = sx::getDataFolder().getChildFile ("ventana.txt");
        // Removed before each start, so that finding it afterwards proves that this run wrote it.
        stateFile.deleteFile();
        start();
        send (signal);
        ASSERT_TRUE (app.waitForProcessToFinish (20000)) << signal;
        EXPECT_EQ (app.getExitCode(), 0u) << signal;
        EXPECT_TRUE (stateFile.existsAsFile()) << signal; // written on the way out, not killed on the spot
    }
}

TEST_F (QuitSignalsOfTheApplication, UnsavedEditsBringUpTheQuitBox)
{
    // A default credit template fills the added track's sheet: an unsaved edit from the start.
    sx::CreditTemplate credits;
    // The template's name has to match autoTemplate below, and both are saved before the launch
    // because the child reads them from the shared home.
    credits.name = "Estudio";
    credits.values[sx::Producer] = "Ana";
    sx::saveCreditTemplates ({credits});
    sx::Settings settings;
    settings.autoTemplate = "Estudio";
    settings.save();
    juce::WavAudioFormat wav;
    const auto track = work.file ("tema.wav");
    ASSERT_TRUE (sxtest::writeSignalFile (wav, track, 22050.0, 1, 16, 22050));

    start (track.getFullPathName().quoted ('\''));
    send (SIGTERM);
    EXPECT_TRUE (sxtest::pumpUntil ([] { return sxtest::windowTitled ("Cambios sin guardar"); }, 10000));
    EXPECT_TRUE (app.isRunning());
    // This file is written on the way out, so its absence shows that the application is still
    // waiting for an answer to the box.
    EXPECT_FALSE (sx::getDataFolder().getChildFile ("ventana.txt").exists());
    app.kill();
}

TEST_F (QuitSignalsOfTheApplication, SigpipeAndSigusr1EndNothing)
{
    start();
    for (const int signal : {SIGPIPE, SIGUSR1})
        send (signal);
    sxtest::pumpFor (500);
    ASSERT_TRUE (app.isRunning());
    // A second instance with the same name and folder cannot become first while the application
    // serves, and its empty message has to be answered.
    sx::SingleInstance probe ("sondrix", runtime.get());
    EXPECT_FALSE (probe.becomeFirst ({}));
    EXPECT_TRUE (probe.sendToFirst ("", 5000)) << "the window still answers";

    send (SIGTERM);
    ASSERT_TRUE (app.waitForProcessToFinish (20000));
    EXPECT_EQ (app.getExitCode(), 0u);
}

TEST_F (QuitSignalsOfTheApplication, StartsWhateverItsDataFolderHolds)
{
    const auto folder = sx::getDataFolder();
    // Each entry puts something awkward in place of a data file: very deep nesting can exhaust a
    // recursive parser's stack, /dev/zero never reaches an end, and opening a FIFO for reading
    // blocks until a writer comes.
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    } cases[] = {
        {"nested 100 000 deep",
         [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("[", 100000)); }},
        {"links to /dev/zero", [] (const juce::File& f) { juce::File ("/dev/zero").createSymbolicLink (f, false); }},
        {"FIFOs", [] (const juce::File& f) { mkfifo (f.getFullPathName().toRawUTF8(), 0600); }},
    };
    for (const auto& c : cases)
    {
        for (const char* name : {"ajustes.json", "ventana.txt", "plantillas.json"})
        {
            // Clears what the last case or the last run left under this name; on a link this
            // removes the link, not its target.
            folder.getChildFile (name).deleteFile();
            c.make (folder.getChildFile (name));
        }
        start();
        EXPECT_TRUE (sxtest::pumpUntil ([] { return sxtest::windowTitled ("SONDRIX"); }, 20000)) << c.what;
        // A normal exit with code 0 is asked for as well, since saving on the way out meets the
        // same odd files.
        send (SIGTERM);
        ASSERT_TRUE (app.waitForProcessToFinish (20000)) << c.what;
        EXPECT_EQ (app.getExitCode(), 0u) << c.what;
    }
}

} // namespace
