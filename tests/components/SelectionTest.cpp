// A selection of many through injected input: Shift presses, the marquee, group moves
// and resizes (past the opposite edge too), keys, the commands, and undo of them all.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "components/kxSelection.h"
#include "components/kxUndoStack.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

struct TState {
  TRect Bounds;
  bool Holz, Vert;
  friend bool operator==(const TState&, const TState&) = default;
};

class Selection : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    A = Add(100, 100, 80, 60);
    B = Add(300, 120, 60, 40);
    C = Add(150, 250, 40, 80);
    Sel = new TkxSelection(Form);
    Sel->Attach(Panel);
    Undo = new TkxUndoStack(Form);
    Undo->Attach(Panel);
    Sel->SetUndoStack(Undo);
    Sel->SetOnChange([this](TObject*) { ++Changes; });
    Paint();
  }
  void ShiftPress(TPoint P) {
    HB().SetModifiers(ssShift);
    PressP(P);
    ReleaseP(P);
    HB().SetModifiers({});
  }
  static TState StateOf(const TkxBaseDragResize* E) { return {E->BoundsRect(), E->InverseHolz(), E->InverseVert()}; }
  std::vector<TkxBaseDragResize*> Items() const { return Sel->Items(); }
  TkxBaseDragResize *A = nullptr, *B = nullptr, *C = nullptr;
  TkxSelection* Sel = nullptr;
  TkxUndoStack* Undo = nullptr;
  int Changes = 0;
};

TEST_F(Selection, ShiftPressesAddAndRemoveAPlainPressSelectsOne) {
  PressP({120, 120});
  ReleaseP({120, 120});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A}));
  EXPECT_EQ(ShownHandles(*A).size(), 8u);
  ShiftPress({320, 130});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A, B}));
  EXPECT_TRUE(A->Selected() && B->Selected());
  // Members show their bands and no handles of their own.
  EXPECT_TRUE(A->RubberBand()->Visible());
  EXPECT_TRUE(ShownHandles(*A).empty());
  ShiftPress({120, 120});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{B}));
  EXPECT_FALSE(A->Selected());
  PressP({160, 300});
  ReleaseP({160, 300});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{C}));
  EXPECT_FALSE(B->Selected());
  EXPECT_EQ(Changes, 4);
}

// An element covered by one made after it: once selected, its handles lie over the
// other, so a press on a covered handle resizes it rather than grabbing the one on top.
TEST_F(Selection, ALoneSelectionsHandlesAreGrabbedOverTheElementsAboveIt) {
  auto* Above = Add(130, 130, 100, 100);
  Paint();
  PressP({110, 110});
  ReleaseP({110, 110});
  ASSERT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A}));
  // A's bottom-right handle, at (180, 160), lies inside Above.
  DragP({180, 160}, {200, 190});
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 100, 90));
  EXPECT_EQ(Above->BoundsRect(), Bounds(130, 130, 100, 100));
  // The elements keep their order: only the adornments rose.
  const auto& Order = Panel->GraphicControls();
  EXPECT_LT(std::find(Order.begin(), Order.end(), A), std::find(Order.begin(), Order.end(), Above));
}

TEST_F(Selection, TheMarqueeSelectsWhatItTouchesOrWhatItHolds) {
  DragP({90, 90}, {320, 200});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A, B}));
  Sel->SetMarqueeContains(true);
  DragP({90, 90}, {320, 200});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A}));
  // Shift adds; a plain click on the empty area clears.
  HB().SetModifiers(ssShift);
  DragP({140, 240}, {200, 340});
  HB().SetModifiers({});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A, C}));
  PressP({500, 350});
  ReleaseP({500, 350});
  EXPECT_TRUE(Items().empty());
}

TEST_F(Selection, TheMarqueeIsDrawnDottedAndEscapeCancelsIt) {
  Sel->Select(A);
  PressP({90, 90});
  MoveP({250, 200});
  EXPECT_EQ(PixelP({90, 90}), kBlack);  // the dotted frame's first dot
  Key(VK_ESCAPE);
  ReleaseP({250, 200});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A}));
  EXPECT_NE(PixelP({90, 90}), kBlack);
}

TEST_F(Selection, DraggingAMemberMovesTheWholeSelectionAsOneStep) {
  Sel->SetItems({A, B, C});
  Paint();
  const std::vector<TState> Start{StateOf(A), StateOf(B), StateOf(C)};
  PressP({120, 120});
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(kPanelScreen));
  MoveP({130, 125});
  MoveP({140, 130});
  ReleaseP({140, 130});
  EXPECT_EQ(A->BoundsRect(), Bounds(120, 110, 80, 60));
  EXPECT_EQ(B->BoundsRect(), Bounds(320, 130, 60, 40));
  EXPECT_EQ(C->BoundsRect(), Bounds(170, 260, 40, 80));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_EQ(Undo->UndoCount(), 1);
  Undo->Undo();
  EXPECT_EQ((std::vector<TState>{StateOf(A), StateOf(B), StateOf(C)}), Start);
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A, B, C}));
  // A click on a member, with no move between press and release, selects it alone; a
  // drag that came back to the press point keeps the group.
  PressP({320, 130});
  MoveP({330, 130});
  MoveP({320, 130});
  ReleaseP({320, 130});
  EXPECT_EQ(Items().size(), 3u);
  PressP({320, 130});
  ReleaseP({320, 130});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{B}));
  EXPECT_EQ((std::vector<TState>{StateOf(A), StateOf(B), StateOf(C)}), Start);
}

TEST_F(Selection, EscapeGivesAGroupDragBack) {
  Sel->SetItems({A, B});
  PressP({120, 120});
  MoveP({200, 200});
  Key(VK_ESCAPE);
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_EQ(B->BoundsRect(), Bounds(300, 120, 60, 40));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  MoveP({220, 220});
  ReleaseP({220, 220});
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_FALSE(Undo->CanUndo());
}

TEST_F(Selection, TheFramesHandlesResizeInProportionAndMirrorThePastTheOppositeEdge) {
  Sel->SetItems({A, B});  // box (100, 100)-(360, 160): 260 by 60
  Paint();
  // The right handle's centre is (360, 130); drag it to 490: the box grows by half.
  PressP({360, 130});
  MoveP({490, 130});
  ReleaseP({490, 130});
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 120, 60));
  EXPECT_EQ(B->BoundsRect(), Bounds(400, 120, 90, 40));
  // Past the opposite edge (100) to 40: the box spans (40, 100)-(100, 160), mirrored;
  // A, which was at the left end, lands at the right end, each turned inside out.
  Sel->SetItems({A, B});
  Paint();
  ASSERT_EQ(Sel->BoundingBox(), (TRect{100, 100, 490, 160}));
  PressP({490, 130});
  MoveP({300, 130});
  MoveP({40, 130});
  ReleaseP({40, 130});
  // A spanned 0..120 of the 390, B 300..390; mirrored into 60 pixels from 100 down.
  EXPECT_EQ(A->BoundsRect(), (TRect{82, 100, 100, 160}));
  EXPECT_EQ(B->BoundsRect(), (TRect{40, 120, 54, 160}));
  EXPECT_TRUE(A->InverseHolz());
  EXPECT_TRUE(B->InverseHolz());
  EXPECT_FALSE(A->InverseVert());
  Undo->Undo();
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 120, 60));
  EXPECT_FALSE(A->InverseHolz());
}

TEST_F(Selection, KeysNudgeTheSelectionSelectAllAndAskForDeletion) {
  Form->SetActiveControl(Panel);
  Key('A', ssCtrl);
  EXPECT_EQ(Items().size(), 3u);
  Key(VK_RIGHT);
  Key(VK_DOWN, ssShift);
  EXPECT_EQ(A->BoundsRect(), Bounds(101, 110, 80, 60));
  EXPECT_EQ(C->BoundsRect(), Bounds(151, 260, 40, 80));
  EXPECT_EQ(Undo->UndoCount(), 1);  // one run of nudges
  int Asked = 0;
  Sel->SetOnDeleteRequest([&](TObject*) {
    ++Asked;
    Undo->DeleteElements(Sel->Items());
  });
  Key(VK_DELETE);
  EXPECT_EQ(Asked, 1);
  EXPECT_FALSE(A->Visible() || B->Visible() || C->Visible());
  Undo->Undo();
  EXPECT_TRUE(A->Visible() && B->Visible() && C->Visible());
}

struct AlignCase {
  const char* Name;
  std::function<void(TkxSelection&)> Command;
  std::vector<TRect> Expected;  // A, B, C
};

class Commands : public Selection, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Commands, MoveTheElementsAndAreOneStep) {
  Sel->SetItems({A, B, C});
  GetParam().Command(*Sel);
  EXPECT_EQ((std::vector<TRect>{A->BoundsRect(), B->BoundsRect(), C->BoundsRect()}), GetParam().Expected);
  EXPECT_EQ(Undo->UndoCount(), 1);
  Undo->Undo();
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_EQ(C->BoundsRect(), Bounds(150, 250, 40, 80));
}

// The box of A (100, 100, 80, 60), B (300, 120, 60, 40) and C (150, 250, 40, 80) is
// (100, 100)-(360, 330).
INSTANTIATE_TEST_SUITE_P(
    Align, Commands,
    ::testing::Values(
        AlignCase{"Lefts", [](TkxSelection& S) { S.Align(kaLefts); },
                  {Bounds(100, 100, 80, 60), Bounds(100, 120, 60, 40), Bounds(100, 250, 40, 80)}},
        AlignCase{"Rights", [](TkxSelection& S) { S.Align(kaRights); },
                  {Bounds(280, 100, 80, 60), Bounds(300, 120, 60, 40), Bounds(320, 250, 40, 80)}},
        AlignCase{"Tops", [](TkxSelection& S) { S.Align(kaTops); },
                  {Bounds(100, 100, 80, 60), Bounds(300, 100, 60, 40), Bounds(150, 100, 40, 80)}},
        AlignCase{"Bottoms", [](TkxSelection& S) { S.Align(kaBottoms); },
                  {Bounds(100, 270, 80, 60), Bounds(300, 290, 60, 40), Bounds(150, 250, 40, 80)}},
        AlignCase{"HorzCentres", [](TkxSelection& S) { S.Align(kaHorzCentres); },
                  {Bounds(190, 100, 80, 60), Bounds(200, 120, 60, 40), Bounds(210, 250, 40, 80)}},
        AlignCase{"VertCentres", [](TkxSelection& S) { S.Align(kaVertCentres); },
                  {Bounds(100, 185, 80, 60), Bounds(300, 195, 60, 40), Bounds(150, 175, 40, 80)}},
        // Left edges in order A (100), C (150), B (300): from 100 to 360, widths 180, the
        // free 80 in two gaps of 40.
        AlignCase{"DistributeHorizontally", [](TkxSelection& S) { S.Distribute(true); },
                  {Bounds(100, 100, 80, 60), Bounds(300, 120, 60, 40), Bounds(220, 250, 40, 80)}},
        // Tops A (100), B (120), C (250): from 100 to 330, heights 180, gaps of 25.
        AlignCase{"DistributeVertically", [](TkxSelection& S) { S.Distribute(false); },
                  {Bounds(100, 100, 80, 60), Bounds(300, 185, 60, 40), Bounds(150, 250, 40, 80)}},
        AlignCase{"SameWidth", [](TkxSelection& S) { S.MakeSameSize(true, false); },
                  {Bounds(100, 100, 80, 60), Bounds(300, 120, 80, 40), Bounds(150, 250, 80, 80)}},
        AlignCase{"SameSize", [](TkxSelection& S) { S.MakeSameSize(true, true); },
                  {Bounds(100, 100, 80, 60), Bounds(300, 120, 80, 60), Bounds(150, 250, 80, 60)}}),
    [](const ::testing::TestParamInfo<AlignCase>& I) { return std::string(I.param.Name); });

TEST_F(Selection, BringToFrontAndSendToBackKeepTheOrderAmongTheMembers) {
  auto* D = Add(400, 300, 50, 50);
  Sel->SetItems({C, A});
  Sel->BringToFront();
  std::vector<TkxBaseDragResize*> Order;
  for (TControl* X : Panel->GraphicControls())
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(X)) Order.push_back(E);
  EXPECT_EQ(Order, (std::vector<TkxBaseDragResize*>{B, D, A, C}));
  Sel->SendToBack();
  Order.clear();
  for (TControl* X : Panel->GraphicControls())
    if (auto* E = dynamic_cast<TkxBaseDragResize*>(X)) Order.push_back(E);
  EXPECT_EQ(Order, (std::vector<TkxBaseDragResize*>{A, C, B, D}));
  // Empty area still starts a marquee: the surface stays under everything.
  DragP({500, 350}, {600, 390});
  EXPECT_TRUE(Items().empty());
}

TEST_F(Selection, AMemberDestroyedLeavesTheSelection) {
  Sel->SetItems({A, B});
  delete B;
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{A}));
  EXPECT_FALSE(A->GroupMember());
}

// Taken out of view by the undo stack (a deletion, an undone creation) or the host, a
// member leaves the selection: its frame and commands no longer reach it.
TEST_F(Selection, AMemberHiddenLeavesTheSelection) {
  Sel->SetItems({A, B, C});
  Undo->DeleteElements({A});
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{B, C}));
  EXPECT_FALSE(A->GroupMember() || A->Selected());
  C->SetVisible(false);
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{B}));
  Undo->ElementCreated(C);
  Undo->Undo();  // the creation: C stays hidden
  Undo->Undo();  // the deletion: A is back, not selected
  EXPECT_TRUE(A->Visible());
  EXPECT_EQ(Items(), (std::vector<TkxBaseDragResize*>{B}));
}

// The selection going, or moving to another parent, while its group drag is held frees
// the pointer that drag confined.
TEST_F(Selection, ASelectionGoneOrMovedMidDragFreesThePointer) {
  for (const bool Destroy : {true, false}) {
    SCOPED_TRACE(Destroy ? "destroyed" : "attached elsewhere");
    Sel->SetItems({A, B});
    Paint();
    PressP({120, 120});
    MoveP({130, 125});
    ASSERT_NE(HB().ClipRect(), std::nullopt);
    if (Destroy)
      delete Sel;
    else
      Sel->Attach(nullptr);
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
    ReleaseP({140, 130});
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
    if (Destroy) {
      Sel = new TkxSelection(Form);
      Sel->SetUndoStack(Undo);
    }
    Sel->Attach(Panel);
  }
}

TEST_F(Selection, AFormGoingFiresNoChangeOnTheWay) {
  Sel->SetItems({A, B, C});
  const int Before = Changes;
  delete Form;
  Form = nullptr;
  EXPECT_EQ(Changes, Before);
}

TEST_F(Selection, RandomGroupStepsUndoneRestoreEveryElement) {
  std::mt19937 Rng(5);
  const std::vector<TkxBaseDragResize*> All{A, B, C};
  for (int Round = 0; Round < 15; ++Round) {
    Undo->Clear();
    const std::vector<TState> Start{StateOf(A), StateOf(B), StateOf(C)};
    for (int Step = 0; Step < 6; ++Step) {
      Sel->SetItems({A, B, C});
      Paint();
      const TRect Box = Sel->BoundingBox();
      switch (Rng() % 4) {
        case 0: DragP({A->Left() + 5, A->Top() + 5}, {A->Left() + int(Rng() % 41) - 20, A->Top() + int(Rng() % 41) - 20}); break;
        case 1: {
          const TGrabPoints G = GrabPoints(Box, 8);
          const int H = static_cast<int>(Rng() % 8);
          const TPoint From{G[static_cast<size_t>(H)].X + 4, G[static_cast<size_t>(H)].Y + 4};
          DragP(From, {From.X + int(Rng() % 401) - 200, From.Y + int(Rng() % 301) - 150});
          break;
        }
        case 2: Sel->Align(static_cast<TkxAlignment>(Rng() % 6)); break;
        default: Sel->Nudge(int(Rng() % 21) - 10, int(Rng() % 21) - 10); break;
      }
    }
    while (Undo->CanUndo()) Undo->Undo();
    EXPECT_EQ((std::vector<TState>{StateOf(A), StateOf(B), StateOf(C)}), Start) << "round " << Round;
    while (Undo->CanRedo()) Undo->Redo();
  }
}

}  // namespace
}  // namespace components_test
