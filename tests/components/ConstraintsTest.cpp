// Constraints on moves and resizes: each alone and in pairs through injected input, the
// fixed order they compose in, path independence over random pointer paths, limits that
// hold on the fastest drags with the anchor in place, and the snap guides.
#include <random>
#include <string>
#include <vector>

#include "components/kxConstraints.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

struct TResult {
  TRect Bounds;
  bool Holz, Vert;
  friend bool operator==(const TResult&, const TResult&) = default;
};

void PrintTo(const TResult& R, std::ostream* Os) {
  *Os << "(" << R.Bounds.Left << ", " << R.Bounds.Top << ", " << R.Bounds.Width() << ", " << R.Bounds.Height() << ")"
      << (R.Holz ? " h" : "") << (R.Vert ? " v" : "");
}

struct TSetup {
  bool KeepAspect = false;
  bool ShiftKeepsAspect = false;
  bool FromCentre = false;
  bool Snap = false;
  TkxSizeLimits Limits;
  TSetup Aspect() const { TSetup S = *this; S.KeepAspect = true; return S; }
  TSetup ShiftAspect() const { TSetup S = *this; S.ShiftKeepsAspect = true; return S; }
  TSetup Centre() const { TSetup S = *this; S.FromCentre = true; return S; }
  TSetup Snapping() const { TSetup S = *this; S.Snap = true; return S; }
  TSetup Limited(int32_t MinW, int32_t MinH, int32_t MaxW, int32_t MaxH) const {
    TSetup S = *this;
    S.Limits = TkxSizeLimits{MinW, MinH, MaxW, MaxH};
    return S;
  }
};
const TSetup None;

class Constraints : public ElementTest {
 protected:
  // The element (100, 100, 80, 60), selected, with a sibling at (300, 100, 60, 60).
  void SetUp() override {
    ElementTest::SetUp();
    E = Add(100, 100, 80, 60);
    Other = Add(300, 100, 60, 60);
    E->SetSelected(true);
    Paint();
  }
  void Apply(const TSetup& S) {
    E->SetKeepAspect(S.KeepAspect);
    E->SetShiftKeepsAspect(S.ShiftKeepsAspect);
    E->SetAltResizesFromCentre(S.FromCentre);
    E->SetSnapToSiblings(S.Snap);
    E->Constraints().SetMinWidth(S.Limits.MinWidth);
    E->Constraints().SetMinHeight(S.Limits.MinHeight);
    E->Constraints().SetMaxWidth(S.Limits.MaxWidth);
    E->Constraints().SetMaxHeight(S.Limits.MaxHeight);
  }
  TResult State() const { return {E->BoundsRect(), Probe::InverseHolz(*E), Probe::InverseVert(*E)}; }
  // The centre of handle I as it stands now.
  TPoint HandleCentre(int I) const {
    const TPoint G = Probe::Handle(*E, I)->BoundsRect().TopLeft();
    return {G.X + 4, G.Y + 4};
  }
  // Press at From, move along Path (relative to From), release at the last point; the
  // modifiers held throughout.
  void DragBy(TPoint From, const std::vector<TPoint>& Path, TShiftState Mods = {}) {
    HB().SetModifiers(Mods);
    PressP(From);
    for (TPoint D : Path) MoveP({From.X + D.X, From.Y + D.Y});
    const TPoint Last = Path.empty() ? TPoint{} : Path.back();
    ReleaseP({From.X + Last.X, From.Y + Last.Y});
    HB().SetModifiers({});
  }
  TkxBaseDragResize* E = nullptr;
  TkxBaseDragResize* Other = nullptr;
};

struct DragCase {
  const char* Name;
  TSetup Setup;
  int Handle;  // -1: the body
  TPoint Delta;
  TShiftState Mods;
  TResult Expected;
};

class ConstrainedDrags : public Constraints, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ConstrainedDrags, EndWhereTheConstraintsPutThem) {
  const DragCase& C = GetParam();
  Apply(C.Setup);
  const TPoint From = C.Handle < 0 ? TPoint{120, 120} : HandleCentre(C.Handle);
  DragBy(From, {{C.Delta.X / 2, C.Delta.Y / 2}, C.Delta}, C.Mods);
  EXPECT_EQ(State(), C.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstrainedDrags,
    ::testing::Values(
        // Size limits: the anchored edge stays, the extent stops at the limit.
        DragCase{"MaxWidthRight", None.Limited(0, 0, 100, 0), hiRight, {60, 0}, {}, {Bounds(100, 100, 100, 60), false, false}},
        DragCase{"MaxWidthLeftKeepsTheRightEdge", None.Limited(0, 0, 100, 0), hiLeft, {-60, 0}, {}, {Bounds(80, 100, 100, 60), false, false}},
        DragCase{"MinHeightTop", None.Limited(0, 40, 0, 0), hiTop, {0, 50}, {}, {Bounds(100, 120, 80, 40), false, false}},
        DragCase{"MinWidthPastTheOppositeEdge", None.Limited(30, 0, 0, 0), hiRight, {-90, 0}, {}, {Bounds(70, 100, 30, 60), true, false}},
        // Aspect 4:3: a corner follows the extent that grew more; an edge takes the other along.
        DragCase{"AspectCorner", None.Aspect(), hiBottomRight, {40, 0}, {}, {Bounds(100, 100, 120, 90), false, false}},
        DragCase{"AspectCornerTallerWins", None.Aspect(), hiBottomRight, {0, 30}, {}, {Bounds(100, 100, 120, 90), false, false}},
        DragCase{"AspectEdgeAboutTheCentre", None.Aspect(), hiRight, {40, 0}, {}, {Bounds(100, 85, 120, 90), false, false}},
        DragCase{"AspectPastTheOppositeCorner", None.Aspect(), hiBottomRight, {-160, -120}, {}, {Bounds(20, 40, 80, 60), true, true}},
        DragCase{"ShiftKeepsAspectWithShift", None.ShiftAspect(), hiBottomRight, {40, 0}, ssShift, {Bounds(100, 100, 120, 90), false, false}},
        DragCase{"ShiftKeepsAspectWithoutShift", None.ShiftAspect(), hiBottomRight, {40, 0}, {}, {Bounds(100, 100, 120, 60), false, false}},
        // From the centre, while Alt is held.
        DragCase{"FromCentreRight", None.Centre(), hiRight, {10, 0}, ssAlt, {Bounds(90, 100, 100, 60), false, false}},
        DragCase{"FromCentreCorner", None.Centre(), hiTopLeft, {-10, -5}, ssAlt, {Bounds(90, 95, 100, 70), false, false}},
        DragCase{"FromCentreWithoutAlt", None.Centre(), hiRight, {10, 0}, {}, {Bounds(100, 100, 90, 60), false, false}},
        // Snapping to the sibling's left edge (300), within 5 pixels.
        DragCase{"SnapResize", None.Snapping(), hiRight, {117, 0}, {}, {Bounds(100, 100, 200, 60), false, false}},
        DragCase{"SnapMoveRightEdge", None.Snapping(), -1, {118, 3}, {}, {Bounds(220, 100, 80, 60), false, false}},
        DragCase{"NoSnapBeyondTheThreshold", None.Snapping(), -1, {110, 0}, {}, {Bounds(210, 100, 80, 60), false, false}},
        // Pairs.
        DragCase{"AspectAndMaxWidth", None.Aspect().Limited(0, 0, 100, 0), hiBottomRight, {80, 0}, {}, {Bounds(100, 100, 100, 75), false, false}},
        DragCase{"AspectAndSnapKeepTheRatio", None.Aspect().Snapping(), hiBottomRight, {117, 0}, {}, {Bounds(100, 100, 200, 150), false, false}},
        DragCase{"FromCentreAndMaxWidth", None.Centre().Limited(0, 0, 100, 0), hiRight, {40, 0}, ssAlt, {Bounds(90, 100, 100, 60), false, false}},
        DragCase{"FromCentreAndAspect", None.Aspect().Centre(), hiRight, {20, 0}, ssAlt, {Bounds(80, 85, 120, 90), false, false}}),
    [](const ::testing::TestParamInfo<DragCase>& I) { return std::string(I.param.Name); });

// With any constraint on, where the pointer is decides: one jump or many steps.
TEST_F(Constraints, TheBoundsDependOnlyOnThePointerCoarseOrFine) {
  const std::vector<TSetup> Setups{
      None.Aspect(), None.Centre(), None.Snapping(), None.Limited(20, 15, 150, 120),
      None.Aspect().Snapping().Limited(10, 10, 200, 0)};
  std::mt19937 Rng(11);
  for (size_t S = 0; S < Setups.size(); ++S) {
    for (int Trial = 0; Trial < 12; ++Trial) {
      const int Handle = static_cast<int>(Rng() % 9) - 1;
      const TPoint End{int(Rng() % 301) - 150, int(Rng() % 241) - 120};
      const TShiftState Mods = Setups[S].FromCentre ? TShiftState(ssAlt) : TShiftState();
      std::vector<TPoint> Fine;
      // A wandering path through random points (past the opposite edge and back), then
      // one-pixel steps to the end.
      TPoint At{0, 0};
      for (int K = 0; K < 3; ++K) {
        const TPoint Via{int(Rng() % 301) - 150, int(Rng() % 241) - 120};
        while (At != Via) {
          At.X += (Via.X > At.X) - (Via.X < At.X);
          At.Y += (Via.Y > At.Y) - (Via.Y < At.Y);
          Fine.push_back(At);
        }
      }
      while (At != End) {
        At.X += (End.X > At.X) - (End.X < At.X);
        At.Y += (End.Y > At.Y) - (End.Y < At.Y);
        Fine.push_back(At);
      }
      auto Run = [&](const std::vector<TPoint>& Path) {
        E->SetBounds(100, 100, 80, 60);
        Probe::SetInverse(*E, false, false);
        Apply(Setups[S]);
        E->SetSelected(true);
        Paint();
        DragBy(Handle < 0 ? TPoint{120, 120} : HandleCentre(Handle), Path, Mods);
        return State();
      };
      const TResult Coarse = Run({End});
      const TResult Stepped = Run(Fine);
      EXPECT_EQ(Coarse, Stepped) << "setup " << S << " handle " << Handle << " to " << End.X << "," << End.Y;
    }
  }
}

TEST_F(Constraints, LimitsHoldOnTheFastestDragsAndTheAnchorStays) {
  Apply(None.Limited(20, 20, 120, 90));
  for (int Handle = 0; Handle < kHandleCount; ++Handle) {
    for (const TPoint Jump : {TPoint{3000, 2500}, TPoint{-3000, -2500}, TPoint{-75, -55}}) {
      E->SetBounds(100, 100, 80, 60);
      Probe::SetInverse(*E, false, false);
      E->SetSelected(true);
      Paint();
      const TRect Before = E->BoundsRect();
      const TPoint From = HandleCentre(Handle);
      HB().MouseMove(Win(), InForm(From));
      HB().MouseDown(Win(), InForm(From));
      HB().MouseMove(Win(), InForm({From.X + Jump.X, From.Y + Jump.Y}));
      Application->ProcessMessages();
      const TRect B = E->BoundsRect();
      EXPECT_GE(B.Width(), 20);
      EXPECT_LE(B.Width(), 120);
      EXPECT_GE(B.Height(), 20);
      EXPECT_LE(B.Height(), 90);
      // The edges the handle does not drag stay where they were, on one side or the
      // other of the element.
      const bool DragsLeft = Handle == hiTopLeft || Handle == hiLeft || Handle == hiBottomLeft;
      const bool DragsRight = Handle == hiTopRight || Handle == hiRight || Handle == hiBottomRight;
      const bool DragsTop = Handle <= hiTopRight;
      const bool DragsBottom = Handle >= hiBottomRight && Handle <= hiBottomLeft;
      if (DragsRight) {
        EXPECT_TRUE(B.Left == Before.Left || B.Right == Before.Left) << Handle;
      }
      if (DragsLeft) {
        EXPECT_TRUE(B.Right == Before.Right || B.Left == Before.Right) << Handle;
      }
      if (DragsBottom) {
        EXPECT_TRUE(B.Top == Before.Top || B.Bottom == Before.Top) << Handle;
      }
      if (DragsTop) {
        EXPECT_TRUE(B.Bottom == Before.Bottom || B.Top == Before.Bottom) << Handle;
      }
      if (!DragsLeft && !DragsRight) {
        EXPECT_EQ(std::pair(B.Left, B.Right), std::pair(Before.Left, Before.Right)) << Handle;
      }
      if (!DragsTop && !DragsBottom) {
        EXPECT_EQ(std::pair(B.Top, B.Bottom), std::pair(Before.Top, Before.Bottom)) << Handle;
      }
      HB().MouseUp(Win(), InForm({From.X + Jump.X, From.Y + Jump.Y}));
      Application->ProcessMessages();
    }
  }
}

TEST_F(Constraints, SetBoundsHonoursTheLimitsAsTheControlLayerDoes) {
  E->Constraints().SetMaxWidth(50);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 50, 60));  // applied at once
  E->SetBounds(10, 10, 500, 5);
  E->Constraints().SetMinHeight(20);
  EXPECT_EQ(E->BoundsRect(), Bounds(10, 10, 50, 20));
  // A copy is the limits alone; assigning limits applies them.
  TSizeConstraints Copy = E->Constraints();
  Copy.SetMaxWidth(30);
  EXPECT_EQ(E->BoundsRect(), Bounds(10, 10, 50, 20));
  EXPECT_EQ(E->Constraints().MaxWidth(), 50);
  E->Constraints() = Copy;
  EXPECT_EQ(E->BoundsRect(), Bounds(10, 10, 30, 20));
}

TEST_F(Constraints, KeyboardResizesAndNudgesGoThroughTheConstraints) {
  Apply(None.Snapping().Limited(0, 0, 90, 0));
  E->SetKeyboardEnabled(true);
  Form->SetActiveControl(Panel);
  Key(VK_RIGHT, ssCtrl + ssShift);  // +10 wide, but no wider than 90
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 90, 60));
  E->Constraints().SetMaxWidth(0);
  E->SetBounds(100, 100, 80, 60);
  // Nudged right: the right edge (180) comes within reach of the sibling's left (300)
  // only far away; a sibling line ahead within 5 pixels pulls the nudge onto it, and the
  // next nudge leaves it behind.
  Other->SetBounds(184, 300, 60, 60);
  Key(VK_RIGHT);
  EXPECT_EQ(E->Left(), 104);  // right edge onto 184
  Key(VK_RIGHT);
  EXPECT_EQ(E->Left(), 105);
}

TEST_F(Constraints, GuidesShowTheAlignmentAndVanishAtTheReleaseOrCancel) {
  Apply(None.Snapping());
  std::vector<size_t> Reported;
  E->SetOnSnap([&](TObject*, const std::vector<TkxSnapGuide>& G) { Reported.push_back(G.size()); });
  const TPoint From{120, 120};
  PressP(From);
  MoveP({From.X + 118, From.Y + 3});  // the right edge near the sibling's left edge
  ASSERT_EQ(E->SnapGuides().size(), 2u);  // x: edge to edge; y: top to top (100)
  const TkxSnapGuide V = E->SnapGuides()[0];
  EXPECT_TRUE(V.Vertical);
  EXPECT_EQ(V.Pos, 300);
  // Drawn over the parent, in the guide colour.
  EXPECT_EQ(PixelP({300, 130}), 0xFF00FFu);
  ReleaseP({From.X + 118, From.Y + 3});
  EXPECT_TRUE(E->SnapGuides().empty());
  EXPECT_NE(PixelP({300, 130}), 0xFF00FFu);
  EXPECT_EQ(Reported.back(), 0u);

  E->SetCancelOnEscape(true);
  PressP({230, 120});
  MoveP({232, 121});
  ASSERT_FALSE(E->SnapGuides().empty());
  HB().KeyDown(Win(), VK_ESCAPE);
  Application->ProcessMessages();
  EXPECT_TRUE(E->SnapGuides().empty());
  ReleaseP({232, 121});
}

TEST_F(Constraints, AGuideColourAndTheHostsOwnDrawing) {
  Apply(None.Snapping());
  E->SetSnapGuideColor(clRed);
  PressP({120, 120});
  MoveP({238, 123});
  EXPECT_EQ(PixelP({300, 130}), 0xFF0000u);
  ReleaseP({238, 123});
  E->SetDrawSnapGuides(false);
  PressP({220, 120});
  MoveP({221, 121});
  EXPECT_FALSE(E->SnapGuides().empty());   // still reported
  EXPECT_NE(PixelP({300, 130}), 0xFF0000u);  // but not drawn
  ReleaseP({221, 121});
}

// The pure pipeline: the order of the steps shows in how they combine.
TEST(ConstrainedResize, GridComesAfterSnapAndLimitsAfterTheGrid) {
  TkxConstraintSet C;
  C.Grid = 10;
  C.LinesX = {TkxSnapLine{203, 0, 100}};
  C.Limits.MaxWidth = 95;
  // The right edge pulled to 201 snaps to 203, the grid takes it to 200, the limit to
  // 195 (100 + 95), the left edge staying.
  const TkxConstrained R = ConstrainedResize(hiRight, TExtent{100, 0, 50, 40}, {51, 0}, C);
  EXPECT_EQ(R.Bounds, (TExtent{100, 0, 95, 40}));
  ASSERT_EQ(R.Guides.size(), 1u);
}

}  // namespace
}  // namespace components_test
