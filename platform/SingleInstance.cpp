#include "platform/SingleInstance.h"

#include "platform/Utf8Text.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace sx
{

namespace
{
    // A message is its header, magic and the payload's size as 4 bytes little-endian, then exactly that many bytes of
    // UTF-8 text, then the end of the sender's writing. Anything else is not from a later launch and is dropped.
    constexpr char magic[4] = {'S', 'X', 'I', '1'};
    constexpr size_t headerBytes = sizeof (magic) + 4;
    constexpr size_t maxTextBytes = 8 << 20; // a command line the system takes is smaller; anything bigger is not ours
    constexpr int readTimeoutMs = 2000;      // a sender writes its whole message at once
    constexpr size_t maxConnections = 16;    // served side by side, so that idle ones hold nobody up
    constexpr int pollIntervalMs = 200;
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

    juce::MemoryBlock makeMessage (const juce::String& text)
    {
        const auto size = (juce::uint32)text.getNumBytesAsUTF8();
        juce::MemoryOutputStream out;
        out.write (magic, sizeof (magic));
        out.writeInt ((int)size); // little-endian
        out.write (text.toRawUTF8(), size);
        return out.getMemoryBlock();
    }

    // The payload's size once the header has arrived; nothing while it has not, -1 for a header that is not ours.
    std::optional<juce::int64> payloadSize (const juce::MemoryBlock& data)
    {
        if (data.getSize() < headerBytes)
            return std::nullopt;
        if (std::memcmp (data.getData(), magic, sizeof (magic)) != 0)
            return -1;
        const auto size = (juce::uint32)juce::ByteOrder::littleEndianInt (data.begin() + sizeof (magic));
        return size > maxTextBytes ? -1 : (juce::int64)size;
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

// Serves the listening socket on a thread of its own: reads every connection side by side until its sender has
// finished, posts each whole message that checks out, acknowledges it, and drops everything else.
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
        // The loop never blocks longer than one poll interval, and no file is written here.
        stopThread (readTimeoutMs + 1000);
    }

    void run() override
    {
        std::vector<pollfd> polled;
        while (!threadShouldExit())
        {
            dropExpired();
            polled.clear();
            // At the limit, new senders wait in the backlog until a connection ends or times out.
            polled.push_back ({connections.size() < maxConnections ? fd.get() : -1, POLLIN, 0});
            for (const auto& c : connections)
                polled.push_back ({c.socket.get(), POLLIN, 0});
            if (poll (polled.data(), (nfds_t)polled.size(), pollIntervalMs) <= 0)
                continue;

            // Backwards, so that removing a finished connection leaves the indices still to visit in place.
            for (size_t i = connections.size(); i-- > 0;)
                if ((polled[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !readFrom (connections[i]))
                    connections.erase (connections.begin() + (std::ptrdiff_t)i);
            if ((polled[0].revents & POLLIN) != 0)
                acceptOne();
        }
    }

private:
    struct Connection
    {
        UniqueFd socket;
        juce::MemoryBlock data;
        juce::uint32 deadline;
    };

    void acceptOne()
    {
        UniqueFd connection (accept4 (fd.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.valid() && peerIsThisUser (connection.get()))
            connections.push_back ({std::move (connection), {}, juce::Time::getMillisecondCounter() + readTimeoutMs});
    }

    void dropExpired()
    {
        const auto now = juce::Time::getMillisecondCounter();
        connections.erase (std::remove_if (connections.begin(), connections.end(),
                                           [now] (const Connection& c) { return now >= c.deadline; }),
                           connections.end());
    }

    // Reads what has arrived; false once the connection is done with (served or dropped).
    bool readFrom (Connection& c)
    {
        char buffer[4096];
        for (;;)
        {
            const auto n = ::read (c.socket.get(), buffer, sizeof (buffer));
            if (n < 0)
                return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
            if (n == 0)
            {
                serve (c);
                return false;
            }
            c.data.append (buffer, (size_t)n);
            const auto size = payloadSize (c.data);
            if (size && (*size < 0 || c.data.getSize() > headerBytes + (size_t)*size))
                return false; // not ours, or more than it announced
        }
    }

    void serve (Connection& c)
    {
        const auto size = payloadSize (c.data);
        if (!size || *size < 0 || c.data.getSize() != headerBytes + (size_t)*size)
            return; // cut short
        const auto text = utf8Text ((const char*)c.data.getData() + headerBytes, (size_t)*size);
        if (!text)
            return;
        juce::MessageManager::callAsync (
            [handler = onText, t = *text]
            {
                if (handler)
                    handler (t);
            });
        [[maybe_unused]] const auto sent = ::send (c.socket.get(), &ackByte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    const UniqueFd fd;
    const std::function<void (const juce::String&)> onText;
    std::vector<Connection> connections;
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
    if (!fd.valid() || ::bind (fd.get(), (const sockaddr*)&address, sizeof (address)) != 0 ||
        ::listen (fd.get(), (int)maxConnections) != 0)
        return true;
    server = std::make_unique<Server> (std::move (fd), std::move (onText));
    return true;
}

bool SingleInstance::canCarry (const juce::String& text) const
{
    sockaddr_un address;
    return makeAddress (socketFile, address) && (size_t)text.getNumBytesAsUTF8() <= maxTextBytes;
}

bool SingleInstance::sendToFirst (const juce::String& text, int timeoutMs) const
{
    sockaddr_un address;
    if (!canCarry (text) || !makeAddress (socketFile, address))
        return false;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
    for (;;)
    {
        const UniqueFd fd (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!fd.valid())
            return false;
        if (::connect (fd.get(), (const sockaddr*)&address, sizeof (address)) == 0)
        {
            const auto message = makeMessage (text);
            char ack = 0;
            return sendAll (fd.get(), (const char*)message.getData(), message.getSize(), deadline) &&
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
