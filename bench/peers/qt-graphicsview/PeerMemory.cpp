// Peak resident memory of the peer's scene: one process per size, so that each figure
// is its own high-water mark. Prints one JSON object.
//   qt_graphicsview_memory --n=10000 --layout=scattered --index=bsp|none
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PeerScene.h"
#include "common/Layout.h"
#include "common/PeakRss.h"

using namespace benchscene;

int main(int argc, char** argv) {
  int N = 1;
  ELayout L = ELayout::Scattered;
  bool UseIndex = true;
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A.rfind("--n=", 0) == 0) N = std::atoi(A.c_str() + 4);
    else if (A.rfind("--layout=", 0) == 0 && ParseLayout(A.substr(9), L)) {}
    else if (A == "--index=bsp") UseIndex = true;
    else if (A == "--index=none") UseIndex = false;
    else {
      std::fprintf(stderr, "qt_graphicsview_memory: unknown argument %s\n", argv[I]);
      return 2;
    }
  }
  if (N < 1) {
    std::fprintf(stderr, "qt_graphicsview_memory: --n must be at least 1\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  peer::TPeerScene Scene(UseIndex);
  Scene.AddEllipses(Positions(L, N));
  Scene.Show();
  // A short drag of the topmost item, so that the selection's look and the index's
  // bookkeeping for a moved item count too.
  const TPos O = DragOrigin(L);
  const int X = O.X + kElementSize / 2, Y = O.Y + kElementSize / 2;
  Scene.Press(X, Y);
  for (int Step = 1; Step <= 10; ++Step) Scene.Move(X + DragOffsetX(Step), Y);
  Scene.Release(X, Y);
  std::printf("{\"n\": %d, \"layout\": \"%s\", \"index\": \"%s\", \"items\": %zu, \"peak_rss_kb\": %lld}\n", N,
              LayoutName(L), UseIndex ? "bsp" : "none", Scene.ItemCount(), static_cast<long long>(PeakRssKb()));
  return 0;
}
