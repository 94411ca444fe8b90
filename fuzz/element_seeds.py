#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_elements: short scripts of the gestures and writes that
reach the interesting states (a move, a resize turned inside out, every handle, Ctrl,
double clicks with each handler, the context menu, extreme bounds, scrolling, stacking,
creation and destruction; host handlers that throw, free, hide or close their form or
give the capture away; a second form with an alClient panel, its window moved and
resized mid-drag; losses of focus and capture with the release coming or not). The
encoding is the one ElementFuzzer.cpp reads.

Usage: fuzz/element_seeds.py [SEED_DIR [REGRESSION_DIR]]
       (default: fuzz/corpus/fuzz_elements and fuzz/regressions/fuzz_elements)
"""
import os
import struct
import sys

# Elements of the starting scene, in creation order.
E0, E1, E2, E3, E4, E5 = range(6)  # E0-E2 on the panel, E3-E4 in the scroll box, E5 unparented
F0, F1 = 6, 7  # on the second form's alClient panel, once it is open
MAIN, SECOND = 0, 1  # the forms
LEFT, RIGHT, MIDDLE = 0, 1, 2
CENTRE = 8  # anchors 0-7 are the handle points


def on(element, anchor=CENTRE):
    return [3, element, anchor, 0, 0]


def near(dx, dy):
    return [1, dx & 0xFF, dy & 0xFF]


def i16(v):
    return [2] + list(struct.pack("<h", v))


def raw(v):
    return [3] + list(struct.pack("<i", v))


def edge(i):  # kEdges[i]
    return [0, i]


INT_MAX, INT_MIN = edge(32), edge(33)
FAR = lambda x, y: [2] + i16(x) + i16(y)


def move(p):
    return [0] + p


def press(b, p):
    return [2, b] + p


def release(b, p):
    return [3, b] + p


def click(p):
    return press(LEFT, p) + release(LEFT, near(0, 0))


def dblclick(b, p):
    return [4, b] + p


def drag(p, moves):
    return [5] + p + [len(moves) - 1] + sum(moves, [])


def mods(k):  # 0 none, 1 Ctrl, 2 Shift, 3 Ctrl+Shift, 4 Alt
    return [6, k]


def prop(element, code, *operands):
    return [7, element, code] + sum((list(o) if isinstance(o, list) else [o] for o in operands), [])


def set_bounds(element, *ints):
    return [10, element] + sum(ints, [])


def bring(element, companion):  # 0 nothing, 1 itself, 2 the container's plain shape
    return [11, element, companion]


def send(element, companion):
    return [12, element, companion]


def create(ellipse, container, owner):  # container 0 panel, 2 scroll box, 4 none
    return [13, 0, int(ellipse), container, owner]


def set_parent(element, container):
    return [14, element, container]


def destroy(element, free=False):  # Free() as an owner frees, or plain delete
    return [15, element, int(free)]


def container(code, *operands):
    return [16, 0, code] + sum(operands, [])


def window(code, *operands):
    return [17, 0, code] + sum(operands, [])


# Host handlers: the event, and what the handler does.
MOUSE_DOWN, MOUSE_MOVE, MOUSE_UP, DBL_CLICK, CLICK, DRAW = range(6)
(NOTHING, THROW, THROW_ONCE, DELETE_FORM, FREE_FORM, RELEASE_FORM, CLOSE_FORM, HIDE_FORM, INVISIBLE_FORM,
 OTHER_TAKES_CAPTURE) = range(10)


def handler(element, event, action, handle=None):  # on the element, or on one of its handles
    return [20, element, 0 if handle is None else 2 + handle, event, action]


def open_second():
    return [21, 0, 0]


def hide_form(form, by_visible=False):
    return [21, 1, form, int(by_visible)]


def close_request(form):  # the window manager's
    return [21, 2, form]


def close_form(form):  # Close() in code
    return [21, 3, form]


def free_second(how):  # 0 delete, 1 Free, 2 Release
    return [21, 4, 0, how]


def move_window(form, x, y):  # x = a * 16 + b, a signed
    return [21, 5, form, (x // 16) & 0xFF, x % 16, (y // 16) & 0xFF, y % 16]


def resize_window(form, w, h):
    return [21, 6, form] + i16(w) + i16(h)


def create_second(ellipse, owner):  # owner 0 the second form, 1 its panel, 2 the main form
    return [21, 7, 0, int(ellipse), owner, 0, 0]


def parent_second(element):
    return [21, 8, 0, element]


def aim(form, dx, dy):  # the pointer goes to (128 + dx, 128 + dy) of the form
    return [21, 9, form, dx & 0xFF, dy & 0xFF]


def take_capture(form, keep):  # the form's panel takes the capture
    return [21, 10, form, int(keep)]


def show_form(form):
    return [21, 11, form]


NO_RELEASE, RELEASE_HERE, RELEASE_ELSEWHERE = range(3)


def lose(form, capture, then=NO_RELEASE):  # focus or capture lost; the left release after
    return [22, form, int(capture), then]


def release_elsewhere(b):
    return [23, b]


SEEDS = {
    "move_body": drag(on(E0), [near(20, 10), near(20, 10), near(-5, 30)]),
    "resize_inside_out": click(on(E0)) + drag(on(E0, 4), [near(-60, -60)] * 4),
    "every_handle": click(on(E2)) + sum((drag(on(E2, h), [near(-7, 9), near(25, -30)]) for h in range(8)), []),
    "ctrl_mousethrough": click(on(E0)) + mods(1) + drag(on(E1), [near(10, 10)]) + mods(0) + click(on(E1))
    + click(on(E0)),
    "double_click_handlers": sum((prop(e, 11, k) + dblclick(LEFT, on(e)) for e, k in
                                  [(E0, 1), (E1, 2), (E2, 3), (E3, 5), (E4, 6), (E0, 4)]), []),
    "other_buttons": click(on(E0)) + press(LEFT, on(E0, 4)) + press(RIGHT, near(5, 5)) + move(near(20, 20))
    + release(RIGHT, near(0, 0)) + move(near(10, 10)) + release(LEFT, near(0, 0)) + press(MIDDLE, on(E1))
    + release(MIDDLE, near(0, 0)),
    "context_menu": prop(E0, 12, 1) + press(RIGHT, on(E0)) + release(RIGHT, near(0, 0)) + click(on(E0))
    + press(RIGHT, on(E0)) + release(RIGHT, near(0, 0)) + window(3, [10, 10]) + window(4, [0]),
    "extreme_bounds": set_bounds(E0, INT_MAX, INT_MIN, INT_MAX, INT_MAX) + set_bounds(E5, i16(10), i16(20), i16(-30),
                                                                                        edge(0))
    + set_parent(E5, 0) + prop(E1, 10, INT_MAX) + click(on(E1)) + prop(E2, 17, INT_MIN) + prop(E2, 0, 1)
    + [19, 0] + set_bounds(E3, raw(-5), raw(7), raw(1 << 30), raw(-(1 << 30))),
    "far_moves": click(on(E1)) + press(LEFT, on(E1, 2)) + move(FAR(30000, -30000)) + move([0] + INT_MAX + INT_MIN)
    + move([0] + INT_MIN + INT_MAX) + release(LEFT, FAR(-32768, 32767)),
    "scroll_box": container(6, i16(2000)) + container(4, i16(300)) + container(5, i16(1500))
    + container(3, i16(200)) + click(on(E3)) + drag(on(E3), [near(-30, -40), near(-60, -80)])
    + container(7, [1]),
    "stacking": bring(E0, 2) + send(E1, 1) + bring(E3, 0) + send(E4, 2) + click(on(E0)) + send(E0, 0),
    "grab_modes": click(on(E2)) + prop(E2, 6, 1) + drag(on(E2, 2), [near(15, -15)]) + prop(E2, 7, 1)
    + drag(on(E2, 3), [near(-100, 0)]) + prop(E2, 8, 1) + drag(on(E2, 5), [near(0, -100)]) + prop(E2, 8, 0)
    + prop(E2, 1, 1) + drag(on(E2, 4), [near(9, 9)]),
    "create_reparent_destroy": create(True, 0, 0) + create(False, 2, 1) + create(True, 4, 2) + set_parent(6, 2)
    + set_parent(E5, 0) + click(on(7)) + destroy(E1) + destroy(E2, free=True) + set_parent(E0, 4) + [18, 0, 0],
    "modes_mid_drag": click(on(E0)) + press(LEFT, on(E0)) + move(near(10, 10)) + prop(E0, 2, 1)
    + move(near(10, 10)) + release(LEFT, near(0, 0)) + prop(E0, 2, 0) + click(on(E0)) + press(LEFT, on(E0))
    + prop(E0, 13, 0) + move(near(5, 5)) + release(LEFT, near(0, 0)),
    "window": window(0, i16(120), i16(80)) + click(on(E0)) + window(1) + window(2) + window(0, i16(-5), i16(2047))
    + drag(on(E3), [near(40, 40)]),
    # Host handlers that throw, on the element and on a handle, in every event and in
    # the paint.
    "throwing_handlers": handler(E0, MOUSE_DOWN, THROW) + drag(on(E0), [near(5, 5)]) + handler(E1, MOUSE_MOVE, THROW_ONCE)
    + drag(on(E1), [near(5, 5), near(5, 5)]) + handler(E2, MOUSE_UP, THROW) + drag(on(E2), [near(-5, 5)])
    + handler(E3, DBL_CLICK, THROW) + dblclick(LEFT, on(E3)) + handler(E4, CLICK, THROW) + click(on(E4)),
    "throwing_handle_and_element": click(on(E2)) + handler(E2, MOUSE_UP, THROW, handle=4) + handler(E2, MOUSE_UP, THROW)
    + drag(on(E2, 4), [near(10, 10)]) + handler(E2, MOUSE_DOWN, THROW_ONCE, handle=0) + drag(on(E2, 0), [near(-4, -4)]),
    "throwing_paint": handler(E0, DRAW, THROW) + handler(E2, DRAW, THROW_ONCE) + click(on(E0))
    + drag(on(E2), [near(10, 0)]) + drag(on(E0, 4), [near(-20, -20)]),
    # Handlers that free, close or hide their form, on either form.
    "mousedown_deletes_second_form": open_second() + handler(F0, MOUSE_DOWN, DELETE_FORM) + press(LEFT, on(F0))
    + move(near(10, 10)) + release(LEFT, near(0, 0)) + drag(on(E0), [near(5, 5)]),
    "mouseup_frees_second_form": open_second() + handler(F1, MOUSE_UP, FREE_FORM) + drag(on(F1), [near(8, 8)])
    + open_second() + click(on(F0)),
    "mousemove_releases_main_form": handler(E0, MOUSE_MOVE, RELEASE_FORM) + press(LEFT, on(E0)) + move(near(10, 10))
    + release(LEFT, near(0, 0)) + drag(on(E1), [near(5, 5)]),
    "dblclick_deletes_main_form": handler(E1, DBL_CLICK, DELETE_FORM) + dblclick(LEFT, on(E1))
    + drag(on(E0), [near(5, 5)]),
    "handle_frees_its_form": open_second() + click(on(F0)) + handler(F0, MOUSE_MOVE, FREE_FORM, handle=4)
    + press(LEFT, on(F0, 4)) + move(near(6, 6)) + release(LEFT, near(0, 0)),
    "paint_releases_second_form": open_second() + handler(F0, DRAW, RELEASE_FORM) + click(on(F0))
    + move(on(F1)) + open_second(),
    "press_hides_or_closes_its_form": handler(E0, MOUSE_DOWN, HIDE_FORM) + press(LEFT, on(E0)) + move(near(9, 9))
    + release(LEFT, near(0, 0)) + show_form(MAIN) + handler(E1, MOUSE_DOWN, CLOSE_FORM) + press(LEFT, on(E1))
    + release(LEFT, near(0, 0)) + show_form(MAIN) + handler(E2, MOUSE_MOVE, INVISIBLE_FORM) + press(LEFT, on(E2))
    + move(near(4, 4)) + release(LEFT, near(0, 0)) + show_form(MAIN) + drag(on(E2), [near(3, 3)]),
    # The form hidden, closed or asked to close in the middle of a drag, and shown again.
    "hidden_mid_drag": press(LEFT, on(E0)) + move(near(10, 10)) + hide_form(MAIN) + move(near(5, 5))
    + show_form(MAIN) + move(near(5, 5)) + release(LEFT, near(0, 0)) + click(on(E0)) + press(LEFT, on(E0, 4))
    + move(near(-30, -30)) + hide_form(MAIN, True) + release(LEFT, near(0, 0)) + show_form(MAIN),
    "closed_mid_drag": press(LEFT, on(E1)) + move(near(10, 10)) + close_form(MAIN) + show_form(MAIN)
    + release(LEFT, near(0, 0)) + press(LEFT, on(E1)) + close_request(MAIN) + show_form(MAIN)
    + drag(on(E1), [near(2, 2)]),
    # Elements on a second form, the input going back and forth.
    "second_form": open_second() + drag(on(F0), [near(10, 10), near(30, -5)]) + click(on(F0))
    + drag(on(F0, 4), [near(-50, -50), near(-80, -10)]) + drag(on(E0), [near(5, 5)]) + aim(SECOND, 0, 0)
    + drag(on(F1), [near(-20, 0)]) + create_second(True, 2) + create_second(False, 1) + aim(MAIN, 0, 0)
    + click(on(8)),
    "reparented_across_forms": open_second() + press(LEFT, on(E0)) + move(near(5, 5)) + parent_second(E0)
    + move(near(5, 5)) + release(LEFT, near(0, 0)) + parent_second(E3) + press(LEFT, on(F0)) + parent_second(F0)
    + release(LEFT, near(0, 0)) + free_second(1),
    # A form taking the capture from another, by the script and by a handler.
    "capture_taken_by_other_form": open_second() + press(LEFT, on(E0)) + move(near(10, 10)) + take_capture(SECOND, 1)
    + move(near(10, 10)) + release(LEFT, near(0, 0)) + handler(F0, MOUSE_DOWN, OTHER_TAKES_CAPTURE)
    + press(LEFT, on(F0)) + move(near(5, 5)) + release(LEFT, near(0, 0)) + press(LEFT, on(E1))
    + take_capture(MAIN, 0) + release(LEFT, near(0, 0)),
    # Focus or capture lost mid-drag; the release comes, goes to another program, or
    # comes much later.
    "focus_lost_release_elsewhere": press(LEFT, on(E0)) + move(near(10, 10)) + lose(MAIN, False, RELEASE_ELSEWHERE)
    + drag(on(E0), [near(3, 3)]),
    "capture_lost_release_here": click(on(E2)) + press(LEFT, on(E2, 4)) + move(near(-40, -40))
    + lose(MAIN, True, RELEASE_HERE) + drag(on(E2), [near(3, 3)]),
    "loss_then_late_release": press(LEFT, on(E1)) + move(near(5, 5)) + lose(MAIN, True) + move(near(5, 5))
    + press(RIGHT, on(E0)) + release(RIGHT, near(0, 0)) + release(LEFT, near(0, 0)) + press(LEFT, on(E1))
    + lose(MAIN, False) + release_elsewhere(LEFT),
    # The alClient panel of the second form and the main window under a held drag.
    "window_moved_and_resized_mid_drag": open_second() + press(LEFT, on(F0)) + move(near(10, 10))
    + resize_window(SECOND, 150, 100) + move(near(10, 10)) + move_window(SECOND, 300, 200) + move(near(-10, 5))
    + resize_window(SECOND, 0, 0) + resize_window(SECOND, 400, 300) + release(LEFT, near(0, 0))
    + press(LEFT, on(E0)) + move_window(MAIN, 20, 30) + move(near(5, 5)) + release(LEFT, near(0, 0)),
}


# The context menu opened over a selected E0.
MENU = prop(E0, 12, 1) + click(on(E0)) + press(RIGHT, on(E0)) + release(RIGHT, near(0, 0))

# Scripts that broke an invariant, kept in regressions/ to be replayed.
REGRESSIONS = {
    # The element is deselected while one of its handles is dragged; the handle stops
    # passing the release on, so the pointer stays confined to the panel.
    "deselect_during_handle_drag": click(on(E0)) + press(LEFT, on(E0, 4)) + prop(E0, 0, 0)
    + release(LEFT, near(0, 0)),
    "disponly_during_handle_drag": click(on(E0)) + press(LEFT, on(E0, 4)) + prop(E0, 2, 1)
    + release(LEFT, near(0, 0)),
    # The element leaves its parent while it is dragged; the layer takes the capture from
    # it, the release goes elsewhere, and the pointer stays confined.
    "orphaned_during_drag": press(LEFT, on(E0)) + set_parent(E0, 4) + release(LEFT, near(0, 0)),
    "reparented_during_drag": press(LEFT, on(E0)) + set_parent(E0, 2) + release(LEFT, near(0, 0)),
    # A resize drags an edge onto the opposite one (width 0), then the element is made
    # display-only or deselected before the release: the release ends the drag without
    # its minimum size, and the element is left 0 pixels wide, out of sight and reach.
    "disponly_at_zero_width": click(on(E1)) + press(LEFT, on(E1, 3)) + move(near(-40, 0)) + prop(E1, 2, 1)
    + release(LEFT, near(0, 0)),
    "deselected_at_zero_width": click(on(E1)) + press(LEFT, on(E1, 3)) + move(near(-40, 0)) + prop(E1, 0, 0)
    + release(LEFT, near(0, 0)),
    # A host gives a dragged element a height of 0 (the minimum size is off during an
    # operation); the move's release keeps the size, and the element is left 0 high.
    "zero_height_set_during_drag": press(LEFT, on(E0)) + set_bounds(E0, i16(10), i16(10), i16(100), edge(0))
    + release(LEFT, near(0, 0)),
    # The context menu eats the press that closes it and the release that follows. When
    # that release never comes (here the form is destroyed first), the menu system still
    # waits for it after the form, the menu and the backend are gone, and eats the next
    # release of that button anywhere: a later click in a menu leaves the mouse captured,
    # a later drag of an element leaves the pointer confined.
    "menu_eats_a_later_click": MENU + press(LEFT, on(E2)) + [18, 0, 0] + MENU + window(3, [10, 10]),
    "menu_eats_a_later_drag_release": MENU + press(LEFT, on(E2)) + [18, 0, 0] + MENU + window(4, [0])
    + press(LEFT, on(E0)) + move(near(10, 10)) + release(LEFT, near(0, 0)),
    # A Ctrl press (no confinement) on a handle, then a move far out: the element and its
    # band get an extreme Left with a negative width, and painting them overflows.
    "paint_far_out_mid_resize": click(on(E0)) + mods(1) + press(LEFT, on(E0, 0))
    + move([0] + raw(184676095) + INT_MIN),
    # A press handler takes the mouse from the form: it hides or closes the form, or
    # another form's panel takes the capture. The release that loss sends arrives while
    # the handler runs, before the press is handled, and the element then starts its
    # drag anyway: the pointer stays confined with no release left to free it, and the
    # element follows the pointer once the form is back.
    "press_handler_hides_its_form": handler(E0, MOUSE_DOWN, HIDE_FORM) + press(LEFT, on(E0))
    + move(near(9, 9)) + release(LEFT, near(0, 0)),
    "handle_press_handler_closes_its_form": click(on(E2)) + handler(E2, MOUSE_DOWN, CLOSE_FORM, handle=4)
    + press(LEFT, on(E2, 4)) + show_form(MAIN) + move(near(9, 9)) + release(LEFT, near(0, 0)),
    "press_handler_gives_the_capture_away": open_second() + handler(F0, MOUSE_DOWN, OTHER_TAKES_CAPTURE)
    + press(LEFT, on(F0)) + move(near(5, 5)) + release(LEFT, near(0, 0)),
    # The move a press comes with hides the form; the press, already queued, reached
    # the hidden form, took the capture and started a drag the hiding never ended.
    "press_queued_for_a_form_a_move_hid": handler(E2, MOUSE_MOVE, INVISIBLE_FORM) + press(LEFT, on(E2))
    + show_form(MAIN) + release(LEFT, near(0, 0)),
    # A handle's release runs the handle's OnMouseUp and then the element's; when both
    # throw, the handle's exception was dropped without being reported.
    "handle_and_element_release_handlers_throw": click(on(E2)) + handler(E2, MOUSE_UP, THROW, handle=4)
    + handler(E2, MOUSE_UP, THROW) + drag(on(E2, 4), [near(10, 10)]) + press(LEFT, on(E2, 4))
    + move(near(5, 5)) + lose(MAIN, True),
    # A press closes the menu and its release never comes; the scene is rebuilt on a new
    # backend, whose main window gets the old one's id. A drag there, whose press no menu
    # saw, opens the context menu with a right click; the drag's release was then eaten
    # as the old press's, and the mouse stayed captured.
    "menu_eats_a_release_under_the_next_backend": MENU + press(LEFT, on(E2)) + [18, 0, 0] + prop(E0, 12, 1)
    + press(LEFT, on(E0)) + press(RIGHT, near(0, 0)) + release(RIGHT, near(0, 0)) + release(LEFT, near(0, 0)),
    # Hiding or closing a form ends the drag held on it as a release; the release handler
    # frees the form, and Hide (through SetVisible) or Close went on with the freed form.
    "hidden_mid_drag_by_code_release_frees_the_form": open_second() + handler(F0, MOUSE_UP, DELETE_FORM)
    + press(LEFT, on(F0)) + move(near(5, 5)) + hide_form(SECOND) + release(LEFT, near(0, 0)),
    "close_request_mid_drag_release_frees_the_form": handler(E0, MOUSE_UP, FREE_FORM) + press(LEFT, on(E0))
    + move(near(5, 5)) + close_request(MAIN) + release(LEFT, near(0, 0)) + drag(on(E1), [near(3, 3)]),
}


def write(out, scripts):
    os.makedirs(out, exist_ok=True)
    for name, script in scripts.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes(script))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus", "fuzz_elements"), SEEDS)
    write(sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "regressions", "fuzz_elements"), REGRESSIONS)


if __name__ == "__main__":
    main()
