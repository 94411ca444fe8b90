// The message record, message numbers and the mouse-message view.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace platform {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using UINT = uint32_t;

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_UPDATEUISTATE = 0x0128;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Notices of the control layer itself.
inline constexpr UINT CM_BASE = 0xB000;
inline constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 0;
inline constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
inline constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr UINT CM_VISIBLECHANGED = CM_BASE + 9;   // 0xB009
inline constexpr UINT CM_HITTEST = CM_BASE + 10;         // 0xB00A
inline constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr UINT CM_RELEASE = CM_BASE + 33;  // posted by TCustomForm::Release

// Mouse messages carry the shift state in WParam and the point in LParam, X in the low
// and Y in the high 32 bits, so no coordinate is ever truncated.
inline constexpr LPARAM MakePointParam(int32_t X, int32_t Y) {
  return static_cast<LPARAM>((static_cast<uint64_t>(static_cast<uint32_t>(Y)) << 32) |
                             static_cast<uint32_t>(X));
}
inline constexpr TPoint PointFromParam(LPARAM L) {
  const auto U = static_cast<uint64_t>(L);
  return TPoint{static_cast<int32_t>(static_cast<uint32_t>(U & 0xFFFFFFFFu)),
                static_cast<int32_t>(static_cast<uint32_t>(U >> 32))};
}

// Key messages carry the virtual key (VK_ codes, Types.h) in WParam and the shift state
// held (TShiftState bits) in LParam. A control that handles a key sets Result to 1.
// WM_UPDATEUISTATE tells a control that the keyboard is in use, so it shows its focus
// from now on (a button reached by Tab draws its focus rectangle).

// WM_CAPTURECHANGED goes to the control that held the mouse capture when it loses it
// other than by the release of the last button (its form was hidden, closed or lost the
// mouse to another window). WParam holds the buttons held (TShiftState bits), LParam the
// last known pointer position in the control's client coordinates, packed as above.
// TControl ends the press there as a release of the first held button (left, right,
// middle) without a click.

// Read-only view of a mouse message.
struct TWMMouse {
  explicit TWMMouse(const TMessage& M) : Msg(M.Msg), Keys(TShiftState::FromBits(static_cast<uint16_t>(M.WParam))),
                                          Pos(PointFromParam(M.LParam)) {}
  UINT Msg;
  TShiftState Keys;
  TPoint Pos;
  int32_t XPos() const { return Pos.X; }
  int32_t YPos() const { return Pos.Y; }
};

inline TMessage MakeMouseMessage(UINT Msg, TShiftState Shift, TPoint P) {
  return TMessage{Msg, Shift.Bits(), MakePointParam(P.X, P.Y), 0};
}

}  // namespace platform
