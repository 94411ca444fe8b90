#include "ElementScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>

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

uint16_t ButtonBit(TMouseButton B) { return static_cast<uint16_t>(1u << static_cast<unsigned>(B)); }

const char* ButtonName(TMouseButton B) { return B == mbLeft ? "left" : B == mbRight ? "right" : "middle"; }

// An element that tells the scene of its life, its parenting and its paints; it changes
// nothing of what it watches.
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
  void DrawRoutine(TCanvas* ACanvas, components::TGPBitmap* AGPBitmap, int32_t AOffsetX,
                   int32_t AOffsetY) override {
    FScene.Drawn(this);
    TBase::DrawRoutine(ACanvas, AGPBitmap, AOffsetX, AOffsetY);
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
  Application->SetOnException([this](TObject*, const std::exception& E) { FExceptions.emplace_back(E.what()); });
  FHeld = 0;
  FPointer = TPoint{};
  FSerial = 0;
  FWasConfined = false;
  FWasCaptured = kNoWindow;

  FForm = new TForm(nullptr);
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

void TElementScene::TearDown() {
  if (!FForm) return;
  Trace("form destroyed");
  Free(FForm);
  FForm = nullptr;
  FPanel = nullptr;
  FBox = nullptr;
  FMenu = nullptr;
  // What was posted to the form's windows is dropped now.
  Application->ProcessMessages();
  if (!FRecords.empty()) Violation("an element outlived the form that owns it and its parent");
  if (!FExceptions.empty()) Violation("an exception reached the message loop: " + FExceptions.front());
  CheckPointerFree("after the form was destroyed");
  FPendingNotices.clear();
}

WindowId TElementScene::Win() const { return FForm ? FForm->Window() : kNoWindow; }

// ------------------------------------------------------------------------- input

void TElementScene::Move(TPoint P) {
  Trace("move to (%d, %d)", P.X, P.Y);
  FPointer = P;
  FBackend->MouseMove(Win(), P);
  Pump();
}

void TElementScene::Press(TPoint P, TMouseButton B) {
  if (FHeld & ButtonBit(B)) return;
  Trace("press %s at (%d, %d)", ButtonName(B), P.X, P.Y);
  FHeld = static_cast<uint16_t>(FHeld | ButtonBit(B));
  FPointer = P;
  FBackend->MouseMove(Win(), P);
  FBackend->MouseDown(Win(), P, B);
  Pump();
}

void TElementScene::Release(TPoint P, TMouseButton B) {
  if (!(FHeld & ButtonBit(B))) return;
  Trace("release %s at (%d, %d)", ButtonName(B), P.X, P.Y);
  FHeld = static_cast<uint16_t>(FHeld & ~ButtonBit(B));
  FPointer = P;
  FBackend->MouseMove(Win(), P);
  FBackend->MouseUp(Win(), P, B);
  Pump();
}

void TElementScene::DoubleClick(TPoint P, TMouseButton B) {
  if (FHeld & ButtonBit(B)) return;
  Trace("double click %s at (%d, %d)", ButtonName(B), P.X, P.Y);
  FPointer = P;
  FBackend->MouseMove(Win(), P);
  FBackend->DoubleClick(Win(), P, B);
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

void TElementScene::ResizeWindow(TSize S) {
  Trace("window resized to %d x %d", S.cx, S.cy);
  FBackend->Resize(Win(), S);
  Pump();
}

void TElementScene::CloseWindow() {
  Trace("window close request");
  FBackend->Close(Win());
  Pump();
}

void TElementScene::ShowForm() {
  Trace("form shown");
  FForm->Show();
  Pump();
}

void TElementScene::ClickPopup(TPoint P) {
  if (FHeld & ButtonBit(mbLeft)) return;
  for (WindowId W : FBackend->Windows()) {
    if (W == Win()) continue;
    Trace("click in the popup menu at (%d, %d)", P.X, P.Y);
    FBackend->MouseMove(W, P);
    FBackend->MouseDown(W, P, mbLeft);
    FBackend->MouseUp(W, P, mbLeft);
    Pump();
    return;
  }
}

// ------------------------------------------------------------------------- the scene

TWinControl* TElementScene::ContainerOf(TContainer C) const {
  switch (C) {
    case TContainer::Panel: return FPanel;
    case TContainer::ScrollBox: return FBox;
    case TContainer::None: return nullptr;
  }
  return nullptr;
}

TPoint TElementScene::ToForm(const TkxBaseDragResize* E, TPoint P) const {
  TWinControl* Parent = E->Parent();
  return Parent ? Parent->ClientToParent(P, FForm) : P;
}

TkxBaseDragResize* TElementScene::Create(TElementKind Kind, TContainer Parent, int Owner) {
  constexpr size_t kMaxElements = 32;
  if (FRecords.size() >= kMaxElements) return nullptr;
  TComponent* O = Owner == 1 ? static_cast<TComponent*>(FPanel) : Owner == 2 ? static_cast<TComponent*>(FBox) : FForm;
  TkxBaseDragResize* E = nullptr;
  if (Kind == TElementKind::Ellipse) {
    E = new TWatched<components::TkxResizeEllipse>(O, *this);
    E->SetInverseDisp(true);  // as the demo makes them
  } else {
    E = new TWatched<TkxBaseDragResize>(O, *this);
  }
  E->SetName("E" + std::to_string(FSerial++));
  if (TWinControl* P = ContainerOf(Parent)) E->SetParent(P);
  Trace("created %s on %s", Describe(E).c_str(), Parent == TContainer::Panel       ? "the panel"
                                                 : Parent == TContainer::ScrollBox ? "the scroll box"
                                                                                   : "no parent");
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

void TElementScene::SetPopupMenu(TkxBaseDragResize* E, bool On) { E->SetPopupMenu(On ? FMenu : nullptr); }

void TElementScene::DrawDirect(TkxBaseDragResize* E, bool WithCanvas, int32_t X, int32_t Y) {
  FDirectDraw = true;
  E->DrawRoutine(WithCanvas ? E->Canvas() : nullptr, nullptr, X, Y);
  FDirectDraw = false;
}

void TElementScene::Pump() {
  for (auto& R : FRecords) R->Paints = 0;
  Application->ProcessMessages();
  const bool Confined = FBackend->ClipRect().has_value();
  if (Confined != FWasConfined) Trace("  (pointer %s)", Confined ? "confined" : "free");
  FWasConfined = Confined;
  const WindowId Captured = FBackend->CaptureWindow();
  if (Captured != FWasCaptured) Trace("  (mouse %s)", Captured != kNoWindow ? "captured" : "released");
  FWasCaptured = Captured;
  CheckInvariants();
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

void TElementScene::CheckInvariants() {
  if (!FExceptions.empty()) Violation("an exception reached the message loop: " + FExceptions.front());
  for (const auto& R : FRecords) CheckElement(*R);
  if (!AnyHeld()) {
    CheckPointerFree("with no button held");
    if (FBackend->CaptureWindow() != kNoWindow) Violation("the mouse stays captured with no button held");
  }
}

bool TElementScene::InView(const TControl* C) const {
  if (!FForm->Showing()) return false;
  TPoint P{C->Left(), C->Top()};
  for (; C->Parent(); C = C->Parent()) {
    if (!C->Visible() || !PtInRect(C->Parent()->ClientRect(), P)) return false;
    P = C->Parent()->ClientToParent(P);
  }
  return C == FForm;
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
  if (E->Parent() && !AnyHeld() && (E->Width() < 1 || E->Height() < 1)) {
    if (R.Paints > 0)
      Violation("a painted element with a parent and no operation running has a size below 1: " + Describe(E));
    if (!R.EmptyWhileOrphan && InView(E))
      Violation("an element in view is left with a size below 1 after its operation: " + Describe(E));
  }
}

}  // namespace fuzzing
