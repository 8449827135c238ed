#!/usr/bin/env python3
"""kvcalc-cli.exe under Wine as a user runs it: arguments (non-ASCII ones
too), standard input, files, exit statuses, and LF line ends on standard
output and standard error, byte for byte.
    check_cli.py WINE_RUN KVCALC_CLI_EXE VERSION
"""
import os
import sys
import tempfile

import wine

wine_run, cli, version = sys.argv[1:4]
OLKV = ["olkv", "p1=600", "p2=400", "q=25", "r=1"]
BATCH_IN = (b"code,p1,p2,q,r,note\r\n"
            b"olkv,600,400,25,1,\"a\r\nb\"\r\n"
            b"\r\n"
            b"nlkv,500,100,10,1,\xe5\xa4\x87\xe6\xb3\xa8\r\n")
BATCH_OUT = (b"code,p1,p2,q,r,note,result,error,state,cv\n"
             b"olkv,600,400,25,1,\"a\r\nb\",17.68,,,20.44\n"
             b"nlkv,500,100,10,1,\xe5\xa4\x87\xe6\xb3\xa8,,'' is not a valid floating point value.,,\n")

failures = []


def expect(name, args, status, out=None, err=None, contains=(), stdin=b""):
    ran = wine.run([wine_run, cli] + args, prefix, input=stdin)
    if ran.returncode != status:
        failures.append(f"{name}: status {ran.returncode}, expected {status}; stderr {ran.stderr!r}")
    if out is not None and ran.stdout != out:
        failures.append(f"{name}: stdout {ran.stdout!r}, expected {out!r}")
    if err is not None and ran.stderr != err:
        failures.append(f"{name}: stderr {ran.stderr!r}, expected {err!r}")
    for part in contains:
        if part not in ran.stdout + ran.stderr:
            failures.append(f"{name}: {part!r} not in the output")
    if b"\r\n" in ran.stdout.replace(b"a\r\nb", b"") or b"\r" in ran.stderr:
        failures.append(f"{name}: a CR in the output")


with wine.Prefix() as prefix, tempfile.TemporaryDirectory() as folder:
    # The program sees the host's folders through Wine's drive Z:.
    rows = "Z:" + os.path.join(folder, "rows.csv")
    with open(rows[2:], "wb") as f:
        f.write(BATCH_IN)
    expect("single", OLKV, 0, b"17.68\n", b"")
    expect("padded", ["nlkv", "p1=500", "p2=100", "q=10", "r=1", "fl=0.75", "pc=400", "pv=100"], 0, b" 6.52\n")
    expect("details", ["--details"] + OLKV, 0, b"result: 17.68\nstate: (none)\ncv: 20.44\n")
    expect("details in Chinese", ["--details", "oqkv", "p1=500", "p2=400", "qn=190", "rn=1.25", "t=20"], 0,
           "result:  3.19\nstate: 一般流动\ncv:  3.69\n".encode())
    expect("failed", ["olkv", "p2=400", "q=25", "r=1"], 1, b"", b"'' is not a valid floating point value.\n")
    expect("non-ASCII text", ["olkv", "p1=１２", "p2=400", "q=25", "r=1"], 1, b"",
           "'１２' is not a valid floating point value.\n".encode())
    expect("division by zero", ["olkv", "p1=400", "p2=400", "q=25", "r=1"], 1, b"",
           b"Floating point division by zero.\n")
    expect("unknown code", ["xyz", "p1=1"], 2, b"", contains=[b"unknown calculation code 'xyz'",
                                                              b"Usage: kvcalc-cli"])
    expect("bad separator", ["--decimal-separator", ",,"] + OLKV, 2, b"", contains=[b"exactly one character"])
    expect("separator", ["--decimal-separator", ",", "olkv", "p1=600,0", "p2=400", "q=25", "r=1"], 0, b"17,68\n")
    expect("the user's default separator", OLKV, 0, b"17.68\n")
    expect("help", ["--help"], 0, contains=[b"Usage: kvcalc-cli", b"LF", b"Exit status"])
    expect("version", ["--version"], 0, f"kvcalc-cli {version}\n".encode())
    expect("batch from a file", ["--batch", rows], 0, BATCH_OUT, b"")
    expect("batch from standard input", ["--batch"], 0, BATCH_OUT, b"", stdin=BATCH_IN)
    expect("batch, missing file", ["--batch", "Z:" + os.path.join(folder, "none.csv")], 2, b"",
           contains=[b"cannot open"])
    expect("batch, malformed row", ["--batch"], 2,
           b"code,p1,result,error,state,cv\n", b"kvcalc-cli: standard input: line 2: the row has 3 cells, the header 2; row skipped\n",
           stdin=b"code,p1\r\nolkv,1,2\r\n")

for failure in failures:
    print(failure)
print("ok" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
