#!/usr/bin/env python3
"""Runs XlsxProbe under a comma locale and reads its sheet back: the numbers
must be the numbers written, not cut at the comma a locale-dependent printf
puts into the sheet's XML.
    check_xlsx_locale.py XLSX_PROBE
"""
import os
import subprocess
import sys
import tempfile

import openpyxl

with tempfile.TemporaryDirectory(prefix="kvcalc-xlsx-") as folder:
    out = os.path.join(folder, "one.xlsx")
    run = subprocess.run([sys.argv[1], out])
    if run.returncode != 0:
        sys.exit(run.returncode)
    sheet = openpyxl.load_workbook(out).active
    header = [c.value for c in sheet[1]]
    row = [c.value for c in sheet[2]]
    got = {h: v for h, v in zip(header, row) if v is not None}
    expected = {"P1 阀前压力 (kPa)": 1.5, "Kv (m³/h)": 12345.678}
    if got != expected:
        sys.exit(f"expected {expected}, got {got}")
print("numbers as written under", os.environ.get("LC_ALL"))
