#pragma once

#include "platform/UniqueFd.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace sx
{

// One running copy per user. The first process takes a lock in the user's private runtime folder and serves a local
// socket beside it; a later process finds the lock taken, hands its text to the first one through the socket and ends.
// JUCE's own forwarding between instances does nothing on Linux, hence this.
class SingleInstance final
{
public:
    // Files are "<name>.lock" and "<name>.sock" in the folder; see privateFolder.
    SingleInstance (const juce::String& name, const juce::File& folder);
    ~SingleInstance();

    // Takes the lock. On success this process is the first: it serves the socket and hands every text it receives to
    // onText on the message thread, and it returns true. Only whole messages that sendToFirst made, of UTF-8 text
    // and at most 8 MB, from a process of this user, are taken; anything else on the socket is dropped unread. False
    // when another process holds the lock. Without a usable folder (an empty File) every process counts as the first
    // and nothing is served.
    bool becomeFirst (std::function<void (const juce::String&)> onText);

    // Whether sendToFirst can carry the text at all: the socket can be addressed and the text is not too large.
    bool canCarry (const juce::String& text) const;

    // Hands text to the first instance and waits until it has taken all of it. Retries while the first instance is
    // still starting; false when none took the text within timeoutMs, or when the text is larger than it takes.
    bool sendToFirst (const juce::String& text, int timeoutMs) const;

    // $XDG_RUNTIME_DIR when it is a folder only this user can reach; otherwise /tmp/<name>-<uid>, created with mode
    // 0700 and checked to be ours. An empty File when neither is safe.
    static juce::File privateFolder (const juce::String& name);

private:
    class Server;

    juce::File lockFile, socketFile;
    UniqueFd lockHandle;
    std::unique_ptr<Server> server;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace sx
