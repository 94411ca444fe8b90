// The few X11 calls the SDL backend makes on its windows' X windows. Kept in a unit of
// their own because Xlib's macros (Expose, None, Status...) clash with the layer's names.
// Every function does nothing for a window that is not an X11 one.
#pragma once

#include <cstdint>
#include <optional>

struct SDL_Window;

namespace platform::sdl_x11 {

// Asks the window manager (Motif hints) for exactly these frame functions and
// decorations: a title bar with the system menu, a border that resizes when Resizable,
// and the minimise, maximise and close boxes named.
void SetFrameHints(SDL_Window* Window, bool Resizable, bool MinimizeBox, bool MaximizeBox, bool CloseBox);

// Marks Window as belonging to Owner (WM_TRANSIENT_FOR), so that it stays above it.
void SetOwner(SDL_Window* Window, SDL_Window* Owner);

// The X connection SDL reads its events from (the Display*, as an opaque pointer) and
// its file descriptor; false for a window that is not an X11 one.
bool EventConnection(SDL_Window* Window, void*& Display, int& Fd);

// Flushes the connection, reads what the server has sent, and tells whether events
// wait in Xlib's queue (then they are SDL's to pump, not the descriptor's to signal).
bool EventsQueued(void* Display);

// Xft.dpi from the resource database of the X display ($DISPLAY), read over a
// connection of its own that is closed again; none without the resource or the display.
std::optional<int32_t> ResourceDpi();

}  // namespace platform::sdl_x11
