#include "platform/StdCtrls.h"

#include <cstdint>
#include <string>


namespace platform {

namespace {

// Half the room left over by an extent, for centring; computed wide so that no size
// overflows.
int32_t CentreOffset(int32_t Room, int32_t Extent) {
  return static_cast<int32_t>((int64_t{Room} - Extent) / 2);
}

// The dotted focus rectangle: every other pixel of R's outline, in the brush colour.
void DrawFocusRect(TCanvas& C, const TRect& R) {
  if (R.IsEmpty()) return;
  auto Dot = [&](int32_t X, int32_t Y) {
    if (((X + Y) & 1) == 0) C.FillRect(TRect{X, Y, X + 1, Y + 1});
  };
  for (int32_t X = R.Left; X < R.Right; ++X) {
    Dot(X, R.Top);
    Dot(X, R.Bottom - 1);
  }
  for (int32_t Y = R.Top + 1; Y < R.Bottom - 1; ++Y) {
    Dot(R.Left, Y);
    Dot(R.Right - 1, Y);
  }
}

TRect Inset(const TRect& R, int32_t D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

}  // namespace

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
  // No csDoubleClicks: the router then hands a quick second press over as a plain
  // press, and the base class's release handling (csClickEvents) clicks again.
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption});
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TButton::CancelPress() {
  if (!FPressed) return;
  FPressed = false;
  FPressedInside = false;
  SetMouseCapture(false);
  Invalidate();
}

void TButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      const bool Hot = Message.Msg == CM_MOUSEENTER;
      if (Hot != FHot) {
        FHot = Hot;
        Invalidate();
      }
      break;
    }
    case CM_ENABLEDCHANGED:
      if (!Enabled()) CancelPress();
      break;
    case CM_VISIBLECHANGED:
      if (!Visible()) {
        CancelPress();
        FHot = false;
      }
      break;
    case WM_UPDATEUISTATE:
      if (!FFocusCues) {
        FFocusCues = true;
        Invalidate();
      }
      break;
    case WM_KEYDOWN: {
      if (!FFocusCues) {
        FFocusCues = true;
        Invalidate();
      }
      const auto Key = static_cast<int32_t>(Message.WParam);
      if (Key == VK_SPACE || Key == VK_RETURN) {
        Message.Result = 1;
        // Last: the handler may destroy the button.
        if (Enabled()) Click();
        return;
      }
      break;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// The click itself comes from the base class's release handling (csClickEvents): a
// left release inside after a left press on the button, once per release.
void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && Enabled()) {
    if (CanFocus()) SetFocus();
    FPressed = true;
    FPressedInside = true;
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FPressed) {
    if (!Shift.Contains(ssLeft)) {
      // The release went somewhere else (the window lost the mouse meanwhile).
      CancelPress();
    } else if (const bool Inside = PtInRect(ClientRect(), TPoint{X, Y}); Inside != FPressedInside) {
      FPressedInside = Inside;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    FPressedInside = false;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TButton::Paint() {
  TCanvas& C = *Canvas();
  const TRect R = ClientRect();
  if (R.IsEmpty()) return;

  TColor Face = kFaceNormal;
  TColor Border = kBorderNormal;
  bool Thick = false;
  const bool Focus = Focused();
  if (!Enabled()) {
    Face = kFaceDisabled;
    Border = kBorderDisabled;
  } else if (Down()) {
    Face = kFacePressed;
    Border = kBorderPressed;
  } else if (FHot && !FPressed) {
    Face = kFaceHot;
    Border = kBorderHot;
  } else if (Focus || FDefault) {
    Border = kBorderHot;
    Thick = true;
  }

  C.Pen().SetStyle(psSolid);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Face);
  C.FillRect(R);
  C.Brush().SetColor(Border);
  C.FrameRect(R);
  if (Thick) C.FrameRect(Inset(R, 1));

  C.Font().Assign(EffectiveFont());
  if (!Enabled()) C.Font().SetColor(clGrayText);
  if (Focus && FFocusCues && Enabled()) {
    C.Brush().SetColor(C.Font().Color());
    DrawFocusRect(C, Inset(R, 3));
  }

  const std::string& Text = Caption();
  if (Text.empty()) return;
  C.Brush().SetStyle(bsClear);
  const TSize E = C.TextExtent(Text);
  C.TextRect(Inset(R, 1), CentreOffset(R.Width(), E.cx), CentreOffset(R.Height(), E.cy), Text);
}

}  // namespace platform
