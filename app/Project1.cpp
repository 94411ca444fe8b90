// The demo program: starts the application, creates the main window from its form
// resource and runs the message loop until the window closes.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "platform/FormReader.h"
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
  // Environment failures (no display, a bad form resource) end the program before any
  // window opens; the message says what went wrong.
  try {
    Application->SetBackend(std::make_unique<WindowBackend>());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Project1: %s\n", E.what());
    return 1;
  }
  platform::InstallFormReader();

  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  try {
    Application->CreateForm(Form1);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Project1: %s\n", E.what());
    return 1;
  }
  Application->Run();
  return 0;
}
