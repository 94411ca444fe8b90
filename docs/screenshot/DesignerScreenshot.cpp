// Renders the example designer's window on the headless backend after a short session
// with the mouse (three shapes made and spread out, two of them taken by the marquee,
// one dragged against the third so that a snap guide shows) and writes it as a PNG while
// the drag is held. Usage: designer_screenshot OUTPUT.png. Exit status 0 when written.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "DesignerWindow.h"
#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "Session.h"

using namespace platform;

using screenshot::Session;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: designer_screenshot OUTPUT.png\n");
    return 2;
  }
  auto Owned = std::make_unique<HeadlessBackend>(TSize{1280, 1024});
  HeadlessBackend& B = *Owned;
  Application->SetBackend(std::move(Owned));
  Application->Initialize();
  TDesignerWindow* Window = nullptr;
  try {
    Application->CreateForm(Window);
    // A file that is not there: a new drawing, named in the title.
    Window->Start((std::filesystem::temp_directory_path() / "designer-screenshot" / "drawing.json").string());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "designer_screenshot: %s\n", E.what());
    return 1;
  }
  Window->Show();
  Application->ProcessMessages();

  // The tool strip's buttons are 84 wide from x = 5, 5 apart; the work area starts 36
  // pixels down. New shapes are 120 by 80, a step of 24 down and right of the last.
  const TPoint Ellipse{5 + 42, 18}, Rectangle{94 + 42, 18};
  auto Work = [](int32_t X, int32_t Y) { return TPoint{X, 36 + Y}; };
  Session S(B, Window->Window());
  S.Click(Ellipse);    // at (24, 24)
  S.Click(Rectangle);  // at (48, 48)
  S.Click(Ellipse);    // at (72, 72)
  S.Drag(Work(150, 110), Work(518, 228));  // the last ellipse to (440, 190)
  S.Drag(Work(150, 60), Work(302, 82));    // the rectangle's uncovered corner: to (200, 70)
  S.Click(Work(700, 450));                 // nothing selected
  S.Drag(Work(10, 10), Work(330, 170));    // the marquee takes the first ellipse and the rectangle
  // The two dragged right until the rectangle's right edge meets the ellipse's left one:
  // the guide shows while the drag is held.
  const TPoint From = Work(30, 64);
  S.Press(From);
  S.MoveTo(From, Work(150, 110));

  const bool Ok = B.SavePng(Window->Window(), argv[1]);
  S.Release(Work(150, 110));
  Application->SetBackend(nullptr);
  if (!Ok) {
    std::fprintf(stderr, "designer_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
