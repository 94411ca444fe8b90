#include "platform/WindowSystem.h"

#include <algorithm>
#include <string>
#include <utility>

namespace platform {

TWindowSystem& WindowSystem() {
  // Never destroyed: windows that die during static destruction still report to it.
  static auto* System = new TWindowSystem();
  return *System;
}

// ---------------------------------------------------------------------------------
// The backend

Backend& TWindowSystem::GetBackend() {
  if (!FBackend) RequireBackend("a window");
  return *FBackend;
}

void TWindowSystem::RequireBackend(const char* Operation) const {
  if (FBackend) return;
  throw EInvalidOperation(std::string(Operation) +
                          " needs a window system, and none is set: call Application->SetBackend with a backend "
                          "(SdlBackend for real windows, HeadlessBackend for tests) first");
}

void TWindowSystem::SetBackend(std::unique_ptr<Backend> NewBackend) {
  // Windows that outlive the switch keep their handles but lose their windows.
  const auto Left = std::move(FWindows);
  FWindows.clear();
  for (const auto& [Id, W] : Left) W->ForgetWindow();
  FPosted.clear();
  FCursorClip.reset();
  FClipFollows.reset();
  FInputFilter = {};
  FMainWindow = nullptr;
  FTerminated = false;
  FBackend = std::move(NewBackend);
}

// ---------------------------------------------------------------------------------
// Windows

void TWindowSystem::AddWindow(WindowId Id, TTopLevelWindow* Window) {
  RemoveWindow(Id);
  FWindows.emplace_back(Id, Window);
}

void TWindowSystem::RemoveWindow(WindowId Id) {
  auto It = std::find_if(FWindows.begin(), FWindows.end(), [Id](const auto& P) { return P.first == Id; });
  if (It != FWindows.end()) FWindows.erase(It);
}

TTopLevelWindow* TWindowSystem::FindWindow(WindowId Id) const {
  for (const auto& [WId, W] : FWindows)
    if (WId == Id) return W;
  return nullptr;
}

void TWindowSystem::MainWindowGone() {
  FMainWindow = nullptr;
  // A main window destroyed by a handler ends the loop as closing it would.
  if (FRunning) Terminate();
}

void TWindowSystem::Terminate() {
  FTerminated = true;
  if (FBackend) FBackend->Wake();
}

// ---------------------------------------------------------------------------------
// Posted messages

void TWindowSystem::Post(HWND Window, const TMessage& Message) {
  FPosted.push_back(Posted{Window, Message});
  if (FBackend) FBackend->Wake();
}

void TWindowSystem::DispatchPosted() {
  // Only what waits now; messages posted by these handlers wait for the next round.
  size_t N = FPosted.size();
  while (N-- > 0 && !FPosted.empty()) {
    Posted P = FPosted.front();
    FPosted.pop_front();
    TWinControl* Target = TWinControl::FindControl(P.Window);
    if (!Target) continue;
    Guarded(Target, [&] { Target->WndProc(P.Message); });
    FollowCursorClip();
  }
}

// ---------------------------------------------------------------------------------
// The confinement

TRect TWindowSystem::ClientAreaOnScreen(const TWinControl& C) {
  const TRect Client = C.ClientRect();
  const TPoint TL = C.ClientToScreen(Client.TopLeft());
  const TPoint BR = C.ClientToScreen(Client.BottomRight());
  return TRect{TL.X, TL.Y, BR.X, BR.Y};
}

void TWindowSystem::SetCursorClip(const TRect* Rect, const TWinControl* Follow) {
  FClipFollows.reset();
  if (!Rect) {
    FCursorClip.reset();
    if (FBackend) FBackend->ClipCursor(nullptr);
    return;
  }
  // Like Win32: the rectangle is normalised before use.
  TRect R = *Rect;
  if (R.Right < R.Left) std::swap(R.Left, R.Right);
  if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
  FCursorClip = R;
  if (Follow) FClipFollows = std::make_unique<TWatch>(Follow);
  if (FBackend) FBackend->ClipCursor(&R);
}

void TWindowSystem::FollowCursorClip() {
  if (!FClipFollows) return;
  const auto* C = static_cast<const TWinControl*>(FClipFollows->Get());
  if (!C) {
    // The area it followed is gone; there is nothing left to confine the pointer to.
    SetCursorClip(nullptr, nullptr);
    return;
  }
  const TRect R = ClientAreaOnScreen(*C);
  if (FCursorClip && *FCursorClip == R) return;
  SetCursorClip(&R, C);
}

void TWindowSystem::ConfineToClientArea(const TWinControl* C) {
  if (!C) {
    SetCursorClip(nullptr, nullptr);
    return;
  }
  const TRect R = ClientAreaOnScreen(*C);
  SetCursorClip(&R, C);
}

void TWindowSystem::ForgetCursorClip() {
  FClipFollows.reset();
  FCursorClip.reset();
}

// ---------------------------------------------------------------------------------
// Dispatch

void TWindowSystem::DispatchEvent(const InputEvent& Event) {
  Guarded(nullptr, [&] {
    if (FInputFilter) {
      // A copy: the filter may replace itself while it runs.
      const TInputFilter Filter = FInputFilter;
      if (Filter(Event)) return;
    }
    if (TTopLevelWindow* W = FindWindow(Event.Window)) W->HandleInput(Event);
  });
  FollowCursorClip();
}

void TWindowSystem::PaintAll() {
  // A paint may create or destroy windows: work on a copy of the ids.
  FPaintList.clear();
  for (const auto& [Id, W] : FWindows)
    if (W->NeedsPaint()) FPaintList.push_back(Id);
  for (WindowId Id : FPaintList) {
    TTopLevelWindow* W = FindWindow(Id);
    if (!W) continue;  // gone meanwhile
    Guarded(W->WindowComponent(), [W] { W->PaintDirty(); });
  }
  FollowCursorClip();
}

void TWindowSystem::PaintSettled() {
  constexpr int kRounds = 4;
  for (int Round = 0; Round < kRounds; ++Round) {
    PaintAll();
    if (std::none_of(FWindows.begin(), FWindows.end(), [](const auto& P) { return P.second->NeedsPaint(); }))
      return;
  }
}

void TWindowSystem::RunLoop() {
  const TScopedValue<bool> Running(FRunning, true);
  Backend& B = GetBackend();
  InputEvent Event;
  while (!FTerminated) {
    while (!FTerminated && B.WaitEvent(Event, 0)) DispatchEvent(Event);
    if (FTerminated) break;
    if (!FPosted.empty()) {
      DispatchPosted();
      continue;
    }
    PaintSettled();
    if (FTerminated || !FPosted.empty()) continue;
    if (B.WaitEvent(Event, -1))
      DispatchEvent(Event);
    else if (FPosted.empty())
      break;  // the backend has no more input to give (a headless script ran out)
  }
}

void TWindowSystem::ProcessMessages() {
  if (!FBackend) {
    // No windows and no input: only what was posted.
    while (!FPosted.empty()) DispatchPosted();
    return;
  }
  Backend& B = *FBackend;
  InputEvent Event;
  for (;;) {
    bool Any = false;
    while (B.WaitEvent(Event, 0)) {
      DispatchEvent(Event);
      Any = true;
    }
    if (!FPosted.empty()) {
      DispatchPosted();
      Any = true;
    }
    if (!Any) break;
  }
  PaintSettled();
}

}  // namespace platform
