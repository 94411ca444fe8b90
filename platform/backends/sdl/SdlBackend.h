// The real-window backend: one SDL2 window per top-level form.
//
// Drawing goes into the window's own surface (XRGB8888, which is Cairo's RGB24 when
// the strides match; any other format gets a shadow buffer converted at present time),
// and only the presented rectangles reach the screen. While a mouse button is held SDL
// captures the mouse, so a drag that leaves the window keeps delivering moves and its
// release. On X11 the window-manager hints SDL does not set (Motif functions and
// decorations, the owner of a popup) are set on the X window directly.
//
// Copes with SDL's dummy and offscreen drivers: there, cursors, capture and the pointer
// confinement are quietly unavailable and everything else works.
#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"

namespace platform {

class SdlBackend : public Backend {
 public:
  // Opens the display. Throws std::runtime_error ("cannot open the display: ...") when
  // there is none.
  SdlBackend();
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  WindowId CreateWindow(const WindowParams& Params) override;
  void DestroyWindow(WindowId Window) override;
  void ShowWindow(WindowId Window, bool Show) override;
  void SetWindowTitle(WindowId Window, const std::string& Title) override;
  void SetClientScreenRect(WindowId Window, const TRect& R) override;
  TRect ClientScreenRect(WindowId Window) const override;
  PixelBuffer Buffer(WindowId Window) override;
  void Present(WindowId Window, const TRect* Rects, int Count) override;
  // crDefault and crArrow give the arrow; the sizing values the system's double arrows
  // (the two diagonals drawn here, as SDL's X11 ones are corner brackets).
  void SetCursor(TCursor Cursor) override;
  // Confines the pointer within the window that holds the mouse (or the keyboard
  // focus): the part of Rect outside that window's client area is not reachable.
  void ClipCursor(const TRect* Rect) override;
  void CaptureMouse(WindowId Window, bool Capture) override;
  TSize ScreenSize() const override;
  TRect WorkArea() const override;
  // Xft.dpi from the X resources when the X11 driver is in use, else the primary
  // display's horizontal DPI as SDL reports it, else 96; rounded. Read on the first call
  // only (nothing asks unless a form is Scaled).
  int32_t PixelsPerInch() const override;
  bool WaitEvent(InputEvent& Event, int32_t TimeoutMs) override;
  // Thread-safe; many calls before the next wait give one Wake event.
  void Wake() override;
  uint64_t NowMs() const override;

  // The SDL video driver in use ("x11", "wayland", "offscreen", "dummy", ...).
  std::string DriverName() const;

 private:
  // True when SDL_VIDEODRIVER names a driver: only then are the display-less ones used.
  static bool AskedForDriver();
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

}  // namespace platform
