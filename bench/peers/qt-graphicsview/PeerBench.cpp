// The peer's figures: the drag and create scenarios of our benchmarks, written with
// Qt's Graphics View, with the scene's default index and with none. Names follow ours
// ("drag/stacked/1000") with the index mode appended ("/bsp", "/noindex").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsItem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "PeerScene.h"
#include "common/BenchArgs.h"
#include "common/Layout.h"
#include "common/StepStats.h"

namespace {

using namespace benchscene;
using peer::TPeerScene;

TBenchOptions Options;

void Report(benchmark::State& State, const TStepStats& Steps) {
  State.counters["median_us"] = Steps.Median();
  State.counters["p95_us"] = Steps.Percentile(95);
  State.counters["min_us"] = Steps.Min();
  State.counters["steps"] = static_cast<double>(Steps.Count());
}

void Drag(benchmark::State& State, ELayout L, int N, bool UseIndex) {
  TPeerScene Scene(UseIndex);
  Scene.AddEllipses(Positions(L, N));
  Scene.Show();
  const TPos O = DragOrigin(L);
  const int X0 = O.X + kElementSize / 2, Y0 = O.Y + kElementSize / 2;
  TStepStats Steps;
  Steps.Reserve(static_cast<size_t>(kDragMoves) * static_cast<size_t>(GesturesFor(N)));
  for (auto _ : State) {
    Scene.Press(X0, Y0);
    const int PaintsBefore = Scene.Paints();
    const auto Start = TClock::now();
    double Gesture = 0;
    int Step = 1;
    for (; Step <= kDragMoves; ++Step) {
      const auto T0 = TClock::now();
      Scene.Move(X0 + DragOffsetX(Step), Y0);
      const double Us = MicrosBetween(T0, TClock::now());
      Steps.Add(Us);
      Gesture += Us;
      if (MicrosBetween(Start, TClock::now()) > Options.GestureBudgetSeconds * 1e6) break;
    }
    // An odd count leaves the shape one pixel right; the release point follows it.
    const int Dx = DragOffsetX(Step > kDragMoves ? kDragMoves : Step);
    const QGraphicsItem* Top = Scene.Topmost();
    if (Scene.Paints() - PaintsBefore < std::min(Step, kDragMoves)) {
      State.SkipWithError("a move was not followed by its paint");
      return;
    }
    if (!Top->isSelected() || Top->pos() != QPointF(O.X + Dx, O.Y)) {
      State.SkipWithError("the drag did not move the topmost item");
      return;
    }
    // A gesture stopped early on an odd step leaves the item a pixel right; the next
    // press is at the same point, so the item must be back where it began.
    if (Dx != 0) Scene.Move(X0, Y0);
    Scene.Release(X0, Y0);
    State.SetIterationTime(Gesture / 1e6);
  }
  Report(State, Steps);
}

void Create(benchmark::State& State, ELayout L, int N, bool UseIndex) {
  const std::vector<TPos> P = Positions(L, N);
  TStepStats Frames;
  for (auto _ : State) {
    auto Scene = std::make_unique<TPeerScene>(UseIndex);
    Scene->Show();
    const auto T0 = TClock::now();
    Scene->AddEllipses(P);
    Scene->WaitForPaint();
    const double Us = MicrosBetween(T0, TClock::now());
    Frames.Add(Us);
    State.SetIterationTime(Us / 1e6);
    Scene.reset();
  }
  Report(State, Frames);
}

void RegisterAll() {
  for (ELayout L : {ELayout::Stacked, ELayout::Scattered}) {
    for (int N : Sizes(L)) {
      for (bool UseIndex : {true, false}) {
        const std::string Suffix = UseIndex ? "/bsp" : "/noindex";
        benchmark::RegisterBenchmark((CaseName("drag", L, N) + Suffix).c_str(),
                                     [=](benchmark::State& S) { Drag(S, L, N, UseIndex); })
            ->Iterations(GesturesFor(N))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((CaseName("create", L, N) + Suffix).c_str(),
                                     [=](benchmark::State& S) { Create(S, L, N, UseIndex); })
            ->Iterations(CreatesFor(N))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options = TakeBenchOptions(argc, argv);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "qt_graphicsview_bench: %s\n", E.what());
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
