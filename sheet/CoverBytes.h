#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

namespace sx
{

struct CoverBuffer;

// Encoded picture bytes, held once and shared read-only: a copy shares the buffer, so a sheet, its undo
// snapshots and the jobs' copies of it cost a reference, however big the cover. Reads through the MemoryBlock
// calls (getData, getSize, isEmpty, comparison) and from any thread; any writing call (getData on a non-const
// object, setSize, assignment) first gives this object a buffer of its own whenever the current one is shared
// or watched, so a buffer never changes once another holder may rely on it.
class CoverBytes
{
public:
    CoverBytes() = default;
    CoverBytes (juce::MemoryBlock bytes); // implicit, as a MemoryBlock was stored here before
    CoverBytes (const void* data, size_t size);
    CoverBytes& operator= (juce::MemoryBlock bytes);

    const void* getData() const noexcept;
    void* getData(); // for writing: detaches from a shared or watched buffer first
    size_t getSize() const noexcept;
    bool isEmpty() const noexcept { return getSize() == 0; }
    void setSize (size_t newSize, bool initialiseToZero = false);

    const juce::MemoryBlock& getMemoryBlock() const noexcept;
    operator const juce::MemoryBlock&() const noexcept { return getMemoryBlock(); }

    // Equal bytes, compared only when the buffers differ and their sizes match.
    bool operator== (const CoverBytes& other) const noexcept;
    bool operator!= (const CoverBytes& other) const noexcept { return !operator== (other); }

    bool sharesBufferWith (const CoverBytes& other) const noexcept;

    // Follows a buffer without keeping it alive: caches of what was made from the bytes use it to notice when no
    // one holds them any more. A watched buffer is never written again.
    class Watch
    {
    public:
        Watch() = default;
        explicit Watch (const CoverBytes& bytes);
        CoverBytes lock() const; // empty once the buffer is gone
        bool expired() const noexcept { return buffer.expired(); }

    private:
        std::weak_ptr<CoverBuffer> buffer;
    };

private:
    CoverBuffer& writable();

    std::shared_ptr<CoverBuffer> buffer; // null when empty
};

bool operator== (const CoverBytes& a, const juce::MemoryBlock& b) noexcept;
bool operator== (const juce::MemoryBlock& a, const CoverBytes& b) noexcept;
bool operator!= (const CoverBytes& a, const juce::MemoryBlock& b) noexcept;
bool operator!= (const juce::MemoryBlock& a, const CoverBytes& b) noexcept;

} // namespace sx
