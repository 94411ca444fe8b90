// The Win32 backend in real windows: geometry and styles, pixels on the screen, mouse
// and keys injected with SendInput (the system's own input entry, as a real mouse and
// keyboard feed it), capture, confinement, pointer shapes, the close request, resizes
// by the system and wake-ups.
//
// One process for every test (a Windows program's first window costs about a second
// under Wine). Prints one line a test and "N passed, N failed"; exits 0 only when all
// passed. `--only NAME` runs the tests whose name contains NAME; `--serve` opens one
// window for tests/windows/win32_x11_test.py (see Serve below).
//
// Waits are bounded (5 s) so that a missing event fails the test instead of hanging
// it; nothing is asserted about how long anything takes.
#include "platform/backends/win32/Win32Backend.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#undef CreateWindow

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

// ---------------------------------------------------------------------------------
// A small runner: checks record failures, tests are named functions.

int GFailedChecks = 0;

// A failed check is counted and printed but doesn't stop the test, so code after it must cope with
// the failed state. The default argument is evaluated at the call, so the line printed is the
// caller's.
void Check(bool Ok, const std::string& What, std::source_location L = std::source_location::current()) {
  if (Ok) return;
  ++GFailedChecks;
  std::printf("    line %u: %s\n", static_cast<unsigned>(L.line()), What.c_str());
}

std::string Str(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

std::string Str(TPoint P) { return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")"; }

// The names come out in the table's order, whatever order the keys and buttons went down in, so
// expected strings must follow it: Ctrl with the left button is "[Ctrl Left]". Items outside the
// table, such as ssDouble, are left out.
std::string Str(TShiftState S) {
  static const std::pair<TShiftStateItem, const char*> Names[] = {
      {ssShift, "Shift"}, {ssCtrl, "Ctrl"}, {ssAlt, "Alt"}, {ssLeft, "Left"}, {ssRight, "Right"}, {ssMiddle, "Middle"}};
  std::string Out = "[";
  for (auto [I, N] : Names) {
    if (!S.Contains(I)) continue;
    // The opening bracket is already in Out, so a size above 1 means that a name came before and
    // needs a space after it.
    if (Out.size() > 1) Out += " ";
    Out += N;
  }
  return Out + "]";
}

const char* ButtonName(TMouseButton B) { return B == mbLeft ? "L" : B == mbRight ? "R" : "M"; }

// An event as one line, so that a whole sequence compares and prints at once.
std::string Describe(const InputEvent& E) {
  // These strings are the format that the expected sequences in the tests are written in and that
  // Serve prints, so a change here must be made in both places and in whatever reads Serve's
  // output.
  switch (E.Kind) {
    case InputKind::MouseMove: return "Move " + Str(E.Pos) + " " + Str(E.Shift);
    case InputKind::MouseDown:
      return std::string("Down ") + ButtonName(E.Button) + " x" + std::to_string(E.Clicks) + " " + Str(E.Pos) + " " +
             Str(E.Shift);
    case InputKind::MouseUp: return std::string("Up ") + ButtonName(E.Button) + " " + Str(E.Pos) + " " + Str(E.Shift);
    case InputKind::KeyDown: return "KeyDown " + std::to_string(E.Key) + " " + Str(E.Shift);
    case InputKind::KeyUp: return "KeyUp " + std::to_string(E.Key) + " " + Str(E.Shift);
    case InputKind::Resized: return "Resized " + std::to_string(E.Size.cx) + "x" + std::to_string(E.Size.cy);
    case InputKind::Moved: return "Moved " + Str(E.Pos);
    case InputKind::CloseRequest: return "CloseRequest";
    case InputKind::Expose: return "Expose";
    case InputKind::FocusLost: return "FocusLost";
    case InputKind::Wake: return "Wake";
  }
  // Reached when Kind holds a value that none of the cases names.
  return "?";
}

std::string Join(const std::vector<std::string>& Lines) {
  std::string Out;
  for (const std::string& L : Lines) Out += "\n      " + L;
  // The empty case is spelled out so that a failed comparison shows that nothing came.
  return Out.empty() ? " (none)" : Out;
}

void CheckSequence(const std::vector<std::string>& Got, const std::vector<std::string>& Want, const std::string& What,
                   std::source_location L = std::source_location::current()) {
  // L is passed on so that the failure names the line of the test and not this one.
  Check(Got == Want, What + ": got" + Join(Got) + "\n    expected" + Join(Want), L);
}

// ---------------------------------------------------------------------------------
// Driving the backend and the system

constexpr uint64_t kPatienceMs = 5000;

// Pumps the backend until Done(events so far) holds or the patience runs out; the
// events that came, of Window (any when kNoWindow).
std::vector<InputEvent> Gather(Backend& B, const std::function<bool(const std::vector<InputEvent>&)>& Done,
                               WindowId Window = kNoWindow) {
  std::vector<InputEvent> Got;
  // On a timeout the events so far are returned without an error, so the caller has to check what
  // it got. Done sees the kept events alone: those of other windows are taken from the queue and
  // dropped.
  const uint64_t Until = B.NowMs() + kPatienceMs;
  while (!Done(Got) && B.NowMs() < Until) {
    InputEvent E;
    // The short wait brings the loop back to the clock about every 20 ms when nothing comes; an
    // unlimited wait would defeat the patience.
    if (B.WaitEvent(E, 20) && (Window == kNoWindow || E.Window == Window)) Got.push_back(E);
  }
  return Got;
}

// What comes within a short while, for checks that nothing comes: long enough for
// the system's own answers to a call (they are mostly sent before it returns).
std::vector<InputEvent> Settle(Backend& B, WindowId Window) {
  std::vector<InputEvent> Got;
  // Runs the full 300 ms even when events arrive, so a late echo is still caught. Each call adds
  // that time to the test.
  const uint64_t Until = B.NowMs() + 300;
  InputEvent E;
  while (B.NowMs() < Until)
    if (B.WaitEvent(E, 20) && E.Window == Window) Got.push_back(E);
  return Got;
}

// Everything already waiting, handed out and dropped.
void Drain(Backend& B) {
  InputEvent E;
  // A timeout of 0 makes WaitEvent return false as soon as the queue is empty, which ends the
  // loop.
  while (B.WaitEvent(E, 0)) {
  }
}

// Pumps until Cond holds (state the system keeps, not an event), within the patience.
bool PumpUntil(Backend& B, const std::function<bool()>& Cond) {
  const uint64_t Until = B.NowMs() + kPatienceMs;
  InputEvent E;
  // The condition is tested before the clock, so a state reached during the last wait still
  // counts. The events taken meanwhile are lost; a test that needs them uses Gather.
  while (!Cond()) {
    if (B.NowMs() >= Until) return false;
    B.WaitEvent(E, 20);
  }
  return true;
}

// Keeps the chosen kinds in order of arrival, so that stray moves or exposes between two presses
// don't upset a comparison.
std::vector<std::string> Lines(const std::vector<InputEvent>& Events, std::initializer_list<InputKind> Kinds) {
  std::vector<std::string> Out;
  for (const InputEvent& E : Events)
    if (std::find(Kinds.begin(), Kinds.end(), E.Kind) != Kinds.end()) Out.push_back(Describe(E));
  return Out;
}

size_t CountKinds(const std::vector<InputEvent>& Events, std::initializer_list<InputKind> Kinds) {
  return Lines(Events, Kinds).size();
}

void Send(INPUT I) { SendInput(1, &I, sizeof(INPUT)); }

// Absolute coordinates are 0..65535 across the primary screen; this rounds up so
// that the system's truncation lands on the pixel asked for.
void MoveTo(TPoint Screen) {
  // With a width of 1920, pixel 100 gives (6553600 + 1919) / 1920 = 3414, and 3414 * 1920 / 65536
  // truncates back to 100. Plain division would give 3413, which lands on 99.
  const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
  INPUT I{};
  I.type = INPUT_MOUSE;
  // The product is taken in 64 bits, since 32 would overflow from coordinate 32768 up.
  I.mi.dx = static_cast<LONG>((int64_t{Screen.X} * 65536 + W - 1) / W);
  I.mi.dy = static_cast<LONG>((int64_t{Screen.Y} * 65536 + H - 1) / H);
  I.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(I);
}

// Presses or releases at the pointer's present place, so MoveTo has to come first. A button
// pressed here stays down for the whole system until the matching release is sent.
void Button(TMouseButton B, bool Down) {
  INPUT I{};
  I.type = INPUT_MOUSE;
  switch (B) {
    case mbLeft: I.mi.dwFlags = Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
    case mbRight: I.mi.dwFlags = Down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
    case mbMiddle: I.mi.dwFlags = Down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
  }
  Send(I);
}

// Two calls in a row at one place fall within the system's double-click time and distance, which
// is how the double click rows are made.
void Click(TMouseButton B) {
  Button(B, true);
  Button(B, false);
}

void Key(WORD Vk, bool Down) {
  INPUT I{};
  I.type = INPUT_KEYBOARD;
  I.ki.wVk = Vk;
  // The scan code is filled in as a real keyboard would send it, for receivers that read it
  // instead of the virtual key.
  I.ki.wScan = static_cast<WORD>(MapVirtualKeyW(Vk, MAPVK_VK_TO_VSC));
  // The arrows and Delete share their scan codes with keys of the numeric pad; the extended flag
  // tells the two apart.
  const bool Extended = Vk == VK_UP || Vk == VK_DOWN || Vk == VK_LEFT || Vk == VK_RIGHT || Vk == VK_DELETE;
  I.ki.dwFlags = (Down ? 0 : KEYEVENTF_KEYUP) | (Extended ? KEYEVENTF_EXTENDEDKEY : 0);
  Send(I);
}

TPoint CursorPos() {
  POINT P{};
  GetCursorPos(&P);
  return TPoint{P.x, P.y};
}

uint32_t ScreenPixel(TPoint P) {
  // Reads the screen itself and not the window's buffer, so a pixel matches only once it has been
  // presented and nothing covers it. A failed GetPixel returns CLR_INVALID, which comes out as
  // ffffff here.
  HDC DC = GetDC(nullptr);
  const COLORREF C = GetPixel(DC, P.X, P.Y);
  ReleaseDC(nullptr, DC);
  // COLORREF is 0x00BBGGRR; the buffer's pixels are 0x00RRGGBB.
  return (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

void Fill(const PixelBuffer& Buf, const TRect& R, uint32_t Rgb) {
  // The rectangle is cut to the buffer, and its right and bottom edges are exclusive, so one that
  // reaches outside writes no stray memory. The change stays in the buffer until Present.
  for (int32_t Y = std::max(0, R.Top); Y < std::min(Buf.Height, R.Bottom); ++Y) {
    // Stride counts bytes, so the row is found on the byte pointer before the cast to pixels.
    auto* Row = reinterpret_cast<uint32_t*>(Buf.Data + static_cast<size_t>(Y) * static_cast<size_t>(Buf.Stride));
    for (int32_t X = std::max(0, R.Left); X < std::min(Buf.Width, R.Right); ++X) Row[X] = Rgb;
  }
}

std::string Hex(uint32_t V) {
  char S[16];
  std::snprintf(S, sizeof S, "%06x", static_cast<unsigned>(V));
  return S;
}

// Null once the window is gone, so a test that wants to ask the system about a destroyed window
// must take the handle beforehand.
HWND Hwnd(const Win32Backend& B, WindowId W) { return static_cast<HWND>(B.NativeHandle(W)); }

// A shown window with its first pixels on the screen, the pointer and keyboard its.
struct Fixture {
  Win32Backend B;
  // The windows still to be destroyed at the end. A test that destroys its windows itself clears
  // this list.
  std::vector<WindowId> Opened;

  // The body runs while B is still alive, so the windows go before their backend. The confinement
  // is lifted first, so a test that fails half-way doesn't leave the pointer locked in for the
  // next one.
  ~Fixture() {
    ::ClipCursor(nullptr);
    for (WindowId W : Opened) B.DestroyWindow(W);
  }

  WindowId Open(const TRect& R, WindowKind Kind = WindowKind::Normal, WindowId Owner = kNoWindow,
                bool Resizable = true) {
    WindowParams P;
    P.Kind = Kind;
    P.Title = "Win32BackendTest";
    P.ClientScreenRect = R;
    P.Resizable = Resizable;
    P.Owner = Owner;
    const WindowId W = B.CreateWindow(P);
    Opened.push_back(W);
    // Painted before the window is shown, so that its first appearance already has defined pixels.
    const PixelBuffer Buf = B.Buffer(W);
    Fill(Buf, TRect{0, 0, Buf.Width, Buf.Height}, 0xF0F0F0);
    B.ShowWindow(W, true);
    const TRect All{0, 0, Buf.Width, Buf.Height};
    B.Present(W, &All, 1);
    // Keyboard input goes to the foreground window, so a test that sends keys at once depends on
    // this wait. Popup menus are left out because they are shown without taking the activation and
    // the wait would run to its limit. A timeout isn't reported here.
    if (Kind == WindowKind::Normal) PumpUntil(B, [&] { return GetForegroundWindow() == Hwnd(B, W); });
    // Drops the events of creating, showing and activating, of all windows, so that the test
    // starts with an empty queue.
    Drain(B);
    return W;
  }

  TPoint ToScreen(WindowId W, TPoint P) const {
    // The rectangle is read afresh, so the result stays right after a move. Points outside the
    // client are fine: (-30,-20) in a client at (200,200) gives (170,180).
    const TRect R = B.ClientScreenRect(W);
    return TPoint{R.Left + P.X, R.Top + P.Y};
  }
};

// ---------------------------------------------------------------------------------
// The tests

void TestGeometry() {
  struct Row {
    const char* Name;
    WindowKind Kind;
    bool Resizable, MinimizeBox, MaximizeBox, CloseBox;
    TRect Client, MovedTo;
  };
  // The small row asks for clients far below the size the system usually allows a captioned frame,
  // so it shows whether the size asked for is really given.
  const Row Rows[] = {
      {"sizeable", WindowKind::Normal, true, true, true, true, Bounds(100, 120, 320, 240), Bounds(140, 90, 400, 300)},
      {"the demo's form", WindowKind::Normal, true, true, true, true, Bounds(328, 306, 623, 411), Bounds(0, 30, 623, 411)},
      {"fixed, no maximise", WindowKind::Normal, false, true, false, true, Bounds(37, 51, 300, 200), Bounds(60, 70, 250, 90)},
      {"no system menu", WindowKind::Normal, true, false, false, false, Bounds(500, 400, 200, 100), Bounds(500, 400, 210, 110)},
      {"small", WindowKind::Normal, true, true, true, true, Bounds(300, 300, 12, 10), Bounds(310, 300, 3, 2)},
      {"popup menu", WindowKind::PopupMenu, false, false, false, false, Bounds(400, 300, 120, 80), Bounds(405, 310, 1, 1)},
  };
  Fixture F;
  // Serves as the owner of the popup row, so it is opened first and stays open through the whole
  // table.
  const WindowId Owner = F.Open(Bounds(700, 600, 200, 150));
  for (const Row& R : Rows) {
    const std::string Name = std::string(R.Name) + ": ";
    WindowParams P;
    P.Kind = R.Kind;
    P.Title = "Form1 — ドラッグ";
    P.ClientScreenRect = R.Client;
    P.Resizable = R.Resizable;
    P.MinimizeBox = R.MinimizeBox;
    P.MaximizeBox = R.MaximizeBox;
    P.CloseBox = R.CloseBox;
    P.Owner = R.Kind == WindowKind::PopupMenu ? Owner : kNoWindow;
    if (R.Kind == WindowKind::PopupMenu) {
      // The windows of the earlier rows took the activation, so the owner gets it back here; the
      // check that the popup leaves it alone would mean nothing otherwise.
      SetForegroundWindow(Hwnd(F.B, Owner));
      PumpUntil(F.B, [&] { return GetForegroundWindow() == Hwnd(F.B, Owner); });
    }
    const WindowId W = F.B.CreateWindow(P);
    F.Opened.push_back(W);
    F.B.ShowWindow(W, true);
    Drain(F.B);
    const HWND H = Hwnd(F.B, W);
    RECT C{};
    // The geometry is checked twice, as the backend reports it and as the system does, so a
    // backend that merely repeats what it was told would not pass.
    GetClientRect(H, &C);
    POINT O{0, 0};
    ClientToScreen(H, &O);
    Check(F.B.ClientScreenRect(W) == R.Client, Name + "client " + Str(F.B.ClientScreenRect(W)) + ", asked " + Str(R.Client));
    // GetClientRect starts at (0,0), so its right and bottom are the width and height that Bounds
    // takes.
    Check(Bounds(O.x, O.y, C.right, C.bottom) == R.Client, Name + "the system's client " + Str(Bounds(O.x, O.y, C.right, C.bottom)));
    const PixelBuffer Buf = F.B.Buffer(W);
    // Four bytes a pixel and no padding between rows.
    Check(Buf.Width == R.Client.Width() && Buf.Height == R.Client.Height() && Buf.Stride == 4 * Buf.Width,
          Name + "buffer " + std::to_string(Buf.Width) + "x" + std::to_string(Buf.Height) + " stride " +
              std::to_string(Buf.Stride));

    const LONG_PTR Style = GetWindowLongPtrW(H, GWL_STYLE), Ex = GetWindowLongPtrW(H, GWL_EXSTYLE);
    if (R.Kind == WindowKind::PopupMenu) {
      Check((Style & WS_POPUP) && !(Style & WS_CAPTION), Name + "a popup without a caption");
      Check((Ex & WS_EX_TOOLWINDOW) && (Ex & WS_EX_TOPMOST), Name + "a topmost tool window (not in the taskbar)");
      Check(GetWindow(H, GW_OWNER) == Hwnd(F.B, Owner), Name + "owned by its form");
      Check(GetForegroundWindow() == Hwnd(F.B, Owner), Name + "shown without taking the activation");
    } else {
      Check(((Style & WS_THICKFRAME) != 0) == R.Resizable, Name + "sizing frame");
      Check(((Style & WS_SYSMENU) != 0) == R.CloseBox, Name + "system menu and close box");
      Check(((Style & WS_MINIMIZEBOX) != 0) == R.MinimizeBox, Name + "minimise box");
      Check(((Style & WS_MAXIMIZEBOX) != 0) == R.MaximizeBox, Name + "maximise box");
      wchar_t Title[64] = {};
      GetWindowTextW(H, Title, 64);
      Check(std::wstring(Title) == L"Form1 — ドラッグ", Name + "the UTF-8 caption as UTF-16");
    }

    // Rows that change the size as well as the place also check that the buffer is replaced.
    F.B.SetClientScreenRect(W, R.MovedTo);
    Check(F.B.ClientScreenRect(W) == R.MovedTo, Name + "moved to " + Str(F.B.ClientScreenRect(W)) + ", asked " + Str(R.MovedTo));
    const PixelBuffer After = F.B.Buffer(W);
    Check(After.Width == R.MovedTo.Width() && After.Height == R.MovedTo.Height(), Name + "the buffer follows the size");
    // The layer's own moves are no news to it.
    const std::vector<InputEvent> Echo = Settle(F.B, W);
    Check(CountKinds(Echo, {InputKind::Resized, InputKind::Moved}) == 0,
          Name + "no echo of the layer's own move:" + Join(Lines(Echo, {InputKind::Resized, InputKind::Moved})));
  }
  F.B.SetWindowTitle(Owner, "Ｐゴシック");
  wchar_t Title[64] = {};
  GetWindowTextW(Hwnd(F.B, Owner), Title, 64);
  Check(std::wstring(Title) == L"Ｐゴシック", "SetWindowTitle");
}

void TestPresent() {
  Fixture F;
  const TRect Client = Bounds(300, 200, 200, 150);
  const WindowId W = F.Open(Client);
  const TRect All{0, 0, 200, 150};
  // The three channels differ within each colour, so a swap of red and blue shows: 204080 would
  // read as 804020.
  constexpr uint32_t A = 0x204080, Bc = 0xC06010;
  // Asks repeatedly, because the screen may show a presented pixel a little later than the call
  // returns.
  auto Shows = [&](TPoint P, uint32_t Rgb) {
    return PumpUntil(F.B, [&] { return ScreenPixel(F.ToScreen(W, P)) == Rgb; });
  };
  PixelBuffer Buf = F.B.Buffer(W);
  Fill(Buf, All, A);
  F.B.Present(W, &All, 1);
  Check(Shows({0, 0}, A) && Shows({199, 149}, A),
        "the whole buffer on the screen (0x00RRGGBB): " + Hex(ScreenPixel(F.ToScreen(W, {0, 0}))));

  // Drawn everywhere, presented in two rectangles: the rest of the screen keeps A.
  Fill(Buf, All, Bc);
  // The first covers x 10 to 59 and y 10 to 39, so (59,39) is its last pixel and (60,39) the first
  // one past it. The points below sit on such edges to catch a copy that is one pixel too large or
  // too small.
  const TRect Parts[] = {Bounds(10, 10, 50, 30), Bounds(120, 100, 40, 20)};
  F.B.Present(W, Parts, 2);
  Check(Shows({10, 10}, Bc) && Shows({59, 39}, Bc) && Shows({120, 100}, Bc) && Shows({159, 119}, Bc),
        "the presented rectangles show the new pixels");
  // Read once without waiting, since the checks above have already seen the presented parts
  // arrive.
  for (TPoint Outside : {TPoint{9, 10}, TPoint{60, 39}, TPoint{100, 80}, TPoint{160, 119}})
    Check(ScreenPixel(F.ToScreen(W, Outside)) == A, "outside the rectangles at " + Str(Outside) + ": " +
                                                        Hex(ScreenPixel(F.ToScreen(W, Outside))));

  // The system's own repaint comes from the section, with no Expose for the layer.
  Drain(F.B);
  // RDW_UPDATENOW has the window painted before the call returns. The point checked next lies
  // outside both rectangles, so it can turn to the second colour only through this repaint.
  RedrawWindow(Hwnd(F.B, W), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Check(Shows({100, 80}, Bc), "a repaint by the system shows the buffer");
  const std::vector<InputEvent> After = Settle(F.B, W);
  Check(CountKinds(After, {InputKind::Expose}) == 0, "no Expose while the buffer holds the window's pixels");

  // Resized: a buffer of the new size; until then the system's repaint asks the layer.
  F.B.SetClientScreenRect(W, Bounds(300, 200, 260, 170));
  RedrawWindow(Hwnd(F.B, W), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::vector<InputEvent> Exposed = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::Expose}) > 0; }, W);
  Check(CountKinds(Exposed, {InputKind::Expose}) == 1, "an Expose when the buffer no longer fits the window");
  // Buf still describes the 200 by 150 pixels, so it is fetched again before anything is drawn.
  Buf = F.B.Buffer(W);
  Check(Buf.Width == 260 && Buf.Height == 170 && Buf.Stride == 260 * 4, "a buffer of the new size");
  // Covers x 250 to 259 and y 160 to 169, which lies wholly outside the old buffer.
  const TRect Corner = Bounds(250, 160, 10, 10);
  Fill(Buf, Corner, Bc);
  F.B.Present(W, &Corner, 1);
  Check(Shows({259, 169}, Bc), "the new buffer's last pixel on the screen");
}

void TestMouse() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 400, 300));
  struct Row {
    const char* Name;
    TPoint At;  // client coordinates; rows lie apart so that no two make a double click
    std::function<void()> Act;
    std::vector<std::string> Want;  // the presses and releases
  };
  // A press carries its own button in the shift state and a release no longer does. So in the
  // two-button row the right release shows Left alone, and the last release shows nothing.
  const Row Rows[] = {
      {"left click", {30, 40}, [] { Click(mbLeft); }, {"Down L x1 (30,40) [Left]", "Up L (30,40) []"}},
      {"right click", {80, 40}, [] { Click(mbRight); }, {"Down R x1 (80,40) [Right]", "Up R (80,40) []"}},
      {"middle click", {130, 40}, [] { Click(mbMiddle); }, {"Down M x1 (130,40) [Middle]", "Up M (130,40) []"}},
      {"double click", {180, 40}, [] { Click(mbLeft); Click(mbLeft); },
       {"Down L x1 (180,40) [Left]", "Up L (180,40) []", "Down L x2 (180,40) [Left]", "Up L (180,40) []"}},
      {"right double click", {230, 40}, [] { Click(mbRight); Click(mbRight); },
       {"Down R x1 (230,40) [Right]", "Up R (230,40) []", "Down R x2 (230,40) [Right]", "Up R (230,40) []"}},
      {"two buttons", {280, 40}, [] { Button(mbLeft, true); Button(mbRight, true); Button(mbRight, false); Button(mbLeft, false); },
       {"Down L x1 (280,40) [Left]", "Down R x1 (280,40) [Left Right]", "Up R (280,40) [Left]", "Up L (280,40) []"}},
      {"ctrl click", {30, 120}, [] { Key(VK_CONTROL, true); Click(mbLeft); Key(VK_CONTROL, false); },
       {"Down L x1 (30,120) [Ctrl Left]", "Up L (30,120) [Ctrl]"}},
      {"shift right click", {80, 120}, [] { Key(VK_SHIFT, true); Click(mbRight); Key(VK_SHIFT, false); },
       {"Down R x1 (80,120) [Shift Right]", "Up R (80,120) [Shift]"}},
  };
  for (const Row& R : Rows) {
    MoveTo(F.ToScreen(W, R.At));
    // Waits for the move itself to arrive, so that the presses can't be reported at the place of
    // the row before.
    const std::vector<InputEvent> Moved = Gather(F.B, [&](auto& E) {
      return !E.empty() && E.back().Kind == InputKind::MouseMove && E.back().Pos == R.At;
    }, W);
    Check(!Moved.empty() && Moved.back().Pos == R.At, std::string(R.Name) + ": a move to " + Str(R.At) + ":" +
                                                          Join(Lines(Moved, {InputKind::MouseMove})));
    Drain(F.B);
    R.Act();
    const auto Presses = [](auto& E) { return CountKinds(E, {InputKind::MouseDown, InputKind::MouseUp}); };
    // Stops as soon as enough presses and releases are there. With too few it waits out the
    // patience, and the comparison then prints what did come.
    const std::vector<InputEvent> Got = Gather(F.B, [&](auto& E) { return Presses(E) >= R.Want.size(); }, W);
    CheckSequence(Lines(Got, {InputKind::MouseDown, InputKind::MouseUp}), R.Want, R.Name);
  }
}

void TestLeave() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 200, 150));
  MoveTo(F.ToScreen(W, {50, 50}));
  // The window has to see the pointer inside first; without that there would be no leave to
  // report.
  Gather(F.B, [](auto& E) { return !E.empty(); }, W);
  // To the bare desktop: a move to where the pointer went, outside the client.
  MoveTo(TPoint{600, 500});
  // The target is client (500,400), but any place outside the 200 by 150 client is accepted.
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) {
    return !E.empty() && E.back().Kind == InputKind::MouseMove && !PtInRect(TRect{0, 0, 200, 150}, E.back().Pos);
  }, W);
  Check(!Got.empty() && !PtInRect(TRect{0, 0, 200, 150}, Got.back().Pos),
        "the leave reported as a move outside:" + Join(Lines(Got, {InputKind::MouseMove})));
}

void TestCapture() {
  Fixture F;
  const WindowId W = F.Open(Bounds(200, 200, 300, 200));
  const HWND H = Hwnd(F.B, W);
  // A held button keeps the moves and the release coming from outside the window.
  MoveTo(F.ToScreen(W, {50, 50}));
  Gather(F.B, [](auto& E) { return !E.empty(); }, W);
  Button(mbLeft, true);
  // The capture is taken when the backend handles the press, so the event has to be pumped before
  // GetCapture is asked.
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  Check(GetCapture() == H, "a press captures the mouse");
  MoveTo(F.ToScreen(W, {-30, -20}));
  std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return !E.empty() && E.back().Pos == TPoint{-30, -20}; }, W);
  // The whole line is compared, so the held button must be in the shift state as well as the
  // negative position.
  Check(!Got.empty() && Describe(Got.back()) == "Move (-30,-20) [Left]",
        "a move outside while held:" + Join(Lines(Got, {InputKind::MouseMove})));
  // Past the right and bottom edges of the 300 by 200 client, after the move past the left and top
  // ones.
  MoveTo(F.ToScreen(W, {420, 260}));
  Button(mbLeft, false);
  Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseUp}) > 0; }, W);
  CheckSequence(Lines(Got, {InputKind::MouseUp}), {"Up L (420,260) []"}, "the release outside");
  Check(GetCapture() == nullptr, "the release ends the capture");

  // The layer's capture, alone and together with a held button.
  F.B.CaptureMouse(W, true);
  // Asked without pumping, so the call itself must have set the capture.
  Check(GetCapture() == H, "CaptureMouse(true)");
  F.B.CaptureMouse(W, false);
  Check(GetCapture() == nullptr, "CaptureMouse(false)");
  MoveTo(F.ToScreen(W, {60, 60}));
  Button(mbLeft, true);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  // Two holders at once, the button and the layer. Letting go of one must leave the capture to the
  // other, and the last to go ends it.
  F.B.CaptureMouse(W, true);
  F.B.CaptureMouse(W, false);
  Check(GetCapture() == H, "the held button keeps its capture when the layer lets go");
  Button(mbLeft, false);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseUp}) > 0; }, W);
  Check(GetCapture() == nullptr, "and the release ends it");

  // Taken away by another window: the backend no longer counts it as its own, so its
  // release leaves the new holder alone.
  const WindowId Other = F.Open(Bounds(600, 200, 100, 100));
  MoveTo(F.ToScreen(W, {70, 70}));
  Button(mbLeft, true);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  F.B.CaptureMouse(W, true);
  ::SetCapture(Hwnd(F.B, Other));
  // The button is still down and the layer still counts as a holder from its own side; the call
  // must see that the system's capture has moved on.
  F.B.CaptureMouse(W, false);
  Check(GetCapture() == Hwnd(F.B, Other), "a capture lost to another window is not released by the loser");
  // Frees the button for the steps that follow; its events belong to no check and are dropped.
  Button(mbLeft, false);
  Drain(F.B);
  ::ReleaseCapture();

  // Cancelled by the system (a dialog appears).
  F.B.CaptureMouse(W, true);
  // SendMessage runs the window procedure before it returns, so no pumping is needed before the
  // check.
  SendMessageW(H, WM_CANCELMODE, 0, 0);
  Check(GetCapture() == nullptr, "WM_CANCELMODE ends the capture");
  F.B.CaptureMouse(W, false);
}

void TestClipCursor() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 400, 300));
  F.B.CaptureMouse(W, true);
  // In screen coordinates, unlike the points given to ToScreen.
  const TRect R{150, 160, 250, 230};
  F.B.ClipCursor(&R);
  RECT Got{};
  GetClipCursor(&Got);
  Check(TRect{Got.left, Got.top, Got.right, Got.bottom} == R, "GetClipCursor " + Str(TRect{Got.left, Got.top, Got.right, Got.bottom}));
  struct Row {
    TPoint To, Lands;
  };
  // Right and bottom exclusive.
  const Row Rows[] = {{{400, 400}, {249, 229}}, {{0, 0}, {150, 160}}, {{200, 10}, {200, 160}}, {{180, 200}, {180, 200}}};
  for (const Row& Rw : Rows) {
    MoveTo(Rw.To);
    // The result is ignored because the check after it asks the same and prints where the pointer
    // ended up.
    PumpUntil(F.B, [&] { return CursorPos() == Rw.Lands; });
    Check(CursorPos() == Rw.Lands, "a move to " + Str(Rw.To) + " lands at " + Str(CursorPos()) + ", expected " + Str(Rw.Lands));
  }
  F.B.ClipCursor(nullptr);
  GetClipCursor(&Got);
  // Without a confinement the system gives the whole desktop, which equals the primary screen when
  // there is a single monitor; the test presumes that.
  const TRect Screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  Check(TRect{Got.left, Got.top, Got.right, Got.bottom} == Screen, "released: the whole screen");
  MoveTo({600, 500});
  PumpUntil(F.B, [&] { return CursorPos() == TPoint{600, 500}; });
  Check(CursorPos() == TPoint{600, 500}, "released: the pointer goes anywhere, at " + Str(CursorPos()));
  F.B.CaptureMouse(W, false);
}

void TestCursor() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  MoveTo(F.ToScreen(W, {100, 100}));
  // The pointer must be known to be over the client before the shapes are set, as the checks below
  // expect them to show at once.
  Gather(F.B, [](auto& E) { return !E.empty(); }, W);
  struct Row {
    TCursor Shape;
    const wchar_t* Id;
    const char* Name;
  };
  const Row Rows[] = {
      {crSizeNWSE, IDC_SIZENWSE, "crSizeNWSE"}, {crSizeNESW, IDC_SIZENESW, "crSizeNESW"},
      {crSizeWE, IDC_SIZEWE, "crSizeWE"},       {crSizeNS, IDC_SIZENS, "crSizeNS"},
      {crSizeAll, IDC_SIZEALL, "crSizeAll"},    {crHandPoint, IDC_HAND, "crHandPoint"},
      {crArrow, IDC_ARROW, "crArrow"},          {crDefault, IDC_ARROW, "crDefault"},
  };
  for (const Row& R : Rows) {
    F.B.SetCursor(R.Shape);
    // The system's own cursors are shared, so loading one again gives the same handle and the
    // handles can be compared. There is no pumping in between: SetCursor has to act directly.
    Check(GetCursor() == LoadCursorW(nullptr, R.Id), std::string(R.Name) + " over the client");
  }
  // Set while the pointer is elsewhere: shown when it comes back (WM_SETCURSOR).
  MoveTo({900, 700});
  // Makes sure the pointer has left before the shape changes, so the check at the end rests on its
  // return.
  PumpUntil(F.B, [&] { return CursorPos() == TPoint{900, 700}; });
  F.B.SetCursor(crSizeAll);
  MoveTo(F.ToScreen(W, {150, 120}));
  // Waits for the arrival, by which time the window has been asked for its cursor.
  Gather(F.B, [](auto& E) { return !E.empty() && E.back().Pos == TPoint{150, 120}; }, W);
  Check(GetCursor() == LoadCursorW(nullptr, IDC_SIZEALL), "the shape comes back with the pointer");
  F.B.SetCursor(crDefault);
}

void TestKeys() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  Check(GetForegroundWindow() == Hwnd(F.B, W), "the shown form is active");
  struct Row {
    const char* Name;
    std::vector<WORD> Press;  // held in order, released in reverse
    std::vector<std::string> Want;
  };
  // The numbers are virtual key codes, which for letters and digits equal the character: 'A' is
  // 65. A modifier's own press already carries it and its own release no longer does.
  const Row Rows[] = {
      {"A", {'A'}, {"KeyDown 65 []", "KeyUp 65 []"}},
      {"7", {'7'}, {"KeyDown 55 []", "KeyUp 55 []"}},
      {"Return", {VK_RETURN}, {"KeyDown 13 []", "KeyUp 13 []"}},
      {"Escape", {VK_ESCAPE}, {"KeyDown 27 []", "KeyUp 27 []"}},
      {"Space", {VK_SPACE}, {"KeyDown 32 []", "KeyUp 32 []"}},
      {"Up", {VK_UP}, {"KeyDown 38 []", "KeyUp 38 []"}},
      {"Down", {VK_DOWN}, {"KeyDown 40 []", "KeyUp 40 []"}},
      {"Delete", {VK_DELETE}, {"KeyDown 46 []", "KeyUp 46 []"}},
      {"Shift+A", {VK_SHIFT, 'A'}, {"KeyDown 16 [Shift]", "KeyDown 65 [Shift]", "KeyUp 65 [Shift]", "KeyUp 16 []"}},
      {"Ctrl+Z", {VK_CONTROL, 'Z'}, {"KeyDown 17 [Ctrl]", "KeyDown 90 [Ctrl]", "KeyUp 90 [Ctrl]", "KeyUp 17 []"}},
  };
  for (const Row& R : Rows) {
    Drain(F.B);
    for (WORD K : R.Press) Key(K, true);
    // Reverse order keeps the modifier down around the whole press of the other key, so both of
    // that key's events carry it.
    for (auto It = R.Press.rbegin(); It != R.Press.rend(); ++It) Key(*It, false);
    const auto Keys = [](auto& E) { return CountKinds(E, {InputKind::KeyDown, InputKind::KeyUp}); };
    // No key may be left down at the end of a row, or its state would show in the next row's
    // events.
    const std::vector<InputEvent> Got = Gather(F.B, [&](auto& E) { return Keys(E) >= R.Want.size(); }, W);
    CheckSequence(Lines(Got, {InputKind::KeyDown, InputKind::KeyUp}), R.Want, R.Name);
  }
  // A key with a mouse button held carries the button too.
  MoveTo(F.ToScreen(W, {40, 40}));
  Button(mbLeft, true);
  Key(VK_ESCAPE, true);
  Key(VK_ESCAPE, false);
  Button(mbLeft, false);
  // The move and the press are still in the queue at this point; Lines drops them, so just the two
  // key events are compared.
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::KeyUp}) > 0; }, W);
  CheckSequence(Lines(Got, {InputKind::KeyDown, InputKind::KeyUp}), {"KeyDown 27 [Left]", "KeyUp 27 [Left]"},
                "Escape during a drag");
}

void TestSystemResize() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  const HWND H = Hwnd(F.B, W);
  RECT Fr{};
  // This is the frame with its borders. They keep their size, so the same differences apply to the
  // client: 300 + 40 = 340 wide, 200 + 30 = 230 high, and left at 105.
  GetWindowRect(H, &Fr);
  // As the user's drag of the frame ends: the frame 40 wider, 30 taller, 5 to the right.
  SetWindowPos(H, nullptr, Fr.left + 5, Fr.top, Fr.right - Fr.left + 40, Fr.bottom - Fr.top + 30,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Waits for both kinds, as one of them alone would leave the other's check to chance.
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) {
    return CountKinds(E, {InputKind::Resized}) > 0 && CountKinds(E, {InputKind::Moved}) > 0;
  }, W);
  std::vector<std::string> Changes = Lines(Got, {InputKind::Resized, InputKind::Moved});
  // The order of the two events isn't part of the test; sorting puts Moved before Resized either
  // way.
  std::sort(Changes.begin(), Changes.end());
  CheckSequence(Changes, {"Moved (105,100)", "Resized 340x230"}, "a resize and move by the system");
  Check(F.B.ClientScreenRect(W) == Bounds(105, 100, 340, 230), "ClientScreenRect " + Str(F.B.ClientScreenRect(W)));
  const PixelBuffer Buf = F.B.Buffer(W);
  Check(Buf.Width == 340 && Buf.Height == 230, "the buffer follows");
}

void TestClose() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  const HWND H = Hwnd(F.B, W);
  // Posted, so it passes through the queue that WaitEvent pumps. Both routes to a close are tried
  // on the same window, which works because a request by itself destroys nothing.
  PostMessageW(H, WM_CLOSE, 0, 0);
  std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::CloseRequest}) > 0; }, W);
  Check(CountKinds(Got, {InputKind::CloseRequest}) == 1, "WM_CLOSE is a CloseRequest");
  Check(IsWindow(H) && IsWindowVisible(H), "the window stays until the layer destroys it");
  // The frame's close box and Alt+F4 come as the system command.
  PostMessageW(H, WM_SYSCOMMAND, SC_CLOSE, 0);
  Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::CloseRequest}) > 0; }, W);
  Check(CountKinds(Got, {InputKind::CloseRequest}) == 1, "SC_CLOSE is a CloseRequest");
  F.B.DestroyWindow(W);
  // The window is gone already; clearing the list keeps the fixture from destroying it a second
  // time.
  F.Opened.clear();
  Check(!IsWindow(H), "DestroyWindow destroys it");
  // The old id must give null answers here, since callers may still hold it.
  Check(F.B.NativeHandle(W) == nullptr && F.B.Buffer(W).Data == nullptr, "and forgets it");
}

void TestOwnerTakesPopup() {
  Fixture F;
  const WindowId Form = F.Open(Bounds(100, 100, 300, 200));
  const WindowId Menu = F.Open(Bounds(150, 150, 80, 60), WindowKind::PopupMenu, Form);
  // Kept from before the owner is destroyed, as the backend gives null for the popup afterwards.
  const HWND MenuHandle = Hwnd(F.B, Menu);
  // A click on the menu reaches it and leaves the form active.
  MoveTo(F.ToScreen(Menu, {20, 20}));
  Click(mbLeft);
  // Filtered by the popup's id, so a click that went to the form beneath would time out and fail.
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseUp}) > 0; }, Menu);
  CheckSequence(Lines(Got, {InputKind::MouseDown, InputKind::MouseUp}), {"Down L x1 (20,20) [Left]", "Up L (20,20) []"},
                "a click on the popup");
  Check(GetForegroundWindow() == Hwnd(F.B, Form), "the form stays active");
  // The system destroys owned windows with their owner; the backend then knows the
  // popup as gone.
  F.B.DestroyWindow(Form);
  Check(!IsWindow(MenuHandle), "the popup went with its owner");
  Check(F.B.NativeHandle(Menu) == nullptr && F.B.Buffer(Menu).Data == nullptr, "the backend knows");
  // The popup's id is already unknown to the backend at this point, so this also covers a late
  // destroy by its holder.
  F.B.DestroyWindow(Menu);
  F.Opened.clear();
}

void TestFocusLost() {
  Fixture F;
  const WindowId A = F.Open(Bounds(100, 100, 200, 150));
  const WindowId Bw = F.Open(Bounds(400, 100, 200, 150));
  // Opening the second window took the activation, so the first has to get it back before it can
  // lose it under observation.
  SetForegroundWindow(Hwnd(F.B, A));
  PumpUntil(F.B, [&] { return GetForegroundWindow() == Hwnd(F.B, A); });
  // Drops the notices from those earlier changes; one left over would be counted as the one
  // expected below.
  Drain(F.B);
  SetForegroundWindow(Hwnd(F.B, Bw));
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::FocusLost}) > 0; }, A);
  Check(CountKinds(Got, {InputKind::FocusLost}) == 1, "FocusLost when another window is activated");
}

void TestWake() {
  Fixture F;
  F.Open(Bounds(100, 100, 200, 150));
  InputEvent E;
  // Relies on Open having emptied the queue.
  Check(!F.B.WaitEvent(E, 0), "nothing waiting: WaitEvent(0) is false");
  Check(!F.B.WaitEvent(E, 30), "nothing coming: WaitEvent(30) is false");
  F.B.Wake();
  F.B.Wake();
  F.B.Wake();
  // A timeout of -1 waits without limit. It returns here because the three calls before it have
  // left a wake-up pending.
  Check(F.B.WaitEvent(E, -1) && E.Kind == InputKind::Wake, "Wake() wakes the wait");
  Check(!F.B.WaitEvent(E, 0), "many calls, one Wake event");
  // From another thread while the wait blocks without limit.
  std::thread Waker([&] { F.B.Wake(); });
  // The outcome is kept and checked after the join, so the thread has finished with the fixture
  // first.
  const bool Woken = F.B.WaitEvent(E, -1) && E.Kind == InputKind::Wake;
  Waker.join();
  Check(Woken, "Wake() from another thread");
  Check(F.B.NowMs() >= 1, "a running clock");
}

struct Test {
  const char* Name;
  void (*Run)();
};

// Run in this order. The names are what --only searches by substring, so "cursor" runs both
// clip_cursor and cursor.
const Test kTests[] = {
    {"geometry", TestGeometry},       {"present", TestPresent},   {"mouse", TestMouse},
    {"leave", TestLeave},             {"capture", TestCapture},   {"clip_cursor", TestClipCursor},
    {"cursor", TestCursor},           {"keys", TestKeys},         {"system_resize", TestSystemResize},
    {"close", TestClose},             {"owner_takes_popup", TestOwnerTakesPopup},
    {"focus_lost", TestFocusLost},    {"wake", TestWake},
};

// ---------------------------------------------------------------------------------
// Serve: one window for the X-side test (win32_x11_test.py), which drives it with the
// real X pointer and keyboard. Every event is printed as one line ("event " + Describe);
// keys act: 1..6 set the pointer shapes NWSE, NESW, WE, NS, SizeAll, default; C
// confines the pointer to the client's middle (client (100,50)-(300,150)), U releases
// it. A close request prints "close" and ends the program with status 0.

int Serve() {
  Win32Backend B;
  WindowParams P;
  P.Title = "Win32Serve ドラッグ";
  P.ClientScreenRect = Bounds(200, 150, 400, 200);
  const WindowId W = B.CreateWindow(P);
  PixelBuffer Buf = B.Buffer(W);
  const TRect All{0, 0, Buf.Width, Buf.Height};
  Fill(Buf, All, 0x2050C0);
  Fill(Buf, Bounds(100, 50, 200, 100), 0xFFFFFF);
  B.ShowWindow(W, true);
  B.Present(W, &All, 1);
  // Read once, before any input, and used below for the confinement as well; a later move of the
  // window doesn't shift it.
  const TRect Client = B.ClientScreenRect(W);
  std::printf("ready %d %d %d %d\n", Client.Left, Client.Top, Client.Width(), Client.Height());
  // Output to a pipe is buffered, so each line is flushed; the reader would otherwise wait for a
  // line that is still held here.
  std::fflush(stdout);
  InputEvent E;
  while (B.WaitEvent(E, -1)) {
    if (E.Window != W) continue;
    std::printf("event %s\n", Describe(E).c_str());
    std::fflush(stdout);
    // The pixels drawn at the start are shown again and not redrawn.
    if (E.Kind == InputKind::Expose) {
      Buf = B.Buffer(W);
      B.Present(W, &All, 1);
    }
    if (E.Kind == InputKind::CloseRequest) {
      std::printf("close\n");
      std::fflush(stdout);
      B.DestroyWindow(W);
      return 0;
    }
    // Releases are printed but don't act, so a key takes effect once when pressed.
    if (E.Kind != InputKind::KeyDown) continue;
    static const TCursor Shapes[] = {crSizeNWSE, crSizeNESW, crSizeWE, crSizeNS, crSizeAll, crDefault};
    // The digit picks by its distance from '1': '3' gives index 2, the WE shape.
    if (E.Key >= '1' && E.Key <= '6') B.SetCursor(Shapes[E.Key - '1']);
    // In screen coordinates: with the client at (200,150) this is (300,200) to (500,300), the
    // white area filled above.
    const TRect Middle = Bounds(Client.Left + 100, Client.Top + 50, 200, 100);
    if (E.Key == 'C') B.ClipCursor(&Middle);
    if (E.Key == 'U') B.ClipCursor(nullptr);
  }
  // Reached when the wait ends without an event; a close request is the one way to status 0.
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in "\n" alone, as the line-reading tests on the other side expect.
  _setmode(_fileno(stdout), _O_BINARY);
  const char* Only = nullptr;
  for (int I = 1; I < argc; ++I) {
    // Takes effect as soon as it is met, so no test runs and later arguments aren't read.
    if (std::strcmp(argv[I], "--serve") == 0) return Serve();
    // A last argument of --only without a name is ignored, and the whole table runs.
    if (std::strcmp(argv[I], "--only") == 0 && I + 1 < argc) Only = argv[++I];
  }
  int Passed = 0, Failed = 0;
  for (const Test& T : kTests) {
    if (Only && !std::strstr(T.Name, Only)) continue;
    // The count runs through the whole program, so a test passes when it is unchanged at the end
    // of that test.
    const int Before = GFailedChecks;
    const ULONGLONG Start = GetTickCount64();
    try {
      T.Run();
    } catch (const std::exception& E) {
      // An exception counts as one failed check, and the next test still runs; the fixture has
      // been torn down on the way out.
      Check(false, std::string("exception: ") + E.what());
    }
    const bool Ok = GFailedChecks == Before;
    std::printf("%s %s (%.1fs)\n", Ok ? "ok  " : "FAIL", T.Name, static_cast<double>(GetTickCount64() - Start) / 1000);
    std::fflush(stdout);
    (Ok ? Passed : Failed) += 1;
  }
  std::printf("%d passed, %d failed\n", Passed, Failed);
  // A run in which nothing passed gives 1, so an --only name that matches no test can't look like
  // success.
  return Failed == 0 && Passed > 0 ? 0 : 1;
}
