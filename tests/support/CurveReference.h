// The curve rasterizer against Cairo: the same shape drawn by the canvas's own Cairo
// calls into an A8 image and by the rasterizer's spans, compared pixel by pixel, over
// tables of boxes, pens, corners and lines. Shared by the unit tests (a representative
// part) and the sweep program (all of it).
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/Dasher_p.h"
#include "platform/graphics/CairoRaster_p.h"
#include "platform/graphics/EllipseMasks_p.h"
#include "platform/graphics/Shapes_p.h"

namespace curves_test {

using namespace platform::graphics;
using platform::TColor;

// One pixel a byte, 1 where the shape covers it.
using Mask = std::vector<uint8_t>;

// Cairo's pixels: an A8 image W by H drawn by Draw with antialiasing off, under a
// translation by D (the canvas's origin).
inline Mask CairoPixels(int W, int H, DeviceOffset D, const std::function<void(cairo_t*)>& Draw) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_A8, W, H);
  cairo_t* Cr = cairo_create(S);
  cairo_set_antialias(Cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(Cr, 0, 0, 0, 1);
  cairo_set_fill_rule(Cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_MITER);
  cairo_translate(Cr, double(D.X), double(D.Y));
  Draw(Cr);
  cairo_destroy(Cr);
  cairo_surface_flush(S);
  Mask M(size_t(W) * size_t(H));
  const uint8_t* Data = cairo_image_surface_get_data(S);
  const int Stride = cairo_image_surface_get_stride(S);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) M[size_t(Y) * size_t(W) + size_t(X)] = Data[Y * Stride + X] != 0;
  cairo_surface_destroy(S);
  return M;
}

// The spans Make hands out for the same image, in canvas coordinates (the image's
// pixels less D); Make gets the image's area as its clip.
inline Mask SpanPixels(int W, int H, DeviceOffset D, const std::function<void(const Box&, SpanSink)>& Make) {
  Mask M(size_t(W) * size_t(H));
  Make(Box{-D.X, -D.Y, W - D.X, H - D.Y}, [&](const RowSpan& S) {
    for (int64_t X = S.X0; X < S.X1; ++X) M[size_t(S.Y + D.Y) * size_t(W) + size_t(X + D.X)] = 1;
  });
  return M;
}

inline size_t Differing(const Mask& A, const Mask& B) {
  size_t N = 0;
  for (size_t I = 0; I < A.size(); ++I) N += A[I] != B[I];
  return N;
}

// A pen as the canvas turns a TPen into one.
struct PenCase {
  bool Visible;
  int32_t Width;
  bool Inside;
};

inline PenTraits TraitsOf(const PenCase& C, const Pattern* Dash = nullptr) {
  PenTraits P{};
  P.Visible = C.Visible;
  P.Width = std::max<int32_t>(C.Width, 1);
  P.Before = P.Width / 2;
  P.Inside = C.Inside;
  P.Styled = Dash != nullptr && P.Width == 1;
  P.Dash = Dash ? *Dash : Pattern{1u, 1};
  P.Color = 0;
  return P;
}

inline std::string Describe(const PenCase& P) {
  if (!P.Visible) return "no pen";
  return "pen " + std::to_string(P.Width) + (P.Inside ? " inside" : "");
}

// The canvas's Cairo calls for one part of a rounded rectangle (TCanvas::RoundRect).
inline void CairoRoundRect(cairo_t* Cr, const Box& A, int32_t X3, int32_t Y3, const PenTraits& P, ShapePart What) {
  const EllipsePath E = PathOf(A, P);
  const double RX = std::min(double(X3) / 2, (E.R - E.L) / 2);
  const double RY = std::min(double(Y3) / 2, (E.B - E.T) / 2);
  auto Corner = [&](double CX, double CY, double From) {
    cairo_save(Cr);
    cairo_translate(Cr, CX, CY);
    cairo_scale(Cr, RX, RY);
    cairo_arc(Cr, 0, 0, 1, From, From + std::numbers::pi / 2);
    cairo_restore(Cr);
  };
  cairo_new_path(Cr);
  Corner(E.R - RX, E.T + RY, -std::numbers::pi / 2);
  Corner(E.R - RX, E.B - RY, 0);
  Corner(E.L + RX, E.B - RY, std::numbers::pi / 2);
  Corner(E.L + RX, E.T + RY, std::numbers::pi);
  cairo_close_path(Cr);
  if (What == ShapePart::Fill) {
    cairo_fill(Cr);
  } else {
    cairo_set_line_width(Cr, P.Width);
    cairo_stroke(Cr);
  }
}

// The canvas's Cairo calls for a line of a pen wider than one pixel (TCanvas::LineTo).
inline void CairoWideLine(cairo_t* Cr, double X0, double Y0, double X1, double Y1, int32_t Width) {
  cairo_new_path(Cr);
  cairo_move_to(Cr, X0, Y0);
  cairo_line_to(Cr, X1, Y1);
  cairo_set_line_width(Cr, Width);
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(Cr);
}

// What a table of comparisons found.
struct Tally {
  size_t Cases = 0, Differing = 0, Pixels = 0;
  std::vector<std::string> Examples;  // the first few cases that differ

  void Add(const std::string& Name, size_t Diff) {
    ++Cases;
    if (!Diff) return;
    ++Differing;
    Pixels += Diff;
    if (Examples.size() < 8) Examples.push_back(Name + ": " + std::to_string(Diff) + " pixels");
  }
  void Merge(const Tally& O) {
    Cases += O.Cases;
    Differing += O.Differing;
    Pixels += O.Pixels;
    for (const std::string& E : O.Examples)
      if (Examples.size() < 8) Examples.push_back(E);
  }
  std::string Report() const {
    std::string S = std::to_string(Differing) + " of " + std::to_string(Cases) + " cases differ (" +
                    std::to_string(Pixels) + " pixels)";
    for (const std::string& E : Examples) S += "\n  " + E;
    return S;
  }
};

// One part of the ellipse W by H drawn with pen P (dashed when Dash is given), by
// Cairo (the canvas's DrawEllipsePart) and by the spans, the box placed at (M, M) of
// the device whatever the origin D.
inline size_t CompareEllipse(int32_t W, int32_t H, const PenCase& C, ShapePart What, DeviceOffset D = {},
                             const Pattern* Dash = nullptr, bool Gaps = false) {
  const PenTraits P = TraitsOf(C, Dash);
  const int64_t M = P.Width / 2 + 3;
  const Box A{M - D.X, M - D.Y, M - D.X + W, M - D.Y + H};
  const int IW = int(W + 2 * M), IH = int(H + 2 * M);
  const Mask Want = CairoPixels(IW, IH, D, [&](cairo_t* Cr) {
    DrawEllipsePart(Cr, A, P, What == ShapePart::Fill ? Part::Fill : Part::Pen, Gaps);
  });
  const Mask Got = SpanPixels(IW, IH, D, [&](const Box& Clip, SpanSink Add) { EllipseSpans(A, P, What, Gaps, Clip, Add, D); });
  return Differing(Want, Got);
}

inline size_t CompareRoundRect(int32_t W, int32_t H, int32_t X3, int32_t Y3, const PenCase& C, ShapePart What,
                               DeviceOffset D = {}) {
  const PenTraits P = TraitsOf(C);
  const int64_t M = P.Width / 2 + 3;
  const Box A{M - D.X, M - D.Y, M - D.X + W, M - D.Y + H};
  const int IW = int(W + 2 * M), IH = int(H + 2 * M);
  const Mask Want = CairoPixels(IW, IH, D, [&](cairo_t* Cr) { CairoRoundRect(Cr, A, X3, Y3, P, What); });
  const Mask Got =
      SpanPixels(IW, IH, D, [&](const Box& Clip, SpanSink Add) { RoundRectSpans(A, X3, Y3, P, What, Clip, Add, D); });
  return Differing(Want, Got);
}

// A line by (DX, DY) of a pen Width wide from a pixel line, as the canvas centres it,
// its ends moved by (Nudge0, Nudge1) (where cutting it to the clip leaves them).
inline size_t CompareWideLine(int32_t DX, int32_t DY, int32_t Width, DeviceOffset D = {}, double NudgeX0 = 0,
                              double NudgeY0 = 0, double NudgeX1 = 0, double NudgeY1 = 0) {
  const int32_t M = Width + 3;
  const int IW = std::abs(DX) + 2 * M, IH = std::abs(DY) + 2 * M;
  const double Off = (Width & 1) ? 0.5 : 0.0;
  const double X0 = double((DX < 0 ? -DX : 0) + M - D.X) + Off + NudgeX0;
  const double Y0 = double((DY < 0 ? -DY : 0) + M - D.Y) + Off + NudgeY0;
  const double X1 = X0 - NudgeX0 + DX + NudgeX1, Y1 = Y0 - NudgeY0 + DY + NudgeY1;
  const Mask Want = CairoPixels(IW, IH, D, [&](cairo_t* Cr) { CairoWideLine(Cr, X0, Y0, X1, Y1, Width); });
  const Mask Got =
      SpanPixels(IW, IH, D, [&](const Box& Clip, SpanSink Add) { WideLineSpans(X0, Y0, X1, Y1, Width, Clip, Add, D); });
  return Differing(Want, Got);
}

inline const Pattern kPatterns[] = {{Runs({1, 1}), 2}, {Runs({18, 6}), 24}, {Runs({9, 6, 3, 6}), 24},
                                    {Runs({9, 3, 3, 3, 3, 3}), 24}};
inline const char* const kPatternNames[] = {"psDot", "psDash", "psDashDot", "psDashDotDot"};

// Every pen from none through width Max, outside and inside the frame.
inline std::vector<PenCase> PensUpTo(int32_t Max, std::initializer_list<int32_t> More = {}) {
  std::vector<PenCase> Pens{{false, 1, false}};
  auto Add = [&](int32_t W) {
    Pens.push_back({true, W, false});
    Pens.push_back({true, W, true});
  };
  for (int32_t W = 0; W <= Max; ++W) Add(W);
  for (int32_t W : More) Add(W);
  return Pens;
}

// Ellipses of every W by H in [1, Max] with every pen, both parts.
inline Tally EllipseTable(int32_t Max, const std::vector<PenCase>& Pens, DeviceOffset D = {}) {
  Tally T;
  for (const PenCase& P : Pens)
    for (int32_t W = 1; W <= Max; ++W)
      for (int32_t H = 1; H <= Max; ++H)
        for (ShapePart What : {ShapePart::Fill, ShapePart::Pen}) {
          if (!P.Visible && What == ShapePart::Pen) continue;
          T.Add(std::to_string(W) + "x" + std::to_string(H) + " " + Describe(P) +
                    (What == ShapePart::Fill ? " fill" : " ring"),
                CompareEllipse(W, H, P, What, D));
        }
  return T;
}

// Random boxes up to Max on a side (a quarter of them thin), random pens from Pens,
// random origins.
inline Tally EllipseSamples(uint32_t Seed, int N, int32_t Max, const std::vector<PenCase>& Pens) {
  std::mt19937 Rng(Seed);
  Tally T;
  for (int I = 0; I < N; ++I) {
    int32_t W = 1 + int32_t(Rng() % uint32_t(Max)), H = 1 + int32_t(Rng() % uint32_t(Max));
    if (I % 4 == 0) H = 1 + int32_t(Rng() % 8);
    if (I % 4 == 1) W = 1 + int32_t(Rng() % 8);
    const PenCase& P = Pens[Rng() % Pens.size()];
    const ShapePart What = P.Visible && (Rng() & 1) ? ShapePart::Pen : ShapePart::Fill;
    const DeviceOffset D = I % 3 == 0 ? DeviceOffset{} : DeviceOffset{int64_t(Rng() % 2000), int64_t(Rng() % 2000)};
    T.Add(std::to_string(W) + "x" + std::to_string(H) + " " + Describe(P) +
              (What == ShapePart::Fill ? " fill" : " ring") + " at origin " + std::to_string(D.X) + "," +
              std::to_string(D.Y),
          CompareEllipse(W, H, P, What, D));
  }
  return T;
}

// Dashed rings (width one) of every W by H in [1, Max] in every pattern, and the solid
// ring the canvas draws under them for the gaps.
inline Tally DashTable(int32_t Max, DeviceOffset D = {}) {
  Tally T;
  for (size_t K = 0; K < std::size(kPatterns); ++K)
    for (bool Inside : {false, true})
      for (int32_t W = 1; W <= Max; ++W)
        for (int32_t H = 1; H <= Max; ++H)
          T.Add(std::to_string(W) + "x" + std::to_string(H) + " " + kPatternNames[K] + (Inside ? " inside" : ""),
                CompareEllipse(W, H, PenCase{true, 1, Inside}, ShapePart::Pen, D, &kPatterns[K]));
  return T;
}

inline Tally DashSamples(uint32_t Seed, int N, int32_t Max) {
  std::mt19937 Rng(Seed);
  Tally T;
  for (int I = 0; I < N; ++I) {
    const int32_t W = 1 + int32_t(Rng() % uint32_t(Max)), H = 1 + int32_t(Rng() % uint32_t(Max));
    const size_t K = Rng() % std::size(kPatterns);
    const bool Inside = Rng() & 1, Gaps = (Rng() % 4) == 0;
    const DeviceOffset D = I % 2 ? DeviceOffset{} : DeviceOffset{int64_t(Rng() % 2000), int64_t(Rng() % 2000)};
    T.Add(std::to_string(W) + "x" + std::to_string(H) + " " + kPatternNames[K] + (Inside ? " inside" : "") +
              (Gaps ? " gaps" : "") + " at origin " + std::to_string(D.X) + "," + std::to_string(D.Y),
          CompareEllipse(W, H, PenCase{true, 1, Inside}, ShapePart::Pen, D, &kPatterns[K], Gaps));
  }
  return T;
}

// Rounded rectangles W by H in [1, Max] with corners from Corners, every pen.
inline Tally RoundRectTable(int32_t Max, std::initializer_list<int32_t> Corners, const std::vector<PenCase>& Pens,
                            DeviceOffset D = {}) {
  Tally T;
  for (const PenCase& P : Pens)
    for (int32_t W = 1; W <= Max; ++W)
      for (int32_t H = 1; H <= Max; ++H) {
        if (PathOf(Box{0, 0, W, H}, TraitsOf(P)).Degenerate()) continue;
        for (int32_t X3 : Corners)
          for (int32_t Y3 : Corners)
            for (ShapePart What : {ShapePart::Fill, ShapePart::Pen}) {
              if (!P.Visible && What == ShapePart::Pen) continue;
              T.Add(std::to_string(W) + "x" + std::to_string(H) + " corners " + std::to_string(X3) + "x" +
                        std::to_string(Y3) + " " + Describe(P) + (What == ShapePart::Fill ? " fill" : " outline"),
                    CompareRoundRect(W, H, X3, Y3, P, What, D));
            }
      }
  return T;
}

inline Tally RoundRectSamples(uint32_t Seed, int N, int32_t Max, const std::vector<PenCase>& Pens) {
  std::mt19937 Rng(Seed);
  Tally T;
  for (int I = 0; I < N; ++I) {
    const int32_t W = 1 + int32_t(Rng() % uint32_t(Max)), H = 1 + int32_t(Rng() % uint32_t(Max));
    const int32_t Limit = I % 3 == 0 ? 20 : 2 * Max;
    const int32_t X3 = 1 + int32_t(Rng() % uint32_t(Limit)), Y3 = 1 + int32_t(Rng() % uint32_t(Limit));
    const PenCase& P = Pens[Rng() % Pens.size()];
    if (PathOf(Box{0, 0, W, H}, TraitsOf(P)).Degenerate()) continue;
    const ShapePart What = P.Visible && (Rng() & 1) ? ShapePart::Pen : ShapePart::Fill;
    const DeviceOffset D = I % 3 == 0 ? DeviceOffset{} : DeviceOffset{int64_t(Rng() % 2000), int64_t(Rng() % 2000)};
    T.Add(std::to_string(W) + "x" + std::to_string(H) + " corners " + std::to_string(X3) + "x" + std::to_string(Y3) +
              " " + Describe(P) + (What == ShapePart::Fill ? " fill" : " outline") + " at origin " +
              std::to_string(D.X) + "," + std::to_string(D.Y),
          CompareRoundRect(W, H, X3, Y3, P, What, D));
  }
  return T;
}

// Every line from a pixel to the pixels within Reach of it, in every width listed.
inline Tally WideLineTable(int32_t Reach, std::initializer_list<int32_t> Widths, DeviceOffset D = {}) {
  Tally T;
  for (int32_t Width : Widths)
    for (int32_t DX = -Reach; DX <= Reach; ++DX)
      for (int32_t DY = -Reach; DY <= Reach; ++DY) {
        if (!DX && !DY) continue;
        T.Add("by " + std::to_string(DX) + "," + std::to_string(DY) + " width " + std::to_string(Width),
              CompareWideLine(DX, DY, Width, D));
      }
  return T;
}

// Random lines whose ends lie anywhere within a pixel of their pixel lines (as a cut
// to the clip leaves them), random widths, random origins.
inline Tally WideLineSamples(uint32_t Seed, int N, int32_t Reach, std::initializer_list<int32_t> Widths) {
  std::mt19937 Rng(Seed);
  std::uniform_real_distribution<double> Nudge(-0.99, 0.99);
  const std::vector<int32_t> W(Widths);
  Tally T;
  for (int I = 0; I < N; ++I) {
    const int32_t Width = W[Rng() % W.size()];
    int32_t DX = int32_t(Rng() % uint32_t(2 * Reach + 1)) - Reach, DY = int32_t(Rng() % uint32_t(2 * Reach + 1)) - Reach;
    if (I % 5 == 0) DY = 0;
    if (I % 5 == 1) DX = 0;
    if (I % 5 == 2) DY = (Rng() & 1) ? DX : -DX;
    if (!DX && !DY) continue;
    const DeviceOffset D = I % 3 == 0 ? DeviceOffset{} : DeviceOffset{int64_t(Rng() % 2000), int64_t(Rng() % 2000)};
    const double N0 = Nudge(Rng), N1 = Nudge(Rng), N2 = Nudge(Rng), N3 = Nudge(Rng);
    T.Add("by " + std::to_string(DX) + "," + std::to_string(DY) + " width " + std::to_string(Width) + " ends moved",
          CompareWideLine(DX, DY, Width, D, N0, N1, N2, N3));
  }
  return T;
}

}  // namespace curves_test
