"""End-to-end harness: real programs in real windows on a private X server.

A test suite imports this module, starts one Xvfb, launches the program under test once
per test, finds its window by title, drives the real pointer and keyboard with xdotool,
and checks pixels of screenshots, the pointer's position and shape, and what the program
printed. Standard library only. A missing tool is never a reason to skip: it fails the run
with the Debian package to install. A test that cannot hold under a runner is left out
there by name, with its reason printed.

Start-up and suites
  require_tools(probe=None)           fail unless Xvfb, xdotool, ImageMagick's import
                                      (and the x11probe helper, when given) are there
  Suite(name)                         a list of tests; @suite.test registers f(ctx)
  @suite.not_under_runner(reason)     on a test (above @suite.test): left out when the
                                      program runs under a runner, with a line
                                      "(left out under a runner: NAME: reason)"
  suite.main(argv, before_stop=None)  parses the common options (below), starts Xvfb,
                                      runs each test with a fresh Context, prints one line
                                      a test and "N passed, N failed", returns the exit
                                      status (0 only when everything passed); calls
                                      before_stop(xvfb), then the runner's --stop, before
                                      the server goes
      --program PATH    the program under test (ctx.program)
      --runner CMD      start it through CMD (words split as a shell would), e.g.
                        "scripts/wine-run --prefix=DIR" for a Windows program under Wine;
                        CMD --stop ends what the runner keeps running
      --probe PATH      the x11probe helper (tests/e2e/tools/x11probe.c)
      --artifacts DIR   where screenshots and logs go (default: a temporary folder)
      --only NAME       run only the tests whose name contains NAME
      --keep            keep going after a failed check inside a test
  check(cond, message)                inside a test: record a failed check
  fail(message)                       inside a test: stop the test as failed

Under a runner
  ctx.runner -> [word]                the runner's words ([] without one)
  ctx.start_timeout(seconds)          how long to give a program to come up: seconds,
                                      at least RUNNER_START_TIMEOUT under a runner (a
                                      cold Wine start takes several seconds)
  ctx.client_origin(wid, w, h) -> (x, y)   screen position of the w by h client area of
                                      the window: the window's own, or inside a frame
                                      with borders of one width on the left, right and
                                      bottom (Wine draws one around unmanaged windows)

The X server
  Xvfb(width, height)                 start(): a private server on a free display
                                      (-displayfd picks it, -noreset keeps it steady when
                                      clients leave); .display, .env, stop()
  run_under_xvfb(argv, env=None)      runs a command on a fresh private server and
                                      returns its exit status; from a shell:
                                      python3 harness.py run [--env NAME=VALUE]... -- CMD...

Programs
  ctx.launch(argv, env=None, direct=False)   start a program on the test's display,
                                      through the runner unless direct (a host program
                                      beside the Windows one); returns a Program. Every
                                      line it prints is kept (without its CR LF, when it
                                      ran through the runner).
  program.wait_line(regex, timeout)   the first line matching regex, after the last one
                                      returned (re.Match); fails the test on timeout
  program.lines_since(mark)           lines printed after mark = program.mark()
  program.no_line(regex, settle)      fails the test when a matching line comes within
                                      settle seconds
  program.wait_exit(timeout)          the exit status; fails the test on timeout
  program.stop()                      terminate (done for every program after a test)

Windows (ids as xdotool prints them)
  ctx.find_window(title_regex, timeout=10)      the first visible window with that title
                                                (timeout as ctx.start_timeout stretches it)
  ctx.geometry(wid) -> (x, y, w, h)            screen position and size of the window
  ctx.window_name(wid) -> str                   its title (UTF-8)
  ctx.windows_of(program) -> [wid]              the program's visible windows (by _NET_WM_PID)
  ctx.window_props(wid) -> dict                 motif (flags, functions, decorations) or
                                                None, protocols, type, state (lists of
                                                atom names), transient, override_redirect
  ctx.close_window(wid)                         send WM_DELETE_WINDOW as a window manager
  ctx.resize_window(wid, w, h)                  as a window manager would
  ctx.to_screen(wid, x, y) -> (sx, sy)         client to screen coordinates

Pointer and keyboard (screen coordinates; one xdotool call is one X event)
  ctx.move(x, y)                      absolute warp (confinement does not stop it)
  ctx.move_relative(dx, dy)           relative motion (confinement stops it)
  ctx.press(button=1) / ctx.release(button=1)
  ctx.click(button=1, repeat=1, delay_ms=80)   repeat=2 is a double click
  ctx.drag(start, end, steps=8, button=1)      press, `steps` moves, release
  ctx.key_down(key) / ctx.key_up(key) / ctx.key(key)   xdotool key names ("ctrl")
  ctx.pointer() -> (x, y)            where the pointer is
  ctx.cursor() -> CursorImage         the pointer's current image (x11probe)

Screens
  ctx.screenshot(name=None) -> Image  the whole screen (ImageMagick import); with a name
                                      it is also saved as artifacts/name.png
  image.pixel(x, y) -> (r, g, b); image.crop(x, y, w, h); image.save_png(path)
  image.count(x, y, w, h, predicate)  how many pixels of the rectangle satisfy predicate
  luminance((r, g, b)) -> 0..255
  ctx.wait_until(fn, timeout, what)   poll fn() until truthy; fails the test on timeout

Cursor images
  CursorImage: width, height, xhot, yhot, rows ('#' dark, 'o' light, '.' clear);
  .classify() -> 'arrow', 'ns', 'we', 'nwse', 'nesw', 'sizeall' or 'unknown', from
  the shape of the opaque pixels around the hot spot; .features() explains it.
"""

import argparse
import math
import os
import re
import select
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import zlib

# The least time a program started through a runner gets to come up (ctx.start_timeout).
RUNNER_START_TIMEOUT = 60

# tool -> Debian package that provides it
TOOLS = {
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "import": "imagemagick",
}


class TestFailed(Exception):
    """Raised by fail(); ends the current test."""


class ToolMissing(Exception):
    pass


def require_tools(probe=None):
    missing = []
    for tool, package in TOOLS.items():
        if shutil.which(tool) is None:
            missing.append("%s (Debian package %s)" % (tool, package))
    if probe is not None and not (os.path.isfile(probe) and os.access(probe, os.X_OK)):
        missing.append("%s (built by the x11probe target; needs the Debian packages libx11-dev and "
                       "libxfixes-dev)" % probe)
    if missing:
        raise ToolMissing("e2e: missing: " + "; ".join(missing) +
                          ". scripts/bootstrap installs the packages.")


# --------------------------------------------------------------------------------------
# The X server

class Xvfb:
    def __init__(self, width=1280, height=1024, depth=24):
        self.width, self.height, self.depth = width, height, depth
        self.proc = None
        self.display = None

    def start(self, timeout=10):
        read_fd, write_fd = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 "%dx%dx%d" % (self.width, self.height, self.depth), "-noreset", "-nolisten", "tcp"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        finally:
            os.close(write_fd)
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_fd], [], [], max(0.0, left))
            if not ready:
                break
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip().isdigit():
            err = b""
            if self.proc.poll() is not None:
                err = self.proc.stderr.read() or b""
            self.stop()
            raise RuntimeError("Xvfb did not start: " + err.decode(errors="replace").strip())
        self.display = ":" + number.decode().strip()
        return self

    @property
    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env["SDL_VIDEODRIVER"] = "x11"
        return env

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None


# --------------------------------------------------------------------------------------
# Images

def luminance(rgb):
    r, g, b = rgb
    return (299 * r + 587 * g + 114 * b) // 1000


class Image:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data  # RGB bytes, row-major

    @staticmethod
    def from_ppm(blob):
        # P6, with comments allowed in the header
        fields, pos = [], 0
        while len(fields) < 4:
            while blob[pos:pos + 1].isspace():
                pos += 1
            if blob[pos:pos + 1] == b"#":
                pos = blob.index(b"\n", pos) + 1
                continue
            start = pos
            while not blob[pos:pos + 1].isspace():
                pos += 1
            fields.append(blob[start:pos])
        maxval = int(fields[3])
        if fields[0] != b"P6" or maxval not in (255, 65535):
            raise ValueError("not a binary PPM of 8 or 16 bits")
        w, h = int(fields[1]), int(fields[2])
        size = w * h * 3 * (2 if maxval == 65535 else 1)
        data = blob[pos + 1:pos + 1 + size]
        if len(data) != size:
            raise ValueError("truncated PPM")
        if maxval == 65535:
            data = data[0::2]  # the high bytes
        return Image(w, h, data)

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel (%d, %d) outside %dx%d" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.data[((y + j) * self.width + x) * 3:((y + j) * self.width + x + w) * 3] for j in range(h)]
        return Image(w, h, b"".join(rows))

    def count(self, x, y, w, h, predicate):
        return sum(1 for j in range(y, y + h) for i in range(x, x + w) if predicate(self.pixel(i, j)))

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.data[j * self.width * 3:(j + 1) * self.width * 3] for j in range(self.height))

        def chunk(kind, body):
            c = struct.pack(">I", len(body)) + kind + body
            return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


# --------------------------------------------------------------------------------------
# Cursor images

class CursorImage:
    def __init__(self, width, height, xhot, yhot, rows):
        self.width, self.height, self.xhot, self.yhot, self.rows = width, height, xhot, yhot, rows

    @staticmethod
    def parse(text):
        lines = text.splitlines()
        w, h, xhot, yhot = (int(v) for v in lines[0].split())
        return CursorImage(w, h, xhot, yhot, lines[1:1 + h])

    def opaque(self):
        return [(x, y) for y, row in enumerate(self.rows) for x, c in enumerate(row) if c != "."]

    def features(self):
        """Measures of the opaque pixels: bounding box, hot spot, the correlation of x and
        y (diagonals), the ratio of vertical to horizontal spread, point symmetry about the
        box's centre and the balance of the four quadrants around it."""
        pts = self.opaque()
        if not pts:
            return {"empty": True}
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
        n = len(pts)
        mx, my = sum(xs) / n, sum(ys) / n
        vx = sum((x - mx) ** 2 for x in xs) / n
        vy = sum((y - my) ** 2 for y in ys) / n
        cov = sum((x - mx) * (y - my) for x, y in pts) / n
        corr = cov / math.sqrt(vx * vy) if vx > 0 and vy > 0 else 0.0
        opaque = set(pts)
        symmetry = sum(1 for x, y in pts if (x0 + x1 - x, y0 + y1 - y) in opaque) / n
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        quadrants = [0, 0, 0, 0]
        for x, y in pts:
            if x != cx and y != cy:
                quadrants[(x > cx) + 2 * (y > cy)] += 1
        return {"bbox": (x0, y0, x1 - x0 + 1, y1 - y0 + 1), "hot": (self.xhot, self.yhot),
                "hot_from_centre": (self.xhot - cx, self.yhot - cy), "corr": round(corr, 2),
                "spread_y_by_x": round(vy / vx, 2) if vx > 0 else float("inf"),
                "symmetry": round(symmetry, 2),
                "balance": round(min(quadrants) / max(quadrants), 2) if max(quadrants) else 0.0}

    def classify(self):
        """What the image shows. Arrow: the hot spot at the top-left tip. The double
        arrows and the four-headed one: point-symmetric about a hot spot in the middle,
        told apart by the direction of their spread."""
        f = self.features()
        if f.get("empty"):
            return "unknown"
        x0, y0, _, _ = f["bbox"]
        if self.xhot - x0 <= 2 and self.yhot - y0 <= 2:
            return "arrow"
        dx, dy = f["hot_from_centre"]
        if abs(dx) > 2.5 or abs(dy) > 2.5 or f["symmetry"] < 0.8:
            return "unknown"
        corr, spread = f["corr"], f["spread_y_by_x"]
        if abs(corr) >= 0.5:
            return "nwse" if corr > 0 else "nesw"
        if spread >= 2:
            return "ns"
        if spread <= 0.5:
            return "we"
        if abs(corr) < 0.2 and 0.6 <= spread <= 1.6 and f["balance"] >= 0.72:
            return "sizeall"
        return "unknown"

    def __str__(self):
        return "%dx%d hot %d,%d\n%s" % (self.width, self.height, self.xhot, self.yhot, "\n".join(self.rows))


# --------------------------------------------------------------------------------------
# Programs

class Program:
    def __init__(self, ctx, argv, env, line_end="\n"):
        self.ctx = ctx
        self.argv = argv
        self.line_end = line_end
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        self.lines = []
        self.errors = []
        self.cond = threading.Condition()
        self.pos = 0
        self.readers = [threading.Thread(target=self._read, args=(self.proc.stdout, self.lines), daemon=True),
                        threading.Thread(target=self._read, args=(self.proc.stderr, self.errors), daemon=True)]
        for r in self.readers:
            r.start()

    def _read(self, stream, sink):
        for raw in iter(stream.readline, b""):
            with self.cond:
                sink.append(raw.decode(errors="replace").rstrip(self.line_end))
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def mark(self):
        with self.cond:
            return len(self.lines)

    def lines_since(self, mark):
        with self.cond:
            return list(self.lines[mark:])

    def wait_line(self, regex, timeout=5.0):
        pattern = re.compile(regex)
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                while self.pos < len(self.lines):
                    line = self.lines[self.pos]
                    self.pos += 1
                    m = pattern.search(line)
                    if m:
                        return m
                left = deadline - time.monotonic()
                if left <= 0 or (self.proc.poll() is not None and not any(r.is_alive() for r in self.readers)):
                    break
                self.cond.wait(min(left, 0.1))
        fail("no line matching %r within %.1fs; the program printed:\n  %s%s" % (
            regex, timeout, "\n  ".join(self.lines[-30:]) or "(nothing)", self._stderr_note()))

    def no_line(self, regex, settle=0.4):
        pattern = re.compile(regex)
        start = self.mark()
        time.sleep(settle)
        for line in self.lines_since(start):
            if pattern.search(line):
                fail("unexpected line %r" % line)

    def wait_exit(self, timeout=5.0):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            fail("%s did not exit within %.1fs" % (os.path.basename(self.argv[0]), timeout))

    def _stderr_note(self):
        with self.cond:
            return ("\n standard error:\n  " + "\n  ".join(self.errors[-20:])) if self.errors else ""

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        for r in self.readers:
            r.join(2)


# --------------------------------------------------------------------------------------
# The per-test context: display, programs, input and checks

_current = threading.local()


def check(cond, message):
    """Records a failed check of the running test (and stops it unless --keep)."""
    ctx = _current.ctx
    if cond:
        return True
    ctx.failures.append(message)
    if not ctx.keep_going:
        raise TestFailed(message)
    return False


def fail(message):
    ctx = getattr(_current, "ctx", None)
    if ctx is not None:
        ctx.failures.append(message)
    raise TestFailed(message)


class Context:
    def __init__(self, xvfb, program, probe, artifacts, keep_going, runner=()):
        self.xvfb = xvfb
        self.program = program
        self.runner = list(runner)
        self.probe = probe
        self.artifacts = artifacts
        self.keep_going = keep_going
        self.failures = []
        self.programs = []
        self.held_buttons = set()
        self.held_keys = set()

    # --- running tools -----------------------------------------------------------------
    def run(self, argv, timeout=10.0, check_status=True):
        try:
            r = subprocess.run(argv, env=self.xvfb.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               timeout=timeout)
        except subprocess.TimeoutExpired:
            fail("%s took longer than %.0fs" % (" ".join(argv), timeout))
        if check_status and r.returncode != 0:
            fail("%s failed (%d): %s" % (" ".join(argv), r.returncode, r.stderr.decode(errors="replace").strip()))
        return r.stdout.decode(errors="replace")

    def xdotool(self, *args, timeout=10.0):
        return self.run(["xdotool"] + [str(a) for a in args], timeout=timeout)

    def x11probe(self, *args):
        if not self.probe:
            fail("this test needs --probe (the x11probe helper)")
        return self.run([self.probe] + [str(a) for a in args])

    # --- programs ----------------------------------------------------------------------
    def launch(self, argv, env=None, direct=False):
        e = self.xvfb.env
        if env:
            e.update(env)
        runner = [] if direct else self.runner
        # A Windows program's standard output in text mode ends its lines in CR LF.
        p = Program(self, runner + [str(a) for a in argv], e, line_end="\r\n" if runner else "\n")
        self.programs.append(p)
        return p

    def start_timeout(self, seconds):
        return max(seconds, RUNNER_START_TIMEOUT) if self.runner else seconds

    # --- windows -----------------------------------------------------------------------
    def find_window(self, title_regex, timeout=10.0):
        timeout = self.start_timeout(timeout)
        # xdotool gives up with BadWindow when a window it is looking at goes away during
        # the search (a starting program's short-lived helper windows): look again.
        deadline = time.monotonic() + timeout
        while True:
            left = max(1.0, deadline - time.monotonic())
            try:
                r = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title_regex],
                                   env=self.xvfb.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=left)
            except subprocess.TimeoutExpired:
                fail("no window titled %r within %.0fs" % (title_regex, timeout))
            ids = r.stdout.split()
            if ids:
                return int(ids[0])
            if b"BadWindow" not in r.stderr or time.monotonic() >= deadline:
                fail("no window titled %r: %s" % (title_regex, r.stderr.decode(errors="replace").strip()))
            time.sleep(0.05)

    def geometry(self, wid):
        out = self.xdotool("getwindowgeometry", "--shell", wid)
        v = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    def client_origin(self, wid, width, height):
        x, y, w, h = self.geometry(wid)
        side = (w - width) // 2
        top = h - height - side
        return x + side, y + top

    def to_screen(self, wid, x, y):
        gx, gy, _, _ = self.geometry(wid)
        return gx + x, gy + y

    def windows_of(self, program):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.proc.pid)],
                           env=self.xvfb.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        return sorted(int(w) for w in r.stdout.split())  # status 1 just means none

    def window_name(self, wid):
        return self.xdotool("getwindowname", wid).rstrip("\n")

    def window_props(self, wid):
        props = {}
        for line in self.x11probe("props", wid).splitlines():
            key, _, rest = line.partition(" ")
            if key == "motif":
                props["motif"] = None if rest == "none" else tuple(int(v) for v in rest.split())
            elif key in ("transient", "override_redirect"):
                props[key] = int(rest)
            else:
                props[key] = rest.split()
        return props

    def close_window(self, wid):
        self.x11probe("close", wid)

    def resize_window(self, wid, w, h):
        self.xdotool("windowsize", wid, w, h)

    # --- pointer and keyboard ----------------------------------------------------------
    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def move_relative(self, dx, dy):
        self.xdotool("mousemove_relative", "--", dx, dy)

    def press(self, button=1):
        self.xdotool("mousedown", button)
        self.held_buttons.add(button)

    def release(self, button=1):
        self.xdotool("mouseup", button)
        self.held_buttons.discard(button)

    def click(self, button=1, repeat=1, delay_ms=80):
        self.xdotool("click", "--repeat", repeat, "--delay", delay_ms, button)

    def drag(self, start, end, steps=8, button=1):
        self.move(*start)
        self.press(button)
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
        self.release(button)

    def key_down(self, key):
        self.xdotool("keydown", key)
        self.held_keys.add(key)

    def key_up(self, key):
        self.xdotool("keyup", key)
        self.held_keys.discard(key)

    def key(self, key):
        self.xdotool("key", key)

    def pointer(self):
        out = self.xdotool("getmouselocation", "--shell")
        v = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(v["X"]), int(v["Y"])

    def cursor(self):
        return CursorImage.parse(self.x11probe("cursor"))

    # --- screens -----------------------------------------------------------------------
    def screenshot(self, name=None):
        try:
            r = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.xvfb.env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=20)
        except subprocess.TimeoutExpired:
            fail("import took longer than 20s")
        if r.returncode != 0:
            fail("import failed: " + r.stderr.decode(errors="replace").strip())
        img = Image.from_ppm(r.stdout)
        if name:
            img.save_png(os.path.join(self.artifacts, name + ".png"))
        return img

    def wait_until(self, fn, timeout=5.0, what="the condition"):
        deadline = time.monotonic() + timeout
        last = None
        while True:
            last = fn()
            if last:
                return last
            if time.monotonic() >= deadline:
                fail("%s did not hold within %.1fs" % (what, timeout))
            time.sleep(0.05)

    # --- teardown ----------------------------------------------------------------------
    def cleanup(self):
        # Nothing held may leak into the next test.
        for b in list(self.held_buttons):
            self.run(["xdotool", "mouseup", str(b)], check_status=False)
        for k in list(self.held_keys):
            self.run(["xdotool", "keyup", k], check_status=False)
        self.held_buttons.clear()
        self.held_keys.clear()
        for p in self.programs:
            p.stop()


class Suite:
    def __init__(self, name):
        self.name = name
        self.tests = []
        self.not_under_runner_reasons = {}

    def test(self, fn):
        self.tests.append(fn)
        return fn

    def not_under_runner(self, reason):
        def mark(fn):
            self.not_under_runner_reasons[fn.__name__] = reason
            return fn
        return mark

    def main(self, argv=None, before_stop=None):
        ap = argparse.ArgumentParser(description="end-to-end tests: " + self.name)
        ap.add_argument("--program")
        ap.add_argument("--runner", default="")
        ap.add_argument("--probe")
        ap.add_argument("--artifacts")
        ap.add_argument("--only")
        ap.add_argument("--keep", action="store_true")
        args = ap.parse_args(argv)
        runner = shlex.split(args.runner)
        tests = [t for t in self.tests if not args.only or args.only in t.__name__]
        if runner:
            for t in tests:
                if t.__name__ in self.not_under_runner_reasons:
                    print("(left out under a runner: %s: %s)" % (t.__name__, self.not_under_runner_reasons[t.__name__]))
            tests = [t for t in tests if t.__name__ not in self.not_under_runner_reasons]
            sys.stdout.flush()
        try:
            require_tools(args.probe)
            if args.program and not os.access(args.program, os.X_OK):
                raise ToolMissing("e2e: the program under test is not there: %s" % args.program)
        except ToolMissing as e:
            print(e, file=sys.stderr)
            print("0 passed, 1 failed")
            return 1
        artifacts = args.artifacts or tempfile.mkdtemp(prefix="e2e-")
        os.makedirs(artifacts, exist_ok=True)
        xvfb = Xvfb()
        try:
            xvfb.start()
        except RuntimeError as e:
            print("e2e: %s" % e, file=sys.stderr)
            print("0 passed, 1 failed")
            return 1
        passed = failed = 0
        try:
            for t in tests:
                ctx = Context(xvfb, args.program, args.probe, artifacts, args.keep, runner)
                _current.ctx = ctx
                started = time.monotonic()
                try:
                    t(ctx)
                except TestFailed:
                    pass
                except Exception:
                    ctx.failures.append("error:\n" + traceback.format_exc())
                finally:
                    try:
                        ctx.cleanup()
                    except Exception:
                        ctx.failures.append("cleanup:\n" + traceback.format_exc())
                    _current.ctx = None
                took = time.monotonic() - started
                if ctx.failures:
                    failed += 1
                    print("FAIL %s (%.1fs)" % (t.__name__, took))
                    for f in ctx.failures:
                        print("    " + f.replace("\n", "\n    "))
                else:
                    passed += 1
                    print("ok   %s (%.1fs)" % (t.__name__, took))
                sys.stdout.flush()
        finally:
            try:
                if before_stop:
                    before_stop(xvfb)
            finally:
                try:
                    # The runner may keep processes on the display (Wine's server and its
                    # desktop); they go first.
                    if runner:
                        subprocess.call(runner + ["--stop"], env=xvfb.env)
                finally:
                    xvfb.stop()
        print("artifacts in %s" % artifacts)
        print("%d passed, %d failed" % (passed, failed))
        return 0 if failed == 0 and passed > 0 else 1


def run_under_xvfb(argv, env=None):
    try:
        require_tools()
    except ToolMissing as e:
        print(e, file=sys.stderr)
        return 1
    xvfb = Xvfb()
    try:
        xvfb.start()
    except RuntimeError as e:
        print("e2e: %s" % e, file=sys.stderr)
        return 1
    try:
        e = xvfb.env
        e.update(env or {})
        return subprocess.call(argv, env=e)
    finally:
        xvfb.stop()


def _main(args):
    usage = "usage: harness.py run [--env NAME=VALUE]... -- COMMAND [ARG]..."
    if not args or args[0] != "run":
        print(usage, file=sys.stderr)
        return 2
    env, rest = {}, args[1:]
    while rest and rest[0] != "--":
        if rest[0] == "--env" and len(rest) > 1 and "=" in rest[1]:
            name, value = rest[1].split("=", 1)
            env[name] = value
            rest = rest[2:]
        else:
            print(usage, file=sys.stderr)
            return 2
    if len(rest) < 2:
        print(usage, file=sys.stderr)
        return 2
    return run_under_xvfb(rest[1:], env)


if __name__ == "__main__":
    sys.exit(_main(sys.argv[1:]))
