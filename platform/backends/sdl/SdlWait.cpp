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
  for (;;) {
    if (FImpl->TakeWake()) {
      Event = InputEvent{};
      Event.Kind = InputKind::Wake;
      return true;
    }
    while (SDL_PollEvent(&E))
      if (FImpl->Translate(E, Event)) return true;
    int32_t Left = -1;
    if (TimeoutMs >= 0) {
      const Uint64 Elapsed = SDL_GetTicks64() - Start;
      if (Elapsed >= static_cast<Uint64>(TimeoutMs)) return false;
      Left = TimeoutMs - static_cast<int32_t>(Elapsed);
    }
    if (FImpl->XDisplay) {
      FImpl->BlockOnConnection(Left);
      continue;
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
