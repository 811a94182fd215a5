/*
 * Reads and writes with pread and pwrite at explicit offsets, so the stream position is a member
 * and not the descriptor's own. Written bytes go through writeAt, which checks the length limit
 * first, and a failure sets a flag that nothing here clears. insert replaces a range by shifting
 * the rest of the file with moveTail and then writing the new bytes; removeBlock is built on it.
 * When the file could not be opened, reads come back empty.
 */
#include "platform/CheckedFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace sx
{
namespace
{
    constexpr long chunkSize = 1 << 20;

    // Fills the whole buffer or returns false; reaching the end of the file early counts as
    // failure.
    bool readAt (int fd, long offset, char* data, size_t size)
    {
        while (size > 0)
        {
            const auto n = ::pread (fd, data, size, (off_t)offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            offset += n;
            size -= (size_t)n;
        }
        return true;
    }
} // namespace

CheckedFileStream::CheckedFileStream (const juce::File& file)
    : path (file.getFullPathName().toStdString())
    , fd (::open (path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC))
{
    // Only a regular file: TagLib would "save" into a FIFO and report success.
    struct stat st;
    if (fd.valid() && (::fstat (fd.get(), &st) != 0 || !S_ISREG (st.st_mode)))
        fd.reset();
}

CheckedFileStream::~CheckedFileStream()
{
    if (fd.valid() && !fd.close())
        failed = true;
}

TagLib::FileName CheckedFileStream::name() const
{
    return path.c_str();
}

TagLib::ByteVector CheckedFileStream::readBlock (unsigned long length)
{
    if (!fd.valid())
        return {};

    // A damaged chunk size may ask for gigabytes: never allocate more than the file still holds.
    length = (unsigned long)juce::jmin ((long)length, juce::jmax (0L, this->length() - position));
    if (length == 0)
        return {};

    TagLib::ByteVector data ((unsigned int)length, 0);
    size_t got = 0;
    while (got < length)
    {
        const auto n = ::pread (fd.get(), data.data() + got, length - got, (off_t)(position + (long)got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (size_t)n;
    }
    // An error or an early end leaves fewer bytes than asked for, so the block is cut to what
    // arrived and the position moves by that much.
    data.resize ((unsigned int)got);
    position += (long)got;
    return data;
}

// Refuses only an end past both the limit and the present length, so bytes already in an overlong
// file can still be rewritten. With a limit of 100 and a length of 120, an end of 110 passes and
// 130 fails. A negative limit means none.
bool CheckedFileStream::fitsLimit (long end)
{
    if (lengthLimit >= 0 && end > lengthLimit && end > length())
    {
        failed = true;
        return false;
    }
    return true;
}

// Checks the whole range before the first byte goes out, then loops because pwrite may write less
// than asked. The position is left to the callers.
bool CheckedFileStream::writeAt (long offset, const char* data, size_t size)
{
    if (!fitsLimit (offset + (long)size))
        return false;
    while (size > 0)
    {
        const auto n = ::pwrite (fd.get(), data, size, (off_t)offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            failed = true;
            return false;
        }
        data += n;
        offset += n;
        size -= (size_t)n;
    }
    return true;
}

void CheckedFileStream::writeBlock (const TagLib::ByteVector& data)
{
    if (!fd.valid())
    {
        failed = true;
        return;
    }
    if (writeAt (position, data.data(), data.size()))
        position += (long)data.size();
}

// Moves everything from `from` to the end of the file so that it starts at `to`, in chunks,
// walking backwards when the file grows so that nothing is overwritten before it is read.
bool CheckedFileStream::moveTail (long from, long to)
{
    // Taken once, because length() grows as the backward walk writes past the old end.
    const long end = length();
    if (from == to || from >= end)
        return true;

    std::vector<char> buffer ((size_t)chunkSize);
    if (to > from)
    {
        for (long stop = end; stop > from;)
        {
            const long n = juce::jmin (chunkSize, stop - from);
            if (!readAt (fd.get(), stop - n, buffer.data(), (size_t)n) ||
                !writeAt (stop - n + (to - from), buffer.data(), (size_t)n))
            {
                failed = true;
                return false;
            }
            stop -= n;
        }
        return true;
    }

    // Moving down, each chunk lands below where it was read, so walking forwards never overwrites
    // unread bytes. The leftover bytes at the end are for the caller to cut off.
    for (long start = from; start < end;)
    {
        const long n = juce::jmin (chunkSize, end - start);
        if (!readAt (fd.get(), start, buffer.data(), (size_t)n) ||
            !writeAt (start - (from - to), buffer.data(), (size_t)n))
        {
            failed = true;
            return false;
        }
        start += n;
    }
    return true;
}

void CheckedFileStream::insert (const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
    if (!fd.valid())
    {
        failed = true;
        return;
    }

    // TagLib takes the range from the file's own headers: one that runs past the end comes from a
    // damaged size field (an ID3v2 tag claiming more bytes than the file holds), so nothing is written.
    const auto at = (long)start;
    const auto oldEnd = at + (long)replace;
    if (oldEnd > length())
    {
        failed = true;
        return;
    }
    const auto newEnd = at + (long)data.size();
    // Checked before the tail moves, so a refused insert leaves the file as it was.
    if (!fitsLimit (length() + (newEnd - oldEnd)))
        return;

    // Replacing 100 bytes at 0 with 40 in a file of 1000 moves the tail from 100 to 40 and cuts
    // the file to 940.
    if (newEnd < oldEnd)
    {
        const long shrunk = length() - (oldEnd - newEnd);
        if (!moveTail (oldEnd, newEnd) || ::ftruncate (fd.get(), (off_t)shrunk) != 0)
            failed = true;
    }
    else if (!moveTail (oldEnd, newEnd))
        return;

    // Comes after the move: when the file grows, writing first would overwrite the start of the
    // tail.
    if (writeAt (at, data.data(), data.size()))
        position = newEnd;
}

// An insert of no bytes over the range, so the same range check applies and the position ends at
// start.
void CheckedFileStream::removeBlock (unsigned long start, unsigned long length)
{
    if (length == 0)
        return;
    insert ({}, start, length);
}

void CheckedFileStream::seek (long offset, Position p)
{
    if (p == Current)
        offset += position;
    else if (p == End)
        offset += length();
    // Clamped at zero but not at the end of the file; a read from beyond the end returns nothing.
    position = juce::jmax (0L, offset);
}

// Asks the system each time, so it follows every write and truncation; 0 when the file is not
// open.
long CheckedFileStream::length()
{
    struct stat st;
    return fd.valid() && ::fstat (fd.get(), &st) == 0 ? (long)st.st_size : 0;
}

// ftruncate can also lengthen a file, hence the limit check. The position stays where it was.
void CheckedFileStream::truncate (long length)
{
    if (!fd.valid() || !fitsLimit (length) || ::ftruncate (fd.get(), (off_t)length) != 0)
        failed = true;
}

} // namespace sx
