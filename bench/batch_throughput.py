#!/usr/bin/env python3
"""Throughput of `kvcalc-cli --batch` on a million-row CSV file.

Usage: batch_throughput.py PATH/TO/kvcalc-cli [--rows N] [--runs N] [--codes all|eight|iec]

Writes a CSV of mixed calculations with realistic inputs (and a few rows
that fail: empty or bad texts, zero pressure drops) to a temporary folder:
the eight textbook calculations and the three sizings by the standard in
turn (--codes all, the default), or only one of the two kinds. Half of the
standard's rows have a valve size, and half of those reducers. It then
runs the tool on it several times with its output going to /dev/null, and
prints the median wall time, the rows per second and the peak resident set
size of the tool. A benchmark, not a test: it checks only that every run
exits 0 and, once, that every row was answered. The codes and the fields
each reads come from the tool's --help (cli/tests/stress/cli_codes.py, as
for the batch stress test).
"""

import argparse
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time

# The table of codes, beside the batch stress test; no bytecode cache in the
# source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli", "tests", "stress"))
import cli_codes  # noqa: E402

TIME = "/usr/bin/time"


def field_value(rng, suffix, p1):
    if suffix == "p1":
        return f"{p1:.0f}"
    if suffix == "p2":
        return f"{p1 * rng.uniform(0.2, 0.95):.1f}"
    if suffix in ("q", "qn"):
        return f"{rng.uniform(1, 400):.2f}"
    if suffix == "r":
        return f"{rng.uniform(0.6, 1.4):.3f}"
    if suffix == "rn":
        return f"{rng.uniform(0.1, 3.0):.3f}"
    if suffix == "fl":
        return f"{rng.uniform(0.5, 0.98):.2f}"
    if suffix == "pc":
        return f"{rng.uniform(2000, 22000):.0f}"
    if suffix == "pv":
        return f"{rng.uniform(1, 200):.1f}"
    if suffix == "t":
        return f"{rng.uniform(-20, 300):.1f}"
    if suffix == "gs":
        return f"{rng.uniform(100, 20000):.0f}"
    if suffix == "tsh":
        return f"{rng.uniform(5, 200):.1f}"
    raise ValueError(suffix)


def standard_fields(rng, code, p1, cells):
    """The standard's field texts: realistic values, the valve's size and
    reducers on some rows, a mass flow in place of a volume flow on some."""
    cells["p1"] = f"{p1:.0f}"
    cells["p2"] = f"{p1 * rng.uniform(0.2, 0.95):.1f}"
    cells["xt"] = f"{rng.uniform(0.3, 0.8):.2f}"
    if code == "iec-liquid":
        cells["rho"] = f"{rng.uniform(600, 1400):.1f}"
        cells["pv"] = f"{rng.uniform(1, 0.5 * p1):.1f}"
        cells["pc"] = f"{rng.uniform(2000, 22000):.0f}"
        cells["fl"] = f"{rng.uniform(0.5, 0.98):.2f}"
        cells["xt"] = ""
        flow, mu = "q", rng.uniform(0.2, 5)
    elif code == "iec-gas":
        cells["t"] = f"{rng.uniform(-20, 300):.1f}"
        cells["m"] = f"{rng.uniform(2, 100):.2f}"
        cells["gamma"] = f"{rng.uniform(1.1, 1.67):.3f}"
        cells["z"] = f"{rng.uniform(0.8, 1.0):.3f}"
        flow, mu = "qn", rng.uniform(0.01, 0.03)
    else:
        # Above the saturation temperature at 2.5 MPa, or saturated.
        cells["t"] = f"{rng.uniform(230, 450):.1f}" if rng.random() < 0.7 else ""
        flow, mu = "w", None
    if flow != "w" and rng.random() < 0.3:
        flow = "w"
    cells[flow] = f"{rng.uniform(100, 20000):.0f}" if flow == "w" else f"{rng.uniform(1, 400):.2f}"
    if rng.random() < 0.5:
        d = rng.choice([25, 40, 50, 80, 100, 150, 200])
        cells["d"] = str(d)
        cells["fd"] = f"{rng.uniform(0.3, 1.0):.2f}"
        if code != "iec-liquid":
            cells["fl"] = f"{rng.uniform(0.5, 0.98):.2f}"
        if mu is not None:
            cells["mu"] = f"{mu:.4f}"
        if rng.random() < 0.5:
            cells["d1"] = cells["d2"] = str(int(d * rng.choice([1.5, 2])))
    return cells


def write_input(path, rows, kinds, eight, standard, seed=20240601):
    """The rows; `eight` and `standard` are the tables of cli_codes.read()."""
    rng = random.Random(seed)
    codes = (list(eight.values()) if kinds != "iec" else []) + \
        (list(standard.values()) if kinds != "eight" else [])
    columns = ["id", "code"] + cli_codes.columns(eight, standard)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(",".join(columns) + "\n")
        for i in range(rows):
            code = codes[i % len(codes)]
            p1 = rng.uniform(150, 2500)
            cells = dict.fromkeys(columns, "")
            cells["id"] = str(i)
            cells["code"] = code.name
            inputs = code.required
            if code.name in eight:
                for suffix in inputs:
                    cells[suffix] = field_value(rng, suffix, p1)
            else:
                standard_fields(rng, code.name, p1, cells)
            fault = rng.random()
            if fault < 0.01:
                cells["p1"] = ""
            elif fault < 0.02:
                cells["p2"] = cells["p1"]
            elif fault < 0.025:
                cells[inputs[-1]] = '"1,5"'
            out.write(",".join(cells[c] for c in columns) + "\n")


def run_once(tool, path, output, folder):
    """Wall seconds and peak RSS in KiB of one run reading standard input.

    The peak comes from /usr/bin/time where it exists: the rusage of a child
    that Python forks also counts the pages it shared with Python before exec.
    """
    report = os.path.join(folder, "rss")
    command = [tool, "--batch"]
    if os.access(TIME, os.X_OK):
        command = [TIME, "-f", "%M", "-o", report] + command
    with open(path, "rb") as stdin, open(output, "wb") as stdout:
        start = time.perf_counter()
        proc = subprocess.run(command, stdin=stdin, stdout=stdout, env={"LC_ALL": "C"})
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
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--codes", choices=["all", "eight", "iec"], default="all",
                        help="which calculations the rows mix (default: all eleven)")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)

    with tempfile.TemporaryDirectory(prefix="kvcalc-bench-") as folder:
        path = os.path.join(folder, "rows.csv")
        write_input(path, args.rows, args.codes, *cli_codes.read([tool]))
        size = os.path.getsize(path)

        checked = os.path.join(folder, "answers.csv")
        run_once(tool, path, checked, folder)
        with open(checked, "rb") as answers:
            answered = sum(1 for _ in answers) - 1
        if answered != args.rows:
            sys.exit(f"{answered} rows answered of {args.rows}")

        walls, peaks = [], []
        for _ in range(args.runs):
            wall, peak = run_once(tool, path, os.devnull, folder)
            walls.append(wall)
            peaks.append(peak)

    median = statistics.median(walls)
    print(f"input: {args.rows} rows of {args.codes} codes, {size / 1e6:.1f} MB; {args.runs} runs, "
          "output to /dev/null")
    print(f"wall time: median {median:.3f} s (min {min(walls):.3f}, max {max(walls):.3f})")
    print(f"throughput: {args.rows / median:,.0f} rows/s, {size / median / 1e6:.0f} MB/s")
    print(f"peak RSS: {max(peaks) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
