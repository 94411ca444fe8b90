// The selection's mouse and keys: presses on its members, the marquee, group moves and
// resizes (each step computed from the press, kxConstraints.h), nudges, and the
// controls that hand the input over.
//
//   state    a press on                      moves                      the release
//   idle     a member of many: Move          -                          -
//            the empty area: Marquee
//            a frame handle: Resize
//   Move     -                               move every member         one step
//   Resize   -                               scale every member         one step
//   Marquee  -                               the dotted rectangle       selects
//   Escape during Move or Resize gives every member back as it was; during Marquee it
//   leaves the selection as it was.
#include <algorithm>
#include <cmath>

#include "components/kxSelection_p.h"
#include "platform/Forms.h"
#include "platform/Geometry.h"
#include "platform/Windows.h"

namespace components {

using namespace platform;

// ---------------------------------------------------------------------------------
// The surface and the frame handles

TkxSelectionSurface::TkxSelectionSurface(TkxSelection* Selection) : TGraphicControl(Selection), FSelection(Selection) {}

// Claims the hit tests of the area it covers, so that presses on empty space arrive here, and
// passes key presses on to SurfaceKey. Result is set to 1 for a key only if the selection used it.
void TkxSelectionSurface::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HITTEST: {
      // An element that lies below the surface (sent to the back by a host) keeps its
      // presses.
      TWinControl* P = Parent();
      const TPoint At = ClientToParent(PointFromParam(Message.LParam));
      // The list runs from the bottom up, so stopping at this control leaves just the ones beneath
      // it. Each is asked in its own coordinates whether it wants the point; the first that does
      // makes the surface answer 0 and let the press through.
      for (TControl* C : P->GraphicControls()) {
        if (C == this) break;
        if (!C->Visible() || !PtInRect(NormalisedArea(C->Left(), C->Top(), C->Width(), C->Height()), At)) continue;
        const TPoint Local{WrapSub(At.X, C->Left()), WrapSub(At.Y, C->Top())};
        if (C->Perform(CM_HITTEST, 0, MakePointParam(Local.X, Local.Y)) != 0) {
          Message.Result = 0;
          return;
        }
      }
      Message.Result = 1;
      return;
    }
    case WM_KEYDOWN: {
      const TShiftState Shift = TShiftState::FromBits(static_cast<uint16_t>(Message.LParam));
      if (FSelection->SurfaceKey(static_cast<int32_t>(Message.WParam), Shift)) Message.Result = 1;
      return;
    }
    default: TGraphicControl::WndProc(Message);
  }
}

void TkxSelectionSurface::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The inherited call can run a host's handler that destroys this control, so the watch is asked
  // before any member is read. The other mouse methods here do the same.
  const TControlWatch Self(this);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (!Self.Alive() || Button != mbLeft) return;
  FPressed = true;
  // The selection works in the parent's coordinates throughout: the press point, the boxes and the
  // members' bounds are all compared there.
  FSelection->SurfacePressed(Shift, ClientToParent(TPoint{X, Y}));
}

void TkxSelectionSurface::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TGraphicControl::MouseMove(Shift, X, Y);
  if (Self.Alive() && FPressed) FSelection->SurfaceDragged(ClientToParent(TPoint{X, Y}));
}

void TkxSelectionSurface::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!Self.Alive() || !FPressed) return;
  // Cleared before the call, because the release can change the selection and run the host's
  // OnChange, after which this control may no longer exist.
  FPressed = false;
  FSelection->SurfaceReleased(Shift, ClientToParent(TPoint{X, Y}));
}

TkxGroupHandle::TkxGroupHandle(TkxSelection* Selection, int32_t Index)
    : TShape(Selection), FSelection(Selection), FIndex(Index) {
  // The look of an element's grab handle.
  Brush().SetStyle(bsSolid);
  Brush().SetColor(clWhite);
  Pen().SetColor(clBlack);
  Pen().SetWidth(2);
  // Index is the handle's place among the grab points that UpdateFrame lays out. The same number
  // picks the cursor here and later tells ConstrainedResize which sides follow the pointer.
  SetCursor(HandleCursor(Index));
}

void TkxGroupHandle::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TShape::MouseDown(Button, Shift, X, Y);
  if (!Self.Alive() || Button != mbLeft) return;
  FPressed = true;
  FSelection->FrameHandlePressed(FIndex, ClientToParent(TPoint{X, Y}));
}

void TkxGroupHandle::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TShape::MouseMove(Shift, X, Y);
  // The handle itself moves as the frame is resized, so a position relative to the handle would
  // shift under a resting pointer. Converted to the parent's coordinates it stays comparable with
  // the press point.
  if (Self.Alive() && FPressed) FSelection->FrameHandleDragged(Shift, ClientToParent(TPoint{X, Y}));
}

void TkxGroupHandle::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TControlWatch Self(this);
  TShape::MouseUp(Button, Shift, X, Y);
  if (!Self.Alive() || !FPressed) return;
  FPressed = false;
  FSelection->FrameHandleReleased();
}

// ---------------------------------------------------------------------------------
// Presses on the members

bool TkxSelection::ElementPressed(TkxBaseDragResize& E, TShiftState Shift, TPoint P) {
  // The result tells the element who has the press: true means the selection dealt with it, false
  // lets the element go on with its own move or resize.
  if (FDrag.Kind != TDragKind::None) return true;  // one drag at a time
  if (Shift.Contains(ssCtrl)) return false;         // mouse-through is the element's own
  if (Shift.Contains(ssShift)) {
    Toggle(&E);
    return true;
  }
  // A lone selected element does not come in here. It falls through to Select, which changes
  // nothing for it, and is then dragged by its own code.
  if (Contains(&E) && FItems.size() > 1) {
    BeginDrag(TDragKind::Move, hiNone, P);
    return true;
  }
  // One element, dragged as ever.
  Select(&E);
  return false;
}

void TkxSelection::ElementDragged(TkxBaseDragResize&, TShiftState Shift, TPoint P) {
  if (FDrag.Kind == TDragKind::Move) DragTo(P, Shift);
}

void TkxSelection::ElementHidden(TkxBaseDragResize& E) {
  // Out of view is out of the selection, as after a deletion the host answered.
  if (!Contains(&E)) return;
  // Works on a copy, because SetItems compares the new list with FItems to find out which elements
  // to release.
  std::vector<TkxBaseDragResize*> Left = FItems;
  std::erase(Left, &E);
  SetItems(Left);
}

void TkxSelection::ElementReleased(TkxBaseDragResize& E, TShiftState, TPoint) {
  if (FDrag.Kind != TDragKind::Move) return;
  // Must be read before EndDrag, which resets FDrag and Moved with it.
  const bool Clicked = !FDrag.Moved;
  EndDrag(false);
  // A click, not a drag, on a member: it alone is wanted now.
  if (Clicked && Contains(&E)) Select(&E);
}

void TkxSelection::FrameHandlePressed(int32_t Index, TPoint P) {
  if (FDrag.Kind == TDragKind::None && FItems.size() > 1) BeginDrag(TDragKind::Resize, Index, P);
}

void TkxSelection::FrameHandleDragged(TShiftState Shift, TPoint P) {
  if (FDrag.Kind == TDragKind::Resize) DragTo(P, Shift);
}

void TkxSelection::FrameHandleReleased() {
  if (FDrag.Kind == TDragKind::Resize) EndDrag(false);
}

// ---------------------------------------------------------------------------------
// The marquee

void TkxSelection::SurfacePressed(TShiftState, TPoint P) {
  if (FDrag.Kind != TDragKind::None) return;
  BeginDrag(TDragKind::Marquee, hiNone, P);
  // Kept outside FDrag, so that it is still there when SurfaceReleased has reset FDrag and has to
  // tell a click from a marquee.
  FMarqueeMoved = false;
}

void TkxSelection::ShowMarquee(TPoint A, TPoint B) {
  TParts& Parts = *FParts;
  if (!Parts.Marquee) {
    Parts.Marquee = new TkxBaseRubberBand(this);
    Parts.Marquee->SetVisible(false);
  }
  if (Parts.Marquee->Parent() != FParent) Parts.Marquee->SetParent(FParent);
  // Sorts the corners, so dragging up or to the left works as well: a press at (50, 40) with the
  // pointer at (20, 70) gives 20, 40, 50, 70.
  const TRect R{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
  Parts.Marquee->SetBoundsRect(R);
  if (!Parts.Marquee->Visible()) {
    Parts.Marquee->BringToFront();
    Parts.Marquee->SetVisible(true);
  }
}

void TkxSelection::SurfaceDragged(TPoint P) {
  if (FDrag.Kind != TDragKind::Marquee) return;
  // Once set it stays set for the whole press. Coming back to the starting point and releasing
  // there still counts as a marquee, not as a click.
  if (P != FDrag.Point) FMarqueeMoved = true;
  if (FMarqueeMoved) ShowMarquee(FDrag.Point, P);
}

void TkxSelection::SurfaceReleased(TShiftState Shift, TPoint P) {
  if (FDrag.Kind != TDragKind::Marquee) return;
  const TPoint A = FDrag.Point;
  // The drag is over before the selection changes, so an OnChange handler already finds Dragging()
  // false.
  FDrag = TDrag{};
  if (FParts->Marquee) FParts->Marquee->SetVisible(false);
  if (!FMarqueeMoved) {
    // A click on the empty area.
    if (!Shift.Contains(ssShift)) Clear();
    return;
  }
  // The right and bottom edges are exclusive, hence the + 1 that takes in the pixel under the
  // pointer. A straight drag from (10, 10) to (10, 30) becomes 10 to 11 by 10 to 31; without it
  // the width would be 0 and the marquee would touch nothing.
  const TRect R{std::min(A.X, P.X), std::min(A.Y, P.Y), std::max(A.X, P.X) + 1, std::max(A.Y, P.Y) + 1};
  // With Shift the present members come first and keep their order, and what the marquee finds is
  // added behind them.
  std::vector<TkxBaseDragResize*> Hit = Shift.Contains(ssShift) ? FItems : std::vector<TkxBaseDragResize*>{};
  for (TkxBaseDragResize* E : Elements()) {
    if (E->DispOnly()) continue;
    const TRect B = NormalisedArea(E->Left(), E->Top(), E->Width(), E->Height());
    const bool Touches = !IntersectRect(B, R).IsEmpty();
    const bool Inside = B.Left >= R.Left && B.Top >= R.Top && B.Right <= R.Right && B.Bottom <= R.Bottom;
    if ((FMarqueeContains ? Inside : Touches) && std::find(Hit.begin(), Hit.end(), E) == Hit.end()) Hit.push_back(E);
  }
  SetItems(Hit);
}

// ---------------------------------------------------------------------------------
// Group moves and resizes

void TkxSelection::BeginDrag(TDragKind Kind, int32_t Handle, TPoint P) {
  // Box and Starts record the state at the press. Each later step is computed from them and not
  // from the step before, so rounding and snapping do not add up over a long drag, and Escape has
  // something to return to.
  FDrag = TDrag{};
  FDrag.Kind = Kind;
  FDrag.Handle = Handle;
  FDrag.Point = P;
  FDrag.Box = BoundingBox();
  FDrag.Starts = StartsOf();
  // As an element's press: the parent takes the keys (Escape, the arrows); a group drag
  // keeps the pointer in it.
  if (TCustomForm* Form = GetParentForm(FParent, true); Form && FParent != Form && FParent->CanFocus()) {
    // Focus is a convenience here: if the form refuses it, the drag goes on without the keys.
    try {
      Form->SetActiveControl(FParent);
    } catch (const EInvalidOperation&) {
    }
  }
  // A marquee may leave the parent, so it is not confined. EndDrag makes the same distinction and
  // releases the pointer only for moves and resizes.
  if (Kind != TDragKind::Marquee) ClipCursorToClientArea(FParent);
}

// Built anew for every step, so pressing or letting go of Shift or Alt in the middle of a drag
// takes effect at the next pointer movement.
TkxConstraintSet TkxSelection::ConstraintSet(TShiftState Shift) const {
  TkxConstraintSet C;
  C.KeepAspect = FKeepAspect || (FShiftKeepsAspect && Shift.Contains(ssShift));
  C.FromCentre = FAltResizesFromCentre && Shift.Contains(ssAlt);
  // Whole pixels: the elements' own grid step is 1 (TkxBaseDragResize::GridStep).
  C.Grid = 1;
  if (FSnapToSiblings) {
    C.SnapThreshold = FSnapThreshold;
    for (TkxBaseDragResize* E : Elements()) {
      // Members are no snap targets: they travel with the box, which would otherwise catch on its
      // own parts.
      if (Contains(E)) continue;
      AddSnapLines(C, NormalisedArea(E->Left(), E->Top(), E->Width(), E->Height()));
    }
  }
  return C;
}

namespace {

// Where a position along one axis of the start box goes in the new box: in proportion,
// from the far side when the box was mirrored.
int64_t Map(int64_t V, int64_t From0, int64_t FromExtent, int64_t To0, int64_t ToExtent, bool Flipped) {
  // A start box without extent has no proportions, so everything goes to the new low edge.
  // Otherwise, with 100 to 300 mapped onto 100 to 200, the position 150 lies a quarter of the way
  // and goes to 125, or to 175 when flipped. Edges that coincide before the step still coincide
  // after it, since equal input rounds alike.
  if (FromExtent <= 0) return To0;
  const double U = double(V - From0) / double(FromExtent);
  const double Pos = Flipped ? double(To0 + ToExtent) - U * double(ToExtent) : double(To0) + U * double(ToExtent);
  return static_cast<int64_t>(std::llround(Pos));
}

}  // namespace

// One step of a group move or resize: the constraints are applied to the group's box alone, and
// the members follow from the result. Nothing is recorded here; EndDrag turns the whole drag into
// one undo entry.
void TkxSelection::DragTo(TPoint P, TShiftState Shift) {
  if (FDrag.Kind != TDragKind::Move && FDrag.Kind != TDragKind::Resize) return;
  if (P != FDrag.Point) FDrag.Moved = true;
  const TPoint Delta{WrapSub(P.X, FDrag.Point.X), WrapSub(P.Y, FDrag.Point.Y)};
  const TkxConstraintSet C = ConstraintSet(Shift);
  const TRect& B0 = FDrag.Box;
  const TExtent Start{B0.Left, B0.Top, B0.Width(), B0.Height()};
  std::vector<TStart> After = FDrag.Starts;
  if (FDrag.Kind == TDragKind::Move) {
    const TkxConstrained R = ConstrainedMove(Start, Delta, C);
    // The distance the box really went, after snapping, which may differ from the pointer's. Every
    // member gets the same shift, so their places relative to one another stay.
    const int32_t DX = WrapSub(R.Bounds.Left, Start.Left), DY = WrapSub(R.Bounds.Top, Start.Top);
    for (TStart& S : After) S.Bounds = Bounds(WrapAdd(S.Bounds.Left, DX), WrapAdd(S.Bounds.Top, DY), S.Bounds.Width(), S.Bounds.Height());
    ShowGuides(R.Guides);
  } else {
    const TkxConstrained R = ConstrainedResize(FDrag.Handle, Start, Delta, C);
    for (TStart& S : After) {
      // The element's own span, normalised, mapped into the new box; mirrored with it.
      const TRect N = NormalisedArea(S.Bounds.Left, S.Bounds.Top, S.Bounds.Width(), S.Bounds.Height());
      int64_t L = Map(N.Left, Start.Left, Start.Width, R.Bounds.Left, R.Bounds.Width, R.FlippedX);
      int64_t Rt = Map(N.Right, Start.Left, Start.Width, R.Bounds.Left, R.Bounds.Width, R.FlippedX);
      int64_t T = Map(N.Top, Start.Top, Start.Height, R.Bounds.Top, R.Bounds.Height, R.FlippedY);
      int64_t Bt = Map(N.Bottom, Start.Top, Start.Height, R.Bounds.Top, R.Bounds.Height, R.FlippedY);
      // In a mirrored box the left edge maps to the right of the right edge, so the pair is put
      // back in order. Mirroring is carried by Holz and Vert, not by a negative size.
      if (Rt < L) std::swap(L, Rt);
      if (Bt < T) std::swap(T, Bt);
      // At least one pixel each way, however small the group is squeezed, so that no member ends
      // up with an empty size.
      S.Bounds = TRect{Clamp32(L), Clamp32(T), Clamp32(std::max(Rt, L + 1)), Clamp32(std::max(Bt, T + 1))};
      // Works as an exclusive or: an element already mirrored at the press is turned back when the
      // group flips. As S starts from the press state each time, crossing the opposite edge
      // repeatedly does not pile up flips.
      S.Holz = S.Holz != R.FlippedX;
      S.Vert = S.Vert != R.FlippedY;
    }
    ShowGuides(R.Guides);
  }
  {
    const TScopedValue<bool> Applying(FApplying, true);
    for (const TStart& S : After) {
      S.Element->SetBounds(S.Bounds.Left, S.Bounds.Top, S.Bounds.Width(), S.Bounds.Height());
      S.Element->SetInverse(S.Holz, S.Vert);
    }
  }
  UpdateFrame();
}

void TkxSelection::EndDrag(bool Cancel) {
  if (FDrag.Kind == TDragKind::None) return;
  const TDrag Drag = FDrag;
  // Reset first and continued from the copy, so a call that comes back in here during the rest
  // finds no drag and returns.
  FDrag = TDrag{};
  ShowGuides({});
  if (Drag.Kind == TDragKind::Marquee) {
    if (FParts->Marquee) FParts->Marquee->SetVisible(false);
    return;
  }
  ClipCursor(nullptr);
  if (Cancel) {
    const TScopedValue<bool> Applying(FApplying, true);
    for (const TStart& S : Drag.Starts) {
      S.Element->SetBounds(S.Bounds.Left, S.Bounds.Top, S.Bounds.Width(), S.Bounds.Height());
      S.Element->SetInverse(S.Holz, S.Vert);
    }
  }
  UpdateFrame();
  // A cancelled drag has put everything back and leaves no entry. Otherwise the press state is
  // paired with what the elements hold now, however many steps lay between.
  if (Cancel || !FUndo) return;
  std::vector<TkxUndoChange> Changes;
  for (const TStart& S : Drag.Starts)
    Changes.push_back(TkxUndoChange{S.Element, S.Bounds, S.Holz, S.Vert, S.Element->BoundsRect(),
                                    S.Element->InverseHolz(), S.Element->InverseVert()});
  FUndo->RecordChanges(Changes, false);
}

void TkxSelection::ShowGuides(const std::vector<TkxSnapGuide>& Guides) {
  // Pointer movements often yield the same guides, and then nothing is touched. An empty list
  // hides both lines, which is how EndDrag clears them.
  if (Guides == FGuides) return;
  FGuides = Guides;
  bool Shown[2] = {false, false};
  for (const TkxSnapGuide& G : FGuides) {
    const size_t I = G.Vertical ? 0 : 1;
    // There is one line for each direction, slot 0 vertical and slot 1 horizontal. The first guide
    // of a direction gets it; further ones appear only in SnapGuides().
    if (Shown[I] || !FParent) continue;
    TkxSnapGuideLine*& L = FParts->Guides[I];
    if (!L) {
      L = new TkxSnapGuideLine(this);
      L->SetVisible(false);
      L->SetParent(FParent);
    }
    L->SetLineColor(FSnapGuideColor);
    L->Place(G);
    if (!L->Visible()) {
      L->BringToFront();
      L->SetVisible(true);
    }
    Shown[I] = true;
  }
  for (size_t I = 0; I < 2; ++I)
    if (!Shown[I] && FParts->Guides[I]) FParts->Guides[I]->SetVisible(false);
}

// ---------------------------------------------------------------------------------
// Keys

void TkxSelection::Nudge(int32_t DX, int32_t DY) {
  if (FItems.empty()) return;
  const TRect B0 = BoundingBox();
  const TExtent Start{B0.Left, B0.Top, B0.Width(), B0.Height()};
  // The last argument is the direction alone, each part -1, 0 or 1: a nudge by (-10, 0) passes
  // (-1, 0). The shift applied below is taken from the constrained box, so snapping can make it
  // differ from DX and DY.
  const TkxConstrained R = ConstrainedMove(Start, TPoint{DX, DY}, ConstraintSet({}),
                                           TPoint{(DX > 0) - (DX < 0), (DY > 0) - (DY < 0)});
  const int32_t MX = WrapSub(R.Bounds.Left, Start.Left), MY = WrapSub(R.Bounds.Top, Start.Top);
  const std::vector<TStart> Before = StartsOf();
  std::vector<TStart> After = Before;
  for (TStart& S : After) S.Bounds = Bounds(WrapAdd(S.Bounds.Left, MX), WrapAdd(S.Bounds.Top, MY), S.Bounds.Width(), S.Bounds.Height());
  ApplyStep(Before, After, true);
}

// Returns true when the key was used, and false to leave it to others. Escape comes first because
// it is the one key that acts during a drag.
bool TkxSelection::SurfaceKey(int32_t Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    if (FDrag.Kind == TDragKind::None) return false;
    // The pressed control gives up the mouse, since its drag is over before the button is. A
    // marquee can keep it: with no drag running, SurfaceDragged and SurfaceReleased ignore what
    // still arrives.
    if (FDrag.Kind != TDragKind::Marquee)
      if (TControlHost* H = FParent->Host(); H && H->CaptureControl()) H->SetCaptureControl(nullptr);
    EndDrag(true);
    return true;
  }
  if (FDrag.Kind != TDragKind::None) return false;
  if (Key == 'A' && Shift.Contains(ssCtrl)) {
    SelectAll();
    return true;
  }
  if (Key == VK_DELETE && !FItems.empty()) {
    if (FOnDeleteRequest) {
      // The handler may destroy the selection itself, so the watch is asked before FItems is read
      // again; the key counts as used either way.
      const TWatch Self(this);
      const TNotifyEvent Handler = FOnDeleteRequest;
      Handler(this);
      if (!Self.Alive()) return true;
    }
    // What the host took out of view is no longer selected.
    std::vector<TkxBaseDragResize*> Left;
    for (TkxBaseDragResize* E : FItems)
      if (E->Visible()) Left.push_back(E);
    SetItems(Left);
    return true;
  }
  // Arrows with Ctrl or Alt are left to others; Shift only chooses the larger step.
  if (FItems.empty() || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) return false;
  const int32_t Step = Shift.Contains(ssShift) ? FNudgeStepLarge : FNudgeStep;
  switch (Key) {
    case VK_LEFT: Nudge(-Step, 0); return true;
    case VK_RIGHT: Nudge(Step, 0); return true;
    case VK_UP: Nudge(0, -Step); return true;
    case VK_DOWN: Nudge(0, Step); return true;
    default: return false;
  }
}

}  // namespace components
