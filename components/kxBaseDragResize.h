// The drag-resize element: a windowless control the user selects, moves and resizes
// with the mouse, with its selection adornments (a dotted rubber band and eight grab
// handles). Concrete shapes derive from TkxBaseDragResize and only draw, in
// DrawRoutine, inside the draw frame the base computes.
//
// Handle index: 0 to 7 clockwise from the top-left corner (0 top-left, 1 top centre,
// 2 top-right, 3 right centre, 4 bottom-right, 5 bottom centre, 6 bottom-left, 7 left
// centre); -1 means none. Opposite handles differ by 4.
//
// An element stays with its first parent for its life: the adornments are created as
// siblings in that parent at the first parenting and are never moved to another one.
// (Should that parent destroy them while the element lives on, the element forgets
// them and makes a new set at its next parenting, without a second notice.)
//
// Properties, all set in code. Setters do nothing when the value is unchanged and
// validate nothing.
//   Selected         shows the rubber band and the handles. A left press selects the
//                    element and deselects its sibling elements.
//   MoveOnly         movable, not resizable: the handles stay hidden.
//   DispOnly         display only: presses neither select nor drag, and the cursor is
//                    the default one. The mouse events still fire.
//   GrabCornerOnly, GrabHorzOnly, GrabVertOnly
//                    offer only the corner handles, only the left and right ones, or
//                    only the top and bottom ones. At most one is on.
//   Mousethrough     the element and its handles let the mouse through. A Ctrl press
//                    while a sibling is selected sets it on both; a plain press that
//                    selects an element clears it on all elements of that parent.
//   InverseDisp      the draw frame follows the element's turning inside out.
//   GrabHandleSize, GrabBrushColor
//                    the handles' size and fill. Writes before the first parenting are
//                    kept; the handles are made with them.
//   AntiAliasing     a drawing preference that shapes may read.
//   DrawRect, DrawLeft .. DrawHeight
//                    the last draw frame; read-only.
//   PopupMenu        opens only over a selected element. The element opens it itself and
//                    turns its AutoPopup off.
//   OnDblClick       when assigned, a double-click cancels the drag.
// During a left drag the pointer is confined to the parent's client area.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "components/kxBaseAdornments.h"
#include "components/kxConstraints.h"
#include "components/kxGrabGeometry.h"
#include "components/kxOperations.h"
#include "platform/Controls.h"
#include "platform/ExtCtrls.h"
#include "platform/Messages.h"
#include "platform/Types.h"

namespace components {

// Posted once per element to the window of its first parent; WParam is the element
// (a TkxBaseDragResize*), LParam is 0. Nothing here handles it; a host window may.
// The element may be gone by the time a host reads the message.
inline constexpr platform::UINT WM_DRAGRESIZE_PARENTED = platform::WM_APP + 10;

// Stand-in for a GDI+ bitmap, the alternative drawing target of DrawRoutine. Nothing
// creates or draws on one; it exists so that the signature can carry it.
class TGPBitmap {};

class TkxBaseDragResize : public platform::TGraphicControl, public TAdornmentOwner {
 public:
  explicit TkxBaseDragResize(platform::TComponent* AOwner);
  // Destroys the adornments while the element is still whole, and frees the pointer
  // confinement of a drag that is cut short.
  ~TkxBaseDragResize() override;
  const char* ClassName() const override { return "TkxBaseDragResize"; }

  // The first parent gets the adornments and the WM_DRAGRESIZE_PARENTED notice.
  void SetParent(platform::TWinControl* AParent) override;
  // Keeps the adornments in step with the bounds; with a parent and outside a mouse
  // operation, a width or height of 0 or less becomes 1.
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  // Scales GrabHandleSize (at least 1; the handles made already take it) and the
  // bounds, and lays the handles out again.
  void ChangeScale(int32_t M, int32_t D) override;
  // Computes the draw frame (element coordinates plus the offsets), mirrored as the
  // element has been turned inside out while InverseDisp is on. Draws nothing; with
  // both targets null it returns at once and the frame keeps its last values.
  virtual void DrawRoutine(platform::TCanvas* ACanvas, TGPBitmap* AGPBitmap, int32_t AOffsetX, int32_t AOffsetY);

  void WndProc(platform::TMessage& Message) override;
  void MouseDown(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(platform::TMouseButton Button, platform::TShiftState Shift, int32_t X, int32_t Y) override;
  void DoContextPopup(platform::TPoint MousePos, bool& Handled) override;

  // Forgets the mirroring gathered so far; the next frame is plain. No repaint.
  void ResetInverseDisp();
  // Raise (lower) the element, AControl if given, the rubber band and the handles
  // together, handing the queue a turn after each handle. On an element that never had
  // a parent only the element and AControl move. AControl should be a sibling.
  void BringToFront(platform::TGraphicControl* AControl = nullptr);
  void SendToBack(platform::TGraphicControl* AControl = nullptr);
  // Raises only the rubber band and the handles above every sibling, the element
  // keeping its place: an editor's selected element then shows its handles over the
  // elements that lie on top of it. No queue turns; nothing on an element never parented.
  void AdornmentsToFront();

  // --- properties (OnDblClick and PopupMenu are TControl's own) ---
  TkxBaseRubberBand* RubberBand() const { return FRubberBand; }
  platform::TColor GrabBrushColor() const { return FGrabBrushColor; }
  void SetGrabBrushColor(platform::TColor V);
  int32_t GrabHandleSize() const { return FGrabHandleSize; }
  void SetGrabHandleSize(int32_t V);
  bool GrabCornerOnly() const { return FGrabCornerOnly; }
  void SetGrabCornerOnly(bool V);
  bool GrabHorzOnly() const { return FGrabHorzOnly; }
  void SetGrabHorzOnly(bool V);
  bool GrabVertOnly() const { return FGrabVertOnly; }
  void SetGrabVertOnly(bool V);
  platform::TRect DrawRect() const { return FDrawRect; }
  int32_t DrawLeft() const { return FDrawLeft; }
  int32_t DrawTop() const { return FDrawTop; }
  int32_t DrawRight() const { return FDrawRight; }
  int32_t DrawBottom() const { return FDrawBottom; }
  int32_t DrawWidth() const { return FDrawWidth; }
  int32_t DrawHeight() const { return FDrawHeight; }
  bool Selected() const { return FSelected; }
  void SetSelected(bool V);
  bool MoveOnly() const { return FMoveOnly; }
  void SetMoveOnly(bool V);
  bool DispOnly() const { return FDispOnly; }
  void SetDispOnly(bool V);
  bool InverseDisp() const { return FInverseDisp; }
  void SetInverseDisp(bool V) { FInverseDisp = V; }
  bool Mousethrough() const { return FMousethrough; }
  void SetMousethrough(bool V) { FMousethrough = V; }
  bool AntiAliasing() const { return FAntiAliasing; }
  void SetAntiAliasing(bool V);
  // The mirroring gathered so far: turned inside out horizontally, vertically (an odd
  // number of times since creation or ResetInverseDisp). SetInverse sets both and
  // repaints; an undo restores them with it.
  bool InverseHolz() const { return FInverseHolz; }
  bool InverseVert() const { return FInverseVert; }
  void SetInverse(bool Holz, bool Vert);

  // --- operations (kxOperations.h), all opt-in ---
  // The record of the operation running or last run; read it in the events below.
  const TkxOperation& Operation() const;
  bool OperationRunning() const { return FOperationRunning; }
  // A move or resize starts (the press that sets it going, or a key), ends (the
  // release, a lost capture, the element leaving its parent, the key's step done), or is
  // cancelled (Escape with CancelOnEscape, or a double click with an OnDblClick handler).
  // A start is always paired with one end or one cancel.
  const platform::TNotifyEvent& OnOperationStart() const;
  void SetOnOperationStart(platform::TNotifyEvent E);
  const platform::TNotifyEvent& OnOperationEnd() const;
  void SetOnOperationEnd(platform::TNotifyEvent E);
  const platform::TNotifyEvent& OnOperationCancel() const;
  void SetOnOperationCancel(platform::TNotifyEvent E);
  // Escape while a mouse drag is held gives back the bounds and mirroring the element
  // had when the drag began, frees the pointer and the mouse, and fires the cancel; the
  // release that follows does nothing more. Off by default.
  bool CancelOnEscape() const;
  void SetCancelOnEscape(bool V);
  // Keys, while the element is selected and its parent has the focus (off by default):
  //   Left, Right, Up, Down         move it by NudgeStep pixels (1)
  //   Shift + those                 move it by NudgeStepLarge pixels (10)
  //   Ctrl (+ Shift) + Left, Right  move its right edge (narrower, wider)
  //   Ctrl (+ Shift) + Up, Down     move its bottom edge (lower, higher)
  // Each key, repeats included, is one operation; sizes stay at least one pixel, steps
  // snap to the grid; a move-only element does not resize, GrabHorzOnly keeps the
  // height and GrabVertOnly the width.
  bool KeyboardEnabled() const;
  void SetKeyboardEnabled(bool V);
  int32_t NudgeStep() const;
  void SetNudgeStep(int32_t V);
  int32_t NudgeStepLarge() const;
  void SetNudgeStepLarge(int32_t V);
  bool WantsKeys() const override;

  // --- constraints (kxConstraints.h), all opt-in; they compose in one order, and with
  // any of them on the bounds depend only on where the pointer is ---
  // The size limits are the control's Constraints (MinWidth, MinHeight, MaxWidth,
  // MaxHeight; 0 none), honoured by mouse and keyboard resizes (the edge opposite the
  // handle stays) and by SetBounds.
  // KeepAspect keeps the width-to-height ratio a resize began with (always; with
  // ShiftKeepsAspect only while Shift is held): corner handles follow the extent that
  // grew relatively more, edge handles take the other extent along, about the centre.
  bool KeepAspect() const;
  void SetKeepAspect(bool V);
  bool ShiftKeepsAspect() const;
  void SetShiftKeepsAspect(bool V);
  // While Alt is held a resize keeps the centre and moves both opposite edges.
  bool AltResizesFromCentre() const;
  void SetAltResizesFromCentre(bool V);
  // Moves, resizes and nudges snap the element's edges and centre lines to those of its
  // sibling elements within SnapThreshold pixels (5); while snapped, guide lines in
  // SnapGuideColor show the alignment over the parent (unless DrawSnapGuides is off), and
  // OnSnap tells the host the guides each time they change (none at the release).
  bool SnapToSiblings() const;
  void SetSnapToSiblings(bool V);
  int32_t SnapThreshold() const;
  void SetSnapThreshold(int32_t V);
  platform::TColor SnapGuideColor() const;
  void SetSnapGuideColor(platform::TColor V);
  bool DrawSnapGuides() const;
  void SetDrawSnapGuides(bool V);
  using TkxSnapEvent = std::function<void(platform::TObject* Sender, const std::vector<TkxSnapGuide>& Guides)>;
  const TkxSnapEvent& OnSnap() const;
  void SetOnSnap(TkxSnapEvent E);
  // The guides shown now.
  const std::vector<TkxSnapGuide>& SnapGuides() const;

  // Set by a selection of many (kxSelection.h) on its members: the element shows its
  // rubber band but no handles (the selection's frame has them), and takes no keys.
  bool GroupMember() const { return FGroupMember; }
  void SetGroupMember(bool V);

 protected:
  // Turns a negative extent the right way out (remapping a grabbed handle), lays out
  // the adornments and calls DrawRoutine(Canvas, null, 0, 0).
  void Paint() override;
  // The canvas starts with a clear brush.
  void CanvasCreated(platform::TCanvas& ACanvas) override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  // Tests read and seed the internal state through this; it is defined only there.
  friend struct TkxBaseDragResizeProbe;

  // Clears whichever adornment entry refers to AComponent, which is leaving.
  void ForgetAdornment(const platform::TComponent* AComponent);
  // --- what the adornments ask of the element (TAdornmentOwner) ---
  void AdornmentGone(const platform::TComponent* Adornment) override { ForgetAdornment(Adornment); }
  void AdornmentVisibilityChanged() override { FAdornmentsHidden = false; }
  bool HandlesLetMouseThrough() const override { return FMousethrough || FExitMouseEvent; }
  void HandlePressed(int32_t Index, platform::TMouseButton Button, platform::TShiftState Shift,
                     platform::TPoint P) override;
  void HandleMoved(platform::TShiftState Shift, platform::TPoint P) override;
  void HandleReleased(platform::TMouseButton Button, platform::TShiftState Shift, platform::TPoint P) override;
  uint32_t ReleaseCount() const override { return FReleaseCount; }
  void UpdateGrabHandles();
  void CalcGrabPoints(platform::TRect R);
  // The grid step; never below 1.
  int32_t GridStep() const;
  int32_t Snapped(int32_t V) const;
  // Ends the mouse operation: frees the pointer and clears the drag state.
  void EndOperation();
  // The operation record: started (bounds before, start event), finished (bounds after,
  // end or cancel event). Kept only while something listens. Each returns false when
  // the element went away meanwhile.
  bool StartOperation(TkxOperationKind Kind, int32_t Handle, bool Keyboard);
  bool FinishOperation(bool Cancelled);
  bool Recording() const;
  // Escape with CancelOnEscape during a mouse drag.
  void CancelDrag();
  // One key's nudge or resize; false when the key is not one of them.
  bool KeyStep(int32_t Key, platform::TShiftState Shift);
  // --- constraints ---
  // True when a constraint is on: moves and resizes then go through kxConstraints.
  bool Constrained() const;
  TkxConstraintSet ConstraintSet(platform::TShiftState Shift) const;
  // A constrained drag: where it started (set at the press), and a step of it.
  void StartConstrainedDrag();
  void ConstrainedDragTo(platform::TPoint ParentPos, platform::TShiftState Shift);
  // Applies a constrained result: bounds, mirroring against the start, guides.
  void ApplyConstrained(const TkxConstrained& R, bool HolzStart, bool VertStart, int32_t Handle);
  void ShowGuides(std::vector<TkxSnapGuide> Guides);
  static platform::TRect NormalisedBounds(const TkxBaseDragResize& E);
  TExtent Extent() const { return TExtent{Left(), Top(), Width(), Height()}; }
  // A negative extent becomes positive over the same span, the mirroring flag of that
  // direction toggles, and a grabbed handle becomes its mirror (the one now under the
  // pointer) while the element is selected.
  void TurnRightWayOut();

  TGrabPoints FGrabPoints{};
  std::array<TkxBaseGrabHandle*, kHandleCount> FGrabHandle{};
  TkxBaseRubberBand* FRubberBand = nullptr;
  int32_t FGrabHandleSize = 0;
  platform::TColor FGrabBrushColor = 0;
  bool FGrabCornerOnly = false;
  bool FGrabHorzOnly = false;
  bool FGrabVertOnly = false;
  int32_t FGrabIndex = 0;
  bool FOperateMouse = false;
  bool FIsInSelfRect = false;
  int32_t FCurrentX = 0;
  int32_t FCurrentY = 0;
  platform::TRect FDrawRect{};
  int32_t FDrawLeft = 0;
  int32_t FDrawTop = 0;
  int32_t FDrawRight = 0;
  int32_t FDrawBottom = 0;
  int32_t FDrawWidth = 0;
  int32_t FDrawHeight = 0;
  bool FInverseHolz = false;
  bool FInverseVert = false;
  bool FSelected = false;
  bool FMousethrough = false;
  bool FMoveOnly = false;
  bool FDispOnly = false;
  bool FInverseDisp = false;
  int32_t FZoomValue = 0;
  bool FExitMouseEvent = false;
  bool FAntiAliasing = false;
  bool FEnabledUseMsg = false;
  bool FParentIsScrBox = false;
  bool FParentAutoScr = false;
  // Not part of the element's state: remembers that the band and all handles are known
  // to be hidden, so that the layout pass of an unselected element (run twice a paint)
  // need not visit them. Any change of an adornment's visibility clears it.
  bool FAdornmentsHidden = false;
  // The handle passing on the press being handled (in parent coordinates), or -1.
  int8_t FPassingHandle = -1;
  // Counts the releases handled. One that arrives during a press's handler (the form
  // was hidden or closed, or another window took the mouse) ends that press, which
  // then starts nothing.
  uint32_t FReleaseCount = 0;
  bool FOperationRunning = false;
  bool FGroupMember = false;
  bool FGroupPress = false;  // the element group (kxOperations.h) took the press being held
  bool FGroupPressByHandle = false;  // ...passed on by a handle: its points are in parent coordinates
  // The opt-in settings, events and the operation record: made on first use, so that an
  // element nobody listens to carries one pointer.
  struct TOptions;
  std::unique_ptr<TOptions> FOptions;
  TOptions& Options();
};

inline TkxBaseGrabHandle::TkxBaseGrabHandle(TkxBaseDragResize* AOwner)
    : TkxBaseGrabHandle(static_cast<platform::TComponent*>(AOwner), static_cast<TAdornmentOwner*>(AOwner)) {}

}  // namespace components
