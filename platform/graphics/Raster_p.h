// The project's own span rasterizer (internal): shapes as sets of pixel-aligned boxes of
// one colour, handed to a sink, with the dash patterns of styled pens. It takes plain
// pen data and knows nothing of the canvas or of where the boxes go.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "platform/Types.h"

namespace platform::graphics {

// A half-open box of pixels in 64 bits, so that pen widths and edges never overflow.
struct Box {
  int64_t L, T, R, B;
  bool Empty() const { return R <= L || B <= T; }
};

inline Box Normalised(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return Box{std::min<int64_t>(X1, X2), std::min<int64_t>(Y1, Y2), std::max<int64_t>(X1, X2),
             std::max<int64_t>(Y1, Y2)};
}

inline Box Cut(const Box& A, const Box& B) {
  return Box{std::max(A.L, B.L), std::max(A.T, B.T), std::min(A.R, B.R), std::min(A.B, B.B)};
}

inline Box Cut(const Box& A, const TRect& Limit) { return Cut(A, Box{Limit.Left, Limit.Top, Limit.Right, Limit.Bottom}); }

// A dash pattern: bit i of Bits is pixel i of a period of Length pixels.
struct Pattern {
  uint32_t Bits;
  uint32_t Length;
  bool On(int64_t K) const { return (Bits >> static_cast<uint32_t>(K % Length)) & 1u; }
};

inline constexpr uint32_t Runs(std::initializer_list<uint32_t> OnOff) {
  uint32_t Bits = 0, At = 0;
  bool On = true;
  for (uint32_t N : OnOff) {
    for (uint32_t I = 0; I < N; ++I, ++At)
      if (On) Bits |= 1u << At;
    On = !On;
  }
  return Bits;
}

// The pen as it is drawn, worked out by the canvas from its TPen.
struct PenTraits {
  bool Visible;
  bool Inside;    // the pen lies inside the box (psInsideFrame)
  bool Styled;    // a dash pattern applies
  int32_t Width;  // at least 1
  int64_t Before; // pixels of the pen before its centre line: Width div 2
  Pattern Dash;   // the pattern of a styled pen
  TColor Color;
};

// A straight run of pixels: pixel i (0 <= i < Count) lies at (X + i * DX, Y + i * DY) and
// has pattern index K0 + i. Hands to Add the pixels whose pattern bit equals Want,
// merged into boxes; only those inside Limit are visited.
template <class Sink>
void AddRun(Sink& Add, int64_t X, int64_t Y, int DX, int DY, int64_t Count, int64_t K0, const Pattern& P,
            bool Want, const TRect& Limit) {
  if (Count <= 0) return;
  int64_t Lo = 0, Hi = Count;
  auto Keep = [&](int64_t Start, int D, int64_t Min, int64_t Max) {  // Min <= Start + i*D < Max
    if (D == 0) {
      if (Start < Min || Start >= Max) Hi = Lo;
    } else if (D > 0) {
      Lo = std::max(Lo, Min - Start);
      Hi = std::min(Hi, Max - Start);
    } else {
      Lo = std::max(Lo, Start - Max + 1);
      Hi = std::min(Hi, Start - Min + 1);
    }
  };
  Keep(X, DX, Limit.Left, Limit.Right);
  Keep(Y, DY, Limit.Top, Limit.Bottom);
  int64_t I = Lo;
  while (I < Hi) {
    if (P.On(K0 + I) != Want) {
      ++I;
      continue;
    }
    int64_t J = I + 1;
    while (J < Hi && P.On(K0 + J) == Want) ++J;
    const int64_t AX = X + I * DX, AY = Y + I * DY, BX = X + (J - 1) * DX, BY = Y + (J - 1) * DY;
    Add(Box{std::min(AX, BX), std::min(AY, BY), std::max(AX, BX) + 1, std::max(AY, BY) + 1});
    I = J;
  }
}

// The one-pixel styled outline of a box, clockwise from the top-left pixel.
template <class Sink>
void AddStyledOutline(Sink& Add, const Box& A, const Pattern& P, bool Want, const TRect& Limit) {
  const int64_t W = A.R - A.L, H = A.B - A.T;
  if (W == 1 || H == 1) {
    AddRun(Add, A.L, A.T, W == 1 ? 0 : 1, W == 1 ? 1 : 0, W == 1 ? H : W, 0, P, Want, Limit);
    return;
  }
  AddRun(Add, A.L, A.T, 1, 0, W - 1, 0, P, Want, Limit);
  AddRun(Add, A.R - 1, A.T, 0, 1, H - 1, W - 1, P, Want, Limit);
  AddRun(Add, A.R - 1, A.B - 1, -1, 0, W - 1, (W - 1) + (H - 1), P, Want, Limit);
  AddRun(Add, A.L, A.B - 1, 0, -1, H - 1, 2 * (W - 1) + (H - 1), P, Want, Limit);
}

// Outer minus inner box, as at most four boxes.
template <class Sink>
void AddRing(Sink& Add, const Box& O, const Box& I) {
  if (I.Empty()) {
    Add(O);
    return;
  }
  Add(Box{O.L, O.T, O.R, I.T});
  Add(Box{O.L, I.B, O.R, O.B});
  Add(Box{O.L, I.T, I.L, I.B});
  Add(Box{I.R, I.T, O.R, I.B});
}

__extension__ typedef __int128 Wide;

// The pixels of a one-pixel line from (X0, Y0) towards (X1, Y1), the last one left out:
// one pixel a step along the major axis, the minor coordinate rounded to nearest (halves
// away from the start). Only the steps inside Limit are visited.
template <class Sink>
void AddLine(Sink& Add, int64_t X0, int64_t Y0, int64_t X1, int64_t Y1, const Pattern& P, bool Want,
             const TRect& Limit) {
  const int64_t DX = X1 - X0, DY = Y1 - Y0;
  const int64_t AX = DX < 0 ? -DX : DX, AY = DY < 0 ? -DY : DY;
  const bool XMajor = AX >= AY;
  const int64_t N = XMajor ? AX : AY;
  if (N == 0) return;
  if (AX == 0 || AY == 0) {
    AddRun(Add, X0, Y0, DX > 0 ? 1 : DX < 0 ? -1 : 0, DY > 0 ? 1 : DY < 0 ? -1 : 0, N, 0, P, Want, Limit);
    return;
  }
  const int SMaj = (XMajor ? DX : DY) > 0 ? 1 : -1, SMin = (XMajor ? DY : DX) > 0 ? 1 : -1;
  const int64_t Maj0 = XMajor ? X0 : Y0, Min0 = XMajor ? Y0 : X0, Minor = XMajor ? AY : AX;
  const int64_t MajLo = XMajor ? Limit.Left : Limit.Top, MajHi = XMajor ? Limit.Right : Limit.Bottom;
  const int64_t MinLo = XMajor ? Limit.Top : Limit.Left, MinHi = XMajor ? Limit.Bottom : Limit.Right;
  int64_t Lo = SMaj > 0 ? MajLo - Maj0 : Maj0 - MajHi + 1, Hi = SMaj > 0 ? MajHi - Maj0 : Maj0 - MajLo + 1;
  Lo = std::max<int64_t>(Lo, 0);
  Hi = std::min(Hi, N);
  auto MinorAt = [&](int64_t I) {
    const Wide Num = Wide(2) * I * Minor + N;
    return Min0 + SMin * static_cast<int64_t>(Num / (Wide(2) * N));
  };
  // Pixels of one minor coordinate and one pattern value are merged into one box.
  int64_t RunStart = -1, RunMinor = 0;
  auto Flush = [&](int64_t End) {
    if (RunStart < 0) return;
    const int64_t A = Maj0 + SMaj * RunStart, B = Maj0 + SMaj * (End - 1);
    const int64_t Lo2 = std::min(A, B), Hi2 = std::max(A, B) + 1;
    Add(XMajor ? Box{Lo2, RunMinor, Hi2, RunMinor + 1} : Box{RunMinor, Lo2, RunMinor + 1, Hi2});
    RunStart = -1;
  };
  for (int64_t I = Lo; I < Hi; ++I) {
    const int64_t M = MinorAt(I);
    const bool Take = M >= MinLo && M < MinHi && P.On(I) == Want;
    if (RunStart >= 0 && (!Take || M != RunMinor)) Flush(I);
    if (Take && RunStart < 0) {
      RunStart = I;
      RunMinor = M;
    }
  }
  Flush(Hi);
}

// Liang-Barsky: cuts the segment to the box; false when nothing of it is inside.
bool ClipSegment(double& X0, double& Y0, double& X1, double& Y1, double L, double T, double R, double B);

}  // namespace platform::graphics
