// What the Win32 backend's tests share: a small runner (named tests, checks that
// record failures), events as one line each, pumping the backend until something
// holds, input injected with SendInput (the system's own input entry, as a real mouse
// and keyboard feed it), pixels read back from the screen, and a fixture of shown
// windows.
//
// Waits are bounded (kPatienceMs) so that a missing event fails a test instead of
// hanging it; nothing is asserted about how long anything takes.
#pragma once

#include "platform/backends/win32/Win32Backend.h"

#include <windows.h>
#undef CreateWindow

#include <functional>
#include <initializer_list>
#include <source_location>
#include <string>
#include <vector>

namespace win32test {

using namespace platform;

// --- the runner ---
// Registered at start-up, run in the order of registration (the files' order in the
// build, then their order within a file).
struct RegisterTest {
  RegisterTest(const char* Name, void (*Run)());
};
void Check(bool Ok, const std::string& What, std::source_location L = std::source_location::current());
void CheckSequence(const std::vector<std::string>& Got, const std::vector<std::string>& Want, const std::string& What,
                   std::source_location L = std::source_location::current());

// --- text ---
std::string Str(const TRect& R);
std::string Str(TPoint P);
std::string Str(TShiftState S);
// An event as one line ("Down L x2 (180,40) [Left]"), so that a whole sequence
// compares and prints at once.
std::string Describe(const InputEvent& E);
std::string Join(const std::vector<std::string>& Lines);
std::string Hex(uint32_t V);

// --- pumping the backend ---
inline constexpr uint64_t kPatienceMs = 5000;
// Pumps until Done(events so far) holds or the patience runs out; the events that
// came, of Window (any when kNoWindow).
std::vector<InputEvent> Gather(Backend& B, const std::function<bool(const std::vector<InputEvent>&)>& Done,
                               WindowId Window = kNoWindow);
// What comes within a short while, for checks that nothing comes: long enough for the
// system's own answers to a call (they are mostly sent before it returns).
std::vector<InputEvent> Settle(Backend& B, WindowId Window);
// Everything already waiting, handed out and dropped.
void Drain(Backend& B);
// Pumps until Cond holds (state the system keeps, not an event), within the patience.
bool PumpUntil(Backend& B, const std::function<bool()>& Cond);
std::vector<std::string> Lines(const std::vector<InputEvent>& Events, std::initializer_list<InputKind> Kinds);
size_t CountKinds(const std::vector<InputEvent>& Events, std::initializer_list<InputKind> Kinds);

// --- the system's input entry ---
void MoveTo(TPoint Screen);
void Button(TMouseButton B, bool Down);
void Click(TMouseButton B);
void Key(WORD Vk, bool Down);
TPoint CursorPos();

// --- pixels ---
// 0x00RRGGBB of a screen pixel, as the buffer holds it.
uint32_t ScreenPixel(TPoint P);
void Fill(const PixelBuffer& Buf, const TRect& R, uint32_t Rgb);

inline HWND Hwnd(const Win32Backend& B, WindowId W) { return static_cast<HWND>(B.NativeHandle(W)); }

// Shown windows with their first pixels on the screen, a form active; all destroyed
// (and the pointer released) at the end.
struct Fixture {
  Win32Backend B;
  std::vector<WindowId> Opened;

  ~Fixture();
  WindowId Open(const TRect& R, WindowKind Kind = WindowKind::Normal, WindowId Owner = kNoWindow,
                bool Resizable = true);
  TPoint ToScreen(WindowId W, TPoint P) const;
};

// --- the X-side test's window (Win32Serve.cpp) ---
int Serve();

}  // namespace win32test
