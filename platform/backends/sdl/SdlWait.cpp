// Waiting for input and waking the wait: on X11 the backend blocks on the X connection
// and a pipe; other drivers wait in SDL, woken by an event of its own.
#include <algorithm>

#include "platform/backends/sdl/SdlBackend_p.h"

namespace platform {

Uint32 WakeEventType() {
  static const Uint32 Type = [] {
    const Uint32 T = SDL_RegisterEvents(1);
    return T == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : T;
  }();
  return Type;
}

bool SdlBackend::WaitEvent(InputEvent& Event, int32_t TimeoutMs) {
  const Uint64 Start = SDL_GetTicks64();
  SDL_Event E;
  if (FImpl->XDisplay) return FImpl->WaitOnConnection(Event, TimeoutMs, Start);
  for (;;) {
    if (FImpl->TakeWake()) {
      Event = InputEvent{};
      Event.Kind = InputKind::Wake;
      return true;
    }
    while (SDL_PollEvent(&E))
      if (!FImpl->LaterMotion(E) && FImpl->Translate(E, Event)) return true;
    int32_t Left = -1;
    if (TimeoutMs >= 0) {
      const Uint64 Elapsed = SDL_GetTicks64() - Start;
      if (Elapsed >= static_cast<Uint64>(TimeoutMs)) return false;
      Left = TimeoutMs - static_cast<int32_t>(Elapsed);
    }
    // Other drivers wait in SDL, woken by a pushed event. Before the first X11 window
    // exists there is no connection to block on; SDL then polls anyway, and the wake
    // pipe is looked at every few milliseconds.
    if (FImpl->PipeWakes()) Left = Left < 0 ? 10 : std::min(Left, 10);
    const int Got = Left < 0 ? SDL_WaitEvent(&E) : SDL_WaitEventTimeout(&E, Left);
    if (Got) {
      if (FImpl->Translate(E, Event)) return true;
    } else if (Left < 0) {
      return false;  // SDL failed
    }
  }
}

// SDL_PollEvent pumps the X connection on every call, events or none. Here SDL's queue
// is read as it stands, and the connection is pumped only when its descriptor (or
// Xlib's queue) has something.
bool SdlBackend::Impl::WaitOnConnection(InputEvent& Event, int32_t TimeoutMs, uint64_t Start) {
  SDL_Event E;
  bool Pump = false;
  for (;;) {
    if (TakeWake()) {
      Event = InputEvent{};
      Event.Kind = InputKind::Wake;
      return true;
    }
    if (Pump) SDL_PumpEvents();
    while (SDL_PeepEvents(&E, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      if (!LaterMotion(E) && Translate(E, Event)) return true;
    // Out of time, the connection is still looked at once more without waiting.
    int32_t Left = -1;
    bool Last = false;
    if (TimeoutMs >= 0) {
      const Uint64 Elapsed = SDL_GetTicks64() - Start;
      Last = Elapsed >= static_cast<Uint64>(TimeoutMs);
      Left = Last ? 0 : TimeoutMs - static_cast<int32_t>(Elapsed);
    }
    Pump = BlockOnConnection(Left);
    if (!Pump && Last && !WakePending.load()) return false;
  }
}

void SdlBackend::Wake() {
  if (FImpl->WakePending.exchange(true)) return;
  if (FImpl->PipeWakes()) {
    const char Byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t N = write(FImpl->WakePipe[1], &Byte, 1);
    return;
  }
  SDL_Event E;
  SDL_zero(E);
  E.type = WakeEventType();
  if (SDL_PushEvent(&E) != 1) FImpl->WakePending.store(false);
}

uint64_t SdlBackend::NowMs() const { return SDL_GetTicks64(); }

}  // namespace platform
