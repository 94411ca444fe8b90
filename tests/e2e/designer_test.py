#!/usr/bin/env python3
"""The example designer DragResizeDesigner (examples/designer) in a real window under
Xvfb: shapes from the tool strip, the marquee, a group move, a group resize dragged past
the opposite edge that mirrors every shape, undo and redo, a command of the menu,
deleting, saving, a restart that reads the file back to the same drawing on screen, a
file whose name and folder are not ASCII saved over itself, and a file that does not
read, which changes nothing.

The designer prints one line per event (examples/designer/DesignerWindow.h); the tests
wait for those lines and check the screen and the file. No window manager: the client
area sits where the program put it.

The Windows build runs the same tests under Wine (make test-windows, with the harness's
--runner): there the X window is the frame Wine draws around the client area (a caption
and borders, the program's windows being unmanaged), and the client area lies inside it.
"""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Suite, check  # noqa: E402

suite = Suite("designer")

CLIENT_W, CLIENT_H = 800, 560
TOOL_STRIP = 36            # the work area starts below it
STATUS = 22                # and ends above the status line
WORK_W, WORK_H = CLIENT_W, CLIENT_H - TOOL_STRIP - STATUS
BUTTONS = {"Ellipse": 0, "Rectangle": 1, "Undo": 2, "Redo": 3, "Save": 4, "Open": 5}
MENU_ROW, MENU_SEPARATOR, MENU_TOP = 22, 9, 3
ELEMENTS_RE = r"^elements(?: .*)?$"


def button_centre(name):
    i = BUTTONS[name]
    x = 5 + i * 89 + (10 if i >= 2 else 0) + (10 if i >= 4 else 0)
    return x + 42, TOOL_STRIP // 2


def parse_elements(line):
    """{name: (left, top, width, height, flags)} from an "elements" line."""
    out = {}
    for m in re.finditer(r" (\w+) (-?\d+),(-?\d+) (\d+)x(\d+)((?: [hv])*)", line):
        out[m.group(1)] = tuple(int(g) for g in m.groups()[1:5]) + (m.group(6).replace(" ", ""),)
    return out


class Designer:
    """A started DragResizeDesigner on the file path, its first lines read."""

    def __init__(self, ctx, path):
        self.ctx = ctx
        self.path = path
        self.proc = ctx.launch([ctx.program, path])
        self.proc.wait_line(r"^ready " + re.escape(path) + "$", timeout=ctx.start_timeout(15))
        self.elements = parse_elements(self.proc.wait_line(ELEMENTS_RE).group(0))
        self.wid = ctx.find_window("DragResize designer$", timeout=10)
        self.origin = ctx.client_origin(self.wid, CLIENT_W, CLIENT_H)
        ctx.wait_until(lambda: self.work_ink(ctx.screenshot()) is not None or not self.elements,
                       timeout=10, what="the first paint")

    def screen(self, x, y):
        """Work-area coordinates to the screen's."""
        return self.origin[0] + x, self.origin[1] + TOOL_STRIP + y

    def title(self):
        return self.ctx.window_name(self.wid)

    def work_ink(self, img):
        """The work area's pixels (RGB bytes), or None when it is blank."""
        sx, sy = self.screen(0, 0)
        data = img.crop(sx, sy, WORK_W, WORK_H).data
        return None if data == b"\xff" * len(data) else data

    def tool(self, name):
        x, y = button_centre(name)
        self.ctx.move(self.origin[0] + x, self.origin[1] + y)
        self.ctx.click()

    def click(self, x, y, button=1):
        self.ctx.move(*self.screen(x, y))
        self.ctx.click(button)

    def drag(self, start, end, steps=10):
        self.ctx.drag(self.screen(*start), self.screen(*end), steps=steps)

    def next_elements(self, timeout=5.0):
        self.elements = parse_elements(self.proc.wait_line(ELEMENTS_RE, timeout=timeout).group(0))
        return self.elements

    def selection(self):
        return self.proc.wait_line(r"^selection(?: (.*))?$").group(1) or ""

    def menu(self, x, y, row_top):
        """Opens the menu with a right click at (x, y) and chooses the row whose top is
        row_top below the menu's first row."""
        self.click(x, y, button=3)
        sx, sy = self.screen(x, y)
        self.ctx.wait_until(lambda: self.ctx.screenshot().count(sx + 4, sy + 4, 90, 40,
                                                                lambda p: p == (240, 240, 240)) > 1500,
                            what="the menu open at %s" % ((x, y),))
        self.ctx.move(sx + 40, sy + MENU_TOP + row_top + MENU_ROW // 2)
        self.ctx.click()

    def close(self):
        self.ctx.close_window(self.wid)
        code = self.proc.wait_exit(10)
        check(code == 0, "the designer exited with %s" % code)


def three_shapes(d):
    """Ellipse, Rectangle, Ellipse from the tool strip, each placed a step further."""
    for tool in ("Ellipse", "Rectangle", "Ellipse"):
        d.tool(tool)
        d.next_elements()
    expected = {"Ellipse1": (24, 24, 120, 80, ""), "Rectangle1": (48, 48, 120, 80, ""),
                "Ellipse2": (72, 72, 120, 80, "")}
    check(d.elements == expected, "the tool strip placed %s, expected %s" % (d.elements, expected))


def drawing_path(ctx, name):
    path = os.path.join(ctx.artifacts, name)
    for p in (path, path + ".saving"):
        if os.path.exists(p):
            os.remove(p)
    return path


@suite.test
def the_marquee_and_a_group_move_and_mirroring_resize_each_undo_and_redo_as_one_step(ctx):
    d = Designer(ctx, drawing_path(ctx, "group.json"))
    check(d.elements == {}, "a new drawing starts empty, got %s" % d.elements)
    check(d.title() == "group.json - DragResize designer", "title %r" % d.title())
    three_shapes(d)
    check(d.title().startswith("*group.json"), "an unsaved drawing is marked: %r" % d.title())

    # A click on empty area clears the selection; the marquee takes what it touches.
    d.proc.pos = d.proc.mark()
    d.click(600, 400)
    check(d.selection() == "", "a click on empty area clears the selection")
    d.drag((400, 300), (60, 60))
    chosen = d.selection().split()
    check(sorted(chosen) == ["Ellipse1", "Ellipse2", "Rectangle1"], "the marquee selected %s" % chosen)
    ctx.screenshot("designer-marquee")

    # A press on one of them moves all three, as one step.
    before = dict(d.elements)
    d.drag((30, 64), (130, 114))
    moved = d.next_elements()
    for name, (l, t, w, h, f) in before.items():
        check(moved[name] == (l + 100, t + 50, w, h, ""), "%s moved to %s" % (name, moved[name]))

    # The group's box is now 124..292 by 74..202: drag its right handle past its left
    # edge. Every shape turns inside out and takes its mirrored place in the box.
    d.drag((292, 138), (54, 138), steps=16)
    mirrored = d.next_elements()
    ctx.screenshot("designer-mirrored")
    for name, (l, t, w, h, f) in mirrored.items():
        check(f == "h", "%s is turned inside out horizontally: %s" % (name, mirrored[name]))
        check(54 <= l and l + w <= 124 + 1 and (t, h) == moved[name][1:2] + moved[name][3:4],
              "%s lies in the mirrored box 54..124 with its height and top kept: %s" % (name, mirrored[name]))
    # The mirrored order: Ellipse1, leftmost before, is now the rightmost.
    check(mirrored["Ellipse1"][0] > mirrored["Ellipse2"][0], "the order of the shapes mirrors: %s" % mirrored)

    ctx.key("ctrl+z")
    check(d.next_elements() == moved, "undo gives the moved drawing back: %s" % d.elements)
    ctx.key("ctrl+z")
    check(d.next_elements() == before, "a second undo gives the first places back: %s" % d.elements)
    d.tool("Redo")
    check(d.next_elements() == moved, "redo moves them again: %s" % d.elements)
    ctx.key("ctrl+y")
    check(d.next_elements() == mirrored, "and mirrors them again: %s" % d.elements)
    d.close()


@suite.test
def a_menu_command_and_delete_act_on_the_selection_and_undo(ctx):
    d = Designer(ctx, drawing_path(ctx, "menu.json"))
    three_shapes(d)
    d.proc.pos = d.proc.mark()
    ctx.key("ctrl+a")
    check(sorted(d.selection().split()) == ["Ellipse1", "Ellipse2", "Rectangle1"], "Ctrl+A selects all")
    # Align lefts: the third row, below the two "New" rows and a separator.
    d.menu(100, 100, 2 * MENU_ROW + MENU_SEPARATOR)
    aligned = d.next_elements()
    check({v[0] for v in aligned.values()} == {24}, "aligned to the leftmost: %s" % aligned)
    ctx.key("ctrl+z")
    check(d.next_elements()["Ellipse2"][0] == 72, "undo puts them back")

    # A click selects one; Delete takes it out of the drawing, undo brings it back.
    d.click(185, 140)
    check(d.selection() == "Ellipse2", "a click on Ellipse2's uncovered part selects it alone")
    ctx.key("Delete")
    check(sorted(d.next_elements()) == ["Ellipse1", "Rectangle1"], "Delete removes it: %s" % d.elements)
    ctx.key("ctrl+s")
    d.proc.wait_line(r"^saved .* 2$")
    with open(d.path) as f:
        text = f.read()
    check("Ellipse2" not in text, "a deleted shape is not saved")
    check(not d.title().startswith("*"), "saving clears the mark: %r" % d.title())
    ctx.key("ctrl+z")
    check(sorted(d.next_elements()) == ["Ellipse1", "Ellipse2", "Rectangle1"], "undo brings it back")
    check(d.title().startswith("*"), "and the drawing differs from the file again: %r" % d.title())
    ctx.key("ctrl+y")
    d.next_elements()
    check(not d.title().startswith("*"), "redoing to the saved drawing clears the mark: %r" % d.title())
    d.close()


@suite.test
def a_saved_drawing_reads_back_after_a_restart_to_the_same_shapes_and_pixels(ctx):
    path = drawing_path(ctx, "saved.json")
    d = Designer(ctx, path)
    three_shapes(d)
    # Turn the rectangle inside out vertically: its bottom edge up past its top.
    d.proc.pos = d.proc.mark()
    d.click(600, 400)
    d.selection()
    d.click(150, 60)
    check(d.selection() == "Rectangle1", "a click on its uncovered corner selects the rectangle")
    d.drag((108, 128), (108, 8), steps=12)
    flipped = d.next_elements()
    check(flipped["Rectangle1"][4] == "v", "the rectangle is inside out: %s" % flipped)
    d.tool("Save")
    d.proc.wait_line(r"^saved " + re.escape(path) + " 3$")
    d.click(600, 400)
    d.selection()
    before = d.work_ink(ctx.screenshot("designer-saved"))
    d.close()

    again = Designer(ctx, path)
    again.proc.pos = 0
    again.proc.wait_line(r"^loaded " + re.escape(path) + " 3$")
    check(again.elements == flipped, "read back as %s, saved as %s" % (again.elements, flipped))
    check(again.title() == "saved.json - DragResize designer", "title %r" % again.title())
    ctx.wait_until(lambda: again.work_ink(ctx.screenshot()) == before, timeout=5,
                   what="the read drawing's pixels equal to the saved one's")
    ctx.screenshot("designer-reread")
    again.close()


@suite.test
def a_path_that_is_not_ascii_is_saved_over_itself_and_read_back_by_that_name(ctx):
    folder = os.path.join(ctx.artifacts, "図面 ドラッグ")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    name = "café 図.json"
    path = os.path.join(folder, name)
    d = Designer(ctx, path)
    check(d.title() == name + " - DragResize designer", "title %r" % d.title())
    # The second save replaces the file the first one wrote.
    for tool, count, shape in (("Ellipse", 1, "Ellipse1"), ("Rectangle", 2, "Rectangle1")):
        d.tool(tool)
        d.next_elements()
        ctx.key("ctrl+s")
        d.proc.wait_line(r"^saved " + re.escape(path) + " %d$" % count)
        check(os.listdir(folder) == [name], "the folder holds %s, expected only %r" % (os.listdir(folder), name))
        with open(path, encoding="utf-8") as f:
            check(shape in f.read(), "%s is not in the file after save %d" % (shape, count))
    saved = dict(d.elements)
    d.close()
    again = Designer(ctx, path)
    again.proc.pos = 0
    again.proc.wait_line(r"^loaded " + re.escape(path) + " 2$")
    check(again.elements == saved, "read back as %s, saved as %s" % (again.elements, saved))
    again.close()


@suite.test
def a_file_that_does_not_read_changes_nothing_and_says_where(ctx):
    path = drawing_path(ctx, "broken.json")
    with open(path, "w") as f:
        f.write('{"format": "DragResize elements", "version": 1, "elements": [\n  {"name": "E1", "class": "Nope"')
    d = Designer(ctx, path)
    after_start = d.proc.pos
    d.proc.pos = 0
    m = d.proc.wait_line(r"^error (.*)$")
    d.proc.pos = after_start
    check(path in m.group(1) and "line 2" in m.group(1), "the error names the file and line: %r" % m.group(1))
    check(d.elements == {}, "nothing was read: %s" % d.elements)
    three_shapes(d)
    # Open again: still broken; the drawing and its undo steps stay.
    d.tool("Open")
    d.proc.wait_line(r"^error ")
    ctx.key("ctrl+z")
    check(sorted(d.next_elements()) == ["Ellipse1", "Rectangle1"], "the undo steps survived: %s" % d.elements)
    with open(path) as f:
        check(f.read().endswith('"Nope"'), "the file was not touched")
    d.close()


if __name__ == "__main__":
    sys.exit(suite.main())
