// The undo stack: moves, resizes (inside out included), nudges, creation and deletion,
// undone and redone through injected input and the host's calls.
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "components/kxUndoStack.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

struct TState {
  TRect Bounds;
  bool Holz, Vert, Visible;
  friend bool operator==(const TState&, const TState&) = default;
};

TState StateOf(const TkxBaseDragResize& E) { return {E.BoundsRect(), E.InverseHolz(), E.InverseVert(), E.Visible()}; }

class UndoStack : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    A = Add(100, 100, 80, 60);
    B = Add(300, 100, 80, 60);
    Stack = new TkxUndoStack(Form);
    Stack->Attach(Panel);
    Stack->SetOnChange([this](TObject*) { ++Changes; });
    Paint();
  }

 public:
  TkxBaseDragResize* A = nullptr;
  TkxBaseDragResize* B = nullptr;
  TkxUndoStack* Stack = nullptr;
  int Changes = 0;
};

TEST_F(UndoStack, MovesAndResizesComeBackExactlyAndGoAgain) {
  const TState Start = StateOf(*A);
  DragP({120, 120}, {150, 140});  // move
  const TState Moved = StateOf(*A);
  Paint();
  DragP({210, 150}, {90, 150});  // handle 3 past the left edge: turned inside out
  const TState InsideOut = StateOf(*A);
  ASSERT_TRUE(InsideOut.Holz);
  EXPECT_EQ(Stack->UndoCount(), 2);
  Stack->Undo();
  EXPECT_EQ(StateOf(*A), Moved);
  Stack->Undo();
  EXPECT_EQ(StateOf(*A), Start);
  EXPECT_FALSE(Stack->CanUndo());
  Stack->Redo();
  Stack->Redo();
  EXPECT_EQ(StateOf(*A), InsideOut);
  EXPECT_FALSE(Stack->CanRedo());
  EXPECT_EQ(Changes, 6);
}

TEST_F(UndoStack, APressThatChangesNothingRecordsNothing) {
  PressP({120, 120});
  ReleaseP({120, 120});
  EXPECT_FALSE(Stack->CanUndo());
}

TEST_F(UndoStack, ARunOfNudgesIsOneEntryAndAnotherOperationEndsTheRun) {
  A->SetKeyboardEnabled(true);
  PressP({120, 120});
  ReleaseP({120, 120});
  for (int I = 0; I < 5; ++I) Key(VK_RIGHT);
  Key(VK_DOWN, ssShift);
  EXPECT_EQ(Stack->UndoCount(), 1);
  EXPECT_EQ(A->BoundsRect(), Bounds(105, 110, 80, 60));
  DragP({130, 130}, {140, 130});  // a mouse move between
  Key(VK_LEFT);
  EXPECT_EQ(Stack->UndoCount(), 3);
  Stack->Undo();
  Stack->Undo();
  Stack->Undo();
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
}

TEST_F(UndoStack, CreationAndDeletionAreStepsAndTheStackFreesWhatOnlyItKept) {
  auto* C = Add(200, 250, 50, 50);
  Stack->ElementCreated(C);
  Stack->DeleteElement(B);
  EXPECT_FALSE(B->Visible());
  EXPECT_FALSE(B->RubberBand()->Visible());
  // Kept says which hidden elements are out of the drawing only for the stack's sake.
  EXPECT_TRUE(Stack->Kept(B));
  EXPECT_FALSE(Stack->Kept(C));
  Stack->Undo();  // the deletion
  EXPECT_TRUE(B->Visible());
  EXPECT_FALSE(Stack->Kept(B));
  Stack->Undo();  // the creation
  EXPECT_FALSE(C->Visible());
  EXPECT_TRUE(Stack->Kept(C));
  Stack->Redo();
  EXPECT_TRUE(C->Visible());
  EXPECT_FALSE(Stack->Kept(C));
  Stack->Redo();
  EXPECT_FALSE(B->Visible());
  EXPECT_TRUE(Stack->Kept(B));
  // Hidden by the host, not the stack: part of the drawing still.
  C->SetVisible(false);
  EXPECT_FALSE(Stack->Kept(C));
  C->SetVisible(true);
  // Clearing ends the way back to the deleted element: it is freed.
  const TControlWatch BAlive(B), CAlive(C);
  Stack->Clear();
  EXPECT_FALSE(BAlive.Alive());
  EXPECT_TRUE(CAlive.Alive());
}

// An element that several dropped steps were the only way back to is freed once, be it
// deleted twice, twice in one step, or its creation undone and its deletion kept.
TEST_F(UndoStack, AnElementInSeveralDroppedStepsIsFreedOnce) {
  const struct {
    const char* Name;
    std::function<void(UndoStack&)> Steps;
  } Cases[] = {
      {"deleted twice", [](UndoStack& T) { T.Stack->DeleteElement(T.B); T.Stack->DeleteElement(T.B); }},
      {"twice in one deletion", [](UndoStack& T) { T.Stack->DeleteElements({T.B, T.B}); }},
      {"deleted, then its creation undone",
       [](UndoStack& T) {
         T.Stack->ElementCreated(T.B);
         T.Stack->DeleteElement(T.B);
         T.Stack->Undo();
         T.Stack->Undo();
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    B = Add(300, 100, 80, 60);
    Case.Steps(*this);
    const TControlWatch BAlive(B);
    Stack->Clear();
    EXPECT_FALSE(BAlive.Alive());
    EXPECT_FALSE(Stack->CanUndo() || Stack->CanRedo());
  }
}

TEST_F(UndoStack, ANewStepAfterAnUndoFreesAnUndoneCreation) {
  auto* C = Add(200, 250, 50, 50);
  Stack->ElementCreated(C);
  Stack->Undo();
  const TControlWatch CAlive(C);
  DragP({120, 120}, {125, 120});
  EXPECT_FALSE(CAlive.Alive());
  EXPECT_FALSE(Stack->CanRedo());
}

TEST_F(UndoStack, AnElementDestroyedElsewhereLeavesNoEntry) {
  DragP({320, 120}, {330, 130});
  DragP({120, 120}, {130, 130});
  ASSERT_EQ(Stack->UndoCount(), 2);
  delete B;
  EXPECT_EQ(Stack->UndoCount(), 1);
  Stack->Undo();
  EXPECT_EQ(A->BoundsRect(), Bounds(100, 100, 80, 60));
  Stack->Undo();  // nothing left: no effect
}

TEST_F(UndoStack, TheDepthDropsTheOldestSteps) {
  Stack->SetDepth(2);
  for (int I = 1; I <= 4; ++I) DragP({120 + I, 120}, {121 + I, 120});
  EXPECT_EQ(Stack->UndoCount(), 2);
  Stack->Undo();
  Stack->Undo();
  EXPECT_EQ(A->BoundsRect(), Bounds(102, 100, 80, 60));
}

TEST_F(UndoStack, NothingIsRecordedOnAParentNotAttached) {
  Stack->Detach(Panel);
  DragP({120, 120}, {150, 140});
  EXPECT_FALSE(Stack->CanUndo());
}

TEST_F(UndoStack, AStackDestroyedFirstLeavesTheElementsAlone) {
  DragP({120, 120}, {150, 140});
  delete Stack;
  Stack = nullptr;
  DragP({150, 140}, {160, 150});  // no observer to call any more
  EXPECT_EQ(A->BoundsRect(), Bounds(140, 130, 80, 60));
}

// A form going takes its elements and the stack with it: the entries that lose their
// elements change nothing the host's handler, on a half-destroyed form, may hear of.
TEST_F(UndoStack, AFormGoingFiresNoChangeOnTheWay) {
  DragP({120, 120}, {150, 140});
  Stack->ElementCreated(B);
  const int Before = Changes;
  ASSERT_EQ(Stack->UndoCount(), 2);
  delete Form;
  Form = nullptr;
  EXPECT_EQ(Changes, Before);
}

// Random sequences of operations followed by as many undos restore every element.
TEST_F(UndoStack, AsManyUndosAsStepsRestoreEveryElementAfterRandomSequences) {
  A->SetKeyboardEnabled(true);
  B->SetKeyboardEnabled(true);
  A->SetInverseDisp(true);
  std::mt19937 Rng(7);
  for (int Round = 0; Round < 20; ++Round) {
    // A fresh history each round: a run of nudges may not reach back into the last one.
    Stack->Clear();
    const std::vector<TState> Start{StateOf(*A), StateOf(*B)};
    for (int Step = 0; Step < 12; ++Step) {
      TkxBaseDragResize* E = Rng() % 2 ? A : B;
      const TRect R = E->BoundsRect();
      const TPoint Centre{R.Left + R.Width() / 2, R.Top + R.Height() / 2};
      switch (Rng() % 4) {
        case 0: DragP(Centre, {Centre.X + int(Rng() % 41) - 20, Centre.Y + int(Rng() % 41) - 20}); break;
        case 1: {
          E->SetSelected(true);
          Paint();
          const TPoint Corner{R.Right, R.Bottom};  // handle 4's middle
          DragP(Corner, {Corner.X - int(Rng() % 150), Corner.Y - int(Rng() % 120)});
          break;
        }
        case 2:
          PressP(Centre);
          ReleaseP(Centre);
          Key(VK_LEFT + int(Rng() % 4), Rng() % 2 ? ssCtrl : TShiftState{});
          break;
        default: PressP({590, 390}); ReleaseP({590, 390}); break;
      }
    }
    while (Stack->CanUndo()) Stack->Undo();
    EXPECT_EQ(StateOf(*A), Start[0]) << "round " << Round;
    EXPECT_EQ(StateOf(*B), Start[1]) << "round " << Round;
    while (Stack->CanRedo()) Stack->Redo();
  }
}

}  // namespace
}  // namespace components_test
