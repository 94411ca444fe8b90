// A digest of the spans the curve rasterizer gives for a table of shapes (ellipses of
// many sizes and pens, dashed rings, rounded rectangles, wide lines), recorded on Linux
// (tests/platform/CurvesTest.cpp, beside the comparisons of the same kinds of shape with
// Cairo) and checked again on Windows (tests/windows/Win32GraphicsTest.cpp): the same
// digest there means the Windows build rasterises exactly as the Linux one.
#pragma once

#include <cstdint>

#include "platform/graphics/Dasher_p.h"
#include "platform/graphics/Shapes_p.h"

namespace shape_digest {

using namespace platform::graphics;

// As the Linux build gives it.
inline constexpr uint64_t kRecorded = 0x671dd11bd4878130ull;
inline constexpr uint64_t kRecordedSpans = 790341;

struct Digest {
  uint64_t H = 1469598103934665603ull;  // FNV-1a
  uint64_t Spans = 0;
  void Add(int64_t V) {
    for (int I = 0; I < 8; ++I) {
      H ^= uint64_t(V >> (8 * I)) & 0xFF;
      H *= 1099511628211ull;
    }
  }
  void Add(const RowSpan& S) {
    Add(S.Y);
    Add(S.X0);
    Add(S.X1);
    ++Spans;
  }
};

inline PenTraits Pen(bool Visible, int32_t Width, bool Inside, const Pattern* Dash = nullptr) {
  PenTraits P{};
  P.Visible = Visible;
  P.Width = Width < 1 ? 1 : Width;
  P.Before = P.Width / 2;
  P.Inside = Inside;
  P.Styled = Dash != nullptr;
  P.Dash = Dash ? *Dash : Pattern{1u, 1};
  return P;
}

inline Digest ShapesDigest() {
  Digest D;
  auto Sink = [&](const RowSpan& S) { D.Add(S); };
  const Box Clip{-5000, -5000, 5000, 5000};
  const DeviceOffset Origins[] = {{0, 0}, {13, 7}, {1021, 389}};
  const Pattern Dot{Runs({1, 1}), 2};
  for (const DeviceOffset& O : Origins) {
    for (int32_t W = 1; W <= 61; W += 4)
      for (int32_t H = 1; H <= 45; H += 4)
        for (int32_t Width : {0, 1, 2, 3, 8})
          for (bool Inside : {false, true}) {
            const Box A{3, 5, 3 + W, 5 + H};
            EllipseSpans(A, Pen(true, Width, Inside), ShapePart::Fill, false, Clip, Sink, O);
            EllipseSpans(A, Pen(true, Width, Inside), ShapePart::Pen, false, Clip, Sink, O);
            if (Width == 0) EllipseSpans(A, Pen(false, 1, false), ShapePart::Fill, false, Clip, Sink, O);
            if (Width <= 1) EllipseSpans(A, Pen(true, 1, Inside, &Dot), ShapePart::Pen, false, Clip, Sink, O);
            if (!OutlineOf(A, Pen(true, Width, Inside)).Degenerate())
              for (ShapePart What : {ShapePart::Fill, ShapePart::Pen})
                RoundRectSpans(A, 1 + W / 3, 2 + H / 2, Pen(true, Width, Inside), What, Clip, Sink, O);
          }
    EllipseSpans(Box{-300, -200, 700, 500}, Pen(true, 31, false), ShapePart::Pen, false, Clip, Sink, O);
    for (int32_t DX = -9; DX <= 9; DX += 3)
      for (int32_t DY = -9; DY <= 9; DY += 2)
        for (int32_t Width : {2, 3, 8, 13})
          if (DX || DY) WideLineSpans(20.5, 30.25, 20.5 + DX * 3.7, 30.25 + DY * 2.1, Width, Clip, Sink, O);
  }
  return D;
}

}  // namespace shape_digest
