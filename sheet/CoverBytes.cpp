/*
 * Implements copy-on-write over a shared_ptr: copying a CoverBytes copies only the pointer, and
 * changes to existing bytes go through writable(), which first swaps in a private buffer if
 * another holder or a Watch could see them. Assigning a MemoryBlock builds a new buffer instead.
 * Having no bytes is stored as a null buffer.
 */
#include "sheet/CoverBytes.h"

#include <cstring>

namespace sx
{

struct CoverBuffer
{
    explicit CoverBuffer (juce::MemoryBlock b)
        : bytes (std::move (b))
    {
    }

    juce::MemoryBlock bytes;
    // Set by Watch and never cleared, so a write copies the buffer even after the Watch has gone.
    std::atomic<bool> watched{false};
};

namespace
{
    std::shared_ptr<CoverBuffer> bufferOf (juce::MemoryBlock bytes)
    {
        if (bytes.isEmpty())
            return nullptr;
        return std::make_shared<CoverBuffer> (std::move (bytes));
    }

    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept
    {
        // The size test keeps memcmp away from the null pointers of empty blocks.
        return a.getSize() == b.getSize() &&
               (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }
} // namespace

CoverBytes::CoverBytes (juce::MemoryBlock bytes)
    : buffer (bufferOf (std::move (bytes)))
{
}

CoverBytes::CoverBytes (const void* data, size_t size)
    : buffer (bufferOf (juce::MemoryBlock (data, size)))
{
}

CoverBytes& CoverBytes::operator= (juce::MemoryBlock bytes)
{
    buffer = bufferOf (std::move (bytes));
    return *this;
}

const void* CoverBytes::getData() const noexcept
{
    return getMemoryBlock().getData();
}

// Finish writing before copying or watching this object: a copy made later shares the very buffer
// this pointer leads to.
void* CoverBytes::getData()
{
    if (buffer == nullptr)
        return nullptr;
    return writable().bytes.getData();
}

size_t CoverBytes::getSize() const noexcept
{
    return buffer != nullptr ? buffer->bytes.getSize() : 0;
}

void CoverBytes::setSize (size_t newSize, bool initialiseToZero)
{
    if (newSize == 0)
        buffer = nullptr;
    else
        writable().bytes.setSize (newSize, initialiseToZero);
}

// The reference lasts only while some holder keeps the buffer, so a write or assignment to this
// object may end it.
const juce::MemoryBlock& CoverBytes::getMemoryBlock() const noexcept
{
    static const juce::MemoryBlock none;
    return buffer != nullptr ? buffer->bytes : none;
}

bool CoverBytes::operator== (const CoverBytes& other) const noexcept
{
    return buffer == other.buffer || sameBytes (getMemoryBlock(), other.getMemoryBlock());
}

// Two empty objects compare equal but share nothing, so this is false for them.
bool CoverBytes::sharesBufferWith (const CoverBytes& other) const noexcept
{
    return buffer != nullptr && buffer == other.buffer;
}

// The copy starts unwatched with one holder, so later writes go in place. With two holders, the
// writer gets the copy and the other keeps the old buffer untouched.
CoverBuffer& CoverBytes::writable()
{
    // Only the sole holder of an unwatched buffer may write it in place; use_count cannot rise behind its back,
    // since a new holder has to copy from one that exists.
    if (buffer == nullptr)
        buffer = std::make_shared<CoverBuffer> (juce::MemoryBlock());
    else if (buffer.use_count() > 1 || buffer->watched)
        buffer = std::make_shared<CoverBuffer> (buffer->bytes);
    return *buffer;
}

CoverBytes::Watch::Watch (const CoverBytes& bytes)
    : buffer (bytes.buffer)
{
    // lock() can add a holder without copying from an existing one, so a use_count of 1 is no
    // longer proof enough; the flag makes writable() copy regardless.
    if (bytes.buffer != nullptr)
        bytes.buffer->watched = true;
}

CoverBytes CoverBytes::Watch::lock() const
{
    CoverBytes bytes;
    bytes.buffer = buffer.lock();
    return bytes;
}

bool operator== (const CoverBytes& a, const juce::MemoryBlock& b) noexcept
{
    return sameBytes (a.getMemoryBlock(), b);
}

bool operator== (const juce::MemoryBlock& a, const CoverBytes& b) noexcept
{
    return sameBytes (a, b.getMemoryBlock());
}

bool operator!= (const CoverBytes& a, const juce::MemoryBlock& b) noexcept
{
    return !(a == b);
}

bool operator!= (const juce::MemoryBlock& a, const CoverBytes& b) noexcept
{
    return !(a == b);
}

} // namespace sx
