// The real pointer of an X server, moved and pressed through the XTest extension on a
// connection of its own: the events travel through the server to the program's window
// exactly as a mouse's do. Shared by our real-window benchmark and the peer's.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>
#include <string>

namespace benchscene {

class TXTestPointer {
 public:
  // Opens $DISPLAY; throws std::runtime_error when there is none or it lacks XTest.
  TXTestPointer() {
    FDisplay = XOpenDisplay(nullptr);
    if (!FDisplay) throw std::runtime_error("cannot open the X display (is DISPLAY set?)");
    int Event = 0, Error = 0, Major = 0, Minor = 0;
    if (!XTestQueryExtension(FDisplay, &Event, &Error, &Major, &Minor)) {
      XCloseDisplay(FDisplay);
      throw std::runtime_error("the X server has no XTest extension");
    }
  }
  ~TXTestPointer() { XCloseDisplay(FDisplay); }
  TXTestPointer(const TXTestPointer&) = delete;
  TXTestPointer& operator=(const TXTestPointer&) = delete;

  // Screen coordinates. Each call is flushed at once, so that the time taken just before
  // it is when the input left for the server.
  void MoveTo(int X, int Y) {
    XTestFakeMotionEvent(FDisplay, -1, X, Y, CurrentTime);
    XFlush(FDisplay);
  }
  void Button(bool Down) {
    XTestFakeButtonEvent(FDisplay, 1, Down ? True : False, CurrentTime);
    XFlush(FDisplay);
  }
  // Waits until the server has handled every request of this connection.
  void Sync() { XSync(FDisplay, False); }
  Display* Connection() const { return FDisplay; }

 private:
  Display* FDisplay = nullptr;
};

}  // namespace benchscene
