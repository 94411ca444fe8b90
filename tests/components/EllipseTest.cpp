// The ellipse shape: its outline inside the draw frame, compared pixel by pixel with the
// canvas' own ellipse drawn in memory.
#include <cstdlib>
#include <string>
#include <vector>

#include "support/CanvasImage.h"
#include "support/ElementFixture.h"
#include "components/kxResizeEllipse.h"

namespace components_test {
namespace {

// W by H pixels (0x00RRGGBB) of Draw on a canvas over Background.
std::vector<uint32_t> RenderInMemory(int32_t W, int32_t H, uint32_t Background, const std::function<void(TCanvas&)>& Draw) {
  testing_support::CanvasImage Img(W, H, Background);
  TCanvas C;
  C.BeginPaint(Img.Context(), TPoint{0, 0}, Rect(0, 0, W, H));
  Draw(C);
  C.EndPaint();
  return Img.Pixels();
}

class Ellipse : public ElementTest {
 protected:
  // The pixels of a panel area, row by row.
  std::vector<uint32_t> Capture(TRect Area) const {
    std::vector<uint32_t> Out;
    for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
      for (int32_t X = Area.Left; X < Area.Right; ++X) Out.push_back(PixelP({X, Y}));
    return Out;
  }
  std::vector<uint32_t> Reference(int32_t W, int32_t H, TRect Box) const {
    return RenderInMemory(W, H, PanelRGB(), [&](TCanvas& C) {
      C.Pen().SetWidth(8);
      C.Pen().SetColor(clBlue);
      C.Brush().SetStyle(bsClear);
      C.Ellipse(Box.Left, Box.Top, Box.Right, Box.Bottom);
    });
  }
};

TEST_F(Ellipse, PlainFrameDrawsABlueRingInsetByHalfThePen) {
  auto* E = Add<TkxResizeEllipse>(50, 50, 100, 100);
  Paint();
  EXPECT_EQ(Capture(Bounds(50, 50, 100, 100)), Reference(100, 100, Rect(4, 4, 96, 96)));
  // Eight pixels of ring across the middle, blue only, with the inside untouched.
  int Ring = 0;
  for (int32_t X = 50; X < 100; ++X) {
    const uint32_t P = PixelP({X, 100});
    if (P == kBlueRGB) ++Ring;
    else EXPECT_EQ(P, PanelRGB()) << X;
  }
  EXPECT_EQ(Ring, 8);
  EXPECT_EQ(PixelP({100, 100}), PanelRGB());
  EXPECT_EQ(E->DrawRect(), Rect(0, 0, 100, 100));
  // Nothing outside the element.
  for (int32_t X = 45; X < 155; ++X) {
    EXPECT_EQ(PixelP({X, 49}), PanelRGB());
    EXPECT_EQ(PixelP({X, 150}), PanelRGB());
  }
}

struct MirrorCase {
  const char* Name;
  bool Holz, Vert;
  TRect Frame;  // the expected draw rectangle
};

class MirroredEllipse : public Ellipse, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirroredEllipse, PutsExactlyThePixelsOfThePlainOne) {
  auto* E = Add<TkxResizeEllipse>(50, 50, 100, 60);
  E->SetInverseDisp(true);
  Paint();
  const std::vector<uint32_t> Plain = Capture(Bounds(50, 50, 100, 60));
  ASSERT_EQ(Plain, Reference(100, 60, Rect(4, 4, 96, 56)));
  Probe::SetInverse(*E, GetParam().Holz, GetParam().Vert);
  E->Invalidate();
  Paint();
  EXPECT_EQ(E->DrawRect(), GetParam().Frame);
  EXPECT_EQ(Capture(Bounds(50, 50, 100, 60)), Plain);
}

INSTANTIATE_TEST_SUITE_P(Frames, MirroredEllipse,
                         ::testing::Values(MirrorCase{"Horizontal", true, false, {100, 0, 0, 60}},
                                           MirrorCase{"Both", true, true, {100, 60, 0, 0}},
                                           MirrorCase{"Vertical", false, true, {0, 60, 100, 0}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Ellipse, DraggedInsideOutItDrawsTheSameRing) {
  auto* E = Add<TkxResizeEllipse>(200, 100, 100, 60);
  E->SetInverseDisp(true);
  E->SetSelected(true);
  Paint();
  // Handle 3 from the right edge to 100 pixels left of the left edge.
  PressP({300, 130});
  MoveP({100, 130});
  ReleaseP({100, 130});
  ASSERT_EQ(E->BoundsRect(), Bounds(100, 100, 100, 60));
  ASSERT_TRUE(Probe::InverseHolz(*E));
  E->SetSelected(false);
  Paint();
  EXPECT_EQ(Capture(Bounds(100, 100, 100, 60)), Reference(100, 60, Rect(4, 4, 96, 56)));
}

TEST_F(Ellipse, AntiAliasingChangesNoPixel) {
  auto* E = Add<TkxResizeEllipse>(50, 50, 100, 60);
  Paint();
  const std::vector<uint32_t> Before = Capture(Bounds(40, 40, 120, 80));
  E->SetAntiAliasing(false);
  EXPECT_TRUE(Form->HasDirty());
  Paint();
  EXPECT_EQ(Capture(Bounds(40, 40, 120, 80)), Before);
}

TEST_F(Ellipse, ZeroWidthFrameDuringAMouseOperationKeepsItsBounds) {
  auto* E = Add<TkxResizeEllipse>(50, 50, 100, 60);
  Probe::SetOperateMouse(*E, true);
  E->SetWidth(0);
  Settle();
  // Drawn on a canvas of our own, to see this one pass alone.
  RenderInMemory(10, 60, 0, [&](TCanvas& C) { E->DrawRoutine(&C, nullptr, 0, 0); });
  EXPECT_EQ(E->BoundsRect(), Bounds(50, 50, 0, 60));
  EXPECT_EQ(E->DrawWidth(), 0);
  EXPECT_FALSE(Form->HasDirty());
  // Outside the operation the same drawing raises the width and asks for a new paint.
  Probe::SetOperateMouse(*E, false);
  RenderInMemory(10, 60, 0, [&](TCanvas& C) { E->DrawRoutine(&C, nullptr, 0, 0); });
  EXPECT_EQ(E->BoundsRect(), Bounds(50, 50, 1, 60));
  EXPECT_EQ(E->DrawWidth(), 0);  // this pass keeps the frame it computed
  EXPECT_TRUE(Form->HasDirty());
}

// Keeps the width of every frame it draws.
class TFrameLog : public TkxResizeEllipse {
 public:
  using TkxResizeEllipse::TkxResizeEllipse;
  std::vector<int32_t> Widths;
  void DrawRoutine(TCanvas* C, TGPBitmap* B, int32_t X, int32_t Y) override {
    TkxResizeEllipse::DrawRoutine(C, B, X, Y);
    Widths.push_back(DrawWidth());
  }
};

TEST_F(Ellipse, ZeroWidthGivenBeforeTheFirstParentIsRaisedByTheFirstPaint) {
  auto* E = new TFrameLog(Form);
  E->SetWidth(0);
  E->SetParent(Panel);
  EXPECT_EQ(E->Width(), 0);  // kept until the paint
  // The first paint draws the degenerate ellipse and raises the width, which asks for
  // a second paint; the round does not end before that one ran.
  Paint();
  EXPECT_EQ(E->BoundsRect(), Bounds(0, 0, 1, 100));
  EXPECT_EQ(E->Widths, (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(Form->HasDirty());
}

TEST_F(Ellipse, NullCanvasComputesTheFrameAndDrawsNothing) {
  auto* E = Add<TkxResizeEllipse>(50, 50, 100, 60);
  Settle();
  TGPBitmap Bitmap;
  E->SetBounds(50, 50, 80, 40);
  Settle();
  E->DrawRoutine(nullptr, &Bitmap, 2, 3);
  EXPECT_EQ(E->DrawRect(), Rect(2, 3, 82, 43));
  E->DrawRoutine(nullptr, nullptr, 0, 0);
  EXPECT_EQ(E->DrawRect(), Rect(2, 3, 82, 43));
  EXPECT_FALSE(Form->HasDirty());
}

TEST_F(Ellipse, SelectedMirroredEllipseScreenshot) {
  // For a person to look at: written to DRAGRESIZE_SCREENSHOT_DIR when set, else to
  // the test's temporary folder.
  const char* Env = std::getenv("DRAGRESIZE_SCREENSHOT_DIR");
  const std::string Dir = Env ? Env : ::testing::TempDir();
  auto* E = Add<TkxResizeEllipse>(200, 100, 160, 90);
  E->SetInverseDisp(true);
  E->SetSelected(true);
  Paint();
  PressP({360, 190});  // handle 4, dragged up and left past both edges
  MoveP({120, 60});
  ReleaseP({120, 60});
  Paint();
  EXPECT_TRUE(HB().SavePng(Win(), Dir + "/selected_mirrored_ellipse.png"));
}

}  // namespace
}  // namespace components_test
