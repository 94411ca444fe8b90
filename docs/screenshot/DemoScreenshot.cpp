// Renders the demo's main window on the headless backend after a short session with the
// mouse (three ellipses made and placed, one resized and left selected) and writes it as
// a PNG. Usage: demo_screenshot OUTPUT.png. Exit status 0 when the file was written.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "platform/FormReader.h"
#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "Session.h"

using namespace platform;

using screenshot::Session;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_screenshot OUTPUT.png\n");
    return 2;
  }
  auto Owned = std::make_unique<HeadlessBackend>(TSize{1280, 1024});
  HeadlessBackend& B = *Owned;
  Application->SetBackend(std::move(Owned));
  InstallFormReader();
  Application->Initialize();
  try {
    Application->CreateForm(Form1);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "demo_screenshot: %s\n", E.what());
    return 1;
  }
  Form1->Show();
  Application->ProcessMessages();

  // The work area (Panel2) starts below the 45-pixel tool strip; new ellipses are 100 by
  // 100 at its top-left corner.
  const TPoint Button{8 + 75 / 2, 7 + 25 / 2};
  auto Work = [](int32_t X, int32_t Y) { return TPoint{X, 45 + Y}; };
  Session S(B, Form1->Window());
  for (int I = 0; I < 3; ++I) S.Click(Button);
  // Each drag lifts the topmost ellipse off the corner.
  S.Drag(Work(50, 50), Work(470, 70));     // to (420, 20)
  S.Drag(Work(50, 50), Work(300, 150));    // to (250, 100)
  S.Drag(Work(50, 50), Work(90, 80));      // to (40, 30)
  S.Click(Work(470, 70));                  // the first one selected again,
  S.Drag(Work(520, 120), Work(560, 210));  // and 140 by 190 by its bottom-right handle

  const bool Ok = B.SavePng(Form1->Window(), argv[1]);
  Application->SetBackend(nullptr);
  if (!Ok) {
    std::fprintf(stderr, "demo_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
