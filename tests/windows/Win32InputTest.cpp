// The Win32 backend's input, fed through SendInput: buttons and double clicks, the
// leave, the capture and its loss, the pointer's confinement and shapes, keys.
#include <algorithm>

#include "Win32TestSupport.h"

namespace win32test {
namespace {

// Works through the rows in one window: move to the row's point, wait until that move is reported,
// run the act, then compare only presses and releases. The button set in brackets is the state
// after the event, so a press lists its own button and a release no longer does.
void TestMouse() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 400, 300));
  struct Row {
    const char* Name;
    TPoint At;  // client coordinates; rows lie apart so that no two make a double click
    // Sends button and key input only; the loop has already placed the pointer at At.
    std::function<void()> Act;
    std::vector<std::string> Want;  // the presses and releases
  };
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
    // Waits for a move to exactly R.At, in client coordinates, so the act starts with the pointer
    // known to be in place. The check below tests the same condition again and lists the moves
    // seen if it does not hold.
    const std::vector<InputEvent> Moved = Gather(F.B, [&](auto& E) {
      return !E.empty() && E.back().Kind == InputKind::MouseMove && E.back().Pos == R.At;
    }, W);
    Check(!Moved.empty() && Moved.back().Pos == R.At, std::string(R.Name) + ": a move to " + Str(R.At) + ":" +
                                                          Join(Lines(Moved, {InputKind::MouseMove})));
    Drain(F.B);
    R.Act();
    // The wait ends once as many presses and releases have come as the row wants, four for a
    // double click. In the Ctrl and Shift rows the key events are not counted; the modifier shows
    // only in the brackets.
    const auto Presses = [](auto& E) { return CountKinds(E, {InputKind::MouseDown, InputKind::MouseUp}); };
    const std::vector<InputEvent> Got = Gather(F.B, [&](auto& E) { return Presses(E) >= R.Want.size(); }, W);
    CheckSequence(Lines(Got, {InputKind::MouseDown, InputKind::MouseUp}), R.Want, R.Name);
  }
}


// The pointer is first seen inside the window, since there can be no leave without an entry.
void TestLeave() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 200, 150));
  MoveTo(F.ToScreen(W, {50, 50}));
  Gather(F.B, [](auto& E) { return !E.empty(); }, W);
  // To the bare desktop: a move to where the pointer went, outside the client.
  MoveTo(TPoint{600, 500});
  // Only a position outside the client is asked for, not an exact point. PtInRect leaves out the
  // right and bottom edges, so x = 200 or y = 150 already counts as outside.
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) {
    return !E.empty() && E.back().Kind == InputKind::MouseMove && !PtInRect(TRect{0, 0, 200, 150}, E.back().Pos);
  }, W);
  Check(!Got.empty() && !PtInRect(TRect{0, 0, 200, 150}, Got.back().Pos),
        "the leave reported as a move outside:" + Join(Lines(Got, {InputKind::MouseMove})));
}


// The capture has two possible reasons, a held button and the layer's CaptureMouse, and must last
// until both are gone. The stages share one window, so each has to end with the button up and the
// capture released before the next begins.
void TestCapture() {
  Fixture F;
  const WindowId W = F.Open(Bounds(200, 200, 300, 200));
  const HWND H = Hwnd(F.B, W);
  // A held button keeps the moves and the release coming from outside the window.
  MoveTo(F.ToScreen(W, {50, 50}));
  Gather(F.B, [](auto& E) { return !E.empty(); }, W);
  Button(mbLeft, true);
  // The capture is looked at only after MouseDown has been reported, because it is taken while the
  // press is handled, not when the input is sent.
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  Check(GetCapture() == H, "a press captures the mouse");
  // Left of and above the client, so both coordinates are negative. They must stay signed: read as
  // an unsigned 16-bit value, -30 would come out as 65506.
  MoveTo(F.ToScreen(W, {-30, -20}));
  std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return !E.empty() && E.back().Pos == TPoint{-30, -20}; }, W);
  Check(!Got.empty() && Describe(Got.back()) == "Move (-30,-20) [Left]",
        "a move outside while held:" + Join(Lines(Got, {InputKind::MouseMove})));
  MoveTo(F.ToScreen(W, {420, 260}));
  Button(mbLeft, false);
  Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseUp}) > 0; }, W);
  CheckSequence(Lines(Got, {InputKind::MouseUp}), {"Up L (420,260) []"}, "the release outside");
  Check(GetCapture() == nullptr, "the release ends the capture");

  // The layer's capture, alone and together with a held button.
  F.B.CaptureMouse(W, true);
  // Checked straight after the call with no events pumped in between, so CaptureMouse has to act
  // at once, here with no button held.
  Check(GetCapture() == H, "CaptureMouse(true)");
  F.B.CaptureMouse(W, false);
  Check(GetCapture() == nullptr, "CaptureMouse(false)");
  MoveTo(F.ToScreen(W, {60, 60}));
  Button(mbLeft, true);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  // Taken and let go while the left button is down: the second call removes only the layer's
  // reason, so H must still hold the capture.
  F.B.CaptureMouse(W, true);
  F.B.CaptureMouse(W, false);
  Check(GetCapture() == H, "the held button keeps its capture when the layer lets go");
  Button(mbLeft, false);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseUp}) > 0; }, W);
  Check(GetCapture() == nullptr, "and the release ends it");

  // Our own captures and releases are no loss.
  Check(CountKinds(Settle(F.B, W), {InputKind::CaptureLost}) == 0, "no CaptureLost for the backend's own changes");

  // Taken away by another window: the layer hears of it once, and its release then
  // leaves the new holder alone.
  const WindowId Other = F.Open(Bounds(600, 200, 100, 100));
  MoveTo(F.ToScreen(W, {70, 70}));
  Button(mbLeft, true);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  // Both reasons hold when the other window takes the capture, yet a single CaptureLost is
  // expected for the two together.
  F.B.CaptureMouse(W, true);
  ::SetCapture(Hwnd(F.B, Other));
  Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::CaptureLost}) > 0; }, W);
  CheckSequence(Lines(Got, {InputKind::CaptureLost}), {"CaptureLost"}, "the capture taken by another window");
  // ReleaseCapture frees whichever window of the thread holds the capture, so after a loss this
  // call must not reach it, or Other would lose its capture.
  F.B.CaptureMouse(W, false);
  Check(GetCapture() == Hwnd(F.B, Other), "a capture lost to another window is not released by the loser");
  Button(mbLeft, false);
  Drain(F.B);
  ::ReleaseCapture();

  // Cancelled by the system (a dialog appears): one notice, though the cancel also
  // releases the capture.
  MoveTo(F.ToScreen(W, {80, 80}));
  Button(mbLeft, true);
  Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::MouseDown}) > 0; }, W);
  // SendMessageW returns only after the window has handled the message, so the capture can be
  // checked on the next line without pumping.
  SendMessageW(H, WM_CANCELMODE, 0, 0);
  Check(GetCapture() == nullptr, "WM_CANCELMODE ends the capture");
  // Gathered without a stop condition, so a second CaptureLost, from the release that follows the
  // cancel, would also land in Got and fail the comparison.
  Got = Settle(F.B, W);
  CheckSequence(Lines(Got, {InputKind::CaptureLost}), {"CaptureLost"}, "the capture cancelled by the system");
  // The injected button is still down for the system although the capture is gone; releasing it
  // keeps the held state out of later input.
  Button(mbLeft, false);
  Drain(F.B);
}


// Works in screen coordinates throughout, unlike the tests that go through ToScreen. The
// confinement is set and lifted while the window holds the capture.
void TestClipCursor() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 400, 300));
  F.B.CaptureMouse(W, true);
  const TRect R{150, 160, 250, 230};
  F.B.ClipCursor(&R);
  RECT Got{};
  GetClipCursor(&Got);
  Check(TRect{Got.left, Got.top, Got.right, Got.bottom} == R, "GetClipCursor " + Str(TRect{Got.left, Got.top, Got.right, Got.bottom}));
  struct Row {
    // Lands is To clamped to R on each axis by itself: (400,400) becomes (249,229), one short of
    // right 250 and bottom 230, while (200,10) keeps its x and only y rises to 160.
    TPoint To, Lands;
  };
  // Right and bottom exclusive.
  const Row Rows[] = {{{400, 400}, {249, 229}}, {{0, 0}, {150, 160}}, {{200, 10}, {200, 160}}, {{180, 200}, {180, 200}}};
  for (const Row& Rw : Rows) {
    MoveTo(Rw.To);
    PumpUntil(F.B, [&] { return CursorPos() == Rw.Lands; });
    Check(CursorPos() == Rw.Lands, "a move to " + Str(Rw.To) + " lands at " + Str(CursorPos()) + ", expected " + Str(Rw.Lands));
  }
  F.B.ClipCursor(nullptr);
  GetClipCursor(&Got);
  // These metrics describe the primary monitor, so the comparison holds on a desktop with a single
  // monitor.
  const TRect Screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  Check(TRect{Got.left, Got.top, Got.right, Got.bottom} == Screen, "released: the whole screen");
  // This point lies outside R, so reaching it shows that the confinement is really gone.
  MoveTo({600, 500});
  PumpUntil(F.B, [&] { return CursorPos() == TPoint{600, 500}; });
  Check(CursorPos() == TPoint{600, 500}, "released: the pointer goes anywhere, at " + Str(CursorPos()));
  F.B.CaptureMouse(W, false);
}


// The pointer is brought over the client first, because there a new shape must show at once; the
// last part covers a shape set while the pointer is away.
void TestCursor() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  MoveTo(F.ToScreen(W, {100, 100}));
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
    // LoadCursorW with a null instance gives the shared system cursor, the same handle on each
    // call, so handles can be compared and none needs destroying.
    Check(GetCursor() == LoadCursorW(nullptr, R.Id), std::string(R.Name) + " over the client");
  }
  // Set while the pointer is elsewhere: shown when it comes back (WM_SETCURSOR).
  MoveTo({900, 700});
  PumpUntil(F.B, [&] { return CursorPos() == TPoint{900, 700}; });
  F.B.SetCursor(crSizeAll);
  MoveTo(F.ToScreen(W, {150, 120}));
  // Windows sends WM_SETCURSOR ahead of the mouse move it belongs to, so once this move is
  // reported the shape has been chosen.
  Gather(F.B, [](auto& E) { return !E.empty() && E.back().Pos == TPoint{150, 120}; }, W);
  Check(GetCursor() == LoadCursorW(nullptr, IDC_SIZEALL), "the shape comes back with the pointer");
  F.B.SetCursor(crDefault);
}


// The numbers in the expected lines are virtual key codes, 65 for 'A' and 16 for Shift. A modifier
// counts as held in its own KeyDown and no longer in its own KeyUp.
void TestKeys() {
  Fixture F;
  const WindowId W = F.Open(Bounds(100, 100, 300, 200));
  // Injected keys go to the foreground window, so without this the rows below would receive
  // nothing.
  Check(GetForegroundWindow() == Hwnd(F.B, W), "the shown form is active");
  struct Row {
    const char* Name;
    std::vector<WORD> Press;  // held in order, released in reverse
    std::vector<std::string> Want;
  };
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
    // Released in reverse so that the modifier outlasts the key: Shift+A gives Shift down, A down,
    // A up, Shift up, and A's release still carries [Shift].
    for (auto It = R.Press.rbegin(); It != R.Press.rend(); ++It) Key(*It, false);
    const auto Keys = [](auto& E) { return CountKinds(E, {InputKind::KeyDown, InputKind::KeyUp}); };
    const std::vector<InputEvent> Got = Gather(F.B, [&](auto& E) { return Keys(E) >= R.Want.size(); }, W);
    CheckSequence(Lines(Got, {InputKind::KeyDown, InputKind::KeyUp}), R.Want, R.Name);
  }
  // A key with a mouse button held carries the button too.
  MoveTo(F.ToScreen(W, {40, 40}));
  // All four inputs are sent before Gather reads the events. The button state must therefore be
  // the one at each key's place in the queue; the later release must not turn [Left] into [].
  Button(mbLeft, true);
  Key(VK_ESCAPE, true);
  Key(VK_ESCAPE, false);
  Button(mbLeft, false);
  const std::vector<InputEvent> Got = Gather(F.B, [](auto& E) { return CountKinds(E, {InputKind::KeyUp}) > 0; }, W);
  CheckSequence(Lines(Got, {InputKind::KeyDown, InputKind::KeyUp}), {"KeyDown 27 [Left]", "KeyUp 27 [Left]"},
                "Escape during a drag");
}

// These objects exist for their construction alone, which hands over a name and a function during
// static initialisation, in the order written here.
const RegisterTest RegMouse("mouse", TestMouse);
const RegisterTest RegLeave("leave", TestLeave);
const RegisterTest RegCapture("capture", TestCapture);
const RegisterTest RegClipCursor("clip_cursor", TestClipCursor);
const RegisterTest RegCursor("cursor", TestCursor);
const RegisterTest RegKeys("keys", TestKeys);

}  // namespace
}  // namespace win32test
