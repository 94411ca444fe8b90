/*
 * Runs forms from the creation of their windows to teardown, together with the application loop
 * that feeds them. An input event is matched to its form through one table of window ids and
 * passed on to the form's router, while posted messages wait in a queue and painting follows when
 * both are drained. Handlers may hide, close or destroy forms in the middle of a call, so the code
 * watches for destroyed objects, iterates over copies and resets its flags through small guard
 * structs. Creating a window needs a backend, so SetBackend has to come before the first form is
 * shown.
 */
#include "platform/Forms.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/InputRouter.h"
#include "platform/Painter.h"
#include "platform/Windows.h"

namespace platform {

namespace {

// Never destroyed: forms that die during static destruction still look it up.
std::unordered_map<WindowId, TCustomForm*>& WindowTable() {
  static auto* Table = new std::unordered_map<WindowId, TCustomForm*>();
  return *Table;
}

// Sums are formed in 64 bits and saturated here: 2147483647 + 10 becomes 2147483647 instead of
// overflowing.
int32_t Clamp32(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }

}  // namespace

// ---------------------------------------------------------------------------------
// Scroll bars and scrolling containers

int32_t TControlScrollBar::MaxPosition() const {
  // A range of 500 over a client width of 320 allows positions 0 to 180; a range that fits into
  // the client area allows only 0.
  const int32_t Client = FKind == sbHorizontal ? FControl->ClientWidth() : FControl->ClientHeight();
  return Clamp32(std::max<int64_t>(0, int64_t{FRange} - Client));
}

void TControlScrollBar::SetPosition(int32_t V) {
  const int32_t New = std::clamp(V, 0, MaxPosition());
  if (New == FPosition) return;
  // Children move against the position: going from 30 to 50 gives a delta of -20, which shifts
  // them left or up by 20. FPosition is stored before they move, so code run by their SetBounds
  // already reads the new value.
  const int32_t Delta = Clamp32(int64_t{FPosition} - New);
  FPosition = New;
  if (FKind == sbHorizontal)
    FControl->ScrollBy(Delta, 0);
  else
    FControl->ScrollBy(0, Delta);
}

void TControlScrollBar::SetRange(int32_t V) {
  // A range set by hand ends automatic ranges (without zeroing them as switching
  // AutoScroll off does).
  FControl->FAutoScroll = false;
  FRange = std::max(0, V);
  // Applies the new limit to the present position; a smaller range may pull it back and scroll the
  // children with it.
  SetPosition(FPosition);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorzScrollBar(this, sbHorizontal), FVertScrollBar(this, sbVertical) {}

void TScrollingWinControl::SetAutoScroll(bool V) {
  if (V == FAutoScroll) return;
  FAutoScroll = V;
  if (V) {
    CalcAutoRange();
  } else {
    // With a range of 0 the position clamps to 0, so the two SetPosition calls below bring
    // scrolled children back to their unscrolled places.
    FHorzScrollBar.FRange = 0;
    FVertScrollBar.FRange = 0;
    FHorzScrollBar.SetPosition(FHorzScrollBar.FPosition);
    FVertScrollBar.SetPosition(FVertScrollBar.FPosition);
  }
}

void TScrollingWinControl::ScrollBy(int32_t DeltaX, int32_t DeltaY) {
  if (DeltaX == 0 && DeltaY == 0) return;
  // While this is set, ChildBoundsChanged leaves the automatic range alone. Otherwise the range
  // would be computed with the new position while some children still stand at their old places.
  // The guard clears the flag even when a child's SetBounds throws.
  FScrolling = true;
  struct Reset {
    bool& F;
    ~Reset() { F = false; }
  } ResetOnExit{FScrolling};
  // By index: a child's SetBounds may run code that edits the list.
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    C->SetBounds(WrapAdd(C->Left(), DeltaX), WrapAdd(C->Top(), DeltaY), C->Width(), C->Height());
  }
}

void TScrollingWinControl::CalcAutoRange() {
  int64_t H = 0, V = 0;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* C = Controls(I);
    if (!C->Visible()) continue;
    // Adding the position undoes the scrolling: a child at Left -30 with width 100, seen at
    // position 30, reaches to 100. The maximum starts at 0, so children lying wholly to the left
    // or above add nothing.
    H = std::max(H, int64_t{C->Left()} + C->Width() + FHorzScrollBar.FPosition);
    V = std::max(V, int64_t{C->Top()} + C->Height() + FVertScrollBar.FPosition);
  }
  // Written to the fields directly, because SetRange would switch FAutoScroll off.
  FHorzScrollBar.FRange = Clamp32(H);
  FVertScrollBar.FRange = Clamp32(V);
  FHorzScrollBar.SetPosition(FHorzScrollBar.FPosition);
  FVertScrollBar.SetPosition(FVertScrollBar.FPosition);
}

void TScrollingWinControl::ChildBoundsChanged(TControl* AControl) {
  TWinControl::ChildBoundsChanged(AControl);
  if (FAutoScroll && !FScrolling) CalcAutoRange();
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  SetBounds(0, 0, 185, 41);
  SetParentColor(true);
}

// ---------------------------------------------------------------------------------
// Forms

TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FRouter(std::make_unique<TInputRouter>(this)),
      FPainter(std::make_unique<TPainter>(this)) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  SetAutoScroll(false);
}

TCustomForm::~TCustomForm() {
  BeginDestroy();
  FRouter->DropCapture();
  if (Application->MainForm() == this) {
    // Cleared before the children are torn down, so that code run by the teardown does not reach
    // this dying form through MainForm().
    Application->FMainForm = nullptr;
    // A main form destroyed by a handler ends the loop as closing it would.
    if (Application->FRunning) Application->Terminate();
  }
  // Children and owned components go while the router and painter still exist, as
  // their teardown reports to them.
  DestroyChildren();
  DestroyComponents();
  // Called explicitly, because after this destructor virtual calls from the base classes no longer
  // reach this override, and the window would stay open and in the table.
  DestroyHandle();
}

TCustomForm* TCustomForm::FromWindow(WindowId Window) {
  auto It = WindowTable().find(Window);
  return It == WindowTable().end() ? nullptr : It->second;
}

void TCustomForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Like a window system's own limits on a top-level window: a size from 0 to
  // kMaxWindowExtent, so that no request can ask for an absurd pixel buffer.
  AWidth = std::clamp(AWidth, 0, kMaxWindowExtent);
  AHeight = std::clamp(AHeight, 0, kMaxWindowExtent);
  // Compared before the base call, which overwrites the old bounds. Only the size is clamped, so a
  // form may be placed outside the screen.
  const bool Changed = ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height();
  const bool Resized = AWidth != Width() || AHeight != Height();
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!Changed || FWindow == kNoWindow || FFollowingWindow) return;
  if (Resized) {
    FPainter->BufferChanged();
    FPainter->InvalidateAll();
  }
  // The form may be 0 pixels wide or high, but its window is asked for at least 1 by 1.
  Application->GetBackend().SetClientScreenRect(FWindow, Bounds(Left(), Top(), std::max(1, Width()), std::max(1, Height())));
}

void TCustomForm::SetBoundsFromWindow(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // The window already has these bounds: store them without asking for them again.
  const bool Resized = AWidth != Width() || AHeight != Height();
  FFollowingWindow = true;
  struct Reset {
    bool& F;
    ~Reset() { F = false; }
  } ResetOnExit{FFollowingWindow};
  SetBounds(ALeft, ATop, AWidth, AHeight);
  // SetBounds returns before its own painter calls while the flag is set, so the resize is
  // reported to the painter here.
  if (Resized) {
    FPainter->BufferChanged();
    FPainter->InvalidateAll();
  }
}

TRect TCustomForm::GetClientRect() const { return TRect{0, 0, Width(), Height()}; }

void TCustomForm::Invalidate() {
  // A form placed on another control is invalidated like any other control; only a top-level form
  // marks its own painter.
  if (Parent()) {
    TScrollingWinControl::Invalidate();
    return;
  }
  if (FPainter) FPainter->InvalidateAll();
}
void TCustomForm::SetClientWidth(int32_t V) { SetWidth(V); }
void TCustomForm::SetClientHeight(int32_t V) { SetHeight(V); }

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  // Null passes and clears the active control. Anything else must be a focusable control on this
  // form and not the form itself; when the check throws, the previous active control is kept.
  if (Control && (Control == this || GetParentForm(Control) != this || !Control->CanFocus()))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  TWinControl* Old = FActiveControl;
  FActiveControl = Control;
  if (Old) Old->Invalidate();
  if (Control) Control->Invalidate();
}

void TCustomForm::SetBorderIcons(TBorderIcons V) { FBorderIcons = V; }

void TCustomForm::CreateHandle() {
  TScrollingWinControl::CreateHandle();
  // The window is separate from the control's handle made by the base class, and a second call
  // leaves an existing window alone.
  if (FWindow != kNoWindow) return;
  WindowParams P;
  P.Title = Caption();
  P.ClientScreenRect = Bounds(Left(), Top(), std::max(1, Width()), std::max(1, Height()));
  P.Resizable = FBorderStyle == TFormBorderStyle::bsSizeable || FBorderStyle == TFormBorderStyle::bsSizeToolWin;
  // Without biSystemMenu the minimize and maximize boxes are dropped too, whatever their own bits
  // say.
  const bool SysMenu = (FBorderIcons & BorderIconBit(biSystemMenu)) != 0;
  P.CloseBox = SysMenu;
  P.MinimizeBox = SysMenu && (FBorderIcons & BorderIconBit(biMinimize)) != 0;
  P.MaximizeBox = SysMenu && (FBorderIcons & BorderIconBit(biMaximize)) != 0;
  P.Kind = FormWindowKind();
  FWindow = Application->GetBackend().CreateWindow(P);
  // Input dispatch and painting find forms only through this table, so a window missing from it
  // would get neither.
  WindowTable()[FWindow] = this;
  FPainter->BufferChanged();
  FPainter->InvalidateAll();
}

void TCustomForm::DestroyHandle() {
  if (FWindow != kNoWindow) {
    WindowTable().erase(FWindow);
    // GetBackend throws when no backend is set, and this method also runs inside the destructor,
    // so the backend is tested for first.
    if (Application->HasBackend()) Application->GetBackend().DestroyWindow(FWindow);
    FWindow = kNoWindow;
    FPainter->BufferChanged();
  }
  TScrollingWinControl::DestroyHandle();
}

// Unlike DestroyHandle, this makes no backend call and keeps the control's handle: SetBackend uses
// it for forms that outlive the backend their window came from.
void TCustomForm::ForgetWindow() {
  if (FWindow != kNoWindow) WindowTable().erase(FWindow);
  FWindow = kNoWindow;
  FShowing = false;
  FPainter->BufferChanged();
}

void TCustomForm::PlaceOnScreen() {
  if (FPlaced) return;
  // Placement happens once, so a form that is hidden and shown again stays where it was moved to.
  FPlaced = true;
  Backend& B = Application->GetBackend();
  // poMainFormCenter falls back to the screen for the main form itself and while there is no main
  // form.
  const bool Centre = FPosition == poScreenCenter || FPosition == poDesktopCenter ||
                      (FPosition == poMainFormCenter && (Application->MainForm() == this || !Application->MainForm()));
  if (Centre) {
    const TSize S = B.ScreenSize();
    const TRect Work = B.WorkArea();
    // A form 320 wide on a screen 1920 wide goes to X 800. One wider than the screen would get a
    // negative X, so the tests below move it to the edge of the work area and keep its top left
    // corner in view.
    int64_t X = (int64_t{S.cx} - Width()) / 2;
    int64_t Y = (int64_t{S.cy} - Height()) / 2;
    if (X < Work.Left) X = Work.Left;
    if (Y < Work.Top) Y = Work.Top;
    SetBounds(Clamp32(X), Clamp32(Y), Width(), Height());
  } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
    if (TCustomForm* M = Application->MainForm()) {
      // A main form at Left 100 with width 800 puts a form 320 wide at 340, which is 100 + 240.
      // Without a main form the bounds stay as they are.
      SetBounds(Clamp32(M->Left() + (int64_t{M->Width()} - Width()) / 2),
                Clamp32(M->Top() + (int64_t{M->Height()} - Height()) / 2), Width(), Height());
    }
  }
}

void TCustomForm::Show() {
  // The handle comes first because ShowWindow below needs the window that CreateHandle makes.
  Handle();
  PlaceOnScreen();
  if (!Visible()) SetVisible(true);
  // FShowing tells whether the window is on screen and Visible() is the control's own property;
  // they are tested apart because either can be set without the other.
  if (!FShowing) {
    FShowing = true;
    Application->GetBackend().ShowWindow(FWindow, true);
    FPainter->InvalidateAll();
  }
}

void TCustomForm::Close() {
  // The OnClose handler and the end of a mouse capture can both destroy the form, so Alive is
  // asked after each before a member is touched again.
  const TWatch Alive(this);
  if (FOnClose) {
    FOnClose(this);
    if (!Alive.Alive()) return;
  }
  // The holder ends its press as a release, whose handler may destroy the form.
  FRouter->CancelCapture();
  if (!Alive.Alive()) return;
  if (FShowing && FWindow != kNoWindow) Application->GetBackend().ShowWindow(FWindow, false);
  // Cleared before SetVisible, so that the CM_VISIBLECHANGED branch of WndProc does not hide the
  // window a second time.
  FShowing = false;
  if (Visible()) SetVisible(false);
  // Closing only hides a form and leaves the object alive; for the main form it also ends the loop
  // in Run.
  if (Application->MainForm() == this) Application->Terminate();
}

void TCustomForm::Release() {
  // Freeing is put off to a posted message, so a handler of this form can ask for it and still
  // return through a living object. WndProc does the freeing when the message arrives.
  if (!Destroying()) PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

// Visible() still has the old value at this point, so true means the form is about to be hidden.
void TCustomForm::VisibleChanging() {
  // Hiding the form takes the mouse from whatever holds it.
  if (Visible()) FRouter->CancelCapture();
}

void TCustomForm::CaptionChanged() {
  if (FWindow != kNoWindow) Application->GetBackend().SetWindowTitle(FWindow, Caption());
}

void TCustomForm::AfterConstruction() { DoCreate(); }

void TCustomForm::BeforeDestruction() {
  if (!FOnDestroy) return;
  // The exception is reported rather than passed on, so that a failing OnDestroy handler does not
  // stop the destruction.
  try {
    FOnDestroy(this);
  } catch (const std::exception& E) {
    Application->HandleException(this, E);
  }
}

void TCustomForm::DoCreate() {
  if (FOnCreate) FOnCreate(this);
}

void TCustomForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CLOSE) {
    Close();
    return;
  }
  if (Message.Msg == CM_RELEASE) {
    // The form is gone after this call, so the method must return without touching a member or
    // reaching the base WndProc.
    Free(this);
    return;
  }
  if (Message.Msg == CM_VISIBLECHANGED && !Visible() && FShowing && !Parent()) {
    // Hidden by code (Hide, Visible = false): the window goes with it.
    FShowing = false;
    if (FWindow != kNoWindow) Application->GetBackend().ShowWindow(FWindow, false);
  }
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
}

void TCustomForm::PaintWindow(TCanvas& Canvas) { TScrollingWinControl::PaintWindow(Canvas); }

void TCustomForm::ControlRemoved(TControl* Control) {
  FRouter->ControlRemoved(Control);
  // Walks up from the active control, so removing a panel also clears the focus of a button inside
  // it, while removing an unrelated control leaves it alone.
  for (TControl* C = FActiveControl; C; C = C->Parent()) {
    if (C == Control) {
      FActiveControl = nullptr;
      break;
    }
  }
}

void TCustomForm::HandleInput(const InputEvent& Event) {
  switch (Event.Kind) {
    case InputKind::MouseDown:
      // A hidden form takes no press: one queued before a handler hid it would take the
      // capture and start a drag that no release, nor the hiding, ever ends.
      if (!FShowing) break;
      FRouter->HandleMouse(Event);
      break;
    case InputKind::MouseMove:
    // Moves and releases are passed on even while the form is hidden, so the router still learns
    // that a button went up.
    case InputKind::MouseUp: FRouter->HandleMouse(Event); break;
    case InputKind::KeyDown:
    case InputKind::KeyUp: FRouter->HandleKey(Event); break;
    // A resize event is used for its size alone and a move event for its position alone; the other
    // half comes from the stored bounds.
    case InputKind::Resized: SetBoundsFromWindow(Left(), Top(), Event.Size.cx, Event.Size.cy); break;
    case InputKind::Moved: SetBoundsFromWindow(Event.Pos.X, Event.Pos.Y, Width(), Height()); break;
    // Sent through WndProc, so a close asked for by the window system takes the same path as a
    // WM_CLOSE message from code.
    case InputKind::CloseRequest: Perform(WM_CLOSE, 0, 0); break;
    case InputKind::Expose: FPainter->InvalidateAll(); break;
    case InputKind::FocusLost:
      // Focus gone while a button is held: its release may never come here.
      if (!FRouter->Buttons().Empty()) FRouter->CancelCapture();
      break;
    case InputKind::CaptureLost: FRouter->CancelCapture(); break;
    case InputKind::Wake: break;
  }
}

void TCustomForm::PaintDirty() {
  if (FWindow == kNoWindow || !FShowing) return;
  FPainter->PaintDirty();
}

bool TCustomForm::HasDirty() const { return FPainter->HasDirty(); }

void TCustomForm::InvalidateClientRect(const TRect& R) { FPainter->Invalidate(R); }

TControl* TCustomForm::CaptureControl() const { return FRouter->Capture(); }

void TCustomForm::UpdateCursor() { FRouter->UpdateCursor(); }

// The search starts at Control itself, so a form passed in counts as a result. With ATopForm it
// goes on to the outermost form, and without any form on the way it returns null.
TCustomForm* GetParentForm(const TControl* Control, bool ATopForm) {
  TCustomForm* Found = nullptr;
  for (const TControl* C = Control; C; C = C->Parent()) {
    if (auto* F = dynamic_cast<const TCustomForm*>(C)) {
      Found = const_cast<TCustomForm*>(F);
      if (!ATopForm) return Found;
    }
  }
  return Found;
}

// ---------------------------------------------------------------------------------
// The application

namespace {
TApplication* MakeApplication() {
  static TApplication App(nullptr);
  return &App;
}
}  // namespace

// The pointer is still null while the TApplication constructor runs, which is why the exception
// reporter installed there tests it before use.
TApplication* Application = MakeApplication();

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  SetExceptionReporter([](TObject* Sender, const std::exception& E) {
    if (Application) Application->HandleException(Sender, E);
  });
}

TApplication::~TApplication() {
  // The components go before the backend, since the forms among them need it to destroy their
  // windows.
  DestroyComponents();
  FBackend.reset();
}

Backend& TApplication::GetBackend() {
  if (!FBackend) RequireBackend("a window");
  return *FBackend;
}

void TApplication::RequireBackend(const char* Operation) const {
  if (FBackend) return;
  throw EInvalidOperation(std::string(Operation) +
                          " needs a window system, and none is set: call Application->SetBackend with a backend "
                          "(SdlBackend for real windows, HeadlessBackend for tests) first");
}

void TApplication::SetCursorClip(const TRect* Rect, const TWinControl* Follow) {
  // Dropped first in all cases, so a new clip without a Follow control ends any earlier following.
  FClipFollows.reset();
  if (!Rect) {
    FCursorClip.reset();
    if (FBackend) FBackend->ClipCursor(nullptr);
    return;
  }
  // Like Win32: the rectangle is normalised before use.
  TRect R = *Rect;
  if (R.Right < R.Left) std::swap(R.Left, R.Right);
  if (R.Bottom < R.Top) std::swap(R.Top, R.Bottom);
  FCursorClip = R;
  // A watch is kept instead of a plain pointer because the control may be destroyed while the clip
  // is still in force.
  if (Follow) FClipFollows = std::make_unique<TWatch>(Follow);
  if (FBackend) FBackend->ClipCursor(&R);
}

void TApplication::FollowCursorClip() {
  if (!FClipFollows) return;
  const auto* C = static_cast<const TWinControl*>(FClipFollows->Get());
  if (!C) {
    // The area it followed is gone; there is nothing left to confine the pointer to.
    SetCursorClip(nullptr, nullptr);
    return;
  }
  const TRect Client = C->ClientRect();
  const TPoint TL = C->ClientToScreen(Client.TopLeft());
  const TPoint BR = C->ClientToScreen(Client.BottomRight());
  const TRect R{TL.X, TL.Y, BR.X, BR.Y};
  // This runs after each event, each handled message and each paint pass, so an unchanged
  // rectangle returns early and spares the backend a call.
  if (FCursorClip && *FCursorClip == R) return;
  SetCursorClip(&R, C);
}

void TApplication::SetBackend(std::unique_ptr<Backend> NewBackend) {
  // Owned forms are destroyed while the old backend is still there to close their windows.
  DestroyComponents();
  // Forms that outlive the switch keep their handles but lose their windows.
  std::vector<TCustomForm*> Left;
  // Collected first, because ForgetWindow erases from the table and would invalidate the iterator
  // of a loop over it.
  for (auto& [W, F] : WindowTable()) Left.push_back(F);
  for (TCustomForm* F : Left) F->ForgetWindow();
  WindowTable().clear();
  FPosted.clear();
  FCursorClip.reset();
  FClipFollows.reset();
  FMainForm = nullptr;
  FTerminated = false;
  FInputFilter = {};
  FBackend = std::move(NewBackend);
}

void TApplication::Initialize() {}

void TApplication::FinishCreateForm(TCustomForm* Form) {
  // The loader runs before AfterConstruction, so OnCreate finds the properties and children of the
  // resource in place. The main form is set last, so MainForm() is still null during the OnCreate
  // of the first form.
  if (FLoader) FLoader(Form);
  Form->AfterConstruction();
  if (!FMainForm) FMainForm = Form;
}

void TApplication::Run() {
  RequireBackend("Run");
  if (!FMainForm) return;
  FRunning = true;
  struct Stop {
    bool& F;
    ~Stop() { F = false; }
  } StopOnExit{FRunning};
  Guarded(FMainForm, [this] { FMainForm->Show(); });
  Backend& B = GetBackend();
  InputEvent Event;
  // Each turn takes waiting input first, then one round of posted messages, then painting, and
  // blocks only when nothing is left. Going back to the input after each posted round keeps
  // handlers that post again from starving it.
  while (!FTerminated) {
    while (!FTerminated && B.WaitEvent(Event, 0)) DispatchEvent(Event);
    if (FTerminated) break;
    if (!FPosted.empty()) {
      DispatchPosted();
      continue;
    }
    PaintSettled();
    // Painting can itself post messages or end the application; blocking in WaitEvent then would
    // leave that work undone.
    if (FTerminated || !FPosted.empty()) continue;
    if (B.WaitEvent(Event, -1))
      DispatchEvent(Event);
    else if (FPosted.empty())
      break;  // the backend has no more input to give (a headless script ran out)
  }
  // The windows go after the loop, never inside a handler.
  DestroyComponents();
  FMainForm = nullptr;
}

void TApplication::ProcessMessages() {
  Backend& B = GetBackend();
  InputEvent Event;
  for (;;) {
    bool Any = false;
    while (B.WaitEvent(Event, 0)) {
      DispatchEvent(Event);
      Any = true;
    }
    if (!FPosted.empty()) {
      DispatchPosted();
      Any = true;
    }
    // Returns after a full round that found neither input nor posted messages. Both waits use a
    // timeout of 0, so it does not block for new input.
    if (!Any) break;
  }
  PaintSettled();
}

void TApplication::DispatchEvent(const InputEvent& Event) {
  Guarded(this, [&] {
    if (FInputFilter) {
      // A copy: the filter may replace itself while it runs.
      const TInputFilter Filter = FInputFilter;
      if (Filter(Event)) return;
    }
    // An event for a window no longer in the table, such as one queued before its form was
    // destroyed, is dropped here, though the filter has already seen it.
    if (TCustomForm* F = TCustomForm::FromWindow(Event.Window)) F->HandleInput(Event);
  });
  // Comes after the handlers, because they may have moved, resized or destroyed the control the
  // clip follows.
  FollowCursorClip();
}

void TApplication::DispatchPosted() {
  // Only what waits now; messages posted by these handlers wait for the next round.
  size_t N = FPosted.size();
  // With three messages waiting N is 3, and what their handlers post stays queued behind them. The
  // test for an empty queue covers a handler that drains it, for instance through ProcessMessages.
  while (N-- > 0 && !FPosted.empty()) {
    // Copied and removed before the handler runs, since the handler may change the queue.
    Posted P = FPosted.front();
    FPosted.pop_front();
    TWinControl* Target = TWinControl::FindControl(P.Window);
    if (!Target) continue;
    Guarded(Target, [&] { Target->WndProc(P.Message); });
    FollowCursorClip();
  }
}

void TApplication::PaintAll() {
  // A paint may create or destroy forms: work on a copy, kept to save allocations.
  FPaintList.clear();
  for (auto& [W, F] : WindowTable())
    if (F->HasDirty()) FPaintList.push_back(W);
  // The list holds window ids rather than form pointers, so a form destroyed by an earlier paint
  // is simply not found.
  for (WindowId W : FPaintList) {
    TCustomForm* F = TCustomForm::FromWindow(W);
    if (!F) continue;  // gone meanwhile
    Guarded(F, [F] { F->PaintDirty(); });
  }
  FollowCursorClip();
}

void TApplication::PaintSettled() {
  // Painting one form may invalidate another, so a few passes let them settle. The limit keeps a
  // form that invalidates itself in every paint from holding up the input.
  constexpr int kRounds = 4;
  for (int Round = 0; Round < kRounds; ++Round) {
    PaintAll();
    bool Dirty = false;
    // Hidden forms keep their dirty area, as PaintDirty returns early for them, so counting them
    // would use up the rounds without any effect.
    for (auto& [W, F] : WindowTable())
      if (F->Showing() && F->HasDirty()) Dirty = true;
    if (!Dirty) return;
  }
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
  // An installed handler replaces the output to stderr; the two are not combined.
  if (FOnException) {
    FOnException(Sender, E);
    return;
  }
  std::fprintf(stderr, "Exception: %s\n", E.what());
}

void TApplication::HandleUnknownException(TObject* Sender) {
  // Wrapped in a std::runtime_error so that OnException, which takes a std::exception, can be used
  // for it too.
  const std::runtime_error E("an exception of unknown type");
  HandleException(Sender, E);
}

void TApplication::PostToQueue(HWND Window, const TMessage& Message) {
  FPosted.push_back(Posted{Window, Message});
  // Wakes a loop that is blocked in WaitEvent so that it turns to the queue; without a backend the
  // message just waits there.
  if (FBackend) FBackend->Wake();
}

}  // namespace platform
