#!/usr/bin/env python3
"""Runs our benchmarks and the Qt Graphics View peer alternately and prints one table.

Each scenario and size runs as its own process, ours and the peer's (with its default
index and with none) one after the other, for several rounds; the order flips every
round so that a change of the machine's speed falls on both alike. Every process is
pinned to one core (--cpu). The figures are per step: the median over rounds of each
round's median and 95th percentile, and the smallest step seen. The ratios are ours
over the peer's.

Beside the headless figures: the drag through real windows (ours over SDL, the peer over
Qt's xcb platform) on a private Xvfb pinned to the same core, with the real pointer moved
through XTest; the pixel floor of the stacked step; and the real demo's start, from its
exec to its first frame on the X server. The last table holds every target against its
figure. The exit status is 1 when a case that a target depends on failed (each is
named), whether or not the targets are met.

    bench/run.py --build build-bench-release [--rounds 2] [--filter REGEX]
"""

import argparse
import json
import math
import os
import re
import select
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
PEER_SOURCE = HERE / "peers" / "qt-graphicsview"
PEER_MODES = ("bsp", "noindex")
MEMORY_SIZES = (1, 10000, 100000)
STARTUP_RUNS = 5
DEMO_START_RUNS = 7
WINDOW_CASES = [(layout, n) for layout in ("scattered", "stacked") for n in (1, 1000, 10000)]
PLOT = ROOT / "docs" / "images" / "bench.png"


def log(msg):
    print(msg, file=sys.stderr, flush=True)


PIN = []  # taskset prefix for every measured process, set by main()
XVFB_PIN = []  # the same for the X server


def run(cmd, env=None, check=True, pin=False):
    cmd = (PIN if pin else []) + [str(c) for c in cmd]
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if check and res.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, cmd))} failed ({res.returncode}):\n{res.stderr[-2000:]}")
    return res


def build_peer(peer_build, jobs):
    log(f"run.py: building the Qt peer in {peer_build}")
    run(["cmake", "-S", str(PEER_SOURCE), "-B", str(peer_build), "-DCMAKE_BUILD_TYPE=Release"])
    run(["cmake", "--build", str(peer_build), "-j", str(jobs)])


def list_cases(binary, env):
    """Benchmark names without Google Benchmark's '/iterations:...' suffix."""
    out = run([str(binary), "--benchmark_list_tests=true"], env=env).stdout
    return [re.sub(r"/iterations:.*$", "", line.strip()) for line in out.splitlines() if line.strip()]


def run_case(binary, name, budget, env):
    """One benchmark in a process of its own; its counters, or {'error': text}."""
    cmd = [str(binary), f"--benchmark_filter=^{re.escape(name)}/iterations:", "--benchmark_format=json",
           f"--gesture_budget_s={budget}"]
    res = run(cmd, env=env, check=False, pin=True)
    if res.returncode != 0:
        return {"error": f"exit {res.returncode}: {res.stderr.strip()[-300:]}"}
    try:
        data = json.loads(res.stdout)
    except json.JSONDecodeError as e:
        return {"error": f"unreadable output: {e}"}
    marks = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    if not marks:
        return {"error": "no result"}
    b = marks[0]
    if b.get("error_occurred"):
        return {"error": b.get("error_message", "error")}
    return {k: b[k] for k in ("median_us", "p95_us", "min_us", "steps", "press_us", "stores") if k in b}


def combine(rounds):
    ok = [r for r in rounds if "error" not in r]
    if not ok:
        return {"error": rounds[0]["error"] if rounds else "not run"}
    return {
        "median_us": statistics.median(r["median_us"] for r in ok),
        "p95_us": statistics.median(r["p95_us"] for r in ok),
        "min_us": min(r["min_us"] for r in ok),
        "steps": sum(r["steps"] for r in ok),
        **({"press_us": statistics.median(r["press_us"] for r in ok)} if all("press_us" in r for r in ok) else {}),
    }


def run_json(cmd, env):
    """A program that prints one JSON object on its last line; that object, or {'error': text}."""
    res = run(cmd, env=env, check=False, pin=True)
    if res.returncode != 0:
        return {"error": f"exit {res.returncode}: {res.stderr.strip()[-300:]}"}
    try:
        return json.loads(res.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError) as e:
        return {"error": f"unreadable output: {e}"}


class Xvfb:
    """A private X server on a free display (as tests/e2e/harness.py starts one), pinned
    with the benchmarks."""

    def __init__(self, width=1280, height=1024):
        self.size = (width, height)
        self.proc = None
        self.display = None

    def start(self, timeout=10):
        read_fd, write_fd = os.pipe()
        try:
            self.proc = subprocess.Popen(
                XVFB_PIN + ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % self.size,
                       "-noreset", "-nolisten", "tcp"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(write_fd)
        number = b""
        deadline = time.monotonic() + timeout
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_fd, 16) if ready else b""
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip().isdigit():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        return self

    def env(self, base):
        e = dict(base)
        e["DISPLAY"] = self.display
        e.pop("WAYLAND_DISPLAY", None)
        e["SDL_VIDEODRIVER"] = "x11"
        e["QT_QPA_PLATFORM"] = "xcb"
        e.setdefault("XDG_RUNTIME_DIR", "/tmp/runtime-%d" % os.getuid())
        return e

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None


def run_memory(binary, args, env):
    res = run([str(binary)] + args, env=env, check=False, pin=True)
    if res.returncode != 0:
        return None
    try:
        return json.loads(res.stdout.strip().splitlines()[-1])["peak_rss_kb"]
    except (ValueError, KeyError, IndexError):
        return None


def fmt_us(us):
    if us is None:
        return "-"
    if us < 1000:
        return f"{us:.1f}us" if us < 100 else f"{us:.0f}us"
    if us < 1e6:
        return f"{us / 1000:.2f}ms" if us < 1e4 else f"{us / 1000:.1f}ms" if us < 1e5 else f"{us / 1000:.0f}ms"
    return f"{us / 1e6:.2f}s"


def fmt_ratio(a, b):
    if a is None or b is None or b <= 0:
        return "-"
    return f"{a / b:.2f}"


def get(res, key):
    return None if res is None or "error" in res else res.get(key)


def table(rows, header):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda r: "  ".join(str(c).rjust(w) if i >= 3 else str(c).ljust(w) for i, (c, w) in enumerate(zip(r, widths)))
    out = [line(header), "  ".join("-" * w for w in widths)]
    out += [line(r) for r in rows]
    return "\n".join(out)


def ratio(a, b):
    return a / b if a is not None and b is not None and b > 0 else None


def case_key(name):
    scen, layout, n = name.split("/")[:3]
    order = {"drag": 0, "floor": 1, "resize": 2, "create": 3}
    return (order.get(scen, 9), layout, int(n))


def run_headless(args, ours, peer, env, results):
    ours_cases = [c for c in list_cases(ours, env) if re.search(args.filter, c)]
    peer_names = set(list_cases(peer, env))
    ours_cases.sort(key=case_key)
    for c in ours_cases:
        results[c] = {"ours": [], **{m: [] for m in PEER_MODES}}
    started = time.monotonic()
    for rnd in range(args.rounds):
        for case in ours_cases:
            runs = [("ours", ours, case)] + [(m, peer, f"{case}/{m}") for m in PEER_MODES if f"{case}/{m}" in peer_names]
            if rnd % 2 == 1:
                runs.reverse()
            for who, binary, name in runs:
                log(f"run.py: round {rnd + 1}/{args.rounds} {name} ({time.monotonic() - started:.0f}s)")
                results[case][who].append(run_case(binary, name, args.budget, env))
    rows = []
    for case in ours_cases:
        o = combine(results[case]["ours"])
        q = {m: (combine(results[case][m]) if results[case][m] else None) for m in PEER_MODES}
        scen, layout, n = case.split("/")
        b, ni = q["bsp"], q["noindex"]
        rows.append([
            scen, layout, n,
            fmt_us(get(o, "median_us")), fmt_us(get(o, "p95_us")), fmt_us(get(o, "min_us")),
            fmt_us(get(b, "median_us")), fmt_us(get(b, "min_us")),
            fmt_ratio(get(o, "median_us"), get(b, "median_us")), fmt_ratio(get(o, "min_us"), get(b, "min_us")),
            fmt_us(get(ni, "median_us")), fmt_us(get(ni, "min_us")),
            fmt_ratio(get(o, "median_us"), get(ni, "median_us")), fmt_ratio(get(o, "min_us"), get(ni, "min_us")),
            str(int(get(o, "steps"))) if get(o, "steps") else ("error: " + o.get("error", "")[:60]),
        ])
        results[case]["combined"] = {"ours": o, **q}
    header = ["scenario", "layout", "N", "ours med", "p95", "min", "Qt med", "min", "ratio med", "min",
              "Qt-noidx med", "min", "ratio med", "min", "steps"]
    print("Headless, per step (create: per scene, N shapes and the first frame; floor: the pixel floor of a "
          "stacked step); ratio = ours / Qt.")
    print("Qt = Graphics View, default (BSP) index; Qt-noidx = no index.")
    print(table(rows, header))
    for case in ours_cases:
        for who in ("ours",) + PEER_MODES:
            for r in results[case][who]:
                if "error" in r:
                    log(f"run.py: {case} ({who}) failed: {r['error']}")


def run_window(args, build, peer_build, base_env, results):
    ours = build / "bench" / "dragresize_window"
    peer = peer_build / "qt_graphicsview_window"
    cases = [(l, n) for l, n in WINDOW_CASES if re.search(args.filter, f"window/{l}/{n}")]
    if not cases:
        return None
    for l, n in cases:
        results[f"window/{l}/{n}"] = {"ours": [], "bsp": []}
    if not ours.exists() or not peer.exists():
        for l, n in cases:
            results[f"window/{l}/{n}"]["combined"] = {"ours": {"error": f"{ours} or {peer} is not built"},
                                                      "bsp": {"error": "not built"}}
        return None
    xvfb = Xvfb().start()
    try:
        env = xvfb.env(base_env)
        for rnd in range(args.rounds):
            for l, n in cases:
                common = [f"--layout={l}", f"--n={n}", f"--budget_s={args.budget}"]
                runs = [("ours", [ours] + common), ("bsp", [peer] + common + ["--index=bsp"])]
                if rnd % 2 == 1:
                    runs.reverse()
                for who, cmd in runs:
                    log(f"run.py: round {rnd + 1}/{args.rounds} window/{l}/{n} ({who})")
                    results[f"window/{l}/{n}"][who].append(run_json(cmd, env))
    finally:
        xvfb.stop()
    rows = []
    for l, n in cases:
        r = results[f"window/{l}/{n}"]
        o, q = combine(r["ours"]), combine(r["bsp"])
        okr = [x for x in r["ours"] if "error" not in x]
        okq = [x for x in r["bsp"] if "error" not in x]
        med = lambda rs, k: statistics.median(x[k] for x in rs) if rs and all(k in x for x in rs) else None
        for who, rs, c in (("ours", okr, o), ("bsp", okq, q)):
            for k in ("deliver_us", "paint_us", "present_median_us", "present_p95_us", "dirty_w", "dirty_h"):
                if med(rs, k) is not None and "error" not in c:
                    c[k] = med(rs, k)
        r["combined"] = {"ours": o, "bsp": q}
        rows.append(["window", l, str(n), fmt_us(get(o, "median_us")), fmt_us(get(o, "p95_us")),
                     fmt_us(get(o, "min_us")), fmt_us(get(o, "deliver_us")), fmt_us(get(o, "paint_us")),
                     fmt_us(get(o, "present_median_us")),
                     fmt_us(get(q, "median_us")), fmt_us(get(q, "min_us")), fmt_us(get(q, "deliver_us")),
                     fmt_us(get(q, "paint_us")), fmt_us(get(q, "present_median_us")),
                     fmt_ratio(get(o, "median_us"), get(q, "median_us")),
                     fmt_ratio(get(o, "min_us"), get(q, "min_us")),
                     str(int(get(o, "steps"))) if get(o, "steps") else ("error: " + o.get("error", "")[:60])])
        for who, rs in (("ours", r["ours"]), ("Qt", r["bsp"])):
            for x in rs:
                if "error" in x:
                    log(f"run.py: window/{l}/{n} ({who}) failed: {x['error']}")
    print()
    print("Real window on Xvfb, XTest motion to the frame on the server, per step: ours over SDL (to the return of "
          "Present), Qt over xcb (to its flush and a round trip).")
    print("deliver = motion to the toolkit's mouse event; paint = from there to the present or flush; present = "
          "the present (ours) or flush and round trip (Qt).")
    print(table(rows, ["scenario", "layout", "N", "ours med", "p95", "min", "deliver", "paint", "present",
                       "Qt med", "min", "deliver", "paint", "flush", "ratio med", "min", "steps"]))
    return True


def run_demo_start(build, base_env):
    probe = build / "bench" / "dragresize_first_frame"
    demo = build / "app" / "Project1"
    if not probe.exists() or not demo.exists():
        return {"error": f"{probe} or {demo} is not built"}
    xvfb = Xvfb().start()
    try:
        log("run.py: the demo's start on Xvfb")
        return run_json([probe, f"--runs={DEMO_START_RUNS}", "--warmup=1", "--", demo], xvfb.env(base_env))
    finally:
        xvfb.stop()


def targets(results, memory, demo):
    """Rows of (target, ours, reference, ratio, limit, verdict) and the failed cases they need."""
    rows, failed = [], []

    def case(name, who):
        c = results.get(name, {}).get("combined")
        if c is None:
            return None  # left out (--filter, --no-window): no figure, no failure
        r = c.get(who)
        if r is None or "error" in r:
            failed.append(f"{name} ({who}): {r['error'] if r else 'not run'}")
            return None
        return r

    def verdict(value, limit):
        return "-" if value is None else ("met" if value <= limit else "NOT met")

    def add_ratio(label, name, ref_name, ref_who, limit, key="median_us", ref_key="median_us"):
        o, q = case(name, "ours"), case(ref_name, ref_who)
        a, b = get(o, key), get(q, ref_key)
        r = ratio(a, b)
        rows.append([label, fmt_us(a), fmt_us(b), "-" if r is None else f"{r:.3f}", f"<= {limit}",
                     verdict(r, limit)])

    for layout in ("scattered", "stacked"):
        for n in (1, 1000, 10000):
            add_ratio(f"real window, drag {layout} N={n}: ours / Qt", f"window/{layout}/{n}",
                      f"window/{layout}/{n}", "bsp", 0.5)
    o = case("window/stacked/1", "ours")
    p = get(o, "present_median_us")
    area = f" ({int(o['dirty_w'])}x{int(o['dirty_h'])} dirty)" if o and "dirty_w" in o else ""
    rows.append([f"present per step, one element{area}", fmt_us(p), "-", "-", "<= 100us", verdict(p, 100)])
    for n in (1000, 10000):
        add_ratio(f"headless, drag stacked N={n}: ours / Qt", f"drag/stacked/{n}", f"drag/stacked/{n}", "bsp", 0.1)
    for n in (1000, 10000):
        add_ratio(f"headless, drag stacked N={n}: ours / pixel floor", f"drag/stacked/{n}", f"floor/stacked/{n}",
                  "ours", 3)
    for n in (10000, 100000):
        add_ratio(f"headless, drag scattered N={n}: ours / Qt", f"drag/scattered/{n}", f"drag/scattered/{n}",
                  "bsp", 0.15)
    a, b = get(case("drag/scattered/10000", "ours"), "median_us"), get(case("drag/scattered/100000", "ours"),
                                                                       "median_us")
    exp = math.log10(b / a) if a and b else None
    rows.append(["headless, drag scattered 10,000 -> 100,000: growth exponent", fmt_us(b), fmt_us(a),
                 "-" if exp is None else f"{exp:.2f}", "<= 1.0", verdict(exp, 1.0)])
    for n in MEMORY_SIZES[1:]:
        po = None
        if memory.get(("ours", n)) is not None and memory.get(("ours", 1)) is not None:
            po = (memory[("ours", n)] - memory[("ours", 1)]) * 1024 / (n - 1)
        elif memory:
            failed.append(f"memory N={n} (ours): no figure")
        rows.append([f"memory per element with its nine adornments, N={n}", "-" if po is None else f"{po:.0f}B",
                     "-", "-", "<= 1500B", verdict(po, 1500)])
    for n in (10000, 100000):
        add_ratio(f"headless, create scattered N={n}: ours / Qt", f"create/scattered/{n}", f"create/scattered/{n}",
                  "bsp", 0.5)
    m = None
    if demo is not None and "error" in demo:
        failed.append(f"demo start on Xvfb: {demo['error']}")
    elif demo is not None:
        m = demo["median_ms"]
    rows.append(["real demo, exec to first frame on Xvfb (median)", "-" if m is None else f"{m:.1f}ms", "-", "-",
                 "<= 60ms", verdict(m, 60)])
    return rows, failed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-bench-release", help="our build directory (release)")
    ap.add_argument("--peer-build", help="the peer's build directory (default: BUILD/peers/qt-graphicsview)")
    ap.add_argument("--rounds", type=int, default=2, help="runs of each case per program (default 2)")
    ap.add_argument("--filter", default="", help="only cases whose name matches this regex (window cases: "
                                                  "'window/stacked/1000')")
    ap.add_argument("--budget", type=float, default=8.0, help="seconds a gesture may take before it stops early")
    ap.add_argument("--no-memory", action="store_true", help="skip the peak-memory runs")
    ap.add_argument("--no-window", action="store_true", help="skip the real-window runs and the demo's start")
    ap.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1,
                    help="the core every measured process (and Xvfb) is pinned to (default: the last; -1: none)")
    ap.add_argument("--xvfb-cpu", type=int, default=None,
                    help="the core Xvfb is pinned to (default: the same as --cpu; -1: none)")
    ap.add_argument("--json", help="also write the raw figures here (default: BUILD/bench-results.json)")
    ap.add_argument("--plot", default=str(PLOT), help="where the plot goes ('' for none)")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 4))
    args = ap.parse_args()

    global PIN, XVFB_PIN
    if args.cpu >= 0:
        PIN = ["taskset", "-c", str(args.cpu)]
    xvfb_cpu = args.cpu if args.xvfb_cpu is None else args.xvfb_cpu
    if xvfb_cpu >= 0:
        XVFB_PIN = ["taskset", "-c", str(xvfb_cpu)]
    build = Path(args.build).resolve()
    ours = build / "bench" / "dragresize_bench"
    ours_mem = build / "bench" / "dragresize_memory"
    if not ours.exists():
        sys.exit(f"run.py: {ours} is missing; build the target dragresize_bench first")
    peer_build = Path(args.peer_build).resolve() if args.peer_build else build / "peers" / "qt-graphicsview"
    build_peer(peer_build, args.jobs)
    peer = peer_build / "qt_graphicsview_bench"
    peer_mem = peer_build / "qt_graphicsview_memory"

    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.setdefault("XDG_RUNTIME_DIR", "/tmp/runtime-%d" % os.getuid())
    results = {}
    run_headless(args, ours, peer, env, results)

    memory = {}
    if not args.no_memory:
        print()
        mem_rows = []
        for n in MEMORY_SIZES:
            for who, binary, extra in (("ours", ours_mem, []), ("bsp", peer_mem, ["--index=bsp"]),
                                       ("noindex", peer_mem, ["--index=none"])):
                log(f"run.py: memory {who} N={n}")
                memory[(who, n)] = run_memory(binary, [f"--n={n}", "--layout=scattered"] + extra, env)
        for n in MEMORY_SIZES[1:]:
            row = [f"memory", "scattered", str(n)]
            for who in ("ours", "bsp", "noindex"):
                peak, base = memory.get((who, n)), memory.get((who, 1))
                per = (peak - base) * 1024 / (n - 1) if peak is not None and base is not None else None
                row += [f"{peak / 1024:.1f}MB" if peak is not None else "-", f"{per:.0f}B" if per is not None else "-"]
            mem_rows.append(row)
        print("Peak resident memory and bytes per shape above N = 1 (ours: an ellipse with its nine adornments).")
        print(table(mem_rows, ["scenario", "layout", "N", "ours peak", "B/elem", "Qt peak", "B/item",
                               "Qt-noidx peak", "B/item"]))

    demo = None
    if not args.no_window:
        run_window(args, build, peer_build, env, results)
        demo = run_demo_start(build, env)

    startup = []
    ours_start = build / "bench" / "dragresize_startup"
    if ours_start.exists():
        for _ in range(STARTUP_RUNS):
            res = run([ours_start], env=env, check=False, pin=True)
            try:
                startup.append(json.loads(res.stdout.strip().splitlines()[-1])["first_frame_us"])
            except (ValueError, KeyError, IndexError):
                pass
    print()
    if demo and "error" not in demo:
        print(f"Real demo, exec to its first frame on Xvfb ({len(demo['runs_ms'])} runs after one warm-up): median "
              f"{demo['median_ms']:.1f}ms, min {demo['min_ms']:.1f}ms (first map of its window: median "
              f"{demo['map_median_ms']:.1f}ms)")
    if startup:
        print(f"Demo start to its first frame on the headless backend ({len(startup)} processes): "
              f"median {fmt_us(statistics.median(startup))}, min {fmt_us(min(startup))}")

    rows, failed = targets(results, memory, demo)
    print()
    print("Targets (ratios of medians; ours / Qt with its default index unless said):")
    print(table(rows, ["target", "ours", "reference", "ratio", "limit", "verdict"]))
    met = sum(1 for r in rows if r[-1] == "met")
    print(f"{met} of {len(rows)} targets met.")

    out = Path(args.json) if args.json else build / "bench-results.json"
    with open(out, "w") as f:
        json.dump({"cases": results, "memory": {f"{w}/{n}": v for (w, n), v in memory.items()},
                   "startup_us": startup, "demo_start": demo}, f, indent=1)
    if args.plot:
        plot(out, Path(args.plot))

    ours_failed = [c for c, r in results.items() if "error" in r.get("combined", {}).get("ours", {})]
    if failed:
        print()
        print("Cases that targets depend on failed:")
        for f in sorted(set(failed)):
            print(f"  {f}")
        return 1
    return 1 if ours_failed else 0


def plot(results_json, png):
    """Draws the plot with bench/plot.py, under an interpreter that has matplotlib (Debian's
    python3-matplotlib is for /usr/bin/python3)."""
    script = HERE / "plot.py"
    for python in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([python, "-c", "import matplotlib"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            res = subprocess.run([python, str(script), str(results_json), str(png)], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True)
            if res.returncode == 0:
                print(f"Plot: {png}")
            else:
                log(f"run.py: the plot failed: {res.stderr.strip()[-500:]}")
            return
    log("run.py: no Python with matplotlib (python3-matplotlib); no plot")


if __name__ == "__main__":
    sys.exit(main())
