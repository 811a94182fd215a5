/*
 * Checks how a first copy of the program takes over the texts of later ones. The SingleInstance
 * that becomes first gets each text through its callback while messages are pumped; one that is
 * refused sends its text instead. The plain tests hold both ends in this process, and the
 * TwoLaunches tests put the real application at one end or both. The two ends meet only when they
 * use the same name and the same folder.
 */
#include "platform/SingleInstance.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// A private folder, as the user's runtime folder is.
struct RuntimeFolder
{
    RuntimeFolder() { chmod (dir.get().getFullPathName().toRawUTF8(), 0700); }
    juce::File get() const { return dir.get(); }
    sxtest::TempDir dir;
};

TEST (SingleInstance, TheFirstServesAndLaterOnesHandTheirTextOver)
{
    RuntimeFolder folder;
    juce::StringArray received;
    {
        sx::SingleInstance first ("sondrix", folder.get());
        ASSERT_TRUE (first.becomeFirst ([&] (const juce::String& text) { received.add (text); }));

        sx::SingleInstance second ("sondrix", folder.get());
        EXPECT_FALSE (second.becomeFirst ({}));
        // Both sends must succeed although this thread has not pumped a message since first began
        // to serve. The accented path checks that UTF-8 survives the trip.
        EXPECT_TRUE (second.sendToFirst (juce::String::fromUTF8 ("\"/música/a b.wav\" /x"), 3000));
        // An empty text is still a delivery: it has to reach the callback and be counted.
        EXPECT_TRUE (second.sendToFirst ("", 3000));
        ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() == 2; }));
        EXPECT_EQ (received[0], juce::String::fromUTF8 ("\"/música/a b.wav\" /x"));
        EXPECT_EQ (received[1], "");
    }

    // Once the first has gone, its leftovers do not stop the next one from serving.
    sx::SingleInstance next ("sondrix", folder.get());
    EXPECT_TRUE (next.becomeFirst ([&] (const juce::String& text) { received.add (text); }));
    sx::SingleInstance later ("sondrix", folder.get());
    EXPECT_FALSE (later.becomeFirst ({}));
    EXPECT_TRUE (later.sendToFirst ("again", 3000));
    // received still holds the two texts from the block above, so the new one is the third.
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() == 3; }));
    EXPECT_EQ (received[2], "again");
}

TEST (SingleInstance, SendingFailsWhenNobodyServes)
{
    RuntimeFolder folder;
    sx::SingleInstance lonely ("sondrix", folder.get());
    // Nobody has called becomeFirst in this fresh folder, so there is no one to take the text.
    EXPECT_FALSE (lonely.sendToFirst ("x", 300));
}

TEST (SingleInstance, OnlyAFolderOfThisUserAloneIsUsed)
{
    // The environment belongs to the whole process, so the value is kept and put back at the end
    // for the tests that follow.
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    RuntimeFolder good;
    setenv ("XDG_RUNTIME_DIR", good.get().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (sx::SingleInstance::privateFolder ("sondrix-test"), good.get());

    sxtest::TempDir open; // others may enter it
    chmod (open.get().getFullPathName().toRawUTF8(), 0755);
    setenv ("XDG_RUNTIME_DIR", open.get().getFullPathName().toRawUTF8(), 1);
    const auto fallback = sx::SingleInstance::privateFolder ("sondrix-test");
    // Mode 0755 lets others in, so the folder is passed over for one directly below /tmp, which
    // must exist when the call returns.
    EXPECT_NE (fallback, open.get());
    EXPECT_EQ (fallback.getParentDirectory(), juce::File ("/tmp"));
    struct stat st;
    ASSERT_EQ (stat (fallback.getFullPathName().toRawUTF8(), &st), 0);
    // st_mode also holds the file type; the mask leaves the nine permission bits.
    EXPECT_EQ (st.st_mode & 0777, 0700u);
    // This folder lies outside the temporary ones of the test, so it has to be removed by hand.
    fallback.deleteRecursively();

    if (previous.isEmpty())
        unsetenv ("XDG_RUNTIME_DIR");
    else
        setenv ("XDG_RUNTIME_DIR", previous.toRawUTF8(), 1);
}

// The real application, started twice: the second launch hands its files over and ends without a window.
class TwoLaunches : public testing::Test
{
protected:
    juce::String launch (const juce::String& args) const
    {
        // The cd sets the folder that relative arguments are resolved against, and the shared
        // runtime folder lets two launches meet. args goes into the script as it is, so the caller
        // quotes it for the shell.
        return "cd " + work.get().getFullPathName().quoted ('\'') +
               " && XDG_RUNTIME_DIR=" + runtime.get().getFullPathName().quoted ('\'') + " exec " +
               juce::String (SONDRIX_APP_PATH).quoted ('\'') + " " + args;
    }

    static bool start (juce::ChildProcess& process, const juce::String& script)
    {
        return process.start (juce::StringArray ("/bin/sh", "-c", script), 0);
    }

    RuntimeFolder runtime;
    sxtest::TempDir work;
};

TEST_F (TwoLaunches, ASecondLaunchSendsItsPathsMadeAbsoluteAndEnds)
{
    // This test process plays the running copy.
    juce::StringArray received;
    // Name and folder must be the ones the application uses, or the launch below would find nobody
    // and open its own window.
    sx::SingleInstance first ("sondrix", runtime.get());
    ASSERT_TRUE (first.becomeFirst ([&] (const juce::String& text) { received.add (text); }));

    juce::ChildProcess second;
    ASSERT_TRUE (start (second, launch ("'a b.wav' Album")));
    ASSERT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() == 1; }));
    // Neither name exists in work, yet both arrive: the sender makes paths absolute without
    // dropping missing ones.
    EXPECT_EQ (received[0],
               work.file ("a b.wav").getFullPathName().quoted() + " " + work.file ("Album").getFullPathName().quoted());
}

TEST_F (TwoLaunches, TheRunningApplicationTakesTheSecondLaunch)
{
    juce::ChildProcess running;
    ASSERT_TRUE (start (running, launch ("")));
    const auto socket = runtime.get().getChildFile ("sondrix.sock");
    // Without this wait the second launch could come before the first one serves, and become the
    // first itself.
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return socket.exists(); }, 20000));

    juce::ChildProcess second;
    ASSERT_TRUE (start (second, launch ("whatever.wav")));
    ASSERT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);

    // The running copy still answers.
    sx::SingleInstance probe ("sondrix", runtime.get());
    // Being refused shows that the running copy still holds the place, and the send that follows
    // shows that it still takes texts.
    EXPECT_FALSE (probe.becomeFirst ({}));
    EXPECT_TRUE (probe.sendToFirst ("", 5000));
    EXPECT_TRUE (running.isRunning());
    running.kill();
}

} // namespace
