// TPanel on a headless form: defaults, bevels, the centred caption in the panel's font.
#include <gtest/gtest.h>

#include <string>

#include "platform/ExtCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

// Colours as PixelAt returns them, 0xRRGGBB. The form's background is expected to equal kFace as
// well, so one value serves for the panel's face and for the area around it.
constexpr uint32_t kFace = 0xF0F0F0, kHighlight = 0xFFFFFF, kShadow = 0xA0A0A0;

class PanelTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(320, 200);
  }
  TPanel* AddPanel(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Caption = "") {
    auto* P = new TPanel(Form);
    P->SetParent(Form);
    P->SetBounds(X, Y, W, H);
    P->SetCaption(Caption);
    return P;
  }
  // The bounding box of the pixels in R that differ from Background (empty if none).
  TRect Ink(const TRect& R, uint32_t Background = kFace) {
    // Starts inside out, so the first differing pixel sets all four sides. Right and Bottom are
    // exclusive: a single pixel at (12, 15) gives {12, 15, 13, 16}.
    TRect B{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X)
        if (PixelAt(X, Y) != Background) {
          B.Left = std::min(B.Left, X), B.Top = std::min(B.Top, Y);
          B.Right = std::max(B.Right, X + 1), B.Bottom = std::max(B.Bottom, Y + 1);
        }
    // With no differing pixel the box is still inside out; a zero rectangle keeps those extreme
    // limits away from callers that compute a width or height.
    return B.IsEmpty() ? TRect{} : B;
  }
  // The caption's box as a canvas with the panel's font measures it.
  static TSize Extent(TPanel* P) {
    // This canvas is bound to no surface and serves only to measure. EffectiveFont is used so that
    // a font inherited from the parent counts too.
    TCanvas C;
    C.Font().Assign(P->EffectiveFont());
    return C.TextExtent(P->Caption());
  }
};

TEST_F(PanelTest, Defaults) {
  TPanel P(nullptr);
  EXPECT_EQ(P.Width(), 185);
  EXPECT_EQ(P.Height(), 41);
  EXPECT_EQ(P.Color(), clBtnFace);
  EXPECT_FALSE(P.ParentColor());
  EXPECT_EQ(P.BevelOuter(), bvRaised);
  EXPECT_EQ(P.BevelInner(), bvNone);
  EXPECT_EQ(P.BevelWidth(), 1);
  EXPECT_EQ(P.Alignment(), taCenter);
  for (TControlStyleItem I : {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks})
    EXPECT_TRUE(P.ControlStyle().Contains(I)) << static_cast<int>(I);
  EXPECT_FALSE(P.ControlStyle().Contains(csFramed));
}

TEST_F(PanelTest, BevelsFrameTheFace) {
  const struct {
    const char* Name;
    TBevelCut Outer, Inner;
    int32_t Width;
    // The second ring belongs to the outer bevel when Width is 2, and to the inner bevel when
    // Width is 1 and there is one. Otherwise it is plain face.
    uint32_t TopLeft, BottomRight, SecondTopLeft, SecondBottomRight;
  } Cases[] = {
      {"raised", bvRaised, bvNone, 1, kHighlight, kShadow, kFace, kFace},
      {"lowered", bvLowered, bvNone, 1, kShadow, kHighlight, kFace, kFace},
      {"none", bvNone, bvNone, 1, kFace, kFace, kFace, kFace},
      {"raised, two wide", bvRaised, bvNone, 2, kHighlight, kShadow, kHighlight, kShadow},
      {"raised outside, lowered inside", bvRaised, bvLowered, 1, kHighlight, kShadow, kShadow, kHighlight},
  };
  for (const auto& Case : Cases) {
    // Covers columns 10 to 69 and rows 20 to 49. The corners at (69, 20) and (10, 49) belong to
    // the bottom-right colour, so the top-left colour ends at column 68 and row 48.
    TPanel* P = AddPanel(10, 20, 60, 30);
    P->SetBevelOuter(Case.Outer);
    P->SetBevelInner(Case.Inner);
    P->SetBevelWidth(Case.Width);
    Paint();
    // Outer ring: the top row and left column but for their far ends take the top-left
    // colour; the right column and bottom row the bottom-right colour.
    EXPECT_EQ(PixelAt(10, 20), Case.TopLeft) << Case.Name;
    EXPECT_EQ(PixelAt(68, 20), Case.TopLeft) << Case.Name;
    EXPECT_EQ(PixelAt(10, 48), Case.TopLeft) << Case.Name;
    EXPECT_EQ(PixelAt(69, 20), Case.BottomRight) << Case.Name;
    EXPECT_EQ(PixelAt(10, 49), Case.BottomRight) << Case.Name;
    EXPECT_EQ(PixelAt(69, 49), Case.BottomRight) << Case.Name;
    // Second ring, one pixel in.
    EXPECT_EQ(PixelAt(11, 21), Case.SecondTopLeft) << Case.Name;
    EXPECT_EQ(PixelAt(68, 48), Case.SecondBottomRight) << Case.Name;
    EXPECT_EQ(PixelAt(40, 35), kFace) << Case.Name;
    EXPECT_EQ(PixelAt(9, 20), kFace) << Case.Name;  // the form, outside
    // Each case puts its panel in the same place, so the old one has to go before the next is
    // painted.
    delete P;
  }
}

TEST_F(PanelTest, CaptionIsCentredInThePanelsFont) {
  TPanel* P = AddPanel(10, 10, 200, 60, "Panel2");
  Paint();
  const TSize E = Extent(P);
  // The one-pixel bevel leaves 198 by 58 inside, starting at 11. A caption 40 wide would start at
  // 10 + 79 + 1 = 90 and end at 130, with 79 pixels free on each side.
  const TRect Box = Bounds(10 + (198 - E.cx) / 2 + 1, 10 + (58 - E.cy) / 2 + 1, E.cx, E.cy);
  // The inside only: the bevel differs from the face and would count as ink.
  const TRect Text = Ink(Rect(11, 11, 209, 69));
  ASSERT_FALSE(Text.IsEmpty());
  EXPECT_GE(Text.Left, Box.Left);
  EXPECT_LE(Text.Right, Box.Right);
  EXPECT_GE(Text.Top, Box.Top);
  EXPECT_LE(Text.Bottom, Box.Bottom);
  // Balanced left and right within the glyphs' side bearings.
  EXPECT_NEAR(Text.Left - 11, 209 - Text.Right, 3);
  // Drawn in the font colour (black, antialiased): the darkest ink is near black.
  uint32_t Darkest = 0xFF;
  // The text is black on grey, so the lowest byte alone tells how dark a pixel is.
  for (int32_t Y = Text.Top; Y < Text.Bottom; ++Y)
    for (int32_t X = Text.Left; X < Text.Right; ++X) Darkest = std::min(Darkest, PixelAt(X, Y) & 0xFF);
  EXPECT_LT(Darkest, 0x40u);
}

TEST_F(PanelTest, AlignmentMovesTheCaption) {
  TPanel* P = AddPanel(10, 10, 200, 40, "Caption");
  P->SetAlignment(taLeftJustify);
  Paint();
  const TRect Left = Ink(Rect(11, 11, 209, 49));
  P->SetAlignment(taRightJustify);
  Paint();
  const TRect Right = Ink(Rect(11, 11, 209, 49));
  ASSERT_FALSE(Left.IsEmpty());
  ASSERT_FALSE(Right.IsEmpty());
  // Two pixels of slack on either side allow for the space a glyph keeps around itself.
  EXPECT_LE(Left.Left, 11 + 2);
  EXPECT_GE(Right.Right, 209 - 2);
  // Equal widths show that the caption was moved whole, not cut at one edge.
  EXPECT_EQ(Left.Width(), Right.Width());
}

TEST_F(PanelTest, CaptionFollowsTheParentFontAndColour) {
  TPanel* Outer = AddPanel(10, 10, 300, 100);
  auto* Inner = new TPanel(Form);
  Inner->SetParent(Outer);
  // Relative to Outer, so Inner covers 20 to 299 across and 20 to 99 down on the form. Area below
  // is that less Inner's bevel.
  Inner->SetBounds(10, 10, 280, 80);
  Inner->SetCaption("Panel2");
  Paint();
  const TRect Area = Rect(21, 21, 299, 99);
  const TRect Small = Ink(Area);
  // Only Outer's font is changed. Inner has set none of its own, so its caption must follow in
  // both size and colour.
  Outer->Font().SetHeight(-30);
  Outer->Font().SetColor(clRed);
  Paint();
  const TRect Large = Ink(Area);
  // Integer arithmetic: a small height of 9 gives 27 / 2 = 13, which the large one must exceed.
  EXPECT_GT(Large.Height(), Small.Height() * 3 / 2);
  EXPECT_GT(Large.Width(), Small.Width() * 3 / 2);
  // One pixel of pure red is enough, as antialiased edges blend with the face and match neither
  // colour.
  bool Red = false;
  for (int32_t Y = Large.Top; Y < Large.Bottom; ++Y)
    for (int32_t X = Large.Left; X < Large.Right; ++X) Red |= PixelAt(X, Y) == 0xFF0000;
  EXPECT_TRUE(Red);
}

TEST_F(PanelTest, EmptyCaptionDrawsNoText) {
  AddPanel(10, 10, 100, 40);
  Paint();
  EXPECT_TRUE(Ink(Rect(11, 11, 109, 49)).IsEmpty());
}

TEST_F(PanelTest, CaptionIsClippedToTheInside) {
  // The panel spans columns 10 to 39, far too narrow for this caption, so centred text would run
  // over both sides unless clipped.
  AddPanel(10, 10, 30, 20, "A very long caption indeed");
  Paint();
  // The bevel stays intact on both sides and nothing spills onto the form.
  EXPECT_EQ(PixelAt(10, 20), kHighlight);
  EXPECT_EQ(PixelAt(39, 20), kShadow);
  // From the first column right of the panel to the form's edge; the next check covers the strip
  // on its left.
  EXPECT_TRUE(Ink(Rect(40, 0, 320, 200)).IsEmpty());
  EXPECT_TRUE(Ink(Rect(0, 0, 10, 200)).IsEmpty());
}

TEST_F(PanelTest, ColourAndBevelChangesRepaint) {
  TPanel* P = AddPanel(10, 10, 60, 30);
  Paint();
  // The test asks for no repaint itself beyond Paint(), so a setter that left the old pixels
  // standing would fail here.
  P->SetColor(clRed);
  Paint();
  EXPECT_EQ(PixelAt(40, 25), 0xFF0000u);
  P->SetBevelOuter(bvLowered);
  Paint();
  EXPECT_EQ(PixelAt(10, 10), kShadow);
}

}  // namespace
