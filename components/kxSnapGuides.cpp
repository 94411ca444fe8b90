/*
 * Turns a guide's position and span into the control's bounds, then paints by filling the whole
 * client area, so the bounds alone shape the line.
 */
#include "components/kxSnapGuides.h"

#include "platform/Graphics.h"

namespace components {

using namespace platform;

TkxSnapGuideLine::TkxSnapGuideLine(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TkxSnapGuideLine::Place(const TkxSnapGuide& G) {
  // Both ends count: From 10 and To 14 give 5 pixels.
  const int32_t Length = WrapAdd(WrapSub(G.To, G.From), 1);
  if (G.Vertical)
    SetBounds(G.Pos, G.From, 1, Length);
  else
    SetBounds(G.From, G.Pos, Length, 1);
}

void TkxSnapGuideLine::SetLineColor(TColor V) {
  if (V == FLineColor) return;
  FLineColor = V;
  Invalidate();
}

void TkxSnapGuideLine::WndProc(TMessage& Message) {
  // Like the rubber band: the mouse and the pointer shape belong to what lies below.
  if (Message.Msg == CM_HITTEST) {
    Message.Result = 0;
    // Returning here keeps the inherited handler from replacing the zero.
    return;
  }
  TGraphicControl::WndProc(Message);
}

void TkxSnapGuideLine::Paint() {
  TCanvas* C = Canvas();
  C->Brush().SetStyle(bsSolid);
  // Read afresh at each paint, so SetLineColor need only invalidate.
  C->Brush().SetColor(FLineColor);
  C->FillRect(ClientRect());
}

}  // namespace components
