// The canvas, drawn into an in-memory image: GDI pixel rules, pens, brushes, text,
// colours and fonts, on either build (the fast paths held to Cairo, the font aliases
// and Pango's glyphs: GraphicsCairoTest.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "support/CanvasImage.h"

namespace {

using namespace platform;

constexpr uint32_t kBackground = 0xFF00FF;  // a colour nothing draws with

// A W by H image filled with kBackground (CanvasImage.h).
class Image : public testing_support::CanvasImage {
 public:
  Image(int W, int H) : CanvasImage(W, H, kBackground) {}
  platform::TPaintContext* Cr() const { return Context(); }
  void Clear() { CanvasImage::Clear(kBackground); }
  // One character a pixel: '.' untouched, '#' black, 'o' white, 'B' blue, 'r' red,
  // '?' anything else; rows joined by '|'.
  std::string Art() const {
    std::string S;
    for (int Y = 0; Y < Height(); ++Y) {
      // The separator goes before each row but the first, so row Y begins at character Y *
      // (Width() + 1): in an image 6 wide, row 1 begins at character 7. Tests that cut rows out of
      // the string count on this.
      if (Y) S += '|';
      for (int X = 0; X < Width(); ++X) {
        // Pixels are 0xRRGGBB, the reverse of a TColor's byte order, so 0x0000FF here is what
        // clBlue draws. A blended edge pixel matches none of these values and shows as '?'.
        switch (Pixel(X, Y)) {
          case kBackground: S += '.'; break;
          case 0x000000: S += '#'; break;
          case 0xFFFFFF: S += 'o'; break;
          case 0x0000FF: S += 'B'; break;
          case 0xFF0000: S += 'r'; break;
          default: S += '?'; break;
        }
      }
    }
    return S;
  }
};

std::string Rows(std::initializer_list<const char*> L) {
  std::string S;
  for (const char* R : L) {
    // An empty S stands for "no row yet", so the first row must not be an empty string, or its
    // separator would be lost. The result has the form Art() gives, and the two can be compared
    // directly.
    if (!S.empty()) S += '|';
    S += R;
  }
  return S;
}

// One paint of Canvas on Img, origin at (OX, OY) of the image, clipped to Clip.
void PaintOn(Image& Img, TCanvas& Canvas, const std::function<void(TCanvas&)>& Draw, TPoint Origin = {0, 0},
             TRect Clip = Rect(-1000, -1000, 1000, 1000)) {
  // Clip is in canvas coordinates, relative to Origin. The default reaches far beyond each image
  // used here, so only the image's edge cuts the drawing.
  Canvas.BeginPaint(Img.Cr(), Origin, Clip);
  Draw(Canvas);
  Canvas.EndPaint();
}

// --- colours ----------------------------------------------------------------------

TEST(ColorToRGB, ResolvesSystemColoursAndPassesPlainOnes) {
  // A system colour with an index that stands for nothing, such as 200, gives black. Plain colours
  // and clNone come back unchanged.
  const struct {
    TColor In, Out;
  } Cases[] = {
      {clBtnFace, 0xF0F0F0},      {clWindowText, 0x000000}, {clWindow, 0xFFFFFF},
      {clBtnShadow, 0xA0A0A0},    {clBtnHighlight, 0xFFFFFF}, {cl3DDkShadow, 0x696969},
      {cl3DLight, 0xE3E3E3},      {clHighlight, 0xD77800},  {clHighlightText, 0xFFFFFF},
      {clGrayText, 0x6D6D6D},     {clMenu, 0xF0F0F0},       {clMenuText, 0x000000},
      {clBtnText, 0x000000},      {clSystemColor | 200, clBlack},
      {clBlue, clBlue},           {0x123456, 0x123456},     {clNone, clNone},
  };
  for (const auto& C : Cases) EXPECT_EQ(ColorToRGB(C.In), C.Out) << std::hex << C.In;
}

TEST(ColorToRGB, DrawsTheResolvedColour) {
  Image Img(2, 1);
  TCanvas C;
  C.Brush().SetColor(clHighlight);  // 0x00BBGGRR 0xD77800: red 0x00, green 0x78, blue 0xD7
  PaintOn(Img, C, [](TCanvas& K) { K.FillRect(Rect(0, 0, 1, 1)); });
  EXPECT_EQ(Img.Pixel(0, 0), 0x0078D7u);
  EXPECT_EQ(Img.Pixel(1, 0), kBackground);
}

// --- rectangles -------------------------------------------------------------------

struct RectCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and made of
  // letters, digits and underscores only.
  const char* Name;
  int32_t PenWidth;
  TPenStyle PenStyle;
  TBrushStyle BrushStyle;
  TRect Box;
  std::string Art;  // 8 by 8, pen black, brush white
};

// Right and bottom are exclusive, so the outline of Rect(1, 1, 6, 5) runs through columns 1 and 5
// and rows 1 and 4. A wider pen is centred on that outline, and an even one puts its extra pixel
// to the left and above: width 2 on column 7 covers 6 and 7, width 3 on column 6 covers 5 to 7.
// psInsideFrame moves the pen inwards instead, so width 2 in Rect(1, 1, 7, 7) covers columns 1, 2,
// 5 and 6.
class RectangleRules : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectangleRules, DrawsTheGdiPixels) {
  const RectCase& P = GetParam();
  Image Img(8, 8);
  TCanvas C;
  // The colours are not set, so the expected pictures rest on a new canvas having a black pen and
  // a white brush.
  C.Pen().SetWidth(P.PenWidth);
  C.Pen().SetStyle(P.PenStyle);
  C.Brush().SetStyle(P.BrushStyle);
  PaintOn(Img, C, [&](TCanvas& K) { K.Rectangle(P.Box); });
  EXPECT_EQ(Img.Art(), P.Art);
}

// In the dotted cases the pattern does not restart at a corner. Rect(0, 0, 7, 6) has 22 outline
// pixels, counted clockwise from 0 at the top left, and the even ones are drawn. The top row ends
// with pixel 6, drawn; the right side begins with 7, a gap; the bottom right corner is 11, also a
// gap, which is why the bottom row looks shifted by one.
INSTANTIATE_TEST_SUITE_P(
    Canvas, RectangleRules,
    ::testing::Values(
        RectCase{"OnePixelPenRightBottomExclusive", 1, psSolid, bsSolid, Rect(1, 1, 6, 5),
                 Rows({"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........", "........",
                       "........"})},
        RectCase{"WidthZeroIsOnePixel", 0, psSolid, bsClear, Rect(0, 0, 3, 3),
                 Rows({"###.....", "#.#.....", "###.....", "........", "........", "........", "........",
                       "........"})},
        // A grab handle: the shape rule gives (1, 1)-(8, 8) for 8 by 8 and pen width 2.
        RectCase{"TwoPixelPenCoversTheHandle", 2, psSolid, bsSolid, Rect(1, 1, 8, 8),
                 Rows({"########", "########", "##oooo##", "##oooo##", "##oooo##", "##oooo##", "########",
                       "########"})},
        RectCase{"ThreePixelPenIsCentred", 3, psSolid, bsSolid, Rect(1, 1, 7, 7),
                 Rows({"########", "########", "########", "###oo###", "###oo###", "########", "########",
                       "########"})},
        RectCase{"InsideFramePenStaysInTheBox", 2, psInsideFrame, bsSolid, Rect(1, 1, 7, 7),
                 Rows({"........", ".######.", ".######.", ".##oo##.", ".##oo##.", ".######.", ".######.",
                       "........"})},
        RectCase{"ClearPenFillsOnePixelLess", 1, psClear, bsSolid, Rect(1, 1, 5, 5),
                 Rows({"........", ".ooo....", ".ooo....", ".ooo....", "........", "........", "........",
                       "........"})},
        RectCase{"CornersInAnyOrder", 1, psSolid, bsSolid, Rect(6, 5, 1, 1),
                 Rows({"........", ".#####..", ".#ooo#..", ".#ooo#..", ".#####..", "........", "........",
                       "........"})},
        RectCase{"EmptyBoxDrawsNothing", 3, psSolid, bsSolid, Rect(4, 1, 4, 6),
                 Rows({"........", "........", "........", "........", "........", "........", "........",
                       "........"})},
        RectCase{"OnePixelWideBoxIsALine", 1, psSolid, bsSolid, Rect(2, 1, 3, 5),
                 Rows({"........", "..#.....", "..#.....", "..#.....", "..#.....", "........", "........",
                       "........"})},
        // The rubber band: dots one on, one off, clockwise from the top-left pixel; the
        // inside and the gaps stay as they were.
        RectCase{"DottedPenClearBrush", 1, psDot, bsClear, Rect(0, 0, 7, 6),
                 Rows({"#.#.#.#.", "........", "#.....#.", "........", "#.....#.", ".#.#.#..", "........",
                       "........"})},
        RectCase{"DottedPenSolidBrushShowsBrushInTheGaps", 1, psDot, bsSolid, Rect(0, 0, 7, 6),
                 Rows({"#o#o#o#.", "ooooooo.", "#ooooo#.", "ooooooo.", "#ooooo#.", "o#o#o#o.", "........",
                       "........"})},
        RectCase{"StyledWidePenDrawsSolid", 2, psDot, bsClear, Rect(1, 1, 8, 8),
                 Rows({"########", "########", "##....##", "##....##", "##....##", "##....##", "########",
                       "########"})}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The width of this box is 2^32 - 1, which does not fit in 32 bits, so sizes and edges must be
// worked out without overflow. Its outline lies far outside the image and only the red fill is
// seen.
TEST(Rectangle, HugeBoxesAreCutToTheClip) {
  Image Img(6, 4);
  TCanvas C;
  C.Brush().SetColor(clRed);
  PaintOn(Img, C, [](TCanvas& K) { K.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); }, {0, 0},
          Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_EQ(Img.Art(), Rows({"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}));
  // The pen reaches about 2^30 pixels to each side of a box of one pixel, so the black outline
  // replaces the red of the first paint everywhere.
  C.Pen().SetWidth(INT32_MAX);  // covers everything
  PaintOn(Img, C, [](TCanvas& K) { K.Rectangle(2, 2, 3, 3); });
  EXPECT_EQ(Img.Art(), Rows({"######", "######", "######", "######"}));
}

TEST(Rectangle, OriginAndClipPlaceAndCutTheDrawing) {
  Image Img(8, 6);
  TCanvas C;
  C.Brush().SetStyle(bsClear);
  // Canvas (0, 0) at image (2, 1); only canvas x < 3 may be drawn.
  PaintOn(Img, C, [](TCanvas& K) { K.Rectangle(0, 0, 5, 4); }, {2, 1}, Rect(0, 0, 3, 10));
  // The rectangle covers canvas columns 0 to 4. The clip keeps 0 to 2, which are image columns 2
  // to 4, so the right edge at canvas column 4 is missing while the top and bottom edges are cut
  // short.
  EXPECT_EQ(Img.Art(), Rows({"........", "..###...", "..#.....", "..#.....", "..###...", "........"}));
  // The clip can still be read after the paint has ended, and it is in canvas coordinates, not
  // shifted by the origin.
  EXPECT_EQ(C.ClipRect(), Rect(0, 0, 3, 10));
}

// --- fills and frames -------------------------------------------------------------

TEST(FillRect, RightAndBottomAreExclusiveAndClearBrushDrawsNothing) {
  Image Img(5, 4);
  TCanvas C;
  PaintOn(Img, C, [](TCanvas& K) {
    K.FillRect(Rect(1, 1, 4, 3));
    // Unlike Rectangle, which takes its corners in any order, FillRect does not sort them.
    K.FillRect(Rect(4, 3, 1, 1));  // inverted: empty
  });
  EXPECT_EQ(Img.Art(), Rows({".....", ".ooo.", ".ooo.", "....."}));
  // Without this the white of the first paint would remain, and the clear brush could not be seen
  // to draw nothing.
  Img.Clear();
  C.Brush().SetStyle(bsClear);
  PaintOn(Img, C, [](TCanvas& K) { K.FillRect(Rect(0, 0, 5, 4)); });
  EXPECT_EQ(Img.Art(), Rows({".....", ".....", ".....", "....."}));
}

// The pen plays no part: it is black by default and no black appears. The inside is left
// untouched.
TEST(FrameRect, OnePixelFrameInTheBrushColour) {
  Image Img(5, 4);
  TCanvas C;
  C.Brush().SetColor(clBlue);
  PaintOn(Img, C, [](TCanvas& K) { K.FrameRect(Rect(0, 0, 4, 4)); });
  EXPECT_EQ(Img.Art(), Rows({"BBBB.", "B..B.", "B..B.", "BBBB."}));
}

TEST(Frame3D, TopLeftAndBottomRightColoursAndTheRectShrinks) {
  // Each step draws a ring one pixel wide and moves the rectangle in by one. The bottom right
  // colour takes the top right and bottom left corners. With width 2 the second ring lies in
  // Rect(1, 1, 4, 3), which leaves Rect(2, 2, 3, 2), already without height. Further rings have no
  // room, so width 1000 gives the same picture, yet the rectangle still moves by the full width:
  // its right side ends at 5 - 1000 = -995.
  const struct {
    int32_t Width;
    std::string Art;
    TRect After;
  } Cases[] = {
      {1, Rows({"oooo#", "o...#", "o...#", "#####"}), Rect(1, 1, 4, 3)},
      {2, Rows({"oooo#", "ooo##", "o####", "#####"}), Rect(2, 2, 3, 2)},
      {0, Rows({".....", ".....", ".....", "....."}), Rect(0, 0, 5, 4)},
      {1000, Rows({"oooo#", "ooo##", "o####", "#####"}), Rect(1000, 1000, -995, -996)},
  };
  for (const auto& Case : Cases) {
    Image Img(5, 4);
    TCanvas C;
    // Neither red nor clear is what a new brush has, so a Frame3D that reset the brush instead of
    // restoring it would fail the checks below.
    C.Brush().SetColor(clRed);
    C.Brush().SetStyle(bsClear);
    TRect R = Rect(0, 0, 5, 4);
    PaintOn(Img, C, [&](TCanvas& K) { Frame3D(K, R, clWhite, clBlack, Case.Width); });
    EXPECT_EQ(Img.Art(), Case.Art) << Case.Width;
    EXPECT_EQ(R, Case.After) << Case.Width;
    // The canvas brush is left as it was.
    EXPECT_EQ(C.Brush().Color(), clRed);
    EXPECT_EQ(C.Brush().Style(), bsClear);
  }
}

// --- ellipses ---------------------------------------------------------------------

TEST(Ellipse, CornersInAnyOrderGiveTheSamePixels) {
  // Odd, even and wide pens are covered because the pixel an even pen adds falls on a fixed side:
  // if the corners were not sorted first, a mirrored box could move it to the other side.
  const struct {
    int32_t W;
    TBrushStyle Brush;
  } Pens[] = {{1, bsSolid}, {2, bsClear}, {8, bsClear}, {5, bsSolid}};
  for (const auto& Pen : Pens) {
    std::vector<uint32_t> First;
    for (const TRect& Box : {Rect(4, 4, 96, 56), Rect(96, 4, 4, 56), Rect(4, 56, 96, 4), Rect(96, 56, 4, 4)}) {
      Image Img(100, 60);
      TCanvas C;
      C.Pen().SetWidth(Pen.W);
      C.Pen().SetColor(clBlue);
      C.Brush().SetStyle(Pen.Brush);
      PaintOn(Img, C, [&](TCanvas& K) { K.Ellipse(Box); });
      // Pixels() of an image this size is never empty, so only the first box, the one with its
      // corners in the usual order, is stored as the reference for the other three.
      if (First.empty())
        First = Img.Pixels();
      else
        EXPECT_EQ(Img.Pixels(), First) << "pen " << Pen.W << " box " << Box.Left << "," << Box.Top;
    }
  }
}

TEST(Ellipse, WidePenRingIsInscribedAndTheInsideUntouched) {
  // The resizable ellipse of 100 by 100: Ellipse(4, 4, 96, 96), pen 8, clear brush.
  Image Img(100, 100);
  TCanvas C;
  C.Pen().SetWidth(8);
  C.Pen().SetColor(clBlue);
  C.Brush().SetStyle(bsClear);
  PaintOn(Img, C, [](TCanvas& K) { K.Ellipse(4, 4, 96, 96); });
  constexpr uint32_t Blue = 0x0000FF;
  // The ring runs from the control's edge inwards, eight pixels deep, on all four sides.
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(Img.Pixel(I, 50), Blue) << I;
    EXPECT_EQ(Img.Pixel(50, I), Blue) << I;
    // The outline runs from pixel 4 to pixel 95, as 96 is exclusive. A pen of 8 covers four pixels
    // before it and three after, so the bands are 0 to 7 and 91 to 98, and column 99 stays free.
    EXPECT_EQ(Img.Pixel(98 - I, 50), Blue) << I;
    EXPECT_EQ(Img.Pixel(50, 98 - I), Blue) << I;
  }
  EXPECT_EQ(Img.Pixel(8, 50), kBackground);
  EXPECT_EQ(Img.Pixel(90, 50), kBackground);
  EXPECT_EQ(Img.Pixel(99, 50), kBackground);
  // Inside and the corners stay as they were; the ring is symmetric but for a few
  // pixels where Cairo's curve approximation rounds the other way.
  int Ring = 0, Asymmetric = 0;
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 100; ++X) {
      const uint32_t P = Img.Pixel(X, Y);
      // Exactly two colours may occur: the ring has no blended edge pixels.
      ASSERT_TRUE(P == Blue || P == kBackground) << X << "," << Y;
      if (P == Blue) ++Ring;
      // The ring spans 0 to 98, so X mirrors to 98 - X, and row and column 99 have no partner.
      // Each pixel is compared with its mirror image and with its reflection in the diagonal. A
      // pair that differs is counted from both of its ends, so the limit of 16 allows eight such
      // pairs.
      if (X < 99 && Y < 99) Asymmetric += (P != Img.Pixel(98 - X, Y)) + (P != Img.Pixel(Y, X));
    }
  EXPECT_LE(Asymmetric, 16);
  EXPECT_EQ(Img.Pixel(50, 50), kBackground);
  EXPECT_EQ(Img.Pixel(3, 3), kBackground);
  // About the area of a ring 8 wide around a circle of diameter 91.
  EXPECT_NEAR(Ring, 3.14159 * 91 * 8, 150);
}

TEST(Ellipse, OnePixelPenTouchesTheBoxEdges) {
  Image Img(9, 7);
  TCanvas C;
  PaintOn(Img, C, [](TCanvas& K) { K.Ellipse(0, 0, 9, 7); });
  // The box ends at 9 and 7, exclusive, so the outline must touch columns 0 and 8 and rows 0 and
  // 6. Each is tested at the middle of its side, where the curve meets the box.
  EXPECT_EQ(Img.Pixel(4, 0), 0u);
  EXPECT_EQ(Img.Pixel(4, 6), 0u);
  EXPECT_EQ(Img.Pixel(0, 3), 0u);
  EXPECT_EQ(Img.Pixel(8, 3), 0u);
  EXPECT_EQ(Img.Pixel(4, 3), 0xFFFFFFu);  // filled with the brush
  EXPECT_EQ(Img.Pixel(0, 0), kBackground);
}

TEST(Ellipse, DegenerateBoxesDoNotFail) {
  // A box without width or height draws nothing, however wide the pen. A box one pixel wide still
  // has an outline, at column 2 and rows 1 to 4; a pen of 2 adds the column to the left and the
  // row above, hence columns 1 and 2 from row 0.
  const struct {
    TRect Box;
    int32_t PenWidth;
    std::string Art;
  } Cases[] = {
      {Rect(2, 1, 2, 5), 8, Rows({".....", ".....", ".....", ".....", ".....", "....."})},
      {Rect(1, 3, 4, 3), 1, Rows({".....", ".....", ".....", ".....", ".....", "....."})},
      // One pixel wide: the pen flattened into a bar.
      {Rect(2, 1, 3, 5), 1, Rows({".....", "..#..", "..#..", "..#..", "..#..", "....."})},
      {Rect(2, 1, 3, 5), 2, Rows({".##..", ".##..", ".##..", ".##..", ".##..", "....."})},
  };
  for (const auto& Case : Cases) {
    Image Img(5, 6);
    TCanvas C;
    C.Pen().SetWidth(Case.PenWidth);
    PaintOn(Img, C, [&](TCanvas& K) { K.Ellipse(Case.Box); });
    EXPECT_EQ(Img.Art(), Case.Art) << Case.Box.Left << "," << Case.Box.Right << " pen " << Case.PenWidth;
  }
}

TEST(Ellipse, HugeBoxesDrawNothingAndDoNotFail) {
  Image Img(10, 10);
  TCanvas C;
  // The second ellipse has an ordinary box, so there the pen alone is out of range. Rectangle with
  // the same pen covers the whole image; the curved shapes leave the centre as it was.
  C.Pen().SetWidth(INT32_MAX);
  PaintOn(Img, C, [](TCanvas& K) {
    K.Ellipse(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    K.Ellipse(2, 2, 6, 6);
    K.RoundRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 10, 10);
  });
  EXPECT_EQ(Img.Pixel(5, 5), kBackground);
}

// --- lines ------------------------------------------------------------------------

TEST(LineTo, LeavesOutTheLastPixelAndMovesThePen) {
  // One pixel is drawn for each step along the longer axis, and the other coordinate is rounded.
  // From (0, 0) to (6, 2), y is x / 3: columns 0 and 1 fall in row 0, 2 to 4 in row 1, and 5 in
  // row 2. The end point is left out in either direction, so a line back from 5 to 0 draws 5 to 1,
  // and one of no length draws nothing.
  const struct {
    TPoint From, To;
    std::string Art;
  } Cases[] = {
      {{0, 1}, {5, 1}, Rows({"......", "#####.", "......", "......"})},
      {{5, 1}, {0, 1}, Rows({"......", ".#####", "......", "......"})},
      {{1, 0}, {1, 4}, Rows({".#....", ".#....", ".#....", ".#....", })},
      {{0, 0}, {4, 4}, Rows({"#.....", ".#....", "..#...", "...#..", })},
      {{0, 0}, {6, 2}, Rows({"##....", "..###.", ".....#", "......"})},
      {{2, 2}, {2, 2}, Rows({"......", "......", "......", "......"})},
  };
  for (const auto& Case : Cases) {
    Image Img(6, 4);
    TCanvas C;
    PaintOn(Img, C, [&](TCanvas& K) {
      K.MoveTo(Case.From.X, Case.From.Y);
      K.LineTo(Case.To.X, Case.To.Y);
    });
    EXPECT_EQ(Img.Art(), Case.Art) << Case.From.X << "," << Case.From.Y << " to " << Case.To.X << "," << Case.To.Y;
    // The pen stands on the pixel that was left out, so a following LineTo begins there and draws
    // it.
    EXPECT_EQ(C.PenPos(), Case.To);
  }
}

TEST(LineTo, StyledAndWidePens) {
  Image Img(8, 5);
  TCanvas C;
  C.Pen().SetStyle(psDot);
  C.Brush().SetStyle(bsClear);
  PaintOn(Img, C, [](TCanvas& K) {
    K.MoveTo(0, 0);
    K.LineTo(8, 0);
  });
  // With a solid brush the gaps between the dots are filled with the brush colour; with a clear
  // one they show what was there before.
  C.Brush().SetStyle(bsSolid);
  PaintOn(Img, C, [](TCanvas& K) {
    K.MoveTo(0, 1);
    K.LineTo(8, 1);
  });
  C.Pen().SetStyle(psSolid);
  C.Pen().SetWidth(2);
  C.Pen().SetColor(clBlue);
  PaintOn(Img, C, [](TCanvas& K) {
    K.MoveTo(2, 4);
    K.LineTo(6, 4);
  });
  // Two rows of 8 and the separator between them make 17 characters.
  EXPECT_EQ(Img.Art().substr(0, 17), Rows({"#.#.#.#.", "#o#o#o#o"}));
  // Two pixels high, rows 3 and 4, around the path.
  EXPECT_EQ(Img.Pixel(4, 3), 0x0000FFu);
  EXPECT_EQ(Img.Pixel(4, 4), 0x0000FFu);
  EXPECT_EQ(Img.Pixel(4, 2), kBackground);
}

TEST(LineTo, HugeLinesAreCutToTheClip) {
  Image Img(6, 3);
  TCanvas C;
  PaintOn(Img, C, [](TCanvas& K) {
    // The distance between the ends does not fit in 32 bits, so the line has to be cut to the clip
    // without overflowing, and without walking four thousand million pixels.
    K.MoveTo(INT32_MIN, 1);
    K.LineTo(INT32_MAX, 1);
    K.MoveTo(INT32_MIN, INT32_MIN);
    K.LineTo(INT32_MAX, INT32_MAX);
  });
  // Row 1 only. The diagonal crosses it at (1, 1), in the same black as the level line.
  EXPECT_EQ(Img.Art().substr(7, 6), "######");
}

// --- painting state ---------------------------------------------------------------

TEST(Canvas, DrawingWithoutAPaintDoesNothingButMovesThePen) {
  // No BeginPaint has been called, so there is no context to draw on. The calls must still be
  // harmless, and the pen position must still be kept, since it belongs to the canvas and not to
  // the paint.
  TCanvas C;
  EXPECT_FALSE(C.Painting());
  C.Rectangle(0, 0, 10, 10);
  C.Ellipse(0, 0, 10, 10);
  C.FillRect(Rect(0, 0, 10, 10));
  C.TextOut(3, 4, "x");
  C.MoveTo(1, 2);
  C.LineTo(5, 6);
  EXPECT_EQ(C.PenPos(), Point(5, 6));
}

TEST(Canvas, PenBrushAndFontPersistAcrossPaints) {
  Image Img(4, 2);
  TCanvas C;
  C.Brush().SetColor(clBlue);
  C.Pen().SetWidth(3);
  C.Font().SetHeight(-20);
  // An empty paint, so that the settings made before it have to survive both BeginPaint and
  // EndPaint.
  PaintOn(Img, C, [](TCanvas&) {});
  EXPECT_TRUE(!C.Painting());
  PaintOn(Img, C, [&](TCanvas& K) {
    EXPECT_TRUE(K.Painting());
    EXPECT_EQ(K.Handle(), Img.Cr());
    K.FillRect(Rect(0, 0, 1, 1));
  });
  EXPECT_EQ(Img.Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(C.Pen().Width(), 3);
  EXPECT_EQ(C.Font().Height(), -20);
}

// --- text -------------------------------------------------------------------------

TEST(Text, DrawsInsideItsExtentOnly) {
  Image Img(120, 40);
  TCanvas C;
  C.Brush().SetStyle(bsClear);
  C.Font().SetName("ＭＳ Ｐゴシック");
  // Measured before BeginPaint: the extent does not need a paint in progress.
  const TSize E = C.TextExtent("生成 Panel2");
  ASSERT_GT(E.cx, 20);
  ASSERT_GE(E.cy, 12);
  // Keeps the right edge of the text box below 5 + 110 = 115 in an image 120 wide, so ink that ran
  // over it would land on the image and be counted instead of being cut off.
  ASSERT_LT(E.cx, 110);
  PaintOn(Img, C, [](TCanvas& K) { K.TextOut(5, 6, "生成 Panel2"); });
  int Inside = 0, Outside = 0;
  for (int Y = 0; Y < Img.Height(); ++Y)
    for (int X = 0; X < Img.Width(); ++X) {
      const bool In = X >= 5 && X < 5 + E.cx && Y >= 6 && Y < 6 + E.cy;
      // The brush is clear, so each pixel that differs from the background is ink, faint edge
      // pixels included.
      if (Img.Pixel(X, Y) != kBackground) ++(In ? Inside : Outside);
    }
  EXPECT_GT(Inside, 40);
  EXPECT_EQ(Outside, 0);
  // TextOut moves the pen to the right end of the text and leaves it at the top of the line.
  EXPECT_EQ(C.PenPos(), Point(5 + E.cx, 6));
}

TEST(Text, SolidBrushFillsTheTextBox) {
  Image Img(60, 30);
  TCanvas C;
  C.Brush().SetColor(clBlue);
  const TSize E = C.TextExtent("Ab");
  PaintOn(Img, C, [](TCanvas& K) { K.TextOut(2, 3, "Ab"); });
  EXPECT_EQ(Img.Pixel(2, 3), 0x0000FFu);
  // The last pixel of the box is one less than position plus extent, as right and bottom are
  // exclusive; the column after it must be untouched.
  EXPECT_EQ(Img.Pixel(2 + E.cx - 1, 3 + E.cy - 1), 0x0000FFu);
  EXPECT_EQ(Img.Pixel(2 + E.cx, 3), kBackground);
}

TEST(Text, TextRectClipsToItsRectangle) {
  Image Img(80, 30);
  TCanvas C;
  C.Brush().SetStyle(bsClear);
  // The text starts at 5, left of the rectangle, and is long enough to run past 20, so it has to
  // be cut on both sides.
  PaintOn(Img, C, [](TCanvas& K) { K.TextRect(Rect(10, 0, 20, 30), 5, 5, "WWWWWWWW"); });
  bool Drawn = false;
  for (int Y = 0; Y < Img.Height(); ++Y)
    for (int X = 0; X < Img.Width(); ++X) {
      if (Img.Pixel(X, Y) == kBackground) continue;
      EXPECT_TRUE(X >= 10 && X < 20) << X << "," << Y;
      Drawn = true;
    }
  // Without this check the test would pass if nothing were drawn at all.
  EXPECT_TRUE(Drawn);
}

TEST(Text, ExtentFollowsTheFont) {
  TCanvas C;
  C.Font().SetHeight(-12);
  const TSize Small = C.TextExtent("Panel2");
  C.Font().SetHeight(-24);
  const TSize Large = C.TextExtent("Panel2");
  // Twice the height must give well over one and a half times the size. Exactly twice is not asked
  // for, because hinting and rounding keep glyphs from scaling evenly.
  EXPECT_GT(Large.cx, Small.cx * 3 / 2);
  EXPECT_GT(Large.cy, Small.cy * 3 / 2);
  EXPECT_EQ(C.TextWidth("Panel2"), Large.cx);
  EXPECT_EQ(C.TextHeight("Panel2"), Large.cy);
  EXPECT_GT(C.TextWidth("Panel22"), Large.cx);
  EXPECT_EQ(C.TextExtent("").cx, 0);
  C.Font().SetStyle(FontStyleBit(fsBold));
  // Not strictly greater, since a bold face may keep the widths of the regular one.
  EXPECT_GE(C.TextWidth("Panel2"), Large.cx);
}

// --- fonts ------------------------------------------------------------------------

TEST(Font, SizeAndHeightConvertAtNinetySixPixelsAnInch) {
  // The height is minus the points times 96 / 72, rounded: 8 points are 10.67, hence -11, and 10
  // points are 13.33, hence -13. Going back, 11 pixels are 8.25 points and 13 are 9.75, which
  // round to the 8 and 10 set at the start.
  const struct {
    int32_t Points, Height;
  } Cases[] = {{9, -12}, {12, -16}, {8, -11}, {10, -13}, {0, 0}};
  for (const auto& Case : Cases) {
    TFont F;
    F.SetSize(Case.Points);
    EXPECT_EQ(F.Height(), Case.Height) << Case.Points;
    EXPECT_EQ(F.Size(), Case.Points) << Case.Points;
  }
  TFont F;
  F.SetHeight(-13);  // 9.75 points
  EXPECT_EQ(F.Size(), 10);
}

struct CountingObserver : TGraphicsObserver {
  int Count = 0;
  void GraphicsChanged(TGraphicsObject*) override { ++Count; }
};

TEST(Font, AssignCopiesEveryPropertyAndTells) {
  TFont A;
  A.SetName("ＭＳ Ｐゴシック");
  A.SetHeight(-16);
  A.SetColor(clRed);
  A.SetStyle(FontStyleBit(fsBold) | FontStyleBit(fsItalic));
  A.SetCharset(SHIFTJIS_CHARSET);
  TFont B;
  // The fonts must differ at first, or the check after Assign would prove nothing.
  EXPECT_FALSE(B.SameAs(A));
  CountingObserver O;
  B.SetObserver(&O);
  B.Assign(A);
  EXPECT_TRUE(B.SameAs(A));
  EXPECT_EQ(B.Name(), A.Name());
  EXPECT_EQ(B.Height(), -16);
  EXPECT_EQ(B.Color(), clRed);
  EXPECT_EQ(B.Charset(), SHIFTJIS_CHARSET);
  // Assign changes several properties but tells the observer once, not once for each; the single
  // SetColor that follows brings the count to 2.
  EXPECT_EQ(O.Count, 1);
  B.SetColor(clBlue);
  EXPECT_FALSE(B.SameAs(A));
  EXPECT_EQ(O.Count, 2);
}

}  // namespace
