// Scaling controls by a ratio M / D: TControl (size limits and bounds) and TWinControl
// (children, itself, its font). Forms call it once when they are Scaled (CustomForm.cpp).
#include <vector>

#include "platform/Controls.h"
#include "platform/Geometry.h"

namespace platform {

namespace {

bool ScaleApplies(int32_t M, int32_t D) { return M != D && M > 0 && D > 0; }

// MulDiv over 64 bits, for an edge (Left + Width) that may not fit 32. |A| < 2^32 and
// M, D < 2^31 keep every step within 64 bits.
int64_t MulDiv64(int64_t A, int32_t M, int32_t D) { return (A * M + (A >= 0 ? D / 2 : -(D / 2))) / D; }

}  // namespace

void TControl::ChangeScale(int32_t M, int32_t D) {
  if (!ScaleApplies(M, D)) return;
  if (HasConstraints()) {
    // Written directly, before the bounds: a setter applies its limit at once, and a
    // scaled minimum would first stretch the unscaled size.
    TSizeConstraints& C = Constraints();
    C.FMinWidth = MulDiv(C.FMinWidth, M, D);
    C.FMinHeight = MulDiv(C.FMinHeight, M, D);
    C.FMaxWidth = MulDiv(C.FMaxWidth, M, D);
    C.FMaxHeight = MulDiv(C.FMaxHeight, M, D);
  }
  if (!FParent) {
    SetBounds(FLeft, FTop, MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
    return;
  }
  // The extents come from the exact edges, so that a left or top that saturates does
  // not turn the size with it.
  const int64_t L = MulDiv64(FLeft, M, D), T = MulDiv64(FTop, M, D);
  const int64_t R = MulDiv64(int64_t{FLeft} + FWidth, M, D), B = MulDiv64(int64_t{FTop} + FHeight, M, D);
  SetBounds(Clamp32(L), Clamp32(T), Clamp32(R - L), Clamp32(B - T));
}

void TWinControl::ChangeScale(int32_t M, int32_t D) {
  if (!ScaleApplies(M, D)) return;
  {
    // Aligned children are laid out once, at the end, in the scaled client area, not
    // again after each child against a client area not yet scaled.
    const TScopedValue<bool> Aligning(FAligning, true);
    // A copy: each child is scaled once, whatever its SetBounds does to the lists.
    std::vector<TControl*> Children(FControls);
    Children.insert(Children.end(), FWinControls.begin(), FWinControls.end());
    for (TControl* C : Children) C->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
    if (!Parent() || (FFont && !FParentFont)) {
      TFont& F = Font();
      F.SetHeight(MulDiv(F.Height(), M, D));
    }
  }
  Realign();
}

}  // namespace platform
