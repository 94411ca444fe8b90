// The screen object: what the program knows of the display it runs on.
//
// `Screen->PixelsPerInch()` is the display's resolution as the backend reports it (the
// SDL backend reads the X resource Xft.dpi, else SDL's figure), or 96 with no backend
// or a backend that knows no better. Read on every call: a new backend answers at once.
#pragma once

#include <cstdint>

#include "platform/Classes.h"

namespace platform {

class TScreen : public TComponent {
 public:
  // The resolution a backend that reports nothing sensible stands for.
  static constexpr int32_t kDefaultPixelsPerInch = 96;

  explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}
  const char* ClassName() const override { return "TScreen"; }

  int32_t PixelsPerInch() const;
};

// The one screen object.
extern TScreen* Screen;

}  // namespace platform
