#include "PixelFloor.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Scene.h"
#include "common/Layout.h"
#include "common/StepStats.h"

namespace bench {

namespace {

using namespace benchscene;
using platform::TRect;

// A run of one colour on one row: where its stores go, in bytes from the image's start.
struct TStores {
  std::vector<uint32_t> Offsets;
  uint32_t Colour = 0;
};

constexpr int32_t kStride = kPanelWidth * 4;
constexpr int32_t kStoreBytes = 32;
constexpr int32_t kStorePixels = kStoreBytes / 4;

void AddRun(TStores& S, int32_t Y, int32_t X0, int32_t X1) {
  if (X1 <= X0) return;
  for (int32_t X = X0; X < X1; X += kStorePixels) {
    // The last store of a long run ends at the run's end, over the one before it.
    const int32_t At = (X + kStorePixels > X1 && X1 - X0 >= kStorePixels) ? X1 - kStorePixels : X;
    S.Offsets.push_back(static_cast<uint32_t>(Y * kStride + At * 4));
  }
}

__attribute__((target("avx2"), noinline)) void StoreAvx(uint8_t* Base, const TStores& S) {
  const __m256i V = _mm256_set1_epi32(static_cast<int>(S.Colour));
  for (uint32_t Off : S.Offsets) _mm256_storeu_si256(reinterpret_cast<__m256i*>(Base + Off), V);
  asm volatile("" : : "r"(Base) : "memory");  // each pass's stores must happen
}

__attribute__((noinline)) void StoreSse(uint8_t* Base, const TStores& S) {
  const __m128i V = _mm_set1_epi32(static_cast<int>(S.Colour));
  for (uint32_t Off : S.Offsets) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Base + Off), V);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Base + Off + 16), V);
  }
  asm volatile("" : : "r"(Base) : "memory");
}

}  // namespace

void PixelFloor(benchmark::State& State, int N) {
  std::vector<TRect> Dirty;
  TStores Ring, Clear;
  {
    // One step of the real stacked scene: what it presents.
    TScene Scene;
    Scene.AddEllipses(Positions(ELayout::Stacked, N));
    Scene.Frame();
    const TPos O = DragOrigin(ELayout::Stacked);
    const int32_t X0 = O.X + kElementSize / 2, Y0 = O.Y + kElementSize / 2;
    Scene.Press(X0, Y0);
    Scene.Backend().TakePresented(Scene.Window());
    Scene.Move(X0 + 1, Y0);
    Dirty = Scene.Backend().TakePresented(Scene.Window());
    Scene.Release(X0 + 1, Y0);
    if (Dirty.empty()) {
      State.SkipWithError("the step presented nothing");
      return;
    }
  }
  {
    // One unselected ring as we draw it: the pixels that differ from the bare panel.
    // (A scene takes over the application's backend: one at a time.)
    std::vector<uint32_t> Bare(static_cast<size_t>(kPanelWidth) * kPanelHeight);
    {
      TScene Empty;
      Empty.Frame();
      for (int32_t Y = 0; Y < kPanelHeight; ++Y)
        for (int32_t X = 0; X < kPanelWidth; ++X)
          Bare[static_cast<size_t>(Y) * kPanelWidth + X] = Empty.Backend().Pixel(Empty.Window(), X, Y);
    }
    TScene One;
    One.AddEllipses(Positions(ELayout::Stacked, 1));
    One.Frame();
    auto RingAt = [&](int32_t X, int32_t Y) {
      return One.Backend().Pixel(One.Window(), X, Y) != Bare[static_cast<size_t>(Y) * kPanelWidth + X];
    };
    Clear.Colour = Bare[static_cast<size_t>(kElementSize / 2) * kPanelWidth + kElementSize / 2];
    for (const TRect& D : Dirty) {
      const int32_t L = std::max(D.Left, 0), R = std::min(D.Right, kPanelWidth);
      for (int32_t Y = std::max(D.Top, 0); Y < std::min(D.Bottom, kPanelHeight); ++Y) {
        AddRun(Clear, Y, L, R);
        int32_t Start = -1;
        for (int32_t X = L; X <= R; ++X) {
          const bool On = X < R && RingAt(X, Y);
          if (On && Start < 0) Start = X;
          if (!On && Start >= 0) {
            Ring.Colour = One.Backend().Pixel(One.Window(), Start, Y);
            AddRun(Ring, Y, Start, X);
            Start = -1;
          }
        }
      }
    }
  }
  // The image, with room for a short run's whole store at the right edge.
  std::vector<uint8_t> Image(static_cast<size_t>(kStride) * kPanelHeight + kStoreBytes, 0);
  const bool Avx = __builtin_cpu_supports("avx2");
  auto Pass = Avx ? StoreAvx : StoreSse;
  TStepStats Steps;
  constexpr int kPasses = 200;
  Steps.Reserve(kPasses * State.max_iterations);
  for (auto _ : State) {
    double Total = 0;
    for (int P = 0; P < kPasses; ++P) {
      const auto T0 = TClock::now();
      Pass(Image.data(), Clear);
      for (int K = 0; K < N; ++K) Pass(Image.data(), Ring);
      const double Us = MicrosBetween(T0, TClock::now());
      Steps.Add(Us);
      Total += Us;
    }
    State.SetIterationTime(Total / 1e6);
  }
  State.counters["median_us"] = Steps.Median();
  State.counters["p95_us"] = Steps.Percentile(95);
  State.counters["min_us"] = Steps.Min();
  State.counters["steps"] = static_cast<double>(Steps.Count());
  State.counters["stores"] = static_cast<double>(Clear.Offsets.size() + Ring.Offsets.size() * static_cast<size_t>(N));
  State.counters["dirty_rects"] = static_cast<double>(Dirty.size());
  State.counters["avx2"] = Avx ? 1 : 0;
}

}  // namespace bench
