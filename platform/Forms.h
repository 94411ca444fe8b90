// Scrolling containers, forms and the application object.
//
// A TScrollBox scrolls its children. Each TControlScrollBar's Range is the extent of the
// content and its Position the distance scrolled. With AutoScroll on, the ranges follow
// the children. A TForm is a top-level window. Show places it by Position the first
// time. Close hides it, and closing the main form ends Application->Run. A form's
// WndProc receives the messages posted to its window, so a host overrides it to handle
// its own notices.
//
// The one TApplication, `Application`, holds the window system (SetBackend: SdlBackend
// for real windows, HeadlessBackend for tests and pictures). It creates forms
// (CreateForm; the first becomes the main form) and runs the loop (Run,
// ProcessMessages). An exception thrown by a handler is reported through OnException,
// or once on standard error when none is assigned, and the loop goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Controls.h"

namespace platform {

class TScrollingWinControl;
class TInputRouter;
class TPainter;

enum class TScrollBarKind : uint8_t { sbHorizontal, sbVertical };
using enum TScrollBarKind;

// One scroll bar of a scrolling container. Range is the scrollable extent of the
// content; Position runs from 0 to Range less the client extent.
class TControlScrollBar {
 public:
  TControlScrollBar(TScrollingWinControl* AControl, TScrollBarKind AKind) : FControl(AControl), FKind(AKind) {}
  TScrollBarKind Kind() const { return FKind; }
  int32_t Position() const { return FPosition; }
  // Clamps to 0 .. the scrollable extent; a change moves every child of the container
  // by the old position minus the new one.
  void SetPosition(int32_t V);
  int32_t Range() const { return FRange; }
  // Sets the range and switches the container's AutoScroll off.
  void SetRange(int32_t V);
  // The largest position the range and the client extent allow.
  int32_t ScrollPos() const { return FPosition; }
  int32_t MaxPosition() const;
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  int32_t FPosition = 0;
  int32_t FRange = 0;
  bool FVisible = true;
};

class TScrollingWinControl : public TWinControl {
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  const char* ClassName() const override { return "TScrollingWinControl"; }
  TControlScrollBar& HorzScrollBar() { return FHorzScrollBar; }
  TControlScrollBar& VertScrollBar() { return FVertScrollBar; }
  bool AutoScroll() const { return FAutoScroll; }
  // On recomputes both ranges from the children; off sets both to 0.
  void SetAutoScroll(bool V);
  // Moves every child by (DeltaX, DeltaY).
  void ScrollBy(int32_t DeltaX, int32_t DeltaY);

 protected:
  friend class TControlScrollBar;
  void CalcAutoRange();
  void ChildBoundsChanged(TControl* AControl) override;

 private:
  TControlScrollBar FHorzScrollBar;
  TControlScrollBar FVertScrollBar;
  bool FAutoScroll = true;
  bool FScrolling = false;
};

class TScrollBox : public TScrollingWinControl {
 public:
  explicit TScrollBox(TComponent* AOwner);
  const char* ClassName() const override { return "TScrollBox"; }
};

enum class TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
using enum TBorderIcon;
using TBorderIcons = uint8_t;
inline constexpr TBorderIcons BorderIconBit(TBorderIcon I) { return static_cast<TBorderIcons>(1u << static_cast<unsigned>(I)); }

enum class TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum class TPosition : uint8_t {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
  poDesktopCenter, poMainFormCenter, poOwnerFormCenter
};
using enum TPosition;

// A published field or method of a form class, found by name by the form reader.
struct TPublishedField {
  const char* Name;
  TComponent** Field;  // where the created object is stored
  // Checks the object's class; null accepts any TComponent.
  bool (*Accepts)(TComponent*);
};
struct TPublishedMethod {
  const char* Name;
  TNotifyEvent Method;
};

class TCustomForm : public TScrollingWinControl {
 public:
  // The largest client width or height a form takes.
  static constexpr int32_t kMaxWindowExtent = 8192;

  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  const char* ClassName() const override { return "TCustomForm"; }

  // The window title (also the caption).
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  TRect GetClientRect() const override;
  void SetClientWidth(int32_t V) override;
  void SetClientHeight(int32_t V) override;
  TPoint ClientOrigin() const override { return TPoint{0, 0}; }

  // A form has no parent to repaint it: it repaints its whole client area.
  void Invalidate() override;

  TWinControl* ActiveControl() const { return FActiveControl; }
  // Raises EInvalidOperation for the form itself, a control on another form, or one
  // that cannot take focus.
  void SetActiveControl(TWinControl* Control);

  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons V);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle V) { FBorderStyle = V; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition V) { FPosition = V; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool V) { FScaled = V; }
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t V) { FPixelsPerInch = V; }
  int32_t TextHeight() const { return FTextHeight; }
  void SetTextHeight(int32_t V) { FTextHeight = V; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool V) { FOldCreateOrder = V; }
  const TNotifyEvent& OnCreate() const { return FOnCreate; }
  void SetOnCreate(TNotifyEvent E) { FOnCreate = std::move(E); }
  const TNotifyEvent& OnDestroy() const { return FOnDestroy; }
  void SetOnDestroy(TNotifyEvent E) { FOnDestroy = std::move(E); }
  const TNotifyEvent& OnClose() const { return FOnClose; }
  void SetOnClose(TNotifyEvent E) { FOnClose = std::move(E); }

  // Shows the window (placing it by Position the first time).
  void Show();
  // Hides the window; for the main form this ends Application.Run. A drag held on the
  // form ends first, as if its button were released where the pointer was last seen.
  void Close();
  // Destroys the form once the message being handled is done. The safe way for a
  // handler of the form, or of anything on it, to free the form (a dialog's OK button);
  // a plain delete there is safe too, but nothing after it may touch the form.
  void Release();
  bool Showing() const { return FShowing; }

  // The backend window of this form (kNoWindow before the handle exists).
  WindowId Window() const { return FWindow; }
  static TCustomForm* FromWindow(WindowId Window);

  // The class's published fields and methods, for the form reader.
  virtual std::vector<TPublishedField> PublishedFields() { return {}; }
  virtual std::vector<TPublishedMethod> PublishedMethods() { return {}; }
  // Called by CreateForm after the form resource was read; fires OnCreate.
  virtual void AfterConstruction();
  // Fires OnDestroy while the form is still whole (its owner, or Free, calls this).
  void BeforeDestruction() override;

  // Input from the backend, in client coordinates.
  void HandleInput(const InputEvent& Event);
  // Paints every dirty area and presents it. Does nothing while a paint of this form
  // is running (the next cycle takes what became dirty meanwhile).
  void PaintDirty();
  bool HasDirty() const;
  // Adds R (client coordinates) to the dirty region.
  void InvalidateClientRect(const TRect& R);

  TInputRouter& Router() { return *FRouter; }
  // Forgets every reference the form's input and focus hold to Control or anything
  // inside it; called when a control leaves the form or is destroyed.
  void ControlRemoved(TControl* Control);
  // The router's capture holder, or null.
  TControl* CaptureControl() const;
  // Pointer shape now asked of the backend.
  void UpdateCursor();

 protected:
  void CreateHandle() override;
  void DestroyHandle() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintWindow(TCanvas& Canvas) override;
  void VisibleChanging() override;
  void CaptionChanged() override;
  virtual void DoCreate();
  // The kind of backend window the form gets.
  virtual WindowKind FormWindowKind() const { return WindowKind::Normal; }

 private:
  friend class TControl;
  friend class TWinControl;
  friend class TApplication;
  void PlaceOnScreen();
  void SetBoundsFromWindow(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // The backend went away: drop the window without asking it to destroy anything.
  void ForgetWindow();

  std::unique_ptr<TInputRouter> FRouter;
  std::unique_ptr<TPainter> FPainter;
  TWinControl* FActiveControl = nullptr;
  TNotifyEvent FOnCreate;
  TNotifyEvent FOnDestroy;
  TNotifyEvent FOnClose;
  WindowId FWindow = kNoWindow;
  int32_t FPixelsPerInch = 96;
  int32_t FTextHeight = 13;
  TBorderIcons FBorderIcons = BorderIconBit(biSystemMenu) | BorderIconBit(biMinimize) | BorderIconBit(biMaximize);
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TPosition FPosition = poDefaultPosOnly;
  bool FScaled = true;
  bool FOldCreateOrder = false;
  bool FShowing = false;
  bool FPlaced = false;
  bool FFollowingWindow = false;  // bounds come from the window, not the program
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  const char* ClassName() const override { return "TForm"; }
};

// The top-level form that holds Control, or null. With ATopForm false, the nearest form.
TCustomForm* GetParentForm(const TControl* Control, bool ATopForm = true);

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

// Reads a form's resource into it: creates its children, sets their properties and
// binds fields and events. Installed by the form reader (FormReader.h).
using TFormResourceLoader = std::function<void(TCustomForm* Form)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // The window system in use. Raises EInvalidOperation, naming the missing backend,
  // when none was set.
  Backend& GetBackend();
  bool HasBackend() const { return FBackend != nullptr; }
  // Destroys every form, forgets posted messages and takes NewBackend (or none).
  void SetBackend(std::unique_ptr<Backend> NewBackend);

  void Initialize();
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool V) { FMainFormOnTaskBar = V; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& V) { FTitle = V; }

  // Creates a form of class T owned by the application, reads its resource, stores it
  // in Reference and fires its create event; the first form so created becomes the
  // main form. Raises EInvalidOperation when no backend was set.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    RequireBackend("CreateForm");
    T* Instance = new T(this);
    Reference = Instance;
    try {
      FinishCreateForm(Instance);
    } catch (...) {
      Reference = nullptr;
      delete Instance;
      throw;
    }
  }
  TCustomForm* MainForm() const { return FMainForm; }

  // Shows the main form and dispatches until it closes, is destroyed or Terminate is
  // called, then destroys the forms the application owns. Raises EInvalidOperation
  // when no backend was set.
  void Run();
  // Dispatches every waiting input event and posted message, paints what is dirty
  // (and what that painting made dirty), and returns.
  void ProcessMessages();
  void Terminate() { FTerminated = true; if (FBackend) FBackend->Wake(); }
  bool Terminated() const { return FTerminated; }

  // Reports an exception caught at dispatch: through OnException when assigned,
  // otherwise once on standard error.
  void HandleException(TObject* Sender, const std::exception& E);
  void HandleUnknownException(TObject* Sender);
  const TExceptionEvent& OnException() const { return FOnException; }
  void SetOnException(TExceptionEvent E) { FOnException = std::move(E); }

  void SetFormResourceLoader(TFormResourceLoader Loader) { FLoader = std::move(Loader); }

  // Sees every input event before the forms do; returning true consumes it. Used by
  // open popup menus, which close on a press elsewhere or Escape.
  using TInputFilter = std::function<bool(const InputEvent& Event)>;
  void SetInputFilter(TInputFilter Filter) { FInputFilter = std::move(Filter); }

  // Posted messages, dispatched in order by the loop and ProcessMessages.
  void PostToQueue(HWND Window, const TMessage& Message);
  size_t PendingPosted() const { return FPosted.size(); }

  // The pointer confinement (ClipCursor in Windows.h is the way to set it). While it
  // follows a control, it is kept on that control's client area after every message.
  const std::optional<TRect>& CursorClip() const { return FCursorClip; }
  void SetCursorClip(const TRect* Rect, const TWinControl* Follow);

 private:
  friend class TCustomForm;
  void RequireBackend(const char* Operation) const;
  void FinishCreateForm(TCustomForm* Form);
  // Moves the confinement with the control it follows, when that one moved.
  void FollowCursorClip();
  // Paints every form until nothing is dirty (a paint may dirty more), a few rounds at
  // most so that a control that dirties itself in every paint cannot stall the loop.
  void PaintSettled();
  // One round of dispatch; true when anything was done.
  bool DispatchPending(int32_t WaitMs);
  void DispatchEvent(const InputEvent& Event);
  void DispatchPosted();
  void PaintAll();

  struct Posted {
    HWND Window;
    TMessage Message;
  };
  std::unique_ptr<Backend> FBackend;
  std::deque<Posted> FPosted;
  std::optional<TRect> FCursorClip;
  std::unique_ptr<TWatch> FClipFollows;  // the control the confinement follows
  std::vector<WindowId> FPaintList;
  TCustomForm* FMainForm = nullptr;
  TExceptionEvent FOnException;
  TFormResourceLoader FLoader;
  TInputFilter FInputFilter;
  std::string FTitle;
  bool FMainFormOnTaskBar = false;
  bool FTerminated = false;
  bool FRunning = false;
};

// The one application object.
extern TApplication* Application;

}  // namespace platform
