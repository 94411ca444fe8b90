// The Win32 backend's windows: geometry and styles, pixels on the screen, resizes by
// the system, the close request, owned popups, focus and wake-ups.
#include <algorithm>
#include <thread>

#include "Win32TestSupport.h"

namespace win32test {
namespace {

// Table-driven: a window is created from each row, its client area compared both through the
// backend and through the system's own calls, its style bits checked, then moved by the backend
// and checked again. Rectangles are client areas in screen coordinates, so the frame lies outside
// them.
void TestGeometry() {
  struct Row {
    const char* Name;
    WindowKind Kind;
    bool Resizable, MinimizeBox, MaximizeBox, CloseBox;
    TRect Client, MovedTo;
  };
  // Bounds takes left, top, width and height. MovedTo grows some windows and shrinks others, down
  // to 3x2 for a framed window and 1x1 for the popup, so that a minimum size imposed on the way
  // would show as a mismatch.
  const Row Rows[] = {
      {"sizeable", WindowKind::Normal, true, true, true, true, Bounds(100, 120, 320, 240), Bounds(140, 90, 400, 300)},
      {"the demo's form", WindowKind::Normal, true, true, true, true, Bounds(328, 306, 623, 411), Bounds(0, 30, 623, 411)},
      {"fixed, no maximise", WindowKind::Normal, false, true, false, true, Bounds(37, 51, 300, 200), Bounds(60, 70, 250, 90)},
      {"no system menu", WindowKind::Normal, true, false, false, false, Bounds(500, 400, 200, 100), Bounds(500, 400, 210, 110)},
      {"small", WindowKind::Normal, true, true, true, true, Bounds(300, 300, 12, 10), Bounds(310, 300, 3, 2)},
      {"popup menu", WindowKind::PopupMenu, false, false, false, false, Bounds(400, 300, 120, 80), Bounds(405, 310, 1, 1)},
  };
  Fixture F;
  // Opened first, so it stands first in Opened and the fixture destroys it before the popup it
  // owns; the later DestroyWindow then gets an id whose window is already gone, the case
  // TestOwnerTakesPopup goes through by hand.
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
    // The windows of the earlier rows are still open and may hold the activation. The owner must
    // be in the foreground before the popup is shown, or the check that the popup leaves the
    // activation alone would prove nothing.
    if (R.Kind == WindowKind::PopupMenu) {
      SetForegroundWindow(Hwnd(F.B, Owner));
      PumpUntil(F.B, [&] { return GetForegroundWindow() == Hwnd(F.B, Owner); });
    }
    const WindowId W = F.B.CreateWindow(P);
    // Created directly because Fixture::Open has no parameters for the boxes; entering the id in
    // Opened hands the window to the fixture for destruction.
    F.Opened.push_back(W);
    F.B.ShowWindow(W, true);
    // Drops the events that showing the window caused, so that they are not taken for an echo of
    // the move below.
    Drain(F.B);
    const HWND H = Hwnd(F.B, W);
    RECT C{};
    // A client rectangle starts at 0,0, so its right and bottom are the width and height; the
    // position comes from mapping the client's origin to the screen.
    GetClientRect(H, &C);
    POINT O{0, 0};
    ClientToScreen(H, &O);
    Check(F.B.ClientScreenRect(W) == R.Client, Name + "client " + Str(F.B.ClientScreenRect(W)) + ", asked " + Str(R.Client));
    Check(Bounds(O.x, O.y, C.right, C.bottom) == R.Client, Name + "the system's client " + Str(Bounds(O.x, O.y, C.right, C.bottom)));
    const PixelBuffer Buf = F.B.Buffer(W);
    // Four bytes a pixel and no padding between rows: a client 320 wide needs a stride of 1280.
    Check(Buf.Width == R.Client.Width() && Buf.Height == R.Client.Height() && Buf.Stride == 4 * Buf.Width,
          Name + "buffer " + std::to_string(Buf.Width) + "x" + std::to_string(Buf.Height) + " stride " +
              std::to_string(Buf.Stride));

    const LONG_PTR Style = GetWindowLongPtrW(H, GWL_STYLE), Ex = GetWindowLongPtrW(H, GWL_EXSTYLE);
    if (R.Kind == WindowKind::PopupMenu) {
      // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; the negated test passes only
      // when both are clear, so a thin border alone would fail it too.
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

    // The backend's answer, the buffer and the event queue are all checked after this one call; a
    // move the layer asked for itself must not come back as Resized or Moved.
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


// Tells the buffer and the screen apart by colour: the buffer is filled with one colour while the
// screen still shows another, so a pixel read back reveals whether a Present or a repaint copied
// it. The steps build on each other's colours and must keep their order.
void TestPresent() {
  Fixture F;
  const TRect Client = Bounds(300, 200, 200, 150);
  const WindowId W = F.Open(Client);
  const TRect All{0, 0, 200, 150};
  constexpr uint32_t A = 0x204080, Bc = 0xC06010;
  // Polls the screen while pumping the backend, and gives up after kPatienceMs. Events that arrive
  // during the polling are consumed and lost to later checks.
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
  // Right and bottom are exclusive: 10+50 and 10+30 make (59,39) the last pixel inside the first
  // rectangle, and 120+40 and 100+20 make (159,119) the last inside the second.
  const TRect Parts[] = {Bounds(10, 10, 50, 30), Bounds(120, 100, 40, 20)};
  F.B.Present(W, Parts, 2);
  Check(Shows({10, 10}, Bc) && Shows({59, 39}, Bc) && Shows({120, 100}, Bc) && Shows({159, 119}, Bc),
        "the presented rectangles show the new pixels");
  // (9,10) and (60,39) lie one pixel left and right of the first rectangle, (160,119) one pixel
  // right of the second, and (100,80) between the two. These are read once without polling, since
  // A is already on the screen and the new pixels have been seen to arrive.
  for (TPoint Outside : {TPoint{9, 10}, TPoint{60, 39}, TPoint{100, 80}, TPoint{160, 119}})
    Check(ScreenPixel(F.ToScreen(W, Outside)) == A, "outside the rectangles at " + Str(Outside) + ": " +
                                                        Hex(ScreenPixel(F.ToScreen(W, Outside))));

  // The system's own repaint comes from the section, with no Expose for the layer.
  Drain(F.B);
  // RDW_UPDATENOW has the paint message handled before the call returns. At (100,80) the screen
  // still holds A and the buffer Bc, so a change to Bc can only come from the buffer.
  RedrawWindow(Hwnd(F.B, W), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Check(Shows({100, 80}, Bc), "a repaint by the system shows the buffer");
  const std::vector<InputEvent> After = Settle(F.B, W);
  Check(CountKinds(After, {InputKind::Expose}) == 0, "no Expose while the buffer holds the window's pixels");

  // Resized: a buffer of the new size; until then the system's repaint asks the layer.
  F.B.SetClientScreenRect(W, Bounds(300, 200, 260, 170));
  // Buffer has not been called since the resize, so the pixels at hand are still those of the
  // 200x150 client.
  RedrawWindow(Hwnd(F.B, W), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::vector<InputEvent> Exposed = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::Expose}) > 0; }, W);
  // Gather stops at the first Expose, so the count is 1 when it came and 0 when the patience ran
  // out.
  Check(CountKinds(Exposed, {InputKind::Expose}) == 1, "an Expose when the buffer no longer fits the window");
  // Fetched again because the earlier Buf still describes 200x150; Fill clips to the buffer's
  // size, so drawing Corner, which starts at x 250, through it would write nothing.
  Buf = F.B.Buffer(W);
  Check(Buf.Width == 260 && Buf.Height == 170 && Buf.Stride == 260 * 4, "a buffer of the new size");
  const TRect Corner = Bounds(250, 160, 10, 10);
  Fill(Buf, Corner, Bc);
  F.B.Present(W, &Corner, 1);
  Check(Shows({259, 169}, Bc), "the new buffer's last pixel on the screen");
}


// Changes the window behind the backend's back, with SetWindowPos, and expects the backend to
// report it and to adjust its own idea of the client.
void TestSystemResize() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  const HWND H = Hwnd(F.B, W);
  RECT Fr{};
  GetWindowRect(H, &Fr);
  // As the user's drag of the frame ends: the frame 40 wider, 30 taller, 5 to the right.
  SetWindowPos(H, nullptr, Fr.left + 5, Fr.top, Fr.right - Fr.left + 40, Fr.bottom - Fr.top + 30,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Waits for both kinds, whichever comes first. The frame's thickness does not change, so the
  // client changes by the same amounts: 300+40 by 200+30, with its left at 100+5.
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) {
    return CountKinds(E, {InputKind::Resized}) > 0 && CountKinds(E, {InputKind::Moved}) > 0;
  }, W);
  std::vector<std::string> Changes = Lines(Got, {InputKind::Resized, InputKind::Moved});
  // The order of the two events is not part of the contract; sorted as text, Moved comes before
  // Resized. A repeated event would add a line and fail the comparison.
  std::sort(Changes.begin(), Changes.end());
  CheckSequence(Changes, {"Moved (105,100)", "Resized 340x230"}, "a resize and move by the system");
  Check(F.B.ClientScreenRect(W) == Bounds(105, 100, 340, 230), "ClientScreenRect " + Str(F.B.ClientScreenRect(W)));
  const PixelBuffer Buf = F.B.Buffer(W);
  Check(Buf.Width == 340 && Buf.Height == 230, "the buffer follows");
}


// A close request is only a message to the layer: the window must survive both ways of asking and
// go when DestroyWindow is called.
void TestClose() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  // Kept from here on because NativeHandle gives null once the window is destroyed, and IsWindow
  // needs the old handle.
  const HWND H = Hwnd(F.B, W);
  PostMessageW(H, WM_CLOSE, 0, 0);
  std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::CloseRequest}) > 0; }, W);
  Check(CountKinds(Got, {InputKind::CloseRequest}) == 1, "WM_CLOSE is a CloseRequest");
  Check(IsWindow(H) && IsWindowVisible(H), "the window stays until the layer destroys it");
  // The frame's close box and Alt+F4 come as the system command.
  PostMessageW(H, WM_SYSCOMMAND, SC_CLOSE, 0);
  Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::CloseRequest}) > 0; }, W);
  Check(CountKinds(Got, {InputKind::CloseRequest}) == 1, "SC_CLOSE is a CloseRequest");
  F.B.DestroyWindow(W);
  // The window is already destroyed, so the fixture has nothing left to destroy.
  F.Opened.clear();
  Check(!IsWindow(H), "DestroyWindow destroys it");
  Check(F.B.NativeHandle(W) == nullptr && F.B.Buffer(W).Data == nullptr, "and forgets it");
}


void TestOwnerTakesPopup() {
  Fixture F;
  const WindowId Form = F.Open(Bounds(100, 100, 300, 200));
  const WindowId Menu = F.Open(Bounds(150, 150, 80, 60), WindowKind::PopupMenu, Form);
  const HWND MenuHandle = Hwnd(F.B, Menu);
  // A click on the menu reaches it and leaves the form active.
  MoveTo(F.ToScreen(Menu, {20, 20}));
  // Real input at the pointer's position, screen (170,170), which is (20,20) in the menu. The
  // shift state counts the button just pressed, hence [Left] on the way down and an empty set on
  // the way up.
  Click(mbLeft);
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseUp}) > 0; }, Menu);
  CheckSequence(Lines(Got, {InputKind::MouseDown, InputKind::MouseUp}), {"Down L x1 (20,20) [Left]", "Up L (20,20) []"},
                "a click on the popup");
  Check(GetForegroundWindow() == Hwnd(F.B, Form), "the form stays active");
  // The system destroys owned windows with their owner; the backend then knows the
  // popup as gone.
  F.B.DestroyWindow(Form);
  Check(!IsWindow(MenuHandle), "the popup went with its owner");
  Check(F.B.NativeHandle(Menu) == nullptr && F.B.Buffer(Menu).Data == nullptr, "the backend knows");
  // Destroying an id whose window went with its owner has to be tolerated.
  F.B.DestroyWindow(Menu);
  F.Opened.clear();
}


void TestFocusLost() {
  Fixture F;
  const WindowId A = F.Open(Bounds(100, 100, 200, 150));
  const WindowId Bw = F.Open(Bounds(400, 100, 200, 150));
  SetForegroundWindow(Hwnd(F.B, A));
  // Opening the second window took the activation from A. A must have it back, and the FocusLost
  // events from that exchange be drained, before the one under test can be provoked.
  PumpUntil(F.B, [&] { return GetForegroundWindow() == Hwnd(F.B, A); });
  Drain(F.B);
  SetForegroundWindow(Hwnd(F.B, Bw));
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::FocusLost}) > 0; }, A);
  Check(CountKinds(Got, {InputKind::FocusLost}) == 1, "FocusLost when another window is activated");
}


// Relies on Fixture::Open having drained the queue, so that the first two waits find nothing.
void TestWake() {
  Fixture F;
  F.Open(Bounds(100, 100, 200, 150));
  InputEvent E;
  Check(!F.B.WaitEvent(E, 0), "nothing waiting: WaitEvent(0) is false");
  Check(!F.B.WaitEvent(E, 30), "nothing coming: WaitEvent(30) is false");
  F.B.Wake();
  F.B.Wake();
  F.B.Wake();
  Check(F.B.WaitEvent(E, -1) && E.Kind == InputKind::Wake, "Wake() wakes the wait");
  // The three calls above merge into a single pending event, which the previous wait took.
  Check(!F.B.WaitEvent(E, 0), "many calls, one Wake event");
  // From another thread while the wait blocks without limit.
  std::thread Waker([&] { F.B.Wake(); });
  // Works whether the thread calls Wake before or after the wait begins, since a wake-up stays
  // pending until it is fetched. E is read only when the wait returned true.
  const bool Woken = F.B.WaitEvent(E, -1) && E.Kind == InputKind::Wake;
  // Joined before the check and before F goes out of scope, because the thread uses F.B.
  Waker.join();
  Check(Woken, "Wake() from another thread");
  Check(F.B.NowMs() >= 1, "a running clock");
}

// The constructors run before main and add the tests to the registry in this order. The objects
// are not used again; the names are what --only searches, by substring.
const RegisterTest RegGeometry("geometry", TestGeometry);
const RegisterTest RegPresent("present", TestPresent);
const RegisterTest RegSystemResize("system_resize", TestSystemResize);
const RegisterTest RegClose("close", TestClose);
const RegisterTest RegOwnerTakesPopup("owner_takes_popup", TestOwnerTakesPopup);
const RegisterTest RegFocusLost("focus_lost", TestFocusLost);
const RegisterTest RegWake("wake", TestWake);

}  // namespace
}  // namespace win32test
