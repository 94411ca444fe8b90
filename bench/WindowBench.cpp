// The drag through a real window: the demo's ellipses on the SDL backend, on the X server
// of $DISPLAY (bench/run.py starts a private Xvfb), driven by the real pointer through
// XTest. The application runs its own loop (Application->Run); a backend that wraps the
// SDL one drives the gesture from the loop's idle wait and times each step from the XTest
// motion until the Present of its paint returns. SDL's present ends with a round trip to
// the server, so by then the server holds the new pixels. Prints one JSON object.
//   dragresize_window --layout=stacked --n=1000 [--gestures=1] [--budget_s=8]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Scene.h"
#include "common/Layout.h"
#include "common/StepStats.h"
#include "common/XTestPointer.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace {

using namespace benchscene;
using namespace platform;

struct TOptions {
  ELayout Layout = ELayout::Stacked;
  int N = 1;
  int Gestures = 1;
  double BudgetSeconds = 8.0;
};

// How long the server must stay quiet after an untimed action (warp, press, release)
// before the next one: its events and their paint are then done.
constexpr int32_t kSettleMs = 30;
// A timed move whose event has not come by then has been lost.
constexpr int32_t kLostMs = 3000;

// The gesture, one action at a time, from the loop's idle wait.
class TDriver {
 public:
  TDriver(const TOptions& O, TXTestPointer& Pointer) : FOptions(O), FPointer(Pointer) {
    const TPos Origin = DragOrigin(O.Layout);
    FOrigin = Origin;
    FPress = TPoint{Origin.X + kElementSize / 2, Origin.Y + kElementSize / 2};
    FSteps.Reserve(static_cast<size_t>(kDragMoves * O.Gestures));
  }

  void SetTarget(components::TkxResizeEllipse* Topmost) { FTopmost = Topmost; }
  void SetWindow(WindowId W, Backend* Inner) {
    if (FWindow == kNoWindow) {
      FWindow = W;
      FInner = Inner;
    }
  }
  bool Done() const { return FPhase == EPhase::Done; }
  const std::string& Error() const { return FError; }

  // The wrapped backend reports what passes through it.
  void Saw(const InputEvent& E) {
    if (FPhase == EPhase::Move && !FMoveSeen && E.Kind == InputKind::MouseMove && E.Window == FWindow &&
        E.Pos.X == FExpect.X && E.Pos.Y == FExpect.Y) {
      FMoveSeen = true;
      FSeenAt = TClock::now();
    }
  }
  void Presented(WindowId W, TClock::time_point Start, TClock::time_point End, const TRect* Rects, int Count) {
    if (W != FWindow) return;
    ++FPresents;
    if (FPhase != EPhase::Move || !FMoveSeen) return;
    if (!FPresentedSinceSeen) FPaintStart = Start;
    FPresentedSinceSeen = true;
    FPresentEnd = End;
    FPresentUs = MicrosBetween(Start, End);
    TRect Box{0, 0, 0, 0};
    int64_t Area = 0;
    for (int I = 0; I < Count; ++I) {
      const TRect& R = Rects[I];
      Area += static_cast<int64_t>(R.Width()) * R.Height();
      Box = I == 0 ? R : TRect{std::min(Box.Left, R.Left), std::min(Box.Top, R.Top), std::max(Box.Right, R.Right),
                               std::max(Box.Bottom, R.Bottom)};
    }
    FStepArea = Area;
    FStepBox = Box;
    FStepRects = Count;
  }

  // Called where the loop would block: everything queued has been dispatched and
  // painted. Returns how long the wrapped wait may block now (-1: no limit), after doing
  // the next action when the last one is over. Leaves Done() true when the run is over.
  int32_t Idle() {
    for (;;) {
      switch (FPhase) {
        case EPhase::FirstFrame:
          if (FWindow == kNoWindow || FPresents == 0) return kLostMs;
          Settle(EPhase::Warp);
          return kSettleMs;
        case EPhase::Settling:
          return kSettleMs;  // Quiet() moves on when the wait times out
        case EPhase::Warp:
          FPointer.MoveTo(Screen(FPress).X, Screen(FPress).Y);
          Settle(EPhase::Press);
          return kSettleMs;
        case EPhase::Press:
          FPointer.Button(true);
          FMoves = 0;
          Settle(EPhase::Move);
          FGestureStart = TClock::now();
          return kSettleMs;
        case EPhase::Move:
          if (FMoves > 0) {
            if (!FMoveSeen) return kLostMs;  // its event is still on the way
            if (!FPresentedSinceSeen) return Fail("a move was not followed by its paint");
            FSteps.Add(MicrosBetween(FT0, FPresentEnd));
            FDeliver.Add(MicrosBetween(FT0, FSeenAt));
            FPaint.Add(MicrosBetween(FSeenAt, FPaintStart));
            FPresent.Add(FPresentUs);
            FAreas.push_back(FStepArea);
            FBoxes.push_back(FStepBox);
            FRectCounts.push_back(FStepRects);
            if (FMoves >= kDragMoves || MicrosBetween(FGestureStart, TClock::now()) > FOptions.BudgetSeconds * 1e6) {
              FPhase = EPhase::Check;
              continue;
            }
          }
          ++FMoves;
          FExpect = TPoint{FPress.X + DragOffsetX(FMoves), FPress.Y};
          FMoveSeen = FPresentedSinceSeen = false;
          FT0 = TClock::now();
          FPointer.MoveTo(Screen(FExpect).X, Screen(FExpect).Y);
          return kLostMs;
        case EPhase::Check: {
          const int32_t Dx = DragOffsetX(FMoves);
          if (!FTopmost || !FTopmost->Selected() || FTopmost->Left() != FOrigin.X + Dx || FTopmost->Top() != FOrigin.Y)
            return Fail("the drag did not move the topmost ellipse");
          // A gesture stopped early on an odd step leaves the shape a pixel right; the
          // next press is at the same point, so the shape goes back first.
          if (Dx != 0) FPointer.MoveTo(Screen(FPress).X, Screen(FPress).Y);
          Settle(EPhase::Release);
          return kSettleMs;
        }
        case EPhase::Release:
          FPointer.Button(false);
          ++FGestures;
          Settle(FGestures >= FOptions.Gestures ? EPhase::Done : EPhase::Warp);
          return kSettleMs;
        case EPhase::Done:
          return 0;
      }
    }
  }
  // The wrapped wait timed out after Idle() allowed TimeoutMs.
  void Quiet(int32_t TimeoutMs) {
    if (FPhase == EPhase::Settling) {
      FPhase = FAfterSettle;
      return;
    }
    if (TimeoutMs == kLostMs) Fail(FPhase == EPhase::Move ? "a move's event never came" : "no first frame");
  }

  void Print() const {
    auto Median = [](std::vector<int64_t> V) {
      if (V.empty()) return int64_t{0};
      std::sort(V.begin(), V.end());
      return V[V.size() / 2];
    };
    std::vector<int64_t> W, H;
    for (const TRect& B : FBoxes) {
      W.push_back(B.Width());
      H.push_back(B.Height());
    }
    std::printf(
        "{\"median_us\": %.2f, \"p95_us\": %.2f, \"min_us\": %.2f, \"steps\": %zu, \"deliver_us\": %.2f, "
        "\"paint_us\": %.2f, \"present_median_us\": %.2f, \"present_p95_us\": %.2f, \"present_min_us\": %.2f, "
        "\"dirty_px\": %lld, \"dirty_w\": %lld, \"dirty_h\": %lld, \"rects\": %lld, \"driver\": \"sdl\"}\n",
        FSteps.Median(), FSteps.Percentile(95), FSteps.Min(), FSteps.Count(), FDeliver.Median(), FPaint.Median(),
        FPresent.Median(), FPresent.Percentile(95), FPresent.Min(), static_cast<long long>(Median(FAreas)),
        static_cast<long long>(Median(W)), static_cast<long long>(Median(H)),
        static_cast<long long>(Median(FRectCounts)));
  }

 private:
  enum class EPhase { FirstFrame, Settling, Warp, Press, Move, Check, Release, Done };

  void Settle(EPhase Next) {
    FPhase = EPhase::Settling;
    FAfterSettle = Next;
  }
  int32_t Fail(const std::string& Why) {
    if (FError.empty()) FError = Why;
    FPhase = EPhase::Done;
    return 0;
  }
  TPoint Screen(TPoint Client) const {
    const TRect R = FInner->ClientScreenRect(FWindow);
    return TPoint{R.Left + Client.X, R.Top + Client.Y};
  }

  const TOptions FOptions;
  TXTestPointer& FPointer;
  components::TkxResizeEllipse* FTopmost = nullptr;
  WindowId FWindow = kNoWindow;
  Backend* FInner = nullptr;
  TPos FOrigin{0, 0};
  TPoint FPress{0, 0};
  EPhase FPhase = EPhase::FirstFrame, FAfterSettle = EPhase::Warp;
  int FGestures = 0, FMoves = 0, FPresents = 0;
  TPoint FExpect{0, 0};
  bool FMoveSeen = false, FPresentedSinceSeen = false;
  TClock::time_point FT0, FSeenAt, FPaintStart, FPresentEnd, FGestureStart;
  double FPresentUs = 0;
  int64_t FStepArea = 0;
  TRect FStepBox{0, 0, 0, 0};
  int FStepRects = 0;
  TStepStats FSteps, FDeliver, FPaint, FPresent;
  std::vector<int64_t> FAreas, FRectCounts;
  std::vector<TRect> FBoxes;
  std::string FError;
};

// The SDL backend with the driver looking on; every call is passed through unchanged.
class TTimedBackend final : public Backend {
 public:
  TTimedBackend(std::unique_ptr<Backend> Inner, TDriver& Driver) : FInner(std::move(Inner)), FDriver(Driver) {}

  WindowId CreateWindow(const WindowParams& Params) override {
    const WindowId W = FInner->CreateWindow(Params);
    if (Params.Kind == WindowKind::Normal) FDriver.SetWindow(W, FInner.get());
    return W;
  }
  void DestroyWindow(WindowId W) override { FInner->DestroyWindow(W); }
  void ShowWindow(WindowId W, bool Show) override { FInner->ShowWindow(W, Show); }
  void SetWindowTitle(WindowId W, const std::string& T) override { FInner->SetWindowTitle(W, T); }
  void SetClientScreenRect(WindowId W, const TRect& R) override { FInner->SetClientScreenRect(W, R); }
  TRect ClientScreenRect(WindowId W) const override { return FInner->ClientScreenRect(W); }
  PixelBuffer Buffer(WindowId W) override { return FInner->Buffer(W); }
  void Present(WindowId W, const TRect* Rects, int Count) override {
    const auto Start = TClock::now();
    FInner->Present(W, Rects, Count);
    FDriver.Presented(W, Start, TClock::now(), Rects, Count);
  }
  void SetCursor(TCursor C) override { FInner->SetCursor(C); }
  void ClipCursor(const TRect* R) override { FInner->ClipCursor(R); }
  void CaptureMouse(WindowId W, bool C) override { FInner->CaptureMouse(W, C); }
  TSize ScreenSize() const override { return FInner->ScreenSize(); }
  TRect WorkArea() const override { return FInner->WorkArea(); }
  void Wake() override { FInner->Wake(); }
  uint64_t NowMs() const override { return FInner->NowMs(); }

  bool WaitEvent(InputEvent& E, int32_t TimeoutMs) override {
    if (TimeoutMs == 0) return Forward(E, 0);
    // The loop is idle: the step before is dispatched and painted.
    for (;;) {
      const int32_t Allowed = FDriver.Idle();
      if (FDriver.Done()) {
        Application->Terminate();
        E = InputEvent{};
        E.Kind = InputKind::Wake;
        return true;
      }
      if (Forward(E, Allowed)) return true;
      FDriver.Quiet(Allowed);
    }
  }

 private:
  bool Forward(InputEvent& E, int32_t TimeoutMs) {
    if (!FInner->WaitEvent(E, TimeoutMs)) return false;
    FDriver.Saw(E);
    return true;
  }

  std::unique_ptr<Backend> FInner;
  TDriver& FDriver;
};

bool ParseArgs(int argc, char** argv, TOptions& O) {
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A.rfind("--n=", 0) == 0) O.N = std::atoi(A.c_str() + 4);
    else if (A.rfind("--layout=", 0) == 0 && ParseLayout(A.substr(9), O.Layout)) {}
    else if (A.rfind("--gestures=", 0) == 0) O.Gestures = std::atoi(A.c_str() + 11);
    else if (A.rfind("--budget_s=", 0) == 0) O.BudgetSeconds = std::atof(A.c_str() + 11);
    else {
      std::fprintf(stderr, "dragresize_window: unknown argument %s\n", argv[I]);
      return false;
    }
  }
  if (O.N < 1 || O.Gestures < 1 || !(O.BudgetSeconds > 0)) {
    std::fprintf(stderr, "dragresize_window: --n and --gestures must be at least 1, --budget_s positive\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions O;
  if (!ParseArgs(argc, argv, O)) return 2;
  std::string Caught;
  try {
    TXTestPointer Pointer;
    TDriver Driver(O, Pointer);
    Application->SetBackend(std::make_unique<TTimedBackend>(std::make_unique<SdlBackend>(), Driver));
    Application->SetOnException([&](TObject*, const std::exception& E) {
      if (Caught.empty()) Caught = E.what();
    });
    TForm* Form = nullptr;
    Application->CreateForm(Form);
    TPanel* Panel = bench::MakeStage(Form);
    std::vector<components::TkxResizeEllipse*> Ellipses;
    bench::AddEllipses(Form, Panel, Positions(O.Layout, O.N), Ellipses);
    Driver.SetTarget(Ellipses.back());
    Application->Run();  // shows the form; ends when the driver is done
    Application->SetOnException({});
    Application->SetBackend(nullptr);
    if (!Caught.empty()) {
      std::fprintf(stderr, "dragresize_window: exception in dispatch: %s\n", Caught.c_str());
      return 1;
    }
    if (!Driver.Error().empty()) {
      std::fprintf(stderr, "dragresize_window: %s\n", Driver.Error().c_str());
      return 1;
    }
    Driver.Print();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "dragresize_window: %s\n", E.what());
    return 1;
  }
  return 0;
}
