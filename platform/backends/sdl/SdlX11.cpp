/*
 * Goes past SDL to Xlib to set window-manager properties, expose the X connection for polling and
 * read the desktop's DPI. Calls that take a window first pass through X11Of, which yields SDL's
 * own Display and X window or refuses, so under another driver they change nothing. That
 * connection stays SDL's and is not closed here; the DPI lookup opens and closes its own. Without
 * SDL's X11 support compiled in, stubs take over.
 */
#include "platform/backends/sdl/SdlX11.h"

#include "platform/backends/sdl/XResources.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform::sdl_x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool X11Of(SDL_Window* W, Display*& D, ::Window& X) {
  if (!W) return false;
  SDL_SysWMinfo Info;
  // SDL checks this version against its own and fails the query if it is left unset.
  SDL_VERSION(&Info.version);
  if (!SDL_GetWindowWMInfo(W, &Info) || Info.subsystem != SDL_SYSWM_X11) return false;
  D = Info.info.x11.display;
  X = Info.info.x11.window;
  return D != nullptr && X != 0;
}

// The Motif window-manager hints record (five CARD32s on the wire, longs in Xlib).
constexpr long kHintsFunctions = 1L << 0;
constexpr long kHintsDecorations = 1L << 1;
constexpr long kFuncResize = 1L << 1;
constexpr long kFuncMove = 1L << 2;
constexpr long kFuncMinimize = 1L << 3;
constexpr long kFuncMaximize = 1L << 4;
constexpr long kFuncClose = 1L << 5;
constexpr long kDecorBorder = 1L << 1;
constexpr long kDecorResizeH = 1L << 2;
constexpr long kDecorTitle = 1L << 3;
constexpr long kDecorMenu = 1L << 4;
constexpr long kDecorMinimize = 1L << 5;
constexpr long kDecorMaximize = 1L << 6;

}  // namespace

void SetFrameHints(SDL_Window* Window, bool Resizable, bool MinimizeBox, bool MaximizeBox, bool CloseBox) {
  Display* D;
  ::Window X;
  if (!X11Of(Window, D, X)) return;
  long Functions = kFuncMove;
  long Decorations = kDecorBorder | kDecorTitle;
  if (Resizable) {
    Functions |= kFuncResize;
    Decorations |= kDecorResizeH;
  }
  if (MinimizeBox) {
    Functions |= kFuncMinimize;
    Decorations |= kDecorMinimize;
  }
  if (MaximizeBox) {
    Functions |= kFuncMaximize;
    Decorations |= kDecorMaximize;
  }
  if (CloseBox) {
    Functions |= kFuncClose;
    Decorations |= kDecorMenu;
  }
  // A fixed-size window with only a close box gives {3, 36, 26, 0, 0}: move and close, then
  // border, title and menu.
  long Hints[5] = {kHintsFunctions | kHintsDecorations, Functions, Decorations, 0, 0};
  const Atom A = XInternAtom(D, "_MOTIF_WM_HINTS", False);
  XChangeProperty(D, X, A, A, 32, PropModeReplace, reinterpret_cast<unsigned char*>(Hints), 5);
  // Without the flush the request could sit in Xlib's output buffer.
  XFlush(D);
}

void SetOwner(SDL_Window* Window, SDL_Window* Owner) {
  Display* D;
  ::Window X, OX;
  Display* OD;
  if (!X11Of(Window, D, X) || !X11Of(Owner, OD, OX) || OD != D) return;
  XSetTransientForHint(D, X, OX);
  XFlush(D);
}

bool EventConnection(SDL_Window* Window, void*& Dpy, int& Fd) {
  Display* D;
  ::Window X;
  if (!X11Of(Window, D, X)) return false;
  Dpy = D;
  Fd = ConnectionNumber(D);
  return true;
}

// Events Xlib has already read no longer make the descriptor readable, so a poll alone could sleep
// on them. This also sends pending requests and reads what has arrived, without blocking.
bool EventsQueued(void* Dpy) { return XEventsQueued(static_cast<Display*>(Dpy), QueuedAfterFlush) > 0; }

std::optional<int32_t> ResourceDpi() {
  // SDL's own connection exists only once a window does; the resources are the
  // server's, the same over any connection.
  Display* D = XOpenDisplay(nullptr);
  if (!D) return std::nullopt;
  const char* Resources = XResourceManagerString(D);
  std::optional<int32_t> Dpi;
  // The string belongs to the Display, so it is parsed before the close frees it.
  if (Resources) Dpi = XftDpiFromResources(Resources);
  XCloseDisplay(D);
  return Dpi;
}

#else

void SetFrameHints(SDL_Window*, bool, bool, bool, bool) {}
void SetOwner(SDL_Window*, SDL_Window*) {}
bool EventConnection(SDL_Window*, void*&, int&) { return false; }
bool EventsQueued(void*) { return false; }
std::optional<int32_t> ResourceDpi() { return std::nullopt; }

#endif

}  // namespace platform::sdl_x11
