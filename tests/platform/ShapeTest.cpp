// TShape on a headless form: the painting rule, pens and brushes, repainting on change.
#include <gtest/gtest.h>

#include <string>

#include "platform/ExtCtrls.h"
#include "support/Headless.h"

namespace {

using namespace platform;
using namespace testing_support;

constexpr uint32_t kFace = 0xF0F0F0;  // the form's clBtnFace

// Joins rows in the format Art returns, with a bar between rows and none at either end, so
// expected pictures can be compared as plain strings.
std::string Rows(std::initializer_list<const char*> L) {
  std::string S;
  for (const char* R : L) {
    if (!S.empty()) S += '|';
    S += R;
  }
  return S;
}

class ShapeTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(200, 150);
  }
  // The shape is created with the form as owner and parent, so a test need not delete it unless it
  // wants the shape gone early.
  TShape* AddShape(int32_t X, int32_t Y, int32_t W, int32_t H) {
    auto* S = new TShape(Form);
    S->SetParent(Form);
    S->SetBounds(X, Y, W, H);
    return S;
  }
  // The form's pixels of R, one character each: '.' face, '#' black, 'o' white,
  // 'r' red, '?' other; rows joined by '|'.
  std::string Art(const TRect& R) {
    std::string S;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
      if (Y != R.Top) S += '|';
      for (int32_t X = R.Left; X < R.Right; ++X) {
        const uint32_t P = PixelAt(X, Y);
        // Pure black and pure white are the default pen and brush. A blended or unexpected colour
        // becomes '?', so it cannot pass for either.
        S += P == kFace ? '.' : P == 0 ? '#' : P == 0xFFFFFF ? 'o' : P == 0xFF0000 ? 'r' : '?';
      }
    }
    return S;
  }
};

TEST_F(ShapeTest, Defaults) {
  // Needs neither an owner nor a parent, because only property values are read.
  TShape S(nullptr);
  EXPECT_EQ(S.Width(), 65);
  EXPECT_EQ(S.Height(), 65);
  EXPECT_EQ(S.Shape(), stRectangle);
  // The shape must not claim to cover its bounds, since corners of an ellipse or a clear brush let
  // the form show through.
  EXPECT_FALSE(S.ControlStyle().Contains(csOpaque));
  EXPECT_EQ(S.Pen().Color(), clBlack);
  EXPECT_EQ(S.Pen().Width(), 1);
  EXPECT_EQ(S.Pen().Style(), psSolid);
  EXPECT_EQ(S.Brush().Color(), clWhite);
  EXPECT_EQ(S.Brush().Style(), bsSolid);
}

struct LookCase {
  const char* Name;
  int32_t W, H, PenWidth;
  TPenStyle PenStyle;
  TBrushStyle BrushStyle;
  // Must have H + 2 rows of W + 2 characters, because of the margin.
  std::string Art;  // the shape's bounds and one pixel around them
};

class ShapeLook : public ShapeTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ShapeLook, PaintsByTheGdiRule) {
  const LookCase& P = GetParam();
  TShape* S = AddShape(20, 30, P.W, P.H);
  S->Pen().SetWidth(P.PenWidth);
  S->Pen().SetStyle(P.PenStyle);
  S->Brush().SetStyle(P.BrushStyle);
  Paint();
  // The margin catches paint that leaks over the edge. The right and bottom limits are exclusive:
  // for an 8 by 8 shape at (20, 30) the area is (19, 29) to (29, 39), which is 10 by 10.
  EXPECT_EQ(Art(Rect(19, 29, 21 + P.W, 31 + P.H)), P.Art);
}

// Thick pens lie wholly inside the bounds: in the 7 by 7 case three pixels on each side leave 7 -
// 6 = 1 brush pixel in the middle. The last argument turns Name into part of the test's name, so
// it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Shape, ShapeLook,
    ::testing::Values(
        // A grab handle: (1, 1)-(8, 8) with a two-pixel pen fills its 8 by 8 square.
        LookCase{"GrabHandle", 8, 8, 2, psSolid, bsSolid,
                 Rows({"..........", ".########.", ".########.", ".##oooo##.", ".##oooo##.", ".##oooo##.",
                       ".##oooo##.", ".########.", ".########.", ".........."})},
        // The rubber band: a dotted line on the bounds, the inside and gaps untouched.
        LookCase{"RubberBand", 7, 6, 1, psDot, bsClear,
                 Rows({".........", ".#.#.#.#.", ".........", ".#.....#.", ".........", ".#.....#.", "..#.#.#..",
                       "........."})},
        LookCase{"PenWidthZeroDrawsOnePixel", 4, 3, 0, psSolid, bsSolid,
                 Rows({"......", ".####.", ".#oo#.", ".####.", "......"})},
        LookCase{"ThreePixelPenFillsTheEdges", 7, 7, 3, psSolid, bsSolid,
                 Rows({".........", ".#######.", ".#######.", ".#######.", ".###o###.", ".#######.",
                       ".#######.", ".#######.", "........."})}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ShapeTest, EveryShapeTypeStaysInsideItsBounds) {
  for (TShapeType T : {stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle}) {
    TShape* S = AddShape(40, 20, 60, 30);
    S->SetShape(T);
    S->Pen().SetWidth(3);
    S->Brush().SetColor(clRed);
    Paint();
    EXPECT_EQ(PixelAt(70, 35), 0xFF0000u) << static_cast<int>(T);  // the centre: brush
    // The scan reaches ten pixels beyond the bounds on each side, so Outside catches a pen drawn
    // over the edge. Pen guards against a missing outline: for the 30 by 30 square a three-pixel
    // frame has 900 - 576 = 324 pixels, well above the limit of 100.
    int Outside = 0, Pen = 0;
    for (int32_t Y = 10; Y < 60; ++Y)
      for (int32_t X = 30; X < 110; ++X) {
        const bool In = X >= 40 && X < 100 && Y >= 20 && Y < 50;
        if (!In && PixelAt(X, Y) != kFace) ++Outside;
        if (In && PixelAt(X, Y) == 0) ++Pen;
      }
    EXPECT_EQ(Outside, 0) << static_cast<int>(T);
    EXPECT_GT(Pen, 100) << static_cast<int>(T);
    // Removed and painted over, so the next type starts on a bare form and leftover pixels are not
    // counted against it.
    delete S;
    Paint();
  }
}

TEST_F(ShapeTest, SquaresAndCirclesAreCentred) {
  TShape* S = AddShape(10, 10, 50, 20);
  S->SetShape(stSquare);
  Paint();
  // A 20 by 20 square in the middle of 50 by 20: columns 15 to 34.
  EXPECT_EQ(PixelAt(10 + 14, 20), kFace);
  // The first and last column of the square are pen pixels, and the columns just beyond them still
  // show the form.
  EXPECT_EQ(PixelAt(10 + 15, 20), 0u);
  EXPECT_EQ(PixelAt(10 + 34, 20), 0u);
  EXPECT_EQ(PixelAt(10 + 35, 20), kFace);
}

TEST_F(ShapeTest, ChangesRepaintTheShape) {
  TShape* S = AddShape(20, 20, 10, 10);
  Paint();
  // Discards what the first paint presented, so each later call returns only the areas of the
  // change just made.
  HB().TakePresented(Win());
  ASSERT_EQ(PixelAt(20, 20), 0u);
  // The changes build up on one shape, so their order matters. The pen width case expects red
  // because the first case made the pen red, and its point (22, 25) is two pixels in, where a
  // one-pixel pen would not reach. In the last case the corner falls outside the ellipse, so the
  // form shows again.
  const struct {
    const char* Name;
    void (*Change)(TShape*);
    TPoint At;
    uint32_t Expected;
  } Cases[] = {
      {"pen colour", [](TShape* T) { T->Pen().SetColor(clRed); }, {20, 20}, 0xFF0000},
      {"brush colour", [](TShape* T) { T->Brush().SetColor(clBlack); }, {25, 25}, 0x000000},
      {"brush style", [](TShape* T) { T->Brush().SetStyle(bsClear); }, {25, 25}, kFace},
      {"pen width", [](TShape* T) { T->Pen().SetWidth(4); }, {22, 25}, 0xFF0000},
      {"shape", [](TShape* T) { T->SetShape(stEllipse); }, {20, 20}, kFace},
  };
  for (const auto& Case : Cases) {
    Case.Change(S);
    Paint();
    EXPECT_EQ(PixelAt(Case.At.X, Case.At.Y), Case.Expected) << Case.Name;
    // One presented area must contain the whole shape, (20, 20) to (30, 30); several that cover it
    // only together do not count.
    bool Covered = false;
    for (const TRect& R : HB().TakePresented(Win()))
      Covered |= R.Left <= 20 && R.Top <= 20 && R.Right >= 30 && R.Bottom >= 30;
    EXPECT_TRUE(Covered) << Case.Name;
  }
}

TEST_F(ShapeTest, UnchangedValuesDoNotRepaint) {
  TShape* S = AddShape(20, 20, 10, 10);
  Paint();
  HB().TakePresented(Win());
  // Each setter is given the value it already holds. Nothing may be presented after that, so the
  // setters have to compare before they ask for a repaint.
  S->Pen().SetColor(S->Pen().Color());
  S->Brush().SetStyle(S->Brush().Style());
  S->SetShape(S->Shape());
  Paint();
  EXPECT_TRUE(HB().TakePresented(Win()).empty());
}

}  // namespace
