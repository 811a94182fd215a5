/*
 * Plays the client of a Unix stream socket: it sends raw bytes, holds a silent connection open or
 * sends a seeded run of random messages, each over a connection of its own. Apart from that, it
 * asks xdotool whether a window is on the display.
 */
#include "support/SocketSender.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sxtest
{

namespace
{
    int connectTo (const juce::File& socket)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = socket.getFullPathName();
        // The address starts zeroed and the last byte is left alone, so the path stays terminated.
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect (fd, (const sockaddr*)&address, sizeof (address)) != 0)
        {
            ::close (fd);
            return -1;
        }
        return fd;
    }
} // namespace

bool sendRawBytes (const juce::File& socket, const std::string& bytes)
{
    const int fd = connectTo (socket);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        // Without MSG_NOSIGNAL, a receiver that has hung up would end the test process with
        // SIGPIPE instead of failing the send.
        const auto n = ::send (fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            break; // the other end may drop a message before its end
        done += (size_t)n;
    }
    ::shutdown (fd, SHUT_WR);
    // Only the writing side is shut: the receiver sees the end of the message, and its answer can
    // still be read.
    pollfd p{fd, POLLIN, 0};
    char answer = 0;
    // poll also wakes for a hang-up, where read returns 0, so only a byte received counts as an
    // answer.
    const bool answered = poll (&p, 1, 1000) > 0 && ::read (fd, &answer, 1) == 1;
    ::close (fd);
    return answered;
}

IdleConnection::IdleConnection (const juce::File& socket)
    : fd (connectTo (socket))
{
}

IdleConnection::~IdleConnection()
{
    if (fd >= 0)
        ::close (fd);
}

void sendRandomMessages (const juce::File& socket, int count, juce::int64 seed)
{
    juce::Random random (seed);
    for (int i = 0; i < count; ++i)
    {
        std::string bytes ((size_t)random.nextInt ({1, 5001}), '\0');
        for (auto& b : bytes)
            b = (char)random.nextInt (256);
        if (i % 3 == 0)
        {
            // The length goes lowest byte first: 1000 is sent as e8 03 00 00.
            const auto size = (juce::uint32)bytes.size();
            std::string header = "SXI1";
            for (int shift = 0; shift < 32; shift += 8)
                header += (char)((size >> shift) & 0xff);
            bytes = header + bytes;
        }
        sendRawBytes (socket, bytes);
    }
}

bool windowTitled (const juce::String& title)
{
    juce::ChildProcess search;
    return search.start (juce::StringArray ("xdotool", "search", "--name", "^" + title + "$")) &&
           search.readAllProcessOutput().trim().isNotEmpty();
}

} // namespace sxtest
