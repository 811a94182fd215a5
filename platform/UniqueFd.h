#pragma once

#include <unistd.h>

#include <utility>

namespace sx
{

// Owns one POSIX file descriptor and closes it when it goes out of scope. close() reports late write errors (NFS,
// full disks), so code that wrote through the descriptor calls close() itself and checks the answer.
class UniqueFd final
{
public:
    UniqueFd() = default;
    explicit UniqueFd (int descriptor) noexcept
        : fd (descriptor)
    {
    }
    ~UniqueFd() { reset(); }

    UniqueFd (UniqueFd&& other) noexcept
        : fd (other.release())
    {
    }
    UniqueFd& operator= (UniqueFd&& other) noexcept
    {
        if (this != &other)
            reset (other.release());
        return *this;
    }
    UniqueFd (const UniqueFd&) = delete;
    UniqueFd& operator= (const UniqueFd&) = delete;

    int get() const noexcept { return fd; }
    bool valid() const noexcept { return fd >= 0; }

    // Gives up ownership without closing.
    int release() noexcept { return std::exchange (fd, -1); }

    // Closes the descriptor held (if any) and takes `descriptor` instead.
    void reset (int descriptor = -1) noexcept
    {
        const int old = std::exchange (fd, descriptor);
        if (old >= 0)
            ::close (old);
    }

    // Closes now; false when there was nothing to close or close() failed. Never retried after EINTR: on Linux the
    // descriptor is gone either way.
    bool close() noexcept
    {
        const int old = release();
        return old >= 0 && ::close (old) == 0;
    }

private:
    int fd = -1;
};

} // namespace sx
