/*
 * Builds a shown form of drag-resize elements on a headless backend, lets a script hide, close,
 * free or open forms and hang misbehaving handlers on the elements, and verifies the outcome after
 * a round of dispatch. Control runs from a script call through Pump, which lets the message loop
 * deliver what is queued, then has Observe reconcile the scene with whatever handlers destroyed or
 * took away, and then runs the checks. Subclasses of the elements and containers report life,
 * parenting, bounds, presses, paints and notices back to the scene while dispatch runs. Form
 * pointers can dangle between a handler's action and Observe, so code running inside dispatch asks
 * the liveness watches instead. TearDown and Build are a pair: the first must have emptied the
 * scene before the second starts one.
 */
#include "ElementScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "ElementSceneSupport.h"
#include "components/kxResizeEllipse.h"
#include "platform/Windows.h"

namespace fuzzing {

using namespace platform;
using components::TkxBaseDragResize;
using components::TkxBaseGrabHandle;

// Aborts instead of throwing because it is also called from callbacks that the message loop runs,
// where an exception could be caught and the broken rule lost.
void Violation(const std::string& Rule) {
  std::fprintf(stderr, "fuzz_elements: invariant broken: %s\n", Rule.c_str());
  std::fflush(stderr);
  std::abort();
}

void Trace(const char* Format, ...) {
  // The environment is read once, at the first call, so setting the variable later has no effect.
  // Arguments are still evaluated when tracing is off.
  static const bool Tracing = std::getenv("FUZZ_ELEMENTS_TRACE") != nullptr;
  if (!Tracing) return;
  va_list Args;
  va_start(Args, Format);
  std::vfprintf(stderr, Format, Args);
  va_end(Args);
  std::fputc('\n', stderr);
}

// Gives the class, the quoted name, then left, top, width and height, for example TkxResizeEllipse
// 'E3' (10, 20, 100, 100).
std::string Describe(const TkxBaseDragResize* E) {
  return std::string(E->ClassName()) + " '" + E->Name() + "' (" + std::to_string(E->Left()) + ", " +
         std::to_string(E->Top()) + ", " + std::to_string(E->Width()) + ", " + std::to_string(E->Height()) + ")";
}

namespace {

constexpr TSize kScreen{1920, 1080};

// An element that tells the scene of its life, its parenting, its presses and its
// paints; it changes nothing of what it watches, but for the draw action a host gave it.
template <class TBase>
class TWatched final : public TBase {
 public:
  // Tracking starts once the base is fully constructed, so virtual calls made by the base
  // constructor do not reach the scene for an element it has no record of.
  TWatched(TComponent* AOwner, TElementScene& Scene) : TBase(AOwner), FScene(Scene) { FScene.Track(this); }
  // Runs before the base destructor, so the scene drops the element while it is still whole.
  // Virtual calls made during base destruction no longer reach these overrides.
  ~TWatched() override { FScene.Untrack(this); }
  const char* ClassName() const override { return TBase::ClassName(); }

  // The base goes first, so that ParentSet sees the new parent already in place. SetBounds follows
  // the same order.
  void SetParent(TWinControl* AParent) override {
    TBase::SetParent(AParent);
    FScene.ParentSet(this);
  }
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override {
    TBase::SetBounds(ALeft, ATop, AWidth, AHeight);
    FScene.BoundsSet(this);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    // A handler run by the base MouseDown may destroy this element. The watch is a local, so it
    // can still be asked afterwards, when even reading a member would touch freed memory.
    const TControlWatch Self(this);
    // Taken before the press, since a handler may move the element to another parent while the
    // press is handled.
    TWinControl* const Before = this->Parent();
    TBase::MouseDown(Button, Shift, X, Y);
    if (Self.Alive()) FScene.Pressed(this, Button, Shift, Before);
  }
  void DrawRoutine(TCanvas* ACanvas, components::TGPBitmap* AGPBitmap, int32_t AOffsetX,
                   int32_t AOffsetY) override {
    // Reported before drawing, so the call is counted even if the drawing throws. The draw action
    // waits until the base routine is done.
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
  // The forms go first: TearDown still needs the backend for its checks and the exception handler
  // for what is thrown meanwhile. That handler captures this scene, so it must be removed before
  // the scene is gone.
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
  // Application takes ownership in the next statement, so the observing pointer has to be read
  // before the move.
  FBackend = B.get();
  Application->SetBackend(std::move(B));
  Application->SetOnException([this](TObject*, const std::exception& E) {
    // Exceptions of the scene's own handlers are matched by serial; the text of anything else is
    // kept for CheckExceptions. If throw 3 is reported, 3 leaves FUnreported, and a second report
    // of 3 finds nothing and aborts.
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
  // Names start again at E0, which cannot clash because TearDown has insisted that no element is
  // left. FThrows is deliberately not reset here, so a serial stays unique across rebuilds.
  FSerial = 0;
  FWasConfined = false;
  FWasCaptured = kNoWindow;

  // Without an owner the form is the scene's to free, unless a handler does so first. The watch is
  // set up at once to notice that.
  FForm = new TForm(nullptr);
  FFormAlive = std::make_unique<TWatch>(FForm);
  FForm->SetPosition(poDesigned);
  FForm->SetLeft(100);
  FForm->SetTop(50);
  // Small, so painting does not dominate the run; the elements still overlap, reach
  // past their containers and scroll the scroll box.
  FForm->SetClientWidth(400);
  FForm->SetClientHeight(300);

  // The panel covers 4 to 194 across and the box 200 to 396, which leaves a margin inside the 400
  // by 300 client area. The form owns both, so they die with it.
  FPanel = new TNoticed<TPanel>(FForm, *this);
  FPanel->SetParent(FForm);
  FPanel->SetBounds(4, 4, 190, 290);
  FBox = new TNoticed<TScrollBox>(FForm, *this);
  FBox->SetParent(FForm);
  FBox->SetBounds(200, 4, 196, 290);
  // A plain sibling for the stacking operations to move along with an element.
  for (TWinControl* C : {static_cast<TWinControl*>(FPanel), static_cast<TWinControl*>(FBox)}) {
    // Not a watched class, so the scene keeps no record of it and the element checks pass it by.
    auto* Companion = new TShape(FForm);
    Companion->SetParent(C);
    Companion->SetBounds(40, 40, 60, 20);
  }
  FMenu = new TPopupMenu(FForm);
  FMenu->Add("First");
  // A caption of a single dash makes a separator line.
  FMenu->Add("-");
  FMenu->Add("Second");

  FForm->Show();
  struct Start {
    TElementKind Kind;
    TContainer Parent;
    int Owner;
    int32_t Left, Top, Width, Height;
  };
  // The rows mix owners and parents. The first two elements overlap, while the fifth reaches 100 +
  // 150 = 250 across and 180 + 200 = 380 down, past the 196 by 290 scroll box. The last has no
  // parent, so it gets its bounds as an orphan.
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

// Pump forgets a second form that was destroyed, so a pointer still set here means the form
// exists, perhaps hidden, and needs no more than showing.
void TElementScene::OpenSecondForm() {
  if (FForm2) {
    ShowForm(1);
    return;
  }
  Trace("second form opened");
  FForm2 = new TForm(nullptr);
  FForm2Alive = std::make_unique<TWatch>(FForm2);
  FForm2->SetPosition(poDesigned);
  // The main form starts at 100 with a client width of 400, so it ends near 500 and the two
  // windows start out side by side.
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
  // Create returns null once the element limit is reached. With 31 elements alive, this one is
  // made and the next is not, and the form opens with fewer.
  if (TkxBaseDragResize* E = Create(TElementKind::Ellipse, TContainer::SecondPanel, 0)) E->SetBounds(20, 20, 90, 70);
  if (TkxBaseDragResize* E = Create(TElementKind::Base, TContainer::SecondPanel, 1)) E->SetBounds(140, 60, 60, 50);
  Pump();
}

// How is reduced modulo 3, so 4 means Free; it must not be negative, because the result indexes
// kHow.
void TElementScene::FreeSecondForm(int How) {
  if (!FForm2) return;
  static constexpr const char* kHow[] = {"deleted", "freed", "released"};
  Trace("second form %s by the script", kHow[How % 3]);
  switch (How % 3) {
    case 0: delete FForm2; break;
    case 1: Free(FForm2); break;
    // Release leaves the destruction to the message loop, so the Pump below carries it out. In
    // none of the three cases is FForm2 cleared here: Observe finds the watch dead and calls
    // ForgetSecondForm.
    default: FForm2->Release(); break;
  }
  Pump();
}

// Call it once the form is destroyed. It compares the old panel address but never follows it, so
// FPanel2 may be cleared only after the loop. The aim falls back to the main form.
void TElementScene::ForgetSecondForm() {
  // The adornments of an element first parented there went with the panel (the element
  // itself lives on when it had left): it makes new ones at its next parenting.
  for (auto& R : FRecords)
    if (FPanel2 && R->FirstParent == FPanel2) {
      R->FirstParent = nullptr;
      R->LeftFirstParent = false;
    }
  FForm2 = nullptr;
  FPanel2 = nullptr;
  FForm2Alive.reset();
  if (FAim == 1) FAim = 0;
}

void TElementScene::TearDown() {
  if (!FForm && !FForm2) return;
  Trace("forms destroyed");
  // The second form's pointers are dropped before the main form is freed, as an element on the
  // second panel may be owned by the main form and needs its record put right first.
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
    // The loop is run directly, since Pump would also observe and check a scene that is no longer
    // there.
    Application->ProcessMessages();
  } catch (const std::exception& E) {
    Violation(std::string("an exception escaped the message loop: ") + E.what());
  }
  // The owners Create hands out are a form or a container owned by one, so with both forms gone no
  // element may be left.
  if (!FRecords.empty()) Violation("an element outlived the form that owns it and its parent");
  CheckExceptions();
  CheckPointerFree("after the forms were destroyed");
  if (FBackend->CaptureWindow() != kNoWindow) Violation("the mouse stays captured after the forms were destroyed");
  // A leftover address could be reused by an element of the next scene, whose own notice would
  // then be taken for that of the dead one.
  FPendingNotices.clear();
}

// Asks the watches, not FForm and FForm2, which keep their old values until Observe runs. A second
// form that was never opened has no watch and counts as not alive.
bool TElementScene::FormAlive(int Form) const {
  const std::unique_ptr<TWatch>& W = Form == 1 ? FForm2Alive : FFormAlive;
  return W && W->Alive();
}

WindowId TElementScene::Win() const { return FForm ? FForm->Window() : kNoWindow; }

WindowId TElementScene::WindowOf(int Form) const {
  const TForm* F = FormAt(Form);
  return F ? F->Window() : kNoWindow;
}

TCustomForm* TElementScene::FormOfWindow(WindowId W) const {
  // Without this test, a form whose Window() is kNoWindow would match a search for no window.
  if (W == kNoWindow) return nullptr;
  if (FForm && FForm->Window() == W) return FForm;
  if (FForm2 && FForm2->Window() == W) return FForm2;
  return nullptr;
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
  // Buttons whose hold was already lost count too, since they are still physically down.
  const bool Kept = Keep && AnyHeld();
  Trace("the %s's panel takes the capture%s", FormName(Form), Kept ? " and keeps it" : " and gives it back");
  const bool Live = LiveHeld();
  // Taking the capture tells the old holder it lost it, and a handler of that may free
  // the panel's form.
  const TWatch TakerAlive(Taker), FormAlive(F);
  Taker->SetMouseCapture(true);
  if (!Kept && TakerAlive.Alive()) Taker->SetMouseCapture(false);
  // The press in progress lost the mouse, whichever window it was in.
  if (Live) LoseHold(!Kept || !FormAlive.Alive() || F->Window() != FGrabWindow);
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
  // Also taken when the parent itself is not on a form, as there is then nothing to convert to.
  if (!F) return TAim{FAim, P};
  // With a borderless panel at (4, 4), the point (10, 10) becomes (14, 14) in the main form.
  return TAim{F == FForm2 ? 1 : 0, Parent->ClientToParent(P, F)};
}

// Callers must expect null, returned at 32 live elements or when the second panel is wanted but
// absent. An Owner other than 1 or 2 means the form.
TkxBaseDragResize* TElementScene::Create(TElementKind Kind, TContainer Parent, int Owner) {
  constexpr size_t kMaxElements = 32;
  if (FRecords.size() >= kMaxElements) return nullptr;
  TComponent* O = nullptr;
  if (Parent == TContainer::SecondPanel) {
    if (!FPanel2) return nullptr;
    // Owner 2 puts an element on the second form that belongs to the main form, so the two forms'
    // lifetimes meet in one element.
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
  // Indexed by the value of TContainer, so the order must follow that enumeration.
  static constexpr const char* kWhere[] = {"the panel", "the scroll box", "no parent", "the second form's panel"};
  Trace("created %s on %s", Describe(E).c_str(), kWhere[static_cast<int>(Parent)]);
  return E;
}

void TElementScene::SetOnDblClick(TkxBaseDragResize* E, THandlerKind Kind) {
  TNotifyEvent Handler;
  switch (Kind) {
    // Handler stays empty, which removes the handler set before.
    case THandlerKind::None: break;
    case THandlerKind::Nothing: Handler = [](TObject*) {}; break;
    case THandlerKind::DestroySender: Handler = [](TObject* S) { delete S; }; break;
    case THandlerKind::HideSender: Handler = [](TObject* S) { static_cast<TControl*>(S)->SetVisible(false); }; break;
    case THandlerKind::Orphan: Handler = [](TObject* S) { static_cast<TkxBaseDragResize*>(S)->SetParent(nullptr); }; break;
    case THandlerKind::Raise: Handler = [](TObject* S) { static_cast<TkxBaseDragResize*>(S)->BringToFront(); }; break;
    // Calls the message loop rather than the scene's Pump: this nests dispatch inside the event
    // without running the checks halfway through it.
    case THandlerKind::Pump: Handler = [](TObject*) { Application->ProcessMessages(); }; break;
  }
  E->SetOnDblClick(std::move(Handler));
}

void TElementScene::SetHostHandler(TkxBaseDragResize* E, int Handle, THostEvent Event, THostAction Action) {
  if (Event == THostEvent::Draw) {
    // A paint may throw or free its form, by Release: the paint of that form is still
    // under way. Hiding, closing or a capture are no drawing's business.
    THostAction Draw = THostAction::Nothing;
    // The stored action replaces the earlier one, so an action with no meaning for a paint, such
    // as HideForm, clears it to Nothing.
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
  // If there is no such handle, the handler lands on the element itself.
  if (Handle >= 0)
    if (TkxBaseGrabHandle* H = HandleOf(E, Handle)) Target = H;
  // Shared because the closure is copied into the event handlers: the copies must agree on whether
  // the single throw has happened. It is set before Throw, which does not return.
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
  // Recorded before the throw, so the exception handler can find the serial and strike it off. A
  // serial still listed afterwards is an exception nobody reported.
  FUnreported.push_back(N);
  Trace("  (a handler throws #%d)", N);
  throw THostFailure(N);
}

void TElementScene::HostAction(TObject* Sender, THostAction Action) {
  // ThrowOnce is settled by the caller, which remembers whether it has fired.
  if (Action == THostAction::Nothing || Action == THostAction::ThrowOnce) return;
  if (Action == THostAction::Throw) Throw();
  auto* C = dynamic_cast<TControl*>(Sender);
  TCustomForm* F = C ? GetParentForm(C) : nullptr;
  // A sender that is not a control, or is on no form, has nothing to act on. Throwing comes
  // earlier because it needs no form.
  if (!F) return;
  const int Which = F == FForm2 ? 1 : 0;
  switch (Action) {
    case THostAction::DeleteForm:
      Trace("  (a handler deletes the %s)", FormName(Which));
      // The sender goes with its form here, so nothing after the switch may use Sender, C or F.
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
      // An earlier handler of this round may have destroyed the other form; the scene
      // learns of it only after the round.
      if (!FormAlive(1 - Which)) break;
      TForm* Other = Which == 1 ? FForm : FForm2;
      TPanel* Taker = Which == 1 ? FPanel : FPanel2;
      if (!Other || !Taker || !Other->Showing()) break;
      Trace("  (a handler gives the capture to the %s's panel)", FormName(1 - Which));
      // The hold is not ended here. Observe notices after the round that the capture sits in a
      // window other than FGrabWindow, and ends it then.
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
  // Drawn and AfterDraw are reached through the same override for a paint and for this call; the
  // flag is what tells them apart.
  FDirectDraw = true;
  E->DrawRoutine(WithCanvas ? E->Canvas() : nullptr, nullptr, X, Y);
  FDirectDraw = false;
}

// The order matters: counters are cleared before dispatch, a finished drag is dropped after it,
// Observe then removes dead pointers, and the checks come last because they follow those pointers.
void TElementScene::Pump() {
  for (auto& R : FRecords) R->Paints = 0;
  try {
    Application->ProcessMessages();
  } catch (const std::exception& E) {
    Violation(std::string("an exception escaped the message loop: ") + E.what());
  }
  // The release has been dispatched by now. Dropping the drag before the checks makes them judge
  // the pointer as free, and the exchange makes one release count once.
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
  // Cleared after the checks, so a lost hold is known to them in the round it happened and not in
  // the next.
  FLostWindow = kNoWindow;
}

void TElementScene::Observe() {
  // Must precede the main form's case: Rebuild frees a second form that is still set, and a
  // destroyed one would be freed twice.
  if (FForm2Alive && !FForm2Alive->Alive()) {
    Trace("  (the second form is destroyed)");
    ForgetSecondForm();
  }
  if (FFormAlive && !FFormAlive->Alive()) {
    // A handler destroyed the main form and everything of the scene with it.
    Trace("  (the main form is destroyed)");
    // Cleared first so that TearDown does not free the form again. A surviving second form is
    // freed there, and Build ends with a Pump of its own, so nothing from the old round is left to
    // examine.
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
    // FormOfWindow gives null for a window whose form is gone, so one test covers a destroyed form
    // and a hidden one. No capture at all is not a loss, since the mouse then stays with the
    // window pressed in.
    if (!G || !G->Showing()) {
      Trace("  (the form pressed in is gone or hidden)");
      LoseHold(true);
    } else if (Captured != kNoWindow && Captured != FGrabWindow) {
      Trace("  (another window took the capture)");
      LoseHold(true);
    }
  }
  // The two drag watches are dropped together, so testing the first is enough to use the second.
  // Moving the element to another parent ends the drag just as destroying either of them does.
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

}  // namespace fuzzing
