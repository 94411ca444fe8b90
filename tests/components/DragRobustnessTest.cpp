// Drags that host code or the window system cut into: handlers that throw, forms that
// lose the mouse, parents that move or change size under a held drag, bounds that
// code leaves inside out, and the picture a paint leaves. Through injected input.
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/ElementFixture.h"

namespace components_test {
namespace {

class DragRobustness : public ElementTest {
 public:
  using ElementTest::Form;
  using ElementTest::HB;
  using ElementTest::InForm;
  using ElementTest::Win;

 protected:
  void SetUp() override {
    ElementTest::SetUp();
    E = Add(100, 100, 80, 60);
    Paint();
  }
  // The element is idle and the pointer free, the capture given back.
  void ExpectIdle() {
    EXPECT_FALSE(Probe::OperateMouse(*E));
    EXPECT_EQ(Probe::GrabIndex(*E), -1);
    EXPECT_FALSE(Probe::IsInSelfRect(*E));
    EXPECT_EQ(HB().ClipRect(), std::nullopt);
    EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
    EXPECT_EQ(Form->CaptureControl(), nullptr);
  }

 public:
  TkxBaseDragResize* E = nullptr;
};

// --- handlers that throw mid-drag ---

struct ThrowCase {
  const char* Name;
  bool OnHandle;  // resize by handle 4 instead of moving the body
  std::function<void(DragRobustness&, TControl& Target)> Arm;
};

class ThrowingDrag : public DragRobustness, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingDrag, LeavesNoConfinementNoCaptureAndNoOperation) {
  const ThrowCase& C = GetParam();
  if (C.OnHandle) {
    E->SetSelected(true);
    Paint();
  }
  TControl& Target = C.OnHandle ? static_cast<TControl&>(*Probe::Handle(*E, 4)) : static_cast<TControl&>(*E);
  C.Arm(*this, Target);
  const TPoint From = C.OnHandle ? TPoint{180, 160} : TPoint{120, 120};
  PressP(From);
  MoveP({From.X + 10, From.Y + 5});
  MoveP({From.X + 20, From.Y + 10});
  ReleaseP({From.X + 20, From.Y + 10});
  ExpectIdle();
  EXPECT_EQ(Exceptions.size(), 1u);
  // The release settled the bounds; a plain move afterwards changes nothing.
  const TRect After = E->BoundsRect();
  MoveP({300, 300});
  EXPECT_EQ(E->BoundsRect(), After);
}

void Throw() { throw std::runtime_error("host handler failed"); }

INSTANTIATE_TEST_SUITE_P(
    Handlers, ThrowingDrag,
    ::testing::Values(
        ThrowCase{"ElementOnMouseUp", false,
                  [](DragRobustness&, TControl& T) {
                    T.SetOnMouseUp([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Throw(); });
                  }},
        ThrowCase{"HandleOnMouseUp", true,
                  [](DragRobustness&, TControl& T) {
                    T.SetOnMouseUp([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Throw(); });
                  }},
        ThrowCase{"ElementOnMouseDown", false,
                  [](DragRobustness&, TControl& T) {
                    T.SetOnMouseDown([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Throw(); });
                  }},
        ThrowCase{"ElementOnMouseMoveOnce", false,
                  [](DragRobustness&, TControl& T) {
                    // The second move of the drag (the first comes before the press).
                    T.SetOnMouseMove([N = std::make_shared<int>(0)](TObject*, TShiftState, int32_t, int32_t) {
                      if ((*N)++ == 2) Throw();
                    });
                  }}),
    [](const ::testing::TestParamInfo<ThrowCase>& I) { return std::string(I.param.Name); });

// The release of a handle's resize runs two host handlers, the handle's and the
// element's; when both throw, each is reported once.
struct EndCase {
  const char* Name;
  std::function<void(DragRobustness&, TPoint At)> End;
};

class BothReleaseHandlersThrow : public DragRobustness, public ::testing::WithParamInterface<EndCase> {};

TEST_P(BothReleaseHandlersThrow, EachIsReportedOnceAndTheDragEnds) {
  E->SetSelected(true);
  Paint();
  Probe::Handle(*E, 4)->SetOnMouseUp([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    throw std::runtime_error("handle");
  });
  E->SetOnMouseUp([](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { throw std::runtime_error("element"); });
  PressP({180, 160});
  MoveP({190, 165});
  GetParam().End(*this, {190, 165});
  Application->ProcessMessages();
  ASSERT_EQ(Exceptions.size(), 2u);
  EXPECT_NE(std::find(Exceptions.begin(), Exceptions.end(), "handle"), Exceptions.end());
  EXPECT_NE(std::find(Exceptions.begin(), Exceptions.end(), "element"), Exceptions.end());
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 90, 65));
  ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BothReleaseHandlersThrow,
    ::testing::Values(EndCase{"Release", [](DragRobustness& T, TPoint At) { T.HB().MouseUp(T.Win(), DragRobustness::InForm(At)); }},
                      EndCase{"CaptureLost", [](DragRobustness& T, TPoint) { T.HB().LoseCapture(T.Win()); }}),
    [](const ::testing::TestParamInfo<EndCase>& I) { return std::string(I.param.Name); });

// A shape whose drawing fails once, mid-drag.
class TFailingShape : public TkxBaseDragResize {
 public:
  using TkxBaseDragResize::TkxBaseDragResize;
  int Paints = 0;
  void DrawRoutine(TCanvas* C, TGPBitmap* B, int32_t X, int32_t Y) override {
    TkxBaseDragResize::DrawRoutine(C, B, X, Y);
    if (++Paints == 2) Throw();
  }
};

TEST_F(DragRobustness, APaintThatThrowsMidDragLeavesNothingHeldAfterTheRelease) {
  auto* F = Add<TFailingShape>(300, 100, 80, 60);
  Paint();
  PressP({320, 120});
  MoveP({330, 125});
  MoveP({340, 130});
  ReleaseP({340, 130});
  EXPECT_EQ(F->BoundsRect(), Bounds(320, 110, 80, 60));
  EXPECT_FALSE(Probe::OperateMouse(*F));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  EXPECT_EQ(Exceptions.size(), 1u);
}

TEST_F(DragRobustness, ADoubleClickHandlerThatThrowsStillCancelsTheDrag) {
  E->SetOnDblClick([](TObject*) { Throw(); });
  HB().MouseMove(Win(), InForm({120, 120}));
  HB().MouseDown(Win(), InForm({120, 120}));
  HB().MouseUp(Win(), InForm({120, 120}));
  HB().MouseDown(Win(), InForm({120, 120}), mbLeft, 2);
  Application->ProcessMessages();
  // The second press is still held, yet the drag is over and the pointer free.
  EXPECT_FALSE(Probe::OperateMouse(*E));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  MoveP({150, 150});
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  ReleaseP({150, 150});
  EXPECT_EQ(Exceptions.size(), 1u);
}

// --- a press whose handler takes the mouse away ---

struct CutPressCase {
  const char* Name;
  bool OnHandle;  // the press lands on handle 4 of the selected element
  // Sets a press handler that takes the mouse from the form; Pressed is what the press
  // lands on.
  std::function<void(DragRobustness&, TControl& Pressed)> Arm;
};

class CutPress : public DragRobustness, public ::testing::WithParamInterface<CutPressCase> {};

TEST_P(CutPress, StartsNoDragAndLeavesThePointerFree) {
  const CutPressCase& C = GetParam();
  if (C.OnHandle) {
    E->SetSelected(true);
    Paint();
  }
  TControl& Pressed = C.OnHandle ? static_cast<TControl&>(*Probe::Handle(*E, 4)) : static_cast<TControl&>(*E);
  C.Arm(*this, Pressed);
  const TPoint From = C.OnHandle ? TPoint{180, 160} : TPoint{120, 120};
  PressP(From);
  // The release the loss sent came before the press was handled: nothing may hold the
  // pointer now, as nothing would free it.
  EXPECT_FALSE(Probe::OperateMouse(*E));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  Form->Show();
  Application->ProcessMessages();
  MoveP({From.X + 20, From.Y + 10});
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  ReleaseP({From.X + 20, From.Y + 10});
  EXPECT_FALSE(Probe::OperateMouse(*E));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_EQ(Form->CaptureControl(), nullptr);
  EXPECT_TRUE(Exceptions.empty());
}

void OnPress(TControl& C, std::function<void()> Do) {
  C.SetOnMouseDown([Do = std::move(Do)](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { Do(); });
}

// Another form's panel takes the capture, as a host's own drag there would.
void OtherFormTakesTheCapture(DragRobustness& T) {
  auto* Other = new TForm(T.Form);
  Other->SetPosition(poDesigned);
  Other->SetBounds(800, 100, 200, 200);
  auto* Area = new TPanel(Other);
  Area->SetParent(Other);
  Area->SetAlign(alClient);
  Other->Show();
  Area->SetMouseCapture(true);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, CutPress,
    ::testing::Values(
        CutPressCase{"ElementOnMouseDownHidesTheForm", false,
                     [](DragRobustness& T, TControl& P) { OnPress(P, [&T] { T.Form->Hide(); }); }},
        CutPressCase{"ElementOnMouseDownClosesTheForm", false,
                     [](DragRobustness& T, TControl& P) { OnPress(P, [&T] { T.Form->Close(); }); }},
        CutPressCase{"ElementOnMouseDownGivesTheCaptureToAnotherForm", false,
                     [](DragRobustness& T, TControl& P) { OnPress(P, [&T] { OtherFormTakesTheCapture(T); }); }},
        CutPressCase{"HandleOnMouseDownHidesTheForm", true,
                     [](DragRobustness& T, TControl& P) { OnPress(P, [&T] { T.Form->Hide(); }); }},
        CutPressCase{"ElementOnMouseDownHidesTheFormDuringAHandlePress", true,
                     [](DragRobustness& T, TControl&) { OnPress(*T.E, [&T] { T.Form->SetVisible(false); }); }}),
    [](const ::testing::TestParamInfo<CutPressCase>& I) { return std::string(I.param.Name); });

TEST_F(DragRobustness, APressQueuedBehindAMoveThatHidTheFormStartsNoDrag) {
  E->SetOnMouseMove([this](TObject*, TShiftState, int32_t, int32_t) { Form->Hide(); });
  HB().MouseMove(Win(), InForm({120, 120}));
  HB().MouseDown(Win(), InForm({120, 120}));
  Application->ProcessMessages();
  E->SetOnMouseMove({});
  EXPECT_FALSE(Probe::OperateMouse(*E));
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
  Form->Show();
  Application->ProcessMessages();
  MoveP({150, 150});
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 100, 80, 60));
  ReleaseP({150, 150});
  ExpectIdle();
}

// --- the form loses the mouse mid-drag ---

struct LossCase {
  const char* Name;
  std::function<void(DragRobustness&)> Lose;
};

class LostMidDrag : public DragRobustness, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LostMidDrag, EndsTheDragAsAReleaseAtTheLastPointerPosition) {
  // A move, then a resize by handle 4.
  PressP({120, 120});
  MoveP({135, 127});
  GetParam().Lose(*this);
  Application->ProcessMessages();
  EXPECT_EQ(E->BoundsRect(), Bounds(115, 107, 80, 60));
  ExpectIdle();
  Form->Show();
  Application->ProcessMessages();
  // Shown again, a plain move does not drag.
  MoveP({200, 200});
  EXPECT_EQ(E->BoundsRect(), Bounds(115, 107, 80, 60));
  ReleaseP({200, 200});

  E->SetSelected(true);
  Paint();
  PressP({195, 167});  // handle 4 of (115, 107, 80, 60)
  ASSERT_EQ(Probe::GrabIndex(*E), 4);
  MoveP({100, 167});  // past the left edge: turned inside out by the paint
  GetParam().Lose(*this);
  Application->ProcessMessages();
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 107, 15, 60));
  EXPECT_TRUE(Probe::InverseHolz(*E));
  ExpectIdle();
  Form->Show();
  Application->ProcessMessages();
  MoveP({50, 50});
  EXPECT_EQ(E->BoundsRect(), Bounds(100, 107, 15, 60));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LostMidDrag,
    ::testing::Values(LossCase{"FormHidden", [](DragRobustness& T) { T.Form->Hide(); }},
                      LossCase{"FormClosed", [](DragRobustness& T) { T.Form->Close(); }},
                      LossCase{"FocusLost", [](DragRobustness& T) { T.HB().LoseFocus(T.Win()); }},
                      LossCase{"CaptureLost", [](DragRobustness& T) { T.HB().LoseCapture(T.Win()); }}),
    [](const ::testing::TestParamInfo<LossCase>& I) { return std::string(I.param.Name); });

TEST_F(DragRobustness, AFormDestroyedMidDragFreesThePointer) {
  PressP({120, 120});
  MoveP({130, 130});
  ASSERT_TRUE(HB().ClipRect().has_value());
  delete Form;
  Form = nullptr;
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  EXPECT_EQ(HB().CaptureWindow(), kNoWindow);
}

// --- the confinement follows the parent while the drag is held ---

class AlignedPanelDrag : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Panel->SetAlign(alClient);  // the whole 640 by 480 client area at (100, 50)
    E = Add(100, 100, 80, 60);
    Paint();
  }
  TkxBaseDragResize* E = nullptr;
};

TEST_F(AlignedPanelDrag, ConfinementIsTheParentsClientAreaWhateverMovesIt) {
  Press(120, 120);
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{100, 50, 740, 530}));
  HB().Resize(Win(), TSize{300, 200});  // shrunk mid-drag
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{100, 50, 400, 250}));
  HB().MoveWindow(Win(), {40, 30});
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{40, 30, 340, 230}));
  // A handler that moves the parent.
  E->SetOnMouseMove([this](TObject*, TShiftState, int32_t, int32_t) {
    Panel->SetAlign(alNone);
    Panel->SetBounds(10, 20, 100, 100);
  });
  Move(130, 130);
  EXPECT_EQ(HB().ClipRect(), std::optional<TRect>(TRect{50, 50, 150, 150}));
  E->SetOnMouseMove({});
  Release(130, 130);
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
  // After the release nothing follows any more.
  HB().Resize(Win(), TSize{320, 240});
  Application->ProcessMessages();
  EXPECT_EQ(HB().ClipRect(), std::nullopt);
}

// --- bounds left inside out by code ---

TEST_F(DragRobustness, ANegativeExtentLeftOutsideTheParentIsRepairedAtTheRelease) {
  PressP({120, 120});
  E->SetOnMouseMove([this](TObject*, TShiftState, int32_t, int32_t) { E->SetBounds(2000, 2000, -40, -30); });
  MoveP({125, 125});
  E->SetOnMouseMove({});
  ReleaseP({125, 125});
  // Turned the right way out over the same span, as a paint would.
  EXPECT_EQ(E->BoundsRect(), Bounds(1965, 1975, 40, 30));
  EXPECT_TRUE(Probe::InverseHolz(*E));
  EXPECT_TRUE(Probe::InverseVert(*E));
  ExpectIdle();
}

// --- the picture a paint leaves ---

class ScrolledBox : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Box = new TScrollBox(Form);
    Box->SetParent(Panel);
    Box->SetBounds(0, 0, 300, 200);
    E = Add(10, 150, 50, 200, Box);  // content reaches 350; scrolled to the bottom
    E->SetSelected(true);
    Box->VertScrollBar().SetPosition(1000);
    Paint();
  }
  void ExpectAdornmentsOnTheBounds() {
    EXPECT_EQ(E->RubberBand()->BoundsRect(), E->BoundsRect());
    const auto& G = Probe::GrabPoints(*E);
    for (int I = 0; I < 8; ++I)
      EXPECT_EQ(Probe::Handle(*E, I)->BoundsRect().TopLeft(), G[static_cast<size_t>(I)]) << "handle " << I;
  }
  TScrollBox* Box = nullptr;
  TkxBaseDragResize* E = nullptr;
};

TEST_F(ScrolledBox, APaintThatScrollsLeavesTheBandOnTheBoundsAndNothingDirty) {
  ASSERT_GT(Box->VertScrollBar().Position(), 0);
  // Shrinking the element shrinks the range; the position clamps and every child
  // scrolls, the band among them, while the band is being laid out.
  E->SetBounds(E->Left(), E->Top(), 50, 20);
  Application->ProcessMessages();
  EXPECT_FALSE(Form->HasDirty());
  ExpectAdornmentsOnTheBounds();
  // What the window shows: a dot of the band on the element's top edge, clear of the
  // handles.
  const TPoint TL = E->ClientToParent(TPoint{10, 0}, Panel);
  EXPECT_EQ(PixelP(TL), kBlack);
}

}  // namespace
}  // namespace components_test
