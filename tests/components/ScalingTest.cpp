// Elements on a Scaled form (HiDPI): bounds, handle size and pen widths scale with the
// form by the screen's resolution over its own, the handles already made included, and
// the form paints as one laid out by hand at that resolution.
#include <memory>
#include <string>

#include "components/kxResizeEllipse.h"
#include "components/kxResizeRectangle.h"
#include "platform/StdCtrls.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

std::string Text(const TRect& R) {
  return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Width()) + ", " +
         std::to_string(R.Height()) + ")";
}

// Everything on the test form that scales. All but the form lie on the panel; the
// element is selected, so its handles show.
struct TLayout {
  TSize Client;
  TRect Panel, Button, Shape, Element, Ellipse, Rectangle;
  int32_t FormFont;
  int32_t HandleSize;
  TRect BottomRightHandle;
  int32_t EllipsePen, EllipseHandleSize;
  int32_t RectanglePen, CornerSize;
};

const TLayout kDesign = {{400, 300},
                         Bounds(10, 10, 380, 280),
                         Bounds(300, 240, 75, 25),
                         Bounds(5, 5, 21, 21),
                         Bounds(31, 41, 101, 61),
                         Bounds(151, 41, 81, 61),
                         Bounds(31, 131, 121, 71),
                         -12,
                         7,
                         Bounds(129, 99, 7, 7),
                         8,
                         8,
                         3,
                         25};
// Each edge rounded half away from zero; the handle size, pens and corner rounded too.
const TLayout kAt144 = {{600, 450},
                        Bounds(15, 15, 570, 420),
                        Bounds(450, 360, 113, 38),
                        Bounds(8, 8, 31, 31),
                        Bounds(47, 62, 151, 91),
                        Bounds(227, 62, 121, 91),
                        Bounds(47, 197, 181, 106),
                        -18,
                        11,
                        Bounds(193, 148, 11, 11),
                        12,
                        12,
                        5,
                        38};
const TLayout kAt192 = {{800, 600},
                        Bounds(20, 20, 760, 560),
                        Bounds(600, 480, 150, 50),
                        Bounds(10, 10, 42, 42),
                        Bounds(62, 82, 202, 122),
                        Bounds(302, 82, 162, 122),
                        Bounds(62, 262, 242, 142),
                        -24,
                        14,
                        Bounds(257, 197, 14, 14),
                        16,
                        16,
                        6,
                        50};

const struct {
  int32_t Ppi;
  const TLayout* Expected;
} kScreens[] = {{144, &kAt144}, {192, &kAt192}};

struct TBuilt {
  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TButton* Button = nullptr;
  TShape* Shape = nullptr;
  TkxBaseDragResize* Element = nullptr;
  TkxResizeEllipse* Ellipse = nullptr;
  TkxResizeRectangle* Rectangle = nullptr;
};

class ElementScalingTest : public testing_support::HeadlessTest {
 protected:
  // The form of L. The elements are parented, and so have their handles, before the
  // form scales.
  static TBuilt Build(const TLayout& L, bool Scaled, int32_t DesignPpi = 96) {
    TBuilt B;
    B.Form = std::make_unique<TForm>(nullptr);
    TForm* F = B.Form.get();
    F->SetScaled(Scaled);
    F->SetPixelsPerInch(DesignPpi);
    F->SetPosition(poDesigned);
    F->SetBounds(100, 50, L.Client.cx, L.Client.cy);
    if (!Scaled) F->Font().SetHeight(L.FormFont);
    B.Panel = new TPanel(F);
    B.Panel->SetParent(F);
    B.Panel->SetBoundsRect(L.Panel);
    B.Button = new TButton(F);
    B.Button->SetParent(B.Panel);
    B.Button->SetBoundsRect(L.Button);
    B.Button->SetCaption("Go");
    B.Shape = new TShape(F);
    B.Shape->SetParent(B.Panel);
    B.Shape->SetBoundsRect(L.Shape);
    B.Shape->Brush().SetColor(clRed);
    B.Element = new TkxBaseDragResize(F);
    B.Element->SetGrabHandleSize(L.HandleSize);
    B.Element->SetParent(B.Panel);
    B.Element->SetBoundsRect(L.Element);
    B.Element->SetSelected(true);
    B.Ellipse = new TkxResizeEllipse(F);
    // No property sets its pen: by hand, the ellipse alone is scaled to the pen first.
    if (!Scaled) B.Ellipse->ChangeScale(L.EllipsePen, kDesign.EllipsePen);
    B.Ellipse->SetGrabHandleSize(L.EllipseHandleSize);
    B.Ellipse->SetParent(B.Panel);
    B.Ellipse->SetBoundsRect(L.Ellipse);
    B.Rectangle = new TkxResizeRectangle(F);
    B.Rectangle->SetPenWidth(L.RectanglePen);
    B.Rectangle->SetRounded(true);
    B.Rectangle->SetCornerSize(L.CornerSize);
    B.Rectangle->SetParent(B.Panel);
    B.Rectangle->SetBoundsRect(L.Rectangle);
    return B;
  }

  static void ExpectLayout(const TBuilt& B, const TLayout& L, const std::string& Case) {
    SCOPED_TRACE(Case);
    EXPECT_EQ(B.Form->ClientWidth(), L.Client.cx);
    EXPECT_EQ(B.Form->ClientHeight(), L.Client.cy);
    EXPECT_EQ(Text(B.Panel->BoundsRect()), Text(L.Panel));
    EXPECT_EQ(Text(B.Button->BoundsRect()), Text(L.Button));
    EXPECT_EQ(Text(B.Shape->BoundsRect()), Text(L.Shape));
    EXPECT_EQ(Text(B.Element->BoundsRect()), Text(L.Element));
    EXPECT_EQ(Text(B.Ellipse->BoundsRect()), Text(L.Ellipse));
    EXPECT_EQ(Text(B.Rectangle->BoundsRect()), Text(L.Rectangle));
    EXPECT_EQ(B.Button->EffectiveFont().Height(), L.FormFont);
    EXPECT_EQ(B.Element->GrabHandleSize(), L.HandleSize);
    for (int I = 0; I < kHandleCount; ++I) {
      ASSERT_NE(Probe::Handle(*B.Element, I), nullptr);
      EXPECT_EQ(Probe::Handle(*B.Element, I)->Width(), L.HandleSize) << I;
      EXPECT_EQ(Probe::Handle(*B.Element, I)->Height(), L.HandleSize) << I;
    }
    EXPECT_EQ(Text(Probe::Handle(*B.Element, hiBottomRight)->BoundsRect()), Text(L.BottomRightHandle));
    EXPECT_EQ(Text(B.Element->RubberBand()->BoundsRect()), Text(L.Element));
    EXPECT_EQ(B.Ellipse->PenWidth(), L.EllipsePen);
    EXPECT_EQ(B.Ellipse->GrabHandleSize(), L.EllipseHandleSize);
    EXPECT_EQ(B.Rectangle->PenWidth(), L.RectanglePen);
    EXPECT_EQ(B.Rectangle->CornerSize(), L.CornerSize);
  }

  void ShowAndPaint(TForm* F) {
    F->Show();
    Application->ProcessMessages();
  }

  // How many pixels of the ellipse's outline a row through its middle crosses, from its
  // left edge: its painted pen width.
  int32_t PaintedEllipsePen(const TBuilt& B) {
    const TRect E = B.Ellipse->BoundsRect();
    const int32_t Y = B.Panel->Top() + E.Top + E.Height() / 2;
    int32_t N = 0;
    for (int32_t X = B.Panel->Left() + E.Left; HB().Pixel(B.Form->Window(), X, Y) == kBlueRGB; ++X) ++N;
    return N;
  }
};

TEST_F(ElementScalingTest, ElementsScaleWithTheFormTheirHandlesIncluded) {
  {
    TBuilt Design = Build(kDesign, false);
    ShowAndPaint(Design.Form.get());
    ExpectLayout(Design, kDesign, "designed");
    EXPECT_EQ(PaintedEllipsePen(Design), kDesign.EllipsePen);
  }
  for (const auto& S : kScreens) {
    HB().SetPixelsPerInch(S.Ppi);
    TBuilt B = Build(kDesign, true);
    // As the scaling leaves them, before a paint lays the adornments out again.
    B.Form->Show();
    ExpectLayout(B, *S.Expected, std::to_string(S.Ppi));
    Application->ProcessMessages();
    ExpectLayout(B, *S.Expected, std::to_string(S.Ppi) + ", painted");
    EXPECT_EQ(PaintedEllipsePen(B), S.Expected->EllipsePen) << S.Ppi;
  }
}

TEST_F(ElementScalingTest, AScaledFormPaintsAsOneLaidOutByHandAtThatResolution) {
  for (const auto& S : kScreens) {
    SCOPED_TRACE(S.Ppi);
    HB().SetPixelsPerInch(S.Ppi);
    TBuilt Scaled = Build(kDesign, true);
    TBuilt ByHand = Build(*S.Expected, false);
    ShowAndPaint(Scaled.Form.get());
    ShowAndPaint(ByHand.Form.get());
    EXPECT_EQ(testing_support::DifferingPixels(HB(), Scaled.Form->Window(), ByHand.Form->Window()), 0);
  }
}

TEST_F(ElementScalingTest, AScaledHandleIsWhereThePointerFindsIt) {
  HB().SetPixelsPerInch(192);
  TBuilt B = Build(kDesign, true);
  ShowAndPaint(B.Form.get());
  Form = B.Form.release();  // the fixture's input helpers drive this form, and free it
  const TRect H = Probe::Handle(*B.Element, hiBottomRight)->BoundsRect();
  const TPoint At{B.Panel->Left() + H.Left + H.Width() / 2, B.Panel->Top() + H.Top + H.Height() / 2};
  Drag(At, {At.X + 20, At.Y + 10});
  EXPECT_EQ(Text(B.Element->BoundsRect()), Text(Bounds(62, 82, 222, 132)));
}

TEST_F(ElementScalingTest, ShrinkingKeepsHandlesAndPensAtLeastAPixel) {
  // Designed at 288 pixels an inch, shown at 96: a third.
  TLayout Fine = kDesign;
  Fine.HandleSize = 1;
  Fine.RectanglePen = 1;
  Fine.CornerSize = 1;
  TBuilt B = Build(Fine, true, 288);
  auto* NoPen = new TkxResizeRectangle(B.Form.get());
  NoPen->SetPenWidth(0);
  NoPen->SetParent(B.Panel);
  ShowAndPaint(B.Form.get());
  EXPECT_EQ(B.Element->GrabHandleSize(), 1);
  EXPECT_EQ(Probe::Handle(*B.Element, hiTopLeft)->Width(), 1);
  EXPECT_EQ(B.Ellipse->PenWidth(), 3);  // 8 / 3
  EXPECT_EQ(B.Rectangle->PenWidth(), 1);
  EXPECT_EQ(B.Rectangle->CornerSize(), 1);
  EXPECT_EQ(NoPen->PenWidth(), 0) << "no outline stays none";
  EXPECT_EQ(B.Form->PixelsPerInch(), 96);
}

}  // namespace
}  // namespace components_test
