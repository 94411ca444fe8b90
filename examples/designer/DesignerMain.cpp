// The designer: DragResizeDesigner [file]. Edits the drawing in file ("drawing.json" by
// default) in a real window; prints one line per event on standard output (see
// DesignerWindow.h).
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DesignerWindow.h"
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

int main(int argc, char** argv) {
  // The file's name as UTF-8, as every path the designer uses.
  const std::vector<std::string> Args = designer::CommandLineArguments(argc, argv);
  if (Args.size() > 2 || (Args.size() == 2 && Args[1][0] == '-')) {
    std::fprintf(stderr, "usage: DragResizeDesigner [file]\n");
    return 2;
  }
  try {
    Application->SetBackend(std::make_unique<WindowBackend>());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "DragResizeDesigner: %s\n", E.what());
    return 1;
  }
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  TDesignerWindow* Window = nullptr;
  Application->CreateForm(Window);
  Window->SetLog([](const std::string& Line) {
    std::printf("%s\n", Line.c_str());
    std::fflush(stdout);
  });
  Window->Start(Args.size() == 2 ? Args[1] : "drawing.json");
  Application->Run();
  return 0;
}
