#!/usr/bin/env python3
"""Runs our benchmarks and the Qt Graphics View peer alternately and prints one table.

Each scenario and size runs as its own process, ours and the peer's (with its default
index and with none) one after the other, for several rounds; the order flips every
round so that a change of the machine's speed falls on both alike. The figures are per
step: the median over rounds of each round's median and 95th percentile, and the
smallest step seen. The ratios are ours over the peer's.

    bench/run.py --build build-bench-release [--rounds 2] [--filter REGEX]
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
PEER_SOURCE = HERE / "peers" / "qt-graphicsview"
PEER_MODES = ("bsp", "noindex")
MEMORY_SIZES = (1, 10000, 100000)
STARTUP_RUNS = 5
# The targets the figures are held against: (scenario, layout, sizes, largest ratio).
RATIO_TARGETS = (
    ("drag", "scattered", (1000, 10000), 0.5),
    ("drag", "stacked", (1000, 10000), 0.2),
    ("create", "stacked", (10000,), 0.5),
)


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def run(cmd, env=None, check=True):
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
    res = run(cmd, env=env, check=False)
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
    return {k: b[k] for k in ("median_us", "p95_us", "min_us", "steps", "press_us") if k in b}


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


def run_memory(binary, args, env):
    res = run([str(binary)] + args, env=env, check=False)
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


def case_key(name):
    scen, layout, n = name.split("/")[:3]
    order = {"drag": 0, "resize": 1, "create": 2}
    return (order.get(scen, 9), layout, int(n))


def table(rows, header):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda r: "  ".join(str(c).rjust(w) if i >= 3 else str(c).ljust(w) for i, (c, w) in enumerate(zip(r, widths)))
    out = [line(header), "  ".join("-" * w for w in widths)]
    out += [line(r) for r in rows]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build-bench-release", help="our build directory (release)")
    ap.add_argument("--peer-build", help="the peer's build directory (default: BUILD/peers/qt-graphicsview)")
    ap.add_argument("--rounds", type=int, default=2, help="runs of each case per program (default 2)")
    ap.add_argument("--filter", default="", help="only cases whose name matches this regex")
    ap.add_argument("--budget", type=float, default=8.0, help="seconds a gesture may take before it stops early")
    ap.add_argument("--no-memory", action="store_true", help="skip the peak-memory runs")
    ap.add_argument("--json", help="also write the raw figures here")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    args = ap.parse_args()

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
    ours_cases = [c for c in list_cases(ours, env) if re.search(args.filter, c)]
    peer_names = set(list_cases(peer, env))
    ours_cases.sort(key=case_key)

    results = {c: {"ours": [], **{m: [] for m in PEER_MODES}} for c in ours_cases}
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
    print("Per step (create: per scene, N shapes and the first frame); ratio = ours / Qt.")
    print("Qt = Graphics View, default (BSP) index; Qt-noidx = no index.")
    print(table(rows, header))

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

    startup = []
    ours_start = build / "bench" / "dragresize_startup"
    if ours_start.exists():
        for _ in range(STARTUP_RUNS):
            res = run([str(ours_start)], env=env, check=False)
            try:
                startup.append(json.loads(res.stdout.strip().splitlines()[-1])["first_frame_us"])
            except (ValueError, KeyError, IndexError):
                pass
        if startup:
            print()
            print(f"Demo start to its first frame (headless backend, {len(startup)} processes): "
                  f"median {fmt_us(statistics.median(startup))}, min {fmt_us(min(startup))}")

    print()
    print("Targets (ratio of medians; also the minimums):")
    for scen, layout, sizes, limit in RATIO_TARGETS:
        for n in sizes:
            c = results.get(f"{scen}/{layout}/{n}", {}).get("combined")
            if not c:
                continue
            o, b = c["ours"], c["bsp"]
            rm = get(o, "median_us") / get(b, "median_us") if get(o, "median_us") and get(b, "median_us") else None
            rn = get(o, "min_us") / get(b, "min_us") if get(o, "min_us") and get(b, "min_us") else None
            verdict = "-" if rm is None else ("met" if rm <= limit else "NOT met")
            print(f"  {scen} {layout} N={n}: ours/Qt <= {limit}: median {rm if rm is None else f'{rm:.2f}'}, "
                  f"min {rn if rn is None else f'{rn:.2f}'}: {verdict}")
    c = results.get("drag/scattered/1000", {}).get("combined")
    if c and get(c["ours"], "median_us"):
        m = get(c["ours"], "median_us")
        print(f"  drag scattered N=1000 median <= 1 ms: {fmt_us(m)}: {'met' if m <= 1000 else 'NOT met'}")
    if memory.get(("ours", 1)) and memory.get(("bsp", 1)):
        for n in MEMORY_SIZES[1:]:
            o, qn = memory.get(("ours", n)), memory.get(("noindex", n))
            if o and qn:
                po = (o - memory[("ours", 1)]) * 1024 / (n - 1)
                pq = (qn - memory[("noindex", 1)]) * 1024 / (n - 1)
                print(f"  memory per element N={n} <= Qt's without index: {po:.0f}B vs {pq:.0f}B: "
                      f"{'met' if po <= pq else 'NOT met'}")

    if startup:
        m = statistics.median(startup)
        print(f"  demo start to first frame <= 100 ms: {fmt_us(m)}: {'met' if m <= 100000 else 'NOT met'}")

    if args.json:
        with open(args.json, "w") as f:
            json.dump({"cases": results, "memory": {f"{w}/{n}": v for (w, n), v in memory.items()},
                       "startup_us": startup}, f, indent=1)
    failed = [c for c in ours_cases if "error" in results[c]["combined"]["ours"]]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
