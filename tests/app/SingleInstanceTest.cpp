/*
 * Tests the hand-over between launches: the first instance takes a lock and serves a socket in a
 * private runtime folder, and later ones send it their text and end. The first group runs several
 * instances inside this process, including broken, silent and missing partners. The second group
 * starts the real application through a shell, with this process playing either the running copy
 * or a probe. Received texts arrive through callbacks while messages are pumped, so the tests pump
 * until the expected count is reached before they compare.
 */
#include "platform/SingleInstance.h"
#include "support/MessagePump.h"
#include "support/SocketSender.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A private folder, as the user's runtime folder is.
struct RuntimeFolder
{
    // Mode 0700 is needed because a folder that others may enter is refused, as a test further
    // down shows.
    RuntimeFolder() { chmod (dir.get().getFullPathName().toRawUTF8(), 0700); }
    juce::File get() const { return dir.get(); }
    sxtest::TempDir dir;
};

TEST (SingleInstance, TheFirstServesAndLaterOnesHandTheirTextOver)
{
    RuntimeFolder folder;
    juce::StringArray received;
    {
        // The inner block ends the first instance, so that the second half of the test meets
        // whatever it left in the folder.
        sx::SingleInstance first ("sondrix", folder.get());
        ASSERT_TRUE (first.becomeFirst ([&] (const juce::String& text) { received.add (text); }));

        sx::SingleInstance second ("sondrix", folder.get());
        // An empty callback will do here, since this instance is expected not to serve.
        EXPECT_FALSE (second.becomeFirst ({}));
        EXPECT_TRUE (second.sendToFirst (juce::String::fromUTF8 ("\"/música/a b.wav\" /x"), 3000));
        // An empty text is a valid message and has to arrive as one; the tests further down use it
        // to ask whether an instance still answers.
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
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() == 3; }));
    EXPECT_EQ (received[2], "again");
}

// The header a later launch puts before its text: magic, then the size as 4 bytes little-endian.
std::string header (juce::uint32 size)
{
    // For example, header (10) is "SXI1" followed by the bytes 0a 00 00 00.
    std::string h = "SXI1";
    for (int shift = 0; shift < 32; shift += 8)
        h += (char)((size >> shift) & 0xff);
    return h;
}

TEST (SingleInstance, OnlyWholeMessagesOfTextArriveAndTheRestIsDropped)
{
    RuntimeFolder folder;
    juce::StringArray received;
    sx::SingleInstance first ("sondrix", folder.get());
    ASSERT_TRUE (first.becomeFirst ([&] (const juce::String& text) { received.add (text); }));
    const auto socket = folder.get().getChildFile ("sondrix.sock");

    // The announced sizes matter: "/music/a" has 8 bytes where 10 are announced, and "/m/a.wav"
    // has 8 where 4 are. The NUL case gives its length of 3 explicitly, because a plain literal
    // would end at the NUL. The size 0x7fffffff claims almost 2 GiB with a single byte behind it.
    const struct
    {
        const char* what;
        std::string bytes;
    } dropped[] = {
        {"no header", "/music/a.wav"},
        {"cut short", header (10) + "/music/a"},
        {"more than announced", header (4) + "/m/a.wav"},
        {"not text", header (9) + "Caf\xe9.wav"},
        {"a NUL", header (3) + std::string ("a\0b", 3)},
        {"larger than any command line", header (0x7fffffff) + "x"},
        {"nothing", ""},
    };
    for (const auto& d : dropped)
        EXPECT_FALSE (sxtest::sendRawBytes (socket, d.bytes)) << d.what;
    sxtest::sendRandomMessages (socket, 50, 22);

    sx::SingleInstance later ("sondrix", folder.get());
    // A good message after all the bad ones shows that the instance still serves.
    EXPECT_TRUE (later.sendToFirst (juce::String::fromUTF8 ("\"/música/ok.wav\""), 3000));
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() >= 1; }));
    // The wait above ends with the first arrival; pumping a little longer lets a wrongly accepted
    // message turn up before the lists are compared.
    sxtest::pumpFor (100);
    EXPECT_EQ (received, juce::StringArray (juce::String::fromUTF8 ("\"/música/ok.wav\"")));
}

TEST (SingleInstance, IdleConnectionsHoldNobodyUp)
{
    RuntimeFolder folder;
    juce::StringArray received;
    sx::SingleInstance first ("sondrix", folder.get());
    ASSERT_TRUE (first.becomeFirst ([&] (const juce::String& text) { received.add (text); }));
    std::vector<std::unique_ptr<sxtest::IdleConnection>> idle;
    for (int i = 0; i < 3; ++i)
    {
        // These connect and then stay silent, and they are held in the vector so that they remain
        // open while the real message is sent.
        idle.push_back (std::make_unique<sxtest::IdleConnection> (folder.get().getChildFile ("sondrix.sock")));
        ASSERT_TRUE (idle.back()->connected());
    }
    sx::SingleInstance later ("sondrix", folder.get());
    // The short limit is the point of the test: waiting for the silent connections one after
    // another could use it up.
    EXPECT_TRUE (later.sendToFirst ("/x", 1500));
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() == 1; }));
}

TEST (SingleInstance, SendingFailsWhenNobodyServes)
{
    RuntimeFolder folder;
    sx::SingleInstance lonely ("sondrix", folder.get());
    // Nobody has called becomeFirst in this folder, so sending has to give up and return false.
    EXPECT_FALSE (lonely.sendToFirst ("x", 300));
}

TEST (SingleInstance, OnlyAFolderOfThisUserAloneIsUsed)
{
    // The variable belongs to the whole test process, so its value is kept here and put back at
    // the end for the tests that follow.
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    RuntimeFolder good;
    setenv ("XDG_RUNTIME_DIR", good.get().getFullPathName().toRawUTF8(), 1);
    EXPECT_EQ (sx::SingleInstance::privateFolder ("sondrix-test"), good.get());

    sxtest::TempDir open; // others may enter it
    // Mode 0755 lets other users list and enter the folder, which is enough for it to be turned
    // down.
    chmod (open.get().getFullPathName().toRawUTF8(), 0755);
    setenv ("XDG_RUNTIME_DIR", open.get().getFullPathName().toRawUTF8(), 1);
    const auto fallback = sx::SingleInstance::privateFolder ("sondrix-test");
    EXPECT_NE (fallback, open.get());
    EXPECT_EQ (fallback.getParentDirectory(), juce::File ("/tmp"));
    struct stat st;
    ASSERT_EQ (stat (fallback.getFullPathName().toRawUTF8(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds, leaving
    // access for the owner alone.
    EXPECT_EQ (st.st_mode & 0777, 0700u);
    // The fallback lies in /tmp, outside the temporary folders of this test, so it has to be
    // removed by hand.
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
        // The change of folder makes relative arguments resolve against work. Thanks to exec the
        // child process is the application itself, so waiting, exit code and kill() apply to it
        // and not to a shell. The arguments go in as they are, which lets tests use the shell's
        // own quoting and printf.
        return "cd " + work.get().getFullPathName().quoted ('\'') +
               " && XDG_RUNTIME_DIR=" + runtime.get().getFullPathName().quoted ('\'') + " exec " +
               juce::String (SONDRIX_APP_PATH).quoted ('\'') + " " + args;
    }

    static bool start (juce::ChildProcess& process, const juce::String& script)
    {
        return process.start (juce::StringArray ("/bin/sh", "-c", script), 0);
    }

    // This test process plays the running copy: it serves the socket and keeps what it is sent.
    void serve()
    {
        // Created on demand, because some tests need the real application to be the first instance
        // in this folder.
        first.emplace ("sondrix", runtime.get());
        ASSERT_TRUE (first->becomeFirst ([this] (const juce::String& text) { received.add (text); }));
    }

    // Launches the application with the arguments; it must end, having handed over `messages` messages in all.
    void handOver (const juce::String& args, int messages)
    {
        juce::ChildProcess second;
        ASSERT_TRUE (start (second, launch (args)));
        const bool ended = second.waitForProcessToFinish (20000);
        // A launch that does not end is stopped before the assertion leaves the function, so that
        // no window stays behind.
        if (!ended)
            second.kill(); // it opened a window of its own
        ASSERT_TRUE (ended);
        EXPECT_EQ (second.getExitCode(), 0u);
        // The count covers everything received since the test began, not only this launch.
        ASSERT_TRUE (sxtest::pumpUntil ([&] { return received.size() == messages; }));
    }

    RuntimeFolder runtime;
    sxtest::TempDir work;
    // Declared after runtime and so destroyed before it: the instance stops serving while its
    // folder still exists.
    std::optional<sx::SingleInstance> first;
    juce::StringArray received;
};

TEST_F (TwoLaunches, ASecondLaunchSendsItsPathsMadeAbsoluteAndEnds)
{
    serve();
    // The single quotes are for the shell, which passes on two arguments. Neither path is created
    // in work, so the hand-over does not depend on the files existing.
    handOver ("'a b.wav' Album", 1);
    EXPECT_EQ (received[0],
               work.file ("a b.wav").getFullPathName().quoted() + " " + work.file ("Album").getFullPathName().quoted());
}

TEST_F (TwoLaunches, TheRunningApplicationTakesTheSecondLaunch)
{
    juce::ChildProcess running;
    ASSERT_TRUE (start (running, launch ("")));
    const auto socket = runtime.get().getChildFile ("sondrix.sock");
    // The second launch has to wait for the socket, or it could win the race and become the first
    // instance itself.
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return socket.exists(); }, 20000));

    juce::ChildProcess second;
    ASSERT_TRUE (start (second, launch ("whatever.wav")));
    ASSERT_TRUE (second.waitForProcessToFinish (20000));
    EXPECT_EQ (second.getExitCode(), 0u);

    // The running copy still answers.
    sx::SingleInstance probe ("sondrix", runtime.get());
    EXPECT_FALSE (probe.becomeFirst ({}));
    EXPECT_TRUE (probe.sendToFirst ("", 5000));
    EXPECT_TRUE (running.isRunning());
    running.kill();
}

TEST_F (TwoLaunches, ANameThatIsNotTextStaysBehindAndTheOthersAreHandedOver)
{
    serve();
    // The shell's printf turns octal 351 into the single byte e9, which is not valid UTF-8 here.
    // Two messages are expected: the paths that can be read, then the names that cannot.
    handOver ("\"$(printf 'Caf\\351.wav')\" 'a b.wav'", 2);
    EXPECT_EQ (received[0], work.file ("a b.wav").getFullPathName().quoted());
    // The first line marks the message as a list of names instead of paths; the unreadable byte
    // arrives as the replacement character U+FFFD.
    EXPECT_EQ (received[1], juce::String::fromUTF8 ("nombres-sin-leer\nCaf\xef\xbf\xbd.wav")); // for the window's box
}

TEST_F (TwoLaunches, ASecondLaunchWaitsForABusyFirstInstance)
{
    serve();
    std::vector<std::unique_ptr<sxtest::IdleConnection>> idle;
    for (int i = 0; i < 3; ++i)
        idle.push_back (std::make_unique<sxtest::IdleConnection> (runtime.get().getChildFile ("sondrix.sock")));
    // Unlike the test within one process, this one relies on the limits built into the
    // application's own sending.
    handOver ("'a b.wav'", 1);
}

TEST_F (TwoLaunches, ALaunchWaitsWhileTheLockIsHeldAndServesOnceItIsFree)
{
    // A first instance that holds the lock but has not begun to serve yet, for longer than one attempt lasts.
    const auto lockPath = runtime.get().getChildFile ("sondrix.lock").getFullPathName();
    // O_CLOEXEC keeps the descriptor out of the child. A flock lasts until every copy of its
    // descriptor is closed, so an inherited copy would keep the lock held after the close below.
    int lock = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE (lock, 0);
    ASSERT_EQ (flock (lock, LOCK_EX | LOCK_NB), 0);

    juce::ChildProcess later;
    ASSERT_TRUE (start (later, launch ("")));
    // Four seconds without a socket to connect to: the launch has to keep waiting, neither giving
    // up nor ending.
    sxtest::pumpFor (4000);
    EXPECT_TRUE (later.isRunning());
    ::close (lock); // it ended without serving: the waiting launch is the first now

    const auto socket = runtime.get().getChildFile ("sondrix.sock");
    // The socket can only come from the waiting launch, since this process held the lock without
    // ever serving.
    EXPECT_TRUE (sxtest::pumpUntil ([&] { return socket.exists(); }, 20000));
    sx::SingleInstance probe ("sondrix", runtime.get());
    EXPECT_FALSE (probe.becomeFirst ({}));
    EXPECT_TRUE (probe.sendToFirst ("", 5000));
    later.kill();
}

TEST_F (TwoLaunches, RandomMessagesNeverEndTheWindow)
{
    juce::ChildProcess running;
    ASSERT_TRUE (start (running, launch ("")));
    const auto socket = runtime.get().getChildFile ("sondrix.sock");
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return socket.exists(); }, 20000));

    sxtest::sendRandomMessages (socket, 50, 5000);
    std::string noise (5000, '\0');
    // The fixed seed makes the noise the same in each run, so a failure can be repeated.
    juce::Random random (1);
    for (auto& b : noise)
        b = (char)random.nextInt (256);
    for (const std::string& bytes : {noise, std::string ("/tmp/Caf\xe9.wav"), std::string ("\"/x\" \xca")})
    {
        // Each text goes out twice: bare, where it lacks a valid header, and with a header of the
        // right size, so that it passes the framing and its content has to be judged.
        sxtest::sendRawBytes (socket, bytes);
        sxtest::sendRawBytes (socket, header ((juce::uint32)bytes.size()) + bytes);
    }

    sxtest::pumpFor (2000); // the window has dealt with whatever it took by now
    // The probe shows that the application still holds its place and answers; the check after it
    // shows that the process is alive.
    sx::SingleInstance probe ("sondrix", runtime.get());
    EXPECT_FALSE (probe.becomeFirst ({}));
    EXPECT_TRUE (probe.sendToFirst ("", 5000));
    EXPECT_TRUE (running.isRunning());
    running.kill();
}

// The running window names the arguments that are not text: its own, or those of a later launch.
class NamesThatAreNotText : public TwoLaunches, public testing::WithParamInterface<bool>
{
};

TEST_P (NamesThatAreNotText, AreListedInTheRunningWindow)
{
    // False gives the odd names to the first launch itself; true starts that one without arguments
    // and lets a second launch forward them.
    const bool forwarded = GetParam();
    // Octal 351 and 212 are the bytes e9 and 8a, neither of them valid UTF-8 here, while otro.wav
    // is plain text.
    const auto names = launch ("\"$(printf 'Caf\\351.wav')\" \"$(printf '\\212')\" otro.wav");
    juce::ChildProcess running, second;
    ASSERT_TRUE (start (running, forwarded ? launch ("") : names));
    if (forwarded)
    {
        const auto socket = runtime.get().getChildFile ("sondrix.sock");
        ASSERT_TRUE (sxtest::pumpUntil ([&] { return socket.exists(); }, 20000));
        ASSERT_TRUE (start (second, names));
        const bool ended = second.waitForProcessToFinish (20000);
        if (!ended)
            second.kill();
        // Not a fatal assertion, so the test goes on to the kill() at its end and the running
        // window does not outlive it.
        EXPECT_TRUE (ended);
        EXPECT_EQ (second.getExitCode(), 0u);
    }
    // Both windows have to be there at once: the main one, and the box that tells the user about
    // the names.
    EXPECT_TRUE (sxtest::pumpUntil (
        [] { return sxtest::windowTitled ("SONDRIX") && sxtest::windowTitled ("Algunos archivos no se abrieron"); },
        20000));
    EXPECT_TRUE (running.isRunning());
    running.kill();
}

// Bool() runs the test for false and for true, which are the own and the forwarded case.
INSTANTIATE_TEST_SUITE_P (OwnAndForwarded, NamesThatAreNotText, testing::Bool());

} // namespace
