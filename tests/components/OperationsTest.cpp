// Drags as transactions: the operation events and their records, Escape cancelling a
// drag, and the keyboard's nudges and resizes. Through injected input.
#include <optional>
#include <string>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

// "start move 100 100 80 60" ... "end move 100 100 80 60 -> 110 105 80 60 hv" ...
std::string Describe(const char* Stage, const TkxOperation& Op, bool WithAfter) {
  // Bounds print as left, top, width and height, so Bounds(100, 100, 80, 60) reads "100 100 80 60"
  // and not as its right and bottom edges.
  auto R = [](const TRect& B) {
    return std::to_string(B.Left) + " " + std::to_string(B.Top) + " " + std::to_string(B.Width()) + " " +
           std::to_string(B.Height());
  };
  // Two fixed places for the mirroring: "--" is neither way, "h-" horizontal only, "-v" vertical
  // only.
  auto M = [](bool H, bool V) { return std::string(H ? "h" : "-") + (V ? "v" : "-"); };
  // The handle number appears for resizes only, and " key" only when the operation came from the
  // keyboard, so pointer drags and key steps can't be mistaken for each other in the log.
  std::string S = std::string(Stage) + (Op.Kind == okMove ? " move" : " resize " + std::to_string(Op.Handle)) +
                  (Op.Keyboard ? " key" : "") + " " + R(Op.BoundsBefore) + " " + M(Op.InverseHolzBefore, Op.InverseVertBefore);
  if (WithAfter) S += " -> " + R(Op.BoundsAfter) + " " + M(Op.InverseHolzAfter, Op.InverseVertAfter);
  return S;
}

// Gives each test one element whose events are logged as text. The expected bounds in the tests
// all count from its place here, (100, 100, 80, 60), so moving it means recomputing them.
class Operations : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    E = Add(100, 100, 80, 60);
    Listen(*E);
    Paint();
  }
  // Each handler turns X.Operation() into text while the event is being raised, so a later
  // operation on the same element can't alter a line already logged. The handlers keep a reference
  // to X and to the fixture, so both must outlive any event.
  void Listen(TkxBaseDragResize& X) {
    X.SetOnOperationStart([this, &X](TObject*) { Log.push_back(Describe("start", X.Operation(), false)); });
    X.SetOnOperationEnd([this, &X](TObject*) { Log.push_back(Describe("end", X.Operation(), true)); });
    X.SetOnOperationCancel([this, &X](TObject*) { Log.push_back(Describe("cancel", X.Operation(), true)); });
  }
  TkxBaseDragResize* E = nullptr;
  std::vector<std::string> Log;
};

struct DragCase {
  const char* Name;
  // Needs at least one point. With a single one the move loop doesn't run, and the release falls
  // where the press did.
  std::vector<TPoint> Path;  // press at the first point, moves, release at the last
  // Set for the resize cases: handles show on a selected element, and without them the press would
  // not take hold of one.
  bool SelectFirst;
  std::vector<std::string> Expected;
};

class OperationDrags : public Operations, public ::testing::WithParamInterface<DragCase> {};

// Comparing the whole log, not just its last line, also catches a second start, a missing end or a
// stray cancel.
TEST_P(OperationDrags, PairEachStartWithOneEndAndCarryTheBounds) {
  const DragCase& C = GetParam();
  if (C.SelectFirst) {
    E->SetSelected(true);
    // The paint lays out the handles before the press has to hit one.
    Paint();
  }
  PressP(C.Path.front());
  for (size_t I = 1; I < C.Path.size(); ++I) MoveP(C.Path[I]);
  ReleaseP(C.Path.back());
  EXPECT_EQ(Log, C.Expected);
  EXPECT_FALSE(E->OperationRunning());
}

// The distance from the press is applied to the starting bounds. Handle 3 pulled from x 180 to 60
// takes the right edge 120 to the left, past the left edge at 100, so the bounds become 60 to 100,
// 40 wide, and "h" is set. Going back to x 150 puts the right edge at 150, 50 wide, and clears it.
// The top-left handle moved by (-10, -5) keeps the bottom-right corner at (180, 160).
INSTANTIATE_TEST_SUITE_P(
    Kinds, OperationDrags,
    ::testing::Values(
        DragCase{"Move", {{120, 120}, {125, 123}, {130, 125}}, false,
                 {"start move 100 100 80 60 --", "end move 100 100 80 60 -- -> 110 105 80 60 --"}},
        DragCase{"PressThatMovesNothing", {{120, 120}}, false,
                 {"start move 100 100 80 60 --", "end move 100 100 80 60 -- -> 100 100 80 60 --"}},
        // Handle 4 (grab point 176, 156), then past the left edge and back.
        DragCase{"ResizeBottomRight", {{180, 160}, {190, 170}}, true,
                 {"start resize 4 100 100 80 60 --", "end resize 4 100 100 80 60 -- -> 100 100 90 70 --"}},
        DragCase{"ResizePastTheOppositeEdge", {{180, 130}, {60, 130}}, true,
                 {"start resize 3 100 100 80 60 --", "end resize 3 100 100 80 60 -- -> 60 100 40 60 h-"}},
        DragCase{"PastTheOppositeEdgeAndBack", {{180, 130}, {60, 130}, {150, 130}}, true,
                 {"start resize 3 100 100 80 60 --", "end resize 3 100 100 80 60 -- -> 100 100 50 60 --"}},
        DragCase{"TopLeftHandle", {{100, 100}, {90, 95}}, true,
                 {"start resize 0 100 100 80 60 --", "end resize 0 100 100 80 60 -- -> 90 95 90 65 --"}}),
    [](const ::testing::TestParamInfo<DragCase>& I) { return std::string(I.param.Name); });

TEST_F(Operations, APressOnEmptyAreaStartsNone) {
  PressP({400, 300});
  ReleaseP({400, 300});
  EXPECT_TRUE(Log.empty());
}

// The first press and release make a complete pair of their own. The second press starts another
// operation before the double click is known, and that one is cancelled with its bounds unchanged.
// An empty handler is enough for this.
TEST_F(Operations, ADoubleClickWithAHandlerCancelsTheOperationOfItsSecondPress) {
  E->SetOnDblClick([](TObject*) {});
  DoubleClickP({120, 120});
  EXPECT_EQ(Log, (std::vector<std::string>{"start move 100 100 80 60 --", "end move 100 100 80 60 -- -> 100 100 80 60 --",
                                           "start move 100 100 80 60 --",
                                           "cancel move 100 100 80 60 -- -> 100 100 80 60 --"}));
}

// Losing the capture keeps what was dragged so far: the move by (10, 20) stays and is reported as
// an end, not as a cancel.
TEST_F(Operations, ACaptureLossEndsTheOperationAtTheLastPosition) {
  PressP({120, 120});
  MoveP({130, 140});
  HB().LoseCapture(Win());
  Application->ProcessMessages();
  EXPECT_EQ(Log, (std::vector<std::string>{"start move 100 100 80 60 --", "end move 100 100 80 60 -- -> 110 120 80 60 --"}));
}

// The log is read straight after SetParent with no messages processed between, so the end must be
// raised within that call.
TEST_F(Operations, LeavingTheParentMidDragEndsTheOperation) {
  PressP({120, 120});
  MoveP({125, 120});
  E->SetParent(nullptr);
  EXPECT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log.back(), "end move 100 100 80 60 -- -> 105 100 80 60 --");
}

// --- Escape ---

TEST_F(Operations, EscapeMidDragRestoresBoundsAndMirroringAndFreesThePointer) {
  E->SetCancelOnEscape(true);
  E->SetSelected(true);
  Paint();
  PressP({180, 130});  // handle 3
  MoveP({60, 130});    // inside out: (60, 100, 40, 60), horizontally mirrored
  // Stops the test if the element never got mirrored, since the check after Escape that it is not
  // would then prove nothing.
  ASSERT_TRUE(Probe::InverseHolz(*E));
  Key(VK_ESCAPE);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_FALSE(Probe::InverseHolz(*E));
  // Both the pointer's confinement and its capture must be gone at once, while the button is still
  // down.
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  EXPECT_FALSE(Probe::OperateMouse(*E));
  EXPECT_EQ(Log.back(), "cancel resize 3 100 100 80 60 -- -> 100 100 80 60 --");
  // The following moves and the release do nothing more.
  const size_t Events = Log.size();
  MoveP({30, 130});
  ReleaseP({30, 130});
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_EQ(Log.size(), Events);
}

// The fixture leaves CancelOnEscape at its default. The move after the key shows the drag is still
// running: 20 to the right of the press in all, so the left edge ends at 120.
TEST_F(Operations, EscapeDoesNothingWhenCancelOnEscapeIsOff) {
  PressP({120, 120});
  MoveP({130, 120});
  Key(VK_ESCAPE);
  MoveP({140, 120});
  ReleaseP({140, 120});
  EXPECT_EQ(E->BoundsRect(), Bounds(120, 100, 80, 60));
  EXPECT_EQ(Log.back(), "end move 100 100 80 60 -- -> 120 100 80 60 --");
}

// --- keyboard ---

struct KeyCase {
  const char* Name;
  int32_t Key;
  TShiftState Shift;
  TRect Expected;  // Bounds(Left, Top, Width, Height) from (100, 100, 80, 60)
};

// An arrow key moves by 1 pixel, or by 10 with Shift. With Ctrl it changes the width or height
// instead, and the top-left corner stays: Ctrl+Shift+Down makes 60 into 70.
class KeySteps : public Operations, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeySteps, EachKeyIsOneOperation) {
  E->SetKeyboardEnabled(true);
  E->SetSelected(true);
  // The key goes to the active control, so the element's parent has to be the one that gets it.
  Form->SetActiveControl(Panel);
  Paint();
  Key(GetParam().Key, GetParam().Shift);
  EXPECT_EQ(E->BoundsRect(), GetParam().Expected);
  // One start and one end for the single key. The record of the finished operation can still be
  // read afterwards, which the next check relies on.
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_TRUE(E->Operation().Keyboard);
  EXPECT_EQ(E->RubberBand()->BoundsRect(), E->BoundsRect());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeySteps,
    ::testing::Values(KeyCase{"Left", VK_LEFT, {}, Bounds(99, 100, 80, 60)},
                      KeyCase{"Right", VK_RIGHT, {}, Bounds(101, 100, 80, 60)},
                      KeyCase{"Up", VK_UP, {}, Bounds(100, 99, 80, 60)},
                      KeyCase{"Down", VK_DOWN, {}, Bounds(100, 101, 80, 60)},
                      KeyCase{"ShiftRight", VK_RIGHT, ssShift, Bounds(110, 100, 80, 60)},
                      KeyCase{"CtrlRightWidens", VK_RIGHT, ssCtrl, Bounds(100, 100, 81, 60)},
                      KeyCase{"CtrlLeftNarrows", VK_LEFT, ssCtrl, Bounds(100, 100, 79, 60)},
                      KeyCase{"CtrlShiftDown", VK_DOWN, ssCtrl + ssShift, Bounds(100, 100, 80, 70)},
                      KeyCase{"CtrlUp", VK_UP, ssCtrl, Bounds(100, 100, 80, 59)}),
    [](const ::testing::TestParamInfo<KeyCase>& I) { return std::string(I.param.Name); });

// With a step of 50 the width goes from 80 to 30, then would be -20 and is held at 1, where the
// third repeat leaves it. The six log lines show that each repeat is an operation of its own, even
// the one that changes nothing.
TEST_F(Operations, KeyboardResizesKeepAtLeastOnePixelAndAutoRepeatRepeats) {
  E->SetKeyboardEnabled(true);
  E->SetNudgeStepLarge(50);
  E->SetSelected(true);
  Form->SetActiveControl(Panel);
  HB().SetModifiers(ssCtrl + ssShift);
  for (int I = 0; I < 3; ++I) HB().KeyDown(Win(), VK_LEFT);  // held: the key repeats
  HB().KeyUp(Win(), VK_LEFT);
  HB().SetModifiers({});
  Application->ProcessMessages();
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 1, 60));
  EXPECT_EQ(Log.size(), 6u);
}

// Tries each condition with the other one missing: selected but not enabled, then enabled but not
// selected. The empty log shows that no operation even starts.
TEST_F(Operations, KeysAreLeftAloneWithoutKeyboardEnabledOrSelection) {
  Form->SetActiveControl(Panel);
  E->SetSelected(true);
  Key(VK_RIGHT);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  E->SetKeyboardEnabled(true);
  E->SetSelected(false);
  Key(VK_RIGHT);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  EXPECT_TRUE(Log.empty());
}

TEST_F(Operations, GrabModesAndMoveOnlyLimitTheKeyboardResizes) {
  E->SetKeyboardEnabled(true);
  E->SetSelected(true);
  Form->SetActiveControl(Panel);
  E->SetMoveOnly(true);
  Key(VK_RIGHT, ssCtrl);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  // Has to be off again before the next part, or it would block the widening that GrabHorzOnly is
  // expected to let through.
  E->SetMoveOnly(false);
  E->SetGrabHorzOnly(true);
  Key(VK_DOWN, ssCtrl);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  Key(VK_RIGHT, ssCtrl);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 81, 60));
}

// Neither the selection nor the active control is set by hand here; the press has to bring about
// both for the arrow key to work.
TEST_F(Operations, APressOnAnElementGivesItsParentTheKeys) {
  E->SetKeyboardEnabled(true);
  PressP({120, 120});
  ReleaseP({120, 120});
  ASSERT_EQ(Form->ActiveControl(), Panel);
  Log.clear();
  Key(VK_DOWN);
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 101, 80, 60));
}

// --- defaults ---

// The same scripted session on two forms, one of plain elements and one whose elements
// are listened to (every event assigned, an observer attached): the same bounds, the
// same pixels, the same pointer calls.
class DefaultsUnchanged : public testing_support::HeadlessTest {
 protected:
  // Holds plain copies, because the form they are read from is deleted before Run returns.
  struct TSessionResult {
    std::vector<TRect> Bounds;
    std::vector<uint32_t> Pixels;
    std::vector<std::string> PointerCalls;
  };
  struct TQuiet : TkxOperationObserver {};

  TSessionResult Run(bool Listened) {
    MakeForm(400, 300);
    auto* P = new TPanel(Form);
    P->SetBevelOuter(bvNone);
    P->SetBounds(0, 0, 400, 300);
    P->SetParent(Form);
    std::vector<TkxResizeEllipse*> Es;
    TQuiet Observer;
    for (int I = 0; I < 3; ++I) {
      auto* E = new TkxResizeEllipse(Form);
      E->SetParent(P);
      E->SetInverseDisp(true);
      // Left edges at 20, 110 and 200, with gaps of 10 pixels between the elements.
      E->SetBounds(20 + 90 * I, 40, 80, 60);
      if (Listened) {
        E->SetOnOperationStart([](TObject*) {});
        E->SetOnOperationEnd([](TObject*) {});
        E->SetOnOperationCancel([](TObject*) {});
      }
      Es.push_back(E);
    }
    if (Listened) WatchOperations(P, &Observer);
    Paint();
    // Throws away the calls made while setting up, so that only those of the session are compared.
    HB().TakePointerCalls();
    Drag({40, 60}, {60, 90});           // move the first
    // The first element is now at (40, 70, 80, 60), so this starts in the middle of its top edge.
    // The expected bounds show that the sideways pull leaves it in place.
    Drag({80, 70}, {40, 70}, 6);        // its body again, back to the left
    Drag({145, 70}, {300, 200});         // the second
    Press(200, 60);                      // Ctrl press on the third while the second is selected
    Release(200, 60);
    HB().SetModifiers(ssCtrl);
    // x 290 lies right of the third element, which ends at 280, and its bounds are expected to
    // stay as they were.
    Press(290, 60);
    Move(300, 70);
    Release(300, 70);
    HB().SetModifiers({});
    Drag({30, 200}, {35, 205});         // empty area
    HB().DoubleClick(Win(), {50, 80});
    Application->ProcessMessages();
    TSessionResult R;
    for (auto* E : Es) R.Bounds.push_back(E->BoundsRect());
    // Every third pixel each way, 134 by 100 samples, taken at the same points in both runs.
    for (int32_t Y = 0; Y < 300; Y += 3)
      for (int32_t X = 0; X < 400; X += 3) R.Pixels.push_back(PixelAt(X, Y));
    // Window numbers differ between the two forms; what was asked of the pointer may not.
    for (std::string& Call : HB().TakePointerCalls())
      R.PointerCalls.push_back(Call.rfind("capture ", 0) == 0 ? "capture" + Call.substr(Call.rfind(' ')) : Call);
    // Must come before the form is deleted, as the panel goes with it, and before Observer goes
    // out of scope.
    if (Listened) UnwatchOperations(P, &Observer);
    delete Form;
    // The fixture frees Form too, so it must not be left pointing at the deleted one.
    Form = nullptr;
    return R;
  }
};

TEST_F(DefaultsUnchanged, ListeningChangesNoBoundsPixelsOrPointerCalls) {
  const TSessionResult Plain = Run(false);
  const TSessionResult Listened = Run(true);
  EXPECT_EQ(Plain.Bounds, Listened.Bounds);
  EXPECT_EQ(Plain.Pixels, Listened.Pixels);
  EXPECT_EQ(Plain.PointerCalls, Listened.PointerCalls);
  // And the session ends where it always did.
  EXPECT_EQ(Plain.Bounds, (std::vector<TRect>{Bounds(40, 70, 80, 60), Bounds(265, 170, 80, 60), Bounds(200, 40, 80, 60)}));
}

}  // namespace
}  // namespace components_test
