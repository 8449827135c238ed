#!/usr/bin/env python3
"""Time of `kvcalc-cli --project` on a project of many tags.

Usage: project_throughput.py PATH/TO/kvcalc-cli [--tags N] [--runs N]

Writes a project of N tags (default 1,000) to a temporary folder: liquids
with typed properties and water from the tables, natural gas and air from
the gas table, superheated and saturated steam, each with three operating
points (min, normal, max) and a globe, cage-guided globe or V-notch ball
valve selected from the typical catalogue; one tag in four has its DN
fixed. It then runs the tool on it several times, output to /dev/null, and
beside it, in the same runs, on a project of one such tag: the program's
start, the catalogue's reading and the file's parsing without the tags. It
prints both medians, the time a tag takes (the difference over N - 1
tags) and the peak resident set size. A benchmark, not a test: it checks
only that every run exits 0 and, once, that every point was answered.
"""

import argparse
import json
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time

TIME = "/usr/bin/time"
TYPES = ["globe", "globe-cage", "ball-v"]


def tag(rng, number):
    kind = number % 5
    points = []
    if kind in (0, 1):
        medium = "liquid"
        p1 = rng.uniform(400, 2500)
        q = rng.uniform(5, 200)
        for name, share in (("min", 0.4), ("normal", 0.7), ("max", 1.0)):
            points.append({"name": name, "p1": round(p1 * (1.1 - 0.1 * share), 1),
                           "p2": round(p1 * rng.uniform(0.45, 0.6), 1), "q": round(q * share, 2),
                           "t": round(rng.uniform(20, 120), 1)})
        extra = {"fluid": "water"} if kind == 1 else \
            {"properties": {"rho": round(rng.uniform(700, 1100), 1), "pv": round(rng.uniform(1, 50), 1),
                            "pc": 22064, "mu": round(rng.uniform(0.3, 3), 3)}}
    elif kind in (2, 3):
        medium = "gas"
        p1 = rng.uniform(500, 6000)
        qn = rng.uniform(500, 20000)
        for name, share in (("min", 0.3), ("normal", 0.7), ("max", 1.0)):
            points.append({"name": name, "p1": round(p1, 1), "p2": round(p1 * rng.uniform(0.55, 0.8), 1),
                           "qn": round(qn * share, 1), "t": round(rng.uniform(0, 60), 1)})
        extra = {"fluid": "natural-gas" if kind == 2 else "air"}
    else:
        medium = "steam"
        p1 = rng.uniform(400, 4000)
        w = rng.uniform(500, 20000)
        superheated = rng.random() < 0.7
        for name, share in (("min", 0.3), ("normal", 0.7), ("max", 1.0)):
            point = {"name": name, "p1": round(p1, 1), "p2": round(p1 * rng.uniform(0.55, 0.8), 1),
                     "w": round(w * share, 1)}
            if superheated:
                point["t"] = 400
            points.append(point)
        extra = {}
    d1 = rng.choice([50, 80, 100, 150, 200, 250, 300])
    valve = {"type": rng.choice(TYPES)}
    if number % 4 == 0:
        valve["dn"] = rng.choice([dn for dn in (25, 40, 50, 80, 100) if dn <= d1])
    return {"tag": f"XV-{number + 1:04d}", "medium": medium, **extra, "pipe": {"d1": d1, "d2": d1},
            "points": points, "valve": valve}


def write_project(path, tags, seed=20261225):
    rng = random.Random(seed)
    project = {"format": "kvcalc-project", "version": 1, "project": {},
               "tags": [tag(rng, i) for i in range(tags)]}
    with open(path, "w", encoding="utf-8") as out:
        json.dump(project, out, indent=2)
    return sum(len(t["points"]) for t in project["tags"])


def run_once(tool, path, output, folder):
    """Wall seconds and peak RSS in KiB of one run (the peak from
    /usr/bin/time where it exists, as the batch benchmark takes it)."""
    report = os.path.join(folder, "rss")
    command = [tool, "--project", path]
    if os.access(TIME, os.X_OK):
        command = [TIME, "-f", "%M", "-o", report] + command
    with open(output, "wb") as stdout:
        start = time.perf_counter()
        proc = subprocess.run(command, stdout=stdout, env={"LC_ALL": "C"})
        wall = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"kvcalc-cli exited with status {proc.returncode}")
    if command[0] == TIME:
        with open(report) as text:
            peak = int(text.read().split()[-1])
    else:
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    return wall, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool", help="path to the built kvcalc-cli")
    parser.add_argument("--tags", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)

    with tempfile.TemporaryDirectory(prefix="kvcalc-bench-") as folder:
        many = os.path.join(folder, "many.kvproj")
        one = os.path.join(folder, "one.kvproj")
        points = write_project(many, args.tags)
        write_project(one, 1)

        checked = os.path.join(folder, "rows.csv")
        run_once(tool, many, checked, folder)
        with open(checked, "rb") as rows:
            answered = sum(1 for _ in rows) - 1
        if answered < args.tags:
            sys.exit(f"{answered} rows for {args.tags} tags of {points} points")

        walls, bases, peaks = [], [], []
        for _ in range(args.runs):
            base, _ = run_once(tool, one, os.devnull, folder)
            wall, peak = run_once(tool, many, os.devnull, folder)
            bases.append(base)
            walls.append(wall)
            peaks.append(peak)

    median, base = statistics.median(walls), statistics.median(bases)
    print(f"input: {args.tags} tags, {points} points; {args.runs} runs, output to /dev/null")
    print(f"{args.tags} tags: median {median * 1e3:.1f} ms (min {min(walls) * 1e3:.1f}, max {max(walls) * 1e3:.1f})")
    print(f"1 tag (start, catalogue, file): median {base * 1e3:.1f} ms")
    print(f"a tag: {(median - base) / max(args.tags - 1, 1) * 1e6:.1f} µs; {answered} rows")
    print(f"peak RSS: {max(peaks) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
