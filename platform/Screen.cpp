#include "platform/Screen.h"

#include "platform/WindowSystem.h"

namespace platform {

namespace {
TScreen* MakeScreen() {
  static TScreen S(nullptr);
  return &S;
}
}  // namespace

TScreen* Screen = MakeScreen();

int32_t TScreen::PixelsPerInch() const {
  if (!WindowSystem().HasBackend()) return kDefaultPixelsPerInch;
  const int32_t V = WindowSystem().GetBackend().PixelsPerInch();
  // A zero or negative figure would make every scale meaningless.
  return V > 0 ? V : kDefaultPixelsPerInch;
}

}  // namespace platform
