#!/usr/bin/env python3
"""The Win32 backend under Wine, driven from the X side as a user would: the real X
pointer and keyboard (xdotool), the screen's pixels (screenshots), the pointer's image
and the window manager's close request (x11probe). What SendInput inside the test
program cannot show: that X input reaches the backend through Wine, that its pixels,
caption, cursors and confinement reach the X server, and that WM_DELETE_WINDOW ends
the program with status 0.

The program is win32_backend_tests.exe --serve (Win32BackendTest.cpp): one window,
every event printed as a line, keys 1..6 set pointer shapes, C confines the pointer
to the client's middle, U releases it.

Usage: win32_x11_test.py --runner "scripts/wine-run --prefix=DIR" --program EXE --probe X11PROBE
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Suite, check, fail  # noqa: E402

suite = Suite("win32 under Wine")

TITLE = "Win32Serve ドラッグ"
BLUE, WHITE = (0x20, 0x50, 0xC0), (0xFF, 0xFF, 0xFF)
MIDDLE = (100, 50, 300, 150)  # the confinement of key C, client coordinates, right/bottom exclusive


class Served:
    """A started server window, its client origin known."""

    def __init__(self, ctx):
        self.ctx = ctx
        if not ctx.runner:
            fail("this suite needs --runner (scripts/wine-run)")
        self.proc = ctx.launch([ctx.program, "--serve"])
        m = self.proc.wait_line(r"^ready (-?\d+) (-?\d+) (\d+) (\d+)$", timeout=ctx.start_timeout(30))
        self.left, self.top, self.width, self.height = (int(v) for v in m.groups())
        self.wid = ctx.find_window("^Win32Serve", timeout=20)
        ctx.wait_until(lambda: ctx.screenshot().pixel(*self.screen(10, 10)) == BLUE, timeout=10,
                       what="the first present on the screen")

    def screen(self, x, y):
        return self.left + x, self.top + y

    def event(self, text, timeout=5.0):
        """Waits for the event line `text` (Describe's form), after the last one seen."""
        return self.proc.wait_line("^event " + re.escape(text) + "$", timeout=timeout)

    def move(self, x, y):
        self.ctx.move(*self.screen(x, y))
        self.event("Move (%d,%d) []" % (x, y))

    def key(self, name, code):
        self.ctx.key(name)
        self.event("KeyUp %d []" % code)


@suite.test
def test_window_pixels_and_caption(ctx):
    s = Served(ctx)
    check((s.width, s.height) == (400, 200), "client size %dx%d" % (s.width, s.height))
    check(ctx.window_name(s.wid) == TITLE, "the X window's name is %r" % ctx.window_name(s.wid))
    img = ctx.screenshot("served")
    for (x, y), want in [((0, 0), BLUE), ((399, 199), BLUE), ((99, 49), BLUE), ((100, 50), WHITE),
                         ((299, 149), WHITE), ((300, 150), BLUE)]:
        got = img.pixel(*s.screen(x, y))
        check(got == want, "client (%d,%d) shows %s, expected %s" % (x, y, got, want))
    # Just outside the client area: the frame Wine draws, not the buffer's blue.
    check(img.pixel(*s.screen(-1, 100)) != BLUE and img.pixel(*s.screen(100, -1)) != BLUE,
          "the client area starts where the program says")


@suite.test
def test_clicks_and_double_click(ctx):
    s = Served(ctx)
    s.move(20, 30)
    ctx.click(1)
    s.event("Down L x1 (20,30) [Left]")
    s.event("Up L (20,30) []")
    s.move(60, 30)
    ctx.click(3)
    s.event("Down R x1 (60,30) [Right]")
    s.event("Up R (60,30) []")
    s.move(120, 30)
    ctx.click(1, repeat=2, delay_ms=60)
    s.event("Down L x1 (120,30) [Left]")
    s.event("Up L (120,30) []")
    s.event("Down L x2 (120,30) [Left]")
    s.event("Up L (120,30) []")


@suite.test
def test_drag_out_of_the_window(ctx):
    s = Served(ctx)
    s.move(50, 50)
    ctx.press(1)
    s.event("Down L x1 (50,50) [Left]")
    ctx.move(*s.screen(-40, -30))
    s.event("Move (-40,-30) [Left]")
    ctx.move(*s.screen(450, 260))
    s.event("Move (450,260) [Left]")
    ctx.release(1)
    s.event("Up L (450,260) []")


@suite.test
def test_keys(ctx):
    s = Served(ctx)
    s.move(30, 30)
    for name, code in [("a", 65), ("Return", 13), ("Escape", 27), ("space", 32), ("Up", 38), ("Down", 40)]:
        ctx.key(name)
        s.event("KeyDown %d []" % code)
        s.event("KeyUp %d []" % code)
    # xdotool releases the keys of a chord in the order it pressed them.
    ctx.key("shift+a")
    s.event("KeyDown 16 [Shift]")
    s.event("KeyDown 65 [Shift]")
    s.event("KeyUp 16 []")
    s.event("KeyUp 65 []")
    ctx.key("ctrl+z")
    s.event("KeyDown 17 [Ctrl]")
    s.event("KeyDown 90 [Ctrl]")
    s.event("KeyUp 17 []")


def shape_of(cursor):
    """The harness's classification, and for what it calls unknown the X font's corner
    cursors: with no X cursor theme, Wine shows IDC_SIZENWSE and IDC_SIZENESW as
    top_left_corner and top_right_corner (on Windows they are diagonal double arrows)."""
    shape = cursor.classify()
    if shape != "unknown":
        return shape
    pts = set(cursor.opaque())
    if not pts:
        return shape
    x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
    y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
    top = sum(1 for x in range(x0, x1 + 1) if (x, y0) in pts) / (x1 - x0 + 1)
    left = sum(1 for y in range(y0, y1 + 1) if (x0, y) in pts) / (y1 - y0 + 1)
    right = sum(1 for y in range(y0, y1 + 1) if (x1, y) in pts) / (y1 - y0 + 1)
    if top >= 0.8 and left >= 0.8 > right:
        return "top_left_corner"
    if top >= 0.8 and right >= 0.8 > left:
        return "top_right_corner"
    return shape


@suite.test
def test_pointer_shapes(ctx):
    s = Served(ctx)
    s.move(200, 100)
    for key, code, shape in [("1", 49, "top_left_corner"), ("2", 50, "top_right_corner"), ("3", 51, "we"),
                             ("4", 52, "ns"), ("5", 53, "sizeall"), ("6", 54, "arrow")]:
        s.key(key, code)
        last = [None]

        def shows():
            last[0] = ctx.cursor()
            return shape_of(last[0]) == shape
        try:
            ctx.wait_until(shows, timeout=5, what="the %s pointer" % shape)
        except Exception:
            fail("key %s: the pointer is %s, expected %s:\n%s" % (key, shape_of(last[0]), shape, last[0]))


@suite.test
def test_confinement(ctx):
    s = Served(ctx)
    s.move(200, 100)
    s.key("c", 67)
    left, top, right, bottom = (s.screen(MIDDLE[0], MIDDLE[1]) + s.screen(MIDDLE[2], MIDDLE[3]))
    for dx, dy, want in [(-500, 0, (left, None)), (0, -500, (None, top)), (900, 0, (right - 1, None)),
                         (0, 900, (None, bottom - 1))]:
        ctx.move_relative(dx, dy)
        ctx.wait_until(lambda: all(w is None or p == w for p, w in zip(ctx.pointer(), want)), timeout=5,
                       what="the pointer held at %s after a move by (%d,%d) (it is at %s)" % (want, dx, dy, ctx.pointer()))
    s.key("u", 85)
    ctx.move_relative(-500, -500)
    ctx.wait_until(lambda: ctx.pointer()[0] < left - 50 and ctx.pointer()[1] < top - 50, timeout=5,
                   what="the pointer free again (it is at %s)" % (ctx.pointer(),))


@suite.test
def test_close_request_ends_with_status_0(ctx):
    s = Served(ctx)
    ctx.close_window(s.wid)
    s.event("CloseRequest")
    s.proc.wait_line("^close$")
    status = s.proc.wait_exit(timeout=10)
    check(status == 0, "exit status %d" % status)


if __name__ == "__main__":
    sys.exit(suite.main())
