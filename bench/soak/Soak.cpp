// Soak: a million mixed input events over 1,000 ellipses on a headless form, each event
// followed by its round of dispatch and painting, with the process's peak resident
// memory (VmHWM), its current resident memory (VmRSS) and the heap in use reported at
// checkpoints. After the warm-up memory must stay flat: what one event allocates, the
// next ones free.
//
//   dragresize_soak [--events=1000000] [--elements=1000] [--checkpoints=10]
//                   [--warmup=100000] [--tolerance-kb=1024] [--peak-tolerance-kb=4096]
//                   [--seed=1] [--no-shape-cache]
//
// A leak shows in the heap in use, which must not grow by more than --tolerance-kb after
// the warm-up. The peak may still rise a little as the allocator's free lists fragment
// under the churn of the canvas's shared ellipse masks (a bounded cache: up to 32 masks,
// each up to 512K pixels); it must stay within --peak-tolerance-kb. --no-shape-cache
// turns those masks off, to tell their share from the rest.
//
// Prints one line per checkpoint and a JSON summary; exits 1 when either figure grew
// beyond its tolerance, when the pointer is left confined, or when an exception reached
// the message loop.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "components/kxResizeEllipse.h"
#include "platform/ExtCtrls.h"
#include "platform/Forms.h"
#include "platform/Windows.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

using namespace platform;
using components::TkxResizeEllipse;

struct TOptions {
  int64_t Events = 1000000;
  int Elements = 1000;
  int Checkpoints = 10;
  int64_t Warmup = 100000;
  int64_t ToleranceKb = 1024;
  int64_t PeakToleranceKb = 4096;
  uint32_t Seed = 1;
  bool ShapeCache = true;
};

bool ParseArgs(int argc, char** argv, TOptions& O) {
  for (int I = 1; I < argc; ++I) {
    const char* A = argv[I];
    if (std::strcmp(A, "--no-shape-cache") == 0) {
      O.ShapeCache = false;
      continue;
    }
    auto Value = [A](const char* Name, auto& Out) {
      const size_t N = std::strlen(Name);
      if (std::strncmp(A, Name, N) != 0) return false;
      Out = static_cast<std::remove_reference_t<decltype(Out)>>(std::strtoll(A + N, nullptr, 10));
      return true;
    };
    if (!Value("--events=", O.Events) && !Value("--elements=", O.Elements) &&
        !Value("--checkpoints=", O.Checkpoints) && !Value("--warmup=", O.Warmup) &&
        !Value("--tolerance-kb=", O.ToleranceKb) && !Value("--peak-tolerance-kb=", O.PeakToleranceKb) &&
        !Value("--seed=", O.Seed)) {
      std::fprintf(stderr, "dragresize_soak: unknown argument %s\n", A);
      return false;
    }
  }
  if (O.Events < 1 || O.Elements < 1 || O.Checkpoints < 1 || O.Warmup < 0 || O.Warmup >= O.Events) {
    std::fprintf(stderr, "dragresize_soak: need events >= 1, elements >= 1, checkpoints >= 1, 0 <= warmup < events\n");
    return false;
  }
  return true;
}

// Kilobytes of a "VmXXX:" line of /proc/self/status; -1 when absent.
int64_t StatusKb(const char* Key) {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  const size_t N = std::strlen(Key);
  while (std::getline(Status, Line))
    if (Line.compare(0, N, Key) == 0) {
      std::istringstream In(Line.substr(N));
      int64_t Kb = -1;
      In >> Kb;
      return Kb;
    }
  return -1;
}

// Bytes of the heap in use (allocated and not freed), in kB; -1 where the C library
// does not say. Unlike the resident figures, fragmentation does not move it.
int64_t HeapInUseKb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 M = mallinfo2();
  return static_cast<int64_t>((M.uordblks + M.hblkhd) / 1024);  // small blocks and mapped ones
#else
  return -1;
#endif
}

constexpr TSize kScreen{1920, 1080};
constexpr int32_t kFormLeft = 50;
constexpr int32_t kFormTop = 50;
constexpr int32_t kClientWidth = 1600;
constexpr int32_t kClientHeight = 1000;

// The form, its panel and the ellipses, as the demo makes them, with input injected at
// the headless backend's entry.
class TSoakScene {
 public:
  TSoakScene(int Elements, std::mt19937& Random) : FRandom(Random) {
    auto B = std::make_unique<HeadlessBackend>(kScreen);
    FBackend = B.get();
    Application->SetBackend(std::move(B));
    Application->SetOnException([this](TObject*, const std::exception& E) {
      if (FFirstException.empty()) FFirstException = E.what();
    });
    FForm = new TForm(nullptr);
    FForm->SetPosition(poDesigned);
    FForm->SetLeft(kFormLeft);
    FForm->SetTop(kFormTop);
    FForm->SetClientWidth(kClientWidth);
    FForm->SetClientHeight(kClientHeight);
    FPanel = new TPanel(FForm);
    FPanel->SetParent(FForm);
    FPanel->SetAlign(alClient);
    std::uniform_int_distribution<int32_t> X(-20, kClientWidth - 20), Y(-20, kClientHeight - 20), Size(12, 90);
    for (int I = 0; I < Elements; ++I) {
      auto* E = new TkxResizeEllipse(FForm);
      E->SetParent(FPanel);
      E->SetInverseDisp(true);
      E->SetBounds(X(FRandom), Y(FRandom), Size(FRandom), Size(FRandom));
      // Some take double clicks, which cancel their drags.
      if (I % 7 == 0) E->SetOnDblClick([this](TObject*) { ++FDoubleClicks; });
      FElements.push_back(E);
    }
    FForm->Show();
    Frame();
  }
  ~TSoakScene() {
    delete FForm;
    Application->SetOnException({});
    Application->SetBackend(nullptr);
  }
  TSoakScene(const TSoakScene&) = delete;
  TSoakScene& operator=(const TSoakScene&) = delete;

  // One input event and its round of dispatch and painting.
  void Event() {
    const int Kind = std::uniform_int_distribution<int>(0, 99)(FRandom);
    const bool LeftHeld = FHeld & 1, OtherHeld = FHeld & 6;
    if (Kind < 55) {
      Move(NearPointer());
    } else if (Kind < 60) {
      Move(Anywhere());
    } else if (Kind < 62) {
      Move(FarOutside());
    } else if (Kind < 74) {
      if (LeftHeld) Up(mbLeft); else Down(mbLeft, Target());
    } else if (Kind < 82) {
      // A press on a handle of the selected element starts a resize.
      if (LeftHeld) Up(mbLeft); else Down(mbLeft, OnHandle());
    } else if (Kind < 86) {
      if (FHeld & 2) Up(mbRight); else if (!OtherHeld) Down(mbRight, Target());
    } else if (Kind < 88) {
      if (FHeld & 4) Up(mbMiddle); else if (!OtherHeld) Down(mbMiddle, Target());
    } else if (Kind < 91) {
      if (!FHeld) DoubleClick(Target()); else Up(LeftHeld ? mbLeft : (FHeld & 2) ? mbRight : mbMiddle);
    } else if (Kind < 93) {
      FCtrl = !FCtrl;
      FBackend->SetModifiers(FCtrl ? TShiftState(ssCtrl) : TShiftState());
      Move(FPointer);
    } else {
      Move(NearPointer());
    }
  }

  // Ends whatever is held, so the run closes in the idle state.
  void ReleaseAll() {
    for (TMouseButton B : {mbLeft, mbRight, mbMiddle})
      if (FHeld & Bit(B)) Up(B);
  }

  // The headless backend records the presented rectangles for tests to take; a window
  // system consumes them, so the soak takes them every frame.
  void Frame() {
    Application->ProcessMessages();
    FBackend->TakePresented(FForm->Window());
  }

  const std::string& FirstException() const { return FFirstException; }
  bool PointerConfined() const { return FBackend->ClipRect().has_value(); }
  bool AnyHeld() const { return FHeld != 0; }
  int64_t DoubleClicks() const { return FDoubleClicks; }

 private:
  static uint8_t Bit(TMouseButton B) { return static_cast<uint8_t>(1u << static_cast<unsigned>(B)); }

  void Move(TPoint P) {
    FPointer = P;
    FBackend->MouseMove(FForm->Window(), P);
    Frame();
  }
  void Down(TMouseButton B, TPoint P) {
    FPointer = P;
    FHeld = static_cast<uint8_t>(FHeld | Bit(B));
    FBackend->MouseMove(FForm->Window(), P);
    FBackend->MouseDown(FForm->Window(), P, B);
    Frame();
  }
  void Up(TMouseButton B) {
    FHeld = static_cast<uint8_t>(FHeld & ~Bit(B));
    FBackend->MouseUp(FForm->Window(), FPointer, B);
    Frame();
  }
  void DoubleClick(TPoint P) {
    FPointer = P;
    FBackend->MouseMove(FForm->Window(), P);
    FBackend->DoubleClick(FForm->Window(), P, mbLeft);
    Frame();
  }

  TkxResizeEllipse* Any() {
    return FElements[std::uniform_int_distribution<size_t>(0, FElements.size() - 1)(FRandom)];
  }
  TPoint Centre(const TkxResizeEllipse* E) const {
    return TPoint{E->Left() + E->Width() / 2, E->Top() + E->Height() / 2};
  }
  TPoint NearPointer() {
    std::uniform_int_distribution<int32_t> D(-12, 12);
    return TPoint{FPointer.X + D(FRandom), FPointer.Y + D(FRandom)};
  }
  TPoint Anywhere() {
    return TPoint{std::uniform_int_distribution<int32_t>(0, kClientWidth - 1)(FRandom),
                  std::uniform_int_distribution<int32_t>(0, kClientHeight - 1)(FRandom)};
  }
  // Anywhere on the screen, mostly outside the window: where a real pointer can go
  // (extreme coordinates are the fuzzers' business).
  TPoint FarOutside() {
    return TPoint{std::uniform_int_distribution<int32_t>(-kFormLeft, kScreen.cx - kFormLeft - 1)(FRandom),
                  std::uniform_int_distribution<int32_t>(-kFormTop, kScreen.cy - kFormTop - 1)(FRandom)};
  }
  // Mostly an element's body, sometimes the empty panel.
  TPoint Target() { return std::uniform_int_distribution<int>(0, 9)(FRandom) < 8 ? Centre(Any()) : Anywhere(); }
  // A corner or edge midpoint of the selected element (the panel's coordinates are the
  // form's), or of any element when none is selected.
  TPoint OnHandle() {
    const TkxResizeEllipse* E = nullptr;
    for (const TkxResizeEllipse* Q : FElements)
      if (Q->Selected()) E = Q;
    if (!E) E = Any();
    const int32_t L = E->Left(), T = E->Top(), R = L + E->Width(), B = T + E->Height();
    const int32_t MX = L + E->Width() / 2, MY = T + E->Height() / 2;
    const TPoint Points[] = {{L, T}, {MX, T}, {R, T}, {R, MY}, {R, B}, {MX, B}, {L, B}, {L, MY}};
    return Points[std::uniform_int_distribution<int>(0, 7)(FRandom)];
  }

  std::mt19937& FRandom;
  HeadlessBackend* FBackend = nullptr;
  TForm* FForm = nullptr;
  TPanel* FPanel = nullptr;
  std::vector<TkxResizeEllipse*> FElements;  // owned by the form
  std::string FFirstException;
  TPoint FPointer{kClientWidth / 2, kClientHeight / 2};
  int64_t FDoubleClicks = 0;
  uint8_t FHeld = 0;
  bool FCtrl = false;
};

}  // namespace

int main(int argc, char** argv) {
  TOptions O;
  if (!ParseArgs(argc, argv, O)) return 2;
  std::mt19937 Random(O.Seed);
  SetShapeCache(O.ShapeCache);

  struct TCheckpoint {
    int64_t Events;
    int64_t HwmKb;
    int64_t RssKb;
    int64_t HeapKb;
  };
  std::vector<TCheckpoint> Points;
  int64_t WarmHwm = -1;
  bool Failed = false;
  int64_t DoubleClicks = 0;
  {
    TSoakScene Scene(O.Elements, Random);
    Points.push_back({0, StatusKb("VmHWM:"), StatusKb("VmRSS:"), HeapInUseKb()});
    std::printf("%12s %12s %12s %12s\n", "events", "VmHWM kB", "VmRSS kB", "heap kB");
    std::printf("%12d %12" PRId64 " %12" PRId64 " %12" PRId64 "\n", 0, Points.back().HwmKb, Points.back().RssKb,
                Points.back().HeapKb);
    const int64_t Every = (O.Events + O.Checkpoints - 1) / O.Checkpoints;
    for (int64_t N = 1; N <= O.Events; ++N) {
      Scene.Event();
      if (N == O.Warmup) WarmHwm = StatusKb("VmHWM:");
      if (N % Every == 0 || N == O.Events || N == O.Warmup) {
        Points.push_back({N, StatusKb("VmHWM:"), StatusKb("VmRSS:"), HeapInUseKb()});
        std::printf("%12" PRId64 " %12" PRId64 " %12" PRId64 " %12" PRId64 "%s\n", N, Points.back().HwmKb,
                    Points.back().RssKb, Points.back().HeapKb, N == O.Warmup ? "   (end of warm-up)" : "");
        std::fflush(stdout);
      }
      if (!Scene.FirstException().empty()) break;
    }
    Scene.ReleaseAll();
    if (!Scene.FirstException().empty()) {
      std::fprintf(stderr, "dragresize_soak: an exception reached the message loop: %s\n",
                   Scene.FirstException().c_str());
      Failed = true;
    }
    if (Scene.PointerConfined()) {
      std::fprintf(stderr, "dragresize_soak: the pointer is still confined with every button released\n");
      Failed = true;
    }
    DoubleClicks = Scene.DoubleClicks();
  }
  if (WarmHwm < 0) WarmHwm = Points.front().HwmKb;
  int64_t WarmHeap = Points.front().HeapKb;
  for (const TCheckpoint& P : Points)
    if (P.Events == O.Warmup) WarmHeap = P.HeapKb;
  const int64_t EndHwm = Points.back().HwmKb;
  const int64_t PeakGrowth = EndHwm - WarmHwm;
  // Without the C library's figure, the peak is all there is to go by.
  const bool HaveHeap = Points.back().HeapKb >= 0 && WarmHeap >= 0;
  const int64_t HeapGrowth = HaveHeap ? Points.back().HeapKb - WarmHeap : PeakGrowth;
  const bool Flat = HeapGrowth <= O.ToleranceKb && PeakGrowth <= O.PeakToleranceKb;
  if (HeapGrowth > O.ToleranceKb) {
    std::fprintf(stderr, "dragresize_soak: the heap in use grew by %" PRId64 " kB after the warm-up (tolerance %" PRId64
                 " kB)\n", HeapGrowth, O.ToleranceKb);
    Failed = true;
  }
  if (PeakGrowth > O.PeakToleranceKb) {
    std::fprintf(stderr, "dragresize_soak: the peak grew by %" PRId64 " kB after the warm-up (tolerance %" PRId64
                 " kB)\n", PeakGrowth, O.PeakToleranceKb);
    Failed = true;
  }
  std::printf("{\"events\": %" PRId64 ", \"elements\": %d, \"double_clicks_handled\": %" PRId64
              ", \"hwm_after_setup_kb\": %" PRId64 ", \"hwm_after_warmup_kb\": %" PRId64 ", \"hwm_end_kb\": %" PRId64
              ", \"peak_growth_kb\": %" PRId64 ", \"heap_after_warmup_kb\": %" PRId64 ", \"heap_end_kb\": %" PRId64
              ", \"heap_growth_kb\": %" PRId64 ", \"shape_cache\": %s, \"flat\": %s}\n",
              O.Events, O.Elements, DoubleClicks, Points.front().HwmKb, WarmHwm, EndHwm, PeakGrowth, WarmHeap,
              Points.back().HeapKb, HeapGrowth, O.ShapeCache ? "true" : "false", Flat ? "true" : "false");
  return Failed ? 1 : 0;
}
