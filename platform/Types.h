// Plain value types shared by every layer: points, rectangles, colours, cursors,
// mouse buttons and shift state.
#pragma once

#include <cstdint>

namespace platform {

// Coordinates are 32-bit signed. Sums of coordinates go through these helpers so that
// overflow wraps on purpose (two's complement) instead of being undefined behaviour.
inline constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline constexpr int32_t WrapNeg(int32_t a) {
  return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

inline constexpr TPoint Point(int32_t X, int32_t Y) { return TPoint{X, Y}; }

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// Not normalised: Right < Left is a legal, empty rectangle.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr int32_t Width() const { return WrapSub(Right, Left); }
  constexpr int32_t Height() const { return WrapSub(Bottom, Top); }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

inline constexpr TRect Rect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
  return TRect{ALeft, ATop, ARight, ABottom};
}

// Right = ALeft + AWidth, Bottom = ATop + AHeight (wrapping), not normalised.
inline constexpr TRect Bounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  return TRect{ALeft, ATop, WrapAdd(ALeft, AWidth), WrapAdd(ATop, AHeight)};
}

// The Win32 rule: Left <= X < Right and Top <= Y < Bottom; an empty or inverted
// rectangle holds no point.
inline constexpr bool PtInRect(const TRect& R, const TPoint& P) {
  return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

// Intersection of two normalised rectangles; empty (all zero) when they do not meet.
inline constexpr TRect IntersectRect(const TRect& A, const TRect& B) {
  TRect R{A.Left > B.Left ? A.Left : B.Left, A.Top > B.Top ? A.Top : B.Top,
          A.Right < B.Right ? A.Right : B.Right, A.Bottom < B.Bottom ? A.Bottom : B.Bottom};
  if (R.IsEmpty()) return TRect{};
  return R;
}

// A plain colour is 0x00BBGGRR. A value whose high byte is 0xFF names a system colour,
// resolved to a real colour when drawn (see ColorToRGB).
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clMenuText = clSystemColor | 7;

// Resolves a system colour to its 0x00BBGGRR value; plain colours pass unchanged.
TColor ColorToRGB(TColor AColor);

inline constexpr uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(C & 0xFF); }
inline constexpr uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
inline constexpr uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }

using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// Virtual key codes of key messages and events: the Win32 numbers. Letters and digits
// are their upper-case ASCII codes ('A', '0').
inline constexpr int32_t VK_BACK = 0x08;
inline constexpr int32_t VK_TAB = 0x09;
inline constexpr int32_t VK_RETURN = 0x0D;
inline constexpr int32_t VK_SHIFT = 0x10;
inline constexpr int32_t VK_CONTROL = 0x11;
inline constexpr int32_t VK_MENU = 0x12;  // Alt
inline constexpr int32_t VK_ESCAPE = 0x1B;
inline constexpr int32_t VK_SPACE = 0x20;
inline constexpr int32_t VK_PRIOR = 0x21;  // Page Up
inline constexpr int32_t VK_NEXT = 0x22;   // Page Down
inline constexpr int32_t VK_END = 0x23;
inline constexpr int32_t VK_HOME = 0x24;
inline constexpr int32_t VK_LEFT = 0x25;
inline constexpr int32_t VK_UP = 0x26;
inline constexpr int32_t VK_RIGHT = 0x27;
inline constexpr int32_t VK_DOWN = 0x28;
inline constexpr int32_t VK_INSERT = 0x2D;
inline constexpr int32_t VK_DELETE = 0x2E;
inline constexpr int32_t VK_F1 = 0x70;
using enum TMouseButton;

enum class TShiftStateItem : uint8_t {
  ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen, ssCommand
};
using enum TShiftStateItem;

// A set of TShiftStateItem, as small as the set it stands for.
class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(TShiftStateItem I) : FBits(Bit(I)) {}
  static constexpr TShiftState FromBits(uint16_t Bits) { TShiftState S; S.FBits = Bits; return S; }

  constexpr bool Contains(TShiftStateItem I) const { return (FBits & Bit(I)) != 0; }
  constexpr TShiftState& operator<<(TShiftStateItem I) { FBits |= Bit(I); return *this; }
  constexpr TShiftState& operator>>(TShiftStateItem I) { FBits &= static_cast<uint16_t>(~Bit(I)); return *this; }
  constexpr TShiftState operator+(TShiftState O) const { return FromBits(FBits | O.FBits); }
  constexpr TShiftState operator-(TShiftState O) const { return FromBits(FBits & ~O.FBits); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint16_t Bits() const { return FBits; }
  friend constexpr bool operator==(TShiftState, TShiftState) = default;

 private:
  static constexpr uint16_t Bit(TShiftStateItem I) { return static_cast<uint16_t>(1u << static_cast<unsigned>(I)); }
  uint16_t FBits = 0;
};

inline constexpr TShiftState operator+(TShiftStateItem A, TShiftStateItem B) {
  return TShiftState(A) + TShiftState(B);
}

}  // namespace platform
