// The demo's main window: its layout from the form resource, the start-up, the button
// that creates ellipses, and shutdown; driven through the headless backend.
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/FormReader.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;
using components::TkxResizeEllipse;

// 0x00RRGGBB as the headless backend reports pixels.
uint32_t Rgb(TColor C) {
  // System colours such as clBtnFace are resolved to plain RGB first; their raw value holds no
  // channels to take apart.
  const TColor V = ColorToRGB(C);
  // A TColor keeps red in its lowest byte and a backend pixel keeps it in the third, so pure red
  // turns from 0x000000FF into 0x00FF0000.
  return (uint32_t{GetRValue(V)} << 16) | (uint32_t{GetGValue(V)} << 8) | GetBValue(V);
}

// Each test begins with the demo started, its window shown and the message queue run. Form, which
// comes from the base fixture, is set beside the global Form1 and must be cleared before anything
// else destroys the form.
class Unit1Test : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Start();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    // Form1 is a global and would otherwise still point at this test's form when the next test
    // starts.
    Form1 = nullptr;
    Application->SetFormResourceLoader({});
  }
  // Project1's start-up, with the window shown as Run would show it.
  void Start() {
    // Comes before CreateForm, which reads the form's resource.
    InstallFormReader();
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    // Reached only when CreateForm succeeds; if it throws, Form keeps the null its caller gave it.
    Form = Form1;
    Form1->Show();
    // Lets queued work finish, so that a test can look at pixels and bounds at once.
    Application->ProcessMessages();
  }
  // Starts again on a headless screen of the given size.
  void RestartOnScreen(TSize Screen) {
    Form = nullptr;  // SetBackend destroys the application's forms
    auto B = std::make_unique<HeadlessBackend>(Screen);
    // The pointer is taken before the move below, which leaves B empty.
    Backend_ = B.get();
    Application->SetBackend(std::move(B));
    Start();
  }
  // Form client coordinates of a point of the work area.
  TPoint InWorkArea(int32_t X, int32_t Y) const {
    // Goes through screen coordinates, so it holds wherever the panel lies. In the designed
    // layout, with the strip 45 high, (50, 50) becomes (50, 95).
    return Form1->ScreenToClient(Form1->Panel2->ClientToScreen(TPoint{X, Y}));
  }
  void ClickButton() {
    // (37, 12) is the middle of the 75 by 25 button, halves truncated.
    const TPoint P = Form1->ScreenToClient(Form1->Button1->ClientToScreen(TPoint{37, 12}));
    Press(P.X, P.Y);
    Release(P.X, P.Y);
  }
  std::vector<TkxResizeEllipse*> Ellipses() const {
    std::vector<TkxResizeEllipse*> R;
    // The panel's list also holds the ellipses' rubber bands and grab handles; the cast drops
    // these and keeps the list's order, bottom first.
    for (TControl* C : Form1->Panel2->GraphicControls())
      if (auto* E = dynamic_cast<TkxResizeEllipse*>(C)) R.push_back(E);
    return R;
  }
};

TEST_F(Unit1Test, TheResourceBuildsTheWindowAsDesigned) {
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Form1->Name(), "Form1");
  EXPECT_EQ(Form1->Caption(), "Form1");
  EXPECT_EQ(Form1->ClientWidth(), 623);
  EXPECT_EQ(Form1->ClientHeight(), 411);
  EXPECT_EQ(Form1->BorderIcons(), BorderIconBit(biSystemMenu));
  EXPECT_EQ(Form1->BorderStyle(), TFormBorderStyle::bsSizeable);
  EXPECT_EQ(Form1->Color(), clBtnFace);
  EXPECT_TRUE(Form1->DoubleBuffered());
  EXPECT_EQ(Form1->Font().Charset(), SHIFTJIS_CHARSET);
  EXPECT_EQ(Form1->Font().Color(), clWindowText);
  EXPECT_EQ(Form1->Font().Height(), -12);
  EXPECT_EQ(Form1->Font().Name(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(Form1->Font().Style(), TFontStyles{0});
  EXPECT_FALSE(Form1->OldCreateOrder());
  EXPECT_EQ(Form1->Position(), poMainFormCenter);
  EXPECT_FALSE(Form1->Scaled());
  EXPECT_EQ(Form1->PixelsPerInch(), 96);
  EXPECT_EQ(Form1->TextHeight(), 12);

  struct Row {
    TControl* Control;
    TWinControl* Parent;
    TRect Bounds;
    TAlign Align;
    const char* Caption;
    int32_t TabOrder;
  };
  const Row Rows[] = {
      {Form1->Panel1, Form1, Rect(0, 0, 623, 45), alTop, "", 0},  // caption cleared by FormCreate
      {Form1->Button1, Form1->Panel1, Bounds(8, 7, 75, 25), alNone, "生成", 0},
      {Form1->Panel2, Form1, Rect(0, 45, 623, 411), alClient, "Panel2", 1},
  };
  for (const Row& R : Rows) {
    // Stops the test before an unbound field is dereferenced below.
    ASSERT_NE(R.Control, nullptr);
    SCOPED_TRACE(R.Control->Name());
    EXPECT_EQ(R.Control->Owner(), Form1);
    EXPECT_EQ(R.Control->Parent(), R.Parent);
    EXPECT_EQ(R.Control->BoundsRect(), R.Bounds);
    EXPECT_EQ(R.Control->Align(), R.Align);
    EXPECT_EQ(R.Control->Caption(), R.Caption);
    // TabOrder belongs to TWinControl; the cast holds because each row is a panel or a button. The
    // order counts within one parent, so Button1 and Panel1 can both have 0.
    EXPECT_EQ(static_cast<TWinControl*>(R.Control)->TabOrder(), R.TabOrder);
    // The children use the window's font.
    EXPECT_TRUE(static_cast<TWinControl*>(R.Control)->EffectiveFont().SameAs(Form1->Font()));
  }
  ASSERT_NE(Form1->ColorDialog1, nullptr);
  EXPECT_EQ(Form1->ColorDialog1->Owner(), Form1);
  EXPECT_EQ(Form1->ColorDialog1->DesignLeft(), 56);
  EXPECT_EQ(Form1->ColorDialog1->DesignTop(), 96);
  EXPECT_EQ(Form1->ResizeEllipse(), nullptr);
}

TEST_F(Unit1Test, TheWindowHasTheTitleAndOnlyTheCloseBox) {
  const WindowParams* P = HB().Params(Win());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(HB().WindowTitle(Win()), "Form1");
  EXPECT_TRUE(HB().WindowVisible(Win()));
  EXPECT_TRUE(P->CloseBox);
  EXPECT_FALSE(P->MinimizeBox);
  EXPECT_FALSE(P->MaximizeBox);
  EXPECT_TRUE(P->Resizable);
}

TEST_F(Unit1Test, TheMainWindowIsCentredOnTheScreenButNotAboveItsTopLeft) {
  struct Row {
    TSize Screen;
    TPoint Expected;
  };
  // Half the space left by the 623 by 411 window, truncated: (1920 - 623) / 2 = 648 and (1080 -
  // 411) / 2 = 334. On the 600 by 400 screen both differences are -11, hence the limit at 0.
  const Row Rows[] = {
      {{1920, 1080}, {648, 334}},
      {{1024, 768}, {200, 178}},
      {{600, 400}, {0, 0}},  // smaller than the window: raised to the desktop's edge
  };
  for (const Row& R : Rows) {
    RestartOnScreen(R.Screen);
    const TRect S = HB().ClientScreenRect(Win());
    EXPECT_EQ(S.TopLeft(), R.Expected) << R.Screen.cx << "x" << R.Screen.cy;
    EXPECT_EQ(S.Width(), 623);
  }
}

TEST_F(Unit1Test, TheStripShowsOnlyTheButtonAndTheWorkAreaItsCaption) {
  const uint32_t Face = Rgb(clBtnFace);
  auto CountOther = [&](TRect R) {
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += PixelAt(X, Y) != Face;
    return N;
  };
  auto CountDark = [&](TRect R) {
    int N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) {
        const uint32_t P = PixelAt(X, Y);
        // The comparison binds looser than the sums, so N grows by one for a pixel whose channels
        // add up to less than 288. That takes in the grey edges of smoothed text as well as pure
        // black.
        N += ((P >> 16) & 0xFF) + ((P >> 8) & 0xFF) + (P & 0xFF) < 3 * 0x60;
      }
    return N;
  };
  // Right of the button, where the strip's caption would be centred: plain face colour.
  EXPECT_EQ(CountOther(Rect(100, 5, 600, 40)), 0);
  // The middle of the work area holds the caption's text; the rest of it is empty.
  EXPECT_GT(CountDark(Rect(260, 210, 360, 245)), 10);
  EXPECT_EQ(CountOther(Rect(5, 50, 250, 200)), 0);
  EXPECT_EQ(CountOther(Rect(370, 260, 610, 400)), 0);
  // The button shows its caption.
  EXPECT_GT(CountDark(Rect(12, 11, 79, 28)), 10);
}

TEST_F(Unit1Test, EachPressAddsOneUnselectedEllipseAtTheWorkAreasTopLeft) {
  std::vector<TkxResizeEllipse*> Made;
  for (int i = 1; i <= 3; ++i) {
    ClickButton();
    const auto Now = Ellipses();
    ASSERT_EQ(Now.size(), static_cast<size_t>(i));
    // ResizeEllipse gives the newest ellipse, so Made records them in order of creation for the
    // comparison below.
    Made.push_back(Form1->ResizeEllipse());
  }
  const auto All = Ellipses();
  for (size_t i = 0; i < All.size(); ++i) {
    SCOPED_TRACE(i);
    TkxResizeEllipse* E = All[i];
    EXPECT_EQ(E, Made[i]);  // bottom first: the newest lies above the others
    EXPECT_EQ(E->Owner(), Form1);
    EXPECT_EQ(E->Parent(), Form1->Panel2);
    EXPECT_EQ(E->BoundsRect(), Rect(0, 0, 100, 100));
    EXPECT_FALSE(E->Selected());
    EXPECT_TRUE(E->InverseDisp());
    EXPECT_FALSE(E->RubberBand()->Visible());
  }
  EXPECT_EQ(Form1->ResizeEllipse(), All.back());
  EXPECT_TRUE(Exceptions.empty());
}

TEST_F(Unit1Test, AnEllipseIsSelectedAndMovedWithTheMouse) {
  ClickButton();
  TkxResizeEllipse* E = Form1->ResizeEllipse();
  // The middle of the new 100 by 100 ellipse. The drag runs 80 right and 40 down, which is exactly
  // how far the bounds must move, with their size kept.
  const TPoint From = InWorkArea(50, 50);
  const TPoint To = InWorkArea(130, 90);
  Drag(From, To);
  EXPECT_TRUE(E->Selected());
  EXPECT_TRUE(E->RubberBand()->Visible());
  EXPECT_EQ(E->BoundsRect(), Bounds(80, 40, 100, 100));
  EXPECT_FALSE(HB().ClipRect().has_value());
}

TEST_F(Unit1Test, ResizingTheWindowKeepsTheStripAtItsHeight) {
  // Larger, then smaller, then the designed size again, so an error that builds up over several
  // layouts would show in the last step. At 120 high the work area keeps 75.
  const TSize Sizes[] = {{800, 600}, {300, 120}, {623, 411}};
  for (const TSize S : Sizes) {
    HB().Resize(Win(), S);
    Application->ProcessMessages();
    EXPECT_EQ(Form1->Panel1->BoundsRect(), Rect(0, 0, S.cx, 45)) << S.cx;
    EXPECT_EQ(Form1->Panel2->BoundsRect(), Rect(0, 45, S.cx, S.cy)) << S.cx;
  }
}

// Hears of the destruction of the components it watches.
class TWatcher : public TComponent {
 public:
  TWatcher() : TComponent(nullptr) {}
  ~TWatcher() override {
    // Those still alive must forget the watcher, or they would later notify a destroyed object.
    for (TComponent* C : Watched) RemoveFreeNotification(C);
  }
  void Watch(TComponent* C) {
    Watched.push_back(C);
    FreeNotification(C);
  }
  int Gone = 0;

 protected:
  void Notification(TComponent* C, TOperation Operation) override {
    TComponent::Notification(C, Operation);
    // Insertions are reported through the same method and must not be counted.
    if (Operation != opRemove) return;
    // Keeps the destructor from touching a component that is gone.
    std::erase(Watched, C);
    ++Gone;
  }

 private:
  std::vector<TComponent*> Watched;
};

TEST_F(Unit1Test, ClosingTheWindowEndsRunAndDestroysEveryEllipse) {
  TWatcher Watcher;
  for (int i = 0; i < 3; ++i) {
    ClickButton();
    Watcher.Watch(Form1->ResizeEllipse());
  }
  // Asked for before Run starts, so Run finds the close request waiting and returns.
  HB().Close(Win());
  Form = nullptr;  // Run destroys the window itself
  Application->Run();
  EXPECT_EQ(Watcher.Gone, 3);
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_TRUE(HB().Windows().empty());
}

TEST_F(Unit1Test, ABadResourceStopsCreateFormBeforeAnyWindowExists) {
  // A copy, because each row below registers another text under the same name.
  const std::string Good = *FindFormResource("TForm1");
  struct Restore {
    std::string Text;
    // Runs on every way out of the test, so later tests read the good resource again.
    ~Restore() { RegisterFormResource("TForm1", Text); }
  } RestoreAfter{Good};

  struct Row {
    // From is replaced by To in the resource; Object and Property are what the error must name.
    // Property is empty when the error concerns the object as a whole.
    std::string From, To, Object, Property;
  };
  const Row Rows[] = {
      {"\"Button1Click\"", "\"Button1Clicked\"", "Button1", "OnClick"},
      {"\"name\": \"Panel2\"", "\"name\": \"WorkArea\"", "Panel2", ""},  // the field is left unbound
      {"\"alClient\"", "5", "Panel2", "Align"},
  };
  for (const Row& R : Rows) {
    Form = nullptr;
    Application->SetBackend(std::make_unique<HeadlessBackend>());  // no forms left
    Backend_ = static_cast<HeadlessBackend*>(&Application->GetBackend());
    std::string Bad = Good;
    // Only the first match is changed. If From is not in the resource, find gives npos and replace
    // throws std::out_of_range, which the handler below does not catch, so an outdated row fails
    // the test.
    Bad.replace(Bad.find(R.From), R.From.size(), R.To);
    RegisterFormResource("TForm1", Bad);
    try {
      Start();
      // Records the failure without leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << "no error for " << R.To;
    } catch (const EFormResourceError& E) {
      EXPECT_EQ(E.ObjectName(), R.Object) << E.what();
      EXPECT_EQ(E.PropertyName(), R.Property) << E.what();
    }
    // The form made by SetUp had set this global, so a null here shows that neither the old form
    // nor a half-built one is left in it.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(HB().Windows().empty());
  }
}

}  // namespace
