// The element's constraints: its settings, the constrained drag (every step computed
// from where the drag started and where the pointer is, kxConstraints.h), and the guide
// lines of snapping.
#include <utility>
#include <vector>

#include "components/kxBaseDragResize_p.h"

namespace components {

using namespace platform;

namespace {
// Returned by reference when the element has no options record, so that reading the handler or the
// guides does not create one.
const std::vector<TkxSnapGuide> kNoGuides;
const TkxBaseDragResize::TkxSnapEvent kNoSnapEvent;
}  // namespace

// Without a record the getters below answer the defaults. The setters compare through them first,
// so writing a default to a fresh element allocates nothing.
bool TkxBaseDragResize::KeepAspect() const { return FOptions && FOptions->KeepAspect; }
void TkxBaseDragResize::SetKeepAspect(bool V) {
  if (V != KeepAspect()) Options().KeepAspect = V;
}
bool TkxBaseDragResize::ShiftKeepsAspect() const { return FOptions && FOptions->ShiftKeepsAspect; }
void TkxBaseDragResize::SetShiftKeepsAspect(bool V) {
  if (V != ShiftKeepsAspect()) Options().ShiftKeepsAspect = V;
}
bool TkxBaseDragResize::AltResizesFromCentre() const { return FOptions && FOptions->AltResizesFromCentre; }
void TkxBaseDragResize::SetAltResizesFromCentre(bool V) {
  if (V != AltResizesFromCentre()) Options().AltResizesFromCentre = V;
}
bool TkxBaseDragResize::SnapToSiblings() const { return FOptions && FOptions->SnapToSiblings; }
void TkxBaseDragResize::SetSnapToSiblings(bool V) {
  if (V != SnapToSiblings()) Options().SnapToSiblings = V;
}
int32_t TkxBaseDragResize::SnapThreshold() const { return FOptions ? FOptions->SnapThreshold : 5; }
void TkxBaseDragResize::SetSnapThreshold(int32_t V) {
  // A negative threshold is stored as 0.
  if (V != SnapThreshold()) Options().SnapThreshold = std::max(0, V);
}
TColor TkxBaseDragResize::SnapGuideColor() const { return FOptions ? FOptions->SnapGuideColor : 0xFF00FF; }
void TkxBaseDragResize::SetSnapGuideColor(TColor V) {
  if (V == SnapGuideColor()) return;
  Options().SnapGuideColor = V;
  // Options() above has made the record, so FOptions is not null here. An entry stays null until
  // its first guide; ShowGuides gives a new line the current colour.
  for (TkxSnapGuideLine* L : FOptions->GuideLines)
    if (L) L->SetLineColor(V);
}
bool TkxBaseDragResize::DrawSnapGuides() const { return !FOptions || FOptions->DrawSnapGuides; }
void TkxBaseDragResize::SetDrawSnapGuides(bool V) {
  if (V != DrawSnapGuides()) Options().DrawSnapGuides = V;
}
const TkxBaseDragResize::TkxSnapEvent& TkxBaseDragResize::OnSnap() const {
  return FOptions ? FOptions->OnSnap : kNoSnapEvent;
}
void TkxBaseDragResize::SetOnSnap(TkxSnapEvent E) { Options().OnSnap = std::move(E); }
const std::vector<TkxSnapGuide>& TkxBaseDragResize::SnapGuides() const { return FOptions ? FOptions->Guides : kNoGuides; }

// The Shift and Alt settings count even while their key is up, so a key pressed in mid-drag finds
// the drag already running from its recorded start.
bool TkxBaseDragResize::Constrained() const {
  if (HasConstraints()) return true;
  return FOptions && (FOptions->KeepAspect || FOptions->ShiftKeepsAspect || FOptions->AltResizesFromCentre ||
                      FOptions->SnapToSiblings);
}

// Built anew for each drag step, so a modifier pressed or released on the way takes effect with
// the next step.
TkxConstraintSet TkxBaseDragResize::ConstraintSet(TShiftState Shift) const {
  TkxConstraintSet C;
  C.Grid = GridStep();
  if (HasConstraints()) {
    const TSizeConstraints& L = const_cast<TkxBaseDragResize*>(this)->Constraints();
    C.Limits = TkxSizeLimits{L.MinWidth(), L.MinHeight(), L.MaxWidth(), L.MaxHeight()};
  }
  if (!FOptions) return C;
  C.KeepAspect = FOptions->KeepAspect || (FOptions->ShiftKeepsAspect && Shift.Contains(ssShift));
  C.FromCentre = FOptions->AltResizesFromCentre && Shift.Contains(ssAlt);
  if (FOptions->SnapToSiblings && Parent()) {
    C.SnapThreshold = FOptions->SnapThreshold;
    // The edges and centre lines of every other visible element of the parent.
    for (TControl* Sibling : Parent()->GraphicControls()) {
      auto* E = dynamic_cast<TkxBaseDragResize*>(Sibling);
      if (!E || E == this || !E->Visible()) continue;
      // Normalised because a sibling's extent can be negative until its next paint turns it.
      AddSnapLines(C, NormalisedBounds(*E));
    }
  }
  return C;
}

TRect TkxBaseDragResize::NormalisedBounds(const TkxBaseDragResize& E) {
  TRect B = E.BoundsRect();
  if (B.Right < B.Left) std::swap(B.Left, B.Right);
  if (B.Bottom < B.Top) std::swap(B.Top, B.Bottom);
  return B;
}

// FCurrentX, FCurrentY and FGrabIndex must already describe the press, the point in parent
// coordinates, because ConstrainedDragTo subtracts it from such a point.
void TkxBaseDragResize::StartConstrainedDrag() {
  TOptions& O = Options();
  O.Dragging = true;
  const TRect B = NormalisedBounds(*this);
  O.Start = TExtent{B.Left, B.Top, B.Width(), B.Height()};
  O.StartPoint = TPoint{FCurrentX, FCurrentY};
  O.StartHandle = FGrabIndex;
  O.HolzStart = FInverseHolz;
  O.VertStart = FInverseVert;
  // The raw position, not the normalised one, since later steps compare it with Left() and Top().
  O.Placed = TPoint{Left(), Top()};
}

void TkxBaseDragResize::ConstrainedDragTo(TPoint Q, TShiftState Shift) {
  TOptions& O = *FOptions;
  // Something else moved the element meanwhile (a scroll box scrolled its children): the
  // start goes along, the pointer's start stays.
  if (Left() != O.Placed.X || Top() != O.Placed.Y) {
    // Placed at 100 but now found at 70, a start of 40 becomes 10; otherwise the next step would
    // undo the scroll.
    O.Start.Left = WrapAdd(O.Start.Left, WrapSub(Left(), O.Placed.X));
    O.Start.Top = WrapAdd(O.Start.Top, WrapSub(Top(), O.Placed.Y));
  }
  // The whole way since the press, not since the last step, so snapping and limits leave no error
  // that adds up.
  const TPoint Delta{WrapSub(Q.X, O.StartPoint.X), WrapSub(Q.Y, O.StartPoint.Y)};
  const TkxConstraintSet C = ConstraintSet(Shift);
  // FGrabIndex only tells a resize from a move. The calculation takes the handle first pressed, as
  // FGrabIndex may already be its mirror.
  if (FGrabIndex >= 0)
    ApplyConstrained(ConstrainedResize(O.StartHandle, O.Start, Delta, C), O.HolzStart, O.VertStart, O.StartHandle);
  else
    ApplyConstrained(ConstrainedMove(O.Start, Delta, C), O.HolzStart, O.VertStart, hiNone);
}

void TkxBaseDragResize::ApplyConstrained(const TkxConstrained& R, bool HolzStart, bool VertStart, int32_t Handle) {
  const TControlWatch Self(this);
  SetBounds(R.Bounds.Left, R.Bounds.Top, R.Bounds.Width, R.Bounds.Height);
  if (!Self.Alive()) return;
  if (IsHandle(Handle)) {
    // Turned inside out against the start: the flags toggle once for each way, and the
    // handle under the pointer is the mirror of the one pressed.
    const bool Holz = HolzStart != R.FlippedX, Vert = VertStart != R.FlippedY;
    if (Holz != FInverseHolz || Vert != FInverseVert) {
      FInverseHolz = Holz;
      FInverseVert = Vert;
      Invalidate();
    }
    // Handle 0 dragged past both opposite edges becomes 2, then 4.
    int32_t G = Handle;
    if (R.FlippedX) G = MirrorHorz(G);
    if (R.FlippedY) G = MirrorVert(G);
    // With no handle grabbed the index stays -1; setting it would turn a move into a resize.
    if (FGrabIndex >= 0) FGrabIndex = G;
  }
  // Read back after SetBounds, so that the next step does not take this one for a scroll.
  if (FOptions) FOptions->Placed = TPoint{Left(), Top()};
  ShowGuides(R.Guides);
}

// Unchanged guides end here, so OnSnap fires only on a change; an empty list hides the lines and
// is reported too.
void TkxBaseDragResize::ShowGuides(std::vector<TkxSnapGuide> Guides) {
  if (!FOptions || Guides == FOptions->Guides) return;
  FOptions->Guides = std::move(Guides);
  // The framework's own lines, one for each way, above everything in the parent.
  TWinControl* P = Parent();
  bool Shown[2] = {false, false};
  if (FOptions->DrawSnapGuides && P) {
    for (const TkxSnapGuide& G : FOptions->Guides) {
      const int I = G.Vertical ? 0 : 1;
      // Only the first guide of each direction is drawn; OnSnap receives them all.
      if (Shown[I]) continue;
      TkxSnapGuideLine*& L = FOptions->GuideLines[I];
      if (!L) {
        L = new TkxSnapGuideLine(this);
        L->SetLineColor(FOptions->SnapGuideColor);
        // Starts hidden so that the branch below raises it once it has been placed.
        L->SetVisible(false);
      }
      if (L->Parent() != P) L->SetParent(P);
      L->Place(G);
      if (!L->Visible()) {
        L->BringToFront();
        L->SetVisible(true);
      }
      Shown[I] = true;
    }
  }
  for (int I = 0; I < 2; ++I)
    if (!Shown[I] && FOptions->GuideLines[I]) FOptions->GuideLines[I]->SetVisible(false);
  if (FOptions->OnSnap) {
    // Copies, because the handler may replace itself, change the guides or destroy the element.
    // Nothing touches the element after the call.
    const TkxSnapEvent Handler = FOptions->OnSnap;
    const std::vector<TkxSnapGuide> Now = FOptions->Guides;
    Handler(this, Now);
  }
}

}  // namespace components
