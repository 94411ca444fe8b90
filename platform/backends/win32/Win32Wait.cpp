// Waiting for input and waking the wait.
#include "platform/backends/win32/Win32Backend_p.h"

namespace platform {

// Runs inside DispatchMessageW, called from WaitEvent's loop, so the event it pushes ends that
// loop's draining and is handed out in turn.
LRESULT CALLBACK Win32Backend::Impl::WakeProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP) {
  if (Msg == kWakeMessage) {
    if (auto* I = reinterpret_cast<Impl*>(GetWindowLongPtrW(H, GWLP_USERDATA))) {
      // Cleared before the push, so a Wake from here on posts a new message instead of being
      // absorbed by this one.
      I->WakePending.store(false);
      InputEvent E;
      E.Kind = InputKind::Wake;
      I->Push(E);
    }
    return 0;
  }
  return DefWindowProcW(H, Msg, WP, LP);
}

bool Win32Backend::WaitEvent(InputEvent& Event, int32_t TimeoutMs) {
  const ULONGLONG Start = GetTickCount64();
  for (;;) {
    MSG M;
    // One message at a time, so that events leave in the order they came.
    while (FImpl->Queue.empty() && PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&M);
      DispatchMessageW(&M);
    }
    if (!FImpl->Queue.empty()) {
      Event = FImpl->Queue.front();
      FImpl->Queue.pop_front();
      return true;
    }
    DWORD Wait = INFINITE;
    if (TimeoutMs >= 0) {
      // With a timeout of 100 and 30 ms gone, the next wait is 70. A timeout of 0 still drains
      // messages once, and a negative one waits without limit.
      const ULONGLONG Elapsed = GetTickCount64() - Start;
      if (Elapsed >= static_cast<ULONGLONG>(TimeoutMs)) return false;
      Wait = static_cast<DWORD>(static_cast<ULONGLONG>(TimeoutMs) - Elapsed);
    }
    // MWMO_INPUTAVAILABLE also returns for input already seen but not removed, which would
    // otherwise leave the wait asleep.
    if (MsgWaitForMultipleObjectsEx(0, nullptr, Wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED) return false;
  }
}

void Win32Backend::Wake() {
  // Calls made while a wake is pending collapse into one message. A failed post clears the flag,
  // or every later call would return here.
  if (FImpl->WakePending.exchange(true)) return;
  if (!PostMessageW(FImpl->WakeWindow, kWakeMessage, 0, 0)) FImpl->WakePending.store(false);
}

uint64_t Win32Backend::NowMs() const { return GetTickCount64(); }

}  // namespace platform
