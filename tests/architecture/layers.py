#!/usr/bin/env python3
"""Checks the include graph of the library: every include points to the same layer or
a lower one, no two units include each other (directly or through others), no core file
includes a backend, and no source file grows past the size that hides its job.

Usage: layers.py [SOURCE_DIR]   exit status 1 with one line per finding."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])

# Bottom first. A file's layer is the first pattern its path matches.
LAYERS = [
    ("types and classes", [r"platform/(Types|Geometry|Classes|Messages|Colors)\.", r"platform/Dialogs\.h"]),
    ("graphics", [r"platform/graphics/", r"platform/(Graphics|PaintSurface|PaintContext)\."]),
    ("the seams", [r"platform/(Backend|ControlHost)\.h"]),
    ("controls", [r"platform/(Controls|WinControl|ControlScaling|ChildIndex(_p)?)\."]),
    ("window system, router, painter", [r"platform/(WindowSystem|InputRouter|Painter|Windows|Screen)\."]),
    ("standard controls, menus, forms", [r"platform/(StdCtrls|ExtCtrls|Menus|ScrollingWinControl|CustomForm)\."]),
    ("application", [r"platform/(Application|Forms)\."]),
    ("form resources", [r"platform/(FormReader|FormWriter|FormProperties|FormResourceError|ComponentList)\.",
                        r"platform/formresource/"]),
    ("components", [r"components/"]),
    ("app", [r"app/"]),
]
BACKENDS = r"platform/backends/"
MAX_LINES = 620

def layer_of(rel):
    for i, (_, pats) in enumerate(LAYERS):
        if any(re.match(p, rel) for p in pats):
            return i
    return None

def unit_of(rel):
    # A header, its sources and its internal header are one unit.
    return re.sub(r"(_p)?\.(h|cpp)$", "", rel)

files = sorted(p.relative_to(ROOT).as_posix()
               for d in ("platform", "components", "app")
               for p in (ROOT / d).rglob("*") if p.suffix in (".h", ".cpp"))
include = re.compile(r'^\s*#\s*include\s+"((?:platform|components|app)/[^"]+)"', re.M)
problems = []
edges = {}
for rel in files:
    text = (ROOT / rel).read_text(encoding="utf-8")
    lines = text.count("\n")
    if lines > MAX_LINES:
        problems.append(f"{rel}: {lines} lines, more than {MAX_LINES}; split it by job")
    here = layer_of(rel)
    backend = rel.startswith(BACKENDS)
    for inc in include.findall(text):
        if not backend and inc.startswith(BACKENDS) and not rel.startswith("app/"):
            problems.append(f"{rel}: includes the backend {inc}; the core talks to backends through Backend.h")
        there = layer_of(inc)
        if here is not None and there is not None and there > here:
            problems.append(f"{rel} ({LAYERS[here][0]}) includes {inc}, a higher layer ({LAYERS[there][0]})")
        if backend and there is not None and there > 2:
            problems.append(f"{rel}: a backend includes {inc}; backends know only the seam and the types")
        a, b = unit_of(rel), unit_of(inc)
        if a != b:
            edges.setdefault(a, set()).add(b)

# Units that reach each other through includes.
state, stack = {}, []
def visit(u):
    state[u] = 1
    stack.append(u)
    for v in sorted(edges.get(u, ())):
        if state.get(v) == 1:
            loop = stack[stack.index(v):] + [v]
            problems.append("include loop: " + " -> ".join(loop))
        elif v not in state:
            visit(v)
    stack.pop()
    state[u] = 2
for u in sorted(edges):
    if u not in state:
        visit(u)

for p in problems:
    print(p)
sys.exit(1 if problems else 0)
