// The benchmark scenes, shared by our benchmarks and the peer's so that both place the
// same shapes at the same points. Pure standard C++: the peer builds it with its own
// toolkit and no other part of this project.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace benchscene {

// The demo's work area and its ellipses.
inline constexpr int32_t kPanelWidth = 623;
inline constexpr int32_t kPanelHeight = 366;
inline constexpr int32_t kElementSize = 100;
inline constexpr int32_t kPenWidth = 8;
// Scattered shapes lie over 0..kScatterExtent in both axes, most of them off the panel.
inline constexpr int32_t kScatterExtent = 2000;
inline constexpr uint64_t kSeed = 0x5EED'2024'0011ull;

// Where the gestures start. The scattered layout puts its topmost (last created) shape
// here, since a random one would rarely be on the panel. A resize that crosses the
// opposite edge needs room on both sides, so the resized stack sits here too.
inline constexpr int32_t kCentreX = (kPanelWidth - kElementSize) / 2;
inline constexpr int32_t kCentreY = (kPanelHeight - kElementSize) / 2;

enum class ELayout { Stacked, Scattered };

inline const char* LayoutName(ELayout L) { return L == ELayout::Stacked ? "stacked" : "scattered"; }
inline bool ParseLayout(const std::string& S, ELayout& Out) {
  if (S == "stacked") { Out = ELayout::Stacked; return true; }
  if (S == "scattered") { Out = ELayout::Scattered; return true; }
  return false;
}

struct TPos {
  int32_t X;
  int32_t Y;
};

// splitmix64: the same sequence with every compiler and standard library, unlike the
// distributions of <random>.
inline uint64_t NextRandom(uint64_t& State) {
  uint64_t Z = (State += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

// Top-left corners in creation order; the last one is the topmost, the one gestures
// act on. Stacked: all at StackOrigin (the demo creates its shapes at 0, 0).
inline std::vector<TPos> Positions(ELayout L, int N, TPos StackOrigin = {0, 0}) {
  std::vector<TPos> P(static_cast<size_t>(N > 0 ? N : 0), StackOrigin);
  if (L == ELayout::Scattered && N > 0) {
    uint64_t State = kSeed;
    for (auto& Q : P) {
      Q.X = static_cast<int32_t>(NextRandom(State) % (kScatterExtent + 1));
      Q.Y = static_cast<int32_t>(NextRandom(State) % (kScatterExtent + 1));
    }
    P.back() = TPos{kCentreX, kCentreY};
  }
  return P;
}

// Where each scenario's gesture acts; the same for both programs.
inline TPos DragOrigin(ELayout L) { return L == ELayout::Stacked ? TPos{0, 0} : TPos{kCentreX, kCentreY}; }
inline TPos ResizeOrigin() { return TPos{kCentreX, kCentreY}; }

// The drag: moves of one pixel, right then back, so that the shape ends where it began.
inline constexpr int kDragMoves = 500;
inline int32_t DragOffsetX(int Step) { return (Step % 2 == 1) ? 1 : 0; }  // Step from 1

// The resize through the bottom-right handle: diagonal strides of kResizeStride pixels,
// turning every kResizeLeg moves. Each leg of 200 pixels carries the handle from one
// side of the 100-pixel shape to the other, so the moving edge crosses the opposite
// one once every kResizeLeg moves.
inline constexpr int kResizeMoves = 500;
inline constexpr int kResizeLeg = 50;
inline constexpr int32_t kResizeStride = 4;
inline int32_t ResizeOffset(int Step) {  // Step from 1; offset from the press point
  const int Leg = (Step - 1) / kResizeLeg, InLeg = (Step - 1) % kResizeLeg + 1;
  return (Leg % 2 == 0) ? -kResizeStride * InLeg : -kResizeStride * (kResizeLeg - InLeg);
}

}  // namespace benchscene

namespace benchscene {

// The sizes measured, per layout (the scattered layout also at 100,000).
inline std::vector<int> Sizes(ELayout L) {
  if (L == ELayout::Stacked) return {1, 100, 1000, 10000};
  return {1, 100, 1000, 10000, 100000};
}

// Gestures per benchmark run: enough steps for a steady median where steps are cheap,
// one gesture where building the scene dominates.
inline int GesturesFor(int N) { return N <= 1000 ? 4 : 1; }
// Scenes built and first-painted per create run.
inline int CreatesFor(int N) { return N <= 100 ? 20 : N <= 1000 ? 10 : N <= 10000 ? 4 : 2; }

// "drag/stacked/1000": the name both programs give a scenario, so that the runner can
// pair them. The peer appends its index mode.
inline std::string CaseName(const char* Scenario, ELayout L, int N) {
  return std::string(Scenario) + "/" + LayoutName(L) + "/" + std::to_string(N);
}

}  // namespace benchscene
