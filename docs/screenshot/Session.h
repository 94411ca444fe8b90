// Mouse input for the guide's screenshot programs, in a window's client coordinates,
// delivered through the headless backend's input entry as a real mouse's would be, each
// step followed by a round of dispatch.
#pragma once

#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace screenshot {

class Session {
 public:
  Session(platform::HeadlessBackend& B, platform::WindowId W) : FB(B), FW(W) {}
  void Click(platform::TPoint P) {
    Press(P);
    Release(P);
  }
  void Press(platform::TPoint P) {
    FB.MouseMove(FW, P);
    FB.MouseDown(FW, P);
    platform::Application->ProcessMessages();
  }
  // Eight steps from From to To, the button as it is.
  void MoveTo(platform::TPoint From, platform::TPoint To) {
    for (int I = 1; I <= 8; ++I) {
      FB.MouseMove(FW, {From.X + (To.X - From.X) * I / 8, From.Y + (To.Y - From.Y) * I / 8});
      platform::Application->ProcessMessages();
    }
  }
  void Release(platform::TPoint P) {
    FB.MouseUp(FW, P);
    platform::Application->ProcessMessages();
  }
  void Drag(platform::TPoint From, platform::TPoint To) {
    Press(From);
    MoveTo(From, To);
    Release(To);
  }

 private:
  platform::HeadlessBackend& FB;
  platform::WindowId FW;
};

}  // namespace screenshot
