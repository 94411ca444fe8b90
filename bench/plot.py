#!/usr/bin/env python3
"""Draws the drag's step time against N, ours beside Qt Graphics View, headless and
through a real window, log-log, from the figures bench/run.py wrote.

    plot.py BUILD/bench-results.json docs/images/bench.png
"""

import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def series(cases, prefix, who):
    """(N, median seconds) of every case 'prefix/N' whose figure for `who` is there."""
    points = []
    for name, case in cases.items():
        if not name.startswith(prefix + "/") or name.count("/") != 2:
            continue
        r = (case.get("combined") or {}).get(who)
        if r and "error" not in r and r.get("median_us"):
            points.append((int(name.rsplit("/", 1)[1]), r["median_us"] / 1e3))
    return sorted(points)


def main(src, png):
    with open(src) as f:
        cases = json.load(f)["cases"]
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.6), sharey=True)
    lines = (("drag", "ours", "ours, headless", "tab:blue", "-", "o"),
             ("drag", "bsp", "Qt, headless", "tab:orange", "-", "o"),
             ("window", "ours", "ours, real window", "tab:blue", "--", "s"),
             ("window", "bsp", "Qt, real window", "tab:orange", "--", "s"),
             ("floor", "ours", "pixel floor", "tab:gray", ":", "^"))
    for ax, layout in zip(axes, ("scattered", "stacked")):
        for scen, who, label, colour, style, marker in lines:
            pts = series(cases, f"{scen}/{layout}", who)
            if pts:
                ax.plot([p[0] for p in pts], [p[1] for p in pts], style, marker=marker, color=colour, label=label)
        ax.set_xscale("log")
        ax.set_yscale("log")
        ax.set_title(f"drag, {layout}")
        ax.set_xlabel("N (elements)")
        ax.grid(True, which="both", alpha=0.3)
    axes[0].set_ylabel("median step (ms)")
    axes[1].legend(loc="upper left", fontsize="small")
    fig.suptitle("One step of a drag: input to the frame (lower is better)")
    fig.tight_layout()
    fig.savefig(png, dpi=100)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
