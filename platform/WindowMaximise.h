#pragma once

namespace sx
{

// The window manager's maximised state of a top-level X11 window, which JUCE 7 does not follow: its own
// full-screen flag stays false when the user maximises with the title bar's button. nativeWindow is the window's
// peer handle. Without a display or a window manager the window is never maximised and requests do nothing.
// Message thread only.
bool isWindowMaximised (void* nativeWindow);

// Asks the window manager to maximise the window in both directions, or to give it its normal size back.
void requestWindowMaximised (void* nativeWindow, bool maximised);

} // namespace sx
