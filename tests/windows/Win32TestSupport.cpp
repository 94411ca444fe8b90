// The Win32 backend's test program: every registered test in one process (a Windows
// program's first window costs about a second under Wine), one line a test and
// "N passed, N failed"; exits 0 only when all passed. `--only NAME` runs the tests whose
// name contains NAME; `--serve` opens one window for win32_x11_test.py (Win32Serve.cpp).
#include "Win32TestSupport.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace win32test {

namespace {

struct TestCase {
  const char* Name;
  void (*Run)();
};

std::vector<TestCase>& Registry() {
  static std::vector<TestCase> Tests;
  return Tests;
}

int GFailedChecks = 0;

}  // namespace

RegisterTest::RegisterTest(const char* Name, void (*Run)()) { Registry().push_back(TestCase{Name, Run}); }

void Check(bool Ok, const std::string& What, std::source_location L) {
  if (Ok) return;
  ++GFailedChecks;
  const char* File = L.file_name();
  for (const char* C = File; *C; ++C)
    if (*C == '/' || *C == '\\') File = C + 1;
  std::printf("    %s:%u: %s\n", File, static_cast<unsigned>(L.line()), What.c_str());
}

std::string Str(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

std::string Str(TPoint P) { return "(" + std::to_string(P.X) + "," + std::to_string(P.Y) + ")"; }

std::string Str(TShiftState S) {
  static const std::pair<TShiftStateItem, const char*> Names[] = {
      {ssShift, "Shift"}, {ssCtrl, "Ctrl"}, {ssAlt, "Alt"}, {ssLeft, "Left"}, {ssRight, "Right"}, {ssMiddle, "Middle"}};
  std::string Out = "[";
  for (auto [I, N] : Names) {
    if (!S.Contains(I)) continue;
    if (Out.size() > 1) Out += " ";
    Out += N;
  }
  return Out + "]";
}

const char* ButtonName(TMouseButton B) { return B == mbLeft ? "L" : B == mbRight ? "R" : "M"; }

// An event as one line, so that a whole sequence compares and prints at once.
std::string Describe(const InputEvent& E) {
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
    case InputKind::CaptureLost: return "CaptureLost";
    case InputKind::Wake: return "Wake";
  }
  return "?";
}

std::string Join(const std::vector<std::string>& Lines) {
  std::string Out;
  for (const std::string& L : Lines) Out += "\n      " + L;
  return Out.empty() ? " (none)" : Out;
}

void CheckSequence(const std::vector<std::string>& Got, const std::vector<std::string>& Want, const std::string& What,
                   std::source_location L) {
  Check(Got == Want, What + ": got" + Join(Got) + "\n    expected" + Join(Want), L);
}

// ---------------------------------------------------------------------------------
// Driving the backend and the system

// Pumps the backend until Done(events so far) holds or the patience runs out; the
// events that came, of Window (any when kNoWindow).
std::vector<InputEvent> Gather(Backend& B, const std::function<bool(const std::vector<InputEvent>&)>& Done,
                               WindowId Window) {
  std::vector<InputEvent> Got;
  const uint64_t Until = B.NowMs() + kPatienceMs;
  while (!Done(Got) && B.NowMs() < Until) {
    InputEvent E;
    if (B.WaitEvent(E, 20) && (Window == kNoWindow || E.Window == Window)) Got.push_back(E);
  }
  return Got;
}

// What comes within a short while, for checks that nothing comes: long enough for
// the system's own answers to a call (they are mostly sent before it returns).
std::vector<InputEvent> Settle(Backend& B, WindowId Window) {
  std::vector<InputEvent> Got;
  const uint64_t Until = B.NowMs() + 300;
  InputEvent E;
  while (B.NowMs() < Until)
    if (B.WaitEvent(E, 20) && E.Window == Window) Got.push_back(E);
  return Got;
}

// Everything already waiting, handed out and dropped.
void Drain(Backend& B) {
  InputEvent E;
  while (B.WaitEvent(E, 0)) {
  }
}

// Pumps until Cond holds (state the system keeps, not an event), within the patience.
bool PumpUntil(Backend& B, const std::function<bool()>& Cond) {
  const uint64_t Until = B.NowMs() + kPatienceMs;
  InputEvent E;
  while (!Cond()) {
    if (B.NowMs() >= Until) return false;
    B.WaitEvent(E, 20);
  }
  return true;
}

std::vector<std::string> Lines(const std::vector<InputEvent>& Events, std::initializer_list<InputKind> Kinds) {
  std::vector<std::string> Out;
  for (const InputEvent& E : Events)
    if (std::find(Kinds.begin(), Kinds.end(), E.Kind) != Kinds.end()) Out.push_back(Describe(E));
  return Out;
}

size_t CountKinds(const std::vector<InputEvent>& Events, std::initializer_list<InputKind> Kinds) {
  return Lines(Events, Kinds).size();
}

namespace {
void Send(INPUT I) { SendInput(1, &I, sizeof(INPUT)); }
}  // namespace

// Absolute coordinates are 0..65535 across the primary screen; this rounds up so
// that the system's truncation lands on the pixel asked for.
void MoveTo(TPoint Screen) {
  const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
  INPUT I{};
  I.type = INPUT_MOUSE;
  I.mi.dx = static_cast<LONG>((int64_t{Screen.X} * 65536 + W - 1) / W);
  I.mi.dy = static_cast<LONG>((int64_t{Screen.Y} * 65536 + H - 1) / H);
  I.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  Send(I);
}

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

void Click(TMouseButton B) {
  Button(B, true);
  Button(B, false);
}

void Key(WORD Vk, bool Down) {
  INPUT I{};
  I.type = INPUT_KEYBOARD;
  I.ki.wVk = Vk;
  I.ki.wScan = static_cast<WORD>(MapVirtualKeyW(Vk, MAPVK_VK_TO_VSC));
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
  HDC DC = GetDC(nullptr);
  const COLORREF C = GetPixel(DC, P.X, P.Y);
  ReleaseDC(nullptr, DC);
  // COLORREF is 0x00BBGGRR; the buffer's pixels are 0x00RRGGBB.
  return (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
}

void Fill(const PixelBuffer& Buf, const TRect& R, uint32_t Rgb) {
  for (int32_t Y = std::max(0, R.Top); Y < std::min(Buf.Height, R.Bottom); ++Y) {
    auto* Row = reinterpret_cast<uint32_t*>(Buf.Data + static_cast<size_t>(Y) * static_cast<size_t>(Buf.Stride));
    for (int32_t X = std::max(0, R.Left); X < std::min(Buf.Width, R.Right); ++X) Row[X] = Rgb;
  }
}

std::string Hex(uint32_t V) {
  char S[16];
  std::snprintf(S, sizeof S, "%06x", static_cast<unsigned>(V));
  return S;
}

Fixture::~Fixture() {
  ::ClipCursor(nullptr);
  for (WindowId W : Opened) B.DestroyWindow(W);
}

WindowId Fixture::Open(const TRect& R, WindowKind Kind, WindowId Owner, bool Resizable) {
  WindowParams P;
  P.Kind = Kind;
  P.Title = "Win32BackendTest";
  P.ClientScreenRect = R;
  P.Resizable = Resizable;
  P.Owner = Owner;
  const WindowId W = B.CreateWindow(P);
  Opened.push_back(W);
  const PixelBuffer Buf = B.Buffer(W);
  Fill(Buf, TRect{0, 0, Buf.Width, Buf.Height}, 0xF0F0F0);
  B.ShowWindow(W, true);
  const TRect All{0, 0, Buf.Width, Buf.Height};
  B.Present(W, &All, 1);
  if (Kind == WindowKind::Normal) PumpUntil(B, [&] { return GetForegroundWindow() == Hwnd(B, W); });
  Drain(B);
  return W;
}

TPoint Fixture::ToScreen(WindowId W, TPoint P) const {
  const TRect R = B.ClientScreenRect(W);
  return TPoint{R.Left + P.X, R.Top + P.Y};
}

}  // namespace win32test

using namespace win32test;

int main(int argc, char** argv) {
  // Lines end in "\n" alone, as the line-reading tests on the other side expect.
  _setmode(_fileno(stdout), _O_BINARY);
  const char* Only = nullptr;
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--serve") == 0) return win32test::Serve();
    if (std::strcmp(argv[I], "--only") == 0 && I + 1 < argc) Only = argv[++I];
  }
  int Passed = 0, Failed = 0;
  for (const TestCase& T : Registry()) {
    if (Only && !std::strstr(T.Name, Only)) continue;
    const int Before = GFailedChecks;
    const ULONGLONG Start = GetTickCount64();
    try {
      T.Run();
    } catch (const std::exception& E) {
      Check(false, std::string("exception: ") + E.what());
    }
    const bool Ok = GFailedChecks == Before;
    std::printf("%s %s (%.1fs)\n", Ok ? "ok  " : "FAIL", T.Name, static_cast<double>(GetTickCount64() - Start) / 1000);
    std::fflush(stdout);
    (Ok ? Passed : Failed) += 1;
  }
  std::printf("%d passed, %d failed\n", Passed, Failed);
  return Failed == 0 && Passed > 0 ? 0 : 1;
}

