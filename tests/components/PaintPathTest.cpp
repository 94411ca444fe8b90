// The painter's fast paths over a whole scene: after every step of a gesture, what the
// partial repaint left in the window equals a full repaint by Cairo alone (the shape
// cache off), pixel for pixel.
#include <cstdint>
#include <string>
#include <vector>

#include "components/kxResizeEllipse.h"
#include "platform/graphics/Stores_p.h"
#include "support/ElementFixture.h"

namespace components_test {
namespace {

class PaintPath : public ElementTest {
 protected:
  void TearDown() override {
    SetShapeCache(true);
    graphics::AllowWideStores(true);
    ElementTest::TearDown();
  }

  std::vector<uint32_t> Window() const {
    std::vector<uint32_t> P;
    for (int32_t Y = 0; Y < 480; ++Y)
      for (int32_t X = 0; X < 640; ++X) P.push_back(PixelAt(X, Y));
    return P;
  }

  // Empty when the window equals a full repaint by Cairo; else where it differs first.
  std::string AgainstCairo() {
    const std::vector<uint32_t> Fast = Window();
    SetShapeCache(false);
    Form->Invalidate();
    Paint();
    const std::vector<uint32_t> Cairo = Window();
    SetShapeCache(true);
    size_t N = 0, First = 0;
    for (size_t I = 0; I < Fast.size(); ++I)
      if (Fast[I] != Cairo[I] && N++ == 0) First = I;
    if (N == 0) return "";
    return std::to_string(N) + " pixels differ, the first at (" + std::to_string(First % 640) + ", " +
           std::to_string(First / 640) + ")";
  }

  // Ellipses stacked, scattered (some across the panel's edges), inside out and of
  // other sizes, a selected one with its band and handles, and shapes of every kind.
  void Build() {
    Panel->SetCaption("Panel caption");
    for (int I = 0; I < 5; ++I) Add<TkxResizeEllipse>(0, 0, 100, 100)->SetInverseDisp(true);
    const TRect Places[] = {Bounds(150, 40, 100, 100), Bounds(-30, 250, 90, 70),  Bounds(540, 330, 100, 100),
                            Bounds(300, -40, 60, 120), Bounds(320, 180, 7, 9),    Bounds(200, 200, 140, 33),
                            Bounds(260, 120, 100, 100)};
    for (const TRect& R : Places) Add<TkxResizeEllipse>(R.Left, R.Top, R.Width(), R.Height());
    for (int K = 0; K < 6; ++K) {
      auto* S = new TShape(Form);
      S->SetParent(Panel);
      S->SetShape(static_cast<TShapeType>(K));
      S->SetBounds(20 + 70 * K, 300, 60, 45);
      S->Pen().SetWidth(K + 1);
      S->Brush().SetColor(K % 2 ? clRed : clWhite);
    }
    Selected = Add<TkxResizeEllipse>(380, 60, 120, 90);
    Selected->SetInverseDisp(true);
    Selected->SetSelected(true);
    Paint();
  }

  TkxResizeEllipse* Selected = nullptr;
};

TEST_F(PaintPath, EveryStepOfADragEqualsAFullRepaintByCairo) {
  Build();
  ASSERT_EQ(AgainstCairo(), "");
  // Drag the selected ellipse over the others, one pixel at a time and in jumps.
  PressP({440, 105});
  const TPoint Steps[] = {{441, 105}, {442, 106}, {400, 150}, {300, 180}, {120, 90}, {121, 90}, {30, 20}};
  for (const TPoint P : Steps) {
    MoveP(P);
    EXPECT_EQ(AgainstCairo(), "") << "moved to " << P.X << ", " << P.Y;
  }
  ReleaseP({30, 20});
  EXPECT_EQ(Selected->BoundsRect(), Bounds(-30, -25, 120, 90));
  EXPECT_EQ(AgainstCairo(), "");
}

TEST_F(PaintPath, EveryStepOfAResizeInsideOutEqualsAFullRepaintByCairo) {
  Build();
  for (const bool Wide : {true, false}) {
    graphics::AllowWideStores(Wide);
    // The bottom-right handle, pulled past the top-left corner and back.
    const TPoint Corner{500, 150};
    PressP(Corner);
    const TPoint Steps[] = {{480, 130}, {390, 70}, {370, 50}, {300, 20}, {380, 61}, {520, 170}};
    for (const TPoint P : Steps) {
      MoveP(P);
      EXPECT_EQ(AgainstCairo(), "") << "moved to " << P.X << ", " << P.Y << (Wide ? "" : ", 16-byte stores");
      if (P.X == 300) {
        EXPECT_EQ(Selected->BoundsRect(), Rect(300, 20, 380, 60));  // turned inside out
      }
    }
    ReleaseP({500, 150});
    MoveP({500, 150});
  }
}

TEST_F(PaintPath, TheElementsCanvasStartsWithAClearBrushWhenFirstAskedFor) {
  // Before a parent, after one, and after a paint: the canvas the element draws with
  // starts with a clear brush, and keeps what it was given.
  auto* Loose = new TkxResizeEllipse(Form);
  EXPECT_EQ(Loose->Canvas()->Brush().Style(), bsClear);
  auto* Placed = Add<TkxResizeEllipse>(10, 10, 50, 50);
  EXPECT_EQ(Placed->Canvas()->Brush().Style(), bsClear);
  Placed->Canvas()->Brush().SetStyle(bsSolid);
  EXPECT_EQ(Placed->Canvas(), Placed->Canvas());
  EXPECT_EQ(Placed->Canvas()->Brush().Style(), bsSolid);
  auto* Painted = Add<TkxBaseDragResize>(100, 10, 50, 50);
  Paint();
  EXPECT_EQ(Painted->Canvas()->Brush().Style(), bsClear);
}

}  // namespace
}  // namespace components_test
