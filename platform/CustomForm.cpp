/*
 * Ties a tree of controls to a backend window: bounds, title and visibility flow out to the
 * backend, and window events flow back in through HandleInput. Mouse and key events go on to the
 * router, which holds the mouse capture, and repaint requests to the painter, which gathers dirty
 * areas until PaintDirty runs. The window is made late: Show scales the form, creates the handle,
 * places the form and then shows it. FWindow says whether a backend window exists, while FShowing
 * records whether it has been shown, separately from Visible. Handlers may destroy the form, so
 * code that continues after one must check first.
 */
#include "platform/CustomForm.h"

#include <algorithm>

#include "platform/Geometry.h"
#include "platform/InputRouter.h"
#include "platform/Painter.h"
#include "platform/Screen.h"
#include "platform/Windows.h"

namespace platform {

// The router and the painter are made before the body runs because the setters below can reach
// them through the form's virtual methods. No backend is needed yet, since SetBounds stops early
// while FWindow is kNoWindow.
TCustomForm::TCustomForm(TComponent* AOwner)
    : TScrollingWinControl(AOwner), FRouter(std::make_unique<TInputRouter>(*this, *this)),
      FPainter(std::make_unique<TPainter>(*this, *this)) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  SetAutoScroll(false);
}

// DestroyHandle is called here because, once this destructor has ended, a virtual call from a base
// destructor no longer reaches this class's override and the backend window would stay behind.
TCustomForm::~TCustomForm() {
  BeginDestroy();
  FRouter->DropCapture();
  if (WindowSystem().MainWindow() == this) WindowSystem().MainWindowGone();
  // Children and owned components go while the router and painter still exist, as
  // their teardown reports to them.
  DestroyChildren();
  DestroyComponents();
  DestroyHandle();
}

// The cast is unchecked, so anything but a TCustomForm registered through AddWindow would break
// this lookup. A null result stays null.
TCustomForm* TCustomForm::FromWindow(WindowId Window) {
  // Forms are the only top-level windows there are.
  return static_cast<TCustomForm*>(WindowSystem().FindWindow(Window));
}

void TCustomForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Like a window system's own limits on a top-level window: a size from 0 to
  // kMaxWindowExtent, so that no request can ask for an absurd pixel buffer.
  AWidth = std::clamp(AWidth, 0, kMaxWindowExtent);
  AHeight = std::clamp(AHeight, 0, kMaxWindowExtent);
  // Both flags compare with the stored bounds, so they must be taken before the base call
  // overwrites them.
  const bool Changed = ALeft != Left() || ATop != Top() || AWidth != Width() || AHeight != Height();
  const bool Resized = AWidth != Width() || AHeight != Height();
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // While FFollowingWindow is set the new bounds came from the window itself, and sending them
  // back would echo its own move or resize.
  if (!Changed || FWindow == kNoWindow || FFollowingWindow) return;
  if (Resized) {
    FPainter->BufferChanged();
    FPainter->InvalidateAll();
  }
  // The form may store a size of 0, but the backend is asked for at least one pixel each way: 0 by
  // 240 becomes a window of 1 by 240.
  WindowSystem().GetBackend().SetClientScreenRect(FWindow, Bounds(Left(), Top(), std::max(1, Width()), std::max(1, Height())));
}

void TCustomForm::SetBoundsFromWindow(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // The window already has these bounds: store them without asking for them again.
  const bool Resized = AWidth != Width() || AHeight != Height();
  // With this flag set SetBounds returns before its buffer and repaint steps, which is why a
  // resize is handled again below.
  const TScopedValue<bool> Following(FFollowingWindow, true);
  SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Resized) {
    FPainter->BufferChanged();
    FPainter->InvalidateAll();
  }
}

TRect TCustomForm::GetClientRect() const { return TRect{0, 0, Width(), Height()}; }

void TCustomForm::Invalidate() {
  if (Parent()) {
    TScrollingWinControl::Invalidate();
    return;
  }
  if (FPainter) FPainter->InvalidateAll();
}
// The client area is the whole form, as GetClientRect shows, so client size and size are the same
// number.
void TCustomForm::SetClientWidth(int32_t V) { SetWidth(V); }
void TCustomForm::SetClientHeight(int32_t V) { SetHeight(V); }

// Null clears the focus. The checks come before any change, so a refused control leaves the old
// one active. The nearest form around the control must be this one; a control inside a nested form
// is refused.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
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
  // The window may already exist when the base handle is made again; a second one would orphan the
  // first.
  if (FWindow != kNoWindow) return;
  WindowParams P;
  P.Title = Caption();
  P.ClientScreenRect = Bounds(Left(), Top(), std::max(1, Width()), std::max(1, Height()));
  P.Resizable = FBorderStyle == TFormBorderStyle::bsSizeable || FBorderStyle == TFormBorderStyle::bsSizeToolWin;
  const bool SysMenu = (FBorderIcons & BorderIconBit(biSystemMenu)) != 0;
  P.CloseBox = SysMenu;
  // The minimise and maximise boxes depend on the system menu: with biMaximize set but
  // biSystemMenu absent, neither box nor the close box appears.
  P.MinimizeBox = SysMenu && (FBorderIcons & BorderIconBit(biMinimize)) != 0;
  P.MaximizeBox = SysMenu && (FBorderIcons & BorderIconBit(biMaximize)) != 0;
  P.Kind = FormWindowKind();
  FWindow = WindowSystem().GetBackend().CreateWindow(P);
  WindowSystem().AddWindow(FWindow, this);
  FPainter->BufferChanged();
  FPainter->InvalidateAll();
}

void TCustomForm::DestroyHandle() {
  // Clearing FWindow lets this run twice without destroying the window twice. The backend may
  // already be gone at shutdown, so it is asked for only if present.
  if (FWindow != kNoWindow) {
    WindowSystem().RemoveWindow(FWindow);
    if (WindowSystem().HasBackend()) WindowSystem().GetBackend().DestroyWindow(FWindow);
    FWindow = kNoWindow;
    FPainter->BufferChanged();
  }
  TScrollingWinControl::DestroyHandle();
}

// Drops the window number without calling the backend or the window registry, unlike
// DestroyHandle.
void TCustomForm::ForgetWindow() {
  FWindow = kNoWindow;
  FShowing = false;
  FPainter->BufferChanged();
}

void TCustomForm::PlaceOnScreen() {
  // Placement happens once, so showing a form again after it was hidden leaves it where the user
  // moved it.
  if (FPlaced) return;
  FPlaced = true;
  Backend& B = WindowSystem().GetBackend();
  auto* Main = static_cast<TCustomForm*>(WindowSystem().MainWindow());
  const bool Centre = FPosition == poScreenCenter || FPosition == poDesktopCenter ||
                      (FPosition == poMainFormCenter && (Main == this || !Main));
  if (Centre) {
    const TSize S = B.ScreenSize();
    const TRect Work = B.WorkArea();
    // The sums use 64 bits so that extreme sizes cannot overflow. A form 2000 wide on a screen
    // 1920 wide gives (1920 - 2000) / 2 = -40, which is then raised to the left edge of the work
    // area.
    int64_t X = (int64_t{S.cx} - Width()) / 2;
    int64_t Y = (int64_t{S.cy} - Height()) / 2;
    if (X < Work.Left) X = Work.Left;
    if (Y < Work.Top) Y = Work.Top;
    SetBounds(Clamp32(X), Clamp32(Y), Width(), Height());
  } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
    if (TCustomForm* M = Main) {
      // A main form at Left 100 and 800 wide puts a form 300 wide at 100 + (800 - 300) / 2 = 350.
      // With no main form the bounds stay as they are.
      SetBounds(Clamp32(M->Left() + (int64_t{M->Width()} - Width()) / 2),
                Clamp32(M->Top() + (int64_t{M->Height()} - Height()) / 2), Width(), Height());
    }
  }
}

// Before the first ScaleToScreen this just stores the flag, so reading properties does not scale a
// half-built form. Later, turning it on scales at once if that has not been done yet.
void TCustomForm::SetScaled(bool V) {
  FScaled = V;
  if (FScaleReady) ScaleToScreen();
}

// Both AfterConstruction and Show call this, and FScaleDone keeps the second call from scaling
// again. A form designed at 96 and shown at 144 grows from 320 to 480 wide. A design value of 0 or
// less skips the scaling and takes the screen's value.
void TCustomForm::ScaleToScreen() {
  FScaleReady = true;
  if (!FScaled || FScaleDone) return;
  FScaleDone = true;
  const int32_t ScreenPpi = Screen->PixelsPerInch();
  if (FPixelsPerInch > 0 && ScreenPpi != FPixelsPerInch) ChangeScale(ScreenPpi, FPixelsPerInch);
  FPixelsPerInch = ScreenPpi;
}

void TCustomForm::ChangeScale(int32_t M, int32_t D) {
  if (M == D || M <= 0 || D <= 0) return;
  TScrollingWinControl::ChangeScale(M, D);
  FTextHeight = MulDiv(FTextHeight, M, D);
  // Keeping the resolution in step stops double scaling: a form at 96 scaled by 3 / 2 beforehand
  // now says 144, so ScaleToScreen on a 144 screen leaves it alone.
  FPixelsPerInch = MulDiv(FPixelsPerInch, M, D);
}

void TCustomForm::Show() {
  // Before the window exists, so that it is made at the scaled size.
  ScaleToScreen();
  Handle();
  PlaceOnScreen();
  if (!Visible()) SetVisible(true);
  if (!FShowing) {
    FShowing = true;
    WindowSystem().GetBackend().ShowWindow(FWindow, true);
    FPainter->InvalidateAll();
  }
}

// Closing hides the form and does not destroy it; closing the main window also ends the
// application. The watch is asked after each step that can run a handler, before members are
// touched again.
void TCustomForm::Close() {
  const TWatch Alive(this);
  if (FOnClose) {
    FOnClose(this);
    if (!Alive.Alive()) return;
  }
  // The holder ends its press as a release, whose handler may destroy the form.
  FRouter->CancelCapture();
  if (!Alive.Alive()) return;
  if (FShowing && FWindow != kNoWindow) WindowSystem().GetBackend().ShowWindow(FWindow, false);
  // Cleared before SetVisible so that the CM_VISIBLECHANGED branch in WndProc does not hide the
  // window a second time.
  FShowing = false;
  if (Visible()) SetVisible(false);
  if (WindowSystem().MainWindow() == this) WindowSystem().Terminate();
}

void TCustomForm::Release() {
  // Destruction is posted rather than done here, so a handler of this form can call Release and
  // still return into a living object. WndProc frees the form when the message arrives.
  if (!Destroying()) PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::VisibleChanging() {
  // Hiding the form takes the mouse from whatever holds it.
  if (Visible()) FRouter->CancelCapture();
}

void TCustomForm::CaptionChanged() {
  // A caption set before the window exists is not lost, as CreateHandle passes it as the title.
  if (FWindow != kNoWindow) WindowSystem().GetBackend().SetWindowTitle(FWindow, Caption());
}

void TCustomForm::AfterConstruction() {
  // The resource is read: the form is whole and OnCreate sees it scaled.
  ScaleToScreen();
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  if (FOnDestroy) Guarded(this, [this] { FOnDestroy(this); });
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
    // The object is gone after this call, so nothing may follow but the return.
    Free(this);
    return;
  }
  if (Message.Msg == CM_VISIBLECHANGED && !Visible() && FShowing && !Parent()) {
    // Hidden by code (Hide, Visible = false): the window goes with it.
    FShowing = false;
    if (FWindow != kNoWindow) WindowSystem().GetBackend().ShowWindow(FWindow, false);
  }
  TScrollingWinControl::WndProc(Message);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
}

void TCustomForm::PaintWindow(TCanvas& Canvas) { TScrollingWinControl::PaintWindow(Canvas); }

void TCustomForm::ControlRemoved(TControl* Control) {
  FRouter->ControlRemoved(Control);
  // The walk goes up from the active control, so removing a panel also clears the focus of an edit
  // deep inside it. It relies on the parent links between the two still being in place.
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
    // Moves and releases pass even while the form is hidden, so that a press already under way can
    // still end.
    case InputKind::MouseUp: FRouter->HandleMouse(Event); break;
    case InputKind::KeyDown:
    case InputKind::KeyUp: FRouter->HandleKey(Event); break;
    case InputKind::Resized: SetBoundsFromWindow(Left(), Top(), Event.Size.cx, Event.Size.cy); break;
    case InputKind::Moved: SetBoundsFromWindow(Event.Pos.X, Event.Pos.Y, Width(), Height()); break;
    // Sent as a message so that a request from the window and a posted WM_CLOSE take the same path
    // to Close.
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
  // Nothing is painted while hidden, and the dirty areas stay with the painter until the form is
  // shown.
  if (FWindow == kNoWindow || !FShowing) return;
  FPainter->PaintDirty();
}

bool TCustomForm::HasDirty() const { return FPainter->HasDirty(); }

void TCustomForm::InvalidateClientRect(const TRect& R) { FPainter->Invalidate(R); }

TControl* TCustomForm::CaptureControl() const { return FRouter->Capture(); }

void TCustomForm::UpdateCursor() { FRouter->UpdateCursor(); }

// A form placed inside another control is not a host; its controls belong to the top-level window
// further up.
TControlHost* TCustomForm::AsHost() const { return Parent() ? nullptr : const_cast<TCustomForm*>(this); }

Backend* TCustomForm::HostBackend() const {
  return WindowSystem().HasBackend() ? &WindowSystem().GetBackend() : nullptr;
}

TPoint TCustomForm::ClientScreenOrigin() const {
  if (FWindow != kNoWindow && WindowSystem().HasBackend())
    return WindowSystem().GetBackend().ClientScreenRect(FWindow).TopLeft();
  return TPoint{Left(), Top()};
}

void TCustomForm::SetCaptureControl(TControl* Control) { FRouter->SetCapture(Control); }

// Lets the form's own key handlers run first. True means they took the key by setting it to 0;
// otherwise the caller goes on with Key, which a handler may have changed.
bool TCustomForm::PreviewKey(bool Down, int32_t& Key, TShiftState Shift) {
  if (!FKeyPreview) return false;
  if (Down)
    KeyDown(Key, Shift);
  else
    KeyUp(Key, Shift);
  return Key == 0;
}

TWinControl* TCustomForm::SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop) {
  if (!Current) Current = FActiveControl;
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  const auto N = static_cast<int64_t>(List.size());
  const auto It = std::find(List.begin(), List.end(), Current);
  // From the current control's place; from before the first (or after the last) when
  // the focus is nowhere in the list.
  int64_t I = It == List.end() ? (GoForward ? -1 : N) : It - List.begin();
  for (int64_t Step = 0; Step < N; ++Step) {
    // Adding N before the second remainder keeps the index from going negative: with three
    // controls, stepping back from 0 gives -1, then 2. N steps visit each entry once, and null
    // results if none but Current qualifies.
    I = ((GoForward ? I + 1 : I - 1) % N + N) % N;
    TWinControl* C = List[static_cast<size_t>(I)];
    if (C == Current || (CheckTabStop && !C->TabStop()) || !C->CanFocus()) continue;
    SetActiveControl(C);
    // The keyboard is in use: the control shows its focus from now on.
    C->Perform(WM_UPDATEUISTATE, 0, 0);
    return C;
  }
  return nullptr;
}

// The search starts with Control itself, so a form yields itself. With ATopForm it goes on to the
// outermost form instead of stopping at the nearest; null gives null.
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

}  // namespace platform
