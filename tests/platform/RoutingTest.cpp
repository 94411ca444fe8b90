// Mouse routing: the hit-test walk, capture, double clicks, context menus and the
// pointer shape, all through the headless backend's input entry.
#include <gtest/gtest.h>

#include "platform/Menus.h"
#include "platform/Windows.h"
#include "support/ProbeControls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// All probes write to the shared log L, so routing is checked by comparing text in the order it
// happened. Press, Move and Release take form points, while logged points are relative to the
// control. The panel starts at (10, 20), so form point (100, 110) is (90, 90) in a, (40, 40) in b
// and (10, 10) in c.
class RoutingTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
    Panel = new TProbePanel(Form, Form, "panel", &L, Rect(10, 20, 310, 220));
    // Three overlapping probes; C is topmost.
    A = new TProbe(Form, Panel, "a", &L, Rect(0, 0, 100, 100));
    B = new TProbe(Form, Panel, "b", &L, Rect(50, 50, 150, 150));
    C = new TProbe(Form, Panel, "c", &L, Rect(80, 80, 120, 120));
    // Drops whatever was logged while the controls were built, so that index 0 is the first entry
    // a test causes itself.
    L.clear();
  }
  Log L;
  TProbePanel* Panel = nullptr;
  TProbe *A = nullptr, *B = nullptr, *C = nullptr;
};

TEST_F(RoutingTest, HitTestWalksFromTheTopmostAndZeroPassesThePointOn) {
  C->HitAnswer = 0;
  // Form point (100, 110) is panel point (90, 90): inside a, b and c.
  HB().MouseDown(Win(), {100, 110});
  // The injected press reaches the controls only when the queue is processed, so the log is read
  // after this call.
  Application->ProcessMessages();
  const Log Expected{"c.hit", "b.hit", "b.downL(40,40)"};
  // Only the first three entries are fixed: c is asked and declines, b is asked and takes the
  // press. What follows is left open.
  EXPECT_EQ(Log(L.begin(), L.begin() + 3), Expected);
}

TEST_F(RoutingTest, HiddenAndDisabledControlsAreNotAsked) {
  C->SetVisible(false);
  B->SetEnabled(false);
  // Cleared after the two property changes, so that the first entry belongs to the press and a
  // question to b or c would show up there.
  L.clear();
  HB().MouseDown(Win(), {100, 110});
  Application->ProcessMessages();
  // Stops the test before L[0] and L[1] are read from a log that is too short.
  ASSERT_GE(L.size(), 2u);
  EXPECT_EQ(L[0], "a.hit");
  EXPECT_EQ(L[1], "a.downL(90,90)");
}

TEST_F(RoutingTest, NoControlAnswersThenTheContainerTakesTheEvent) {
  A->HitAnswer = B->HitAnswer = C->HitAnswer = 0;
  Press(100, 110);
  // The point is in the panel's own coordinates: (100 - 10, 110 - 20).
  EXPECT_EQ(L.back(), "panel.downL(90,90)");
}

TEST_F(RoutingTest, CaptureKeepsMovesAndReleaseOnThePressedControl) {
  Press(15, 25);  // a at (5, 5)
  L.clear();
  Move(200, 200);   // over b, c, then off them
  Move(-50, 900);   // outside the window
  Release(-60, 950);
  // Points stay relative to a, whose origin is form point (10, 20), even when negative or beyond
  // its size: (-50, 900) becomes (-60, 880). The release first reports a move to its own point,
  // then the button going up.
  const Log Expected{"a.move(190,180)", "a.move(-60,880)", "a.move(-70,930)", "a.upL(-70,930)"};
  EXPECT_EQ(Events(L), Expected);
  // Capture is held at two levels, the backend's window and the form's control, and the release
  // must end both.
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  EXPECT_EQ(Form->CaptureControl(), nullptr);
}

TEST_F(RoutingTest, CaptureLastsUntilEveryButtonIsUp) {
  Press(15, 25);
  // The right button goes down and up while the left one is still held. Its release, although far
  // outside a, must not end the capture.
  HB().MouseDown(Win(), {15, 25}, mbRight);
  HB().MouseUp(Win(), {300, 250}, mbRight);
  Application->ProcessMessages();
  EXPECT_EQ(Form->CaptureControl(), A);
  L.clear();
  Move(300, 250);
  EXPECT_EQ(Events(L).front(), "a.move(290,230)");
  Release(300, 250);
  EXPECT_EQ(Form->CaptureControl(), nullptr);
}

TEST_F(RoutingTest, ClickFiresOnlyWhenReleasedInside) {
  Press(15, 25);
  Release(16, 26);
  Press(15, 25);
  // Form point (300, 250) is (290, 230) in a, far outside its 100 by 100, so this second press
  // gives no click and the count stays at one.
  Release(300, 250);
  EXPECT_EQ(std::count(L.begin(), L.end(), "a.click"), 1);
}

TEST_F(RoutingTest, DoubleClickCapturesFiresDblClickThenPressWithDouble) {
  HB().DoubleClick(Win(), {15, 25});
  Application->ProcessMessages();
  Log Relevant;
  // Moves are left out, because only the order of presses, releases and clicks matters here.
  for (auto& S : Events(L))
    if (S.find(".move") == std::string::npos) Relevant.push_back(S);
  // The second release is no click: the double click took the place of its press.
  const Log Expected{"a.downL(5,5)", "a.upL(5,5)", "a.click", "a.dblclick", "a.downL2(5,5)", "a.upL(5,5)"};
  EXPECT_EQ(Relevant, Expected);
}

TEST_F(RoutingTest, SecondPressOfAControlWithoutDoubleClicksIsAPlainPress) {
  TControlStyle S = A->ControlStyle();
  // S is a copy, so removing the flag has no effect on a until SetControlStyle hands it back.
  S >> csDoubleClicks;
  A->SetControlStyle(S);
  HB().DoubleClick(Win(), {15, 25});
  Application->ProcessMessages();
  EXPECT_EQ(std::count(L.begin(), L.end(), "a.dblclick"), 0);
  EXPECT_EQ(std::count(L.begin(), L.end(), "a.downL(5,5)"), 2);
}

TEST_F(RoutingTest, ContextMenuGoesToTheControlUnderThePointerThenItsParent) {
  Press(100, 110, mbRight);
  Release(100, 110, mbRight);
  auto It = std::find(L.begin(), L.end(), "c.contextpopup(10,10)");
  ASSERT_NE(It, L.end());
  // The search starts at c's entry, so the panel's request is found only if it came after c's.
  EXPECT_NE(std::find(It, L.end(), "panel.contextpopup(90,90)"), L.end());
}

TEST_F(RoutingTest, HandledContextRequestStopsThere) {
  // Setting Handled ends the request at c, so the panel, its parent, must log none.
  C->SetOnContextPopup([](TObject*, TPoint, bool& Handled) { Handled = true; });
  Press(100, 110, mbRight);
  Release(100, 110, mbRight);
  EXPECT_EQ(std::count(L.begin(), L.end(), "panel.contextpopup(90,90)"), 0);
}

TEST_F(RoutingTest, AutoPopupMenuOpensAtTheScreenPointAndEndsTheRequest) {
  auto* Menu = new TPopupMenu(Form);
  int Popups = 0;
  Menu->SetOnPopup([&](TObject*) { ++Popups; });
  C->SetPopupMenu(Menu);
  Press(100, 110, mbRight);
  Release(100, 110, mbRight);
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(Menu->LastPopupPoint(), Form->ClientToScreen({100, 110}));
  EXPECT_EQ(std::count(L.begin(), L.end(), "panel.contextpopup(90,90)"), 0);
  // Closes the first popup before the second right click is sent to the same spot.
  Menu->CloseMenu();

  // The menu stays attached to c but no longer opens by itself. The request then goes on to the
  // panel, and Popups keeps its earlier value of 1.
  Menu->SetAutoPopup(false);
  L.clear();
  Press(100, 110, mbRight);
  Release(100, 110, mbRight);
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(std::count(L.begin(), L.end(), "panel.contextpopup(90,90)"), 1);
}

TEST_F(RoutingTest, DestroyedMenuLeavesNoDanglingReference) {
  // Made without an owner, so the test itself can delete it while c still refers to it.
  auto* Menu = new TPopupMenu(nullptr);
  C->SetPopupMenu(Menu);
  delete Menu;
  EXPECT_EQ(C->PopupMenu(), nullptr);
  Press(100, 110, mbRight);
  Release(100, 110, mbRight);  // must not touch the freed menu
}

TEST_F(RoutingTest, PointerShapeFollowsTheControlUnderThePointer) {
  A->SetCursor(crSizeAll);
  Panel->SetCursor(crSizeNS);
  struct Row {
    TPoint P;
    TCursor Expected;
  } Rows[] = {{{15, 25}, crSizeAll}, {{250, 200}, crSizeNS}, {{390, 290}, crDefault}};
  // The three points lie over a, over the bare panel, and beyond the panel's right edge at 310,
  // where the form's default shape applies.
  for (const Row& R : Rows) {
    Move(R.P.X, R.P.Y);
    EXPECT_EQ(HB().PointerShape(), R.Expected) << R.P.X << "," << R.P.Y;
  }
}

TEST_F(RoutingTest, HiddenHitTestMissShowsTheCursorBelow) {
  A->SetCursor(crSizeAll);
  B->SetCursor(crSizeWE);
  // Without this answer b, which lies above a, would show crSizeWE.
  B->HitAnswer = 0;
  Move(75, 85);  // a and b overlap here; b lets it through
  EXPECT_EQ(HB().PointerShape(), crSizeAll);
}

TEST_F(RoutingTest, HoverEntersAndLeaves) {
  Move(15, 25);
  Move(250, 200);
  EXPECT_NE(std::find(L.begin(), L.end(), "a.enter"), L.end());
  EXPECT_NE(std::find(L.begin(), L.end(), "a.leave"), L.end());
}

TEST_F(RoutingTest, ControlDestroyedWhileCapturedReleasesTheCapture) {
  A->SetOnMouseDown([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {});
  Press(15, 25);
  ASSERT_EQ(Form->CaptureControl(), A);
  delete A;
  A = nullptr;
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  // With the captured control gone, later input must still be routed without raising an exception.
  Move(30, 30);
  Release(30, 30);
  EXPECT_TRUE(Exceptions.empty());
}

TEST_F(RoutingTest, HandlerThatDeletesItsControlDuringThePress) {
  // The control disappears inside its own handler, so dispatch has to finish the press without it
  // and leave no capture behind.
  A->SetOnMouseDown([this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    delete A;
    A = nullptr;
  });
  Press(15, 25);
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  Move(40, 40);
  Release(40, 40);
}

TEST_F(RoutingTest, ExceptionFromAHandlerIsReportedOnceAndDispatchGoesOn) {
  A->SetOnMouseDown([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    throw std::runtime_error("boom");
  });
  Press(15, 25);
  Release(15, 25);
  ASSERT_EQ(Exceptions.size(), 1u);
  EXPECT_EQ(Exceptions[0], "boom");
  // The click still arrives after the throw, so the failed handler did not lose the record of the
  // press.
  EXPECT_EQ(Events(L).back(), "a.click");
}

TEST_F(RoutingTest, ClipCursorConfinesTheInjectedPointer) {
  const TRect R = Rect(200, 200, 300, 260);
  ClipCursor(&R);
  EXPECT_EQ(HB().ClipRect(), R);
  HB().MouseMove(Win(), {0, 0});
  EXPECT_EQ(HB().PointerPos(), (TPoint{200, 200}));
  HB().MouseMove(Win(), {1000, 1000});
  // The right and bottom edges are exclusive: a clip up to (300, 260) stops the pointer at (299,
  // 259).
  EXPECT_EQ(HB().PointerPos(), (TPoint{299, 259}));
  ClipCursor(nullptr);
  EXPECT_FALSE(HB().ClipRect().has_value());
  Application->ProcessMessages();
}

}  // namespace
