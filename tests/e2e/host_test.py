#!/usr/bin/env python3
"""The example host program DragResizeHost (examples/host) in a real window under Xvfb:
its parenting log, the grab modes, a move-only and a display-only element, the element
menu with BringToFront and SendToBack and its toggles checked by the element's modes,
the window's own menu that adds elements, its own shape drawn mirrored, Escape cancelling
a drag, Ctrl+Z and Ctrl+Y, the arrow keys, a snapped move with its guide, and a clean
exit.

The host prints one line per event (examples/host/HostWindow.h); the tests wait for
those lines and check the screen. No window manager: the client area sits where the
program put it.

The Windows build runs the same tests under Wine (make test-windows, with the harness's
--runner): there the X window is the frame Wine draws around the client area (a caption
and borders, the program's windows being unmanaged), and the client area lies inside it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Suite, check  # noqa: E402

suite = Suite("host")

CLIENT_W, CLIENT_H = 640, 400
# name -> (left, top, width, height), as the host places them, in creation order.
ELEMENTS = {
    "Ellipse1": ("TkxResizeEllipse", (30, 30, 160, 100)),
    "Ellipse2": ("TkxResizeEllipse", (120, 80, 160, 100)),   # width only (GrabHorzOnly)
    "Flag1": ("TResizeFlag", (330, 30, 120, 120)),           # corners only
    "Flag2": ("TResizeFlag", (480, 30, 120, 120)),           # MoveOnly
    "Flag3": ("TResizeFlag", (30, 240, 200, 120)),           # DispOnly, grey
}
OVERLAP = (150, 110)       # inside both ellipses' bounds
MENU_ROW = 22              # height of a menu row
MENU_TOP = 3               # border and padding above the first row
HANDLE_HALF = 4            # grab handles are 8 by 8, centred on their points


def is_blue(p):
    return p[2] > 180 and p[0] < 80 and p[1] < 80


def is_red(p):
    return p[0] > 180 and p[1] < 80 and p[2] < 80


def is_grey(p):
    return 100 < p[0] < 160 and abs(p[0] - p[1]) < 12 and abs(p[1] - p[2]) < 12


def is_black(p):
    return max(p) < 80


def is_menu_face(p):
    return p == (240, 240, 240)


def corners(b):
    x, y, w, h = b
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def edge_centres(b):
    x, y, w, h = b
    return [(x + w // 2, y), (x + w, y + h // 2), (x + w // 2, y + h), (x, y + h // 2)]


class Host:
    """A started DragResizeHost whose five elements are announced and painted."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.proc = ctx.launch([ctx.program])
        self.parented = []
        for _ in ELEMENTS:
            m = self.proc.wait_line(r"^parented (\S+) (\S+) (-?\d+),(-?\d+) (\d+)x(\d+)$",
                                    timeout=ctx.start_timeout(15))
            self.parented.append((m.group(1), m.group(2), tuple(int(g) for g in m.groups()[2:])))
        self.wid = ctx.find_window("^DragResize host$", timeout=10)
        self.origin = ctx.client_origin(self.wid, CLIENT_W, CLIENT_H)
        ctx.wait_until(lambda: self.count(ctx.screenshot(), (330, 30, 120, 120), is_red) > 100,
                       timeout=10, what="the first paint (Flag1's red outline)")

    def screen(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def count(self, img, rect, pred):
        x, y, w, h = rect
        sx, sy = self.screen(x, y)
        return img.count(sx, sy, w, h, pred)

    def ink_box(self, img, rect, pred):
        """Bounding box (left, top, right, bottom inclusive, client coordinates) of the
        pixels of rect that satisfy pred, or None."""
        x, y, w, h = rect
        found = [(i, j) for j in range(h) for i in range(w) if pred(img.pixel(*self.screen(x + i, y + j)))]
        if not found:
            return None
        xs = [i for i, _ in found]
        ys = [j for _, j in found]
        return x + min(xs), y + min(ys), x + max(xs), y + max(ys)

    def handle_ink(self, img, point):
        px, py = point
        return self.count(img, (px - HANDLE_HALF, py - HANDLE_HALF, 2 * HANDLE_HALF, 2 * HANDLE_HALF), is_black)

    def click(self, x, y, button=1):
        self.ctx.move(*self.screen(x, y))
        self.ctx.click(button)

    def press_on(self, name, x, y):
        """A left click at (x, y); the host reports which element took the press."""
        mark = self.proc.mark()
        self.click(x, y)
        self.proc.pos = mark
        m = self.proc.wait_line(r"^press (\S+)$")
        check(m.group(1) == name, "a press at %s reached %s, expected %s" % ((x, y), m.group(1), name))

    def menu(self, x, y, name, row):
        """Opens the menu of the element or window at (x, y) with a right click, waits for
        it to say whose it is, and chooses the row-th item (0 first; separators count as
        rows of their own height, so only rows above the first separator are used)."""
        self.click(x, y, button=3)
        m = self.proc.wait_line(r"^menu (\S+)$")
        check(m.group(1) == name, "the menu opened for %s, expected %s" % (m.group(1), name))
        sx, sy = self.screen(x, y)
        item = (sx + 40, sy + MENU_TOP + row * MENU_ROW + MENU_ROW // 2)
        # The menu is a window of its own: wait until its face shows at the pointer.
        self.ctx.wait_until(lambda: self.ctx.screenshot().count(sx + 4, sy + 4, 90, 40, is_menu_face) > 1500,
                            what="the menu open at %s" % ((x, y),))
        self.ctx.move(*item)
        self.ctx.click()

    def wait_handles(self, present, absent, what):
        def shown():
            img = self.ctx.screenshot()
            return (all(self.handle_ink(img, p) >= 20 for p in present) and
                    all(self.handle_ink(img, p) <= 10 for p in absent))
        self.ctx.wait_until(shown, what=what)


@suite.test
def start_announces_each_element_once_with_its_bounds_and_draws_them(ctx):
    h = Host(ctx)
    expected = [(name, cls, b) for name, (cls, b) in ELEMENTS.items()]
    check(h.parented == expected, "parenting log %s, expected %s" % (h.parented, expected))
    h.proc.no_line(r"^parented ", settle=0.5)
    x, y, w, hh = ctx.geometry(h.wid)
    img = ctx.screenshot("host-start")
    if ctx.runner:
        side, top = h.origin[0] - x, h.origin[1] - y
        check(side >= 1 and top > side and (w - CLIENT_W) % 2 == 0,
              "a frame of %dx%d around the client area (%dx%d) that is not borders and a caption" %
              (w, hh, CLIENT_W, CLIENT_H))
    else:
        check((w, hh) == (CLIENT_W, CLIENT_H), "client size %dx%d" % (w, hh))
    # The client area's edges are the window's white, with the frame (or the screen) beyond.
    for (cx, cy), (ox, oy) in (((0, 10), (-1, 10)), ((CLIENT_W - 1, 10), (CLIENT_W, 10)),
                               ((10, 0), (10, -1)), ((10, CLIENT_H - 1), (10, CLIENT_H))):
        check(img.pixel(*h.screen(cx, cy)) == (255, 255, 255) and img.pixel(*h.screen(ox, oy)) != (255, 255, 255),
              "the client area's edge at (%d,%d) shows %s and beyond it %s" %
              (cx, cy, img.pixel(*h.screen(cx, cy)), img.pixel(*h.screen(ox, oy))))
    for name, (cls, b) in ELEMENTS.items():
        pred = is_blue if cls == "TkxResizeEllipse" else is_grey if name == "Flag3" else is_red
        check(h.count(img, b, pred) > 100, "%s is not drawn in its bounds %s" % (name, b))
    # Nothing selected yet: no handle anywhere.
    for name, (_, b) in ELEMENTS.items():
        for p in corners(b):
            check(h.handle_ink(img, p) <= 10, "a handle at %s of %s before any press" % (p, name))


@suite.test
def each_grab_mode_offers_only_its_handles(ctx):
    h = Host(ctx)
    f1 = ELEMENTS["Flag1"][1]
    h.press_on("Flag1", 345, 130)
    h.wait_handles(corners(f1), edge_centres(f1), "Flag1's four corner handles and no others")
    e2 = ELEMENTS["Ellipse2"][1]
    h.press_on("Ellipse2", 250, 165)
    left_right = [edge_centres(e2)[1], edge_centres(e2)[3]]
    h.wait_handles(left_right, corners(e2) + [edge_centres(e2)[0], edge_centres(e2)[2]],
                   "Ellipse2's left and right handles and no others")
    img = ctx.screenshot("host-grab-modes")
    for p in corners(f1):
        check(h.handle_ink(img, p) <= 10, "Flag1 still shows a handle at %s after Ellipse2 took the press" % (p,))


@suite.test
def a_move_only_element_moves_and_shows_no_handles(ctx):
    h = Host(ctx)
    b = ELEMENTS["Flag2"][1]
    ctx.drag(h.screen(500, 130), h.screen(480, 230))
    moved = (b[0] - 20, b[1] + 100, b[2], b[3])
    area = (455, 0, CLIENT_W - 455, CLIENT_H)

    def at_new_place():
        img = ctx.screenshot()
        box = h.ink_box(img, area, is_red)
        want = (moved[0], moved[1], moved[0] + moved[2] - 1, moved[1] + moved[3] - 1)
        return img if box and all(abs(a - e) <= 2 for a, e in zip(box, want)) else None
    img = ctx.wait_until(at_new_place, what="Flag2 drawn at %s" % (moved,))
    ctx.screenshot("host-move-only")
    for p in corners(moved) + edge_centres(moved):
        check(h.handle_ink(img, p) <= 10, "a handle at %s of the move-only Flag2" % (p,))


@suite.test
def a_display_only_element_ignores_presses_and_drags(ctx):
    h = Host(ctx)
    b = ELEMENTS["Flag3"][1]
    before = h.ink_box(ctx.screenshot(), b, is_grey)
    ctx.drag(h.screen(60, 340), h.screen(260, 300))
    h.proc.wait_line(r"^press Flag3$")   # the press event still reaches the host
    img = ctx.screenshot("host-display-only")
    after = h.ink_box(img, (0, 200, CLIENT_W, CLIENT_H - 200), is_grey)
    check(after == before, "Flag3's ink moved from %s to %s" % (before, after))
    for p in corners(b):
        check(h.handle_ink(img, p) <= 10, "a handle or band corner at %s of the display-only Flag3" % (p,))


@suite.test
def the_element_menu_brings_to_front_and_sends_to_back(ctx):
    h = Host(ctx)
    h.press_on("Ellipse2", *OVERLAP)                  # the later element lies on top
    h.press_on("Ellipse1", 60, 60)
    h.menu(60, 60, "Ellipse1", row=0)                 # Bring to front
    h.proc.wait_line(r"^front Ellipse1$")
    m = h.proc.wait_line(r"^order (.*)$")
    check(m.group(1).split() == ["Ellipse2", "Flag1", "Flag2", "Flag3", "Ellipse1"], "order after raising: %s" % m.group(1))
    h.press_on("Ellipse1", *OVERLAP)
    ctx.screenshot("host-brought-to-front")
    h.menu(OVERLAP[0], OVERLAP[1], "Ellipse1", row=1)  # Send to back
    h.proc.wait_line(r"^back Ellipse1$")
    m = h.proc.wait_line(r"^order (.*)$")
    check(m.group(1).split() == ["Ellipse1", "Ellipse2", "Flag1", "Flag2", "Flag3"], "order after lowering: %s" % m.group(1))
    h.press_on("Ellipse2", *OVERLAP)


@suite.test
def the_element_menus_toggles_show_the_elements_modes(ctx):
    h = Host(ctx)
    # Rows of the element menu: two items, a 9-pixel separator, "Move only", "Corners only".
    toggle_top = {"moveonly": MENU_TOP + 2 * MENU_ROW + 9, "corners": MENU_TOP + 3 * MENU_ROW + 9}

    def open_menu(x, y):
        h.click(x, y, button=3)
        h.proc.wait_line(r"^menu Flag1$")
        sx, sy = h.screen(x, y)

        def face_shown():
            img = ctx.screenshot()
            return img if img.count(sx + 4, sy + 4, 90, 40, is_menu_face) > 1500 else None
        return sx, sy, ctx.wait_until(face_shown, what="the element menu open")

    def marks(sx, sy, img):
        # The check column's 7-by-7 mark box of each toggle's row, counted in black.
        return {k: img.count(sx + 11, sy + top + 7, 7, 7, is_black) for k, top in toggle_top.items()}

    h.press_on("Flag1", 345, 130)                     # Flag1 is corners only
    sx, sy, img = open_menu(345, 130)
    m = marks(sx, sy, img)
    ctx.screenshot("host-menu-checked")
    check(m["corners"] >= 10 and m["moveonly"] == 0, "marks of Flag1's toggles: %s" % m)
    ctx.move(sx + 40, sy + toggle_top["corners"] + MENU_ROW // 2)
    ctx.click()
    h.proc.wait_line(r"^corners Flag1 off$")
    sx, sy, img = open_menu(345, 130)
    m = marks(sx, sy, img)
    check(m["corners"] == 0 and m["moveonly"] == 0, "marks after turning corners off: %s" % m)


@suite.test
def an_unselected_element_opens_no_menu_and_keeps_the_window_menu_shut(ctx):
    h = Host(ctx)
    h.click(345, 130, button=3)
    h.proc.no_line(r"^menu ", settle=1.0)
    # Over the empty area the window's own menu opens.
    h.click(400, 300, button=3)
    h.proc.wait_line(r"^menu window$")


@suite.test
def the_window_menu_adds_an_element_where_it_was_opened(ctx):
    h = Host(ctx)
    h.menu(400, 280, "window", row=0)                 # New ellipse
    m = h.proc.wait_line(r"^parented (\S+) (\S+) (.*)$")
    check(m.groups() == ("Ellipse3", "TkxResizeEllipse", "400,280 100x100"), "new element logged as %r" % m.group(0))
    ctx.wait_until(lambda: h.count(ctx.screenshot(), (400, 280, 100, 100), is_blue) > 100,
                   what="the new ellipse drawn at (400, 280)")
    ctx.screenshot("host-new-ellipse")
    h.press_on("Ellipse3", 450, 285)


@suite.test
def the_hosts_own_shape_draws_mirrored_when_turned_inside_out(ctx):
    h = Host(ctx)
    x, y, w, hh = ELEMENTS["Flag1"][1]
    h.press_on("Flag1", 345, 130)
    h.wait_handles(corners((x, y, w, hh)), [], "Flag1's handles")
    # The bottom-right handle dragged 80 pixels past the left edge.
    ctx.drag(h.screen(x + w, y + hh), h.screen(x - 80, y + hh), steps=10)
    span = (x - 80, y, 80, hh)

    def mirrored():
        img = ctx.screenshot()
        # The upright edge now runs down the right side, the left side holds only the tip.
        right = h.count(img, (span[0] + span[2] - 6, y + 10, 6, hh - 20), is_red)
        left = h.count(img, (span[0], y + 10, 6, hh - 40), is_red)
        return img if right >= 3 * (hh - 20) and left == 0 else None
    ctx.wait_until(mirrored, what="Flag1 mirrored with its upright edge on the right")
    ctx.screenshot("host-flag-mirrored")


@suite.test
def closing_the_window_ends_the_program_with_status_0(ctx):
    h = Host(ctx)
    h.press_on("Ellipse1", 60, 60)
    ctx.close_window(h.wid)
    status = h.proc.wait_exit(5)
    check(status == 0, "exit status %d" % status)
    check(not h.proc.errors, "standard error: %s" % h.proc.errors)


@suite.test
def escape_cancels_a_drag_and_ctrl_z_ctrl_y_and_the_arrows_work_the_last_one(ctx):
    h = Host(ctx)
    ctx.move(*h.screen(500, 130))                     # Flag2, move only
    ctx.press()
    for x, y in ((505, 140), (515, 160), (520, 170)):
        ctx.move(*h.screen(x, y))
    ctx.key("Escape")
    h.proc.wait_line(r"^cancel Flag2 480,30 120x120$")
    ctx.move(*h.screen(540, 190))
    ctx.release()
    h.proc.no_line(r"^end Flag2", settle=0.5)        # the release after a cancel does nothing
    ctx.drag(h.screen(500, 130), h.screen(480, 230))
    h.proc.wait_line(r"^end Flag2 460,130 120x120$")
    ctx.key("ctrl+z")
    h.proc.wait_line(r"^undo Flag2 480,30 120x120$")
    ctx.wait_until(lambda: h.count(ctx.screenshot(), (480, 30, 120, 120), is_red) > 100,
                   what="Flag2 drawn back at (480, 30)")
    ctx.key("ctrl+y")
    h.proc.wait_line(r"^redo Flag2 460,130 120x120$")
    ctx.key("Right")
    h.proc.wait_line(r"^end Flag2 461,130 120x120$")
    ctx.key("shift+Down")
    h.proc.wait_line(r"^end Flag2 461,140 120x120$")
    ctx.screenshot("host-undo-keys")



def is_magenta(p):
    return p[0] > 200 and p[1] < 60 and p[2] > 200


@suite.test
def a_snapped_move_shows_its_guide_and_the_release_takes_it_away(ctx):
    h = Host(ctx)
    h.press_on("Flag2", 500, 130)
    # "Snap to others", the sixth item after the separator of the element menu.
    h.click(500, 130, button=3)
    h.proc.wait_line(r"^menu Flag2$")
    sx, sy = h.screen(500, 130)
    ctx.wait_until(lambda: ctx.screenshot().count(sx + 4, sy + 4, 90, 40, is_menu_face) > 1500,
                   what="the element menu open")
    ctx.move(sx + 40, sy + MENU_TOP + 2 * MENU_ROW + 9 + 5 * MENU_ROW + MENU_ROW // 2)
    ctx.click()
    h.proc.wait_line(r"^snap Flag2 on$")
    # Flag2's left edge (480) towards Flag1's right edge (450): at 453 it snaps onto it.
    ctx.move(*h.screen(500, 130))
    ctx.press()
    for x, y in ((495, 140), (485, 155), (475, 165), (473, 170)):
        ctx.move(*h.screen(x, y))

    def guide_shown():
        img = ctx.screenshot()
        return img if h.count(img, (450, 155, 1, 30), is_magenta) >= 25 else None
    ctx.wait_until(guide_shown, what="the vertical guide at x = 450 while the button is held")
    ctx.screenshot("host-snap-guide")
    ctx.release()
    h.proc.wait_line(r"^end Flag2 450,70 120x120$")
    ctx.wait_until(lambda: h.count(ctx.screenshot(), (450, 155, 1, 30), is_magenta) == 0,
                   what="the guide gone after the release")


if __name__ == "__main__":
    sys.exit(suite.main())
