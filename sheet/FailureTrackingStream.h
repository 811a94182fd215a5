#pragma once

#include <juce_core/juce_core.h>

namespace sx
{

// Passes everything to a stream it does not own and sets `failed` when a write or seek comes up short.
// Audio writers write their last block and header only when they are destroyed (which also destroys this
// stream) and say nothing if that fails; the flag outlives them, so the caller still finds out.
class FailureTrackingStream final : public juce::OutputStream
{
public:
    FailureTrackingStream (juce::OutputStream& target, bool& failedFlag)
        : out (target)
        , failed (failedFlag)
    {
    }

    void flush() override { out.flush(); }
    bool setPosition (juce::int64 pos) override { return note (out.setPosition (pos)); }
    juce::int64 getPosition() override { return out.getPosition(); }
    bool write (const void* data, size_t size) override { return note (out.write (data, size)); }

private:
    bool note (bool ok)
    {
        failed = failed || !ok;
        return ok;
    }

    juce::OutputStream& out;
    bool& failed;
};

} // namespace sx
