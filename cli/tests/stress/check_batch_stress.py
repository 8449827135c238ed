#!/usr/bin/env python3
"""`kvcalc-cli --batch` on a hostile CSV of a million rows, checked row by row.

Usage: check_batch_stress.py --tool PATH/TO/kvcalc-cli [--rows N] [--seed S]
           [--workdir DIR] [--keep] [--no-memory-check]

Generates the CSV and its expectation (gen_stress_csv.py, from the codes and
fields of the tool's --help) at two lengths, N/10 and N rows of the same mix,
pipes each through the tool and reads its output as a stream, checking that
  - the tool exits with status 2 (there are malformed lines), not by a signal;
  - the header and every well-formed record come out once, in order, with the
    input cells passed through byte for byte and quoted only where needed;
  - rows with a known answer have exactly that result, error, state and Cv;
    every other row has a well-formed answer (a result and a Cv that agree,
    the state its code decides, or an error and nothing else); a sample
    agrees with the tool run on the same fields in single mode;
  - every malformed line is reported on standard error by its line number,
    with its reason, and nothing else is;
  - the peak resident set size of the tool (VmHWM) does not grow with the
    file: the long run's is within 1.5 times plus 4 MB of the short one's,
    and below 64 MB. --no-memory-check skips this, for sanitizer builds.
Exits 0 when every check passes, 1 otherwise. Temporary files go to a new
folder in DIR (default: the system's temporary folder), removed at the end
unless --keep is given.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

# The generator and the table of codes sit beside this script; no bytecode
# cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cli_codes  # noqa: E402
import gen_stress_csv as gen  # noqa: E402

MB = 1 << 20
HWM_FACTOR = 1.5
HWM_SLACK_KB = 4 * 1024
HWM_LIMIT_KB = 64 * 1024
# Longer than any record the generator writes, with its error message.
RECORD_LIMIT = 16 * MB
SHOWN_FAILURES = 20

CELL = rb'(?:"[^"]*(?:""[^"]*)*"|[^,"\r\n]*)'
RESULT = re.compile(rb" *-?[0-9]+\.[0-9][0-9]|-?[0-9](?:\.[0-9]+)?E-?[0-9][0-9]+")
CONVERSION = re.compile(rb"'.*' is not a valid floating point value\.", re.S)
ARITHMETIC = {b"Floating point division by zero.", b"Invalid floating point operation.",
              b"Floating point overflow."}
# The standard's sizings: Kv and Cv to four significant digits.
FOUR_DIGITS = re.compile(rb"-?[0-9]+(?:\.[0-9]+)?|-?[0-9]\.[0-9]{3}E-?[0-9]{2,3}")
REPORT = re.compile(rb"kvcalc-cli: standard input: line ([0-9]+): (.*)")
ENV = {"LC_ALL": "C", "PATH": "/usr/bin:/bin"}


def raw(text):
    return text.encode("latin-1")


def unquote(cell):
    if cell.startswith(b'"'):
        return cell[1:-1].replace(b'""', b'"')
    return cell


def shown(data, limit=300):
    return repr(data[:limit]) + (f"... ({len(data)} bytes)" if len(data) > limit else "")


class Failures:
    def __init__(self):
        self.count = 0

    def add(self, message):
        self.count += 1
        if self.count <= SHOWN_FAILURES:
            print("FAIL: " + message, file=sys.stderr)
        elif self.count == SHOWN_FAILURES + 1:
            print("FAIL: (further failures not shown)", file=sys.stderr)


def cv_problem(result, cv):
    """What is wrong with a result and Cv pair, or None."""
    if not RESULT.fullmatch(result) or len(result) < 5:
        return "a result text that is not %5.2f"
    if not RESULT.fullmatch(cv) or len(cv) < 5:
        return "a Cv text that is not %5.2f"
    kv, cv_value = float(result), float(cv)
    # Kv is within half a cent of its text, Cv within half a cent of 1.1561 Kv.
    if abs(cv_value - 1.1561 * kv) > 0.0108 + 1e-6 * abs(cv_value):
        return "a Cv that is not 1.1561 times the result"
    return None


def four_digits_problem(result, cv):
    """What is wrong with a result and Cv pair of the standard's sizings, or None."""
    for name, cell in (("result", result), ("Cv", cv)):
        digits = re.sub(rb"E.*|[-.]", b"", cell).lstrip(b"0")
        if not FOUR_DIGITS.fullmatch(cell) or len(digits.rstrip(b"0")) > 4 or len(digits) < 4:
            return f"a {name} text that is not four significant digits"
    kv, cv_value = float(result), float(cv)
    # Each is within half a unit of its fourth digit.
    if abs(cv_value - 1.1561 * kv) > 1.1e-3 * abs(cv_value):
        return "a Cv that is not 1.1561 times the result"
    return None


def answer_problem(code, standard, result, error, state, cv):
    """What is wrong with the answer to a row of a known code, or None;
    `standard` holds the codes of the sizings by IEC 60534-2-1."""
    if code in standard:
        if error:
            if result or state or cv:
                return "a failed row with a result, state or Cv"
            return None if error.endswith(b".") else "an error message without its full stop"
        if state not in (gen.CHOKED.encode(), gen.NORMAL.encode()):
            return f"state {state.decode(errors='replace')!r} for {code}"
        return four_digits_problem(result, cv)
    if error:
        if result or state or cv:
            return "a failed row with a result, state or Cv"
        if error not in ARITHMETIC and not CONVERSION.fullmatch(error):
            return "an error that is no calculation's"
        return None
    states = {b""} if code in gen.STATELESS else {gen.CHOKED.encode(), gen.NORMAL.encode()}
    if state not in states:
        return f"state {state.decode(errors='replace')!r} for {code}"
    return cv_problem(result, cv)


def expected_cell(item):
    if isinstance(item, dict):
        return None, item["blake2b"]
    return raw(item), None


class Sampler(threading.Thread):
    """Follows the child's VmHWM in /proc until told to stop."""

    def __init__(self, pid, name):
        super().__init__(daemon=True)
        self.path = f"/proc/{pid}/status"
        self.name = name
        self.peak_kb = 0
        self.samples = 0
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            try:
                with open(self.path) as status:
                    text = status.read()
            except OSError:
                return
            fields = dict(line.split(":", 1) for line in text.splitlines() if ":" in line)
            # Before exec the process is still a copy of this one.
            if fields.get("Name", "").strip() == self.name and "VmHWM" in fields:
                self.peak_kb = max(self.peak_kb, int(fields["VmHWM"].split()[0]))
                self.samples += 1
            self.stop.wait(0.002)


def run_batch(tool, standard, csv_path, expect_path, failures):
    """Runs the tool on one file and checks it; returns (peak KB, seconds, samples)."""
    started = time.monotonic()
    proc = subprocess.Popen([tool, "--batch", "--decimal-separator", "."], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV)
    sampler = Sampler(proc.pid, os.path.basename(tool)[:15])
    sampler.start()

    def feed():
        try:
            with open(csv_path, "rb") as source:
                while chunk := source.read(MB):
                    proc.stdin.write(chunk)
        except BrokenPipeError:
            pass
        finally:
            try:
                proc.stdin.close()
            except BrokenPipeError:
                pass

    stderr_lines = []

    def drain():
        for line in proc.stderr:
            stderr_lines.append(line)

    threads = [threading.Thread(target=feed, daemon=True), threading.Thread(target=drain, daemon=True)]
    for thread in threads:
        thread.start()

    expected_reports = []
    samples = []
    with open(expect_path, encoding="utf-8") as expect:
        items = (json.loads(line) for line in expect)

        def next_record():
            """The next record's expectation, or the totals after the last."""
            for item in items:
                if item[0] != "M":
                    return item
                expected_reports.append((item[1], raw(item[2])))
            return ["N", None, None]

        header_item = next(items)
        header, width = raw(header_item[1]), header_item[2]
        record = re.compile(rb"((?:%s,){%d})(%s),(%s),(%s),(%s)\n" % (CELL, width, CELL, CELL, CELL, CELL))
        any_record = re.compile(rb"(?:%s,)*%s\n" % (CELL, CELL))

        out = proc.stdout.fileno()
        buf, pos = b"", 0
        have_header = header_wrong = False
        answered = 0
        item = None
        while True:
            if not have_header:
                if len(buf) >= len(header) or b"\n" in buf:
                    if not buf.startswith(header):
                        first_line = buf.split(b"\n")[0]
                        failures.add(f"header is {shown(first_line)}, not {shown(header)}")
                        header_wrong = True
                        break
                    pos, have_header = len(header), True
                    continue
                m = None
            else:
                m = record.match(buf, pos)
                if m is None and (wrong := any_record.match(buf, pos)):
                    item = next_record()
                    failures.add(f"line {item[1]}: an output record of the wrong width: "
                                 f"{shown(wrong.group(0))}")
                    pos = wrong.end()
                    if item[0] == "N":
                        break
                    continue
            if m is None:
                chunk = os.read(out, MB)
                if not chunk:
                    break
                buf, pos = buf[pos:] + chunk, 0
                if len(buf) > RECORD_LIMIT:
                    failures.add(f"no well-formed output record at {shown(buf)}")
                    break
                continue
            pos = m.end()
            item = next_record()
            if item[0] == "N":
                failures.add(f"an output record that no input row asked for: {shown(m.group(0))}")
                break
            answered += 1
            check_record(item, m, standard, failures, samples)

        if not have_header and not header_wrong:
            failures.add("no header line in the output")
        elif have_header and pos < len(buf):
            failures.add(f"output ends in a broken record: {shown(buf[pos:])}")
        # Read whatever the tool still writes, so that it can finish.
        while os.read(out, MB):
            pass
        totals = item if item is not None and item[0] == "N" else next_record()
        if totals[0] != "N":
            failures.add(f"no output for the row of line {totals[1]} and any after it")
            while totals[0] != "N":
                totals = next_record()

    status = proc.wait()
    sampler.stop.set()
    sampler.join()
    for thread in threads:
        thread.join()
    seconds = time.monotonic() - started

    if status < 0:
        failures.add(f"the tool was killed by signal {-status}")
    elif status != 2:
        failures.add(f"exit status {status}, not 2")
    if totals[1] is not None and answered != totals[1]:
        failures.add(f"{answered} records answered, {totals[1]} expected")
    check_reports(stderr_lines, expected_reports, failures)
    check_samples(tool, standard, samples, failures)
    if sampler.samples == 0:
        failures.add("no memory sample of the running tool")
    return sampler.peak_kb, seconds, len(samples)


def check_record(item, m, standard, failures, samples):
    kind, line, prefix_digest = item[0], item[1], item[2]
    if gen.digest(m.group(1)) != prefix_digest:
        failures.add(f"line {line}: passed-through cells differ: {shown(m.group(0))}")
        return
    tail = [m.group(i) for i in range(2, 6)]
    cells = [unquote(c) for c in tail]
    if kind == "R":
        problem = answer_problem(item[3], standard, *cells)
        if problem:
            failures.add(f"line {line}: {problem}: {shown(b','.join(tail))}")
    elif kind == "S":
        samples.append((line, item[3], item[4], cells))
    else:
        for name, written, cell, want in zip(("result", "error", "state", "cv"), tail, cells, item[3:]):
            if want is None:
                problem = cv_problem(cells[0], cells[3])
                if problem:
                    failures.add(f"line {line}: {problem}: {shown(b','.join(tail))}")
                continue
            text, long_digest = expected_cell(want)
            if long_digest is not None:
                ok = gen.canonical(cell) == written and gen.digest(cell) == long_digest
            else:
                ok = written == gen.canonical(text)
            if not ok:
                failures.add(f"line {line}: {name} is {shown(written)}, not "
                             f"{shown(text) if text is not None else 'the expected long text'}")


def check_reports(stderr_lines, expected, failures):
    reported = []
    for line in stderr_lines:
        m = REPORT.fullmatch(line.rstrip(b"\n"))
        if not m:
            failures.add(f"unexpected message on standard error: {shown(line)}")
            continue
        reported.append((int(m.group(1)), m.group(2)))
    if reported == expected:
        return
    shown_count = 0
    expected_set, reported_set = set(expected), set(reported)
    for line, message in expected:
        if (line, message) not in reported_set and shown_count < 5:
            failures.add(f"line {line} is not reported as {message.decode()!r}")
            shown_count += 1
    for line, message in reported:
        if (line, message) not in expected_set and shown_count < 10:
            failures.add(f"line {line} is reported, wrongly: {message.decode(errors='replace')!r}")
            shown_count += 1
    if shown_count == 0:
        failures.add("malformed lines reported out of order or more than once")
    elif len(reported) != len(expected):
        failures.add(f"{len(reported)} lines reported, {len(expected)} expected")


def check_samples(tool, standard, samples, failures):
    """Batch and single mode read the same fields the same way."""
    for line, code, args, cells in samples:
        proc = subprocess.run([tool, "--details", "--decimal-separator", ".", code] +
                              [raw(a) for a in args], capture_output=True, env=ENV)
        if proc.returncode == 0 and code in standard:
            # result, kv, cv at full precision, state, and further details.
            m = re.match(rb"result: (.*)\nkv: .*\ncv: (.*)\nstate: (.*)\n", proc.stdout)
            if not m:
                failures.add(f"line {line}: single mode printed {shown(proc.stdout)}")
                continue
            cv = float(m.group(2))
            if abs(float(cells[3] or b"nan") - cv) > 5.1e-4 * abs(cv):
                failures.add(f"line {line}: batch gives Cv {cells[3]}, single mode {cv} for {code} {args}")
            want = [m.group(1), b"", m.group(3), cells[3]]
        elif proc.returncode == 0:
            m = re.fullmatch(rb"result: (.*)\nstate: (.*)\ncv: (.*)\n", proc.stdout)
            if not m:
                failures.add(f"line {line}: single mode printed {shown(proc.stdout)}")
                continue
            state = b"" if m.group(2) == b"(none)" else m.group(2)
            want = [m.group(1), b"", state, m.group(3)]
        elif proc.returncode == 1:
            want = [b"", proc.stderr.rstrip(b"\n"), b"", b""]
        else:
            failures.add(f"line {line}: single mode exited {proc.returncode}: {shown(proc.stderr)}")
            continue
        if cells != want:
            failures.add(f"line {line}: batch answers {cells}, single mode {want} for {code} {args}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=20240601)
    parser.add_argument("--workdir", default=None)
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--no-memory-check", action="store_true")
    args = parser.parse_args()

    if args.workdir:
        os.makedirs(args.workdir, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="kvcalc-batch-stress-", dir=args.workdir)
    failures = Failures()
    peaks = []
    eight, standard = cli_codes.read([args.tool])
    try:
        for rows in (args.rows // 10, args.rows):
            csv_path = os.path.join(folder, f"rows-{rows}.csv")
            expect_path = os.path.join(folder, f"rows-{rows}.expect")
            started = time.monotonic()
            with open(csv_path, "wb") as csv_file, open(expect_path, "w", encoding="utf-8") as expect:
                records, malformed = gen.generate(csv_file, expect, rows, args.seed, eight, standard)
            generated = time.monotonic() - started
            before = failures.count
            peak_kb, seconds, sampled = run_batch(args.tool, standard, csv_path, expect_path, failures)
            peaks.append(peak_kb)
            print(f"{rows} rows ({os.path.getsize(csv_path) / MB:.0f} MB, {records} records, "
                  f"{malformed} malformed, {sampled} sampled): generated in {generated:.1f} s, "
                  f"checked in {seconds:.1f} s, peak RSS {peak_kb / 1024:.1f} MB, "
                  f"{failures.count - before} failures")
            if args.keep:
                continue
            os.remove(csv_path)
            os.remove(expect_path)

        if not args.no_memory_check:
            short_kb, long_kb = peaks
            if long_kb > HWM_FACTOR * short_kb + HWM_SLACK_KB:
                failures.add(f"peak RSS grows with the file: {short_kb} KB for {args.rows // 10} "
                             f"rows, {long_kb} KB for {args.rows}")
            if long_kb > HWM_LIMIT_KB:
                failures.add(f"peak RSS {long_kb} KB, above {HWM_LIMIT_KB} KB")
    finally:
        if args.keep:
            print(f"files kept in {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)

    if failures.count:
        print(f"{failures.count} failures", file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
