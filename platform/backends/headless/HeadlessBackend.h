// A backend with no display: windows are images in memory, input is injected, and the
// pointer's shape, position and confinement are recorded. Deterministic: its clock only
// moves when told to.
//
// Test-driver entry points (the same entry the real backend feeds):
//   MouseMove(W, P), MouseDown(W, P, Button), MouseUp(W, P, Button), DoubleClick(W, P),
//   KeyDown/KeyUp, Close(W), Resize(W, Size), MoveWindow(W, Origin), LoseFocus(W),
//   LoseCapture(W)  -- queue input; Application->ProcessMessages() delivers it.
//   SetModifiers(ssCtrl + ssShift) -- modifiers held for the following events.
//   SetPixelsPerInch(144) -- the display's resolution it reports (96 by default).
//   ClipRect(), PointerShape(), PointerPos() -- what the layer asked of the pointer.
//   Image(W), Pixel(W, X, Y), SavePng(W, Path) -- what a window shows.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(TSize Screen = TSize{1920, 1080});
  ~HeadlessBackend() override;

  // --- Backend ---
  WindowId CreateWindow(const WindowParams& Params) override;
  void DestroyWindow(WindowId Window) override;
  void ShowWindow(WindowId Window, bool Show) override;
  void SetWindowTitle(WindowId Window, const std::string& Title) override;
  void SetClientScreenRect(WindowId Window, const TRect& R) override;
  TRect ClientScreenRect(WindowId Window) const override;
  PixelBuffer Buffer(WindowId Window) override;
  void Present(WindowId Window, const TRect* Rects, int Count) override;
  void SetCursor(TCursor Cursor) override;
  void ClipCursor(const TRect* Rect) override;
  void CaptureMouse(WindowId Window, bool Capture) override;
  TSize ScreenSize() const override { return FScreen; }
  int32_t PixelsPerInch() const override { return FPixelsPerInch; }
  bool WaitEvent(InputEvent& Event, int32_t TimeoutMs) override;
  void Wake() override;
  uint64_t NowMs() const override { return FNow; }

  // --- test driver: input, in client coordinates of Window ---
  void SetModifiers(TShiftState Modifiers) { FModifiers = Modifiers; }
  TShiftState Modifiers() const { return FModifiers; }
  // The pointer moves to P (clamped to the confinement, as a real pointer is).
  void MouseMove(WindowId Window, TPoint P);
  void MouseDown(WindowId Window, TPoint P, TMouseButton Button = mbLeft, int32_t Clicks = 1);
  void MouseUp(WindowId Window, TPoint P, TMouseButton Button = mbLeft);
  // A press, release and a second press reported as a double click, then its release.
  void DoubleClick(WindowId Window, TPoint P, TMouseButton Button = mbLeft);
  void KeyDown(WindowId Window, int32_t Key);
  void KeyUp(WindowId Window, int32_t Key);
  // The user resizes the client area.
  void Resize(WindowId Window, TSize NewSize);
  // The window manager's close request.
  void Close(WindowId Window);
  // The window system takes the keyboard focus, or the mouse, from the window (another
  // program grabs it; X drops the release when a grabbing window is unmapped).
  void LoseFocus(WindowId Window);
  void LoseCapture(WindowId Window);
  // The user moves the window: its client area's new screen origin.
  void MoveWindow(WindowId Window, TPoint ScreenOrigin);
  // Queues any event as it is.
  void Inject(const InputEvent& Event);
  size_t PendingInput() const { return FQueue.size(); }
  void AdvanceClock(uint64_t Ms) { FNow += Ms; }
  // The resolution the backend reports (96 unless set): a HiDPI display for tests.
  void SetPixelsPerInch(int32_t V) { FPixelsPerInch = V; }

  // --- test driver: what the layer did ---
  std::optional<TRect> ClipRect() const { return FClip; }
  // Every confinement, cursor and capture call since the last take, in order
  // ("clip 1 2 3 4", "clip none", "cursor -22", "capture 1 on"); past 4096 the oldest go.
  std::vector<std::string> TakePointerCalls();
  TCursor PointerShape() const { return FCursor; }
  TPoint PointerPos() const { return FPointer; }  // screen coordinates
  WindowId CaptureWindow() const { return FCapture; }
  bool WindowExists(WindowId Window) const { return FWindows.count(Window) != 0; }
  bool WindowVisible(WindowId Window) const;
  std::string WindowTitle(WindowId Window) const;
  const WindowParams* Params(WindowId Window) const;
  std::vector<WindowId> Windows() const;
  // Rectangles presented since the last call, per window (past 4096 of them, folded
  // into the one that covers them all).
  std::vector<TRect> TakePresented(WindowId Window);
  int PresentCount() const { return FPresentCount; }
  // 0x00RRGGBB of a pixel of the window's image.
  uint32_t Pixel(WindowId Window, int32_t X, int32_t Y) const;
  // Writes the window's image as a PNG; false on failure.
  bool SavePng(WindowId Window, const std::string& Path) const;

 private:
  struct Window {
    WindowParams Params;
    TRect Rect;  // client area on the screen
    std::vector<uint32_t> Pixels;
    std::vector<TRect> Presented;
    bool Visible = false;
  };
  Window* Find(WindowId W);
  const Window* Find(WindowId W) const;
  TPoint ToScreen(WindowId W, TPoint P) const;
  TPoint ClampToClip(TPoint Screen) const;
  TShiftState Shift() const;
  void QueueKey(InputKind Kind, WindowId Window, int32_t Key);

  std::map<WindowId, Window> FWindows;
  std::deque<InputEvent> FQueue;
  std::optional<TRect> FClip;
  TSize FScreen;
  TPoint FPointer;
  WindowId FNextWindow = 1;
  WindowId FCapture = kNoWindow;
  TShiftState FModifiers;
  uint16_t FButtons = 0;  // ssLeft/ssRight/ssMiddle bits held
  uint64_t FNow = 0;
  int32_t FPixelsPerInch = 96;
  int FPresentCount = 0;
  TCursor FCursor = crDefault;
  bool FWoken = false;
  std::deque<std::string> FPointerCalls;
  void LogPointerCall(std::string Call);
};

}  // namespace platform
