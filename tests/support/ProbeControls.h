// Controls that log what reaches them, for tests of routing and painting.
#pragma once

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"

namespace testing_support {

using namespace platform;

using Log = std::vector<std::string>;

// The presses, releases, clicks and moves of a log, without hit tests and hover notices.
inline Log Events(const Log& L) {
  Log Out;
  // The search covers the whole line, so visiblechanged, contextpopup and dblclick lines stay in,
  // and a control whose own name holds ".hit", ".enter" or ".leave" would lose its lines.
  for (const auto& S : L)
    if (S.find(".hit") == std::string::npos && S.find(".enter") == std::string::npos &&
        S.find(".leave") == std::string::npos)
      Out.push_back(S);
  return Out;
}

// The letter that follows ".down" or ".up" in a log line; whatever is neither left nor right comes
// out as "M".
inline std::string ButtonName(TMouseButton B) {
  return B == mbLeft ? "L" : B == mbRight ? "R" : "M";
}

// A windowless control logging "<name>.<event>(x,y)" lines; its hit-test answer is
// HitAnswer.
class TProbe : public TGraphicControl {
 public:
  // L is borrowed: it must not be null and must outlive the probe, as the handlers write through
  // it unchecked. The bounds go in before the parent, so the control joins the parent already in
  // its final place.
  TProbe(TComponent* Owner, TWinControl* Parent, std::string Name, Log* L, TRect B)
      : TGraphicControl(Owner), FName(std::move(Name)), FLog(L) {
    SetBounds(B.Left, B.Top, B.Width(), B.Height());
    SetParent(Parent);
  }
  // Handed back unchanged as the result of CM_HITTEST, so a test can change how the probe answers
  // between two inputs.
  int HitAnswer = 1;
  int PaintCount = 0;
  // With clNone, Paint counts the call but draws nothing.
  TColor Fill = clNone;

  // The hit test returns before the base class sees it, so nothing replaces HitAnswer. The other
  // messages are logged first and then passed on, so lines caused by the base's handling come
  // after the line for their cause.
  void WndProc(TMessage& M) override {
    if (M.Msg == CM_HITTEST) {
      FLog->push_back(FName + ".hit");
      M.Result = HitAnswer;
      return;
    }
    if (M.Msg == CM_VISIBLECHANGED) FLog->push_back(FName + ".visiblechanged(" + (Visible() ? "1" : "0") + ")");
    if (M.Msg == CM_MOUSEENTER) FLog->push_back(FName + ".enter");
    if (M.Msg == CM_MOUSELEAVE) FLog->push_back(FName + ".leave");
    TGraphicControl::WndProc(M);
  }
  void MouseDown(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    // A press with ssDouble gets a "2" after the button: a left one at (5,6) on a probe named a
    // logs "a.downL2(5,6)".
    FLog->push_back(FName + ".down" + ButtonName(B) + (S.Contains(ssDouble) ? "2" : "") + "(" +
                    std::to_string(X) + "," + std::to_string(Y) + ")");
    TGraphicControl::MouseDown(B, S, X, Y);
  }
  void MouseMove(TShiftState S, int32_t X, int32_t Y) override {
    FLog->push_back(FName + ".move(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    TGraphicControl::MouseMove(S, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    FLog->push_back(FName + ".up" + ButtonName(B) + "(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    TGraphicControl::MouseUp(B, S, X, Y);
  }
  void DblClick() override {
    FLog->push_back(FName + ".dblclick");
    TGraphicControl::DblClick();
  }
  void Click() override {
    FLog->push_back(FName + ".click");
    TGraphicControl::Click();
  }
  void DoContextPopup(TPoint P, bool& Handled) override {
    FLog->push_back(FName + ".contextpopup(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")");
    TGraphicControl::DoContextPopup(P, Handled);
  }

 protected:
  void Paint() override {
    // Counted before the test of Fill, so an unfilled probe can still show how often it was
    // painted.
    ++PaintCount;
    if (Fill != clNone) {
      Canvas()->Brush().SetStyle(bsSolid);
      Canvas()->Brush().SetColor(Fill);
      Canvas()->FillRect(ClientRect());
    }
  }

 private:
  std::string FName;
  // Not owned; several controls can share one log, which then shows the order between them.
  Log* FLog;
};

// A windowed container that logs the same way.
class TProbePanel : public TWinControl {
 public:
  TProbePanel(TComponent* Owner, TWinControl* Parent, std::string Name, Log* L, TRect B)
      : TWinControl(Owner), FName(std::move(Name)), FLog(L) {
    SetBounds(B.Left, B.Top, B.Width(), B.Height());
    SetParent(Parent);
  }
  void MouseDown(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    // Unlike TProbe, the panel doesn't mark a double press, so both presses of a double click log
    // the same way.
    FLog->push_back(FName + ".down" + ButtonName(B) + "(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    TWinControl::MouseDown(B, S, X, Y);
  }
  void MouseUp(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    FLog->push_back(FName + ".up" + ButtonName(B) + "(" + std::to_string(X) + "," + std::to_string(Y) + ")");
    TWinControl::MouseUp(B, S, X, Y);
  }
  void DoContextPopup(TPoint P, bool& Handled) override {
    FLog->push_back(FName + ".contextpopup(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")");
    TWinControl::DoContextPopup(P, Handled);
  }
  void WndProc(TMessage& M) override {
    // The number is the offset from WM_APP: WM_APP + 3 with a WParam of 7 logs ".msg(3,7)". There
    // is no upper bound, so messages with higher numbers are logged too.
    if (M.Msg >= WM_APP) FLog->push_back(FName + ".msg(" + std::to_string(M.Msg - WM_APP) + "," + std::to_string(M.WParam) + ")");
    TWinControl::WndProc(M);
  }

 private:
  std::string FName;
  Log* FLog;
};

}  // namespace testing_support
