// A program's start as a user sees it: from the exec of the program to the first frame
// of its window on the X server, observed from outside through the server alone, so that
// the program runs unchanged. The observer watches the root window for new top-level
// windows, puts a DAMAGE monitor on each as it is created (before it can be mapped, let
// alone drawn), and takes the time of the first damage after which the window's pixels
// are not of one colour: a window's background fill on map is one colour, the program's
// first presented frame is not. Each run ends the program with SIGTERM. Prints one JSON
// object.
//   dragresize_first_frame [--runs=7] [--warmup=1] -- PROGRAM [ARG]...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

double MsBetween(TClock::time_point A, TClock::time_point B) {
  return std::chrono::duration<double, std::milli>(B - A).count();
}

// True when the window's pixels are not all of one colour (false on any error: a window
// that went away meanwhile has shown no frame).
bool ShowsAFrame(Display* D, Window W) {
  XWindowAttributes A;
  if (!XGetWindowAttributes(D, W, &A) || A.map_state != IsViewable || A.width < 1 || A.height < 1) return false;
  XImage* I = XGetImage(D, W, 0, 0, static_cast<unsigned>(A.width), static_cast<unsigned>(A.height), AllPlanes,
                        ZPixmap);
  if (!I) return false;
  const unsigned long First = XGetPixel(I, 0, 0);
  bool Varied = false;
  for (int Y = 0; Y < A.height && !Varied; ++Y)
    for (int X = 0; X < A.width; ++X)
      if (XGetPixel(I, X, Y) != First) {
        Varied = true;
        break;
      }
  XDestroyImage(I);
  return Varied;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows vanish while we look

struct TRun {
  double FrameMs = -1;  // exec to the first frame
  double MapMs = -1;    // exec to the first map of a top-level window
};

TRun RunOnce(Display* D, int DamageEvent, char** Argv, double TimeoutMs) {
  TRun Out;
  const Window Root = DefaultRootWindow(D);
  XSelectInput(D, Root, SubstructureNotifyMask);
  XSync(D, True);  // start from an empty queue
  std::set<Window> Watched;
  std::vector<Damage> Monitors;

  const auto T0 = TClock::now();
  const pid_t Child = fork();
  if (Child == 0) {
    execv(Argv[0], Argv);
    std::perror("dragresize_first_frame: exec");
    _exit(127);
  }
  if (Child < 0) return Out;

  const int Fd = ConnectionNumber(D);
  while (Out.FrameMs < 0) {
    const double Left = TimeoutMs - MsBetween(T0, TClock::now());
    if (Left <= 0) break;
    if (!XPending(D)) {
      pollfd P{Fd, POLLIN, 0};
      poll(&P, 1, static_cast<int>(std::min(Left, 100.0)));
      int ChildStatus = 0;
      if (waitpid(Child, &ChildStatus, WNOHANG) == Child) break;  // it ended without a frame
      continue;
    }
    XEvent E;
    XNextEvent(D, &E);
    const auto At = TClock::now();
    if (E.type == CreateNotify && E.xcreatewindow.parent == Root) {
      const Window W = E.xcreatewindow.window;
      XWindowAttributes A;
      if (XGetWindowAttributes(D, W, &A) && A.c_class == InputOutput) {
        Watched.insert(W);
        Monitors.push_back(XDamageCreate(D, W, XDamageReportRawRectangles));
      }
    } else if (E.type == MapNotify && Watched.count(E.xmap.window)) {
      if (Out.MapMs < 0) Out.MapMs = MsBetween(T0, At);
    } else if (E.type == DamageEvent + XDamageNotify) {
      const auto* De = reinterpret_cast<const XDamageNotifyEvent*>(&E);
      if (Watched.count(De->drawable) && ShowsAFrame(D, De->drawable)) Out.FrameMs = MsBetween(T0, At);
    }
  }

  for (Damage M : Monitors) XDamageDestroy(D, M);
  XSelectInput(D, Root, NoEventMask);
  XSync(D, True);
  kill(Child, SIGTERM);
  int ChildStatus = 0;
  waitpid(Child, &ChildStatus, 0);
  return Out;
}

double Median(std::vector<double> V) {
  if (V.empty()) return -1;
  std::sort(V.begin(), V.end());
  const size_t M = V.size() / 2;
  return V.size() % 2 ? V[M] : (V[M - 1] + V[M]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int Runs = 7, Warmup = 1, First = -1;
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--") == 0) {
      First = I + 1;
      break;
    }
    if (std::strncmp(argv[I], "--runs=", 7) == 0) Runs = std::atoi(argv[I] + 7);
    else if (std::strncmp(argv[I], "--warmup=", 9) == 0) Warmup = std::atoi(argv[I] + 9);
    else {
      std::fprintf(stderr, "dragresize_first_frame: unknown argument %s\n", argv[I]);
      return 2;
    }
  }
  if (First < 0 || First >= argc || Runs < 1 || Warmup < 0) {
    std::fprintf(stderr, "usage: dragresize_first_frame [--runs=7] [--warmup=1] -- PROGRAM [ARG]...\n");
    return 2;
  }
  Display* D = XOpenDisplay(nullptr);
  if (!D) {
    std::fprintf(stderr, "dragresize_first_frame: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  int DamageEvent = 0, DamageError = 0;
  if (!XDamageQueryExtension(D, &DamageEvent, &DamageError)) {
    std::fprintf(stderr, "dragresize_first_frame: the X server has no DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  std::vector<double> Frames, Maps;
  for (int R = 0; R < Warmup + Runs; ++R) {
    const TRun One = RunOnce(D, DamageEvent, argv + First, 10000);
    if (One.FrameMs < 0) {
      std::fprintf(stderr, "dragresize_first_frame: run %d showed no frame within 10 s\n", R + 1);
      return 1;
    }
    if (R >= Warmup) {
      Frames.push_back(One.FrameMs);
      Maps.push_back(One.MapMs);
    }
  }
  std::printf("{\"median_ms\": %.2f, \"min_ms\": %.2f, \"map_median_ms\": %.2f, \"runs_ms\": [", Median(Frames),
              *std::min_element(Frames.begin(), Frames.end()), Median(Maps));
  for (size_t I = 0; I < Frames.size(); ++I) std::printf("%s%.2f", I ? ", " : "", Frames[I]);
  std::printf("]}\n");
  XCloseDisplay(D);
  return 0;
}
