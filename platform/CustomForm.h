// Forms: top-level windows.
//
// A TForm is a top-level window. Show places it by Position the first time. Close hides
// it, and closing the main form ends Application->Run. A form's WndProc receives the
// messages posted to its window, so a host overrides it to handle its own notices. The
// form is the host of the controls on it (ControlHost.h): it keeps their input router,
// their painter and the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/ControlHost.h"
#include "platform/Controls.h"
#include "platform/ScrollingWinControl.h"
#include "platform/WindowSystem.h"

namespace platform {

class TInputRouter;
class TPainter;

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

class TCustomForm : public TScrollingWinControl, public TControlHost, public TTopLevelWindow {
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

  TWinControl* ActiveControl() const override { return FActiveControl; }
  // Raises EInvalidOperation for the form itself, a control on another form, or one
  // that cannot take focus.
  void SetActiveControl(TWinControl* Control) override;

  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons V);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle V) { FBorderStyle = V; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition V) { FPosition = V; }
  // HiDPI, off by default. A Scaled form whose PixelsPerInch (the resolution it was
  // designed at, 96 unless its resource says otherwise) differs from
  // Screen->PixelsPerInch() scales itself by the ratio of the two (ChangeScale) once:
  // after its resource is read and before OnCreate, or at its first Show for a form not
  // made by CreateForm, or when Scaled is turned on after that. It then takes the
  // screen's figure as its PixelsPerInch.
  bool Scaled() const { return FScaled; }
  void SetScaled(bool V);
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t V) { FPixelsPerInch = V; }
  // Scales the children, the font and the client size (the form keeps its place on the
  // screen), TextHeight, and PixelsPerInch by M / D.
  void ChangeScale(int32_t M, int32_t D) override;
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
  // With KeyPreview on, the form's OnKeyDown and OnKeyUp see every key before the
  // focused control does, and may take it (Key = 0): a host's shortcuts.
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool V) { FKeyPreview = V; }

  // Moves the focus from Current (the active control when null) to the next windowed
  // control in tab order (the previous one when not GoForward) that can take the focus
  // and, with CheckTabStop, stops for Tab; wraps around. Returns the new one, or null.
  TWinControl* SelectNext(TWinControl* Current, bool GoForward, bool CheckTabStop);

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
  void HandleInput(const InputEvent& Event) override;
  // Paints every dirty area and presents it. Does nothing while a paint of this form
  // is running (the next cycle takes what became dirty meanwhile).
  void PaintDirty() override;
  bool HasDirty() const;
  // Adds R (client coordinates) to the dirty region.
  void InvalidateClientRect(const TRect& R);

  TInputRouter& Router() { return *FRouter; }
  // Forgets every reference the form's input and focus hold to Control or anything
  // inside it; called when a control leaves the form or is destroyed.
  void ControlRemoved(TControl* Control) override;
  // The router's capture holder, or null.
  TControl* CaptureControl() const override;
  // Pointer shape now asked of the backend.
  void UpdateCursor();

  // --- the host of the controls on it (ControlHost.h) ---
  TControlHost* AsHost() const override;
  TWinControl* HostControl() override { return this; }
  TCustomForm* HostForm() override { return this; }
  WindowId HostWindow() const override { return FWindow; }
  Backend* HostBackend() const override;
  void InvalidateClient(const TRect& R) override { InvalidateClientRect(R); }
  void PaintNow() override { PaintDirty(); }
  TPoint ClientScreenOrigin() const override;
  void SetCaptureControl(TControl* Control) override;
  void CursorChanged() override { UpdateCursor(); }
  bool PreviewKey(bool Down, int32_t& Key, TShiftState Shift) override;
  bool FocusNext(bool Forward) override { return SelectNext(nullptr, Forward, true) != nullptr; }

  // --- a top-level window of the window system (WindowSystem.h) ---
  bool NeedsPaint() const override { return FShowing && HasDirty(); }
  TComponent* WindowComponent() override { return this; }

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
  friend class TApplication;
  void PlaceOnScreen();
  // The point from which Scaled takes effect; scales the form if it is due.
  void ScaleToScreen();
  void SetBoundsFromWindow(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // The backend went away: drop the window without asking it to destroy anything.
  void ForgetWindow() override;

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
  bool FScaled = false;
  bool FScaleReady = false;  // created or shown: Scaled acts at once from now on
  bool FScaleDone = false;   // scaled to the screen already; never twice
  bool FOldCreateOrder = false;
  bool FShowing = false;
  bool FPlaced = false;
  bool FFollowingWindow = false;  // bounds come from the window, not the program
  bool FKeyPreview = false;
};

class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
  const char* ClassName() const override { return "TForm"; }
};

// The top-level form that holds Control, or null. With ATopForm false, the nearest form.
TCustomForm* GetParentForm(const TControl* Control, bool ATopForm = true);

}  // namespace platform
