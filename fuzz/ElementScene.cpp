#include "ElementScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "components/kxResizeEllipse.h"
#include "platform/Windows.h"

namespace fuzzing {

using namespace platform;
using components::TkxBaseDragResize;
using components::TkxBaseGrabHandle;
using components::TkxBaseRubberBand;

void Violation(const std::string& Rule) {
  std::fprintf(stderr, "fuzz_elements: invariant broken: %s\n", Rule.c_str());
  std::fflush(stderr);
  std::abort();
}

void Trace(const char* Format, ...) {
  static const bool Tracing = std::getenv("FUZZ_ELEMENTS_TRACE") != nullptr;
  if (!Tracing) return;
  va_list Args;
  va_start(Args, Format);
  std::vfprintf(stderr, Format, Args);
  va_end(Args);
  std::fputc('\n', stderr);
}

std::string Describe(const TkxBaseDragResize* E) {
  return std::string(E->ClassName()) + " '" + E->Name() + "' (" + std::to_string(E->Left()) + ", " +
         std::to_string(E->Top()) + ", " + std::to_string(E->Width()) + ", " + std::to_string(E->Height()) + ")";
}

namespace {

constexpr TSize kScreen{1920, 1080};
// A window no form of ours has: another program's, which gets the input a hidden
// window of ours cannot.
constexpr WindowId kElsewhere = 0x7FFFFFF0;

uint16_t ButtonBit(TMouseButton B) { return static_cast<uint16_t>(1u << static_cast<unsigned>(B)); }

const char* ButtonName(TMouseButton B) { return B == mbLeft ? "left" : B == mbRight ? "right" : "middle"; }

const char* FormName(int Form) { return Form == 1 ? "second form" : "main form"; }

std::string RectText(const TRect& R) {
  return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom) + ")";
}

// The k-th grab handle among the element's components (creation order), or null.
TkxBaseGrabHandle* HandleOf(const TkxBaseDragResize* E, int K) {
  for (int I = 0; I < E->ComponentCount(); ++I)
    if (auto* H = dynamic_cast<TkxBaseGrabHandle*>(E->Components(I)); H && K-- == 0) return H;
  return nullptr;
}

// An element that tells the scene of its life, its parenting, its presses and its
// paints; it changes nothing of what it watches, but for the draw action a host gave it.
template <class TBase>
class TWatched final : public TBase {
 public:
  TWatched(TComponent* AOwner, TElementScene& Scene) : TBase(AOwner), FScene(Scene) { FScene.Track(this); }
  ~TWatched() override { FScene.Untrack(this); }
  const char* ClassName() const override { return TBase::ClassName(); }

  void SetParent(TWinControl* AParent) override {
    TBase::SetParent(AParent);
    FScene.ParentSet(this);
  }
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override {
    TBase::SetBounds(ALeft, ATop, AWidth, AHeight);
    FScene.BoundsSet(this);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    const TControlWatch Self(this);
    TWinControl* const Before = this->Parent();
    TBase::MouseDown(Button, Shift, X, Y);
    if (Self.Alive()) FScene.Pressed(this, Button, Shift, Before);
  }
  void DrawRoutine(TCanvas* ACanvas, components::TGPBitmap* AGPBitmap, int32_t AOffsetX,
                   int32_t AOffsetY) override {
    FScene.Drawn(this);
    TBase::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
    FScene.AfterDraw(this);
  }

 private:
  TElementScene& FScene;
};

// A container that passes the elements' one-time notice to the scene.
template <class TBase>
class TNoticed final : public TBase {
 public:
  TNoticed(TComponent* AOwner, TElementScene& Scene) : TBase(AOwner), FScene(Scene) {}
  void WndProc(TMessage& Message) override {
    if (Message.Msg == components::WM_DRAGRESIZE_PARENTED) FScene.Notice(this, Message);
    TBase::WndProc(Message);
  }

 private:
  TElementScene& FScene;
};

}  // namespace

TElementScene::TElementScene() { Build(); }

TElementScene::~TElementScene() {
  TearDown();
  Application->SetOnException({});
  Application->SetBackend(nullptr);
}

void TElementScene::Rebuild() {
  TearDown();
  Build();
}

void TElementScene::Build() {
  auto B = std::make_unique<HeadlessBackend>(kScreen);
  FBackend = B.get();
  Application->SetBackend(std::move(B));
  Application->SetOnException([this](TObject*, const std::exception& E) {
    const auto* H = dynamic_cast<const THostFailure*>(&E);
    if (!H) {
      FForeign.emplace_back(E.what());
      return;
    }
    const auto It = std::find(FUnreported.begin(), FUnreported.end(), H->Serial());
    if (It == FUnreported.end())
      Violation(std::string("a handler's exception was reported twice: ") + E.what());
    FUnreported.erase(It);
    Trace("  (reported: %s)", E.what());
  });
  FHeld = 0;
  FStale = 0;
  FGrabWindow = kNoWindow;
  FLostWindow = kNoWindow;
  FDragElement.reset();
  FDragParent.reset();
  FAim = 0;
  FPointer = TPoint{};
  FSerial = 0;
  FWasConfined = false;
  FWasCaptured = kNoWindow;

  FForm = new TForm(nullptr);
  FFormAlive = std::make_unique<TWatch>(FForm);
  FForm->SetPosition(poDesigned);
  FForm->SetLeft(100);
  FForm->SetTop(50);
  // Small, so painting does not dominate the run; the elements still overlap, reach
  // past their containers and scroll the scroll box.
  FForm->SetClientWidth(400);
  FForm->SetClientHeight(300);

  FPanel = new TNoticed<TPanel>(FForm, *this);
  FPanel->SetParent(FForm);
  FPanel->SetBounds(4, 4, 190, 290);
  FBox = new TNoticed<TScrollBox>(FForm, *this);
  FBox->SetParent(FForm);
  FBox->SetBounds(200, 4, 196, 290);
  // A plain sibling for the stacking operations to move along with an element.
  for (TWinControl* C : {static_cast<TWinControl*>(FPanel), static_cast<TWinControl*>(FBox)}) {
    auto* Companion = new TShape(FForm);
    Companion->SetParent(C);
    Companion->SetBounds(40, 40, 60, 20);
  }
  FMenu = new TPopupMenu(FForm);
  FMenu->Add("First");
  FMenu->Add("-");
  FMenu->Add("Second");

  FForm->Show();
  struct Start {
    TElementKind Kind;
    TContainer Parent;
    int Owner;
    int32_t Left, Top, Width, Height;
  };
  const Start Elements[] = {
      {TElementKind::Ellipse, TContainer::Panel, 0, 10, 10, 100, 100},
      {TElementKind::Base, TContainer::Panel, 0, 60, 80, 40, 30},
      {TElementKind::Ellipse, TContainer::Panel, 1, 90, 150, 80, 90},
      {TElementKind::Ellipse, TContainer::ScrollBox, 0, 20, 20, 100, 100},
      {TElementKind::Base, TContainer::ScrollBox, 2, 100, 180, 150, 200},
      {TElementKind::Ellipse, TContainer::None, 0, 0, 0, 100, 100},
  };
  for (const Start& S : Elements)
    if (TkxBaseDragResize* E = Create(S.Kind, S.Parent, S.Owner))
      E->SetBounds(S.Left, S.Top, S.Width, S.Height);
  Pump();
}

void TElementScene::OpenSecondForm() {
  if (FForm2) {
    ShowForm(1);
    return;
  }
  Trace("second form opened");
  FForm2 = new TForm(nullptr);
  FForm2Alive = std::make_unique<TWatch>(FForm2);
  FForm2->SetPosition(poDesigned);
  FForm2->SetLeft(560);
  FForm2->SetTop(420);
  FForm2->SetClientWidth(320);
  FForm2->SetClientHeight(240);
  // Its whole client area: the panel follows every resize of the window.
  FPanel2 = new TNoticed<TPanel>(FForm2, *this);
  FPanel2->SetParent(FForm2);
  FPanel2->SetAlign(alClient);
  auto* Companion = new TShape(FForm2);
  Companion->SetParent(FPanel2);
  Companion->SetBounds(200, 150, 50, 30);
  FForm2->Show();
  if (TkxBaseDragResize* E = Create(TElementKind::Ellipse, TContainer::SecondPanel, 0)) E->SetBounds(20, 20, 90, 70);
  if (TkxBaseDragResize* E = Create(TElementKind::Base, TContainer::SecondPanel, 1)) E->SetBounds(140, 60, 60, 50);
  Pump();
}

void TElementScene::FreeSecondForm(int How) {
  if (!FForm2) return;
  static constexpr const char* kHow[] = {"deleted", "freed", "released"};
  Trace("second form %s by the script", kHow[How % 3]);
  switch (How % 3) {
    case 0: delete FForm2; break;
    case 1: Free(FForm2); break;
    default: FForm2->Release(); break;
  }
  Pump();
}

void TElementScene::ForgetSecondForm() {
  FForm2 = nullptr;
  FPanel2 = nullptr;
  FForm2Alive.reset();
  if (FAim == 1) FAim = 0;
}

void TElementScene::TearDown() {
  if (!FForm && !FForm2) return;
  Trace("forms destroyed");
  if (FForm2) Free(FForm2);
  ForgetSecondForm();
  if (FForm) Free(FForm);
  FForm = nullptr;
  FFormAlive.reset();
  FPanel = nullptr;
  FBox = nullptr;
  FMenu = nullptr;
  FDragElement.reset();
  FDragParent.reset();
  // What was posted to the forms' windows is dropped now.
  try {
    Application->ProcessMessages();
  } catch (const std::exception& E) {
    Violation(std::string("an exception escaped the message loop: ") + E.what());
  }
  if (!FRecords.empty()) Violation("an element outlived the form that owns it and its parent");
  CheckExceptions();
  CheckPointerFree("after the forms were destroyed");
  if (FBackend->CaptureWindow() != kNoWindow) Violation("the mouse stays captured after the forms were destroyed");
  FPendingNotices.clear();
}

WindowId TElementScene::Win() const { return FForm ? FForm->Window() : kNoWindow; }

WindowId TElementScene::WindowOf(int Form) const {
  const TForm* F = FormAt(Form);
  return F ? F->Window() : kNoWindow;
}

TCustomForm* TElementScene::FormOfWindow(WindowId W) const {
  if (W == kNoWindow) return nullptr;
  if (FForm && FForm->Window() == W) return FForm;
  if (FForm2 && FForm2->Window() == W) return FForm2;
  return nullptr;
}

// ------------------------------------------------------------------------- input

void TElementScene::Deliver(InputKind Kind, TAim A, TMouseButton B, bool Double) {
  FAim = A.Form == 1 && FForm2 ? 1 : 0;
  FPointer = A.P;
  const WindowId Aimed = WindowOf(FAim);
  const TRect AimRect = FBackend->ClientScreenRect(Aimed);
  const TPoint Screen{WrapAdd(AimRect.Left, A.P.X), WrapAdd(AimRect.Top, A.P.Y)};
  // As a window system routes it: to the capture, else to the window a live button
  // was pressed in, else to the window under the pointer if it shows.
  WindowId W = FBackend->CaptureWindow();
  if (W == kNoWindow && LiveHeld()) W = FGrabWindow;
  if (W == kNoWindow || !FBackend->WindowExists(W)) W = FBackend->WindowVisible(Aimed) ? Aimed : kElsewhere;
  TPoint Local = Screen;
  if (W != kElsewhere) {
    const TRect R = FBackend->ClientScreenRect(W);
    Local = TPoint{WrapSub(Screen.X, R.Left), WrapSub(Screen.Y, R.Top)};
  }
  if (W != Aimed) Trace("  (to %s)", W == kElsewhere ? "another program" : W == Win() ? "the main form" : "the second form");
  FBackend->MouseMove(W, Local);
  if (Double) {
    FBackend->DoubleClick(W, Local, B);
  } else if (Kind == InputKind::MouseDown) {
    FBackend->MouseDown(W, Local, B);
    const bool WasLive = LiveHeld();
    FHeld = static_cast<uint16_t>(FHeld | ButtonBit(B));
    if (W == kElsewhere)
      FStale = static_cast<uint16_t>(FStale | ButtonBit(B));  // another program's press
    else if (!WasLive)
      FGrabWindow = W;
  } else if (Kind == InputKind::MouseUp) {
    FBackend->MouseUp(W, Local, B);
    FHeld = static_cast<uint16_t>(FHeld & ~ButtonBit(B));
    FStale = static_cast<uint16_t>(FStale & ~ButtonBit(B));
    if (!LiveHeld()) FGrabWindow = kNoWindow;
  }
  // Any release ends the drag, once it is dispatched (a double click presses again
  // before it releases).
  if (Double || Kind == InputKind::MouseUp) FReleased = true;
}

void TElementScene::Move(TAim A) {
  Trace("move to (%d, %d) of the %s", A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseMove, A, mbLeft);
  Pump();
}

void TElementScene::Press(TAim A, TMouseButton B) {
  if (FHeld & ButtonBit(B)) return;
  Trace("press %s at (%d, %d) of the %s", ButtonName(B), A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseDown, A, B);
  Pump();
}

void TElementScene::Release(TAim A, TMouseButton B) {
  if (!(FHeld & ButtonBit(B))) return;
  Trace("release %s at (%d, %d) of the %s", ButtonName(B), A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseUp, A, B);
  Pump();
}

void TElementScene::ReleaseElsewhere(TMouseButton B) {
  if (!(FStale & ButtonBit(B)) || FBackend->CaptureWindow() != kNoWindow) return;
  Trace("release %s in another program", ButtonName(B));
  FBackend->MouseUp(kElsewhere, FPointer, B);
  FHeld = static_cast<uint16_t>(FHeld & ~ButtonBit(B));
  FStale = static_cast<uint16_t>(FStale & ~ButtonBit(B));
  Pump();
}

void TElementScene::DoubleClick(TAim A, TMouseButton B) {
  if (FHeld & ButtonBit(B)) return;
  Trace("double click %s at (%d, %d) of the %s", ButtonName(B), A.P.X, A.P.Y, FormName(A.Form));
  Deliver(InputKind::MouseDown, A, B, true);
  Pump();
}

void TElementScene::SetModifiers(TShiftState S) {
  Trace("modifiers %s%s%s", S.Contains(ssCtrl) ? "Ctrl " : "", S.Contains(ssShift) ? "Shift " : "",
        S.Contains(ssAlt) ? "Alt" : "");
  FBackend->SetModifiers(S);
  Pump();
}

void TElementScene::Key(int32_t VirtualKey) {
  Trace("key 0x%X", static_cast<unsigned>(VirtualKey));
  FBackend->KeyDown(Win(), VirtualKey);
  FBackend->KeyUp(Win(), VirtualKey);
  Pump();
}

void TElementScene::ResizeWindow(int Form, TSize S) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window resized to %d x %d", FormName(Form), S.cx, S.cy);
  FBackend->Resize(W, S);
  Pump();
}

void TElementScene::MoveWindow(int Form, TPoint ScreenOrigin) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window moved to (%d, %d)", FormName(Form), ScreenOrigin.X, ScreenOrigin.Y);
  FBackend->MoveWindow(W, ScreenOrigin);
  Pump();
}

void TElementScene::CloseWindow(int Form) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window close request", FormName(Form));
  FBackend->Close(W);
  Pump();
}

void TElementScene::LoseFocus(int Form) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window loses the focus", FormName(Form));
  const bool Ends = LiveHeld() && W == FGrabWindow;
  FBackend->LoseFocus(W);
  if (Ends) LoseHold(true);
  Pump();
}

void TElementScene::LoseCapture(int Form) {
  const WindowId W = WindowOf(Form);
  if (W == kNoWindow) return;
  Trace("%s window loses the mouse", FormName(Form));
  const bool Ends = LiveHeld() && W == FGrabWindow;
  FBackend->LoseCapture(W);
  if (Ends) LoseHold(true);
  Pump();
}

void TElementScene::LoseHold(bool WindowLostIt) {
  Trace("  (the hold of the buttons down is lost)");
  if (WindowLostIt) FLostWindow = FGrabWindow;
  FStale = FHeld;
  FGrabWindow = kNoWindow;
  FDragElement.reset();
  FDragParent.reset();
}

void TElementScene::ClickPopup(TPoint P) {
  if (FHeld & ButtonBit(mbLeft)) return;
  for (WindowId W : FBackend->Windows()) {
    const WindowParams* Params = FBackend->Params(W);
    if (!Params || Params->Kind != WindowKind::PopupMenu) continue;
    Trace("click in the popup menu at (%d, %d)", P.X, P.Y);
    FBackend->MouseMove(W, P);
    FBackend->MouseDown(W, P, mbLeft);
    FBackend->MouseUp(W, P, mbLeft);
    Pump();
    return;
  }
}

// ------------------------------------------------------------------------- forms

void TElementScene::ShowForm(int Form) {
  TForm* F = FormAt(Form);
  if (!F) return;
  Trace("%s shown", FormName(Form));
  F->Show();
  Pump();
}

void TElementScene::HideForm(int Form, bool ByVisible) {
  TForm* F = FormAt(Form);
  if (!F) return;
  Trace("%s hidden by %s", FormName(Form), ByVisible ? "Visible = false" : "Hide");
  if (ByVisible)
    F->SetVisible(false);
  else
    F->Hide();
  Pump();
}

void TElementScene::CloseForm(int Form) {
  TForm* F = FormAt(Form);
  if (!F) return;
  Trace("%s closed by Close", FormName(Form));
  F->Close();
  Pump();
}

void TElementScene::TakeCapture(int Form, bool Keep) {
  TForm* F = FormAt(Form);
  TPanel* Taker = Form == 1 ? FPanel2 : FPanel;
  if (!F || !Taker || !F->Showing()) return;
  const bool Kept = Keep && AnyHeld();
  Trace("the %s's panel takes the capture%s", FormName(Form), Kept ? " and keeps it" : " and gives it back");
  const bool Live = LiveHeld();
  Taker->SetMouseCapture(true);
  if (!Kept) Taker->SetMouseCapture(false);
  // The press in progress lost the mouse, whichever window it was in.
  if (Live) LoseHold(!Kept || F->Window() != FGrabWindow);
  Pump();
}

// ------------------------------------------------------------------------- the scene

TWinControl* TElementScene::ContainerOf(TContainer C) const {
  switch (C) {
    case TContainer::Panel: return FPanel;
    case TContainer::ScrollBox: return FBox;
    case TContainer::None: return nullptr;
    case TContainer::SecondPanel: return FPanel2;
  }
  return nullptr;
}

TAim TElementScene::ToForm(const TkxBaseDragResize* E, TPoint P) const {
  TWinControl* Parent = E->Parent();
  TCustomForm* F = Parent ? GetParentForm(Parent) : nullptr;
  if (!F) return TAim{FAim, P};
  return TAim{F == FForm2 ? 1 : 0, Parent->ClientToParent(P, F)};
}

TkxBaseDragResize* TElementScene::Create(TElementKind Kind, TContainer Parent, int Owner) {
  constexpr size_t kMaxElements = 32;
  if (FRecords.size() >= kMaxElements) return nullptr;
  TComponent* O = nullptr;
  if (Parent == TContainer::SecondPanel) {
    if (!FPanel2) return nullptr;
    O = Owner == 1 ? static_cast<TComponent*>(FPanel2) : Owner == 2 ? static_cast<TComponent*>(FForm) : FForm2;
  } else {
    O = Owner == 1 ? static_cast<TComponent*>(FPanel) : Owner == 2 ? static_cast<TComponent*>(FBox) : FForm;
  }
  TkxBaseDragResize* E = nullptr;
  if (Kind == TElementKind::Ellipse) {
    E = new TWatched<components::TkxResizeEllipse>(O, *this);
    E->SetInverseDisp(true);  // as the demo makes them
  } else {
    E = new TWatched<TkxBaseDragResize>(O, *this);
  }
  E->SetName("E" + std::to_string(FSerial++));
  if (TWinControl* P = ContainerOf(Parent)) E->SetParent(P);
  static constexpr const char* kWhere[] = {"the panel", "the scroll box", "no parent", "the second form's panel"};
  Trace("created %s on %s", Describe(E).c_str(), kWhere[static_cast<int>(Parent)]);
  return E;
}

void TElementScene::SetOnDblClick(TkxBaseDragResize* E, THandlerKind Kind) {
  TNotifyEvent Handler;
  switch (Kind) {
    case THandlerKind::None: break;
    case THandlerKind::Nothing: Handler = [](TObject*) {}; break;
    case THandlerKind::DestroySender: Handler = [](TObject* S) { delete S; }; break;
    case THandlerKind::HideSender: Handler = [](TObject* S) { static_cast<TControl*>(S)->SetVisible(false); }; break;
    case THandlerKind::Orphan: Handler = [](TObject* S) { static_cast<TkxBaseDragResize*>(S)->SetParent(nullptr); }; break;
    case THandlerKind::Raise: Handler = [](TObject* S) { static_cast<TkxBaseDragResize*>(S)->BringToFront(); }; break;
    case THandlerKind::Pump: Handler = [](TObject*) { Application->ProcessMessages(); }; break;
  }
  E->SetOnDblClick(std::move(Handler));
}

void TElementScene::SetHostHandler(TkxBaseDragResize* E, int Handle, THostEvent Event, THostAction Action) {
  if (Event == THostEvent::Draw) {
    // A paint may throw or free its form, by Release: the paint of that form is still
    // under way. Hiding, closing or a capture are no drawing's business.
    THostAction Draw = THostAction::Nothing;
    switch (Action) {
      case THostAction::Throw:
      case THostAction::ThrowOnce: Draw = Action; break;
      case THostAction::DeleteForm:
      case THostAction::FreeForm:
      case THostAction::ReleaseForm: Draw = THostAction::ReleaseForm; break;
      default: break;
    }
    if (TElementRecord* R = Find(E)) R->DrawAction = Draw;
    return;
  }
  TControl* Target = E;
  if (Handle >= 0)
    if (TkxBaseGrabHandle* H = HandleOf(E, Handle)) Target = H;
  auto Spent = std::make_shared<bool>(false);
  // Nothing of the closure is used after the action: it may have destroyed the sender
  // and this handler with it.
  auto Run = [this, Action, Spent](TObject* Sender) {
    if (Action == THostAction::ThrowOnce) {
      if (*Spent) return;
      *Spent = true;
      Throw();
    }
    HostAction(Sender, Action);
  };
  switch (Event) {
    case THostEvent::MouseDown:
      Target->SetOnMouseDown([Run](TObject* S, TMouseButton, TShiftState, int32_t, int32_t) { Run(S); });
      break;
    case THostEvent::MouseMove: Target->SetOnMouseMove([Run](TObject* S, TShiftState, int32_t, int32_t) { Run(S); }); break;
    case THostEvent::MouseUp:
      Target->SetOnMouseUp([Run](TObject* S, TMouseButton, TShiftState, int32_t, int32_t) { Run(S); });
      break;
    case THostEvent::DblClick: Target->SetOnDblClick(Run); break;
    case THostEvent::Click: Target->SetOnClick(Run); break;
    case THostEvent::Draw: break;
  }
}

[[noreturn]] void TElementScene::Throw() {
  const int N = ++FThrows;
  FUnreported.push_back(N);
  Trace("  (a handler throws #%d)", N);
  throw THostFailure(N);
}

void TElementScene::HostAction(TObject* Sender, THostAction Action) {
  if (Action == THostAction::Nothing || Action == THostAction::ThrowOnce) return;
  if (Action == THostAction::Throw) Throw();
  auto* C = dynamic_cast<TControl*>(Sender);
  TCustomForm* F = C ? GetParentForm(C) : nullptr;
  if (!F) return;
  const int Which = F == FForm2 ? 1 : 0;
  switch (Action) {
    case THostAction::DeleteForm:
      Trace("  (a handler deletes the %s)", FormName(Which));
      delete F;
      break;
    case THostAction::FreeForm:
      Trace("  (a handler frees the %s)", FormName(Which));
      Free(F);
      break;
    case THostAction::ReleaseForm:
      Trace("  (a handler releases the %s)", FormName(Which));
      F->Release();
      break;
    case THostAction::CloseForm:
      Trace("  (a handler closes the %s)", FormName(Which));
      F->Close();
      break;
    case THostAction::HideForm:
      Trace("  (a handler hides the %s)", FormName(Which));
      F->Hide();
      break;
    case THostAction::InvisibleForm:
      Trace("  (a handler sets the %s's Visible to false)", FormName(Which));
      F->SetVisible(false);
      break;
    case THostAction::OtherFormTakesCapture: {
      TForm* Other = Which == 1 ? FForm : FForm2;
      TPanel* Taker = Which == 1 ? FPanel : FPanel2;
      if (!Other || !Taker || !Other->Showing()) break;
      Trace("  (a handler gives the capture to the %s's panel)", FormName(1 - Which));
      Taker->SetMouseCapture(true);
      // Kept while a button is down, as a host's own drag would keep it.
      if (!AnyHeld()) Taker->SetMouseCapture(false);
      break;
    }
    default: break;
  }
}

void TElementScene::SetPopupMenu(TkxBaseDragResize* E, bool On) { E->SetPopupMenu(On ? FMenu : nullptr); }

void TElementScene::DrawDirect(TkxBaseDragResize* E, bool WithCanvas, int32_t X, int32_t Y) {
  FDirectDraw = true;
  E->DrawRoutine(WithCanvas ? E->Canvas() : nullptr, nullptr, X, Y);
  FDirectDraw = false;
}

void TElementScene::Pump() {
  for (auto& R : FRecords) R->Paints = 0;
  try {
    Application->ProcessMessages();
  } catch (const std::exception& E) {
    Violation(std::string("an exception escaped the message loop: ") + E.what());
  }
  if (std::exchange(FReleased, false)) {
    FDragElement.reset();
    FDragParent.reset();
  }
  Observe();
  const bool Confined = FBackend->ClipRect().has_value();
  if (Confined != FWasConfined) Trace("  (pointer %s)", Confined ? "confined" : "free");
  FWasConfined = Confined;
  const WindowId Captured = FBackend->CaptureWindow();
  if (Captured != FWasCaptured) Trace("  (mouse %s)", Captured != kNoWindow ? "captured" : "released");
  FWasCaptured = Captured;
  CheckInvariants();
  FLostWindow = kNoWindow;
}

void TElementScene::Observe() {
  if (FForm2Alive && !FForm2Alive->Alive()) {
    Trace("  (the second form is destroyed)");
    ForgetSecondForm();
  }
  if (FFormAlive && !FFormAlive->Alive()) {
    // A handler destroyed the main form and everything of the scene with it.
    Trace("  (the main form is destroyed)");
    FForm = nullptr;
    FFormAlive.reset();
    FPanel = nullptr;
    FBox = nullptr;
    FMenu = nullptr;
    Rebuild();
    return;
  }
  if (LiveHeld()) {
    const TCustomForm* G = FormOfWindow(FGrabWindow);
    const WindowId Captured = FBackend->CaptureWindow();
    if (!G || !G->Showing()) {
      Trace("  (the form pressed in is gone or hidden)");
      LoseHold(true);
    } else if (Captured != kNoWindow && Captured != FGrabWindow) {
      Trace("  (another window took the capture)");
      LoseHold(true);
    }
  }
  if (FDragElement) {
    const auto* E = static_cast<const TkxBaseDragResize*>(FDragElement->Get());
    const TComponent* P = FDragParent->Get();
    if (!E || !P || E->Parent() != P) {
      Trace("  (the drag's element is gone or left its parent)");
      FDragElement.reset();
      FDragParent.reset();
    }
  }
}

// ------------------------------------------------------------------------- watching

TElementRecord* TElementScene::Find(const TkxBaseDragResize* E) {
  for (auto& R : FRecords)
    if (R->Element == E) return R.get();
  return nullptr;
}

void TElementScene::Track(TkxBaseDragResize* E) {
  auto R = std::make_unique<TElementRecord>();
  R->Element = E;
  FRecords.push_back(std::move(R));
}

void TElementScene::Untrack(TkxBaseDragResize* E) {
  const auto It = std::find_if(FRecords.begin(), FRecords.end(), [E](const auto& R) { return R->Element == E; });
  if (It == FRecords.end()) return;
  if ((*It)->FirstParent && (*It)->Notices == 0) FPendingNotices.push_back(reinterpret_cast<uintptr_t>(E));
  FRecords.erase(It);
}

void TElementScene::Drawn(TkxBaseDragResize* E) {
  if (FDirectDraw) return;
  if (TElementRecord* R = Find(E)) ++R->Paints;
}

void TElementScene::AfterDraw(TkxBaseDragResize* E) {
  if (FDirectDraw) return;
  TElementRecord* R = Find(E);
  if (!R) return;
  switch (R->DrawAction) {
    case THostAction::Throw: Throw();
    case THostAction::ThrowOnce:
      R->DrawAction = THostAction::Nothing;
      Throw();
    case THostAction::ReleaseForm:
      if (TCustomForm* F = GetParentForm(E)) {
        Trace("  (a paint releases the %s)", F == FForm2 ? "second form" : "main form");
        F->Release();
      }
      break;
    default: break;
  }
}

void TElementScene::ParentSet(TkxBaseDragResize* E) {
  TElementRecord* R = Find(E);
  if (!R) return;
  TWinControl* P = E->Parent();
  if (!R->FirstParent) {
    if (!P) return;
    R->FirstParent = P;
    // Right after the first parenting: the element, its band, handles 0 to 7.
    const auto& List = P->GraphicControls();
    const auto At = std::find(List.begin(), List.end(), static_cast<TControl*>(E));
    if (At == List.end()) Violation("a parented element is not in its parent's list: " + Describe(E));
    const size_t I = static_cast<size_t>(At - List.begin());
    if (List.size() < I + 10) Violation("fewer than nine adornments follow a newly parented element");
    if (List[I + 1] != E->RubberBand()) Violation("the rubber band does not lie right above its new element");
    for (size_t K = 0; K < 8; ++K) {
      const auto* H = dynamic_cast<const TkxBaseGrabHandle*>(List[I + 2 + K]);
      if (!H || H->Owner() != E) Violation("the grab handles do not follow the rubber band of a new element");
    }
  } else if (P != R->FirstParent) {
    R->LeftFirstParent = true;
  }
}

void TElementScene::BoundsSet(TkxBaseDragResize* E) {
  if (TElementRecord* R = Find(E)) R->EmptyWhileOrphan = !E->Parent() && (E->Width() < 1 || E->Height() < 1);
}

void TElementScene::Pressed(TkxBaseDragResize* E, TMouseButton B, TShiftState Shift, TWinControl* ParentBefore) {
  // The element's own rule for a press that confines the pointer: a left press, not
  // Ctrl, on an element that is not display-only and stayed in its parent, that hit it
  // (which leaves it selected).
  if (B != mbLeft || Shift.Contains(ssCtrl) || E->DispOnly() || !E->Selected()) return;
  TWinControl* P = E->Parent();
  if (!P || P != ParentBefore) return;
  Trace("  (a drag of %s is held)", Describe(E).c_str());
  FDragElement = std::make_unique<TWatch>(E);
  FDragParent = std::make_unique<TWatch>(P);
}

void TElementScene::Notice(TWinControl* Receiver, const TMessage& M) {
  if (M.LParam != 0) Violation("WM_DRAGRESIZE_PARENTED with an LParam other than 0");
  const uintptr_t Addr = static_cast<uintptr_t>(M.WParam);
  // Notices are queued in order, so one for an element destroyed meanwhile comes before
  // any for a new element at the same address.
  if (const auto It = std::find(FPendingNotices.begin(), FPendingNotices.end(), Addr); It != FPendingNotices.end()) {
    FPendingNotices.erase(It);
    return;
  }
  TElementRecord* R = nullptr;
  for (auto& Q : FRecords)
    if (reinterpret_cast<uintptr_t>(Q->Element) == Addr) R = Q.get();
  if (!R) Violation("WM_DRAGRESIZE_PARENTED names no element that was ever parented");
  if (++R->Notices > 1) Violation("WM_DRAGRESIZE_PARENTED posted twice for one element");
  if (Receiver != R->FirstParent) Violation("WM_DRAGRESIZE_PARENTED went to a window other than the first parent's");
}

// ------------------------------------------------------------------------- the checks

void TElementScene::CheckPointerFree(const char* When) {
  if (FBackend->ClipRect()) Violation(std::string("the pointer is still confined ") + When);
  if (GetClipCursor(nullptr)) Violation(std::string("the layer still records a confinement ") + When);
}

void TElementScene::CheckExceptions() {
  if (!FForeign.empty()) Violation("an exception reached the message loop: " + FForeign.front());
  if (!FUnreported.empty())
    Violation("a handler's exception was never reported: #" + std::to_string(FUnreported.front()));
}

void TElementScene::CheckInvariants() {
  CheckExceptions();
  for (const auto& R : FRecords) {
    CheckElement(*R);
    CheckAdornmentsPlaced(*R);
  }
  CheckDrag();
  if (!LiveHeld()) CheckPointerFree("with no button held");
  if (!AnyHeld() && FBackend->CaptureWindow() != kNoWindow) {
    const TCustomForm* F = TCustomForm::FromWindow(FBackend->CaptureWindow());
    const TControl* Holder = F ? F->CaptureControl() : nullptr;
    Violation(std::string("the mouse stays captured with no button held, by ") +
              (Holder ? Holder->ClassName() : "no control") + " on " +
              (!F ? "no form" : F == FForm ? "the main form" : F == FForm2 ? "the second form" : F->ClassName()));
  }
  if (FLostWindow != kNoWindow && FBackend->CaptureWindow() == FLostWindow)
    Violation("the mouse stays captured by the window whose hold was lost");
}

void TElementScene::CheckDrag() {
  const std::optional<TRect> Clip = FBackend->ClipRect();
  if (!FDragElement) {
    if (Clip) Violation("the pointer is confined with no drag held: " + RectText(*Clip));
    return;
  }
  const auto* E = static_cast<const TkxBaseDragResize*>(FDragElement->Get());
  auto* P = static_cast<TWinControl*>(const_cast<TComponent*>(FDragParent->Get()));
  TCustomForm* F = GetParentForm(P);
  if (!F) return;  // a parent out of any form has no place on the screen
  // The parent's client area, from where the backend has the window.
  const TRect Window = FBackend->ClientScreenRect(F->Window());
  const TPoint O = P == F ? TPoint{0, 0} : P->ClientToParent(TPoint{0, 0}, F);
  const TRect C = P->ClientRect();
  TRect Want{WrapAdd(WrapAdd(Window.Left, O.X), C.Left), WrapAdd(WrapAdd(Window.Top, O.Y), C.Top),
             WrapAdd(WrapAdd(Window.Left, O.X), C.Right), WrapAdd(WrapAdd(Window.Top, O.Y), C.Bottom)};
  // As Win32 takes it: normalised.
  if (Want.Right < Want.Left) std::swap(Want.Left, Want.Right);
  if (Want.Bottom < Want.Top) std::swap(Want.Top, Want.Bottom);
  if (!Clip || *Clip != Want)
    Violation("while a drag of " + Describe(E) + " is held, the confinement " + (Clip ? RectText(*Clip) : "(none)") +
              " is not the parent's client area on the screen " + RectText(Want));
}

bool TElementScene::InView(const TControl* C) const {
  const TCustomForm* F = GetParentForm(C);
  if (!F || !F->Showing()) return false;
  TPoint P{C->Left(), C->Top()};
  for (; C->Parent(); C = C->Parent()) {
    if (!C->Visible() || !PtInRect(C->Parent()->ClientRect(), P)) return false;
    P = C->Parent()->ClientToParent(P);
  }
  return C == F;
}

void TElementScene::CheckElement(const TElementRecord& R) {
  const TkxBaseDragResize* E = R.Element;

  if (int(E->GrabCornerOnly()) + int(E->GrabHorzOnly()) + int(E->GrabVertOnly()) > 1)
    Violation("more than one grab mode is set on " + Describe(E));

  // The adornments exist exactly from the first parenting on, owned by the element and
  // lying in that first parent.
  int Bands = 0, Handles = 0;
  for (int I = 0; I < E->ComponentCount(); ++I) {
    const TComponent* C = E->Components(I);
    if (dynamic_cast<const TkxBaseRubberBand*>(C)) {
      ++Bands;
    } else if (dynamic_cast<const TkxBaseGrabHandle*>(C)) {
      ++Handles;
    } else {
      Violation("an element owns something other than its adornments");
    }
    if (R.FirstParent && static_cast<const TControl*>(C)->Parent() != R.FirstParent)
      Violation("an adornment left the element's first parent: " + Describe(E));
  }
  if (R.FirstParent) {
    if (Bands != 1 || Handles != 8 || !E->RubberBand())
      Violation("a parented element lacks its rubber band and eight handles: " + Describe(E));
    if (E->RubberBand()->Owner() != E) Violation("the rubber band is not owned by its element");
    if (Application->PendingPosted() == 0 && R.Notices != 1)
      Violation("a parented element's WM_DRAGRESIZE_PARENTED did not arrive once: " + Describe(E));
  } else if (Bands != 0 || Handles != 0 || E->RubberBand()) {
    Violation("an element that never had a parent has adornments");
  }

  // While it has stayed with its first parent, its adornments lie above it.
  if (R.FirstParent && !R.LeftFirstParent) {
    const auto& List = R.FirstParent->GraphicControls();
    const auto Self = std::find(List.begin(), List.end(), static_cast<const TControl*>(E));
    if (Self == List.end()) Violation("an element is missing from its first parent's list");
    for (int I = 0; I < E->ComponentCount(); ++I) {
      const auto* C = static_cast<const TControl*>(E->Components(I));
      const auto At = std::find(List.begin(), List.end(), C);
      if (At == List.end() || At < Self) Violation("an adornment lies below its element: " + Describe(E));
    }
  }

  // The draw frame is consistent whenever it has been computed (and all zero before).
  if (E->DrawRight() != WrapAdd(E->DrawLeft(), E->DrawWidth()) ||
      E->DrawBottom() != WrapAdd(E->DrawTop(), E->DrawHeight()) ||
      E->DrawRect() != Rect(E->DrawLeft(), E->DrawTop(), E->DrawRight(), E->DrawBottom()))
    Violation("the draw frame is inconsistent on " + Describe(E));

  // With a parent and no operation running, a paint leaves no size below 1. And nothing
  // is lost: an element in view (its top-left inside its parent's client area) is never
  // left empty, where it could be neither seen nor grabbed, unless a host made it so
  // while it had no parent.
  if (E->Parent() && !LiveHeld() && (E->Width() < 1 || E->Height() < 1)) {
    if (R.Paints > 0)
      Violation("a painted element with a parent and no operation running has a size below 1: " + Describe(E));
    if (!R.EmptyWhileOrphan && InView(E))
      Violation("an element in view is left with a size below 1 after its operation: " + Describe(E));
  }
}

void TElementScene::CheckAdornmentsPlaced(const TElementRecord& R) {
  const TkxBaseDragResize* E = R.Element;
  if (R.Paints == 0 || !E->Selected() || !E->Visible() || !R.FirstParent || R.LeftFirstParent ||
      E->Parent() != R.FirstParent)
    return;
  // Only once the paint settled: what a later part of it moved is painted, and laid
  // out, again.
  const TCustomForm* F = GetParentForm(E);
  const TkxBaseRubberBand* Band = E->RubberBand();
  if (!F || F->HasDirty() || !Band) return;
  const int32_t L = E->Left(), T = E->Top(), W = E->Width(), H = E->Height();
  if (Band->Left() != L || Band->Top() != T || Band->Width() != W || Band->Height() != H)
    Violation("after a paint the rubber band of " + Describe(E) + " lies at " + RectText(Band->BoundsRect()));
  if (E->MoveOnly() || E->DispOnly()) return;
  const int32_t S = E->GrabHandleSize() / 2;
  const int32_t Rt = WrapAdd(L, W), B = WrapAdd(T, H);
  const int32_t MX = WrapAdd(L, W / 2), MY = WrapAdd(T, H / 2);
  const TPoint Grab[8] = {{WrapSub(L, S), WrapSub(T, S)},   {WrapSub(MX, S), WrapSub(T, S)},
                          {WrapSub(Rt, S), WrapSub(T, S)},  {WrapSub(Rt, S), WrapSub(MY, S)},
                          {WrapSub(Rt, S), WrapSub(B, S)},  {WrapSub(MX, S), WrapSub(B, S)},
                          {WrapSub(L, S), WrapSub(B, S)},   {WrapSub(L, S), WrapSub(MY, S)}};
  for (int I = 0; I < 8; ++I) {
    const TkxBaseGrabHandle* Handle = HandleOf(E, I);
    if (!Handle) return;
    const TPoint At{Handle->Left(), Handle->Top()};
    if (At != Grab[I])
      Violation("after a paint handle " + std::to_string(I) + " of " + Describe(E) + " lies at (" +
                std::to_string(At.X) + ", " + std::to_string(At.Y) + "), not on its grab point (" +
                std::to_string(Grab[I].X) + ", " + std::to_string(Grab[I].Y) + ")");
  }
}

}  // namespace fuzzing
