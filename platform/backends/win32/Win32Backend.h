// The Windows backend: one native window per top-level form, through the Win32 API.
//
// Each window draws into a top-down 32-bit DIB section (its memory is the XRGB layout
// of PixelBuffer), and Present copies the given rectangles of it to the screen; the
// section also answers the system's own repaints, so no Expose is needed while it
// holds the window's size. Mouse input keeps coming while a button is held (the window
// captures the mouse itself, as the SDL backend does), double clicks come from the
// class's CS_DBLCLKS, and the pointer's shape, confinement and capture are the
// system's own (LoadCursor's IDC_ shapes, ClipCursor, SetCapture); a capture the
// system takes away while a button is held is a CaptureLost. A close from the frame or
// the window manager is a CloseRequest; the window stays until the layer destroys it.
//
// Include this header before <windows.h> (or #undef CreateWindow after it): the
// system header's CreateWindow macro would otherwise rename the interface's method.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Backend.h"

namespace platform {

class Win32Backend : public Backend {
 public:
  // Registers the window classes. Throws std::runtime_error when the system refuses.
  Win32Backend();
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  WindowId CreateWindow(const WindowParams& Params) override;
  void DestroyWindow(WindowId Window) override;
  void ShowWindow(WindowId Window, bool Show) override;
  void SetWindowTitle(WindowId Window, const std::string& Title) override;
  void SetClientScreenRect(WindowId Window, const TRect& R) override;
  TRect ClientScreenRect(WindowId Window) const override;
  PixelBuffer Buffer(WindowId Window) override;
  void Present(WindowId Window, const TRect* Rects, int Count) override;
  // crDefault and crArrow give IDC_ARROW, the sizing values IDC_SIZENWSE, IDC_SIZENESW,
  // IDC_SIZEWE, IDC_SIZENS and IDC_SIZEALL, crHandPoint IDC_HAND.
  void SetCursor(TCursor Cursor) override;
  // The system's confinement: anywhere on the screen, right and bottom exclusive.
  void ClipCursor(const TRect* Rect) override;
  void CaptureMouse(WindowId Window, bool Capture) override;
  TSize ScreenSize() const override;
  TRect WorkArea() const override;
  bool WaitEvent(InputEvent& Event, int32_t TimeoutMs) override;
  // Thread-safe; many calls before the next wait give one Wake event.
  void Wake() override;
  uint64_t NowMs() const override;

  // The window's HWND, for tests and for code that must talk to the system directly;
  // null for an unknown window.
  void* NativeHandle(WindowId Window) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace platform
