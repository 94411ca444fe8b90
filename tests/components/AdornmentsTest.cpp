// The rubber band and grab handles: creation at the first parenting, the notice, grab
// points, layout, hit tests, forwarding to the element and their pixels.
#include <string>
#include <utility>
#include <vector>

#include "support/ElementFixture.h"

namespace components_test {
namespace {

class Adornments : public ElementTest {};

TEST_F(Adornments, NoParentCreatesAndPostsNothing) {
  auto* E = new TkxBaseDragResize(Form);
  E->SetParent(nullptr);
  EXPECT_EQ(E->RubberBand(), nullptr);
  EXPECT_EQ(Form->ComponentCount(), 2);  // the panel and the element
  Paint();
  EXPECT_TRUE(Panel->Notices.empty());
}

TEST_F(Adornments, FirstParentingAppendsBandAndHandlesHiddenInOrder) {
  auto* Other = new TPanel(Form);
  Other->SetParent(Panel);
  auto* E = new TkxBaseDragResize(Form);
  E->SetParent(Panel);
  const auto& List = Panel->GraphicControls();
  ASSERT_EQ(List.size(), 10u);
  EXPECT_EQ(List[0], E);
  EXPECT_EQ(List[1], E->RubberBand());
  for (int I = 0; I < 8; ++I) EXPECT_EQ(List[static_cast<size_t>(I) + 2], Probe::Handle(*E, I)) << I;
  for (size_t I = 1; I < List.size(); ++I) {
    EXPECT_FALSE(List[I]->Visible());
    EXPECT_EQ(List[I]->Owner(), E);
  }
  EXPECT_EQ(E->ComponentCount(), 9);
}

TEST_F(Adornments, AppearanceAndCursorsOfTheNewAdornments) {
  auto* E = Add(100, 100, 80, 60);
  TkxBaseRubberBand* Band = E->RubberBand();
  EXPECT_EQ(Band->Brush().Style(), bsClear);
  EXPECT_EQ(Band->Pen().Color(), clBlack);
  EXPECT_EQ(Band->Pen().Width(), 1);
  EXPECT_EQ(Band->Pen().Style(), psDot);
  EXPECT_EQ(Band->Shape(), stRectangle);
  const TCursor Cursors[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
  for (int I = 0; I < 8; ++I) {
    TkxBaseGrabHandle* H = Probe::Handle(*E, I);
    EXPECT_EQ(H->Cursor(), Cursors[I]) << I;
    EXPECT_EQ(H->Width(), 8);
    EXPECT_EQ(H->Height(), 8);
    EXPECT_EQ(H->Brush().Style(), bsSolid);
    EXPECT_EQ(H->Brush().Color(), clWhite);
    EXPECT_EQ(H->Pen().Color(), clBlack);
    EXPECT_EQ(H->Pen().Width(), 2);
    EXPECT_EQ(H->Pen().Style(), psSolid);
  }
}

// The layout pass of an unselected element skips adornments it knows are hidden; one
// shown by other code must still be hidden by the next pass.
TEST_F(Adornments, AdornmentShownByOtherCodeIsHiddenByTheNextLayoutPass) {
  auto* E = Add(10, 20, 100, 50);
  Paint();
  E->RubberBand()->SetVisible(true);
  Probe::Handle(*E, 4)->SetVisible(true);
  E->SetBounds(11, 20, 100, 50);
  EXPECT_FALSE(E->RubberBand()->Visible());
  EXPECT_FALSE(Probe::Handle(*E, 4)->Visible());
  E->SetMoveOnly(true);
  E->SetMoveOnly(false);  // shows all eight handles where they stood
  EXPECT_TRUE(Probe::Handle(*E, 0)->Visible());
  Paint();  // the unselected element's pass hides them again
  for (int I = 0; I < 8; ++I) EXPECT_FALSE(Probe::Handle(*E, I)->Visible()) << I;
}

TEST_F(Adornments, SameParentTwiceMakesOneSetAndOneNotice) {
  auto* E = new TkxBaseDragResize(Form);
  E->SetParent(Panel);
  E->SetParent(Panel);
  EXPECT_EQ(Panel->GraphicControls().size(), 10u);
  Paint();
  EXPECT_EQ(Panel->Notices.size(), 1u);
}

TEST_F(Adornments, NoticeGoesToFirstParentOnceWithElementAsWParam) {
  auto* Second = new TRecordingPanel(Form);
  Second->SetParent(Form);
  auto* E = new TkxBaseDragResize(Form);
  E->SetParent(Panel);
  // Queued, not sent: nothing has arrived before the queue's turn.
  EXPECT_TRUE(Panel->Notices.empty());
  Paint();
  ASSERT_EQ(Panel->Notices.size(), 1u);
  EXPECT_EQ(Panel->Notices[0].WParam, reinterpret_cast<WPARAM>(static_cast<TkxBaseDragResize*>(E)));
  EXPECT_EQ(Panel->Notices[0].LParam, 0);
  // A later parent gets neither notice nor adornments; the adornments stay behind.
  TkxBaseRubberBand* Band = E->RubberBand();
  E->SetParent(Second);
  Paint();
  EXPECT_TRUE(Second->Notices.empty());
  EXPECT_EQ(Panel->Notices.size(), 1u);
  EXPECT_EQ(E->RubberBand(), Band);
  EXPECT_EQ(Band->Parent(), Panel);
  EXPECT_EQ(Second->GraphicControls().size(), 1u);
}

TEST_F(Adornments, ScrollBoxParentIsRecordedWithItsAutoScroll) {
  auto* Box = new TScrollBox(Form);
  Box->SetParent(Form);
  Box->SetAutoScroll(false);
  auto* OnBox = Add(0, 0, 50, 50, Box);
  EXPECT_TRUE(Probe::ParentIsScrBox(*OnBox));
  EXPECT_FALSE(Probe::ParentAutoScr(*OnBox));
  auto* Box2 = new TScrollBox(Form);
  Box2->SetParent(Form);
  auto* OnBox2 = Add(0, 0, 50, 50, Box2);
  EXPECT_TRUE(Probe::ParentAutoScr(*OnBox2));
  auto* OnPanel = Add(0, 0, 50, 50);
  EXPECT_FALSE(Probe::ParentIsScrBox(*OnPanel));
  auto* OnForm = Add(0, 0, 50, 50, Form);
  EXPECT_FALSE(Probe::ParentIsScrBox(*OnForm));
}

struct GrabPointCase {
  const char* Name;
  TRect Bounds;  // the element's bounds as Left, Top, Width, Height
  int32_t HandleSize;
  std::array<TPoint, 8> Expected;
};

class GrabPoints : public ElementTest, public ::testing::WithParamInterface<GrabPointCase> {};

TEST_P(GrabPoints, FollowTheNumberingWithTruncatingHalves) {
  const GrabPointCase& C = GetParam();
  TkxBaseDragResize E(nullptr);
  E.SetGrabHandleSize(C.HandleSize);
  Probe::CalcGrabPoints(E, Bounds(C.Bounds.Left, C.Bounds.Top, C.Bounds.Right, C.Bounds.Bottom));
  for (int I = 0; I < 8; ++I)
    EXPECT_EQ(Probe::GrabPoints(E)[static_cast<size_t>(I)], C.Expected[static_cast<size_t>(I)]) << "handle " << I;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GrabPoints,
    ::testing::Values(
        GrabPointCase{"Size8", {10, 20, 100, 50}, 8,
                      {{{6, 16}, {56, 16}, {106, 16}, {106, 41}, {106, 66}, {56, 66}, {6, 66}, {6, 41}}}},
        // h = 7 div 2 = 3.
        GrabPointCase{"Size7", {10, 20, 100, 50}, 7,
                      {{{7, 17}, {57, 17}, {107, 17}, {107, 42}, {107, 67}, {57, 67}, {7, 67}, {7, 42}}}},
        // MX = 10 + 101 div 2 = 60.
        GrabPointCase{"Width101", {10, 20, 101, 50}, 8,
                      {{{6, 16}, {56, 16}, {107, 16}, {107, 41}, {107, 66}, {56, 66}, {6, 66}, {6, 41}}}},
        // MX = 100 + (-5) div 2 = 98: the right-hand handles lie left of the left-hand ones.
        GrabPointCase{"WidthMinus5", {100, 20, -5, 50}, 8,
                      {{{96, 16}, {94, 16}, {91, 16}, {91, 41}, {91, 66}, {94, 66}, {96, 66}, {96, 41}}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Adornments, LayoutPlacesHandlesOnTheGrabPoints) {
  auto* E = Add(10, 20, 100, 50);
  E->SetSelected(true);
  const TPoint Expected[8] = {{6, 16}, {56, 16}, {106, 16}, {106, 41}, {106, 66}, {56, 66}, {6, 66}, {6, 41}};
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Probe::Handle(*E, I)->BoundsRect(), Bounds(Expected[I].X, Expected[I].Y, 8, 8));
  EXPECT_EQ(E->RubberBand()->BoundsRect(), Bounds(10, 20, 100, 50));
}

struct LayoutCase {
  const char* Name;
  bool Selected, Visible, DispOnly, MoveOnly;
  int Mode;  // 0 none, 1 corner, 2 horizontal, 3 vertical
  bool BandShown;
  bool BandPlaced;     // the band took the element's bounds
  bool HandlesPlaced;  // the handles moved to the grab points
  std::vector<int> Shown;
};

class Layout : public ElementTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, ShowsWhatSelectionModesAndVisibilityAllow) {
  const LayoutCase& C = GetParam();
  auto* E = Add(100, 100, 80, 60);
  // Put everything aside, then set the state and run one layout pass.
  E->RubberBand()->SetBounds(0, 0, 1, 1);
  for (int I = 0; I < 8; ++I) Probe::Handle(*E, I)->SetBounds(0, 0, 8, 8);
  E->SetVisible(C.Visible);
  E->SetDispOnly(C.DispOnly);
  if (C.Mode == 1) E->SetGrabCornerOnly(true);
  if (C.Mode == 2) E->SetGrabHorzOnly(true);
  if (C.Mode == 3) E->SetGrabVertOnly(true);
  Probe::SetSelectedField(*E, C.Selected);
  if (C.MoveOnly) E->SetMoveOnly(true);
  E->SetLeft(101);  // one layout pass through the bounds override
  EXPECT_EQ(E->RubberBand()->Visible(), C.BandShown);
  EXPECT_EQ(E->RubberBand()->BoundsRect() == Bounds(101, 100, 80, 60), C.BandPlaced);
  EXPECT_EQ(Probe::Handle(*E, 4)->BoundsRect() == Bounds(177, 156, 8, 8), C.HandlesPlaced);
  EXPECT_EQ(ShownHandles(*E), C.Shown);
}

const std::vector<int> kAll{0, 1, 2, 3, 4, 5, 6, 7};

INSTANTIATE_TEST_SUITE_P(
    Table, Layout,
    ::testing::Values(
        LayoutCase{"Unselected", false, true, false, false, 0, false, false, false, {}},
        LayoutCase{"UnselectedCorner", false, true, false, false, 1, false, false, false, {}},
        LayoutCase{"UnselectedMoveOnly", false, true, false, true, 0, false, false, false, {}},
        LayoutCase{"Selected", true, true, false, false, 0, true, true, true, kAll},
        LayoutCase{"Hidden", true, false, false, false, 0, false, true, true, {}},
        LayoutCase{"DispOnly", true, true, true, false, 0, false, true, true, {}},
        LayoutCase{"MoveOnly", true, true, false, true, 0, true, true, false, {}},
        LayoutCase{"CornerOnly", true, true, false, false, 1, true, true, true, {0, 2, 4, 6}},
        LayoutCase{"HorzOnly", true, true, false, false, 2, true, true, true, {3, 7}},
        LayoutCase{"VertOnly", true, true, false, false, 3, true, true, true, {1, 5}},
        LayoutCase{"HiddenCornerOnly", true, false, false, false, 1, false, true, true, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Adornments, HidingASelectedElementHidesItsAdornmentsAndShowingBringsThemBack) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  E->SetVisible(false);
  EXPECT_FALSE(E->RubberBand()->Visible());
  EXPECT_TRUE(ShownHandles(*E).empty());
  E->SetVisible(true);
  EXPECT_TRUE(E->RubberBand()->Visible());
  EXPECT_EQ(ShownHandles(*E), kAll);
}

TEST_F(Adornments, BandNeverTakesTheMouseNorThePointerShape) {
  auto* E = Add(100, 100, 80, 60);
  int Downs = 0;
  E->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++Downs; });
  E->SetSelected(true);
  Paint();
  // (100, 110) lies on the band's left line, above the element's left column, clear of
  // the handles.
  MoveP({100, 110});
  EXPECT_EQ(HB().PointerShape(), crSizeAll);
  PressP({100, 110});
  EXPECT_EQ(Downs, 1);
  ReleaseP({100, 110});
  // Where nothing lies below the band, the panel's default pointer shows.
  E->RubberBand()->SetBounds(300, 300, 50, 50);
  MoveP({300, 320});
  EXPECT_EQ(HB().PointerShape(), crDefault);
}

TEST_F(Adornments, HandleForwardsItsPressInParentCoordinates) {
  auto* E = Add<TRecordingElement>(54, 44, 80, 60);
  E->SetSelected(true);
  Paint();
  ASSERT_EQ(Probe::Handle(*E, 0)->BoundsRect().TopLeft(), Point(50, 40));
  HB().SetModifiers(ssShift);
  PressP({53, 42});
  ASSERT_EQ(E->Downs.size(), 1u);
  EXPECT_EQ(E->Downs[0].Button, mbLeft);
  EXPECT_EQ(E->Downs[0].P, Point(53, 42));
  EXPECT_TRUE(E->Downs[0].Shift.Contains(ssShift));
  MoveP({60, 45});
  ASSERT_FALSE(E->Moves.empty());
  EXPECT_EQ(E->Moves.back().P, Point(60, 45));
  ReleaseP({60, 45});
  ASSERT_EQ(E->Ups.size(), 1u);
  EXPECT_EQ(E->Ups[0].P, Point(60, 45));
}

TEST_F(Adornments, HandleOfUnselectedElementKeepsItsPress) {
  auto* E = Add<TRecordingElement>(54, 44, 80, 60);
  E->SetSelected(true);
  E->SetSelected(false);
  // Turning MoveOnly off shows the handles where they last stood, unselected as it is.
  E->SetMoveOnly(true);
  E->SetMoveOnly(false);
  TkxBaseGrabHandle* H = Probe::Handle(*E, 0);
  ASSERT_TRUE(H->Visible());
  int HandleDowns = 0;
  H->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++HandleDowns; });
  // Deliver before any repaint hides the handles again.
  HB().MouseMove(Win(), InForm({51, 41}));
  HB().MouseDown(Win(), InForm({51, 41}));
  Application->ProcessMessages();
  EXPECT_EQ(HandleDowns, 1);
  EXPECT_TRUE(E->Downs.empty());
  EXPECT_FALSE(E->Selected());
}

TEST_F(Adornments, MousethroughElementLetsPressesOnItsHandlesFallThrough) {
  auto* Below = Add<TRecordingElement>(30, 30, 40, 40);
  auto* E = Add<TRecordingElement>(54, 44, 80, 60);
  E->SetSelected(true);
  E->SetMousethrough(true);
  Paint();
  // (52, 42) is on handle 0 of E and inside Below.
  PressP({52, 42});
  EXPECT_TRUE(E->Downs.empty());
  ASSERT_EQ(Below->Downs.size(), 1u);
  EXPECT_EQ(Below->Downs[0].P, Point(22, 12));
  ReleaseP({52, 42});
}

class AdornmentPixels : public ElementTest {};

// Runs of equal colours along a line of pixels, as (colour, length) pairs.
std::vector<std::pair<uint32_t, int>> Runs(const std::vector<uint32_t>& Line) {
  std::vector<std::pair<uint32_t, int>> R;
  for (uint32_t P : Line) {
    if (R.empty() || R.back().first != P) R.push_back({P, 0});
    ++R.back().second;
  }
  return R;
}

TEST_F(AdornmentPixels, HandleIsABlackTwoPixelSquareFilledWithItsBrush) {
  auto* E = Add(100, 100, 80, 60);
  E->SetGrabBrushColor(clRed);
  E->SetSelected(true);
  Paint();
  // Handle 4 covers (176, 156)-(184, 164). Across its middle, both ways: background,
  // two black, red, two black, background, all within the handle's square.
  const int32_t X0 = 176, Y0 = 156;
  std::vector<uint32_t> Row, Column;
  for (int32_t D = -3; D < 11; ++D) {
    Row.push_back(PixelP({X0 + D, Y0 + 4}));
    Column.push_back(PixelP({X0 + 4, Y0 + D}));
  }
  for (const auto& Line : {Row, Column}) {
    const auto R = Runs(Line);
    ASSERT_EQ(R.size(), 5u);
    EXPECT_EQ(R[0].first, PanelRGB());
    EXPECT_GE(R[0].second, 3);  // nothing left of or above the square
    EXPECT_EQ(R[1], std::make_pair(kBlack, 2));
    EXPECT_EQ(R[2].first, 0xFF0000u);
    EXPECT_EQ(R[3], std::make_pair(kBlack, 2));
    EXPECT_EQ(R[4].first, PanelRGB());
    EXPECT_GE(R[4].second, 3);
  }
}

TEST_F(AdornmentPixels, BandIsADottedLineAlongTheBoundsWithNothingInside) {
  auto* E = Add(100, 100, 80, 60);
  E->SetSelected(true);
  E->SetMoveOnly(true);  // no handles on the band's corners
  Paint();
  int Black = 0, Background = 0;
  for (int32_t X = 100; X < 180; ++X) {
    const uint32_t P = PixelP({X, 100});
    if (P == kBlack) ++Black;
    else if (P == PanelRGB()) ++Background;
    else ADD_FAILURE() << "unexpected colour at " << X << ": " << std::hex << P;
  }
  // Dots and gaps both, about as many of each.
  EXPECT_GT(Black, 20);
  EXPECT_GT(Background, 20);
  // A dotted line down the left side too, and the inside untouched.
  int LeftBlack = 0;
  for (int32_t Y = 100; Y < 160; ++Y) LeftBlack += PixelP({100, Y}) == kBlack;
  EXPECT_GT(LeftBlack, 15);
  for (int32_t Y = 102; Y < 158; Y += 5)
    for (int32_t X = 102; X < 178; X += 5) EXPECT_EQ(PixelP({X, Y}), PanelRGB());
  EXPECT_EQ(PixelP({99, 130}), PanelRGB());
  EXPECT_EQ(PixelP({180, 130}), PanelRGB());
}

}  // namespace
}  // namespace components_test
