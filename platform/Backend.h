// The one seam between the control layer and a window system. The core talks to a
// window system only through this interface; `headless` and `sdl` implement it.
// A program picks one with Application->SetBackend before it creates its first form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace platform {

using WindowId = uint32_t;
inline constexpr WindowId kNoWindow = 0;

enum class WindowKind : uint8_t {
  Normal,     // a top-level form with a frame
  PopupMenu,  // an undecorated menu that stays above its owner and is not in the taskbar
};

struct WindowParams {
  WindowKind Kind = WindowKind::Normal;
  std::string Title;        // UTF-8
  TRect ClientScreenRect;   // where the client area lies on the screen, and its size
  bool Resizable = true;
  bool MinimizeBox = true;
  bool MaximizeBox = true;
  bool CloseBox = true;
  WindowId Owner = kNoWindow;
};

// A window's pixels: 32 bits a pixel, XRGB in native byte order (Cairo's RGB24).
struct PixelBuffer {
  uint8_t* Data = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;  // bytes a row
};

enum class InputKind : uint8_t {
  MouseMove,
  MouseDown,
  MouseUp,
  KeyDown,
  KeyUp,
  Resized,       // the client area changed size (Size holds the new one)
  Moved,         // the client area moved on the screen (Pos holds its new screen origin)
  CloseRequest,  // the user asked the window to close
  Expose,        // the window system lost the pixels; present everything again
  FocusLost,
  CaptureLost,   // the window system took the mouse from the window while a button was held
  Wake,          // a posted message or a Wake() call woke the wait
};


struct InputEvent {
  InputKind Kind = InputKind::MouseMove;
  WindowId Window = kNoWindow;
  TPoint Pos;               // client coordinates of Window (for Moved: screen origin)
  TSize Size;               // for Resized
  TMouseButton Button = mbLeft;
  int32_t Clicks = 1;       // 2 for the second press of a double click
  TShiftState Shift;        // modifiers and buttons held, after the event
  int32_t Key = 0;          // virtual key for key events (VK_ codes, Types.h)
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual WindowId CreateWindow(const WindowParams& Params) = 0;
  virtual void DestroyWindow(WindowId Window) = 0;
  virtual void ShowWindow(WindowId Window, bool Show) = 0;
  virtual void SetWindowTitle(WindowId Window, const std::string& Title) = 0;
  // Moves and sizes the client area (screen coordinates).
  virtual void SetClientScreenRect(WindowId Window, const TRect& R) = 0;
  // Where the client area lies on the screen now.
  virtual TRect ClientScreenRect(WindowId Window) const = 0;

  // The buffer to draw the window's client area into; valid until the next call that
  // changes the window's size. Its size is the client size.
  virtual PixelBuffer Buffer(WindowId Window) = 0;
  // Shows the given rectangles (client coordinates) of the buffer on the screen.
  virtual void Present(WindowId Window, const TRect* Rects, int Count) = 0;

  virtual void SetCursor(TCursor Cursor) = 0;
  // Confines the pointer to a screen rectangle (right and bottom exclusive), or releases
  // it when Rect is null.
  virtual void ClipCursor(const TRect* Rect) = 0;
  // Keeps mouse events coming to Window while a button is held, wherever the pointer is.
  virtual void CaptureMouse(WindowId Window, bool Capture) = 0;

  virtual TSize ScreenSize() const = 0;
  // The usable desktop (the screen less panels and docks), screen coordinates.
  virtual TRect WorkArea() const { TSize S = ScreenSize(); return TRect{0, 0, S.cx, S.cy}; }
  // The display's resolution in pixels per inch (96 is 100 %), as Screen reports it;
  // only forms that ask for it (TCustomForm::Scaled) scale to it.
  virtual int32_t PixelsPerInch() const { return 96; }

  // Waits up to TimeoutMs (-1: without limit, 0: not at all) for the next event.
  // Returns false when none came.
  virtual bool WaitEvent(InputEvent& Event, int32_t TimeoutMs) = 0;
  // Makes a WaitEvent in progress, or the next one, return a Wake event. Callable from
  // the user-interface thread only.
  virtual void Wake() = 0;
  // Milliseconds of a monotonic clock.
  virtual uint64_t NowMs() const = 0;
};

}  // namespace platform
