#!/usr/bin/env python3
"""Runs every worked example through `kvcalc-cli --batch` and compares the
result (or, for a failure, the message box text) with the `expected` column,
which the tool passes through untouched.
    check_worked_examples.py KVCALC_CLI... worked_examples.csv
KVCALC_CLI may be several words: a launcher (such as Wine) and the tool.
"""
import csv
import io
import subprocess
import sys

*tool, examples = sys.argv[1:]
with open(examples, "rb") as f:
    run = subprocess.run(tool + ["--batch", "--decimal-separator", "."], stdin=f, capture_output=True)
if run.returncode != 0:
    sys.exit(f"kvcalc-cli exited {run.returncode}: {run.stderr.decode(errors='replace')}")

failures = 0
rows = list(csv.DictReader(io.StringIO(run.stdout.decode("utf-8"), newline="")))
for row in rows:
    shown = row["result"] if row["result"] else row["error"]
    if shown != row["expected"]:
        failures += 1
        print(f"{row['example']}: expected «{row['expected']}», got «{shown}»")
print(f"{len(rows) - failures} passed, {failures} failed")
sys.exit(1 if failures or not rows else 0)
