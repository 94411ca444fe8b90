// A host program against DragResize on the headless backend: places an ellipse and a
// shape of its own on its window, sees the parenting notice, selects and drags one with
// injected mouse input and checks what the window shows. Exit status 0 when all holds.
#include <cstdio>
#include <memory>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "platform/Forms.h"
#include "platform/backends/headless/HeadlessBackend.h"

using namespace platform;
using components::TkxBaseDragResize;

namespace {

int Failures = 0;

void Check(bool Ok, const char* What) {
  if (!Ok) {
    std::fprintf(stderr, "host_check: FAILED: %s\n", What);
    ++Failures;
  }
}

// A square outline in the draw frame, in blue.
class TBox : public TkxBaseDragResize {
 public:
  using TkxBaseDragResize::TkxBaseDragResize;
  void DrawRoutine(TCanvas* ACanvas, components::TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY) override {
    TkxBaseDragResize::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
    if (ACanvas == nullptr) return;
    ACanvas->Pen().SetColor(clBlue);
    ACanvas->Rectangle(DrawRect());
  }
};

// Keeps the elements announced to its window.
class THostForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<TkxBaseDragResize*> Parented;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == components::WM_DRAGRESIZE_PARENTED)
      Parented.push_back(reinterpret_cast<TkxBaseDragResize*>(Message.WParam));
    TForm::WndProc(Message);
  }
};

}  // namespace

int main() {
  auto Owned = std::make_unique<HeadlessBackend>(TSize{800, 600});
  HeadlessBackend& HB = *Owned;
  Application->SetBackend(std::move(Owned));

  auto* Form = new THostForm(nullptr);
  Form->SetPosition(poDesigned);
  Form->SetClientWidth(400);
  Form->SetClientHeight(300);
  Form->Show();

  auto* Ellipse = new components::TkxResizeEllipse(Form);
  Ellipse->SetParent(Form);
  Ellipse->SetBounds(20, 20, 100, 60);
  auto* Box = new TBox(Form);
  Box->SetParent(Form);
  Box->SetBounds(160, 20, 80, 80);
  Application->ProcessMessages();

  Check(Form->Parented == std::vector<TkxBaseDragResize*>{Ellipse, Box}, "one parenting notice per element, in order");
  Check(HB.Pixel(Form->Window(), 160, 60) == 0x0000FF, "the box's own drawing shows its left edge in blue");

  const WindowId W = Form->Window();
  HB.MouseMove(W, {70, 50});
  HB.MouseDown(W, {70, 50});
  Application->ProcessMessages();
  Check(Ellipse->Selected() && !Box->Selected(), "a press on the ellipse selects it alone");
  for (int I = 1; I <= 3; ++I) {
    HB.MouseMove(W, {70 + 10 * I, 50 + 10 * I});
    Application->ProcessMessages();
  }
  HB.MouseUp(W, {100, 80});
  Application->ProcessMessages();
  Check(Ellipse->BoundsRect() == Bounds(50, 50, 100, 60), "dragging the body moves the ellipse by the pointer's travel");
  Check(!HB.ClipRect().has_value(), "the release frees the pointer");

  delete Form;
  Application->SetBackend(nullptr);
  if (Failures == 0) std::printf("host_check: ok\n");
  return Failures == 0 ? 0 : 1;
}
