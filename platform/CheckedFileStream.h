#pragma once

#include "platform/UniqueFd.h"

#include <juce_core/juce_core.h>

#include <taglib/tiostream.h>

#include <string>

namespace sx
{

// A TagLib stream over one file that remembers whether any write failed. TagLib's own file stream
// drops write errors, so a full disk would leave a truncated file behind a successful save.
class CheckedFileStream final : public TagLib::IOStream
{
public:
    explicit CheckedFileStream (const juce::File& file);
    ~CheckedFileStream() override;

    // True once a write, move or truncation came up short, or would have made the file longer than
    // its limit.
    bool writeFailed() const { return failed; }

    // From now on, nothing may make the file longer than this: a write past it fails and writes nothing.
    // A tag writer that trusts a damaged count would otherwise grow the file for as long as it runs.
    void limitLength (long maxLength) { lengthLimit = maxLength; }

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock (unsigned long length) override;
    void writeBlock (const TagLib::ByteVector& data) override;
    void insert (const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock (unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return false; }
    bool isOpen() const override { return fd.valid(); }
    void seek (long offset, Position p = Beginning) override;
    long tell() const override { return position; }
    long length() override;
    void truncate (long length) override;

private:
    bool writeAt (long offset, const char* data, size_t size);
    bool fitsLimit (long end);
    bool moveTail (long from, long to);

    std::string path;
    UniqueFd fd;
    long position = 0;
    bool failed = false;
    long lengthLimit = -1; // none

    JUCE_DECLARE_NON_COPYABLE (CheckedFileStream)
};

} // namespace sx
