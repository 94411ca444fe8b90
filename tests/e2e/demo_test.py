#!/usr/bin/env python3
"""The demo program Project1 in a real window under Xvfb: start-up, the button that
creates ellipses, selecting, moving, resizing and mirroring them with the real pointer,
the pointer's confinement, resizing and closing the window.

Window-manager assumptions: none. The bare Xvfb has no window manager, so the window's
client area sits exactly where the program put it, and the close request is sent by the
test itself (x11probe close), as a window manager would. Project1 prints nothing, so
every step waits for what the screen shows.

The Windows build runs the same tests under Wine (make test-windows):
  --runner "scripts/wine-run --prefix=DIR"   the harness's: starts the program through
                                             that command
  --reference build/app/Project1             the Linux demo: one more test plays the same
                                             session on both and compares the client areas
There the X window is the frame Wine draws around the client area (a caption and
borders, the program's windows being unmanaged): the client area lies inside it, with
borders of one width on the left, right and bottom. Resizing the window from the X
side does not reach the program there (no window manager tells it), so that test is
left out.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Image, Suite, check, fail, luminance  # noqa: E402

suite = Suite("demo")
REFERENCE = None  # the Linux demo to compare with (--reference)

SCREEN_W, SCREEN_H = 1280, 1024
CLIENT_W, CLIENT_H = 623, 411
STRIP_H = 45
BUTTON = (8, 7, 75, 25)                           # Button1 on Panel1, at the client origin
WORK = (0, STRIP_H, CLIENT_W, CLIENT_H - STRIP_H)  # Panel2, client coordinates
ELLIPSE = 100                                     # a new ellipse's width and height
HANDLE_HALF = 4                                   # grab handles are 8 by 8, centred on their points


def is_blue(p):
    return p[2] > 180 and p[0] < 80 and p[1] < 80


def is_black(p):
    return max(p) < 80


class Demo:
    """A started Project1 with its window painted: ctx.program through the runner, or the
    program given (the Linux reference) directly."""

    def __init__(self, ctx, program=None):
        self.ctx = ctx
        self.proc = ctx.launch([program or ctx.program], direct=program is not None)
        self.wid = ctx.find_window("^Form1$", timeout=15)
        x, y, w, h = ctx.geometry(self.wid)
        # The client area in the window: all of it, or inside a frame whose borders have one
        # width on the left, right and bottom (the caption above adds to the top one).
        self.origin = ctx.client_origin(self.wid, CLIENT_W, CLIENT_H)
        self.side, self.top = self.origin[0] - x, self.origin[1] - y
        self.framed = (w, h) != (CLIENT_W, CLIENT_H)
        ctx.wait_until(lambda: self.ink(self.ctx.screenshot(), *self.button_inner()) >= 30,
                       timeout=10, what="the first paint (the button's caption)")

    # --- coordinates -------------------------------------------------------------------
    def screen(self, x, y):
        """Client to screen."""
        return self.origin[0] + x, self.origin[1] + y

    def work(self, x, y):
        """Work-area (Panel2 client) to screen."""
        return self.screen(WORK[0] + x, WORK[1] + y)

    def button_centre(self):
        x, y, w, h = BUTTON
        return self.screen(x + w // 2, y + h // 2)

    def button_inner(self):
        x, y, w, h = BUTTON
        return x + 4, y + 4, w - 8, h - 8

    # --- what the screen shows -----------------------------------------------------------
    def ink(self, img, x, y, w, h, pred=lambda p: luminance(p) < 100):
        """Pixels of the client rectangle that satisfy pred."""
        sx, sy = self.screen(x, y)
        return img.count(sx, sy, w, h, pred)

    def blue_box(self, img):
        """Bounding box (left, top, right, bottom inclusive) of the ellipses' blue ink in
        work-area coordinates, or None."""
        sx, sy = self.work(0, 0)
        w, h = WORK[2], WORK[3]
        left = top = right = bottom = None
        for j in range(h):
            row = img.data[((sy + j) * img.width + sx) * 3:((sy + j) * img.width + sx + w) * 3]
            xs = [i for i in range(w) if is_blue((row[3 * i], row[3 * i + 1], row[3 * i + 2]))]
            if not xs:
                continue
            top = j if top is None else top
            bottom = j
            left = xs[0] if left is None else min(left, xs[0])
            right = xs[-1] if right is None else max(right, xs[-1])
        return None if top is None else (left, top, right, bottom)

    def blue_in(self, img, x, y, w, h):
        """Blue pixels in a work-area rectangle."""
        sx, sy = self.work(x, y)
        return img.count(sx, sy, w, h, is_blue)

    def handle_ink(self, img, px, py):
        """Black pixels of the grab handle centred on work-area point (px, py)."""
        sx, sy = self.work(px - HANDLE_HALF, py - HANDLE_HALF)
        return img.count(sx, sy, 2 * HANDLE_HALF, 2 * HANDLE_HALF, is_black)

    def wait_box(self, expected, what, name=None):
        """Waits until the blue ink spans `expected` (each edge within a pixel)."""
        def matches():
            img = self.ctx.screenshot()
            box = self.blue_box(img)
            if box and all(abs(a - b) <= 1 for a, b in zip(box, expected)):
                return img
            self.last_box = box
            return None
        self.last_box = None
        try:
            img = self.ctx.wait_until(matches, what=what)
        except Exception:
            fail("%s: the ellipses' ink spans %s, expected %s" % (what, self.last_box, expected))
        if name:
            self.ctx.screenshot(name)
        return img

    def wait_selected(self, left, top, what):
        """Waits until the element at (left, top) shows its handles (the three that lie
        inside the work area even at its corner)."""
        r, b = left + ELLIPSE, top + ELLIPSE
        points = [(r, top + ELLIPSE // 2), (r, b), (left + ELLIPSE // 2, b)]
        self.ctx.wait_until(lambda: (lambda img: all(self.handle_ink(img, *p) >= 6 for p in points))(
            self.ctx.screenshot()), what=what)

    # --- gestures ----------------------------------------------------------------------
    def press_button(self, times=1):
        self.ctx.move(*self.button_centre())
        for _ in range(times):
            self.ctx.click()

    def select(self, x, y):
        """Clicks the body of the element at work-area point (x, y)."""
        self.ctx.move(*self.work(x, y))
        self.ctx.click()

    def drag(self, frm, to, steps=8):
        self.ctx.drag(self.work(*frm), self.work(*to), steps=steps)


def full_box(left, top, w=ELLIPSE, h=ELLIPSE):
    return left, top, left + w - 1, top + h - 1


def caption_glyphs(img, ox, oy):
    """The ink of the button's caption in a picture whose client area starts at (ox, oy),
    split into its glyphs at the empty columns: for each one its bounding box (client
    coordinates) and how many dark pixels lie strictly inside the box (a missing glyph's
    box outline has none)."""
    bx, by, w, h = BUTTON
    x, y, w, h = bx + 4, by + 4, w - 8, h - 8
    sx, sy = ox + x, oy + y
    dark = [[luminance(img.pixel(sx + i, sy + j)) < 100 for i in range(w)] for j in range(h)]
    cols = [i for i in range(w) if any(dark[j][i] for j in range(h))]
    glyphs, run = [], []
    for i in cols:
        if run and i != run[-1] + 1:
            glyphs.append(run)
            run = []
        run.append(i)
    if run:
        glyphs.append(run)
    out = []
    for g in glyphs:
        rows = [j for j in range(h) if any(dark[j][i] for i in g)]
        l, r, t, b = g[0], g[-1], rows[0], rows[-1]
        inside = sum(1 for j in range(t + 1, b) for i in range(l + 1, r) if dark[j][i])
        out.append(((x + l, y + t, r - l + 1, b - t + 1), inside))
    return out


@suite.test
def start_shows_the_centred_window_with_the_button_and_panel2(ctx):
    d = Demo(ctx)
    img = ctx.screenshot("demo-start")
    x, y, w, h = ctx.geometry(d.wid)
    if d.framed:
        check(d.side >= 1 and d.top > d.side and (w - CLIENT_W) % 2 == 0,
              "a frame of %dx%d around the client area (%dx%d) that is not borders and a caption" %
              (w, h, CLIENT_W, CLIENT_H))
    else:
        check((w, h) == (CLIENT_W, CLIENT_H), "client size %dx%d, expected %dx%d" % (w, h, CLIENT_W, CLIENT_H))
    # The client area's edges are the panels' bevels: the light top-left of Panel1 and the
    # shadows of Panel1's right and Panel2's bottom, with the frame (or the screen) beyond.
    for (cx, cy), want in (((0, 0), (255, 255, 255)), ((CLIENT_W - 1, 20), (160, 160, 160)),
                           ((CLIENT_W // 2, CLIENT_H - 1), (160, 160, 160))):
        check(img.pixel(*d.screen(cx, cy)) == want, "client (%d,%d) shows %s, expected the bevel's %s" %
              (cx, cy, img.pixel(*d.screen(cx, cy)), want))
    for cx, cy in ((-1, 0), (CLIENT_W, 20), (CLIENT_W // 2, CLIENT_H)):
        check(img.pixel(*d.screen(cx, cy)) not in ((255, 255, 255), (160, 160, 160), (240, 240, 240)),
              "outside the client area at (%d,%d) the panels' colour %s" % (cx, cy, img.pixel(*d.screen(cx, cy))))
    expected = ((SCREEN_W - CLIENT_W) // 2, (SCREEN_H - CLIENT_H) // 2)
    check(d.origin == expected, "client area at %s, expected centred at %s" % (d.origin, expected))
    check(ctx.window_name(d.wid) == "Form1", "title %r" % ctx.window_name(d.wid))
    MOVE, RESIZE, MINIMIZE, MAXIMIZE, CLOSE = 4, 2, 8, 16, 32
    props = ctx.window_props(d.wid)
    check(props["motif"] is not None, "no _MOTIF_WM_HINTS on the window")
    _, functions, _ = props["motif"]
    check(functions & (RESIZE | CLOSE | MOVE) == RESIZE | CLOSE | MOVE, "Motif functions %#x" % functions)
    check(not functions & (MINIMIZE | MAXIMIZE), "Motif functions %#x ask for minimise or maximise" % functions)
    # The strip: the button with its caption in real glyphs (two, each with strokes
    # inside its box, not the empty box of a missing glyph), and no caption of its own.
    check(d.ink(img, *d.button_inner()) >= 30, "the button shows no caption")
    glyphs = caption_glyphs(img, *d.origin)
    check(len(glyphs) == 2 and all(inside >= 10 and 8 <= box[2] <= 16 and 8 <= box[3] <= 16
                                   for box, inside in glyphs),
          "the caption 生成 is not two glyphs of about 12 pixels with strokes inside: %s" % glyphs)
    strip_ink = d.ink(img, BUTTON[0] + BUTTON[2] + 10, 4, CLIENT_W - 120, STRIP_H - 8)
    check(strip_ink == 0, "the strip shows %d dark pixels beside the button (a caption?)" % strip_ink)
    # The work area: "Panel2" in its centre, nothing else.
    cx, cy = WORK[0] + WORK[2] // 2, WORK[1] + WORK[3] // 2
    check(d.ink(img, cx - 40, cy - 12, 80, 24) >= 30, "no caption in the work area's centre")
    check(d.ink(img, 5, STRIP_H + 5, 250, 150) == 0, "the work area's top-left is not empty")
    check(d.blue_box(img) is None, "an ellipse before any press")


@suite.test
def three_presses_stack_three_unselected_ellipses_at_the_top_left(ctx):
    d = Demo(ctx)
    d.press_button(3)
    img = d.wait_box(full_box(0, 0), "three new ellipses", name="demo-three-ellipses")
    for p in ((ELLIPSE, ELLIPSE // 2), (ELLIPSE, ELLIPSE), (ELLIPSE // 2, ELLIPSE)):
        check(d.handle_ink(img, *p) == 0, "a grab handle at work-area %s: a new ellipse is selected" % (p,))
    # Lifting each one off the corner uncovers the next; the third leaves it empty.
    places = [(200, 0), (0, 200), (400, 200)]
    for n, (x, y) in enumerate(places, 1):
        d.drag((50, 50), (50 + x, 50 + y))
        d.wait_selected(x, y, "ellipse %d selected at %s" % (n, (x, y)))
        img = ctx.screenshot()
        under = d.blue_in(img, 0, 0, 12, ELLIPSE)
        if n < 3:
            check(under > 0, "after lifting %d ellipse(s) the corner is empty" % n)
        else:
            check(under == 0, "a fourth ellipse in the corner")
    img = ctx.screenshot("demo-three-lifted")
    for x, y in places:
        check(d.blue_in(img, x, y + 40, 10, 20) > 0, "no ellipse at %s" % ((x, y),))


@suite.test
def a_press_selects_and_shows_the_band_and_handles(ctx):
    d = Demo(ctx)
    d.press_button()
    d.wait_box(full_box(0, 0), "the new ellipse")
    d.select(50, 50)
    d.wait_selected(0, 0, "the handles after a press on the ellipse")
    img = ctx.screenshot("demo-selected")
    # The dotted band runs along the bottom edge, between the handles.
    sx, sy = d.work(10, ELLIPSE - 2)
    check(img.count(sx, sy, 30, 4, is_black) >= 8, "no dotted band along the ellipse's bottom edge")


@suite.test
def dragging_the_body_moves_the_ellipse_one_to_one(ctx):
    d = Demo(ctx)
    d.press_button()
    d.wait_box(full_box(0, 0), "the new ellipse")
    d.drag((50, 50), (50 + 137, 50 + 71))
    d.wait_box(full_box(137, 71), "the ellipse moved by (137, 71)", name="demo-moved")


@suite.test
def dragging_the_bottom_right_handle_resizes(ctx):
    d = Demo(ctx)
    d.press_button()
    d.wait_box(full_box(0, 0), "the new ellipse")
    d.select(50, 50)
    d.wait_selected(0, 0, "the handles")
    d.drag((ELLIPSE, ELLIPSE), (ELLIPSE + 80, ELLIPSE + 50))
    d.wait_box(full_box(0, 0, ELLIPSE + 80, ELLIPSE + 50), "the ellipse resized to 180x150", name="demo-resized")


@suite.test
def dragging_the_right_handle_past_the_left_edge_mirrors_and_goes_on(ctx):
    d = Demo(ctx)
    d.press_button()
    d.wait_box(full_box(0, 0), "the new ellipse")
    d.drag((50, 50), (250, 150))  # to (200, 100), selected
    d.wait_selected(200, 100, "the moved ellipse's handles")
    left, mid_y, right = 200, 150, 300
    ctx.move(*d.work(right, mid_y))
    ctx.press()
    for x in (280, 250, 220, 190, 160, 140):
        ctx.move(*d.work(x, mid_y))
    # Past the left edge: the element turned inside out and spans 140 .. 199.
    d.wait_box((140, 100, left - 1, 199), "the mirrored ellipse while the button is held",
               name="demo-mirrored-held")
    # The drag goes on with the handle now under the pointer, on the other side.
    for x in (120, 100):
        ctx.move(*d.work(x, mid_y))
    d.wait_box((100, 100, left - 1, 199), "the mirrored ellipse followed to 100")
    ctx.move(*d.work(130, mid_y))
    ctx.release()
    d.wait_box((130, 100, left - 1, 199), "the mirrored ellipse after the release", name="demo-mirrored")


@suite.test
def the_pointer_stays_in_the_work_area_while_held_and_is_free_after(ctx):
    d = Demo(ctx)
    d.press_button()
    d.wait_box(full_box(0, 0), "the new ellipse")
    ctx.move(*d.work(50, 50))
    ctx.press()
    d.wait_selected(0, 0, "the press on the ellipse")
    top_left = d.work(0, 0)
    bottom_right = d.work(WORK[2] - 1, WORK[3] - 1)
    # Steps of 100 pixels: the X server lets a single jump of several hundred pixels
    # pass a pointer barrier (seen with raw XFixes barriers too), a real mouse never.
    for _ in range(9):
        ctx.move_relative(-100, -100)
    check(ctx.pointer() == top_left, "pointer %s left the work area, top-left %s" % (ctx.pointer(), top_left))
    # Off the corner first: the X server lets one motion that starts where two pointer
    # barriers meet pass the opposite barrier (an Xvfb/XFixes quirk, not the program's).
    ctx.move_relative(20, 20)
    for _ in range(10):
        ctx.move_relative(100, 100)
    check(ctx.pointer() == bottom_right,
          "pointer %s left the work area, bottom-right %s" % (ctx.pointer(), bottom_right))
    ctx.release()

    def moved_freely():
        before = ctx.pointer()
        ctx.move_relative(20, 20)
        return ctx.pointer() != before and ctx.pointer()[0] > bottom_right[0]
    ctx.wait_until(moved_freely, timeout=3, what="the pointer leaving the work area after the release")


@suite.not_under_runner("no window manager tells the program of a resize from the X side")
@suite.test
def resizing_the_window_keeps_the_strip_45_pixels_high(ctx):
    d = Demo(ctx)
    for w, h in ((800, 560), (400, 200)):
        ctx.resize_window(d.wid, w, h)
        ctx.wait_until(lambda: ctx.geometry(d.wid)[2:] == (w, h), what="the window at %dx%d" % (w, h))

        def strip_at_45():
            img = ctx.screenshot()
            face = img.pixel(*d.screen(w // 2, 20))
            x = w - 40
            strip_bottom = img.pixel(*d.screen(x, STRIP_H - 1))   # Panel1's lower bevel
            work_top = img.pixel(*d.screen(x, STRIP_H))           # Panel2's upper bevel
            strip_right = img.pixel(*d.screen(w - 1, 20))         # Panel1 reaches the right edge
            work_bottom = img.pixel(*d.screen(x, h - 1))          # Panel2 reaches the bottom
            caption = d.ink(img, w // 2 - 40, STRIP_H + (h - STRIP_H) // 2 - 12, 80, 24)
            return (luminance(strip_bottom) < luminance(face) < luminance(work_top) and
                    luminance(strip_right) < luminance(face) and luminance(work_bottom) < luminance(face) and
                    caption >= 30)
        ctx.wait_until(strip_at_45, what="the strip 45 high and the work area filling %dx%d" % (w, h))
        ctx.screenshot("demo-window-%dx%d" % (w, h))


@suite.test
def closing_the_window_ends_the_program_with_status_0(ctx):
    d = Demo(ctx)
    d.press_button(2)
    d.wait_box(full_box(0, 0), "the new ellipses")
    ctx.close_window(d.wid)
    status = d.proc.wait_exit(5)
    check(status == 0, "exit status %d" % status)
    check(not d.proc.errors, "standard error: %s" % d.proc.errors)


# --------------------------------------------------------------------------------------
# The same session on the reference (the Linux demo), compared pixel by pixel

def play_session(d):
    """Three ellipses lifted apart, the last one resized by its bottom-right handle, the
    first turned inside out past its left edge and left selected (band and handles): the
    client area once the screen has settled."""
    d.press_button(3)
    d.wait_box(full_box(0, 0), "three new ellipses")
    for n, (x, y) in enumerate([(200, 0), (0, 200), (400, 200)], 1):
        d.drag((50, 50), (50 + x, 50 + y))
        d.wait_selected(x, y, "ellipse %d selected at %s" % (n, (x, y)))
    d.drag((500, 300), (540, 330))  # the bottom-right handle of the one at (400, 200)
    d.select(250, 50)
    d.wait_selected(200, 0, "the ellipse at (200, 0) selected")
    d.drag((300, 50), (140, 50))  # its right handle past its left edge: it spans 140 .. 199
    d.wait_box((0, 0, 539, 329), "the ellipses after the session")
    last = [None]

    def settled():
        img = d.ctx.screenshot().crop(d.origin[0], d.origin[1], CLIENT_W, CLIENT_H)
        same = last[0] is not None and img.data == last[0].data
        last[0] = img
        return img if same else None
    return d.ctx.wait_until(settled, what="the screen to settle")


def text_boxes(a, b):
    """The boxes (x, y, w, h, name) that hold text in either client image: the button's
    inside, and the ink about the work area's centre (Panel2's caption), a pixel wider."""
    boxes = [(BUTTON[0] + 2, BUTTON[1] + 2, BUTTON[2] - 4, BUTTON[3] - 4, "the button's caption")]
    cx, cy = WORK[0] + WORK[2] // 2, WORK[1] + WORK[3] // 2
    xs, ys = [], []
    for img in (a, b):
        for j in range(cy - 15, cy + 15):
            for i in range(cx - 50, cx + 50):
                if luminance(img.pixel(i, j)) < 200:
                    xs.append(i)
                    ys.append(j)
    if xs:
        boxes.append((min(xs) - 1, min(ys) - 1, max(xs) - min(xs) + 3, max(ys) - min(ys) + 3, "Panel2's caption"))
    return boxes


def the_client_area_is_the_reference_demos(ctx):
    """Registered with --reference: the client area after the same session equals the
    Linux demo's everywhere but in the text, pixel for pixel (the shapes, handles, band,
    bevels and colours are the canvas's own on both builds); the text is two glyphs of
    the same font about the same place, rasterised by another engine. Saves both
    pictures, one of the differences and a report (compare.txt) among the artifacts."""
    d = Demo(ctx)
    ours = play_session(d)
    ctx.close_window(d.wid)
    check(d.proc.wait_exit(10) == 0, "the program did not end with status 0")
    r = Demo(ctx, program=REFERENCE)
    theirs = play_session(r)
    ours.save_png(os.path.join(ctx.artifacts, "compare-ours.png"))
    theirs.save_png(os.path.join(ctx.artifacts, "compare-reference.png"))
    boxes = text_boxes(ours, theirs)

    def box_of(i, j):
        for bx, by, bw, bh, name in boxes:
            if bx <= i < bx + bw and by <= j < by + bh:
                return name
        return None
    differ = {name: 0 for *_, name in boxes}
    elsewhere = []
    diff = bytearray(ours.data)
    for j in range(CLIENT_H):
        for i in range(CLIENT_W):
            a, b = ours.pixel(i, j), theirs.pixel(i, j)
            k = (j * CLIENT_W + i) * 3
            if a == b:
                diff[k:k + 3] = bytes(128 + v // 2 for v in a)  # the same: faded
                continue
            diff[k:k + 3] = b"\xff\x00\x00"
            name = box_of(i, j)
            if name:
                differ[name] += 1
            else:
                elsewhere.append((i, j, a, b))
    Image(CLIENT_W, CLIENT_H, bytes(diff)).save_png(os.path.join(ctx.artifacts, "compare-differences.png"))

    def dark(img, bx, by, bw, bh):
        return sum(1 for j in range(by, by + bh) for i in range(bx, bx + bw) if luminance(img.pixel(i, j)) < 100)
    lines = ["the client area (%dx%d) against the reference's after the same session:" % (CLIENT_W, CLIENT_H),
             "  outside the text: %d pixels differ%s" % (len(elsewhere), (", the first %s" % (elsewhere[:5],))
                                                       if elsewhere else "")]
    for bx, by, bw, bh, name in boxes:
        lines.append("  %s (%d,%d %dx%d): %d of %d pixels differ; dark pixels: %d here, %d in the reference" %
                     (name, bx, by, bw, bh, differ[name], bw * bh, dark(ours, bx, by, bw, bh),
                      dark(theirs, bx, by, bw, bh)))
    ours_glyphs, their_glyphs = caption_glyphs(ours, 0, 0), caption_glyphs(theirs, 0, 0)
    lines.append("  the caption's glyphs (box, dark pixels inside it): %s here, %s in the reference" %
                 (ours_glyphs, their_glyphs))
    lines.append(("  outside the client area: a frame %d pixels wide at the sides and bottom and %d at the top "
                  "here (its caption bar, title and close box drawn by the window system), none in the reference" %
                  (d.side, d.top)) if d.framed else "  outside the client area: no frame here either")
    report = "\n".join(lines)
    with open(os.path.join(ctx.artifacts, "compare.txt"), "w", encoding="utf-8") as f:
        f.write(report + "\n")
    print(report)
    check(not elsewhere, "the client area differs from the reference's outside the text: %s" % (elsewhere[:10],))
    check(len(ours_glyphs) == len(their_glyphs) == 2 and
          all(abs(p - q) <= 2 for (ba, _), (bb, _) in zip(ours_glyphs, their_glyphs) for p, q in zip(ba, bb)),
          "the caption's glyphs lie elsewhere than the reference's: %s, %s" % (ours_glyphs, their_glyphs))


if __name__ == "__main__":
    ap = argparse.ArgumentParser(add_help=False)
    ap.add_argument("--reference")
    own, rest = ap.parse_known_args(sys.argv[1:])
    REFERENCE = own.reference
    if REFERENCE:
        suite.test(the_client_area_is_the_reference_demos)
    sys.exit(suite.main(rest))
