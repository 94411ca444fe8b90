// The rectangle shape: its outline and fill inside the draw frame, rounded or square,
// mirrored like the ellipse, and its properties.
#include <vector>

#include "components/kxResizeRectangle.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

class Rectangle : public ElementTest {
 protected:
  std::vector<uint32_t> Capture(TRect Area) const {
    std::vector<uint32_t> Out;
    for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int32_t X = Area.Left; X < Area.Right; ++X) Out.push_back(PixelP({X, Y}));
    return Out;
  }
};

TEST_F(Rectangle, DrawsTheOutlineHalfAPenInsideTheFrame) {
  Add<TkxResizeRectangle>(50, 50, 100, 60);
  Paint();
  // Pen 8 centred on the box (4, 4)-(96, 56), whose outline runs on the pixel lines 4
  // and 95 (right and bottom edges exclusive): pixels 0 to 7 and 91 to 98 of the frame.
  for (int32_t X : {50, 57, 141, 148}) EXPECT_EQ(PixelP({X, 80}), kBlueRGB) << X;
  EXPECT_EQ(PixelP({58, 80}), PanelRGB());   // the inside is not painted
  EXPECT_EQ(PixelP({149, 80}), PanelRGB());
  EXPECT_EQ(PixelP({100, 50}), kBlueRGB);
  EXPECT_EQ(PixelP({100, 108}), kBlueRGB);
  EXPECT_EQ(PixelP({100, 109}), PanelRGB());
}

TEST_F(Rectangle, FilledRoundedAndColoured) {
  auto* R = Add<TkxResizeRectangle>(50, 50, 100, 60);
  R->SetFilled(true);
  R->SetBrushColor(clYellow);
  R->SetPenColor(clRed);
  R->SetPenWidth(2);
  Paint();
  EXPECT_EQ(PixelP({100, 80}), 0xFFFF00u);
  EXPECT_EQ(PixelP({50, 80}), 0xFF0000u);
  EXPECT_EQ(PixelP({50, 50}), 0xFF0000u);  // a square corner
  R->SetRounded(true);
  Paint();
  EXPECT_EQ(PixelP({50, 50}), PanelRGB());  // the rounded corner leaves the very corner
  EXPECT_EQ(PixelP({100, 80}), 0xFFFF00u);
}

TEST_F(Rectangle, MirroredItPutsThePixelsOfThePlainOne) {
  auto* R = Add<TkxResizeRectangle>(50, 50, 100, 60);
  R->SetRounded(true);
  R->SetInverseDisp(true);
  Paint();
  const std::vector<uint32_t> Plain = Capture(Bounds(50, 50, 100, 60));
  for (auto [H, V] : {std::pair{true, false}, {false, true}, {true, true}}) {
    Probe::SetInverse(*R, H, V);
    R->Invalidate();
    Paint();
    EXPECT_EQ(Capture(Bounds(50, 50, 100, 60)), Plain);
  }
}

TEST_F(Rectangle, EachPropertyWriteRepaintsAndEqualWritesDoNothing) {
  auto* R = Add<TkxResizeRectangle>(50, 50, 100, 60);
  Settle();
  R->SetPenWidth(8);
  R->SetRounded(false);
  EXPECT_FALSE(Form->HasDirty());
  R->SetCornerSize(30);
  EXPECT_TRUE(Form->HasDirty());
  R->SetPenWidth(-3);
  EXPECT_EQ(R->PenWidth(), 0);
}

}  // namespace
}  // namespace components_test
