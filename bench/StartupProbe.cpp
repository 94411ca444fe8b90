// The demo's start to its first frame, as Project1 starts it but on the headless
// backend: one process per measurement, so that the one-time costs (fonts, the form
// resource's reader) count as they do for a user. Prints one JSON object.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/Unit1.h"
#include "common/StepStats.h"
#include "platform/FormReader.h"
#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace platform;

int main() {
  const auto T0 = benchscene::TClock::now();
  auto B = std::make_unique<HeadlessBackend>(TSize{1920, 1080});
  HeadlessBackend& HB = *B;
  Application->SetBackend(std::move(B));
  InstallFormReader();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  try {
    Application->CreateForm(Form1);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "dragresize_startup: %s\n", E.what());
    return 1;
  }
  const auto Created = benchscene::TClock::now();
  // Run's first turn: the main form shown and painted.
  Form1->Show();
  Application->ProcessMessages();
  const auto Frame = benchscene::TClock::now();
  if (HB.PresentCount() == 0) {
    std::fprintf(stderr, "dragresize_startup: no frame was presented\n");
    return 1;
  }
  std::printf("{\"create_form_us\": %.1f, \"first_frame_us\": %.1f}\n", benchscene::MicrosBetween(T0, Created),
              benchscene::MicrosBetween(T0, Frame));
  Application->SetBackend(nullptr);
  return 0;
}
