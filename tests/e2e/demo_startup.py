#!/usr/bin/env python3
"""Project1's start-up failures: no display, and a form resource that does not fit TForm1.
Both end the program with status 1 and a message on standard error, before any window.

--program is Project1; the environment variable DEMO_BAD_RESOURCE_PROGRAM names the same
program built with a resource whose Button1 names the event method "Button1Clicked",
which TForm1 does not publish (tests/e2e/demo.cmake).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import Suite, check, fail  # noqa: E402

suite = Suite("demo_startup")


def form1_windows(ctx):
    r = subprocess.run(["xdotool", "search", "--name", "^Form1$"], env=ctx.xvfb.env, stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, timeout=10)
    return r.stdout.split()


def run_to_exit(ctx, argv, env=None):
    p = ctx.launch(argv, env)
    status = p.wait_exit(10)
    p.stop()  # joins the readers, so every line printed is in p.errors
    return status, p.errors


@suite.test
def a_bad_form_resource_is_reported_and_ends_with_status_1(ctx):
    program = os.environ.get("DEMO_BAD_RESOURCE_PROGRAM")
    if not program or not os.access(program, os.X_OK):
        fail("DEMO_BAD_RESOURCE_PROGRAM does not name the bad-resource build of Project1: %r" % program)
    status, errors = run_to_exit(ctx, [program])
    check(status == 1, "exit status %d, expected 1" % status)
    text = "\n".join(errors)
    check("Button1.OnClick" in text and "Button1Clicked" in text,
          "the message does not name the object, property and method: %r" % text)
    check(not form1_windows(ctx), "a Form1 window was left behind")


@suite.test
def no_display_is_reported_and_ends_with_status_1(ctx):
    # A display that does not answer, and none at all with no driver named (SDL would
    # otherwise fall back to a display-less driver and run on unseen).
    for env in ({"DISPLAY": ":4095"}, {"DISPLAY": "", "SDL_VIDEODRIVER": "", "WAYLAND_DISPLAY": ""}):
        status, errors = run_to_exit(ctx, [ctx.program], env=env)
        check(status == 1, "exit status %d, expected 1 (%r)" % (status, env))
        text = "\n".join(errors)
        check("display" in text, "the message does not mention the display: %r" % text)


@suite.test
def the_good_resource_opens_the_window(ctx):
    # The counterpart of the failures: the same start-up with the real resource.
    p = ctx.launch([ctx.program])
    wid = ctx.find_window("^Form1$", timeout=15)
    ctx.close_window(wid)
    check(p.wait_exit(5) == 0, "exit status after closing is not 0")


if __name__ == "__main__":
    sys.exit(suite.main())
