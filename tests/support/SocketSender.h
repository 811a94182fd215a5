#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace sxtest
{

// A process of this user writing whatever it likes to a single-instance socket: sends the bytes, ends its writing
// and waits up to a second for the one-byte answer. True when an answer came.
bool sendRawBytes (const juce::File& socket, const std::string& bytes);

// A connection that says nothing until it is destroyed.
class IdleConnection final
{
public:
    explicit IdleConnection (const juce::File& socket);
    ~IdleConnection();
    bool connected() const { return fd >= 0; }

private:
    int fd = -1;
    JUCE_DECLARE_NON_COPYABLE (IdleConnection)
};

// count messages of random bytes (1 to 5 000 each, from seed), every third one behind a well-formed header.
void sendRandomMessages (const juce::File& socket, int count, juce::int64 seed);

// Whether a top-level window with exactly this title is on the display.
bool windowTitled (const juce::String& title);

} // namespace sxtest
