// Elements on a panel of a shown headless form, with input in the panel's client
// coordinates, and a probe into the element's internal state for the cases that seed
// or read it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "components/kxBaseDragResize.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Windows.h"
#include "support/Headless.h"

namespace components {

struct TkxBaseDragResizeProbe {
  using E = TkxBaseDragResize;
  static int32_t GrabIndex(const E& X) { return X.FGrabIndex; }
  static void SetGrabIndex(E& X, int32_t V) { X.FGrabIndex = V; }
  static bool OperateMouse(const E& X) { return X.FOperateMouse; }
  static void SetOperateMouse(E& X, bool V) { X.FOperateMouse = V; }
  static bool IsInSelfRect(const E& X) { return X.FIsInSelfRect; }
  static platform::TPoint Current(const E& X) { return {X.FCurrentX, X.FCurrentY}; }
  static bool InverseHolz(const E& X) { return X.FInverseHolz; }
  static bool InverseVert(const E& X) { return X.FInverseVert; }
  static void SetInverse(E& X, bool Holz, bool Vert) {
    X.FInverseHolz = Holz;
    X.FInverseVert = Vert;
  }
  static void SetSelectedField(E& X, bool V) { X.FSelected = V; }
  static const std::array<platform::TPoint, 8>& GrabPoints(const E& X) { return X.FGrabPoints; }
  static void CalcGrabPoints(E& X, platform::TRect R) { X.CalcGrabPoints(R); }
  static TkxBaseGrabHandle* Handle(const E& X, int I) { return X.FGrabHandle[static_cast<size_t>(I)]; }
  static bool EnabledUseMsg(const E& X) { return X.FEnabledUseMsg; }
  static bool ParentIsScrBox(const E& X) { return X.FParentIsScrBox; }
  static bool ParentAutoScr(const E& X) { return X.FParentAutoScr; }
  static int32_t ZoomValue(const E& X) { return X.FZoomValue; }
  static bool ExitMouseEvent(const E& X) { return X.FExitMouseEvent; }
  static void Paint(E& X) { X.Paint(); }
};

}  // namespace components

namespace components_test {

using namespace platform;
using namespace components;
using Probe = TkxBaseDragResizeProbe;

// Records the points its own mouse hooks receive, then runs the element's.
class TRecordingElement : public TkxBaseDragResize {
 public:
  using TkxBaseDragResize::TkxBaseDragResize;
  struct Call {
    TMouseButton Button;
    TShiftState Shift;
    TPoint P;
  };
  std::vector<Call> Downs, Moves, Ups;
  std::vector<TRect> BoundsAfterMove;  // as each move left them, before any paint
  void MouseDown(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    Downs.push_back({B, S, {X, Y}});
    TkxBaseDragResize::MouseDown(B, S, X, Y);
  }
  void MouseMove(TShiftState S, int32_t X, int32_t Y) override {
    Moves.push_back({mbLeft, S, {X, Y}});
    TkxBaseDragResize::MouseMove(S, X, Y);
    BoundsAfterMove.push_back(BoundsRect());
  }
  void MouseUp(TMouseButton B, TShiftState S, int32_t X, int32_t Y) override {
    Ups.push_back({B, S, {X, Y}});
    TkxBaseDragResize::MouseUp(B, S, X, Y);
  }
};

// A panel that keeps the element notices it is sent.
class TRecordingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  std::vector<TMessage> Notices;
  // Runs for messages from WM_APP + 100 on, which tests post to get code run from the
  // queue.
  std::function<void(const TMessage&)> OnAppMessage;
  void WndProc(TMessage& M) override {
    if (M.Msg == WM_DRAGRESIZE_PARENTED) Notices.push_back(M);
    if (M.Msg >= WM_APP + 100 && OnAppMessage) OnAppMessage(M);
    TPanel::WndProc(M);
  }
};

class ElementTest : public testing_support::HeadlessTest {
 protected:
  // The panel's client area lies at (20, 30) in the form and at (120, 80) on screen.
  static constexpr TPoint kPanelAt{20, 30};
  static constexpr TPoint kPanelOnScreen{120, 80};
  static constexpr int32_t kPanelW = 600, kPanelH = 400;
  // The panel's client area on screen, where a drag confines the pointer.
  static constexpr TRect kPanelScreen{kPanelOnScreen.X, kPanelOnScreen.Y, kPanelOnScreen.X + kPanelW,
                                      kPanelOnScreen.Y + kPanelH};

  void SetUp() override {
    HeadlessTest::SetUp();
    MakeForm(640, 480, 100, 50);
    Panel = new TRecordingPanel(Form);
    Panel->SetBevelOuter(bvNone);
    Panel->SetBounds(kPanelAt.X, kPanelAt.Y, kPanelW, kPanelH);
    Panel->SetParent(Form);
    Paint();
  }
  void TearDown() override {
    ClipCursor(nullptr);
    HB().SetModifiers(TShiftState());
    HeadlessTest::TearDown();
  }

  template <class T = TkxBaseDragResize>
  T* Add(int32_t L, int32_t T0, int32_t W, int32_t H, TWinControl* On = nullptr) {
    auto* E = new T(Form);
    E->SetParent(On ? On : Panel);
    E->SetBounds(L, T0, W, H);
    return E;
  }

  // Input in the panel's client coordinates.
  static TPoint InForm(TPoint P) { return {P.X + kPanelAt.X, P.Y + kPanelAt.Y}; }
  void PressP(TPoint P, TMouseButton B = mbLeft) { Press(P.X + kPanelAt.X, P.Y + kPanelAt.Y, B); }
  void MoveP(TPoint P) { Move(P.X + kPanelAt.X, P.Y + kPanelAt.Y); }
  void ReleaseP(TPoint P, TMouseButton B = mbLeft) { Release(P.X + kPanelAt.X, P.Y + kPanelAt.Y, B); }
  void DragP(TPoint From, TPoint To, int Steps = 4) { Drag(InForm(From), InForm(To), Steps); }
  void DoubleClickP(TPoint P) {
    HB().DoubleClick(Win(), InForm(P));
    Application->ProcessMessages();
  }

  uint32_t PixelP(TPoint P) const { return PixelAt(P.X + kPanelAt.X, P.Y + kPanelAt.Y); }
  uint32_t PanelRGB() const {
    return testing_support::Rgb(Panel->Color());
  }

  // Paints what is pending, so the next check sees only what follows.
  void Settle() {
    Paint();
    HB().TakePresented(Win());
  }

  static std::vector<int> ShownHandles(const TkxBaseDragResize& E) {
    std::vector<int> Shown;
    for (int I = 0; I < 8; ++I)
      if (Probe::Handle(E, I) && Probe::Handle(E, I)->Visible()) Shown.push_back(I);
    return Shown;
  }

  TRecordingPanel* Panel = nullptr;
};

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kBlueRGB = 0x0000FF;  // clBlue as 0x00RRGGBB

}  // namespace components_test
