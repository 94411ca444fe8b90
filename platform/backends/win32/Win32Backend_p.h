// The Win32 backend's internals, shared by its files (Win32Backend.cpp: windows, the
// buffer and the present; Win32Input.cpp: window messages into input events;
// Win32Pointer.cpp: pointer shapes, confinement and capture; Win32Wait.cpp: waiting
// and waking).
#pragma once

// The target defines UNICODE, NOMINMAX and WIN32_LEAN_AND_MEAN. The layer's headers come
// first: <windows.h> defines macros (VK_RETURN, GetRValue, ...) with the names of
// things they declare.
#include "platform/backends/win32/Win32Backend.h"

#include <windows.h>
// Backend's method, not the system's macro.
#undef CreateWindow

#include <atomic>
#include <deque>
#include <map>
#include <memory>

namespace platform {

inline constexpr wchar_t kFormClass[] = L"DragResizeForm";
inline constexpr wchar_t kPopupClass[] = L"DragResizePopup";
inline constexpr wchar_t kWakeClass[] = L"DragResizeWake";
inline constexpr UINT kWakeMessage = WM_APP + 1;

// The system shape for a layer cursor.
HCURSOR CursorHandle(TCursor Cursor);
// Where the window's client area lies on the screen now.
TRect ClientOnScreen(HWND H);

struct Win32Backend::Impl {
  struct Window {
    Impl* Owner = nullptr;
    WindowId Id = kNoWindow;
    HWND Handle = nullptr;   // null once the system destroyed the window
    WindowParams Params;
    DWORD Style = 0, ExStyle = 0;
    TRect Last;              // the client area as the layer last heard of it
    HDC MemDC = nullptr;     // holds the section for BitBlt
    HBITMAP Section = nullptr;
    HGDIOBJ OldBitmap = nullptr;
    void* Bits = nullptr;
    int32_t SectionWidth = 0, SectionHeight = 0;
    bool Applying = false;   // our own SetWindowPos: its WM_SIZE and WM_MOVE are not news
    bool Tracking = false;   // TrackMouseEvent will post the leave
    bool Dying = false;      // being destroyed: nothing more is reported
  };

  HINSTANCE Instance = GetModuleHandleW(nullptr);
  std::map<WindowId, std::unique_ptr<Window>> Windows;
  std::deque<InputEvent> Queue;
  HWND WakeWindow = nullptr;
  std::atomic<bool> WakePending{false};
  TCursor Cursor = crDefault;
  WindowId NextId = 1;
  // Who holds the system's capture for what: the layer asked (CaptureMouse), or a
  // button went down in the window. Released when neither wants it any more.
  WindowId LayerCapture = kNoWindow;
  WindowId ButtonCapture = kNoWindow;
  bool ChangingCapture = false;  // our own SetCapture/ReleaseCapture: no loss to report
  bool Clipped = false;

  Window* Find(WindowId Id) const {
    auto It = Windows.find(Id);
    return It == Windows.end() ? nullptr : It->second.get();
  }
  // A window whose native one still exists (the system destroys owned windows with
  // their owner).
  Window* Live(WindowId Id) const {
    Window* W = Find(Id);
    return W && W->Handle ? W : nullptr;
  }
  Window* FindHandle(HWND H) const {
    for (auto& [Id, W] : Windows)
      if (W->Handle == H) return W.get();
    return nullptr;
  }

  void Push(const InputEvent& E) { Queue.push_back(E); }
  // A later value replaces an earlier one still waiting (a drag of the frame sends many).
  void PushLatest(const InputEvent& E) {
    if (!Queue.empty() && Queue.back().Kind == E.Kind && Queue.back().Window == E.Window)
      Queue.back() = E;
    else
      Queue.push_back(E);
  }

  // --- Win32Backend.cpp ---
  static void RegisterClasses(HINSTANCE Instance);
  void FreeSection(Window& W);
  bool MakeSection(Window& W, int32_t Width, int32_t Height);
  void Place(Window& W, const TRect& R);

  // --- Win32Input.cpp ---
  static LRESULT CALLBACK FormProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP);
  LRESULT Handle(Window& W, UINT Msg, WPARAM WP, LPARAM LP);
  void NoteSize(Window& W, int32_t Width, int32_t Height);
  void NoteOrigin(Window& W, TPoint P);
  void QueueMouse(Window& W, InputKind Kind, TMouseButton Button, int32_t Clicks, WPARAM WP, LPARAM LP);
  void ButtonDown(Window& W, TMouseButton Button, int32_t Clicks, WPARAM WP, LPARAM LP);
  void ButtonUp(Window& W, TMouseButton Button, WPARAM WP, LPARAM LP);
  void MouseLeft(Window& W);
  void QueueKey(Window& W, InputKind Kind, WPARAM Key);
  void CaptureLost(Window& W);
  void Paint(Window& W);

  // --- Win32Pointer.cpp ---
  void SetSystemCapture(HWND H);

  // --- Win32Wait.cpp ---
  static LRESULT CALLBACK WakeProc(HWND H, UINT Msg, WPARAM WP, LPARAM LP);
};

}  // namespace platform
