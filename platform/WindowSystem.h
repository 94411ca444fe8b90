// The window system the layer runs on, as one object: the backend in use, the
// top-level windows by their backend id, the queue of posted messages, the pointer
// confinement, the input filter, the main window and the rounds of dispatch. The
// application sets it up and runs it; forms, menus and the Win32-style calls
// (Windows.h) use it without knowing of the application.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Backend.h"
#include "platform/Classes.h"
#include "platform/Controls.h"
#include "platform/Messages.h"

namespace platform {

// What the window system asks of a top-level window (a form).
class TTopLevelWindow {
 public:
  // Input from the backend, in the window's client coordinates.
  virtual void HandleInput(const InputEvent& Event) = 0;
  // Paints what is dirty and presents it; true when anything waits for a paint.
  virtual void PaintDirty() = 0;
  virtual bool NeedsPaint() const = 0;
  // The backend went away: drop the window without asking it to destroy anything.
  virtual void ForgetWindow() = 0;
  // The component behind the window, for reports and liveness.
  virtual TComponent* WindowComponent() = 0;

 protected:
  ~TTopLevelWindow() = default;
};

class TWindowSystem {
 public:
  // --- the backend ---
  // Raises EInvalidOperation, naming the missing backend, when none is set.
  Backend& GetBackend();
  bool HasBackend() const { return FBackend != nullptr; }
  // Raises EInvalidOperation for Operation when no backend is set.
  void RequireBackend(const char* Operation) const;
  // Forgets every window (they keep their handles but lose their windows), every posted
  // message, the confinement, the input filter and the main window, then takes
  // NewBackend (or none).
  void SetBackend(std::unique_ptr<Backend> NewBackend);

  // --- top-level windows by backend id ---
  void AddWindow(WindowId Id, TTopLevelWindow* Window);
  void RemoveWindow(WindowId Id);
  TTopLevelWindow* FindWindow(WindowId Id) const;

  // --- the main window: its end, or closing it, ends the loop ---
  TTopLevelWindow* MainWindow() const { return FMainWindow; }
  void SetMainWindow(TTopLevelWindow* Window) { FMainWindow = Window; }
  // The main window is being destroyed: forget it, and end the loop if one runs.
  void MainWindowGone();
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // --- posted messages, dispatched in order by the loop ---
  void Post(HWND Window, const TMessage& Message);
  size_t PendingPosted() const { return FPosted.size(); }

  // --- the pointer confinement; while it follows a control it is kept on that
  // control's client area after every message ---
  const std::optional<TRect>& CursorClip() const { return FCursorClip; }
  void SetCursorClip(const TRect* Rect, const TWinControl* Follow);
  // Confines it to C's client area on the screen, and keeps it there (C null: frees it).
  void ConfineToClientArea(const TWinControl* C);
  // Forgets the confinement without telling the backend (the backend is changing).
  void ForgetCursorClip();

  // Sees every input event before the windows do; returning true consumes it. Used by
  // open popup menus, which close on a press elsewhere or Escape.
  using TInputFilter = std::function<bool(const InputEvent& Event)>;
  void SetInputFilter(TInputFilter Filter) { FInputFilter = std::move(Filter); }

  // --- dispatch ---
  // Dispatches until Terminate is called or the backend has no more input to give.
  void RunLoop();
  // Dispatches every waiting input event and posted message, paints what is dirty (and
  // what that painting made dirty), and returns.
  void ProcessMessages();

 private:
  void DispatchEvent(const InputEvent& Event);
  void DispatchPosted();
  void PaintAll();
  // Paints every window until nothing is dirty (a paint may dirty more), a few rounds
  // at most so that a control that dirties itself in every paint cannot stall the loop.
  void PaintSettled();
  // Moves the confinement with the control it follows, when that one moved.
  void FollowCursorClip();
  static TRect ClientAreaOnScreen(const TWinControl& C);

  struct Posted {
    HWND Window;
    TMessage Message;
  };
  std::unique_ptr<Backend> FBackend;
  std::vector<std::pair<WindowId, TTopLevelWindow*>> FWindows;  // by id, in creation order
  std::deque<Posted> FPosted;
  std::vector<WindowId> FPaintList;  // kept between paints to save allocations
  std::optional<TRect> FCursorClip;
  std::unique_ptr<TWatch> FClipFollows;  // the control the confinement follows
  TInputFilter FInputFilter;
  TTopLevelWindow* FMainWindow = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
};

// The one window system of the program.
TWindowSystem& WindowSystem();

}  // namespace platform
