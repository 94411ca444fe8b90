// HiDPI: Screen->PixelsPerInch, and Scaled forms, which scale once by the screen's
// resolution over their own; with Scaled off (the default) nothing changes and nothing
// asks the display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ExtCtrls.h"
#include "platform/FormReader.h"
#include "platform/StdCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// Bounds as text, for readable failures.
std::string Text(const TRect& R) {
  // Prints left, top, width and height, the same order as the arguments of Bounds, so a failure
  // can be compared directly with the tables below.
  return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Width()) + ", " +
         std::to_string(R.Height()) + ")";
}

// Counts how often the layer asks the display for its resolution.
class TCountingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  // Counts only queries. Setting the resolution on the backend does not pass through here, so
  // tests can change it without disturbing Asked.
  int32_t PixelsPerInch() const override {
    ++Asked;
    return HeadlessBackend::PixelsPerInch();
  }
  // Mutable because the query that counts is const.
  mutable int Asked = 0;
};

// Everything on the test form that scales, so that a scaled form and one laid out by
// hand at the target resolution compare field by field. The shape touches the panel's
// right edge; Bar is aligned to the bottom.
struct TLayout {
  // Serves both as input to Build and as the result ExpectLayout checks, so a field added here
  // needs handling in both.
  TSize Client;
  TRect Panel, Button, Shape, Bar;  // the button lies on the panel
  int32_t FormFont, PanelFont;      // the button follows the panel's font, the bar the form's
  int32_t ShapeMinWidth, ShapeMaxHeight;
  int32_t TextHeight;
};

// The panel ends at 8 + 201 = 209, where the shape begins, and the bar fills the bottom: 300 - 41
// = 259. Odd extents are chosen so that a factor of 1.5 has halves to round.
const TLayout kDesign = {{400, 300},  Bounds(8, 8, 201, 101), Bounds(5, 7, 75, 25), Bounds(209, 8, 33, 33),
                         Bounds(0, 259, 400, 41), -12, -15, 30, 40, 13};
// 1.5 times: each edge rounded half away from zero, so that the shape still touches the
// panel (314) and odd extents come out one way or the other by their edges.
const TLayout kAt144 = {{600, 450}, Bounds(12, 12, 302, 152), Bounds(8, 11, 112, 37), Bounds(314, 12, 49, 50),
                        Bounds(0, 389, 600, 61), -18, -23, 45, 60, 20};
// A factor of exactly 2, so every value simply doubles and no rounding takes part.
const TLayout kAt192 = {{800, 600}, Bounds(16, 16, 402, 202), Bounds(10, 14, 150, 50), Bounds(418, 16, 66, 66),
                        Bounds(0, 518, 800, 82), -24, -30, 60, 80, 26};

// The design is at 96 pixels an inch, so these screens give factors of 144 / 96 = 1.5 and 192 / 96
// = 2.
const struct {
  int32_t Ppi;
  const TLayout* Expected;
} kScreens[] = {{144, &kAt144}, {192, &kAt192}};

// The form's position is not scaled: every layout expects it at this same point.
constexpr TPoint kFormAt{100, 50};

// Form holds the only owning pointer. The others point to controls created with that form as
// owner, so use them only while Form is alive.
struct TBuilt {
  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TButton* Button = nullptr;
  TShape* Shape = nullptr;
  TPanel* Bar = nullptr;
};

class ScalingTest : public HeadlessTest {
 protected:
  // Replaces the backend the base fixture installed with a counting one. The plain pointers are
  // taken before the move, which leaves B empty.
  void SetUp() override {
    HeadlessTest::SetUp();
    auto B = std::make_unique<TCountingBackend>(TSize{1920, 1080});
    Counting = B.get();
    Backend_ = B.get();
    Application->SetBackend(std::move(B));
  }

  // The form of L. Scaled is set first, before anything is on the form: it must wait for
  // the form to be whole. A form laid out by hand sets its font; the design keeps the
  // default one.
  static TBuilt Build(const TLayout& L, bool Scaled) {
    TBuilt B;
    B.Form = std::make_unique<TForm>(nullptr);
    TForm* F = B.Form.get();
    F->SetScaled(Scaled);
    // Keeps the form where SetBounds puts it, so ExpectLayout can check its position.
    F->SetPosition(poDesigned);
    F->SetBounds(kFormAt.X, kFormAt.Y, L.Client.cx, L.Client.cy);
    if (!Scaled) F->Font().SetHeight(L.FormFont);
    F->SetTextHeight(L.TextHeight);
    B.Panel = new TPanel(F);
    B.Panel->SetParent(F);
    B.Panel->SetBoundsRect(L.Panel);
    B.Panel->SetCaption("Panel");
    // The panel gets a font height of its own. The button is given none, so it has to follow the
    // panel both before and after scaling.
    B.Panel->Font().SetHeight(L.PanelFont);
    B.Button = new TButton(F);
    B.Button->SetParent(B.Panel);
    B.Button->SetBoundsRect(L.Button);
    B.Button->SetCaption("OK");
    B.Shape = new TShape(F);
    B.Shape->SetParent(F);
    // The limits leave room for the shape in all three layouts, for example a minimum width of 45
    // against 49 at 144, so they never alter its bounds and only their own scaling is tested.
    B.Shape->Constraints().SetMinWidth(L.ShapeMinWidth);
    B.Shape->Constraints().SetMaxHeight(L.ShapeMaxHeight);
    B.Shape->SetBoundsRect(L.Shape);
    B.Shape->SetShape(stEllipse);
    B.Shape->Brush().SetColor(clRed);
    B.Bar = new TPanel(F);
    B.Bar->SetParent(F);
    // Only the height is set. Alignment supplies the rest, so the bar's expected left, top and
    // width also check that it was realigned to the scaled client area.
    B.Bar->SetAlign(alBottom);
    B.Bar->SetHeight(L.Bar.Height());
    B.Bar->SetCaption("Bar");
    return B;
  }

  static void ExpectLayout(const TBuilt& B, const TLayout& L, const std::string& Case) {
    // Adds the case's name to each failure reported below.
    SCOPED_TRACE(Case);
    EXPECT_EQ(B.Form->Left(), kFormAt.X);
    EXPECT_EQ(B.Form->Top(), kFormAt.Y);
    EXPECT_EQ(B.Form->ClientWidth(), L.Client.cx);
    EXPECT_EQ(B.Form->ClientHeight(), L.Client.cy);
    EXPECT_EQ(Text(B.Panel->BoundsRect()), Text(L.Panel));
    EXPECT_EQ(Text(B.Button->BoundsRect()), Text(L.Button));
    EXPECT_EQ(Text(B.Shape->BoundsRect()), Text(L.Shape));
    EXPECT_EQ(Text(B.Bar->BoundsRect()), Text(L.Bar));
    EXPECT_EQ(B.Form->EffectiveFont().Height(), L.FormFont);
    EXPECT_EQ(B.Bar->EffectiveFont().Height(), L.FormFont);
    EXPECT_EQ(B.Panel->EffectiveFont().Height(), L.PanelFont);
    EXPECT_EQ(B.Button->EffectiveFont().Height(), L.PanelFont);
    // Scaling must not give the button a font of its own, or it would stop following the panel.
    EXPECT_TRUE(B.Button->ParentFont());
    EXPECT_EQ(B.Shape->Constraints().MinWidth(), L.ShapeMinWidth);
    EXPECT_EQ(B.Shape->Constraints().MaxHeight(), L.ShapeMaxHeight);
    EXPECT_EQ(B.Form->TextHeight(), L.TextHeight);
  }

  // A form with Scaled set is scaled by Show if it has not been before; processing the messages
  // then lets it paint.
  void ShowAndPaint(TForm* F) {
    F->Show();
    Application->ProcessMessages();
  }

  TCountingBackend* Counting = nullptr;
};

TEST_F(ScalingTest, ScreenReportsTheBackendsResolution) {
  // From here on Counting no longer refers to the installed backend, so this test does not use it.
  Application->SetBackend(nullptr);
  EXPECT_EQ(Screen->PixelsPerInch(), 96) << "no backend";
  // Zero and negative resolutions are reported as 96, which keeps them from becoming a factor.
  const struct {
    int32_t Set, Reported;
  } Cases[] = {{96, 96}, {144, 144}, {192, 192}, {0, 96}, {-120, 96}};
  for (const auto& C : Cases) {
    auto B = std::make_unique<HeadlessBackend>();
    EXPECT_EQ(B->PixelsPerInch(), 96) << "the headless default";
    B->SetPixelsPerInch(C.Set);
    Application->SetBackend(std::move(B));
    EXPECT_EQ(Screen->PixelsPerInch(), C.Reported) << C.Set;
  }
}

TEST_F(ScalingTest, AScaledFormScalesItsExtentsByTheScreenOverItsDesign) {
  for (const auto& S : kScreens) {
    HB().SetPixelsPerInch(S.Ppi);
    TBuilt B = Build(kDesign, true);
    // Still 96: setting Scaled and adding the controls has not scaled anything yet, only the first
    // show does.
    EXPECT_EQ(B.Form->PixelsPerInch(), 96);
    ShowAndPaint(B.Form.get());
    ExpectLayout(B, *S.Expected, std::to_string(S.Ppi));
    EXPECT_EQ(B.Form->PixelsPerInch(), S.Ppi);
    // The window was made at the scaled size, where the form stands.
    EXPECT_EQ(Text(HB().ClientScreenRect(B.Form->Window())),
              Text(Bounds(kFormAt.X, kFormAt.Y, S.Expected->Client.cx, S.Expected->Client.cy)));
  }
}

TEST_F(ScalingTest, AScaledFormPaintsAsOneLaidOutByHandAtThatResolution) {
  for (const auto& S : kScreens) {
    SCOPED_TRACE(S.Ppi);
    HB().SetPixelsPerInch(S.Ppi);
    TBuilt Scaled = Build(kDesign, true);
    // Uses the expected numbers as its design with Scaled off, so both windows should match pixel
    // for pixel, text and outlines included.
    TBuilt ByHand = Build(*S.Expected, false);
    ShowAndPaint(Scaled.Form.get());
    ShowAndPaint(ByHand.Form.get());
    EXPECT_EQ(DifferingPixels(HB(), Scaled.Form->Window(), ByHand.Form->Window()), 0);
  }
}

TEST_F(ScalingTest, WithScaledOffNothingChangesAndNothingAsksTheDisplay) {
  EXPECT_FALSE(TForm(nullptr).Scaled()) << "off by default";
  HB().SetPixelsPerInch(96);
  TBuilt At96 = Build(kDesign, false);
  ShowAndPaint(At96.Form.get());
  HB().SetPixelsPerInch(192);
  TBuilt At192 = Build(kDesign, false);
  ShowAndPaint(At192.Form.get());
  // Setting the value it already has, on a form already shown, must neither scale nor ask the
  // display.
  At192.Form->SetScaled(false);
  ExpectLayout(At192, kDesign, "192, not scaled");
  EXPECT_EQ(At192.Form->PixelsPerInch(), 96);
  EXPECT_EQ(DifferingPixels(HB(), At96.Form->Window(), At192.Form->Window()), 0);
  // Covers the whole test: two forms built, shown and painted at different resolutions without a
  // single query.
  EXPECT_EQ(Counting->Asked, 0);
}

TEST_F(ScalingTest, AFormScalesOnlyOnce) {
  const struct {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing; the form and the
    // backend come in as arguments.
    void (*Again)(TForm&, HeadlessBackend&);
  } Cases[] = {
      {"shown again", [](TForm& F, HeadlessBackend&) { F.Close(); F.Show(); }},
      {"shown again on a finer screen",
       [](TForm& F, HeadlessBackend& HB) {
         F.Close();
         // A second scaling would show clearly: 288 / 144 would double every extent.
         HB.SetPixelsPerInch(288);
         F.Show();
       }},
      {"Scaled off and on again",
       [](TForm& F, HeadlessBackend& HB) {
         HB.SetPixelsPerInch(288);
         F.SetScaled(false);
         F.SetScaled(true);
       }},
  };
  for (const auto& C : Cases) {
    // Set again for each case, because the previous one may have left the screen at 288.
    HB().SetPixelsPerInch(144);
    TBuilt B = Build(kDesign, true);
    ShowAndPaint(B.Form.get());
    C.Again(*B.Form, HB());
    Application->ProcessMessages();
    ExpectLayout(B, kAt144, C.Name);
    EXPECT_EQ(B.Form->PixelsPerInch(), 144) << C.Name;
  }
}

TEST_F(ScalingTest, ScaledTurnedOnAfterTheFirstShowScalesAtOnce) {
  HB().SetPixelsPerInch(192);
  TBuilt B = Build(kDesign, false);
  ShowAndPaint(B.Form.get());
  ExpectLayout(B, kDesign, "shown, not scaled");
  B.Form->SetScaled(true);
  // Checked without processing messages in between, so the layout must be complete when SetScaled
  // returns.
  ExpectLayout(B, kAt192, "then Scaled");
  EXPECT_EQ(Text(HB().ClientScreenRect(B.Form->Window())), Text(Bounds(kFormAt.X, kFormAt.Y, 800, 600)));
}

// Each edge is scaled before sizes are taken, and only the results are clamped. In the second case
// the left edge kMin and the right edge kMin + 1, times kMax, lie kMax apart, so the width is kMax
// although the left edge itself is clamped to kMin. In the last case the edges kMin and -1,
// divided by kMax, round to -1 and 0, giving a width of 1.
TEST_F(ScalingTest, ExtremeBoundsAndRatiosSaturate) {
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  const struct {
    int32_t M, D;
    TRect Before, After;
  } Cases[] = {
      {kMax, 1, Bounds(kMax, kMax, kMax, kMax), Bounds(kMax, kMax, kMax, kMax)},
      {kMax, 1, Bounds(kMin, kMin, 1, 1), Bounds(kMin, kMin, kMax, kMax)},
      {kMax, 1, Bounds(-1, 1, 2, -2), Bounds(-kMax, kMax, kMax, kMin)},
      {1, kMax, Bounds(kMin, kMax, kMax, kMin), Bounds(-1, 1, 1, -1)},
  };
  TForm* F = MakeForm();
  for (const auto& C : Cases) {
    auto* Shape = new TShape(F);
    Shape->SetParent(F);
    Shape->SetBoundsRect(C.Before);
    Shape->ChangeScale(C.M, C.D);
    EXPECT_EQ(Text(Shape->BoundsRect()), Text(C.After)) << Text(C.Before) << " by " << C.M << " / " << C.D;
  }
}

// A form made by CreateForm from a resource designed at 120 pixels an inch.
class TScaledResourceForm : public TForm {
 public:
  using TForm::TForm;
  // Must match the name the resource is registered under.
  const char* ClassName() const override { return "TScaledResourceForm"; }
  // Ties the name "Created", which the resource gives for OnCreate, to a handler that records the
  // layout at that moment. Later checks can then tell whether scaling came before the handler.
  std::vector<TPublishedMethod> PublishedMethods() override {
    return {{"Created", [this](TObject*) {
               SeenAtCreate = ClientRect();
               if (auto* Go = dynamic_cast<TControl*>(FindComponent("Go"))) GoAtCreate = Go->BoundsRect();
             }}};
  }
  TRect SeenAtCreate, GoAtCreate;
};

TEST_F(ScalingTest, CreateFormScalesAfterReadingTheResourceAndBeforeOnCreate) {
  InstallFormReader();
  RegisterFormResource("TScaledResourceForm", R"({
    "name": "Main", "class": "TScaledResourceForm",
    "properties": {"Scaled": true, "PixelsPerInch": 120, "ClientWidth": 300, "ClientHeight": 200,
                   "OnCreate": "Created"},
    "children": [
      {"name": "Strip", "class": "TPanel", "properties": {"Height": 40, "Align": "alTop"},
       "children": [{"name": "Go", "class": "TButton", "properties": {"Left": 8, "Top": 7}}]}
    ]})");
  // The resource is designed at 120, so 300 by 200 becomes 360 by 240. Go has no size in the
  // resource and keeps the button's default 75 by 25: its edges 8 and 83 become 9.6 and 99.6,
  // rounded to 10 and 100, hence a width of 90.
  HB().SetPixelsPerInch(144);  // 6 / 5
  TScaledResourceForm* F = nullptr;
  Application->CreateForm(F);
  // Ends the test here if no form was made, since every line below dereferences F.
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(Text(F->SeenAtCreate), Text(Bounds(0, 0, 360, 240)));
  EXPECT_EQ(Text(F->GoAtCreate), Text(Bounds(10, 8, 90, 30)));
  EXPECT_EQ(Text(dynamic_cast<TControl*>(F->FindComponent("Strip"))->BoundsRect()), Text(Bounds(0, 0, 360, 48)));
  EXPECT_EQ(F->PixelsPerInch(), 144);
  F->Show();
  EXPECT_EQ(Text(F->ClientRect()), Text(Bounds(0, 0, 360, 240))) << "not scaled again";
  delete F;
  // Installs an empty loader, so the resource lookup set up above does not stay with Application.
  Application->SetFormResourceLoader({});
}

}  // namespace
