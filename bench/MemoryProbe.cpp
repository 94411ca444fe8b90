// Peak resident memory of our scene: one process per size, so that each figure is its
// own high-water mark. Prints one JSON object.
//   dragresize_memory --n=10000 --layout=scattered
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scene.h"
#include "common/Layout.h"
#include "common/PeakRss.h"

using namespace benchscene;

int main(int argc, char** argv) {
  int N = 1;
  ELayout L = ELayout::Scattered;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A.rfind("--n=", 0) == 0) N = std::atoi(A.c_str() + 4);
    else if (A.rfind("--layout=", 0) == 0 && ParseLayout(A.substr(9), L)) {}
    else {
      std::fprintf(stderr, "dragresize_memory: unknown argument %s\n", argv[I]);
      return 2;
    }
  }
  if (N < 1) {
    std::fprintf(stderr, "dragresize_memory: --n must be at least 1\n");
    return 2;
  }
  size_t Count = 0;
  {
    bench::TScene Scene;
    Scene.AddEllipses(Positions(L, N));
    Scene.Frame();
    // A short drag of the topmost ellipse, so that its shown adornments count too.
    const TPos O = DragOrigin(L);
    const int32_t X = O.X + kElementSize / 2, Y = O.Y + kElementSize / 2;
    Scene.Press(X, Y);
    for (int Step = 1; Step <= 10; ++Step) Scene.Move(X + DragOffsetX(Step), Y);
    Scene.Release(X, Y);
    Count = Scene.Panel()->ControlCount();
    if (!Scene.FirstException().empty()) {
      std::fprintf(stderr, "dragresize_memory: exception in dispatch: %s\n", Scene.FirstException().c_str());
      return 1;
    }
  }
  std::printf("{\"n\": %d, \"layout\": \"%s\", \"controls\": %zu, \"peak_rss_kb\": %lld}\n", N, LayoutName(L), Count,
              static_cast<long long>(PeakRssKb()));
  return 0;
}
