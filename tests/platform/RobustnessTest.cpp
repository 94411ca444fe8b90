// What the control layer owes a host whose handlers misbehave and a window system that
// takes the mouse away: no dispatch touches what a handler destroyed, an exception
// never leaves the mouse captured, and a lost capture ends the press as a release.
// All through the headless backend's input entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/StdCtrls.h"
#include "platform/Windows.h"
#include "support/ProbeControls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// Only presses, releases and clicks.
Log Buttons(const Log& L) {
  // Keeps the order of the entries, so a test can compare whole sequences without listing the
  // moves between them.
  Log Out;
  for (const auto& S : Events(L))
    if (S.find(".move") == std::string::npos) Out.push_back(S);
  return Out;
}

// A dialog of its own beside the fixture's form, with an OK button and a probe.
class FreedByHandler : public HeadlessTest {
 public:
  using HeadlessTest::Form;

  // The points used later follow from these bounds: (20, 20) in the dialog hits Ok, (120, 120)
  // hits the probe. The dialog has no owner, so deleting the fixture's form does not take it
  // along.
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
    Other = new TProbe(Form, Form, "other", &L, Rect(10, 10, 60, 60));
    Dialog = new TForm(nullptr);
    Dialog->SetPosition(poDesigned);
    Dialog->SetBounds(600, 100, 300, 200);
    Ok = new TButton(Dialog);
    Ok->SetBounds(10, 10, 75, 25);
    Ok->SetParent(Dialog);
    Probe = new TProbe(Dialog, Dialog, "probe", &L, Rect(100, 100, 150, 150));
    Dialog->Show();
    // Kept apart because Dialog dangles once a handler has freed the form; the id can still be
    // asked about.
    DialogWindow = Dialog->Window();
    Application->ProcessMessages();
  }
  // Comes before the base's TearDown, since DialogAlive still needs the backend.
  void TearDown() override {
    if (DialogAlive()) delete Dialog;
    HeadlessTest::TearDown();
  }
  bool DialogAlive() const { return HB().WindowExists(DialogWindow); }
  HeadlessBackend& HB() const { return *Backend_; }

  // All three events are queued before the loop runs. A handler that frees the dialog on the press
  // therefore leaves a release behind for a window that no longer exists.
  void ClickDialog(TPoint P) {
    HB().MouseMove(DialogWindow, P);
    HB().MouseDown(DialogWindow, P);
    HB().MouseUp(DialogWindow, P);
    Application->ProcessMessages();
  }
  // The fixture's form still takes input as before.
  void ExpectTheRestWorks() {
    // A capture left by the freed dialog would divert the press below, so it is checked first. The
    // point (20, 20) is (10, 10) for the probe, which starts at (10, 10).
    EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
    L.clear();
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(Buttons(L), (Log{"other.downL(10,10)", "other.upL(10,10)", "other.click"}));
    EXPECT_TRUE(Exceptions.empty());
  }

  Log L;
  TProbe* Other = nullptr;
  TForm* Dialog = nullptr;
  TButton* Ok = nullptr;
  TProbe* Probe = nullptr;
  WindowId DialogWindow = kNoWindow;
};

struct FreeCase {
  // Becomes the last part of the test's name, so it may hold only letters and digits and must be
  // unique in its suite.
  const char* Name;
  // Sets the handler that frees the dialog; returns where the input goes.
  std::function<TPoint(FreedByHandler&)> Arm;
  // Chooses the input: a double click in place of the single click of ClickDialog.
  bool DoubleClick = false;
};

// The cases are built before any fixture exists, which is why each carries a function that is
// handed the fixture and not a ready handler.
class FreedByHandlerCases : public FreedByHandler, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreedByHandlerCases, TheDispatchTouchesNothingOfTheFreedForm) {
  const TPoint At = GetParam().Arm(*this);
  if (GetParam().DoubleClick) {
    HB().DoubleClick(DialogWindow, At);
    Application->ProcessMessages();
  } else {
    ClickDialog(At);
  }
  EXPECT_FALSE(DialogAlive());
  ExpectTheRestWorks();
}

// The first two destroy the form in the middle of the dispatch; Release leaves it standing until
// the handler has returned. Any other word than the first two means Release.
void FreeDialog(FreedByHandler& T, const std::string& How) {
  if (How == "delete")
    delete T.Dialog;
  else if (How == "Free")
    Free(T.Dialog);
  else
    T.Dialog->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, FreedByHandlerCases,
    ::testing::Values(
        FreeCase{"OkClickDeletes", [](FreedByHandler& T) {
                   // Deleting the dialog destroys Ok and with it the handler now running, so
                   // nothing may follow this call in the lambda.
                   T.Ok->SetOnClick([&T](TObject*) { FreeDialog(T, "delete"); });
                   return TPoint{20, 20};
                 }},
        FreeCase{"OkClickFrees", [](FreedByHandler& T) {
                   T.Ok->SetOnClick([&T](TObject*) { FreeDialog(T, "Free"); });
                   return TPoint{20, 20};
                 }},
        FreeCase{"OkClickReleases", [](FreedByHandler& T) {
                   T.Ok->SetOnClick([&T](TObject*) { FreeDialog(T, "Release"); });
                   return TPoint{20, 20};
                 }},
        FreeCase{"MouseDownDeletes", [](FreedByHandler& T) {
                   // Frees the form on the press, so both the rest of that dispatch and the queued
                   // release must cope with its absence.
                   T.Probe->SetOnMouseDown([&T](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
                     FreeDialog(T, "delete");
                   });
                   return TPoint{120, 120};
                 }},
        FreeCase{"MouseUpReleases", [](FreedByHandler& T) {
                   T.Probe->SetOnMouseUp([&T](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
                     FreeDialog(T, "Release");
                   });
                   return TPoint{120, 120};
                 }},
        FreeCase{"DblClickDeletes",
                 [](FreedByHandler& T) {
                   // Needs the flag below set to true, because a single click never reaches this
                   // handler.
                   T.Probe->SetOnDblClick([&T](TObject*) { FreeDialog(T, "delete"); });
                   return TPoint{120, 120};
                 },
                 true}),
    [](const ::testing::TestParamInfo<FreeCase>& I) { return std::string(I.param.Name); });

// The counterpart to the cases above: it looks at the form after Release, inside the same handler,
// and finds it gone only once the loop has run.
TEST_F(FreedByHandler, ReleaseWaitsUntilTheHandlerIsDone) {
  bool StillWhole = false;
  Ok->SetOnClick([&](TObject*) {
    Dialog->Release();
    // The form is whole for the rest of the handler.
    StillWhole = Dialog->Caption().empty() && Dialog->ControlCount() == 2;
  });
  HB().MouseDown(DialogWindow, {20, 20});
  HB().MouseUp(DialogWindow, {20, 20});
  Application->ProcessMessages();
  EXPECT_TRUE(StillWhole);
  EXPECT_FALSE(DialogAlive());
}

// The fixture's form and dialog are still there when Run returns, so it is the loss of the main
// form that ends it and not the lack of windows.
TEST_F(FreedByHandler, TheMainFormFreedByAHandlerEndsRun) {
  TForm* Main = nullptr;
  Application->CreateForm(Main);
  auto* Quit = new TButton(Main);
  Quit->SetBounds(0, 0, 50, 20);
  Quit->SetParent(Main);
  Quit->SetOnClick([&](TObject*) { delete Main; });
  Main->Show();
  Application->ProcessMessages();
  // Only queued: no ProcessMessages follows, so the click is handled, and the form deleted, inside
  // Run.
  HB().MouseDown(Main->Window(), {5, 5});
  HB().MouseUp(Main->Window(), {5, 5});
  Application->Run();  // returns: the script ran out only after the main form went
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// --- exceptions in handlers ---

class ThrowingHandlers : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
    // Starts at (10, 10), so every expected position in the log is the window position less 10
    // both ways.
    P = new TProbe(Form, Form, "p", &L, Rect(10, 10, 110, 110));
  }
  Log L;
  TProbe* P = nullptr;
};

struct ThrowCase {
  const char* Name;
  std::function<void(TProbe&)> Arm;
};

class ThrowingHandlerCases : public ThrowingHandlers, public ::testing::WithParamInterface<ThrowCase> {};

// The double click and the drag after it together reach all five kinds of handler, so one script
// serves every case. Since the armed handler throws only the first time, a second entry in
// Exceptions would mean one error reported twice.
TEST_P(ThrowingHandlerCases, NoCaptureIsLeftOnceNoButtonIsHeldAndTheExceptionIsReportedOnce) {
  GetParam().Arm(*P);
  HB().DoubleClick(Win(), {20, 20});
  Application->ProcessMessages();
  Press(30, 30);
  Move(50, 50);
  Release(60, 60);
  // Looked at only after the last release, as a capture is rightful while a button is down.
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  ASSERT_EQ(Exceptions.size(), 1u);
  EXPECT_EQ(Exceptions[0], "boom");
  // The loop goes on: the next press and release arrive as ever.
  L.clear();
  Press(40, 40);
  Release(40, 40);
  EXPECT_EQ(Buttons(L), (Log{"p.downL(30,30)", "p.upL(30,30)", "p.click"}));
}

// Each throws once, at its first call.
template <class... A>
auto Once(bool& Thrown) {
  // The flag is set before the throw, so later calls pass quietly. It is held by reference, which
  // lets copies of the handler share it, and so it has to outlive them all. The argument types
  // must be spelled out to match the event.
  return [&Thrown](A...) {
    if (!std::exchange(Thrown, true)) throw std::runtime_error("boom");
  };
}

// Outlives the arming function, which returns before its handler ever runs. Each case sets it back
// to false, or a case after the first would throw nothing.
bool GThrown;

INSTANTIATE_TEST_SUITE_P(
    Handlers, ThrowingHandlerCases,
    ::testing::Values(
        ThrowCase{"OnMouseDown", [](TProbe& P) {
                    GThrown = false;
                    P.SetOnMouseDown(Once<TObject*, TMouseButton, TShiftState, int32_t, int32_t>(GThrown));
                  }},
        ThrowCase{"OnMouseMove", [](TProbe& P) {
                    GThrown = false;
                    P.SetOnMouseMove(Once<TObject*, TShiftState, int32_t, int32_t>(GThrown));
                  }},
        ThrowCase{"OnMouseUp", [](TProbe& P) {
                    GThrown = false;
                    P.SetOnMouseUp(Once<TObject*, TMouseButton, TShiftState, int32_t, int32_t>(GThrown));
                  }},
        ThrowCase{"OnDblClick", [](TProbe& P) {
                    GThrown = false;
                    P.SetOnDblClick(Once<TObject*>(GThrown));
                  }},
        ThrowCase{"OnClick", [](TProbe& P) {
                    GThrown = false;
                    P.SetOnClick(Once<TObject*>(GThrown));
                  }}),
    [](const ::testing::TestParamInfo<ThrowCase>& I) { return std::string(I.param.Name); });

// --- losing the mouse ---

class LosingTheMouse : public HeadlessTest {
 public:
  using HeadlessTest::Form;
  using HeadlessTest::HB;
  using HeadlessTest::Win;

  // The gap between p and q lets a test tell by the name in the log whether input followed the
  // capture or the pointer.
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300);
    P = new TProbe(Form, Form, "p", &L, Rect(10, 10, 110, 110));
    Q = new TProbe(Form, Form, "q", &L, Rect(200, 10, 300, 110));
  }
  // Pressed on p, then moved to (70, 80) with the button held.
  void HoldAndMove() {
    Press(20, 20);
    Move(70, 80);
    // Drops the press and the move, so what the log holds afterwards was caused by the loss alone.
    L.clear();
  }
  Log L;
  TProbe* P = nullptr;
  TProbe* Q = nullptr;
};

struct LossCase {
  const char* Name;
  // Takes the mouse away while the button is held; the event may still be queued on return, so the
  // tests run the loop afterwards.
  std::function<void(LosingTheMouse&)> Lose;
};

class LossCases : public LosingTheMouse, public ::testing::WithParamInterface<LossCase> {};

// The release must carry the last position and not that of the press: (70, 80) in the window is
// (60, 70) in p, while the press was at (10, 10).
TEST_P(LossCases, EndThePressAsAReleaseAtTheLastPointerPosition) {
  HoldAndMove();
  GetParam().Lose(*this);
  Application->ProcessMessages();
  // No click: the press was cut short.
  EXPECT_EQ(Events(L), Log{"p.upL(60,70)"});
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  // Shown again, a plain move goes to what lies under the pointer, not to p.
  Form->Show();
  Application->ProcessMessages();
  L.clear();
  // A capture still remembered by the form would send this to p. Under the pointer is q, where
  // (250, 50) becomes (50, 40).
  Move(250, 50);
  EXPECT_EQ(Events(L), (Log{"q.move(50,40)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LossCases,
    ::testing::Values(LossCase{"FormHidden", [](LosingTheMouse& T) { T.Form->Hide(); }},
                      LossCase{"FormClosed", [](LosingTheMouse& T) { T.Form->Close(); }},
                      LossCase{"FocusLostWithTheButtonHeld", [](LosingTheMouse& T) { T.HB().LoseFocus(T.Win()); }},
                      LossCase{"WindowSystemTookTheMouse", [](LosingTheMouse& T) { T.HB().LoseCapture(T.Win()); }},
                      LossCase{"AnotherFormTookTheCapture",
                               [](LosingTheMouse& T) {
                                 auto* Other = new TForm(T.Form);
                                 Other->SetPosition(poDesigned);
                                 Other->Show();
                                 auto* R = new TProbe(Other, Other, "r", &T.L, Rect(0, 0, 10, 10));
                                 // Taken and given back at once: taking it robs the first form,
                                 // and giving it back lets the test expect no capture window at
                                 // the end.
                                 R->SetMouseCapture(true);
                                 R->SetMouseCapture(false);
                               }}),
    [](const ::testing::TestParamInfo<LossCase>& I) { return std::string(I.param.Name); });

// The loss ends the press as a release, whose handler may free the form: whatever
// took the mouse away touches nothing of the form after that (AddressSanitizer checks).
class FreedByTheLostRelease : public LosingTheMouse, public ::testing::WithParamInterface<LossCase> {};

// Uses the same kinds of loss, but now the form may be gone before the call that caused the loss
// has returned, as with Hide, which is still running on it.
TEST_P(FreedByTheLostRelease, NothingTouchesTheFormAfterwards) {
  // Read while the form exists; afterwards the id is the only way to ask about its window.
  const WindowId W = Win();
  P->SetOnMouseUp([this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    delete Form;
    Form = nullptr;
  });
  HoldAndMove();
  GetParam().Lose(*this);
  Application->ProcessMessages();
  // Null only if the handler ran, so this also proves that the loss arrived as a release.
  EXPECT_EQ(Form, nullptr);
  EXPECT_FALSE(HB().WindowExists(W));
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  EXPECT_TRUE(Exceptions.empty());
}

// Close is called on the form itself, while CloseRequest comes in through the backend as a window
// event; both must survive the form going away.
INSTANTIATE_TEST_SUITE_P(
    Ways, FreedByTheLostRelease,
    ::testing::Values(LossCase{"Hide", [](LosingTheMouse& T) { T.Form->Hide(); }},
                      LossCase{"VisibleFalse", [](LosingTheMouse& T) { T.Form->SetVisible(false); }},
                      LossCase{"Close", [](LosingTheMouse& T) { T.Form->Close(); }},
                      LossCase{"CloseRequest", [](LosingTheMouse& T) { T.HB().Close(T.Win()); }},
                      LossCase{"FocusLost", [](LosingTheMouse& T) { T.HB().LoseFocus(T.Win()); }}),
    [](const ::testing::TestParamInfo<LossCase>& I) { return std::string(I.param.Name); });

// Without a press there is nothing to end, so no release may be made up.
TEST_F(LosingTheMouse, FocusLostWithNoButtonHeldChangesNothing) {
  Move(20, 20);
  L.clear();
  HB().LoseFocus(Win());
  Application->ProcessMessages();
  EXPECT_TRUE(Events(L).empty());
}

// The press on p has already been ended, so the late release is an ordinary one for q at (50, 40).
// It makes no click, as q never saw a press.
TEST_F(LosingTheMouse, TheRealReleaseAfterALossGoesWhereThePointerIs) {
  HoldAndMove();
  HB().LoseCapture(Win());
  Application->ProcessMessages();
  L.clear();
  Release(250, 50);
  EXPECT_EQ(Buttons(L), (Log{"q.upL(50,40)"}));
}

TEST_F(LosingTheMouse, AFormDestroyedWhileHoldingTheCaptureGivesItBack) {
  HoldAndMove();
  // Makes sure that the form really holds the capture; otherwise the check after the delete would
  // pass without proving anything.
  ASSERT_EQ(HB().CaptureWindow(), Win());
  delete Form;
  Form = nullptr;
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
}

// --- a press queued for a form hidden meanwhile ---

struct HiddenCase {
  const char* Name;
  std::function<void(TForm&)> HideIt;
};

// Borrows the two probes of the base but presses nothing beforehand: the form is hidden before the
// press is dispatched.
class PressForAHiddenForm : public LosingTheMouse, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(PressForAHiddenForm, ReachesNoControlAndTakesNoCapture) {
  // The move before the press hides the form; the press is already queued for it.
  P->SetOnMouseMove([this](TObject*, TShiftState, int32_t, int32_t) { GetParam().HideIt(*Form); });
  // Both events are queued before the loop runs. With a ProcessMessages between them the form
  // would be hidden before the press was even sent.
  HB().MouseMove(Win(), {20, 20});
  HB().MouseDown(Win(), {20, 20});
  Application->ProcessMessages();
  // Without this the next move over p would hide the form again and spoil the second half.
  P->SetOnMouseMove({});
  EXPECT_EQ(Buttons(L), Log{});
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  // Shown again, the form takes presses as before.
  Form->Show();
  // Lets go of the button still held from the first press, so that the next press starts afresh;
  // whatever it logs is cleared.
  Release(20, 20);
  L.clear();
  Press(30, 30);
  Release(30, 30);
  EXPECT_EQ(Buttons(L), (Log{"p.downL(20,20)", "p.upL(20,20)", "p.click"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PressForAHiddenForm,
    ::testing::Values(HiddenCase{"Hide", [](TForm& F) { F.Hide(); }},
                      HiddenCase{"Close", [](TForm& F) { F.Close(); }},
                      HiddenCase{"VisibleFalse", [](TForm& F) { F.SetVisible(false); }}),
    [](const ::testing::TestParamInfo<HiddenCase>& I) { return std::string(I.param.Name); });

// --- the confinement that follows a control ---

class FollowingConfinement : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(400, 300, 100, 50);
    Area = new TProbePanel(Form, Form, "area", &L, Rect(0, 40, 400, 300));
    // The panel now fills the form's client area whatever bounds it was given, so the expected
    // rectangles can be worked out from the form alone.
    Area->SetAlign(alClient);
    Application->ProcessMessages();
  }
  Log L;
  TProbePanel* Area = nullptr;
};

TEST_F(FollowingConfinement, StaysOnTheControlsClientAreaWhileItMovesOrChangesSize) {
  ClipCursorToClientArea(Area);
  // In screen coordinates: the client area starts at (100, 50) and measures 400 by 300, which
  // gives the right edge 500 and the bottom 350.
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{100, 50, 500, 350}));
  HB().Resize(Win(), TSize{300, 200});
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{100, 50, 400, 250}));
  HB().MoveWindow(Win(), {10, 20});
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{10, 20, 310, 220}));
  // Alignment moves it when a sibling takes room at the top.
  auto* Bar = new TProbePanel(Form, Form, "bar", &L, Rect(0, 0, 300, 45));
  Bar->SetAlign(alTop);
  // The window itself neither moves nor changes size here, so no event tells of the new layout; a
  // message without meaning gives the loop something to handle. The bar's 45 pixels then move the
  // top from 20 to 65.
  PostMessageW(Form->Handle(), WM_APP + 1, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{10, 65, 310, 220}));
  // Released, it follows no more.
  ClipCursor(nullptr);
  // Resized after the release to show that the control's new size does not bring the confinement
  // back.
  HB().Resize(Win(), TSize{350, 250});
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

TEST_F(FollowingConfinement, NoControlFreesThePointer) {
  ClipCursorToClientArea(Area);
  ASSERT_NE(HB().ClipRect(), std::nullopt);
  ClipCursorToClientArea(nullptr);
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

// The control is deleted without ClipCursor being called first, so its end alone has to free the
// pointer.
TEST_F(FollowingConfinement, EndsWithTheControl) {
  ClipCursorToClientArea(Area);
  delete Area;
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

// --- a paint leaves a settled picture ---

TEST_F(ThrowingHandlers, WhatAPaintDirtiesIsPaintedInTheSameRound) {
  // The first paint of p moves q once; q's old and new places are painted before the
  // round ends.
  struct TMover : TProbe {
    using TProbe::TProbe;
    // Null until the test sets it, so a paint before that moves nothing.
    TProbe* Other = nullptr;
    void Paint() override {
      TProbe::Paint();
      // The test on Left makes this happen once. Moving q at every paint would dirty the form each
      // time and the picture would never settle.
      if (Other && Other->Left() == 200) Other->SetLeft(250);
    }
  };
  auto* Q = new TProbe(Form, Form, "q", &L, Rect(200, 10, 240, 50));
  Q->Fill = clRed;
  auto* M = new TMover(Form, Form, "m", &L, Rect(120, 120, 140, 140));
  M->Other = Q;
  Application->ProcessMessages();
  EXPECT_FALSE(Form->HasDirty());
  // q now covers 250 to 290, so 260 must be red; 205 lay only in its old place and must show the
  // form's colour again.
  EXPECT_EQ(PixelAt(260, 20), Rgb(clRed));
  EXPECT_EQ(PixelAt(205, 20), Rgb(Form->Color()));
}

TEST_F(ThrowingHandlers, APaintThatThrowsSpoilsNoOneElsesPixels) {
  // t and u throw from their paints, once each; q beside t and r above it in the same
  // round still reach the screen, and each exception is reported once.
  struct TThrower : TProbe {
    using TProbe::TProbe;
    bool Thrown = false;
    std::string Says;
    void Paint() override {
      TProbe::Paint();
      // Thrown after the base has painted, so the fill is already there, and only the first time,
      // so a repaint adds no second report.
      if (!std::exchange(Thrown, true)) throw std::runtime_error(Says);
    }
  };
  auto* T = new TThrower(Form, Form, "t", &L, Rect(150, 10, 190, 50));
  auto* Q = new TProbe(Form, Form, "q", &L, Rect(200, 10, 240, 50));
  // Lies inside t, so its pixels show whether painting went on over the control that threw.
  auto* R = new TProbe(Form, Form, "r", &L, Rect(160, 20, 180, 40));
  T->Fill = clBlue;
  Q->Fill = clRed;
  R->Fill = clLime;
  T->Says = "boom t";
  (new TThrower(Form, Form, "u", &L, Rect(300, 10, 340, 50)))->Says = "boom u";
  Application->ProcessMessages();
  EXPECT_EQ(Exceptions, (std::vector<std::string>{"boom t", "boom u"}));
  EXPECT_FALSE(Form->HasDirty());
  // Correct pixels are not enough: the areas handed to the screen must also cover a point in q and
  // one in r.
  const std::vector<TRect> Shown = HB().TakePresented(Win());
  for (const TPoint At : {TPoint{220, 30}, TPoint{170, 30}})
    EXPECT_TRUE(std::any_of(Shown.begin(), Shown.end(), [At](const TRect& S) { return PtInRect(S, At); }))
        << At.X << "," << At.Y << " not presented";
  EXPECT_EQ(PixelAt(220, 30), Rgb(clRed));
  EXPECT_EQ(PixelAt(170, 30), Rgb(clLime));
  // This corner belongs to t but lies outside r, which starts at (160, 20).
  EXPECT_EQ(PixelAt(152, 12), Rgb(clBlue));  // what it drew before it threw
}

// --- misuse ---

TEST(NoBackend, CreateFormAndRunSayWhatIsMissing) {
  // Needs no fixture, since the absence of a backend is the very condition under test.
  Application->SetBackend(nullptr);
  TForm* F = nullptr;
  for (const std::function<void()>& Call : std::initializer_list<std::function<void()>>{
           [&] { Application->CreateForm(F); }, [] { Application->Run(); }}) {
    try {
      Call();
      // Reached only if the call returned normally. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& E) {
      // The message has to name the call that the host left out, so rewording it must keep that
      // name.
      EXPECT_NE(std::string(E.what()).find("SetBackend"), std::string::npos) << E.what();
    }
  }
  // A failed CreateForm must leave the caller's pointer as it was, with no half-made form in it.
  EXPECT_EQ(F, nullptr);
}

}  // namespace
