// TControl and TGraphicControl: bounds, visibility, the message entry and the mouse
// hooks, painting through the parent. The windowed controls are in WinControl.cpp.
#include "platform/Controls.h"

#include <algorithm>

#include "platform/Geometry.h"

namespace platform {

// ---------------------------------------------------------------------------------
// Event block: made on the first assignment, so a control without handlers carries
// one pointer instead of six callbacks.
struct TControl::Events {
  // Not owned. SetPopupMenu asks to be told of the menu's end, and Notification then clears this
  // pointer.
  TCustomPopupMenu* PopupMenu = nullptr;
  std::string Caption;
  int32_t Tag = 0;
  TMouseEvent MouseDown;
  TMouseMoveEvent MouseMove;
  TMouseEvent MouseUp;
  TNotifyEvent Click;
  TNotifyEvent DblClick;
  TContextPopupEvent ContextPopup;
  // Made by the first call of the non-const Constraints(), and null until then.
  std::unique_ptr<TSizeConstraints> Constraints;
};

namespace {

// What the getters return a reference to while a control has no event block, so that reading a
// handler or a caption allocates nothing.
const TMouseEvent kNoMouseEvent;
const TMouseMoveEvent kNoMouseMoveEvent;
const TNotifyEvent kNoNotifyEvent;
const TContextPopupEvent kNoContextPopupEvent;
const std::string kNoCaption;

}  // namespace

// ---------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// The parent keeps plain pointers to its children, so the control has to take itself out. The
// derived parts are gone by now: a virtual call on this control from here on reaches TControl's
// version.
TControl::~TControl() {
  BeginDestroy();
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  // Climbs from the new parent to its root; meeting this control on the way would close a ring. If
  // B lies in A, A.SetParent(B) visits B, then A, and throws. The check precedes the removal, so a
  // refused parent leaves the control where it was.
  for (TControl* P = AParent; P; P = P->FParent)
    if (P == this) throw EInvalidOperation(std::string("A control cannot be a parent of itself: ") + ClassName());
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

// The stacking order belongs to the parent; without one there is nothing to change.
void TControl::BringToFront() {
  if (FParent) FParent->MoveInStack(this, true);
}

void TControl::SendToBack() {
  if (FParent) FParent->MoveInStack(this, false);
}

// The four setters go through SetBounds, so limits, repainting and the parent's layout are dealt
// with in one place.
void TControl::SetLeft(int32_t V) { SetBounds(V, FTop, FWidth, FHeight); }
void TControl::SetTop(int32_t V) { SetBounds(FLeft, V, FWidth, FHeight); }
void TControl::SetWidth(int32_t V) { SetBounds(FLeft, FTop, V, FHeight); }
void TControl::SetHeight(int32_t V) { SetBounds(FLeft, FTop, FWidth, V); }

// Limits the magnitude and keeps the sign: with a minimum of 10, an extent of -5 becomes -10. A
// limit of 0 means none. The minimum is applied last and wins a conflict: a maximum of 50 with a
// minimum of 80 gives 80.
int32_t TSizeConstraints::Limit(int32_t Extent, bool Horizontal) const {
  const int32_t Min = Horizontal ? FMinWidth : FMinHeight, Max = Horizontal ? FMaxWidth : FMaxHeight;
  // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
  const int64_t Size = Extent < 0 ? -int64_t{Extent} : int64_t{Extent};
  int64_t Limited = Size;
  if (Max > 0 && Limited > Max) Limited = Max;
  if (Min > 0 && Limited < Min) Limited = Min;
  if (Limited == Size) return Extent;
  return Clamp32(Extent < 0 ? -Limited : Limited);
}

// Copies the four limits but not FControl, so the object stays tied to its own control. The fields
// are written directly and the bounds applied once at the end; going limit by limit would resize
// the control against a mix of old and new limits.
TSizeConstraints& TSizeConstraints::operator=(const TSizeConstraints& O) {
  if (this == &O) return *this;
  FMinWidth = O.FMinWidth;
  FMinHeight = O.FMinHeight;
  FMaxWidth = O.FMaxWidth;
  FMaxHeight = O.FMaxHeight;
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
  return *this;
}

// Negative values become 0, which is no limit. Setting the current bounds again makes SetBounds
// apply the new limit at once: a control 30 wide whose minimum width becomes 50 grows to 50.
// Without a control the value is just stored.
void TSizeConstraints::Set(int32_t& Field, int32_t V) {
  V = std::max(0, V);
  if (V == Field) return;
  Field = V;
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

TSizeConstraints& TControl::Constraints() {
  Events& E = EnsureEvents();
  if (!E.Constraints) {
    E.Constraints = std::make_unique<TSizeConstraints>();
    E.Constraints->FControl = this;
  }
  return *E.Constraints;
}

// Reading creates nothing: a control without limits of its own answers with one shared default
// object.
const TSizeConstraints& TControl::Constraints() const {
  static const TSizeConstraints None;
  return FEvents && FEvents->Constraints ? *FEvents->Constraints : None;
}

// SetBounds relies on this test when it follows FEvents->Constraints without checking either
// pointer.
bool TControl::HasConstraints() const { return FEvents && FEvents->Constraints && FEvents->Constraints->Any(); }

// Every change of position or size passes through here. The order matters: limits first, then the
// old area is invalidated, the fields are stored, the parent's box is updated and the new area
// invalidated. The control's own hook and the parent's layout come last and see the finished
// bounds.
void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (HasConstraints()) {
    AWidth = FEvents->Constraints->Limit(AWidth, true);
    AHeight = FEvents->Constraints->Limit(AHeight, false);
  }
  // Compared after limiting, so a request that the limits bring back to the present size causes no
  // repaint and no layout.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Has to come before the assignments, since the fields are the only record of the area being
  // left.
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

// The client area of a TControl is its full extent, so setting the client size sets the size.
void TControl::SetClientWidth(int32_t V) { SetWidth(V); }
void TControl::SetClientHeight(int32_t V) { SetHeight(V); }

// Without AParent, P moves one level up by Left and Top. Otherwise each level's client origin is
// added until AParent is reached: with origins (10, 5) for the control and (100, 50) for the panel
// around it, (1, 1) becomes (111, 56) in the form. AParent itself adds nothing, and running past
// the root means it is no ancestor.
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
  TPoint Q = P;
  for (const TControl* C = this; C; C = C->FParent) {
    // At the root, the host's screen origin takes the place of the control's own client origin. A
    // root that is no host adds its client origin like any other level, and the result is then
    // relative to that tree.
    if (!C->FParent)
      if (TControlHost* H = C->AsHost()) {
        const TPoint Origin = H->ClientScreenOrigin();
        return TPoint{WrapAdd(Q.X, Origin.X), WrapAdd(Q.Y, Origin.Y)};
      }
    const TPoint O = C->ClientOrigin();
    Q = TPoint{WrapAdd(Q.X, O.X), WrapAdd(Q.Y, O.Y)};
  }
  return Q;
}

// Only the root of the tree is asked, so a control in a tree without a host gets null; callers
// have to test for it.
TControlHost* TControl::Host() const {
  const TControl* Root = this;
  while (Root->FParent) Root = Root->FParent;
  return Root->AsHost();
}

// The mapping to the screen is a pure shift, so converting (0, 0) gives the amount to subtract:
// with that at (300, 200), the screen point (310, 205) is (10, 5) here.
TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint Zero = ClientToScreen(TPoint{0, 0});
  return TPoint{WrapSub(P.X, Zero.X), WrapSub(P.Y, Zero.Y)};
}

void TControl::SetVisible(bool V) {
  if (V == FVisible) return;
  const TWatch Alive(this);
  // Runs while FVisible still has its old value.
  VisibleChanging();
  // Hiding a form ends the press held on it as a release, whose handler may destroy it.
  if (!Alive.Alive()) return;
  FVisible = V;
  if (FParent && FIndex >= 0) FParent->UpdateBox(this);
  // WndProc answers this by invalidating the parent's area directly. Invalidate() would do nothing
  // after hiding, because it returns as soon as FVisible is false.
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
  if (TControlHost* H = Host()) H->CursorChanged();
}

// Follows the parents for as long as each takes its parent's colour; a control without a parent
// uses its own FColor.
TColor TControl::Color() const {
  if (FParentColor && FParent) return FParent->Color();
  return FColor;
}

void TControl::SetColor(TColor V) {
  // An equal colour still counts as a change while the parent's is in use, because setting it ends
  // the following.
  if (V == FColor && !FParentColor) return;
  FColor = V;
  FParentColor = false;
  Invalidate();
}

// FColor is kept, so the control's own colour is back when this is switched off.
void TControl::SetParentColor(bool V) {
  if (V == FParentColor) return;
  FParentColor = V;
  Invalidate();
}

// The control just records the alignment; the parent does the placing.
void TControl::SetAlign(TAlign V) {
  if (V == Align()) return;
  FAlign = static_cast<uint8_t>(V);
  if (FParent) FParent->ChildBoundsChanged(this);
}

const std::string& TControl::Caption() const { return FEvents ? FEvents->Caption : kNoCaption; }

void TControl::SetCaption(const std::string& V) {
  // Also keeps an empty caption from creating the event block on a control that has none.
  if (V == Caption()) return;
  EnsureEvents().Caption = V;
  Perform(CM_TEXTCHANGED, 0, 0);
  CaptionChanged();
}


TPopupMenu* TControl::PopupMenu() const {
  return FEvents && FEvents->PopupMenu ? FEvents->PopupMenu->AsPopupMenu() : nullptr;
}

void TControl::SetPopupMenu(TCustomPopupMenu* V) {
  TCustomPopupMenu* Old = FEvents ? FEvents->PopupMenu : nullptr;
  if (V == Old) return;
  if (Old) RemoveFreeNotification(Old);
  EnsureEvents().PopupMenu = V;
  // Hear of the menu's destruction so the reference never dangles.
  if (V) FreeNotification(V);
}

int32_t TControl::Tag() const { return FEvents ? FEvents->Tag : 0; }
void TControl::SetTag(int32_t V) {
  // A control without a block already reads as 0, so setting 0 does not create one.
  if (V != Tag()) EnsureEvents().Tag = V;
}

bool TControl::MouseCapture() const {
  TControlHost* H = Host();
  return H && H->CaptureControl() == this;
}

// The capture is held by the host, one for the whole window. Releasing it is limited to the
// control that has it, so a late SetMouseCapture(false) cannot take it from another.
void TControl::SetMouseCapture(bool V) {
  TControlHost* H = Host();
  if (!H) return;
  if (V)
    H->SetCaptureControl(this);
  else if (H->CaptureControl() == this)
    H->SetCaptureControl(nullptr);
}

// The one place that makes the block. Setters call it; getters test FEvents instead.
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
  if (TControlHost* H = Host()) H->PaintNow();
}

// R is in the parent's client coordinates. Nothing is invalidated for a control without a parent.
void TControl::InvalidateParentRect(const TRect& R) {
  if (!FParent || R.IsEmpty()) return;
  // Clip to each container's client area on the way up to the form.
  TRect Area = R;
  // Clip, then shift into the next container. A rectangle from (90, 0) to (130, 20) in a panel of
  // 100 by 50 is cut to (100, 20); with the panel's client origin at (10, 10) it goes on as (100,
  // 10) to (110, 30).
  for (TWinControl* W = FParent; W; W = W->Parent()) {
    Area = IntersectRect(Area, W->GetClientRect());
    if (Area.IsEmpty() || !W->Visible()) return;
    // At the root the area is already in the host's client coordinates, so it is handed over
    // without another shift.
    if (!W->Parent()) {
      if (TControlHost* H = W->AsHost()) H->InvalidateClient(Area);
      return;
    }
    const TPoint O = W->ClientOrigin();
    Area = NormalisedArea(WrapAdd(Area.Left, O.X), WrapAdd(Area.Top, O.Y), Area.Width(), Area.Height());
  }
}

// Handles the message at once, without a queue. M is a local, so its Result can still be read if a
// handler destroyed the control.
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
    // Only the left button has a double click; a second quick press of the others is an ordinary
    // press.
    case WM_RBUTTONDBLCLK: HandleMouseButton(Message, mbRight, true); return;
    case WM_MBUTTONDBLCLK: HandleMouseButton(Message, mbMiddle, true); return;
    case WM_MOUSEMOVE: {
      const TWMMouse M(Message);
      MouseMove(M.Keys, M.Pos.X, M.Pos.Y);
      return;
    }
    case WM_CONTEXTMENU: HandleContextMenu(Message); return;
    case WM_CAPTURECHANGED: HandleCaptureLost(Message); return;
    // Answers yes without looking at the point, so the control's whole area counts.
    case CM_HITTEST: Message.Result = 1; return;
    case CM_VISIBLECHANGED:
      // The area the control covers changes whether it shows or not.
      InvalidateParentRect(NormalisedArea(FLeft, FTop, FWidth, FHeight));
      return;
    case CM_ENABLEDCHANGED: Invalidate(); return;
    default: return;
  }
}

// A click is a left press that arms FClicked, followed by a release inside the client area. On a
// control of 100 by 20, pressing at (5, 5) and releasing at (150, 5) gives MouseUp but no Click.
void TControl::HandleMouseButton(TMessage& Message, TMouseButton Button, bool Down) {
  const TWMMouse M(Message);
  if (Down) {
    if (Button == mbLeft && FControlStyle.Contains(csClickEvents)) FClicked = true;
    MouseDown(Button, M.Keys, M.Pos.X, M.Pos.Y);
    return;
  }
  // Read and cleared before MouseUp, whose handler may destroy the control or send it further
  // messages.
  const bool WasClicked = Button == mbLeft && FClicked;
  if (Button == mbLeft) FClicked = false;
  const TControlWatch Self(this);
  MouseUp(Button, M.Keys, M.Pos.X, M.Pos.Y);
  // Alive() has to be the first test: GetClientRect and Click use the control, which the handler
  // of MouseUp may have destroyed.
  if (Self.Alive() && WasClicked && PtInRect(GetClientRect(), M.Pos)) Click();
}

// Ends a press whose real release will not reach the control, by calling MouseUp for the button
// still held. With several held, one is released, in the order left, right, middle; with none,
// nothing happens.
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
  // Takes the button out of the state, so that the handler sees it as already up, as after a real
  // release.
  Shift >> Bit;
  MouseUp(Button, Shift, M.Pos.X, M.Pos.Y);
}

// Without csDoubleClicks the second press is a plain one and can lead to a second Click. With it,
// DblClick comes first, then MouseDown with ssDouble added. MouseDown is called directly, so
// FClicked is not armed and the following release raises no further Click.
void TControl::HandleDoubleClick(TMessage& Message) {
  if (!FControlStyle.Contains(csDoubleClicks)) {
    HandleMouseButton(Message, mbLeft, true);
    return;
  }
  const TWMMouse M(Message);
  SetMouseCapture(true);
  const TControlWatch Self(this);
  DblClick();
  // The handler may have destroyed the control; MouseDown must then not be called on it.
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
  // Message belongs to the caller and can still be written. A control destroyed by its handler
  // counts as having handled the request.
  if (!Self.Alive()) {
    Message.Result = 1;
    return;
  }
  if (Handled) {
    Message.Result = 1;
    return;
  }
  // Looked up after the handler has run, so a menu the handler has just assigned is the one that
  // opens. With no menu, or one without AutoPopup, Result is left as it came.
  if (TCustomPopupMenu* Menu = FEvents ? FEvents->PopupMenu : nullptr; Menu && Menu->AutoPopup()) {
    // Set before Popup, so that the menu already knows which control it was opened for.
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

TCustomForm* TControl::ParentForm() const {
  TControlHost* H = Host();
  return H ? H->HostForm() : nullptr;
}

// A plain TControl draws nothing; TGraphicControl supplies a version that calls Paint.
void TControl::PaintControl(TPaintContext*, TPoint, const TRect&) {}

// Drops the menu when it is removed, so that HandleContextMenu cannot open one that is gone. The
// test compares addresses and does not look into the component.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FEvents && AComponent == FEvents->PopupMenu) FEvents->PopupMenu = nullptr;
}

// ---------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
TGraphicControl::~TGraphicControl() = default;

// Made on first use, so a graphic control that is never painted carries no canvas. CanvasCreated
// runs once, before anyone else gets to see the canvas.
TCanvas* TGraphicControl::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    CanvasCreated(*FCanvas);
  }
  return FCanvas.get();
}

// The canvas is tied to Cr, Origin and Clip only between BeginPaint and EndPaint, so Paint can
// draw without knowing where the control lies.
void TGraphicControl::PaintControl(TPaintContext* Cr, TPoint Origin, const TRect& Clip) {
  TCanvas* C = Canvas();
  C->BeginPaint(Cr, Origin, Clip);
  // Declared after BeginPaint and run on leaving the scope, so EndPaint follows even when Paint
  // throws.
  const TOnExit End([C] { C->EndPaint(); });
  Paint();
}

}  // namespace platform
