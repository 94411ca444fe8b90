#include "platform/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Forms.h"
#include "platform/InputRouter.h"
#include "platform/Menus.h"

namespace platform {

// ---------------------------------------------------------------------------------
// Event block: made on the first assignment, so a control without handlers carries
// one pointer instead of six callbacks.
struct TControl::Events {
  TPopupMenu* PopupMenu = nullptr;
  std::string Caption;
  int32_t Tag = 0;
  TMouseEvent MouseDown;
  TMouseMoveEvent MouseMove;
  TMouseEvent MouseUp;
  TNotifyEvent Click;
  TNotifyEvent DblClick;
  TContextPopupEvent ContextPopup;
};

namespace {

const TMouseEvent kNoMouseEvent;
const TMouseMoveEvent kNoMouseMoveEvent;
const TNotifyEvent kNoNotifyEvent;
const TContextPopupEvent kNoContextPopupEvent;
const std::string kNoCaption;

// Never destroyed: controls that die during static destruction still look it up.
std::unordered_map<HWND, TWinControl*>& HandleTable() {
  static auto* Table = new std::unordered_map<HWND, TWinControl*>();
  return *Table;
}
HWND NextHandle = 0x10;

// The area a control occupies for repainting: its bounds normalised (a negative
// extent counts from the other side) and at least one pixel each way, so that a
// control of zero or negative size is still painted and can repair itself. Computed
// wide so that no 32-bit input overflows.
TRect NormalisedArea(int32_t L, int32_t T, int32_t W, int32_t H) {
  int64_t L1 = L, R1 = int64_t{L} + W, T1 = T, B1 = int64_t{T} + H;
  if (R1 < L1) std::swap(L1, R1);
  if (B1 < T1) std::swap(T1, B1);
  if (R1 == L1) ++R1;
  if (B1 == T1) ++B1;
  auto Clamp = [](int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
  };
  return TRect{Clamp(L1), Clamp(T1), Clamp(R1), Clamp(B1)};
}

}  // namespace

// ---------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
  BeginDestroy();
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  for (TControl* P = AParent; P; P = P->FParent)
    if (P == this) throw EInvalidOperation(std::string("A control cannot be a parent of itself: ") + ClassName());
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::BringToFront() {
  if (FParent) FParent->MoveToFront(this);
}

void TControl::SendToBack() {
  if (FParent) FParent->MoveToBack(this);
}

void TControl::SetLeft(int32_t V) { SetBounds(V, FTop, FWidth, FHeight); }
void TControl::SetTop(int32_t V) { SetBounds(FLeft, V, FWidth, FHeight); }
void TControl::SetWidth(int32_t V) { SetBounds(FLeft, FTop, V, FHeight); }
void TControl::SetHeight(int32_t V) { SetBounds(FLeft, FTop, FWidth, V); }

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FVisible) InvalidateParentRect(NormalisedArea(FLeft, FTop, FWidth, FHeight));
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent && FIndex >= 0) FParent->UpdateBox(this);
  if (FVisible) InvalidateParentRect(NormalisedArea(FLeft, FTop, FWidth, FHeight));
  BoundsChanged();
  if (FParent) FParent->ChildBoundsChanged(this);
}

TRect TControl::GetClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

void TControl::SetClientWidth(int32_t V) { SetWidth(V); }
void TControl::SetClientHeight(int32_t V) { SetHeight(V); }

TPoint TControl::ClientToParent(TPoint P, TWinControl* AParent) const {
  if (!AParent) return TPoint{WrapAdd(P.X, FLeft), WrapAdd(P.Y, FTop)};
  const TControl* C = this;
  while (C && C != AParent) {
    const TPoint O = C->ClientOrigin();
    P = TPoint{WrapAdd(P.X, O.X), WrapAdd(P.Y, O.Y)};
    C = C->FParent;
  }
  if (!C) throw EInvalidOperation(std::string(ClassName()) + " is not inside the given parent");
  return P;
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TCustomForm* Form = nullptr;
  TPoint Q = P;
  for (const TControl* C = this; C; C = C->FParent) {
    if (auto* F = dynamic_cast<const TCustomForm*>(C); F && !C->FParent) {
      Form = const_cast<TCustomForm*>(F);
      break;
    }
    const TPoint O = C->ClientOrigin();
    Q = TPoint{WrapAdd(Q.X, O.X), WrapAdd(Q.Y, O.Y)};
  }
  if (!Form) return Q;
  TPoint Origin{Form->Left(), Form->Top()};
  if (Form->Window() != kNoWindow && Application->HasBackend()) {
    const TRect R = Application->GetBackend().ClientScreenRect(Form->Window());
    Origin = R.TopLeft();
  }
  return TPoint{WrapAdd(Q.X, Origin.X), WrapAdd(Q.Y, Origin.Y)};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint Zero = ClientToScreen(TPoint{0, 0});
  return TPoint{WrapSub(P.X, Zero.X), WrapSub(P.Y, Zero.Y)};
}

void TControl::SetVisible(bool V) {
  if (V == FVisible) return;
  const TWatch Alive(this);
  VisibleChanging();
  // Hiding a form ends the press held on it as a release, whose handler may destroy it.
  if (!Alive.Alive()) return;
  FVisible = V;
  if (FParent && FIndex >= 0) FParent->UpdateBox(this);
  Perform(CM_VISIBLECHANGED, V ? 1 : 0, 0);
  if (FParent) FParent->ChildBoundsChanged(this);
}

void TControl::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor V) {
  if (V == FCursor) return;
  FCursor = V;
  if (TCustomForm* F = GetParentForm(this)) F->UpdateCursor();
}

TColor TControl::Color() const {
  if (FParentColor && FParent) return FParent->Color();
  return FColor;
}

void TControl::SetColor(TColor V) {
  if (V == FColor && !FParentColor) return;
  FColor = V;
  FParentColor = false;
  Invalidate();
}

void TControl::SetParentColor(bool V) {
  if (V == FParentColor) return;
  FParentColor = V;
  Invalidate();
}

void TControl::SetAlign(TAlign V) {
  if (V == Align()) return;
  FAlign = static_cast<uint8_t>(V);
  if (FParent) FParent->ChildBoundsChanged(this);
}

const std::string& TControl::Caption() const { return FEvents ? FEvents->Caption : kNoCaption; }

void TControl::SetCaption(const std::string& V) {
  if (V == Caption()) return;
  EnsureEvents().Caption = V;
  Perform(CM_TEXTCHANGED, 0, 0);
  CaptionChanged();
}

TPopupMenu* TControl::PopupMenu() const { return FEvents ? FEvents->PopupMenu : nullptr; }

void TControl::SetPopupMenu(TPopupMenu* V) {
  TPopupMenu* Old = PopupMenu();
  if (V == Old) return;
  if (Old) RemoveFreeNotification(Old);
  EnsureEvents().PopupMenu = V;
  // Hear of the menu's destruction so the reference never dangles.
  if (V) FreeNotification(V);
}

int32_t TControl::Tag() const { return FEvents ? FEvents->Tag : 0; }
void TControl::SetTag(int32_t V) {
  if (V != Tag()) EnsureEvents().Tag = V;
}

bool TControl::MouseCapture() const {
  TCustomForm* F = GetParentForm(this);
  return F && F->CaptureControl() == this;
}

void TControl::SetMouseCapture(bool V) {
  TCustomForm* F = GetParentForm(this);
  if (!F) return;
  if (V)
    F->Router().SetCapture(this);
  else if (F->CaptureControl() == this)
    F->Router().SetCapture(nullptr);
}

TControl::Events& TControl::EnsureEvents() {
  if (!FEvents) FEvents = std::make_unique<Events>();
  return *FEvents;
}

const TMouseEvent& TControl::OnMouseDown() const { return FEvents ? FEvents->MouseDown : kNoMouseEvent; }
void TControl::SetOnMouseDown(TMouseEvent E) { EnsureEvents().MouseDown = std::move(E); }
const TMouseMoveEvent& TControl::OnMouseMove() const { return FEvents ? FEvents->MouseMove : kNoMouseMoveEvent; }
void TControl::SetOnMouseMove(TMouseMoveEvent E) { EnsureEvents().MouseMove = std::move(E); }
const TMouseEvent& TControl::OnMouseUp() const { return FEvents ? FEvents->MouseUp : kNoMouseEvent; }
void TControl::SetOnMouseUp(TMouseEvent E) { EnsureEvents().MouseUp = std::move(E); }
const TNotifyEvent& TControl::OnClick() const { return FEvents ? FEvents->Click : kNoNotifyEvent; }
void TControl::SetOnClick(TNotifyEvent E) { EnsureEvents().Click = std::move(E); }
const TNotifyEvent& TControl::OnDblClick() const { return FEvents ? FEvents->DblClick : kNoNotifyEvent; }
void TControl::SetOnDblClick(TNotifyEvent E) { EnsureEvents().DblClick = std::move(E); }
const TContextPopupEvent& TControl::OnContextPopup() const {
  return FEvents ? FEvents->ContextPopup : kNoContextPopupEvent;
}
void TControl::SetOnContextPopup(TContextPopupEvent E) { EnsureEvents().ContextPopup = std::move(E); }

void TControl::Invalidate() {
  if (!FVisible) return;
  InvalidateParentRect(NormalisedArea(FLeft, FTop, FWidth, FHeight));
}

void TControl::Update() {
  if (TCustomForm* F = GetParentForm(this)) F->PaintDirty();
}

void TControl::InvalidateParentRect(const TRect& R) {
  if (!FParent || R.IsEmpty()) return;
  // Clip to each container's client area on the way up to the form.
  TRect Area = R;
  for (TWinControl* W = FParent; W; W = W->Parent()) {
    Area = IntersectRect(Area, W->GetClientRect());
    if (Area.IsEmpty() || !W->Visible()) return;
    if (auto* F = dynamic_cast<TCustomForm*>(W); F && !W->Parent()) {
      F->InvalidateClientRect(Area);
      return;
    }
    const TPoint O = W->ClientOrigin();
    Area = NormalisedArea(WrapAdd(Area.Left, O.X), WrapAdd(Area.Top, O.Y), Area.Width(), Area.Height());
  }
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage M{Msg, WParam, LParam, 0};
  WndProc(M);
  return M.Result;
}

void TControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: HandleMouseButton(Message, mbLeft, true); return;
    case WM_RBUTTONDOWN: HandleMouseButton(Message, mbRight, true); return;
    case WM_MBUTTONDOWN: HandleMouseButton(Message, mbMiddle, true); return;
    case WM_LBUTTONUP: HandleMouseButton(Message, mbLeft, false); return;
    case WM_RBUTTONUP: HandleMouseButton(Message, mbRight, false); return;
    case WM_MBUTTONUP: HandleMouseButton(Message, mbMiddle, false); return;
    case WM_LBUTTONDBLCLK: HandleDoubleClick(Message); return;
    case WM_RBUTTONDBLCLK: HandleMouseButton(Message, mbRight, true); return;
    case WM_MBUTTONDBLCLK: HandleMouseButton(Message, mbMiddle, true); return;
    case WM_MOUSEMOVE: {
      const TWMMouse M(Message);
      MouseMove(M.Keys, M.Pos.X, M.Pos.Y);
      return;
    }
    case WM_CONTEXTMENU: HandleContextMenu(Message); return;
    case WM_CAPTURECHANGED: HandleCaptureLost(Message); return;
    case CM_HITTEST: Message.Result = 1; return;
    case CM_VISIBLECHANGED:
      // The area the control covers changes whether it shows or not.
      InvalidateParentRect(NormalisedArea(FLeft, FTop, FWidth, FHeight));
      return;
    case CM_ENABLEDCHANGED: Invalidate(); return;
    default: return;
  }
}

void TControl::HandleMouseButton(TMessage& Message, TMouseButton Button, bool Down) {
  const TWMMouse M(Message);
  if (Down) {
    if (Button == mbLeft && FControlStyle.Contains(csClickEvents)) FClicked = true;
    MouseDown(Button, M.Keys, M.Pos.X, M.Pos.Y);
    return;
  }
  const bool WasClicked = Button == mbLeft && FClicked;
  if (Button == mbLeft) FClicked = false;
  const TControlWatch Self(this);
  MouseUp(Button, M.Keys, M.Pos.X, M.Pos.Y);
  if (Self.Alive() && WasClicked && PtInRect(GetClientRect(), M.Pos)) Click();
}

void TControl::HandleCaptureLost(TMessage& Message) {
  const TWMMouse M(Message);
  TShiftState Shift = M.Keys;
  TMouseButton Button;
  TShiftStateItem Bit;
  if (Shift.Contains(ssLeft)) {
    Button = mbLeft, Bit = ssLeft;
  } else if (Shift.Contains(ssRight)) {
    Button = mbRight, Bit = ssRight;
  } else if (Shift.Contains(ssMiddle)) {
    Button = mbMiddle, Bit = ssMiddle;
  } else {
    return;
  }
  // A press cut short is no click.
  FClicked = false;
  Shift >> Bit;
  MouseUp(Button, Shift, M.Pos.X, M.Pos.Y);
}

void TControl::HandleDoubleClick(TMessage& Message) {
  if (!FControlStyle.Contains(csDoubleClicks)) {
    HandleMouseButton(Message, mbLeft, true);
    return;
  }
  const TWMMouse M(Message);
  SetMouseCapture(true);
  const TControlWatch Self(this);
  DblClick();
  if (!Self.Alive()) return;
  TShiftState Shift = M.Keys;
  Shift << ssDouble;
  MouseDown(mbLeft, Shift, M.Pos.X, M.Pos.Y);
}

void TControl::HandleContextMenu(TMessage& Message) {
  // WParam: nothing; LParam: the point in screen coordinates.
  const TPoint Screen = PointFromParam(Message.LParam);
  bool Handled = false;
  const TControlWatch Self(this);
  DoContextPopup(ScreenToClient(Screen), Handled);
  if (!Self.Alive()) {
    Message.Result = 1;
    return;
  }
  if (Handled) {
    Message.Result = 1;
    return;
  }
  if (TPopupMenu* Menu = PopupMenu(); Menu && Menu->AutoPopup()) {
    Menu->SetPopupComponent(this);
    Menu->Popup(Screen.X, Screen.Y);
    Message.Result = 1;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FEvents && FEvents->MouseDown) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const auto Handler = FEvents->MouseDown;
    Handler(this, Button, Shift, X, Y);
  }
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FEvents && FEvents->MouseMove) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const auto Handler = FEvents->MouseMove;
    Handler(this, Shift, X, Y);
  }
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FEvents && FEvents->MouseUp) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const auto Handler = FEvents->MouseUp;
    Handler(this, Button, Shift, X, Y);
  }
}

void TControl::Click() {
  if (FEvents && FEvents->Click) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const auto Handler = FEvents->Click;
    Handler(this);
  }
}

void TControl::DblClick() {
  if (FEvents && FEvents->DblClick) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const auto Handler = FEvents->DblClick;
    Handler(this);
  }
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FEvents && FEvents->ContextPopup) {
    // A copy: the handler may destroy the control, and the stored handler with it.
    const auto Handler = FEvents->ContextPopup;
    Handler(this, MousePos, Handled);
  }
}

TCustomForm* TControl::ParentForm() const { return GetParentForm(this, true); }

void TControl::PaintControl(cairo_t*, TPoint, const TRect&) {}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FEvents && AComponent == FEvents->PopupMenu) FEvents->PopupMenu = nullptr;
}

// ---------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  return FCanvas.get();
}

void TGraphicControl::PaintControl(cairo_t* Cr, TPoint Origin, const TRect& Clip) {
  TCanvas* C = Canvas();
  C->BeginPaint(Cr, Origin, Clip);
  struct EndOnExit {
    TCanvas* C;
    ~EndOnExit() { C->EndPaint(); }
  } Guard{C};
  Paint();
}

// ---------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  BeginDestroy();
  DestroyChildren();
  DestroyHandle();
}

void TWinControl::DestroyChildren() {
  for (;;) {
    if (!FWinControls.empty()) {
      delete FWinControls.back();
    } else if (!FControls.empty()) {
      delete FControls.back();
    } else {
      break;
    }
  }
}

TControl* TWinControl::Controls(int Index) const {
  const size_t I = static_cast<size_t>(Index);
  if (I < FControls.size()) return FControls[I];
  return FWinControls[I - FControls.size()];
}

HWND TWinControl::Handle() {
  if (!FHandle) {
    if (TWinControl* P = Parent()) P->Handle();
    CreateHandle();
  }
  return FHandle;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  FHandle = NextHandle++;
  HandleTable()[FHandle] = this;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  HandleTable().erase(FHandle);
  FHandle = 0;
}

TWinControl* TWinControl::FindControl(HWND Handle) {
  auto& T = HandleTable();
  auto It = T.find(Handle);
  return It == T.end() ? nullptr : It->second;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
  auto Hit = [&](TControl* C) {
    if (!C->Visible()) return false;
    const TPoint P{WrapSub(Pos.X, C->Left()), WrapSub(Pos.Y, C->Top())};
    return PtInRect(C->GetClientRect(), P) && C->Visible() && (C->Enabled() || AllowDisabled) &&
           C->Perform(CM_HITTEST, 0, MakePointParam(P.X, P.Y)) != 0;
  };
  if (AllowWinControls) {
    for (size_t I = FWinControls.size(); I-- > 0;) {
      if (I >= FWinControls.size()) continue;  // a hit test changed the list
      if (Hit(FWinControls[I])) return FWinControls[I];
    }
  }
  for (size_t I = FControls.size(); I-- > 0;) {
    if (I >= FControls.size()) continue;  // a hit test changed the list
    const TChildBox& B = FBoxes[I];
    if (Pos.X < B.Left || Pos.X >= B.Right || Pos.Y < B.Top || Pos.Y >= B.Bottom) continue;
    if (Hit(FControls[I])) return FControls[I];
  }
  return nullptr;
}

bool TWinControl::CanFocus() const {
  const TCustomForm* Form = GetParentForm(this);
  if (!Form) return false;
  for (const TControl* C = this; C && C != Form; C = C->Parent())
    if (!C->Visible() || !C->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TCustomForm* Form = GetParentForm(this);
  return Form && Form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TCustomForm* Form = GetParentForm(this); Form && Form != this) Form->SetActiveControl(this);
}

const TFont& TWinControl::EffectiveFont() const {
  for (const TWinControl* W = this; W; W = W->Parent())
    if (W->FFont && (!W->FParentFont || !W->Parent())) return *W->FFont;
  static const TFont Default;
  return Default;
}

TFont& TWinControl::Font() {
  if (!FFont) {
    FFont = std::make_unique<TFont>();
    FFont->Assign(EffectiveFont());
    FFont->SetObserver(this);
  }
  FParentFont = false;
  return *FFont;
}

void TWinControl::GraphicsChanged(TGraphicsObject*) { Invalidate(); }

void TWinControl::SetParentFont(bool V) {
  if (V == FParentFont) return;
  FParentFont = V;
  Invalidate();
}

void TWinControl::UpdateBox(const TControl* C) {
  TChildBox& B = FBoxes[static_cast<size_t>(C->FIndex)];
  if (!C->FVisible) {
    B = TChildBox{0, 0, 0, 0};
    return;
  }
  const TRect R = NormalisedArea(C->FLeft, C->FTop, C->FWidth, C->FHeight);
  B = TChildBox{R.Left, R.Top, R.Right, R.Bottom};
}

void TWinControl::Renumber(size_t From, size_t To) {
  for (size_t I = From; I < To && I < FControls.size(); ++I) FControls[I]->FIndex = static_cast<int32_t>(I);
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl->IsWindowed()) {
    FWinControls.push_back(static_cast<TWinControl*>(AControl));
  } else {
    AControl->FIndex = static_cast<int32_t>(FControls.size());
    FControls.push_back(AControl);
    FBoxes.emplace_back();
    UpdateBox(AControl);
  }
  AControl->FParent = this;
  AControl->Invalidate();
  ChildBoundsChanged(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->FParent != this) return;
  AControl->Invalidate();
  if (TCustomForm* F = GetParentForm(this)) F->ControlRemoved(AControl);
  // The index tells a windowless child (IsWindowed no longer does while the control's
  // own class is being destroyed).
  const auto I = static_cast<size_t>(AControl->FIndex);
  if (AControl->FIndex >= 0 && I < FControls.size() && FControls[I] == AControl) {
    FControls.erase(FControls.begin() + static_cast<std::ptrdiff_t>(I));
    FBoxes.erase(FBoxes.begin() + static_cast<std::ptrdiff_t>(I));
    AControl->FIndex = -1;
    Renumber(I, FControls.size());
  } else {
    auto WIt = std::find(FWinControls.rbegin(), FWinControls.rend(), AControl);
    if (WIt != FWinControls.rend()) FWinControls.erase(std::next(WIt).base());
  }
  AControl->FParent = nullptr;
  if (!Destroying() && AControl->Align() != alNone) Realign();
}

namespace {
// Moves element I of V to the end (ToFront) or the start; returns the range of
// indices that changed.
template <class T>
std::pair<size_t, size_t> MoveWithin(std::vector<T>& V, size_t I, bool ToFront) {
  const auto At = V.begin() + static_cast<std::ptrdiff_t>(I);
  if (ToFront) {
    std::rotate(At, At + 1, V.end());
    return {I, V.size()};
  }
  std::rotate(V.begin(), At, At + 1);
  return {0, I + 1};
}
}  // namespace

void TWinControl::MoveToFront(TControl* AControl) {
  if (AControl->IsWindowed()) {
    auto It = std::find(FWinControls.begin(), FWinControls.end(), AControl);
    if (It != FWinControls.end()) MoveWithin(FWinControls, static_cast<size_t>(It - FWinControls.begin()), true);
  } else if (AControl->FIndex >= 0) {
    const auto I = static_cast<size_t>(AControl->FIndex);
    MoveWithin(FBoxes, I, true);
    const auto [From, To] = MoveWithin(FControls, I, true);
    Renumber(From, To);
  }
  AControl->Invalidate();
}

void TWinControl::MoveToBack(TControl* AControl) {
  if (AControl->IsWindowed()) {
    auto It = std::find(FWinControls.begin(), FWinControls.end(), AControl);
    if (It != FWinControls.end()) MoveWithin(FWinControls, static_cast<size_t>(It - FWinControls.begin()), false);
  } else if (AControl->FIndex >= 0) {
    const auto I = static_cast<size_t>(AControl->FIndex);
    MoveWithin(FBoxes, I, false);
    const auto [From, To] = MoveWithin(FControls, I, false);
    Renumber(From, To);
  }
  AControl->Invalidate();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}

void TWinControl::ChildBoundsChanged(TControl* AControl) {
  if (AControl->Align() != alNone && !FAligning) Realign();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const bool Resized = AWidth != Width() || AHeight != Height();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Resized) Realign();
}

void TWinControl::Realign() {
  if (FAligning) return;
  FAligning = true;
  struct Reset {
    bool& F;
    ~Reset() { F = false; }
  } ResetOnExit{FAligning};
  // The space left, computed wide: children may have any 32-bit size.
  const TRect Client = GetClientRect();
  int64_t L = Client.Left, T = Client.Top, R = Client.Right, B = Client.Bottom;
  auto Narrow = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
  auto Extent = [&](int64_t From, int64_t To) { return Narrow(std::max<int64_t>(0, To - From)); };
  auto Place = [&](TAlign A) {
    // Stable by current position: the one nearest its edge goes first.
    std::vector<TControl*> List;
    for (TControl* C : FControls)
      if (C->Align() == A && C->Visible()) List.push_back(C);
    for (TWinControl* C : FWinControls)
      if (C->Align() == A && C->Visible()) List.push_back(C);
    std::stable_sort(List.begin(), List.end(), [A](TControl* X, TControl* Y) {
      switch (A) {
        case alTop: return X->Top() < Y->Top();
        case alBottom: return int64_t{X->Top()} + X->Height() > int64_t{Y->Top()} + Y->Height();
        case alLeft: return X->Left() < Y->Left();
        case alRight: return int64_t{X->Left()} + X->Width() > int64_t{Y->Left()} + Y->Width();
        default: return false;
      }
    });
    for (TControl* C : List) {
      switch (A) {
        case alTop:
          C->SetBounds(Narrow(L), Narrow(T), Extent(L, R), C->Height());
          T += C->Height();
          break;
        case alBottom:
          C->SetBounds(Narrow(L), Narrow(B - C->Height()), Extent(L, R), C->Height());
          B -= C->Height();
          break;
        case alLeft:
          C->SetBounds(Narrow(L), Narrow(T), C->Width(), Extent(T, B));
          L += C->Width();
          break;
        case alRight:
          C->SetBounds(Narrow(R - C->Width()), Narrow(T), C->Width(), Extent(T, B));
          R -= C->Width();
          break;
        case alClient:
          C->SetBounds(Narrow(L), Narrow(T), Extent(L, R), Extent(T, B));
          break;
        default: break;
      }
    }
  };
  Place(alTop);
  Place(alBottom);
  Place(alLeft);
  Place(alRight);
  Place(alClient);
}

void TWinControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CONTEXTMENU) {
    // A windowless child under the point has the first say.
    const TPoint Screen = PointFromParam(Message.LParam);
    const TPoint Local = ScreenToClient(Screen);
    if (TControl* C = ControlAtPos(Local, false)) {
      C->WndProc(Message);
      if (Message.Result != 0) return;
    }
    TControl::WndProc(Message);
    if (Message.Result == 0 && Parent()) Parent()->WndProc(Message);
    return;
  }
  TControl::WndProc(Message);
}

void TWinControl::PaintWindow(TCanvas& Canvas) {
  Canvas.Brush().SetColor(Color());
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.FillRect(GetClientRect());
}

TCanvas& TWinControl::WindowCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>();
  return *FCanvas;
}

void TWinControl::PaintControl(cairo_t* Cr, TPoint Origin, const TRect& Clip) {
  TCanvas& C = WindowCanvas();
  C.BeginPaint(Cr, Origin, Clip);
  struct EndOnExit {
    TCanvas& C;
    ~EndOnExit() { C.EndPaint(); }
  } Guard{C};
  if (!C.Font().SameAs(EffectiveFont())) C.Font().Assign(EffectiveFont());
  PaintWindow(C);
}

void TCustomControl::PaintWindow(TCanvas&) { Paint(); }

}  // namespace platform
