#!/usr/bin/env python3
"""Time from start to first paint of the kvcalc-iec workbench opening a
project of many tags.

Usage: workbench.py [BUILD_DIR] [--tags N] [--runs N] [--warmup N]

Writes a project of N tags (default 1,000), made by numbering copies of
docs/example.kvproj's tags, into a temporary folder, then starts kvcalc-iec
on it under first_paint on an Xvfb of its own (run.py's), in the same clean
environment as run.py, and prints the median and the slowest time to the
first paint. The aim is under one second. A benchmark, not a test: it fails
only when the window does not show.

BUILD_DIR defaults to build/dev under the source tree; the programs are
BUILD_DIR/iecui/kvcalc-iec and BUILD_DIR/bench/startup/first_paint.
"""

import argparse
import json
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run  # noqa: E402  (run.py's Xvfb and environment)


def write_project(path, count):
    example = json.loads((run.SOURCE_DIR / "docs" / "example.kvproj").read_text(encoding="utf-8"))
    models = example["tags"]
    tags = []
    for i in range(count):
        tag = json.loads(json.dumps(models[i % len(models)]))
        tag["tag"] = f"T-{i + 1:04d}"
        # The example's own catalogue lies beside it; these take the typical one.
        tag.get("valve", {}).pop("catalogue", None)
        tags.append(tag)
    example["tags"] = tags
    path.write_text(json.dumps(example, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", nargs="?", type=Path, default=run.SOURCE_DIR / "build" / "dev")
    parser.add_argument("--tags", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--warmup", type=int, default=1)
    args = parser.parse_args()
    program = args.build_dir / "iecui" / "kvcalc-iec"
    first_paint = args.build_dir / "bench" / "startup" / "first_paint"
    for path in (program, first_paint):
        if not path.is_file():
            parser.error(f"{path} is not built")

    server, display = run.start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kvcalc-workbench-bench-") as folder:
            project = Path(folder) / f"tags-{args.tags}.kvproj"
            write_project(project, args.tags)
            samples = []
            for i in range(args.warmup + args.runs):
                with tempfile.TemporaryDirectory(dir=folder) as home:
                    env = run.clean_environment(display, Path(home))
                    done = subprocess.run([str(first_paint), "--settle", "100", str(program), str(project)],
                                          env=env, capture_output=True, text=True, check=False)
                    match = run.RESULT.search(done.stdout)
                    if done.returncode != 0 or match is None:
                        sys.exit(f"workbench.py: kvcalc-iec was not measured:\n{done.stderr}{done.stdout}")
                    if i >= args.warmup:
                        samples.append(float(match["ms"]))
    finally:
        server.kill()
        server.wait()
    print(f"kvcalc-iec on {args.tags} tags, {args.runs} runs: first paint median "
          f"{statistics.median(samples):.0f} ms, slowest {max(samples):.0f} ms (aim: under 1000 ms)")


if __name__ == "__main__":
    main()
