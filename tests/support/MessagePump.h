#pragma once

#include <functional>

namespace sxtest
{

// The tests run on the message thread with no dispatch loop of their own (modal loops are off, so JUCE's
// runDispatchLoopUntil is missing). These run the queued messages, timers and posted calls by hand.

// Dispatches messages until done() is true or timeoutMs passed; returns done().
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000);

// Dispatches messages for about ms milliseconds.
void pumpFor (int ms);

} // namespace sxtest
