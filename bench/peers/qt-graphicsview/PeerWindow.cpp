// The peer's drag through a real window: the same items on Qt's xcb platform, on the X
// server of $DISPLAY, driven by the real pointer through XTest, as our
// dragresize_window is. A step is timed from the XTest motion until Qt has painted the
// moved item and flushed its backing store to the window, and the server has handled
// that flush: the flush happens inside the handling of the top-level window's update
// request, so the step ends when that handling returns (seen from QApplication::notify)
// after a paint that showed the item at its new place, followed by a round trip on Qt's
// own X connection (SDL's present ends with the same round trip). Prints one JSON object.
//   qt_graphicsview_window --layout=stacked --n=1000 [--index=bsp|none] [--gestures=1]
//                          [--budget_s=8]
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "PeerScene.h"
#include "common/Layout.h"
#include "common/StepStats.h"
#include "common/XTestPointer.h"

namespace {

using namespace benchscene;

// Sees every event after it was handled.
class TWatchingApp : public QApplication {
 public:
  using QApplication::QApplication;
  std::function<void(QObject*, QEvent*)> AfterHandled;
  bool notify(QObject* Receiver, QEvent* Event) override {
    const QEvent::Type Type = Event->type();
    const bool Result = QApplication::notify(Receiver, Event);
    if (Type == QEvent::UpdateRequest && AfterHandled) AfterHandled(Receiver, Event);
    return Result;
  }
};

struct TOptions {
  ELayout Layout = ELayout::Stacked;
  int N = 1;
  bool UseIndex = true;
  int Gestures = 1;
  double BudgetSeconds = 8.0;
};

bool ParseArgs(int argc, char** argv, TOptions& O) {
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A.rfind("--n=", 0) == 0) O.N = std::atoi(A.c_str() + 4);
    else if (A.rfind("--layout=", 0) == 0 && ParseLayout(A.substr(9), O.Layout)) {}
    else if (A == "--index=bsp") O.UseIndex = true;
    else if (A == "--index=none") O.UseIndex = false;
    else if (A.rfind("--gestures=", 0) == 0) O.Gestures = std::atoi(A.c_str() + 11);
    else if (A.rfind("--budget_s=", 0) == 0) O.BudgetSeconds = std::atof(A.c_str() + 11);
    else {
      std::fprintf(stderr, "qt_graphicsview_window: unknown argument %s\n", argv[I]);
      return false;
    }
  }
  if (O.N < 1 || O.Gestures < 1 || !(O.BudgetSeconds > 0)) {
    std::fprintf(stderr, "qt_graphicsview_window: --n and --gestures must be at least 1, --budget_s positive\n");
    return false;
  }
  return true;
}

// Lets the events of an untimed action (warp, press, release) and their paints happen.
void Settle() {
  QElapsedTimer T;
  T.start();
  while (T.elapsed() < 50) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOptions O;
  if (!ParseArgs(argc, argv, O)) return 2;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  TWatchingApp App(argc, argv);
  auto* X11 = App.nativeInterface<QNativeInterface::QX11Application>();
  if (!X11 || !X11->display()) {
    std::fprintf(stderr, "qt_graphicsview_window: Qt is not on an X server (QT_QPA_PLATFORM=xcb)\n");
    return 1;
  }
  Display* QtDisplay = X11->display();
  try {
    TXTestPointer Pointer;
    peer::TPeerScene Scene(O.UseIndex);
    Scene.AddEllipses(Positions(O.Layout, O.N));
    peer::TCountingView* View = Scene.View();
    View->move(100, 50);
    Scene.Show();
    {
      QElapsedTimer T;
      T.start();
      while (!(View->windowHandle()->isExposed() && Scene.Paints() > 0) && T.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      if (!View->windowHandle()->isExposed()) throw std::runtime_error("the view's window was never exposed");
    }
    Settle();
    // Where the viewport lies on the screen, from the server.
    int OriginX = 0, OriginY = 0;
    {
      Window Child = 0;
      XTranslateCoordinates(Pointer.Connection(), static_cast<Window>(View->viewport()->winId()),
                            DefaultRootWindow(Pointer.Connection()), 0, 0, &OriginX, &OriginY, &Child);
    }
    QGraphicsItem* Top = Scene.Topmost();
    const TPos Origin = DragOrigin(O.Layout);
    const int X0 = Origin.X + kElementSize / 2, Y0 = Origin.Y + kElementSize / 2;

    // The step in flight.
    QPointF Expect;
    bool Timing = false, Seen = false, Painted = false, Flushed = false;
    TClock::time_point T0, SeenAt, PaintedAt, FlushedAt;
    QObject* Viewport = View->viewport();
    struct TMoveSeen : QObject {
      std::function<void()> F;
      bool eventFilter(QObject*, QEvent* E) override {
        if (E->type() == QEvent::MouseMove && F) F();
        return false;
      }
    } Filter;
    Filter.F = [&] {
      if (Timing && !Seen) {
        Seen = true;
        SeenAt = TClock::now();
      }
    };
    Viewport->installEventFilter(&Filter);
    View->SetOnPainted([&](const QPaintEvent* E) {
      if (!Timing || !Seen || Top->pos() != Expect) return;
      const QRect Where = View->mapFromScene(Top->sceneBoundingRect()).boundingRect();
      if (E->region().intersects(Where)) {
        Painted = true;
        PaintedAt = TClock::now();
      }
    });
    App.AfterHandled = [&](QObject* Receiver, QEvent*) {
      if (!Timing || !Painted || Flushed) return;
      if (Receiver != View && Receiver != View->windowHandle()) return;
      XSync(QtDisplay, False);
      Flushed = true;
      FlushedAt = TClock::now();
    };
    // Wakes the wait now and then, so that a lost event ends the run instead of hanging it.
    QTimer Watchdog;
    Watchdog.start(200);

    TStepStats Steps, Deliver, Paint, Flush;
    Steps.Reserve(static_cast<size_t>(kDragMoves * O.Gestures));
    for (int G = 0; G < O.Gestures; ++G) {
      Pointer.MoveTo(OriginX + X0, OriginY + Y0);
      Settle();
      Pointer.Button(true);
      Settle();
      QElapsedTimer Gesture;
      Gesture.start();
      int Step = 0;
      while (Step < kDragMoves && (Step == 0 || Gesture.elapsed() <= O.BudgetSeconds * 1000)) {
        ++Step;
        Expect = QPointF(Origin.X + DragOffsetX(Step), Origin.Y);
        Seen = Painted = Flushed = false;
        Timing = true;
        T0 = TClock::now();
        Pointer.MoveTo(OriginX + X0 + DragOffsetX(Step), OriginY + Y0);
        QElapsedTimer Lost;
        Lost.start();
        while (!Flushed && Lost.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Timing = false;
        if (!Flushed) {
          std::fprintf(stderr, "qt_graphicsview_window: %s\n",
                       !Seen ? "a move's event never came" : "a move was not followed by its paint and flush");
          return 1;
        }
        Steps.Add(MicrosBetween(T0, FlushedAt));
        Deliver.Add(MicrosBetween(T0, SeenAt));
        Paint.Add(MicrosBetween(SeenAt, PaintedAt));
        Flush.Add(MicrosBetween(PaintedAt, FlushedAt));
      }
      const int Dx = DragOffsetX(Step);
      if (!Top->isSelected() || Top->pos() != QPointF(Origin.X + Dx, Origin.Y)) {
        std::fprintf(stderr, "qt_graphicsview_window: the drag did not move the topmost item\n");
        return 1;
      }
      // A gesture stopped early on an odd step leaves the item a pixel right; the next
      // press is at the same point, so the item goes back first.
      if (Dx != 0) {
        Pointer.MoveTo(OriginX + X0, OriginY + Y0);
        Settle();
      }
      Pointer.Button(false);
      Settle();
    }
    std::printf(
        "{\"median_us\": %.2f, \"p95_us\": %.2f, \"min_us\": %.2f, \"steps\": %zu, \"deliver_us\": %.2f, "
        "\"paint_us\": %.2f, \"present_median_us\": %.2f, \"present_p95_us\": %.2f, \"present_min_us\": %.2f, "
        "\"driver\": \"xcb\"}\n",
        Steps.Median(), Steps.Percentile(95), Steps.Min(), Steps.Count(), Deliver.Median(), Paint.Median(),
        Flush.Median(), Flush.Percentile(95), Flush.Min());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "qt_graphicsview_window: %s\n", E.what());
    return 1;
  }
  return 0;
}
