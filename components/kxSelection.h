// A selection of many elements, for an editor: attached to a parent, it lets the user
// select several of its elements and work on them together. Without one, elements
// select one at a time, as ever.
//
// With a selection attached:
//   Shift + press on an element     adds it to the selection, or takes it out
//   press on an element             selects only it (and drags it), unless it is one of
//                                   a selection of many: then the whole selection moves,
//                                   and a release where it was pressed selects only it
//   press and drag on empty area    draws a dotted marquee; the release selects the
//                                   elements it touches (MarqueeContains: only those it
//                                   holds); Shift adds them; Escape cancels it
//   click on empty area             clears the selection
//   a group frame's handles         (shown around a selection of many) resize every
//                                   element in proportion; past the opposite edge the
//                                   whole group mirrors, each element turned inside out
//                                   and moved to its mirrored place
//   arrows, Shift + arrows          move the selection by NudgeStep (NudgeStepLarge)
//   Escape                          gives a group drag back, as it was at the press
//   Ctrl+A                          selects every element
//   Delete                          fires OnDeleteRequest; the host decides
// A group move keeps the pointer in the parent, snaps to the grid and applies the
// selection's constraints (KeepAspect, ShiftKeepsAspect, AltResizesFromCentre,
// SnapToSiblings against the elements outside the selection) to the group's box. With
// an undo stack set, every group step and command is one entry. Group steps are the
// selection's own: its members fire no OnOperationStart or OnOperationEnd for them (the
// selection's OnChange and the undo stack's say that the drawing changed). A member
// hidden (by the host, or by the undo stack taking it out of the drawing) leaves the
// selection.
//
// A lone selected element shows its band and handles over the elements above it
// (AdornmentsToFront), so that its handles can be grabbed where others cover it.
//
// Ctrl keeps its meaning for elements (mouse-through). Each member shows its rubber band
// and no handles of its own (GroupMember) while the selection has more than one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "components/kxConstraints.h"
#include "components/kxOperations.h"
#include "components/kxUndoStack.h"
#include "platform/Classes.h"
#include "platform/Controls.h"

namespace components {

enum class TkxAlignment : uint8_t { kaLefts, kaRights, kaTops, kaBottoms, kaHorzCentres, kaVertCentres };
using enum TkxAlignment;

class TkxSelection : public platform::TComponent, private TkxElementGroup {
 public:
  explicit TkxSelection(platform::TComponent* AOwner);
  ~TkxSelection() override;
  const char* ClassName() const override { return "TkxSelection"; }

  // The parent whose elements it selects (one at a time; null detaches).
  void Attach(platform::TWinControl* Parent);
  platform::TWinControl* Parent() const { return FParent; }
  // Where group steps and commands go as one entry each; none by default.
  void SetUndoStack(TkxUndoStack* Stack);
  TkxUndoStack* UndoStack() const { return FUndo; }

  // --- the selection, in the order its elements were selected ---
  const std::vector<TkxBaseDragResize*>& Items() const { return FItems; }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  bool Contains(const TkxBaseDragResize* E) const;
  void SetItems(const std::vector<TkxBaseDragResize*>& Items);
  void Select(TkxBaseDragResize* E) { SetItems({E}); }
  void Add(TkxBaseDragResize* E);
  void Remove(TkxBaseDragResize* E);
  void Toggle(TkxBaseDragResize* E);
  void SelectAll();
  void Clear() { SetItems({}); }
  // The union of the selected elements' bounds (empty when none).
  platform::TRect BoundingBox() const;
  bool MarqueeContains() const { return FMarqueeContains; }
  void SetMarqueeContains(bool V) { FMarqueeContains = V; }

  // --- commands on the selection, each one step ---
  void Align(TkxAlignment A);
  // Equal gaps between the elements, the outermost staying (three or more).
  void Distribute(bool Horizontally);
  // The width, the height or both of the first selected element, for every other one.
  void MakeSameSize(bool Width, bool Height);
  // Each element with its adornments, keeping their order among themselves.
  void BringToFront();
  void SendToBack();
  // Moves every element by (DX, DY), the selection's constraints applied to its box.
  void Nudge(int32_t DX, int32_t DY);

  // --- constraints of group moves and resizes (as the element's, kxConstraints.h) ---
  bool KeepAspect() const { return FKeepAspect; }
  void SetKeepAspect(bool V) { FKeepAspect = V; }
  bool ShiftKeepsAspect() const { return FShiftKeepsAspect; }
  void SetShiftKeepsAspect(bool V) { FShiftKeepsAspect = V; }
  bool AltResizesFromCentre() const { return FAltResizesFromCentre; }
  void SetAltResizesFromCentre(bool V) { FAltResizesFromCentre = V; }
  bool SnapToSiblings() const { return FSnapToSiblings; }
  void SetSnapToSiblings(bool V) { FSnapToSiblings = V; }
  int32_t SnapThreshold() const { return FSnapThreshold; }
  void SetSnapThreshold(int32_t V) { FSnapThreshold = V < 0 ? 0 : V; }
  platform::TColor SnapGuideColor() const { return FSnapGuideColor; }
  void SetSnapGuideColor(platform::TColor V) { FSnapGuideColor = V; }
  const std::vector<TkxSnapGuide>& SnapGuides() const { return FGuides; }
  int32_t NudgeStep() const { return FNudgeStep; }
  void SetNudgeStep(int32_t V) { FNudgeStep = V; }
  int32_t NudgeStepLarge() const { return FNudgeStepLarge; }
  void SetNudgeStepLarge(int32_t V) { FNudgeStepLarge = V; }

  // --- events ---
  // After every change of what is selected; not while the selection or its owner is being
  // destroyed.
  const platform::TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(platform::TNotifyEvent E) { FOnChange = std::move(E); }
  // The user pressed Delete with something selected; the host decides what goes (for
  // example through the undo stack's DeleteElements).
  const platform::TNotifyEvent& OnDeleteRequest() const { return FOnDeleteRequest; }
  void SetOnDeleteRequest(platform::TNotifyEvent E) { FOnDeleteRequest = std::move(E); }

  // --- what the selection's own controls (kxSelection_p.h) hand it ---
  void SurfacePressed(platform::TShiftState Shift, platform::TPoint P);
  void SurfaceDragged(platform::TPoint P);
  void SurfaceReleased(platform::TShiftState Shift, platform::TPoint P);
  bool SurfaceKey(int32_t Key, platform::TShiftState Shift);
  void FrameHandlePressed(int32_t Index, platform::TPoint P);
  void FrameHandleDragged(platform::TShiftState Shift, platform::TPoint P);
  void FrameHandleReleased();
  bool Dragging() const { return FDrag.Kind != TDragKind::None; }

 protected:
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  struct TParts;
  enum class TDragKind : uint8_t { None, Marquee, Move, Resize };
  struct TStart {
    TkxBaseDragResize* Element;
    platform::TRect Bounds;
    bool Holz, Vert;
  };
  struct TDrag {
    TDragKind Kind = TDragKind::None;
    int32_t Handle = hiNone;
    platform::TPoint Point;      // where the press was (parent coordinates)
    platform::TRect Box;         // the selection's box then
    std::vector<TStart> Starts;  // each element then
    bool Moved = false;          // the pointer left the press point
  };

  // --- TkxElementGroup ---
  bool ElementPressed(TkxBaseDragResize& E, platform::TShiftState Shift, platform::TPoint P) override;
  void ElementDragged(TkxBaseDragResize& E, platform::TShiftState Shift, platform::TPoint P) override;
  void ElementReleased(TkxBaseDragResize& E, platform::TShiftState Shift, platform::TPoint P) override;
  void ElementHidden(TkxBaseDragResize& E) override;

  std::vector<TkxBaseDragResize*> Elements() const;  // the parent's, bottom first
  void Changed();
  void SyncMembers();
  // The frame around a selection of many, placed, or hidden.
  void UpdateFrame();
  void BeginDrag(TDragKind Kind, int32_t Handle, platform::TPoint P);
  void DragTo(platform::TPoint P, platform::TShiftState Shift);
  void EndDrag(bool Cancel);
  TkxConstraintSet ConstraintSet(platform::TShiftState Shift) const;
  void ShowGuides(const std::vector<TkxSnapGuide>& Guides);
  // Sets each element's bounds (and mirroring) and records the step.
  void ApplyStep(const std::vector<TStart>& Before, const std::vector<TStart>& After, bool Keyboard);
  std::vector<TStart> StartsOf() const;
  void ShowMarquee(platform::TPoint A, platform::TPoint B);

  platform::TWinControl* FParent = nullptr;
  TkxUndoStack* FUndo = nullptr;
  std::vector<TkxBaseDragResize*> FItems;
  std::unique_ptr<TParts> FParts;
  TDrag FDrag;
  std::vector<TkxSnapGuide> FGuides;
  platform::TNotifyEvent FOnChange;
  platform::TNotifyEvent FOnDeleteRequest;
  int32_t FSnapThreshold = 5;
  int32_t FNudgeStep = 1;
  int32_t FNudgeStepLarge = 10;
  platform::TColor FSnapGuideColor = 0xFF00FF;
  bool FMarqueeContains = false;
  bool FKeepAspect = false;
  bool FShiftKeepsAspect = false;
  bool FAltResizesFromCentre = false;
  bool FSnapToSiblings = false;
  bool FMarqueeMoved = false;
  bool FApplying = false;
};

}  // namespace components
