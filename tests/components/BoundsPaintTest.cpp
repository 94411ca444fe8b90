// The bounds rules, turning inside out at the paint, and the draw frame.
#include <climits>
#include <functional>
#include <string>

#include "support/ElementFixture.h"

namespace components_test {
namespace {

// Counts the passes through its SetBounds, and keeps what its DrawRoutine was given.
class TCountingElement : public TkxBaseDragResize {
 public:
  using TkxBaseDragResize::TkxBaseDragResize;
  // SetBounds is virtual, so a further pass that the base class makes from inside its own
  // SetBounds is counted here as well.
  int Passes = 0;
  int Draws = 0;
  TCanvas* LastCanvas = nullptr;
  // Starts at true, as LastOffset starts at (-1, -1), so that an expectation of no bitmap or of
  // offset (0, 0) fails if the drawing never ran.
  bool BitmapGiven = true;
  TPoint LastOffset{-1, -1};
  void SetBounds(int32_t L, int32_t T, int32_t W, int32_t H) override {
    ++Passes;
    TkxBaseDragResize::SetBounds(L, T, W, H);
  }
  void DrawRoutine(TCanvas* C, TGPBitmap* B, int32_t X, int32_t Y) override {
    ++Draws;
    LastCanvas = C;
    BitmapGiven = B != nullptr;
    LastOffset = {X, Y};
    TkxBaseDragResize::DrawRoutine(C, B, X, Y);
  }
};

// With no parent the minimum-size rule does not apply: a negative width and a zero height are
// kept, and one pass is enough.
TEST(BoundsWithoutParent, StoresExactlyWhatItIsGiven) {
  TCountingElement E(nullptr);
  E.Passes = 0;
  E.SetBounds(10, 20, -30, 0);
  EXPECT_EQ(E.BoundsRect(), Bounds(10, 20, -30, 0));
  EXPECT_EQ(E.Passes, 1);
}

TEST(BoundsWithoutParent, ExtremeValuesAreStoredWithoutOverflow) {
  TkxBaseDragResize E(nullptr);
  E.SetBounds(INT_MAX, INT_MIN, INT_MAX, INT_MIN);
  EXPECT_EQ(E.Left(), INT_MAX);
  EXPECT_EQ(E.Height(), INT_MIN);
}

// Both rectangles carry a size where TRect has its far corner: Right is the width and Bottom the
// height, which is why the test unpacks them through Bounds().
struct MinSizeCase {
  TRect Request;  // Left, Top, Width, Height
  TRect Stored;
};

class MinimumSize : public ElementTest, public ::testing::WithParamInterface<MinSizeCase> {};

TEST_P(MinimumSize, RaisesEmptySizesToOnePixelInASecondPass) {
  auto* E = Add<TCountingElement>(0, 0, 50, 50);
  // Adding the element sets bounds too; the reset leaves just the passes of the request below.
  E->Passes = 0;
  const TRect& R = GetParam().Request;
  E->SetBounds(R.Left, R.Top, R.Right, R.Bottom);
  const TRect& S = GetParam().Stored;
  EXPECT_EQ(E->BoundsRect(), Bounds(S.Left, S.Top, S.Right, S.Bottom));
  // One extra pass corrects both extents together: a request of -5 by -7 becomes 1 by 1 in two
  // passes, not three.
  EXPECT_EQ(E->Passes, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, MinimumSize,
                         ::testing::Values(MinSizeCase{{10, 20, 0, 50}, {10, 20, 1, 50}},
                                           MinSizeCase{{10, 20, -5, -7}, {10, 20, 1, 1}},
                                           MinSizeCase{{10, 20, 40, -3}, {10, 20, 40, 1}},
                                           MinSizeCase{{10, 20, 1, 0}, {10, 20, 1, 1}},
                                           MinSizeCase{{10, 20, INT_MIN, INT_MIN}, {10, 20, 1, 1}}));

// While the mouse operates, a negative extent is meaningful: it says the dragged edge has crossed
// the opposite one. It must survive until the paint turns it round, so no second pass raises it to
// 1.
TEST_F(ElementTest, MouseOperationLetsEmptySizesThrough) {
  auto* E = Add<TCountingElement>(0, 0, 50, 50);
  Probe::SetOperateMouse(*E, true);
  E->Passes = 0;
  E->SetBounds(100, 50, -40, 30);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 50, -40, 30));
  EXPECT_EQ(E->Passes, 1);
  Probe::SetOperateMouse(*E, false);
}

// Layout passes in a client area of 623 by 366, for elements stored during a mouse
// operation; the band shows whether the pass ran.
struct LayoutTestCase {
  const char* Name;
  TRect Bounds;  // Left, Top, Width, Height
  bool Runs;
};

class LayoutTest : public ElementTest, public ::testing::WithParamInterface<LayoutTestCase> {};

TEST_P(LayoutTest, SkipsOnlyWhenAllFourComparisonsFail) {
  Panel->SetBounds(kPanelAt.X, kPanelAt.Y, 623, 366);
  auto* E = Add(10, 10, 50, 50);
  E->SetSelected(true);
  // A seed that equals none of the table's rectangles, so the band can match the element only if
  // the layout pass moved it.
  E->RubberBand()->SetBounds(1, 2, 3, 4);
  // Without this flag SetBounds would raise the negative sizes in the table to 1, and the case
  // that skips the pass could not be set up.
  Probe::SetOperateMouse(*E, true);
  const TRect& R = GetParam().Bounds;
  E->SetBounds(R.Left, R.Top, R.Right, R.Bottom);
  Probe::SetOperateMouse(*E, false);
  EXPECT_EQ(E->RubberBand()->BoundsRect() == Bounds(R.Left, R.Top, R.Right, R.Bottom), GetParam().Runs);
}

// AllFail spans left 10 to right 60 and top 400 to bottom 400 - 450 = -50: its top is past the
// client height of 366 while its bottom is above zero. Each of the next four cases changes one
// edge, which is enough to make the pass run: top 100, bottom 390, right -40, left 700.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutTest,
    ::testing::Values(LayoutTestCase{"AllFail", {10, 400, 50, -450}, false},
                      LayoutTestCase{"TopInside", {10, 100, 50, -450}, true},
                      LayoutTestCase{"BottomBelowZero", {10, 400, 50, -10}, true},
                      LayoutTestCase{"RightLeftOfZero", {10, 400, -50, -450}, true},
                      LayoutTestCase{"LeftPastClient", {700, 400, 50, -450}, true},
                      LayoutTestCase{"PositiveHeightFarOutside", {700, 900, 50, 20}, true},
                      LayoutTestCase{"Extremes", {INT_MAX, INT_MAX, INT_MAX, INT_MIN}, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Paint repairs: seeded bounds and grab index, then one real paint cycle.
struct RepairCase {
  const char* Name;
  TRect Bounds;  // Left, Top, Width, Height, stored during a mouse operation
  // Decides whether the grab index is remapped. The same flip in both directions turns index 4
  // into 0 when selected and leaves it at 4 when not; bounds and flags are repaired either way.
  bool Selected;
  // Handles count clockwise from the top left: 0 top left, 2 top right, 4 bottom right, 6 bottom
  // left, with the edge handles between them. -1 means no handle is held, and it stays -1 through
  // a repair.
  int32_t GrabIndex;
  TRect Painted;
  bool Holz, Vert;
  int32_t GrabAfter;
};

class PaintRepair : public ElementTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(PaintRepair, TurnsNegativeExtentsPositiveAndRemapsTheGrab) {
  const RepairCase& C = GetParam();
  auto* E = Add(0, 0, 10, 10);
  Probe::SetSelectedField(*E, C.Selected);
  // Stays on until after the paint. With it off, SetBounds would raise the negative extents to 1
  // and leave nothing to turn round.
  Probe::SetOperateMouse(*E, true);
  E->SetBounds(C.Bounds.Left, C.Bounds.Top, C.Bounds.Right, C.Bounds.Bottom);
  Probe::SetGrabIndex(*E, C.GrabIndex);
  E->Invalidate();
  Paint();
  EXPECT_EQ(E->BoundsRect(), Bounds(C.Painted.Left, C.Painted.Top, C.Painted.Right, C.Painted.Bottom));
  EXPECT_EQ(Probe::InverseHolz(*E), C.Holz);
  EXPECT_EQ(Probe::InverseVert(*E), C.Vert);
  EXPECT_EQ(Probe::GrabIndex(*E), C.GrabAfter);
  Probe::SetOperateMouse(*E, false);
}

// In "Both", 100 - 40 gives left 60 and 50 - 30 gives top 20, with the extents made positive. The
// grab index takes both mirrors: 4 (bottom right) goes to 6 (bottom left) across the width, then
// to 0 (top left) across the height.
INSTANTIATE_TEST_SUITE_P(
    Table, PaintRepair,
    ::testing::Values(
        RepairCase{"Horizontal", {100, 50, -40, 30}, true, 3, {60, 50, 40, 30}, true, false, 7},
        RepairCase{"Vertical", {100, 50, 40, -30}, true, 4, {100, 20, 40, 30}, false, true, 2},
        RepairCase{"Both", {100, 50, -40, -30}, true, 4, {60, 20, 40, 30}, true, true, 0},
        RepairCase{"Unselected", {100, 50, -40, -30}, false, 4, {60, 20, 40, 30}, true, true, 4},
        RepairCase{"NoGrab", {100, 50, -40, -30}, true, -1, {60, 20, 40, 30}, true, true, -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The layer never paints a control of empty area, so these run the paint directly.
TEST_F(ElementTest, ZeroExtentIsNotFlipped) {
  auto* E = Add(0, 0, 10, 10);
  Probe::SetSelectedField(*E, true);
  Probe::SetOperateMouse(*E, true);
  E->SetBounds(100, 50, 0, 30);
  Probe::SetGrabIndex(*E, 3);
  Probe::Paint(*E);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 50, 0, 30));
  EXPECT_FALSE(Probe::InverseHolz(*E));
  EXPECT_EQ(Probe::GrabIndex(*E), 3);
  // Just the negative width turns: the left becomes 100 - 40 = 60 and index 0 moves to its mirror,
  // 2. The zero height is neither flipped nor raised to 1, as the mouse operation is still on.
  E->SetBounds(100, 50, -40, 0);
  Probe::SetGrabIndex(*E, 0);
  Probe::Paint(*E);
  EXPECT_EQ(E->BoundsRect(), Bounds(60, 50, 40, 0));
  EXPECT_TRUE(Probe::InverseHolz(*E));
  EXPECT_FALSE(Probe::InverseVert(*E));
  EXPECT_EQ(Probe::GrabIndex(*E), 2);
  Probe::SetOperateMouse(*E, false);
}

TEST_F(ElementTest, EveryGrabIndexRemapsToItsMirror) {
  // Indexed by the handle before the flip. The handles on the mirror axis map to themselves: 1 and
  // 5 here, 3 and 7 in the vertical table.
  const int32_t Horz[8] = {2, 1, 0, 7, 6, 5, 4, 3};
  const int32_t Vert[8] = {6, 5, 4, 3, 2, 1, 0, 7};
  auto* E = Add(0, 0, 10, 10);
  Probe::SetSelectedField(*E, true);
  Probe::SetOperateMouse(*E, true);
  // Each round repairs the width once and the height once, and a repair toggles the flag of its
  // axis. Eight toggles are an even number, so both flags end up false.
  for (int32_t I = 0; I < 8; ++I) {
    E->SetBounds(100, 100, -40, 30);
    Probe::SetGrabIndex(*E, I);
    Paint();
    EXPECT_EQ(Probe::GrabIndex(*E), Horz[I]) << I;
    E->SetBounds(100, 100, 40, -30);
    Probe::SetGrabIndex(*E, I);
    Paint();
    EXPECT_EQ(Probe::GrabIndex(*E), Vert[I]) << I;
  }
  // Two repairs each way: the flags are back where they started.
  EXPECT_FALSE(Probe::InverseHolz(*E));
  EXPECT_FALSE(Probe::InverseVert(*E));
  Probe::SetOperateMouse(*E, false);
}

TEST_F(ElementTest, BothNegativeOutsideAMouseOperationRepairsOnlyTheWidth) {
  // Stored before the element had a parent.
  auto* E = new TkxBaseDragResize(Form);
  E->SetBounds(100, 100, -40, -30);
  E->SetParent(Panel);
  E->Invalidate();
  Paint();
  // The width is mirrored to left 100 - 40 = 60. The height ends at 1 with its flag unset, because
  // outside a mouse operation the minimum-size rule raises the -30 before it can be turned into
  // 30.
  EXPECT_EQ(E->BoundsRect(), Bounds(60, 100, 40, 1));
  EXPECT_TRUE(Probe::InverseHolz(*E));
  EXPECT_FALSE(Probe::InverseVert(*E));
}

TEST_F(ElementTest, PaintLaysOutAndDrawsThroughTheVirtualSlot) {
  auto* E = Add<TCountingElement>(100, 100, 80, 60);
  // Sets the field alone; the band's visibility checked below has to come from the paint.
  Probe::SetSelectedField(*E, true);
  E->Invalidate();
  Paint();
  EXPECT_TRUE(E->RubberBand()->Visible());
  EXPECT_GE(E->Draws, 1);
  EXPECT_EQ(E->LastCanvas, E->Canvas());
  EXPECT_FALSE(E->BitmapGiven);
  EXPECT_EQ(E->LastOffset, Point(0, 0));
}

// The negative extents stay and nothing is drawn: neither the repair nor the drawing happens
// without a parent.
TEST(PaintWithoutParent, DoesNothing) {
  TCountingElement E(nullptr);
  E.SetBounds(0, 0, -5, -5);
  Probe::Paint(E);
  EXPECT_EQ(E.BoundsRect(), Bounds(0, 0, -5, -5));
  EXPECT_EQ(E.Draws, 0);
}

struct FrameCase {
  const char* Name;
  bool InverseDisp, Holz, Vert;
  // The expected frame is directed: on a mirrored axis L exceeds R, or T exceeds B, and W or H is
  // negative.
  int32_t L, T, R, B, W, H;
};

class DrawFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DrawFrame, FollowsTheMirroringOnlyWhileInverseDispIsOn) {
  const FrameCase& C = GetParam();
  TkxBaseDragResize E(nullptr);
  E.SetBounds(0, 0, 100, 60);
  E.SetInverseDisp(C.InverseDisp);
  Probe::SetInverse(E, C.Holz, C.Vert);
  // The offset moves the whole frame. For a width of 100 at offset 5 the plain frame runs from 5
  // to 105; mirrored it runs from 105 to 5, with a width of -100. With InverseDisp off the flags
  // have no effect.
  E.DrawRoutine(E.Canvas(), nullptr, 5, 7);
  EXPECT_EQ(E.DrawLeft(), C.L);
  EXPECT_EQ(E.DrawTop(), C.T);
  EXPECT_EQ(E.DrawRight(), C.R);
  EXPECT_EQ(E.DrawBottom(), C.B);
  EXPECT_EQ(E.DrawWidth(), C.W);
  EXPECT_EQ(E.DrawHeight(), C.H);
  EXPECT_EQ(E.DrawRect(), Rect(C.L, C.T, C.R, C.B));
  // A bitmap alone is a target too.
  TGPBitmap Bitmap;
  // A fresh element, so its frame cannot be left over from the canvas draw above.
  TkxBaseDragResize F(nullptr);
  F.SetBounds(0, 0, 100, 60);
  F.SetInverseDisp(C.InverseDisp);
  Probe::SetInverse(F, C.Holz, C.Vert);
  F.DrawRoutine(nullptr, &Bitmap, 5, 7);
  EXPECT_EQ(F.DrawRect(), E.DrawRect());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawFrame,
    ::testing::Values(FrameCase{"Both", true, true, true, 105, 67, 5, 7, -100, -60},
                      FrameCase{"Horizontal", true, true, false, 105, 7, 5, 67, -100, 60},
                      FrameCase{"Vertical", true, false, true, 5, 67, 105, 7, 100, -60},
                      FrameCase{"Plain", true, false, false, 5, 7, 105, 67, 100, 60},
                      FrameCase{"OffWithFlags", false, true, true, 5, 7, 105, 67, 100, 60},
                      FrameCase{"OffPlain", false, false, false, 5, 7, 105, 67, 100, 60}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(DrawFrameTargets, BothNullLeaveTheFrameAsItWas) {
  TkxBaseDragResize E(nullptr);
  E.SetBounds(0, 0, 100, 60);
  E.DrawRoutine(E.Canvas(), nullptr, 5, 7);
  const TRect Before = E.DrawRect();
  // The new size would show up as 30 by 20 if a draw without a target still recomputed the frame.
  E.SetBounds(0, 0, 30, 20);
  E.DrawRoutine(nullptr, nullptr, 0, 0);
  EXPECT_EQ(E.DrawRect(), Before);
  EXPECT_EQ(E.DrawWidth(), 100);
  EXPECT_EQ(E.DrawHeight(), 60);
}

TEST(DrawFrameTargets, ExtremeBoundsAndOffsetsWrapWithoutOverflow) {
  TkxBaseDragResize E(nullptr);
  E.SetBounds(0, 0, INT_MIN, INT_MAX);
  E.SetInverseDisp(true);
  Probe::SetInverse(E, true, true);
  E.DrawRoutine(E.Canvas(), nullptr, INT_MAX, INT_MIN);
  EXPECT_EQ(E.DrawWidth(), INT_MIN);  // -INT_MIN wraps to itself
  // Unlike INT_MIN, INT_MAX has an exact negative, so this extent does not wrap.
  EXPECT_EQ(E.DrawHeight(), -INT_MAX);
}

TEST_F(ElementTest, ResetInverseDispGivesAPlainFrameAtTheNextPaint) {
  auto* E = Add(100, 100, 80, 60);
  E->SetInverseDisp(true);
  Probe::SetInverse(*E, true, true);
  E->Invalidate();
  Paint();
  EXPECT_EQ(E->DrawWidth(), -80);
  Settle();
  // The reset clears the mirror flags but keeps InverseDisp on and marks nothing dirty, so the
  // plain frame appears only once the caller invalidates the element.
  E->ResetInverseDisp();
  EXPECT_FALSE(Form->HasDirty());
  EXPECT_TRUE(E->InverseDisp());
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  E->Invalidate();
  Paint();
  EXPECT_EQ(E->DrawRect(), Rect(0, 0, 80, 60));
}

TEST_F(ElementTest, DragAcrossBothEdgesMirrorsTheFrameAndGoesOnWithTheOppositeHandle) {
  auto* E = Add(100, 100, 80, 60);
  E->SetInverseDisp(true);
  E->SetSelected(true);
  Paint();
  PressP({180, 160});  // handle 4
  ASSERT_EQ(Probe::GrabIndex(*E), 4);
  // Dragging the bottom right corner to (60, 70) gives 60 - 100 = -40 by 70 - 100 = -30. The paint
  // turns that into (60, 70, 40, 30), and the grab passes from handle 4 to 0.
  MoveP({60, 70});
  EXPECT_EQ(E->BoundsRect(), Bounds(60, 70, 40, 30));
  EXPECT_EQ(Probe::GrabIndex(*E), 0);
  EXPECT_EQ(E->DrawRect(), Rect(40, 30, 0, 0));
  // Handle 0 now lies under the pointer; handle 4 keeps the capture and drives it.
  EXPECT_EQ(Probe::Handle(*E, 0)->BoundsRect(), Bounds(56, 66, 8, 8));
  // As the grab is now the top left, the corner at (100, 100) is the anchor: the width is 100 - 50
  // = 50 and the height 100 - 60 = 40.
  MoveP({50, 60});
  EXPECT_EQ(E->BoundsRect(), Bounds(50, 60, 50, 40));
  ReleaseP({50, 60});
  EXPECT_EQ(E->BoundsRect(), Bounds(50, 60, 50, 40));
  EXPECT_EQ(E->DrawRect(), Rect(50, 40, 0, 0));
}

// A shape whose drawing moves, hides, restacks and destroys other controls.
class TMischief : public TkxBaseDragResize {
 public:
  using TkxBaseDragResize::TkxBaseDragResize;
  // Runs within the next DrawRoutine after it is set, and then not again until it is set anew.
  std::function<void()> Once;
  void DrawRoutine(TCanvas* C, TGPBitmap* B, int32_t X, int32_t Y) override {
    TkxBaseDragResize::DrawRoutine(C, B, X, Y);
    // Taken out before the call, so a draw that the action itself sets off finds nothing to run.
    // The explicit null is needed because a moved-from std::function has an unspecified state.
    if (auto F = std::move(Once)) {
      Once = nullptr;
      F();
    }
  }
};

TEST_F(ElementTest, PaintCycleToleratesChangesMadeWhileItRuns) {
  auto* Mover = new TShape(Form);
  Mover->SetParent(Panel);
  Mover->SetBounds(300, 300, 20, 20);
  Mover->Brush().SetColor(clRed);
  auto* Hidden = new TShape(Form);
  Hidden->SetParent(Panel);
  Hidden->SetBounds(350, 300, 20, 20);
  auto* Doomed = new TShape(Form);
  Doomed->SetParent(Panel);
  Doomed->SetBounds(400, 300, 20, 20);
  auto* E = Add<TMischief>(100, 100, 80, 60);
  E->SetSelected(true);
  Paint();
  // Captures the test's locals by reference, which is sound because the Paint() below runs it
  // while they are still in scope.
  E->Once = [&] {
    Mover->SetBounds(10, 300, 20, 20);
    Hidden->SetVisible(false);
    E->SendToBack(Mover);
    delete Doomed;
    E->BringToFront();
  };
  // Puts the shapes in the same cycle as the element, so the changes hit controls that this cycle
  // is dealing with.
  Panel->Invalidate();
  Paint();
  // An empty Once proves that the action ran during the paint.
  EXPECT_FALSE(E->Once);
  // What the paint made dirty is painted by the next cycle.
  Paint();
  EXPECT_FALSE(Form->HasDirty());
  // The middle of the red shape at its new place; the next three pixels are the middles of the
  // places left by the moved, the hidden and the destroyed shape.
  EXPECT_EQ(PixelP({20, 310}), 0xFF0000u);
  EXPECT_EQ(PixelP({310, 310}), PanelRGB());
  EXPECT_EQ(PixelP({360, 310}), PanelRGB());
  EXPECT_EQ(PixelP({410, 310}), PanelRGB());
  // BringToFront has to bring the handles along, leaving the last of them at the end of the list.
  EXPECT_EQ(Panel->GraphicControls().back(), Probe::Handle(*E, 7));
}

}  // namespace
}  // namespace components_test
