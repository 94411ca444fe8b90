// The SDL backend's internals, shared by its files (SdlBackend.cpp: windows, the
// buffer and the pointer calls; SdlInput.cpp: SDL events into input events;
// SdlCursors.cpp: the pointer shapes; SdlWait.cpp: waiting and waking).
#pragma once

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <optional>
#include <vector>

#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/sdl/SdlX11.h"

namespace platform {

// The SDL event type of a Wake() sent through SDL's own queue.
Uint32 WakeEventType();
// The modifiers held now.
TShiftState ModifierState();
// A pointer shape made for Cursor (null where the driver has no cursors).
SDL_Cursor* MakeCursor(TCursor Cursor);

struct SdlBackend::Impl {
  struct Window {
    SDL_Window* Handle = nullptr;
    WindowParams Params;
    SDL_Surface* Surface = nullptr;  // the window surface last handed out
    SDL_Surface* Shadow = nullptr;   // XRGB8888 pixels when the window surface has another format
    WindowId ReturnFocus = kNoWindow;  // a popup's: the window that had the keys before it showed
  };

  std::map<WindowId, Window> Windows;
  std::map<TCursor, SDL_Cursor*> Cursors;  // null where the driver has no cursors
  TCursor CurrentCursor = crDefault;
  bool CursorApplied = false;
  WindowId ClipWindow = kNoWindow;  // the window whose mouse rectangle confines the pointer
  uint16_t Buttons = 0;             // ssLeft/ssRight/ssMiddle bits held
  std::atomic<bool> WakePending{false};
  std::optional<int32_t> PixelsPerInch;  // read on the first call
  std::vector<SDL_Rect> PresentRects;  // kept between presents so presenting allocates nothing

  // On X11 the backend blocks on the X connection itself, woken through a pipe, and SDL
  // only ever polls. SDL's own blocking wait wakes itself with a message sent over a
  // second X connection; that message can reach the server after the window it is
  // addressed to was destroyed, and the BadWindow error then ends the program at exit.
  int WakePipe[2] = {-1, -1};
  void* XDisplay = nullptr;  // known once the first X11 window exists
  int XFd = -1;

  bool PipeWakes() const { return WakePipe[1] >= 0; }

  // The flag says whether a wake is due; the pipe only interrupts the poll. Wake() sets
  // the flag before writing, so a byte found in the pipe never stands for a wake the
  // flag does not show.
  void DrainPipe() {
    char Sink[64];
    while (read(WakePipe[0], Sink, sizeof Sink) > 0) {
    }
  }

  // Consumes a pending Wake() of the pipe kind.
  bool TakeWake() {
    if (!PipeWakes() || !WakePending.exchange(false)) return false;
    DrainPipe();
    return true;
  }

  // Blocks until the X connection or the wake pipe has something, or TimeoutMs passed
  // (-1: without limit). True when the connection has something for SDL to pump.
  bool BlockOnConnection(int32_t TimeoutMs) {
    if (sdl_x11::EventsQueued(XDisplay)) return true;
    pollfd Fds[2] = {{XFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
    if (poll(Fds, 2, TimeoutMs) <= 0) return false;
    if (Fds[1].revents & POLLIN) DrainPipe();
    return (Fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }

  Window* Find(WindowId Id) {
    auto It = Windows.find(Id);
    return It == Windows.end() ? nullptr : &It->second;
  }
  const Window* Find(WindowId Id) const {
    auto It = Windows.find(Id);
    return It == Windows.end() ? nullptr : &It->second;
  }

  // A popup menu hands the keyboard back, as it goes, to the window that had it when the
  // popup showed: with no window manager to choose, X would leave it with no window.
  void NoteFocusBefore(Window& Popup);
  void ReturnFocus(Window& Popup);

  void ReleaseClip() {
    if (Window* W = Find(ClipWindow)) SDL_SetWindowMouseRect(W->Handle, nullptr);
    ClipWindow = kNoWindow;
  }

  // The window the pointer belongs to now: the one under (or capturing) the mouse, else
  // the one with the keyboard focus, else the first visible one.
  Window* PointerWindow() {
    for (SDL_Window* S : {SDL_GetMouseFocus(), SDL_GetKeyboardFocus()}) {
      if (S)
        if (Window* W = Find(SDL_GetWindowID(S))) return W;
    }
    for (auto& [Id, W] : Windows)
      if (SDL_GetWindowFlags(W.Handle) & SDL_WINDOW_SHOWN) return &W;
    return nullptr;
  }

  bool Translate(const SDL_Event& E, InputEvent& Out);
  // WaitEvent on an X11 connection (Start: when the wait began, SDL ticks).
  bool WaitOnConnection(InputEvent& Event, int32_t TimeoutMs, uint64_t Start);
  // True for a mouse motion followed at once in SDL's queue by another of the same
  // window and buttons: a run of moves is delivered as its latest one.
  bool LaterMotion(const SDL_Event& E) const;
  bool TranslateWindowEvent(const SDL_WindowEvent& E, InputEvent& Out);
};

}  // namespace platform
