/*
 * Sets up a form, a panel and ellipses on the headless backend, then plays mouse input into them.
 * Each input method queues its events at the backend and runs one frame, so a caller timing it
 * measures dispatch and paint together. The stage and ellipse helpers don't depend on the scene
 * class.
 */
#include "Scene.h"

namespace bench {

using namespace platform;
using benchscene::kPanelHeight;
using benchscene::kPanelWidth;

TPanel* MakeStage(TForm* Form) {
  Form->SetPosition(poDesigned);
  Form->SetLeft(100);
  Form->SetTop(50);
  Form->SetClientWidth(kPanelWidth);
  Form->SetClientHeight(kPanelHeight);
  auto* Panel = new TPanel(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(0, 0, kPanelWidth, kPanelHeight);
  return Panel;
}

void AddEllipses(TForm* Form, TPanel* Panel, const std::vector<benchscene::TPos>& P,
                 std::vector<components::TkxResizeEllipse*>& Out) {
  Out.reserve(Out.size() + P.size());
  for (const benchscene::TPos& Q : P) {
    // As the demo's button does; it leaves the ellipse at 0, 0, 100 by 100.
    auto* E = new components::TkxResizeEllipse(Form);
    E->SetParent(Panel);
    E->SetInverseDisp(true);
    // An ellipse bound for 0, 0 is already there and skips the call; others move but keep their
    // size.
    if (Q.X != 0 || Q.Y != 0) E->SetBounds(Q.X, Q.Y, E->Width(), E->Height());
    Out.push_back(E);
  }
}

TScene::TScene() {
  auto B = std::make_unique<HeadlessBackend>(TSize{1920, 1080});
  // Taken before the move below, which empties B; the application then owns the backend.
  FBackend = B.get();
  Application->SetBackend(std::move(B));
  Application->SetOnException([this](TObject*, const std::exception& E) {
    if (FFirstException.empty()) FFirstException = E.what();
  });
  FForm = new TForm(nullptr);
  FPanel = MakeStage(FForm);
  FForm->Show();
  Frame();
}

TScene::~TScene() {
  // The form goes first, while its backend still exists; the handler captures this, so it must not
  // outlive the scene.
  delete FForm;  // and with it every ellipse
  Application->SetOnException({});
  Application->SetBackend(nullptr);
}

void TScene::AddEllipses(const std::vector<benchscene::TPos>& P) { bench::AddEllipses(FForm, FPanel, P, FEllipses); }

void TScene::Press(int32_t X, int32_t Y) {
  FBackend->MouseMove(FForm->Window(), {X, Y});
  FBackend->MouseDown(FForm->Window(), {X, Y}, mbLeft);
  Frame();
}

void TScene::Move(int32_t X, int32_t Y) {
  FBackend->MouseMove(FForm->Window(), {X, Y});
  Frame();
}

void TScene::Release(int32_t X, int32_t Y) {
  // Moving first makes the button go up at X, Y even if the last move ended elsewhere.
  FBackend->MouseMove(FForm->Window(), {X, Y});
  FBackend->MouseUp(FForm->Window(), {X, Y}, mbLeft);
  Frame();
}

}  // namespace bench
