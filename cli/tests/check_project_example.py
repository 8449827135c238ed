#!/usr/bin/env python3
"""Runs `kvcalc-cli --project docs/example.kvproj` from the source tree and
compares its output, byte for byte, with the block of docs/project-format.md
that shows it.
    check_project_example.py KVCALC_CLI... SOURCE_DIR
KVCALC_CLI may be several words: a launcher (such as Wine) and the tool.
"""
import subprocess
import sys

*tool, source = sys.argv[1:]
command = "$ kvcalc-cli --project docs/example.kvproj\n"
with open(f"{source}/docs/project-format.md", encoding="utf-8", newline="") as f:
    text = f.read()
start = text.find("```text\n" + command)
if start < 0:
    sys.exit("check_project_example: the document shows no rows of " + command.strip())
start += len("```text\n" + command)
expected = text[start:text.index("```", start)].encode("utf-8")

run = subprocess.run(tool + ["--project", "docs/example.kvproj", "--decimal-separator", "."], cwd=source,
                     capture_output=True)
if run.returncode != 0:
    sys.exit(f"kvcalc-cli exited {run.returncode}: {run.stderr.decode(errors='replace')}")
if run.stdout != expected:
    print("expected:\n" + expected.decode("utf-8", "replace") + "got:\n" + run.stdout.decode("utf-8", "replace"))
    sys.exit(1)
print(f"{len(expected.splitlines())} rows as the document shows them")
