#include "platform/SmallTextFile.h"

#include "platform/UniqueFd.h"
#include "platform/Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace sx
{

std::optional<juce::String> readSmallTextFile (const juce::File& file, size_t maxBytes)
{
    // Non-blocking, so that opening a FIFO returns at once; the type is then checked on what was opened.
    const UniqueFd fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (!fd.valid() || fstat (fd.get(), &st) != 0 || !S_ISREG (st.st_mode) || (juce::uint64)st.st_size > maxBytes)
        return std::nullopt;

    // The file may grow meanwhile: reading one byte more than allowed is enough to know.
    std::vector<char> bytes ((size_t)st.st_size + 1);
    size_t size = 0;
    while (size <= maxBytes)
    {
        if (size == bytes.size())
            bytes.resize (juce::jmin (bytes.size() * 2, maxBytes + 1));
        const auto n = ::read (fd.get(), bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        size += (size_t)n;
    }
    if (size > maxBytes)
        return std::nullopt;

    const bool hasByteOrderMark = size >= 3 && std::memcmp (bytes.data(), "\xef\xbb\xbf", 3) == 0;
    const size_t skipped = hasByteOrderMark ? 3 : 0;
    return utf8Text (bytes.data() + skipped, size - skipped);
}

} // namespace sx
