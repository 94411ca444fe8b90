// Selecting, moving and resizing through injected input, as a real mouse would.
#include <optional>
#include <string>

#include "support/ElementFixture.h"
#include "platform/Menus.h"

namespace components_test {
namespace {

// The panel's client area on screen, where a press confines the pointer.
class Mouse : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    A = Add<TRecordingElement>(100, 100, 80, 60);
    B = Add<TRecordingElement>(300, 100, 80, 60);
    C = Add<TRecordingElement>(100, 300, 80, 60);
    Paint();
  }
  TRecordingElement *A = nullptr, *B = nullptr, *C = nullptr;
};

TEST_F(Mouse, PressSelectsAndDeselectsTheSiblings) {
  B->SetSelected(true);
  B->SetMousethrough(false);
  C->SetMousethrough(true);
  PressP({120, 120});
  EXPECT_TRUE(A->Selected());
  EXPECT_FALSE(B->Selected());
  EXPECT_FALSE(B->RubberBand()->Visible());
  EXPECT_FALSE(C->Mousethrough());
  EXPECT_EQ(Form->ActiveControl(), Panel);
  // The repaint after the press shows the adornments.
  EXPECT_TRUE(A->RubberBand()->Visible());
  EXPECT_EQ(ShownHandles(*A).size(), 8u);
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(kPanelScreen));
  ReleaseP({120, 120});
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_TRUE(A->Selected());
}

TEST_F(Mouse, PressOnEmptyPanelChangesNoSelection) {
  A->SetSelected(true);
  PressP({500, 350});
  EXPECT_TRUE(A->Selected());
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  ReleaseP({500, 350});
}

TEST_F(Mouse, BodyDragFollowsThePointerOneToOne) {
  PressP({110, 110});
  const TPoint Path[] = {{111, 110}, {115, 103}, {160, 150}, {90, 95}, {137, 71}};
  for (TPoint P : Path) {
    MoveP(P);
    EXPECT_EQ(A->BoundsRect().TopLeft(), Point(100 + P.X - 110, 100 + P.Y - 110));
    EXPECT_EQ(A->Width(), 80);
  }
  ReleaseP({137, 71});
  EXPECT_EQ(A->BoundsRect(), Bounds(127, 61, 80, 60));
  EXPECT_EQ(A->RubberBand()->BoundsRect(), A->BoundsRect());
}

TEST_F(Mouse, BodyPressIsNotGrabTestedInElementCoordinates) {
  // At (10, 10) the element's own point (10, 10) would lie in handle 0's grab
  // rectangle (5, 5)-(23, 23), which is in parent coordinates.
  auto* E = Add(10, 10, 100, 100);
  E->SetSelected(true);
  Paint();
  PressP({20, 20});
  EXPECT_EQ(Probe::GrabIndex(*E), -1);
  MoveP({30, 25});
  EXPECT_EQ(E->BoundsRect(), Bounds(20, 15, 100, 100));
  ReleaseP({30, 25});
}

struct ResizeCase {
  int Handle;
  TRect Expected;  // Left, Top, Width, Height after a travel of (+10, +6)
};

class ResizeByHandle : public Mouse, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeByHandle, MovesTheEdgesOfThatHandle) {
  const ResizeCase& RC = GetParam();
  A->SetSelected(true);
  Paint();
  // The middle of the handle: its grab point plus half its size.
  const TPoint G = Probe::Handle(*A, RC.Handle)->BoundsRect().TopLeft();
  const TPoint At{G.X + 4, G.Y + 4};
  PressP(At);
  ASSERT_EQ(Probe::GrabIndex(*A), RC.Handle);
  MoveP({At.X + 4, At.Y + 2});
  MoveP({At.X + 10, At.Y + 6});
  const TRect& E = RC.Expected;
  EXPECT_EQ(A->BoundsRect(), Bounds(E.Left, E.Top, E.Right, E.Bottom));
  ReleaseP({At.X + 10, At.Y + 6});
  EXPECT_EQ(A->BoundsRect(), Bounds(E.Left, E.Top, E.Right, E.Bottom));
  EXPECT_EQ(Probe::GrabIndex(*A), -1);
  EXPECT_FALSE(Probe::OperateMouse(*A));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(EightHandles, ResizeByHandle,
                         ::testing::Values(ResizeCase{0, {110, 106, 70, 54}}, ResizeCase{1, {100, 106, 80, 54}},
                                           ResizeCase{2, {100, 106, 90, 54}}, ResizeCase{3, {100, 100, 90, 60}},
                                           ResizeCase{4, {100, 100, 90, 66}}, ResizeCase{5, {100, 100, 80, 66}},
                                           ResizeCase{6, {110, 100, 70, 66}}, ResizeCase{7, {110, 100, 70, 60}}),
                         [](const auto& Info) { return "Handle" + std::to_string(Info.param.Handle); });

TEST_F(Mouse, DragPastTheOppositeEdgeGoesOnWithTheMirroredHandle) {
  A->SetSelected(true);
  Paint();
  PressP({180, 130});  // handle 3, grab point (176, 126)
  MoveP({60, 130});
  // The move stored the right edge 120 pixels left, past the left edge...
  ASSERT_FALSE(A->BoundsAfterMove.empty());
  EXPECT_EQ(A->BoundsAfterMove.back(), Bounds(100, 100, -40, 60));
  // ...and the paint after it turned the element the right way out.
  EXPECT_EQ(A->BoundsRect(), Bounds(60, 100, 40, 60));
  EXPECT_TRUE(Probe::InverseHolz(*A));
  EXPECT_EQ(Probe::GrabIndex(*A), 7);
  // Handle 3 still holds the pointer and now drives the left edge.
  MoveP({50, 130});
  EXPECT_EQ(A->BoundsRect(), Bounds(50, 100, 50, 60));
  ReleaseP({50, 130});
  EXPECT_EQ(A->BoundsRect(), Bounds(50, 100, 50, 60));
}

TEST_F(Mouse, ReleaseWithZeroWidthLeavesOnePixel) {
  A->SetSelected(true);
  Paint();
  PressP({180, 130});
  MoveP({100, 130});
  EXPECT_EQ(A->Width(), 0);  // not flipped by the paint
  ReleaseP({100, 130});
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 1, 60));
}

TEST_F(Mouse, OnANarrowElementThePressedHandleResizesWhereGrabRectanglesOverlap) {
  auto* N = Add(100, 100, 20, 60);
  N->SetSelected(true);
  Paint();
  // Handle 1 covers (106, 96)-(114, 104); handle 0's grab rectangle reaches x = 112,
  // yet a press on handle 1 resizes with handle 1, as its cursor says.
  PressP({108, 100});
  EXPECT_EQ(Probe::GrabIndex(*N), 1);
  MoveP({113, 103});
  EXPECT_EQ(N->BoundsRect(), Bounds(100, 103, 20, 57));
  ReleaseP({113, 103});

  // Handle 2 covers (116, 96)-(124, 104), inside handle 1's grab rectangle: the press
  // shows the diagonal cursor and moves the right edge too.
  N->SetBounds(100, 100, 20, 60);
  Paint();
  MoveP({118, 100});
  EXPECT_EQ(HB().PointerShape(), crSizeNESW);
  PressP({118, 100});
  EXPECT_EQ(Probe::GrabIndex(*N), 2);
  MoveP({123, 103});
  EXPECT_EQ(N->BoundsRect(), Bounds(100, 103, 25, 57));
  ReleaseP({123, 103});
}

TEST_F(Mouse, RightAndMiddlePressesOnlyFireTheEventAndTheirReleaseEndsTheOperation) {
  int Downs = 0;
  A->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++Downs; });
  for (TMouseButton Button : {mbRight, mbMiddle}) {
    const TRect Somewhere{0, 0, 1000, 1000};
    ClipCursor(&Somewhere);
    PressP({120, 120}, Button);
    EXPECT_FALSE(A->Selected());
    EXPECT_FALSE(Probe::OperateMouse(*A));
    MoveP({150, 150});
    EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
    ReleaseP({150, 150}, Button);
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
  }
  EXPECT_EQ(Downs, 2);
}

TEST_F(Mouse, RightReleaseEndsALeftDrag) {
  PressP({120, 120});
  MoveP({130, 120});
  EXPECT_EQ(A->Left(), 110);
  HB().MouseDown(Win(), InForm({130, 120}), mbRight);
  HB().MouseUp(Win(), InForm({130, 120}), mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_FALSE(Probe::OperateMouse(*A));
  MoveP({170, 150});
  EXPECT_EQ(A->BoundsRect(), Bounds(110, 100, 80, 60));
  ReleaseP({170, 150});
  EXPECT_EQ(A->BoundsRect(), Bounds(110, 100, 80, 60));
}

TEST_F(Mouse, CtrlPressWithAnotherSelectedElementMakesBothMousethrough) {
  PressP({320, 120});
  ReleaseP({320, 120});
  ASSERT_TRUE(B->Selected());
  HB().SetModifiers(ssCtrl);
  PressP({120, 120});
  EXPECT_TRUE(A->Selected());
  EXPECT_TRUE(B->Selected());
  EXPECT_TRUE(A->Mousethrough());
  EXPECT_TRUE(B->Mousethrough());
  EXPECT_FALSE(C->Mousethrough());
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  // Still dragged by this press.
  MoveP({125, 130});
  EXPECT_EQ(A->BoundsRect(), Bounds(105, 110, 80, 60));
  ReleaseP({125, 130});
  HB().SetModifiers(TShiftState());

  // Presses over either now reach what lies below: here the panel.
  int PanelDowns = 0;
  Panel->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++PanelDowns; });
  const size_t ADowns = A->Downs.size();
  PressP({150, 150});
  ReleaseP({150, 150});
  EXPECT_EQ(PanelDowns, 1);
  EXPECT_EQ(A->Downs.size(), ADowns);
  MoveP({320, 120});
  EXPECT_EQ(HB().PointerShape(), crDefault);

  // A plain press on any other element clears it on all of them.
  PressP({120, 320});
  EXPECT_FALSE(A->Mousethrough());
  EXPECT_FALSE(B->Mousethrough());
  EXPECT_TRUE(C->Selected());
  EXPECT_FALSE(A->Selected());
  ReleaseP({120, 320});
}

TEST_F(Mouse, CtrlPressAloneSelectsWithoutRepaint) {
  // The panel is the active control already, so the focus step repaints nothing either.
  Form->SetActiveControl(Panel);
  HB().SetModifiers(ssCtrl);
  Settle();
  PressP({120, 120});
  EXPECT_TRUE(A->Selected());
  EXPECT_FALSE(A->Mousethrough());
  EXPECT_TRUE(HB().TakePresented(Win()).empty());
  EXPECT_FALSE(A->RubberBand()->Visible());
  // The first move re-lays the adornments.
  MoveP({121, 120});
  EXPECT_TRUE(A->RubberBand()->Visible());
  ReleaseP({121, 120});
}

TEST_F(Mouse, ConfinementHoldsThePointerNotTheElement) {
  PressP({110, 110});
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(kPanelScreen));
  // The pointer cannot leave the panel, but the element can hang over its edge.
  MoveP({-50, 110});
  EXPECT_EQ(HB().PointerPos().X, kPanelScreen.Left);
  EXPECT_EQ(A->Left(), 100 - 110);
  ReleaseP({0, 110});
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

TEST_F(Mouse, DoubleClickWithHandlerCancelsTheDrag) {
  int Clicks = 0;
  A->SetOnDblClick([&](TObject*) { ++Clicks; });
  const TPoint P = InForm({120, 120});
  HB().MouseDown(Win(), P);
  HB().MouseUp(Win(), P);
  HB().MouseDown(Win(), P, mbLeft, 2);
  Application->ProcessMessages();
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(A->Selected());
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  ASSERT_FALSE(A->Downs.empty());
  EXPECT_TRUE(A->Downs.back().Shift.Contains(ssDouble));
  MoveP({150, 150});
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  ReleaseP({150, 150});
  EXPECT_TRUE(A->Selected());
}

TEST_F(Mouse, DoubleClickWithoutHandlerDragsLikeAnyPress) {
  const TPoint P = InForm({120, 120});
  HB().MouseDown(Win(), P);
  HB().MouseUp(Win(), P);
  HB().MouseDown(Win(), P, mbLeft, 2);
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(kPanelScreen));
  MoveP({150, 150});
  EXPECT_EQ(A->BoundsRect(), Bounds(130, 130, 80, 60));
  ReleaseP({150, 150});
}

TEST_F(Mouse, ContextMenuOpensOnlyOverASelectedElement) {
  auto* Menu = new TPopupMenu(Form);
  Menu->Add("Item");
  A->SetPopupMenu(Menu);
  int PanelRequests = 0;
  Panel->SetOnContextPopup([&](TObject*, TPoint, bool&) { ++PanelRequests; });

  // Unselected: nothing opens, and the request counts as handled.
  PressP({120, 120}, mbRight);
  ReleaseP({120, 120}, mbRight);
  EXPECT_EQ(Menu->PopupCount(), 0);
  EXPECT_FALSE(Menu->AutoPopup());
  EXPECT_EQ(PanelRequests, 0);

  // Selected: it opens at the pointer, and the request goes on to the panel.
  A->SetSelected(true);
  PressP({130, 125}, mbRight);
  ReleaseP({130, 125}, mbRight);
  EXPECT_EQ(Menu->PopupCount(), 1);
  EXPECT_EQ(Menu->LastPopupPoint(), Point(kPanelScreen.Left + 130, kPanelScreen.Top + 125));
  EXPECT_EQ(PanelRequests, 1);
  Menu->CloseMenu();
  Paint();
}

TEST_F(Mouse, DispOnlyElementFiresEventsButNeverSelectsOrMoves) {
  int Events = 0;
  A->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++Events; });
  A->SetOnMouseMove([&](TObject*, TShiftState, int32_t, int32_t) { ++Events; });
  A->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { ++Events; });
  A->SetDispOnly(true);
  DragP({120, 120}, {160, 150}, 2);
  EXPECT_FALSE(A->Selected());
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_FALSE(Probe::OperateMouse(*A));
  EXPECT_GE(Events, 4);
  MoveP({120, 120});
  EXPECT_EQ(HB().PointerShape(), crDefault);
}

TEST_F(Mouse, DispOnlySwitchedOnMidDragStillFreesThePointer) {
  PressP({120, 120});
  ASSERT_TRUE(HB().ClipRect().has_value());
  A->SetDispOnly(true);
  MoveP({150, 150});
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  ReleaseP({150, 150});
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_FALSE(Probe::OperateMouse(*A));
  EXPECT_FALSE(Probe::IsInSelfRect(*A));
}

// A handle holds the capture; its release must still end the operation of an element
// deselected mid-drag (by Selected or DispOnly), or the pointer would stay confined; and
// a drag cut short at width 0 (which no paint repairs) still ends one pixel wide.
TEST_F(Mouse, DeselectedDuringAHandleDragTheReleaseEndsTheOperation) {
  const std::function<void(TkxBaseDragResize&)> Deselect = [](TkxBaseDragResize& E) { E.SetSelected(false); };
  const std::function<void(TkxBaseDragResize&)> DispOnly = [](TkxBaseDragResize& E) { E.SetDispOnly(true); };
  struct Row {
    const std::function<void(TkxBaseDragResize&)>* Cut;
    int32_t MoveBeforeCut;  // x the right edge is dragged to before the cut; 0 for none
    TRect Want;
  } Rows[] = {
      {&Deselect, 0, Bounds(100, 100, 80, 60)},
      {&DispOnly, 0, Bounds(100, 100, 80, 60)},
      {&Deselect, 100, Bounds(100, 100, 1, 60)},  // onto the left edge: width 0
      {&DispOnly, 100, Bounds(100, 100, 1, 60)},
  };
  for (const Row& R : Rows) {
    A->SetDispOnly(false);
    A->SetBounds(100, 100, 80, 60);
    A->SetSelected(true);
    Paint();
    PressP({180, 130});  // handle 3, the right edge
    ASSERT_EQ(Probe::GrabIndex(*A), 3);
    ASSERT_TRUE(HB().ClipRect().has_value());
    if (R.MoveBeforeCut) MoveP({R.MoveBeforeCut, 130});
    (*R.Cut)(*A);
    MoveP({200, 130});  // moves change nothing now
    ReleaseP({200, 130});
    EXPECT_EQ(A->BoundsRect(), R.Want);
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
    EXPECT_FALSE(Probe::OperateMouse(*A));
  }
}

TEST_F(Mouse, LeavingTheParentMidDragEndsTheDragAndFreesThePointer) {
  auto* Other = new TPanel(Form);
  Other->SetParent(Form);
  Other->SetBounds(0, 0, 10, 10);
  TWinControl* const NewParents[] = {nullptr, Other};
  for (TWinControl* NewParent : NewParents) {
    A->SetParent(Panel);
    A->SetOnMouseDown([NewParent](TObject* S, TMouseButton, TShiftState, int32_t, int32_t) {
      static_cast<TkxBaseDragResize*>(S)->SetParent(NewParent);
    });
    PressP({120, 120});
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
    EXPECT_FALSE(Probe::OperateMouse(*A));
    ReleaseP({150, 150});
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
    A->SetOnMouseDown({});
  }
  A->SetParent(Panel);
}

TEST_F(Mouse, HeightOfZeroWrittenDuringAMoveIsRaisedAtTheRelease) {
  PressP({120, 120});
  MoveP({130, 125});
  A->SetHeight(0);  // kept while the operation runs
  EXPECT_EQ(A->Height(), 0);
  ReleaseP({130, 125});
  EXPECT_EQ(A->Height(), 1);
}

TEST_F(Mouse, MoveOnlyElementMovesFromNearItsCorner) {
  A->SetMoveOnly(true);
  A->SetSelected(true);
  Paint();
  // (102, 102) lies in handle 0's grab rectangle; no handle is there to grab.
  PressP({102, 102});
  EXPECT_EQ(Probe::GrabIndex(*A), -1);
  MoveP({112, 107});
  EXPECT_EQ(A->BoundsRect(), Bounds(110, 105, 80, 60));
  ReleaseP({112, 107});
}

TEST_F(Mouse, PressOnElementPlacedOnTheFormGoesOn) {
  // Below the panel, on the form itself, which cannot be its own active control.
  auto* E = Add(100, 435, 80, 40, Form);
  Press(110, 445);
  EXPECT_TRUE(E->Selected());
  EXPECT_TRUE(Exceptions.empty());
  Move(120, 450);
  EXPECT_EQ(E->BoundsRect(), Bounds(110, 440, 80, 40));
  Release(120, 450);
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

TEST_F(Mouse, ParentThatCannotTakeFocusIsSkipped) {
  auto* Inner = new TPanel(Form);
  Inner->SetParent(Panel);
  Inner->SetBounds(400, 200, 150, 150);
  auto* E = Add(10, 10, 50, 50, Inner);
  // A disabled container cannot take focus; a press passed to the element directly
  // still selects it.
  Inner->SetEnabled(false);
  E->MouseDown(mbLeft, TShiftState(), 5, 5);
  EXPECT_TRUE(E->Selected());
  EXPECT_NE(Form->ActiveControl(), Inner);
  E->MouseUp(mbLeft, TShiftState(), 5, 5);
}

// Scroll boxes: the box's client area lies at (10, 10) in the form.
class ScrollBoxDrag : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Box = new TScrollBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 10, 300, 200);
  }
  void PressB(TPoint P) { Press(P.X + 10, P.Y + 10); }
  void MoveB(TPoint P) { Move(P.X + 10, P.Y + 10); }
  void ReleaseB(TPoint P) { Release(P.X + 10, P.Y + 10); }
  TScrollBox* Box = nullptr;
};

TEST_F(ScrollBoxDrag, UpwardDragWhileScrolledScrollsTheViewAndKeepsThePlace) {
  Box->SetAutoScroll(false);
  auto* E = Add(10, 100, 50, 50, Box);
  auto* Far = Add(10, 400, 50, 50, Box);
  Box->VertScrollBar().SetRange(450);
  Box->VertScrollBar().SetPosition(100);
  ASSERT_EQ(E->Top(), 0);
  PressB({30, 40});
  MoveB({30, 20});
  EXPECT_EQ(Box->VertScrollBar().Position(), 80);
  EXPECT_EQ(E->Top(), 0);
  EXPECT_EQ(Far->Top(), 320);
  MoveB({30, 0});
  EXPECT_EQ(Box->VertScrollBar().Position(), 60);
  EXPECT_EQ(E->Top(), 0);
  ReleaseB({30, 0});
  // Still scrolled: the ranges become the extent of all elements.
  EXPECT_EQ(Box->HorzScrollBar().Range(), 60);
  EXPECT_EQ(Box->VertScrollBar().Range(), 450);
  EXPECT_FALSE(Box->AutoScroll());
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

TEST_F(ScrollBoxDrag, TallElementGrowsTheRangeAndReleaseGivesAutoScrollBack) {
  auto* E = Add(10, 100, 50, 195, Box);
  Add(10, 400, 50, 50, Box);
  ASSERT_TRUE(Box->AutoScroll());
  Box->VertScrollBar().SetPosition(100);
  ASSERT_EQ(E->Top(), 0);
  PressB({30, 40});
  // 0 + 195 + 8 >= 200: the range grows by the travel and AutoScroll goes off.
  MoveB({30, 20});
  EXPECT_EQ(Box->VertScrollBar().Range(), 470);
  EXPECT_FALSE(Box->AutoScroll());
  ReleaseB({30, 20});
  EXPECT_TRUE(Box->AutoScroll());
}

TEST_F(ScrollBoxDrag, ZeroHorizontalTravelCountsButZeroVerticalDoesNot) {
  // Scrolled both ways; the element's far sides reach the client edges.
  auto* E = Add(100, 100, 295, 195, Box);
  Add(600, 600, 10, 10, Box);
  Box->HorzScrollBar().SetPosition(100);
  Box->VertScrollBar().SetPosition(100);
  ASSERT_EQ(E->BoundsRect().TopLeft(), Point(0, 0));
  // Straight right: dy = 0 leaves the vertical bar alone and AutoScroll on.
  PressB({50, 50});
  MoveB({60, 50});
  EXPECT_TRUE(Box->AutoScroll());
  ReleaseB({60, 50});
  // Straight down: dx = 0 still takes the horizontal step, whose range write turns
  // AutoScroll off until the release.
  E->SetBounds(0, 0, 295, 195);
  PressB({50, 50});
  MoveB({50, 60});
  EXPECT_FALSE(Box->AutoScroll());
  ReleaseB({50, 60});
  EXPECT_TRUE(Box->AutoScroll());
}

}  // namespace
}  // namespace components_test
