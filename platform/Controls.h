// The control model: controls, windowed containers and windowless graphic controls.
//
// TControl is anything on screen. Its Parent is the windowed control it lies on, which
// is separate from its owner, the one that destroys it. Left, Top, Width and Height are
// in the parent's client coordinates and all go through the virtual SetBounds. The base
// SetBounds stores the values unchanged, negative sizes included, and repaints the old
// and the new area. Mouse input arrives through the virtual hooks MouseDown, MouseMove,
// MouseUp and DoContextPopup. Each fires its On... event. The pressed control holds the
// mouse capture until the release. A destroyed control leaves its parent and gives up
// the capture.
//
// A TGraphicControl is windowless. It paints on its parent's window through Paint and
// its Canvas. A TWinControl has a window of its own (Handle, a number that PostMessageW
// knows), children, focus and a font. ControlAtPos is its hit test.
//
// Stacking: a windowed control keeps its windowless children in one list, bottom first;
// later means painted later and offered the mouse first. Windowed children lie above
// all windowless ones and are kept in a list of their own. Controls(i) runs through the
// windowless list first, then the windowed one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/ControlHost.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "platform/Types.h"

namespace platform {

class TWinControl;
class TCustomForm;
class TPopupMenu;

// A context menu as the control layer sees it: something that opens at a screen point
// for a control. TPopupMenu (Menus.h) implements it; the control core opens menus
// through it and knows nothing else of them.
class TCustomPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;
  // With AutoPopup false the layer never opens the menu by itself.
  virtual bool AutoPopup() const = 0;
  // The component the menu is opened for.
  virtual void SetPopupComponent(TComponent* C) = 0;
  // Opens the menu with its top-left corner at the screen point.
  virtual void Popup(int32_t X, int32_t Y) = 0;
  virtual TPopupMenu* AsPopupMenu() = 0;
};

// A window of the layer: a number that PostMessageW and the handle table know.
using HWND = uintptr_t;

enum class TControlStyleItem : uint8_t {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
  csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
  csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector, csActionClient,
  csMenuEvents, csParentBackground
};
using enum TControlStyleItem;

class TControlStyle {
 public:
  constexpr TControlStyle() = default;
  constexpr TControlStyle(std::initializer_list<TControlStyleItem> L) { for (auto I : L) *this << I; }
  constexpr bool Contains(TControlStyleItem I) const { return (FBits & Bit(I)) != 0; }
  constexpr TControlStyle& operator<<(TControlStyleItem I) { FBits |= Bit(I); return *this; }
  constexpr TControlStyle& operator>>(TControlStyleItem I) { FBits &= ~Bit(I); return *this; }
  friend constexpr bool operator==(TControlStyle, TControlStyle) = default;

 private:
  static constexpr uint32_t Bit(TControlStyleItem I) { return 1u << static_cast<unsigned>(I); }
  uint32_t FBits = 0;
};

enum class TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
// Key is the virtual key; a handler that sets it to 0 takes the key.
using TKeyEvent = std::function<void(TObject* Sender, int32_t& Key, TShiftState Shift)>;

// Size limits of a control: a width or height is kept within [Min, Max]; 0 sets no
// limit. A negative extent (an element turned inside out mid-drag) is limited by its
// size, keeping its sign. Changing a limit applies it to the control's bounds at once.
class TSizeConstraints {
 public:
  TSizeConstraints() = default;
  // A copy holds the limits alone: setting it changes no control.
  TSizeConstraints(const TSizeConstraints& O)
      : FMinWidth(O.FMinWidth), FMinHeight(O.FMinHeight), FMaxWidth(O.FMaxWidth), FMaxHeight(O.FMaxHeight) {}
  // Takes O's limits, and applies them to the control these are of.
  TSizeConstraints& operator=(const TSizeConstraints& O);
  int32_t MinWidth() const { return FMinWidth; }
  int32_t MinHeight() const { return FMinHeight; }
  int32_t MaxWidth() const { return FMaxWidth; }
  int32_t MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int32_t V) { Set(FMinWidth, V); }
  void SetMinHeight(int32_t V) { Set(FMinHeight, V); }
  void SetMaxWidth(int32_t V) { Set(FMaxWidth, V); }
  void SetMaxHeight(int32_t V) { Set(FMaxHeight, V); }
  bool Any() const { return FMinWidth > 0 || FMinHeight > 0 || FMaxWidth > 0 || FMaxHeight > 0; }
  // The extent limited (a width with Horizontal, a height otherwise).
  int32_t Limit(int32_t Extent, bool Horizontal) const;

 private:
  friend class TControl;
  void Set(int32_t& Field, int32_t V);
  TControl* FControl = nullptr;
  int32_t FMinWidth = 0;
  int32_t FMinHeight = 0;
  int32_t FMaxWidth = 0;
  int32_t FMaxHeight = 0;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  // --- parent and stacking ---
  TWinControl* Parent() const { return FParent; }
  // Leaves the old parent's list and joins the end of the new one's; the same parent
  // again does nothing.
  virtual void SetParent(TWinControl* AParent);
  void BringToFront();
  void SendToBack();
  virtual bool IsWindowed() const { return false; }

  // --- bounds, in parent coordinates ---
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  void SetLeft(int32_t V);
  void SetTop(int32_t V);
  void SetWidth(int32_t V);
  void SetHeight(int32_t V);
  // Stores the four values (negative sizes included) and repaints the area left and the
  // area entered; all four equal to the stored ones does nothing. The width and height
  // are kept within the Constraints first (none by default).
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // The size limits (made on first use; a control without any costs nothing).
  TSizeConstraints& Constraints();
  // Read only: no limits when none were made.
  const TSizeConstraints& Constraints() const;
  bool HasConstraints() const;
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // Scales the control by M / D (a screen's pixels per inch over a form's design
  // resolution): its size limits, then its bounds. Each edge scales by MulDiv, so that
  // controls that touch keep touching; a control with no parent (a form on the screen)
  // keeps its place and scales its size. Nothing calls it but a Scaled form
  // (CustomForm.h) and code that asks; M equal to D, or either below 1, does nothing.
  virtual void ChangeScale(int32_t M, int32_t D);

  // (0, 0, Width, Height) for a plain control; windowed controls may inset it.
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int32_t ClientWidth() const { return GetClientRect().Width(); }
  int32_t ClientHeight() const { return GetClientRect().Height(); }
  virtual void SetClientWidth(int32_t V);
  virtual void SetClientHeight(int32_t V);
  // Where this control's client origin lies in its parent's client coordinates.
  virtual TPoint ClientOrigin() const { return TPoint{FLeft, FTop}; }

  // P + (Left, Top) with no second argument; with AParent, the point in that ancestor's
  // client coordinates.
  TPoint ClientToParent(TPoint P, TWinControl* AParent = nullptr) const;
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // --- state ---
  bool Visible() const { return FVisible; }
  // Stores the value, then sends CM_VISIBLECHANGED to the control.
  void SetVisible(bool V);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V);
  TColor Color() const;
  void SetColor(TColor V);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool V);
  TAlign Align() const { return static_cast<TAlign>(FAlign); }
  void SetAlign(TAlign V);
  const std::string& Caption() const;
  void SetCaption(const std::string& V);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle V) { FControlStyle = V; }
  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TCustomPopupMenu* V);
  int32_t Tag() const;
  void SetTag(int32_t V);
  // True while this control holds the mouse capture of its window.
  bool MouseCapture() const;
  void SetMouseCapture(bool V);

  // --- events (assigning one allocates the control's event block) ---
  const TMouseEvent& OnMouseDown() const;
  void SetOnMouseDown(TMouseEvent E);
  const TMouseMoveEvent& OnMouseMove() const;
  void SetOnMouseMove(TMouseMoveEvent E);
  const TMouseEvent& OnMouseUp() const;
  void SetOnMouseUp(TMouseEvent E);
  const TNotifyEvent& OnClick() const;
  void SetOnClick(TNotifyEvent E);
  const TNotifyEvent& OnDblClick() const;
  void SetOnDblClick(TNotifyEvent E);
  const TContextPopupEvent& OnContextPopup() const;
  void SetOnContextPopup(TContextPopupEvent E);

  // --- painting ---
  // Asks for a later repaint of the control's area.
  virtual void Invalidate();
  // Paints what is dirty in this control's window now.
  void Update();
  void Repaint() { Invalidate(); Update(); }

  // --- messages ---
  // The control's one message entry: handles what it knows, passes the rest on.
  virtual void WndProc(TMessage& Message);
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

  // --- mouse hooks; each fires its event ---
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void Click();
  virtual void DblClick();
  // Fires OnContextPopup, which may set Handled.
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);

  // True while a windowless control wants the keys its windowed parent receives: the
  // parent offers each key message to such children, topmost first, before it handles
  // the key itself (an element that moves by the arrow keys). False here.
  virtual bool WantsKeys() const { return false; }

  // The form that holds the control, or null.
  TCustomForm* ParentForm() const;
  // The top-level window the control lies on (through its parents), or null.
  TControlHost* Host() const;
  // The host a control at the root of the parents is, or null (forms are hosts).
  virtual TControlHost* AsHost() const { return nullptr; }

 protected:
  // Paints the control with its window's paint context; windowless controls are
  // painted by their parent through this.
  friend class TWinControl;
  friend class TPainter;
  friend class TInputRouter;
  virtual void PaintControl(TPaintContext* Cr, TPoint Origin, const TRect& Clip);
  // Repaints Rect of the parent's client area (parent coordinates).
  void InvalidateParentRect(const TRect& R);
  virtual void VisibleChanging() {}
  // Called by the parent after this control's bounds changed, for alignment.
  virtual void BoundsChanged() {}
  virtual void CaptionChanged() { Invalidate(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void HandleMouseButton(TMessage& Message, TMouseButton Button, bool Down);
  void HandleDoubleClick(TMessage& Message);
  void HandleContextMenu(TMessage& Message);
  void HandleCaptureLost(TMessage& Message);

  // Handlers, caption, menu and tag: made on first use, so that a control that has
  // none of them costs one pointer (elements come with nine adornments each).
  struct Events;
  Events& EnsureEvents();

  // The small fields first: they fit in the tail padding of TComponent.
  uint8_t FAlign : 3 = static_cast<uint8_t>(alNone);
  bool FVisible : 1 = true;
  bool FEnabled : 1 = true;
  bool FParentColor : 1 = true;
  bool FClicked : 1 = false;  // a left press on this control awaits its release
  TCursor FCursor = crDefault;
  // Where the control stands in its parent's windowless list (-1: not in one); its
  // paint and hit-test box is kept there at the same index.
  int32_t FIndex = -1;
  TWinControl* FParent = nullptr;
  std::unique_ptr<Events> FEvents;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TColor FColor = clWindow;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
};

// The liveness watch of Classes.h, under the name control code has always used.
using TControlWatch = TWatch;

// A windowless control with a canvas of its own (made on first use) and a Paint.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  const char* ClassName() const override { return "TGraphicControl"; }
  TCanvas* Canvas();

 protected:
  // Draws the control on Canvas, in its own client coordinates. Does nothing here.
  virtual void Paint() {}
  // Sets up the canvas as it is made, on its first use; what a control's canvas starts
  // with goes here rather than in the constructor, so that controls never painted make
  // none. Does nothing here.
  virtual void CanvasCreated(TCanvas& ACanvas) { (void)ACanvas; }
  void PaintControl(TPaintContext* Cr, TPoint Origin, const TRect& Clip) override;

 private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A container with a window of its own (a number in the handle table, made on first
// read of Handle), children, focus and a font.
class TWinControl : public TControl, private TGraphicsObserver {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }
  bool IsWindowed() const override { return true; }

  // Windowless children first (bottom to top), then windowed ones.
  int ControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
  TControl* Controls(int Index) const;
  const std::vector<TControl*>& GraphicControls() const { return FControls; }
  // The area each windowless child covers, at the same index as GraphicControls, in
  // client coordinates: normalised, at least one pixel each way, empty while hidden.
  // Kept compact so that painting and hit testing can pass over thousands of children
  // without touching each one.
  struct TChildBox {
    int32_t Left, Top, Right, Bottom;
  };
  const std::vector<TChildBox>& GraphicBoxes() const { return FBoxes; }
  // The first windowless child from From on whose box meets Area (client coordinates),
  // or GraphicControls().size(); its box into *Box and the child into *Control. Many
  // children are looked up through a grid.
  size_t NextGraphicIn(size_t From, const TChildBox& Area, TChildBox* Box = nullptr,
                       TControl** Control = nullptr) const;
  const std::vector<TWinControl*>& WinControls() const { return FWinControls; }

  // The window, created on first read after the windows of the parents.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != 0; }
  // The control whose window this is, or null.
  static TWinControl* FindControl(HWND Handle);

  // The topmost windowless child that is visible (and enabled, unless AllowDisabled),
  // whose rectangle holds Pos and whose CM_HITTEST answer is not 0. With
  // AllowWinControls, windowed children are considered first.
  TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false) const;

  bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // The place among its windowed siblings that Tab visits it in (lower first; -1, the
  // default, after the numbered ones, in the order they were added), and whether Tab
  // stops at it at all.
  int32_t TabOrder() const { return FTabOrder; }
  void SetTabOrder(int32_t V) { FTabOrder = V; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool V) { FTabStop = V; }
  // The windowed controls inside this one that Tab can visit, in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List) const;

  // Key events: fired by KeyDown and KeyUp, after the windowless children that want
  // keys had their say.
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(TKeyEvent E) { FOnKeyDown = std::move(E); }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(TKeyEvent E) { FOnKeyUp = std::move(E); }

  // The font in force: its own, or (while ParentFont) the parent's.
  const TFont& EffectiveFont() const;
  // Its own font; changing it turns ParentFont off.
  TFont& Font();
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool V);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool V) { FDoubleBuffered = V; }

  // Lays out aligned children (alTop, alBottom, alLeft, alRight, alClient).
  void Realign();
  // Scales the children, then the control itself, then its font's Height when the font
  // is its own (not ParentFont; a control with no parent gets one of its own, scaled
  // from the one in force), and lays the aligned children out once at the end.
  void ChangeScale(int32_t M, int32_t D) override;
  void WndProc(TMessage& Message) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 protected:
  friend class TControl;
  friend class TPainter;
  friend class TInputRouter;
  // Draws the control's own background and look (before its children).
  virtual void PaintWindow(TCanvas& Canvas);
  // A key reached the control; each fires its event, which may take the key (Key = 0).
  virtual void KeyDown(int32_t& Key, TShiftState Shift);
  virtual void KeyUp(int32_t& Key, TShiftState Shift);
  void PaintControl(TPaintContext* Cr, TPoint Origin, const TRect& Clip) override;
  virtual void CreateHandle();
  virtual void DestroyHandle();
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Destroys every child, topmost windowed first, then the windowless ones from the top.
  void DestroyChildren();
  // Moves a child to the top (ToFront) or the bottom of its stacking list.
  void MoveInStack(TControl* AControl, bool ToFront);
  void MoveToFront(TControl* AControl) { MoveInStack(AControl, true); }
  void MoveToBack(TControl* AControl) { MoveInStack(AControl, false); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A child's bounds or visibility changed; realign when it is aligned.
  virtual void ChildBoundsChanged(TControl* AControl);
  TCanvas& WindowCanvas();

 private:
  void GraphicsChanged(TGraphicsObject* Sender) override;
  // Brings the child's box up to date with its bounds and visibility.
  void UpdateBox(const TControl* AControl);
  // Gives the windowless children from From on their index again.
  void Renumber(size_t From, size_t To);

  struct TLookup;
  // The children whose boxes meet Area, ascending, or null: look at them all.
  const TLookup* CandidatesFor(const TChildBox& Area) const;

  std::vector<TControl*> FControls;
  std::vector<TChildBox> FBoxes;
  // The grid over the boxes and its last answer, made when many children are looked up.
  mutable std::unique_ptr<TLookup> FLookup;
  uint32_t FBoxSerial = 0;  // counts changes of the boxes and of their order
  std::vector<TWinControl*> FWinControls;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TCanvas> FCanvas;
  TKeyEvent FOnKeyDown;
  TKeyEvent FOnKeyUp;
  HWND FHandle = 0;
  int32_t FTabOrder = -1;
  bool FTabStop = false;
  bool FParentFont = true;
  bool FDoubleBuffered = false;
  bool FAligning = false;
};

// A windowed control that paints itself with a canvas (panels, buttons).
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
  const char* ClassName() const override { return "TCustomControl"; }
  TCanvas* Canvas() { return &WindowCanvas(); }

 protected:
  virtual void Paint() {}
  void PaintWindow(TCanvas& Canvas) override;
};

}  // namespace platform
