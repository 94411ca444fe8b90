// Links the Win32 backend from the package and opens a real window with it: a form gets
// a native window and paints into it. Exit status 0 when that works.
#include <cstdio>
#include <exception>
#include <memory>

#include "components/kxResizeEllipse.h"
#include "platform/Forms.h"
#include "platform/backends/win32/Win32Backend.h"

using namespace platform;

int main() {
  try {
    Application->SetBackend(std::make_unique<Win32Backend>());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "win32_check: %s\n", E.what());
    return 1;
  }
  auto* Form = new TForm(nullptr);
  Form->SetClientWidth(200);
  Form->SetClientHeight(120);
  auto* Ellipse = new components::TkxResizeEllipse(Form);
  Ellipse->SetBounds(20, 20, 80, 50);
  Ellipse->SetParent(Form);
  Form->Show();
  Application->ProcessMessages();
  const bool Ok = Form->Window() != kNoWindow;
  delete Form;
  Application->SetBackend(nullptr);
  std::printf("win32_check: %s\n", Ok ? "ok" : "FAILED: the form got no window");
  return Ok ? 0 : 1;
}
