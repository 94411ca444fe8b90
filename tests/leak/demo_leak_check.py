#!/usr/bin/env python3
"""Closing the demo frees everything: Project1, built with AddressSanitizer (whose
LeakSanitizer reports at exit), is started on a private Xvfb, given a few presses of its
button and drags of the ellipses with the real pointer, and closed as a window manager
closes it. The run passes when the program exits normally and LeakSanitizer reports no
leak beyond the third-party ones named in fuzz/lsan.supp.

Usage: tests/leak/demo_leak_check.py --program BUILD/app/Project1 --probe BUILD/tests/e2e/x11probe
(`make sanitize` runs it on its own build.) Uses the end-to-end harness (tests/e2e/harness.py).
"""

import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Suite, check, fail  # noqa: E402

suite = Suite("demo_leak")

BUTTON_CENTRE = (8 + 75 // 2, 7 + 25 // 2)  # Button1 on the tool strip, client coordinates
STRIP_H = 45                                 # the work area starts below the strip


def is_blue(p):
    return p[2] > 180 and p[0] < 80 and p[1] < 80


def sanitizer_env(log_prefix):
    supp = os.path.join(ROOT, "fuzz", "lsan.supp")
    return {
        # Reports go to a file, so they are read whole and not mixed with the program's own
        # output; a leak makes the exit status 23.
        "ASAN_OPTIONS": "detect_leaks=1:exitcode=23:fast_unwind_on_malloc=0:log_path=%s" % log_prefix,
        "LSAN_OPTIONS": "suppressions=%s:print_suppressions=1" % supp,
        "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1:log_path=%s" % log_prefix,
    }


@suite.test
def start_presses_drags_close_leaks_nothing(ctx):
    log_prefix = os.path.join(ctx.artifacts, "sanitizer")
    for old in glob.glob(log_prefix + ".*"):
        os.remove(old)
    proc = ctx.launch([ctx.program], env=sanitizer_env(log_prefix))
    wid = ctx.find_window("^Form1$", timeout=30)
    ox, oy = ctx.geometry(wid)[:2]

    def screen(x, y):
        return ox + x, oy + y

    def work(x, y):
        return screen(x, STRIP_H + y)

    # Three ellipses on top of each other at the work area's top-left corner.
    for _ in range(3):
        ctx.move(*screen(*BUTTON_CENTRE))
        ctx.click()
    # Move the newest to (150, 100), resize it by its bottom-right handle past its
    # top-left corner (turning it inside out), move the next one to (270, 10), and
    # double-click the last; then one more ellipse.
    ctx.drag(work(50, 50), work(200, 150))
    ctx.drag(work(250, 200), work(120, 100))
    ctx.drag(work(30, 30), work(300, 40))
    ctx.move(*work(60, 60))
    ctx.click(repeat=2)
    ctx.move(*screen(*BUTTON_CENTRE))
    ctx.click()
    # The moves have been handled once the moved ellipse's outline shows at its new place.
    x, y = work(270, 10)
    ctx.wait_until(lambda: ctx.screenshot().count(x, y, 100, 100, is_blue) > 50, timeout=20,
                   what="the second ellipse drawn where it was dragged")

    ctx.close_window(wid)
    status = proc.wait_exit(60)
    reports = []
    for path in sorted(glob.glob(log_prefix + ".*")):
        with open(path, errors="replace") as f:
            reports.append(f.read())
    report = "\n".join(reports)
    if "ERROR: LeakSanitizer" in report:
        fail("LeakSanitizer found leaks at exit (full report in %s.*):\n%s" % (log_prefix, report[:6000]))
    if "ERROR: AddressSanitizer" in report or "runtime error" in report:
        fail("the sanitizers found an error (full report in %s.*):\n%s" % (log_prefix, report[:6000]))
    check(status == 0, "exit status %d" % status)


if __name__ == "__main__":
    sys.exit(suite.main())
