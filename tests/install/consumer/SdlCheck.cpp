// Links the SDL backend from the package and opens it on SDL's display-less driver: a
// form gets a real backend window. Exit status 0 when that works.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "components/kxResizeEllipse.h"
#include "platform/Forms.h"
#include "platform/backends/sdl/SdlBackend.h"

using namespace platform;

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  try {
    Application->SetBackend(std::make_unique<SdlBackend>());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "sdl_check: %s\n", E.what());
    return 1;
  }
  auto* Form = new TForm(nullptr);
  auto* Ellipse = new components::TkxResizeEllipse(Form);
  Ellipse->SetParent(Form);
  Form->Show();
  Application->ProcessMessages();
  const bool Ok = Form->Window() != kNoWindow;
  delete Form;
  Application->SetBackend(nullptr);
  std::printf("sdl_check: %s\n", Ok ? "ok" : "FAILED: the form got no window");
  return Ok ? 0 : 1;
}
