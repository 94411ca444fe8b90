// Following the mouse as the work grows: drag, resize and create on the demo's
// ellipses, N of them stacked at the top-left or scattered with a fixed seed. Each step
// is timed on its own (input injected at the backend, then the dispatch and the paint
// that makes the pixels ready); the figures are the steps' median, 95th percentile and
// minimum, in microseconds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "PixelFloor.h"
#include "Scene.h"
#include "common/BenchArgs.h"
#include "common/Layout.h"
#include "common/StepStats.h"

namespace {

using namespace benchscene;
using bench::TScene;

TBenchOptions Options;

void Report(benchmark::State& State, const TStepStats& Steps) {
  State.counters["median_us"] = Steps.Median();
  State.counters["p95_us"] = Steps.Percentile(95);
  State.counters["min_us"] = Steps.Min();
  State.counters["steps"] = static_cast<double>(Steps.Count());
}

bool Failed(benchmark::State& State, const TScene& Scene) {
  if (Scene.FirstException().empty()) return false;
  State.SkipWithError(("exception in dispatch: " + Scene.FirstException()).c_str());
  return true;
}

bool BoundsAre(const components::TkxResizeEllipse* E, int32_t L, int32_t T, int32_t W, int32_t H) {
  return E->Left() == L && E->Top() == T && E->Width() == W && E->Height() == H;
}

// Press on the topmost ellipse's body, moves of one pixel right and back, release.
void Drag(benchmark::State& State, ELayout L, int N) {
  TScene Scene;
  Scene.AddEllipses(Positions(L, N));
  Scene.Frame();
  const TPos O = DragOrigin(L);
  const int32_t X0 = O.X + kElementSize / 2, Y0 = O.Y + kElementSize / 2;
  TStepStats Steps, Presses;
  Steps.Reserve(static_cast<size_t>(kDragMoves) * static_cast<size_t>(GesturesFor(N)));
  for (auto _ : State) {
    auto T0 = TClock::now();
    Scene.Press(X0, Y0);
    Presses.Add(MicrosBetween(T0, TClock::now()));
    const auto Start = TClock::now();
    double Gesture = 0;
    int Done = 0;
    while (Done < kDragMoves) {
      ++Done;
      T0 = TClock::now();
      Scene.Move(X0 + DragOffsetX(Done), Y0);
      const double Us = MicrosBetween(T0, TClock::now());
      Steps.Add(Us);
      Gesture += Us;
      if (MicrosBetween(Start, TClock::now()) > Options.GestureBudgetSeconds * 1e6) break;
    }
    const int32_t Dx = DragOffsetX(Done);
    if (!Scene.Topmost()->Selected() || !BoundsAre(Scene.Topmost(), O.X + Dx, O.Y, kElementSize, kElementSize)) {
      State.SkipWithError("the drag did not move the topmost ellipse");
      return;
    }
    // A gesture stopped early on an odd step leaves the shape a pixel right; the next
    // press is at the same point, so the shape must be back where it began.
    if (Dx != 0) Scene.Move(X0, Y0);
    Scene.Release(X0, Y0);
    State.SetIterationTime(Gesture / 1e6);
    if (Failed(State, Scene)) return;
  }
  Report(State, Steps);
  State.counters["press_us"] = Presses.Median();
}

// Select the topmost ellipse, then drag its bottom-right handle diagonally to and fro
// so that its edges cross the opposite ones once every kResizeLeg moves.
void Resize(benchmark::State& State, ELayout L, int N) {
  TScene Scene;
  const TPos O = ResizeOrigin();
  Scene.AddEllipses(Positions(L, N, O));
  Scene.Frame();
  const int32_t BodyX = O.X + kElementSize / 2, BodyY = O.Y + kElementSize / 2;
  const int32_t X0 = O.X + kElementSize, Y0 = O.Y + kElementSize;  // handle 4's centre
  TStepStats Steps;
  Steps.Reserve(static_cast<size_t>(kResizeMoves) * static_cast<size_t>(GesturesFor(N)));
  for (auto _ : State) {
    Scene.Press(BodyX, BodyY);
    Scene.Release(BodyX, BodyY);
    Scene.Press(X0, Y0);
    const auto Start = TClock::now();
    double Gesture = 0;
    int Done = 0;
    bool Crossed = false;
    while (Done < kResizeMoves) {
      ++Done;
      const auto T0 = TClock::now();
      Scene.Move(X0 + ResizeOffset(Done), Y0 + ResizeOffset(Done));
      const double Us = MicrosBetween(T0, TClock::now());
      Steps.Add(Us);
      Gesture += Us;
      // At the far end of the first leg the shape has turned inside out and lies
      // beyond its old top-left corner, the same size again.
      if (Done == kResizeLeg)
        Crossed = BoundsAre(Scene.Topmost(), O.X - kElementSize, O.Y - kElementSize, kElementSize, kElementSize);
      if (MicrosBetween(Start, TClock::now()) > Options.GestureBudgetSeconds * 1e6) break;
    }
    const int32_t D = ResizeOffset(Done);
    Scene.Release(X0 + D, Y0 + D);
    State.SetIterationTime(Gesture / 1e6);
    if (Failed(State, Scene)) return;
    if (Done >= kResizeLeg && !Crossed) {
      State.SkipWithError("the resize did not turn the ellipse inside out");
      return;
    }
  }
  Report(State, Steps);
}

// The demo's button pressed N times (the ellipses then placed), and the first frame.
void Create(benchmark::State& State, ELayout L, int N) {
  const std::vector<TPos> P = Positions(L, N);
  TStepStats Frames;
  for (auto _ : State) {
    auto Scene = std::make_unique<TScene>();
    const auto T0 = TClock::now();
    Scene->AddEllipses(P);
    Scene->Frame();
    const double Us = MicrosBetween(T0, TClock::now());
    Frames.Add(Us);
    State.SetIterationTime(Us / 1e6);
    if (Failed(State, *Scene)) return;
    Scene.reset();
  }
  Report(State, Frames);
}

void RegisterAll() {
  using Fn = void (*)(benchmark::State&, ELayout, int);
  struct {
    const char* Name;
    Fn Body;
    bool PerGesture;
  } const Scenarios[] = {{"drag", Drag, true}, {"resize", Resize, true}, {"create", Create, false}};
  for (const auto& S : Scenarios)
    for (ELayout L : {ELayout::Stacked, ELayout::Scattered})
      for (int N : Sizes(L)) {
        const Fn Body = S.Body;
        benchmark::RegisterBenchmark(CaseName(S.Name, L, N).c_str(),
                                     [=](benchmark::State& St) { Body(St, L, N); })
            ->Iterations(S.PerGesture ? GesturesFor(N) : CreatesFor(N))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
  for (int N : {1000, 10000})
    benchmark::RegisterBenchmark(CaseName("floor", ELayout::Stacked, N).c_str(),
                                 [=](benchmark::State& St) { bench::PixelFloor(St, N); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options = TakeBenchOptions(argc, argv);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "dragresize_bench: %s\n", E.what());
    return 2;
  }
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
