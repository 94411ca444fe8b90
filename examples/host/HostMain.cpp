// The example host program: one window with elements on it, in a real window. Prints
// one line per event on standard output (see HostWindow.h).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "HostWindow.h"
#include "platform/Forms.h"
// The real windows: the system's own on Windows, SDL2's elsewhere.
#ifdef _WIN32
#include "platform/backends/win32/Win32Backend.h"
using WindowBackend = platform::Win32Backend;
#else
#include "platform/backends/sdl/SdlBackend.h"
using WindowBackend = platform::SdlBackend;
#endif

using platform::Application;

int main() {
  try {
    Application->SetBackend(std::make_unique<WindowBackend>());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "DragResizeHost: %s\n", E.what());
    return 1;
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  THostWindow* Window = nullptr;
  Application->CreateForm(Window);
  Window->SetLog([](const std::string& Line) {
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
  });
  Application->Run();
  return 0;
}
