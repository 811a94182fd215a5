/*
 * Lets one process hold an flock and listen on a Unix socket, while a later one connects, writes
 * its text and waits for a one-byte answer. A caller tries becomeFirst, and only where that gives
 * false does sendToFirst have a listener to reach. The text carries no length: the sender shuts
 * down its writing side, and the server takes the end of the stream as the end of the text. The
 * server thread queues the text for the message thread and then answers, so the answer means
 * received, not handled.
 */
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace sx
{

namespace
{
    constexpr size_t maxTextBytes = 1 << 20; // a command line is far smaller; anything bigger is not ours
    constexpr int readTimeoutMs = 2000;
    constexpr char ackByte = '1';

    // No permission bit may be set for group or others: mode 0700 passes, while 0750 fails because
    // 0750 & 077 leaves 050. With followLinks false a symbolic link is refused, since lstat
    // describes the link itself and not the folder behind it.
    bool isPrivateFolder (const juce::File& folder, bool followLinks)
    {
        struct stat st;
        const auto path = folder.getFullPathName().toRawUTF8();
        if ((followLinks ? stat (path, &st) : lstat (path, &st)) != 0)
            return false;
        return S_ISDIR (st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
    }

    // False for an empty path or one that does not fit with its terminating zero. The byte count
    // leaves that zero out, hence >=: with Linux's 108-byte sun_path, 107 bytes fit and 108 do
    // not. The memset supplies the zero that memcpy leaves out.
    bool makeAddress (const juce::File& file, sockaddr_un& address)
    {
        const juce::String path = file.getFullPathName();
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;
        const auto bytes = path.getNumBytesAsUTF8();
        if (path.isEmpty() || bytes >= sizeof (address.sun_path))
            return false;
        std::memcpy (address.sun_path, path.toRawUTF8(), bytes);
        return true;
    }

    // Waits until fd is readable or writable (events), at most until deadline (a millisecond counter value).
    bool waitFor (int fd, short events, juce::uint32 deadline)
    {
        // The time left is worked out anew on each pass, so a wait interrupted by a signal does
        // not start its full time again. A hang-up or socket error also counts as ready; the
        // caller's next read or send then reports it.
        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                return false;
            pollfd p{fd, events, 0};
            const int r = poll (&p, 1, (int)(deadline - now));
            if (r > 0)
                return true;
            if (r == 0 || errno != EINTR)
                return false;
        }
    }

    bool sendAll (int fd, const char* data, size_t size, juce::uint32 deadline)
    {
        while (size > 0)
        {
            if (!waitFor (fd, POLLOUT, deadline))
                return false;
            // Without MSG_NOSIGNAL, a peer that has closed its end would raise SIGPIPE, which ends
            // the process by default. send may take only part of the data, so the loop moves on by
            // what it took.
            const auto n = ::send (fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= (size_t)n;
        }
        return true;
    }

    // Reads until the peer has finished writing. False on a time-out, an error or too much data.
    bool readToEnd (int fd, juce::MemoryBlock& out, juce::uint32 deadline)
    {
        char buffer[4096];
        for (;;)
        {
            if (!waitFor (fd, POLLIN, deadline))
                return false;
            const auto n = ::read (fd, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            // Tested before appending, so out never grows past the limit; exactly 1,048,576 bytes
            // still pass.
            if (out.getSize() + (size_t)n > maxTextBytes)
                return false;
            out.append (buffer, (size_t)n);
        }
    }

    // The kernel supplies these credentials, so the check does not rest on anything the peer
    // writes.
    bool peerIsThisUser (int fd)
    {
        ucred cred{};
        socklen_t length = sizeof (cred);
        return getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
    }
} // namespace

// Accepts one connection at a time on the listening socket and posts what each sender wrote.
class SingleInstance::Server final : public juce::Thread
{
public:
    Server (UniqueFd listeningSocket, std::function<void (const juce::String&)> textHandler)
        : juce::Thread ("SONDRIX instance")
        , fd (std::move (listeningSocket))
        , onText (std::move (textHandler))
    {
        // Started in the body, once fd and onText are set, because run() may use them at once.
        // Both are const, so the thread reads them without a lock.
        startThread();
    }

    ~Server() override
    {
        signalThreadShouldExit();
        // The loop never blocks longer than one read time-out, and no file is written here.
        stopThread (readTimeoutMs + 1000);
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            // The 200 ms limit lets the loop notice a request to exit while nobody connects.
            pollfd p{fd.get(), POLLIN, 0};
            if (poll (&p, 1, 200) <= 0)
                continue;
            const UniqueFd connection (accept4 (fd.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.valid())
                serve (connection.get());
        }
    }

private:
    void serve (int connection)
    {
        juce::MemoryBlock data;
        if (!peerIsThisUser (connection) ||
            !readToEnd (connection, data, juce::Time::getMillisecondCounter() + readTimeoutMs))
            return;

        const auto text = juce::String::fromUTF8 ((const char*)data.getData(), (int)data.getSize());
        // The call may run after this Server is gone, so it carries its own copies of the handler
        // and the text.
        juce::MessageManager::callAsync (
            [handler = onText, text]
            {
                if (handler)
                    handler (text);
            });
        // The result is ignored: the text is already queued, whether or not the sender still
        // listens.
        sendAll (connection, &ackByte, 1, juce::Time::getMillisecondCounter() + readTimeoutMs);
    }

    const UniqueFd fd;
    const std::function<void (const juce::String&)> onText;
};

SingleInstance::SingleInstance (const juce::String& name, const juce::File& folder)
{
    // An empty folder leaves both files empty, which becomeFirst and makeAddress test for.
    if (folder != juce::File())
    {
        lockFile = folder.getChildFile (name + ".lock");
        socketFile = folder.getChildFile (name + ".sock");
    }
}

SingleInstance::~SingleInstance()
{
    if (server != nullptr)
    {
        // The thread stops before the socket file goes. The lock is still held here, as lockHandle
        // closes after this body, so no new first process can have put its own socket at this
        // path.
        server.reset();
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
}

bool SingleInstance::becomeFirst (std::function<void (const juce::String&)> onText)
{
    if (lockFile == juce::File())
        return true;

    // The lock lasts as long as the open descriptor, so a lock file left on disk blocks nobody.
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor and holding the
    // lock after this process ends.
    lockHandle.reset (::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lockHandle.valid())
        return true; // no lock to be had: run on our own rather than refuse to start
    if (flock (lockHandle.get(), LOCK_EX | LOCK_NB) != 0)
    {
        lockHandle.reset();
        return false;
    }

    // Holding the lock, a socket file left here belongs to a process that has ended.
    sockaddr_un address;
    if (!makeAddress (socketFile, address))
        return true;
    ::unlink (address.sun_path);
    UniqueFd fd (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // On failure this process stays first and keeps the lock, but serves nothing.
    if (!fd.valid() || ::bind (fd.get(), (const sockaddr*)&address, sizeof (address)) != 0 ||
        ::listen (fd.get(), 8) != 0)
        return true;
    server = std::make_unique<Server> (std::move (fd), std::move (onText));
    return true;
}

bool SingleInstance::sendToFirst (const juce::String& text, int timeoutMs) const
{
    sockaddr_un address;
    if (!makeAddress (socketFile, address))
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
    // Only connecting is retried; once connected the outcome is final, so a text is not delivered
    // twice. With a 120 ms time-out and instant refusals, tries come at about 0, 50 and 100 ms,
    // and then 150 >= 120 gives up.
    for (;;)
    {
        const UniqueFd fd (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid())
            return false;
        if (::connect (fd.get(), (const sockaddr*)&address, sizeof (address)) == 0)
        {
            char ack = 0;
            // A server that drops the connection closes it without an answer, so read gives 0 and
            // the result is false.
            return sendAll (fd.get(), text.toRawUTF8(), text.getNumBytesAsUTF8(), deadline) &&
                   ::shutdown (fd.get(), SHUT_WR) == 0 && waitFor (fd.get(), POLLIN, deadline) &&
                   ::read (fd.get(), &ack, 1) == 1 && ack == ackByte;
        }
        // The first instance may hold the lock but not yet listen.
        if (juce::Time::getMillisecondCounter() + 50 >= deadline)
            return false;
        juce::Thread::sleep (50);
    }
}

juce::File SingleInstance::privateFolder (const juce::String& name)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtime) && isPrivateFolder (juce::File (runtime), true))
        return juce::File (runtime);

    // mkdir's result is not needed: it fails if the folder exists, and the check after it decides
    // either way. Links are not followed here, because every user can create names in /tmp.
    const juce::File fallback ("/tmp/" + name + "-" + juce::String ((int)getuid()));
    ::mkdir (fallback.getFullPathName().toRawUTF8(), 0700);
    return isPrivateFolder (fallback, false) ? fallback : juce::File();
}

} // namespace sx
