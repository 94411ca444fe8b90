#!/usr/bin/env python3
"""The SDL backend in a real window: PlatformDemo (programs/PlatformDemo.cpp) under Xvfb.

Window-manager assumptions: none. The bare Xvfb has no window manager, so a window's
client area sits exactly where the program put it, focus follows the pointer, and the
close request is sent by the test itself (x11probe close), as a window manager would.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Suite, check, fail, luminance  # noqa: E402

suite = Suite("platform")

SCREEN_W, SCREEN_H = 1280, 1024
CLIENT_W, CLIENT_H = 400, 300
TITLE = "PlatformDemo 生成"
BUTTON = (8, 7, 75, 25)         # Button1 on Panel1, which sits at the client origin
SHAPE = (40, 80, 160, 120)      # Shape1, client coordinates
PANEL_H = 45
RED, GREEN, WHITE = (255, 0, 0), (0, 255, 0), (255, 255, 255)


class Demo:
    """A started PlatformDemo and its window."""

    def __init__(self, ctx, *args):
        self.ctx = ctx
        self.proc = ctx.launch([ctx.program] + list(args))
        self.proc.wait_line(r"^ready$", timeout=15)
        self.wid = ctx.find_window("^PlatformDemo")
        self.origin = ctx.geometry(self.wid)[:2]

    def screen(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def move(self, x, y):
        self.ctx.move(*self.screen(x, y))

    def pixel(self, image, x, y):
        return image.pixel(*self.screen(x, y))

    def button_centre(self):
        x, y, w, h = BUTTON
        return x + w // 2, y + h // 2

    def shape_centre(self):
        x, y, w, h = SHAPE
        return x + w // 2, y + h // 2

    def shape_fill(self, image):
        return self.pixel(image, *self.shape_centre())


@suite.test
def window_is_centred_titled_and_asks_for_a_close_box_only(ctx):
    d = Demo(ctx)
    x, y, w, h = ctx.geometry(d.wid)
    check((w, h) == (CLIENT_W, CLIENT_H), "client size %dx%d, expected %dx%d" % (w, h, CLIENT_W, CLIENT_H))
    expected = ((SCREEN_W - CLIENT_W) // 2, (SCREEN_H - CLIENT_H) // 2)
    check((x, y) == expected, "window at %s, expected centred at %s" % ((x, y), expected))
    check(ctx.window_name(d.wid) == TITLE, "title %r, expected %r" % (ctx.window_name(d.wid), TITLE))
    props = ctx.window_props(d.wid)
    check("WM_DELETE_WINDOW" in props["protocols"], "no WM_DELETE_WINDOW in %s" % props["protocols"])
    # Motif: functions and decorations, both given.
    MOVE, RESIZE, MINIMIZE, MAXIMIZE, CLOSE = 4, 2, 8, 16, 32
    BORDER, RESIZEH, TITLEBAR, MENU, MINBOX, MAXBOX = 2, 4, 8, 16, 32, 64
    check(props["motif"] is not None, "no _MOTIF_WM_HINTS on the window")
    flags, functions, decorations = props["motif"]
    check(flags & 3 == 3, "Motif flags %#x lack functions and decorations" % flags)
    check(functions == MOVE | RESIZE | CLOSE, "Motif functions %#x, expected move, resize and close" % functions)
    check(decorations == BORDER | RESIZEH | TITLEBAR | MENU,
          "Motif decorations %#x, expected border, resize handles, title and menu" % decorations)
    check(not decorations & (MINBOX | MAXBOX) and not functions & (MINIMIZE | MAXIMIZE),
          "minimise or maximise asked for")
    check(props["override_redirect"] == 0, "the main window must be managed")


@suite.test
def screenshot_shows_bevelled_panel_button_caption_and_shape(ctx):
    d = Demo(ctx)
    img = ctx.wait_until(lambda: (lambda i: i if d.shape_fill(i) == WHITE else None)(ctx.screenshot()),
                         what="the first paint")
    img = ctx.screenshot("platform-demo")
    face = d.pixel(img, 300, 20)
    top = d.pixel(img, 300, 0)
    bottom = d.pixel(img, 300, PANEL_H - 1)
    left = d.pixel(img, 0, 20)
    right = d.pixel(img, CLIENT_W - 1, 20)
    check(luminance(top) > luminance(face) and luminance(left) > luminance(face),
          "panel's raised bevel: top %s and left %s should be lighter than the face %s" % (top, left, face))
    check(luminance(bottom) < luminance(face) and luminance(right) < luminance(face),
          "panel's raised bevel: bottom %s and right %s should be darker than the face %s" % (bottom, right, face))
    # The button: a border around a face, and the caption's ink in the middle.
    bx, by, bw, bh = BUTTON
    border = d.pixel(img, bx, by + bh // 2)
    check(border != face, "no button border at its left edge (%s, like the panel)" % (border,))
    sx, sy = d.screen(bx + 4, by + 4)
    ink = img.count(sx, sy, bw - 8, bh - 8, lambda p: luminance(p) < 100)
    check(ink >= 30, "the caption 生成 left only %d dark pixels on the button" % ink)
    # The shape: black pen, white brush.
    check(d.pixel(img, SHAPE[0], SHAPE[1] + 10) == (0, 0, 0), "shape's pen is not black")
    check(d.shape_fill(img) == WHITE, "shape's brush is not white")
    # Panel1's caption, right of the button, centred.
    cx, cy = d.screen(CLIENT_W // 2 - 30, 12)
    check(img.count(cx, cy, 60, 20, lambda p: luminance(p) < 100) >= 30, "no Panel1 caption in the panel's centre")


@suite.test
def button_click_fires_and_repaints_the_shape(ctx):
    d = Demo(ctx)
    d.move(*d.button_centre())
    for n, colour in ((1, RED), (2, GREEN)):
        ctx.click()
        d.proc.wait_line(r"^click %d$" % n)
        ctx.wait_until(lambda: d.shape_fill(ctx.screenshot()) == colour, what="the shape turning %s" % (colour,))


@suite.test
def double_click_on_the_button_is_two_clicks(ctx):
    d = Demo(ctx)
    d.move(*d.button_centre())
    ctx.click(repeat=2, delay_ms=60)
    d.proc.wait_line(r"^click 1$")
    d.proc.wait_line(r"^click 2$")
    d.proc.no_line(r"^click 3$")


@suite.test
def release_outside_the_button_does_not_click(ctx):
    d = Demo(ctx)
    bx, by = d.button_centre()
    ctx.drag(d.screen(bx, by), d.screen(300, 250), steps=6)
    d.proc.no_line(r"^click")


CURSOR_CASES = [  # --shape-cursor, expected classification of the X cursor image
    ("nwse", "nwse"),
    ("nesw", "nesw"),
    ("ns", "ns"),
    ("we", "we"),
    ("sizeall", "sizeall"),
]


@suite.test
def pointer_shape_follows_the_control_under_it(ctx):
    for option, expected in CURSOR_CASES:
        d = Demo(ctx, "--shape-cursor=" + option)
        for where, want in (((300, 250), "arrow"), (d.shape_centre(), expected), ((300, 250), "arrow")):
            d.move(*where)
            try:
                ctx.wait_until(lambda: ctx.cursor().classify() == want, timeout=3,
                               what="the %s pointer over client %s (--shape-cursor=%s)" % (want, where, option))
            except Exception:
                c = ctx.cursor()
                fail("pointer over %s with --shape-cursor=%s is %s, expected %s; %s\n%s" % (
                    where, option, c.classify(), want, c.features(), c))
        d.proc.stop()


@suite.test
def confinement_holds_the_pointer_while_the_button_is_held(ctx):
    d = Demo(ctx)
    d.move(*d.shape_centre())
    ctx.key_down("ctrl")
    ctx.press()
    d.proc.wait_line(r"^down left \d+ \d+ ctrl\+left$")
    m = d.proc.wait_line(r"^clip (-?\d+) (-?\d+) (-?\d+) (-?\d+)$")
    left, top, right, bottom = (int(v) for v in m.groups())
    check((left, top) == d.screen(SHAPE[0], SHAPE[1]), "clip rectangle %s does not start at the shape" % (m.group(0),))
    ctx.key_up("ctrl")
    for _ in range(6):
        ctx.move_relative(-60, -60)
    check(ctx.pointer() == (left, top), "pointer %s escaped to the top-left of %s" % (ctx.pointer(), m.group(0)))
    for _ in range(8):
        ctx.move_relative(80, 80)
    check(ctx.pointer() == (right - 1, bottom - 1),
          "pointer %s escaped to the bottom-right of %s" % (ctx.pointer(), m.group(0)))
    ctx.release()
    d.proc.wait_line(r"^up left ")
    d.proc.wait_line(r"^unclip$")
    ctx.move_relative(50, 40)
    check(ctx.pointer() == (right - 1 + 50, bottom - 1 + 40),
          "pointer %s still confined after the release" % (ctx.pointer(),))


@suite.test
def drag_out_of_the_window_keeps_delivering_moves(ctx):
    d = Demo(ctx)
    sx, sy = d.shape_centre()
    d.move(sx, sy)
    ctx.press()
    d.proc.wait_line(r"^down left %d %d left$" % (sx - SHAPE[0], sy - SHAPE[1]))
    # Right, out of the window, then left past its other side: each step one move.
    path = [(sx + 60 * i, sy) for i in range(1, 9)] + [(sx + 480 - 80 * i, sy + 10 * i) for i in range(1, 10)]
    for x, y in path:
        d.move(x, y)
        d.proc.wait_line(r"^move %d %d left$" % (x - SHAPE[0], y - SHAPE[1]))
    check(any(x >= CLIENT_W for x, _ in path) and any(x < 0 for x, _ in path), "the path must leave both sides")
    ex, ey = path[-1]
    ctx.release()
    d.proc.wait_line(r"^up left %d %d -$" % (ex - SHAPE[0], ey - SHAPE[1]))


MODIFIER_CASES = [  # keys held, expected shift text of the press
    ((), "left"),
    (("ctrl",), "ctrl+left"),
    (("shift",), "shift+left"),
    (("alt",), "alt+left"),
    (("ctrl", "shift"), "shift+ctrl+left"),
]


@suite.test
def presses_carry_the_modifiers_held(ctx):
    d = Demo(ctx)
    for i, (keys, shift) in enumerate(MODIFIER_CASES):
        # Presses 36 pixels apart: never a double click, whatever the timing.
        x, y = 45 + 36 * i, 100
        d.move(x, y)
        for k in keys:
            ctx.key_down(k)
        ctx.click()
        at = "%d %d" % (x - SHAPE[0], y - SHAPE[1])
        d.proc.wait_line(r"^down left %s %s$" % (at, shift.replace("+", r"\+")))
        d.proc.wait_line(r"^up left %s " % at)
        for k in keys:
            ctx.key_up(k)
        if "ctrl" in keys:
            d.proc.wait_line(r"^unclip$")


@suite.test
def double_click_and_right_click_reach_the_shape(ctx):
    d = Demo(ctx)
    d.move(100, 100)
    ctx.click(repeat=2, delay_ms=60)
    d.proc.wait_line(r"^down left 60 20 left$")
    d.proc.wait_line(r"^down left 60 20 left\+double$|^dblclick$")
    d.proc.wait_line(r"^dblclick$|^up left")
    ctx.move(*d.screen(120, 130))
    ctx.click(button=3)
    d.proc.wait_line(r"^down right 80 50 right$")
    d.proc.wait_line(r"^up right 80 50 -$")
    d.proc.wait_line(r"^contextpopup 80 50$")


@suite.test
def resized_window_is_drawn_at_its_new_size(ctx):
    d = Demo(ctx)
    ctx.resize_window(d.wid, 600, 360)
    ctx.wait_until(lambda: ctx.geometry(d.wid)[2:] == (600, 360), what="the window taking its new size")

    def panel_spans_new_width():
        img = ctx.screenshot()
        face = d.pixel(img, 300, 20)
        return (luminance(d.pixel(img, 599, 20)) < luminance(face) and
                luminance(d.pixel(img, 590, PANEL_H - 1)) < luminance(face) and
                d.pixel(img, 590, 20) == face and d.pixel(img, 590, 200) == d.pixel(img, 300, 250))

    ctx.wait_until(panel_spans_new_width, what="the panel's bevel reaching the new right edge")
    ctx.screenshot("platform-demo-resized")


@suite.test
def popup_menu_is_a_window_of_its_own_that_chooses_and_closes(ctx):
    d = Demo(ctx)
    ITEM1, ITEM2 = 14, 45  # row centres below the menu's top (1 border, 2 padding, rows of 22, separator 9)

    def open_menu():
        d.move(300, 20)
        ctx.click(button=3)
        popups = ctx.wait_until(lambda: [w for w in ctx.windows_of(d.proc) if w != d.wid], what="the menu window")
        return popups[0]

    def menu_closed():
        return ctx.windows_of(d.proc) == [d.wid]

    menu = open_menu()
    x, y, w, h = ctx.geometry(menu)
    check((x, y) == d.screen(300, 20), "menu at %s, expected its top-left at the click %s" % ((x, y), d.screen(300, 20)))
    props = ctx.window_props(menu)
    check(props["override_redirect"] == 1, "the menu window is managed")
    check("_NET_WM_WINDOW_TYPE_POPUP_MENU" in props["type"], "menu window type %s" % props["type"])
    for state in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"):
        check(state in props["state"], "menu window state %s lacks %s" % (props["state"], state))
    ctx.move(x + 30, y + ITEM1)
    ctx.wait_until(lambda: (lambda i: i.pixel(x + 10, y + ITEM1) != i.pixel(x + 10, y + ITEM2))(ctx.screenshot()),
                   what="the hover highlight on the first item")
    ctx.screenshot("platform-demo-menu")
    ctx.click()
    d.proc.wait_line(r"^menu 赤$")
    ctx.wait_until(menu_closed, what="the menu closing after the choice")
    ctx.wait_until(lambda: d.shape_fill(ctx.screenshot()) == RED, what="the shape turning red")

    for how in ("Escape", "click outside"):
        open_menu()
        if how == "Escape":
            ctx.key("Escape")
        else:
            d.move(300, 250)
            ctx.click()
        ctx.wait_until(menu_closed, what="the menu closing by %s" % how)
    d.proc.no_line(r"^menu ")


@suite.test
def close_request_ends_the_program_with_status_0(ctx):
    d = Demo(ctx)
    ctx.close_window(d.wid)
    d.proc.wait_line(r"^close$")
    d.proc.wait_line(r"^exit$")
    status = d.proc.wait_exit(5)
    check(status == 0, "exit status %d" % status)


if __name__ == "__main__":
    sys.exit(suite.main())
