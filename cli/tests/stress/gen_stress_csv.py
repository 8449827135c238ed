#!/usr/bin/env python3
"""A hostile CSV for `kvcalc-cli --batch`, and what the tool must answer.

Usage: gen_stress_csv.py --tool PATH/TO/kvcalc-cli [--rows N] [--seed S] CSV EXPECT

Writes CSV, deterministically from the seed and the codes and fields that
the tool's --help lists (cli_codes.py): a header (byte order mark,
`code`, the field columns and four passthrough columns, in shuffled order,
one of them needing quotes) and N records mixing
  - realistic rows of every code, the eight and the standard's sizings,
    some with decorated numbers;
  - rows whose results the documentation's worked examples state;
  - rejected field texts (tabs, commas, CRLF, non-UTF-8, NUL, ...) and
    unknown codes, whose error texts follow from the number syntax alone
    (the standard's sizings put the field's suffix in front);
  - hostile passthrough cells: quotes, commas, embedded LF and CRLF, lone
    CRs, tabs, \\xff\\xfe, NUL, cells of 100 KB and one of 1 MB;
  - malformed lines: too few or too many cells (one of 100,000 cells, and
    wide ones with a 200 KB cell at a moving position), a stray quote in an
    unquoted cell, text after a closing quote;
  - blank lines, CRLF line ends, needless quotes, no line end at the end.

EXPECT holds one JSON array a line, in input order; byte strings are
written as Latin-1 text so that every byte survives:
  ["H", header, width]         the output's header line, exactly, and the
                               number of input columns
  ["R", line, digest, code]    an answered row: blake2b-64 of its output
                               up to `result` (the passed-through cells,
                               each followed by a comma)
  ["K", line, digest, result, error, state, cv]
                               the same, with the exact tail; a cell given
                               as {"blake2b": hex} is long and checked by
                               digest, a cv of null is checked against the
                               result (Kv x 1.1561)
  ["S", line, digest, code, [SUFFIX=TEXT, ...]]
                               a sample row, to be checked against the tool
                               run on the same fields in single mode
  ["M", line, message]         a malformed line, reported on standard error
  ["N", records, malformed]    the totals, last
Line numbers are physical lines from 1, counting every LF of the input.
"""

import argparse
import hashlib
import json
import math
import random
import re
import struct
import sys
from decimal import ROUND_HALF_UP, Decimal

# The table of codes sits beside this script; no bytecode cache in the
# source tree.
sys.dont_write_bytecode = True
import cli_codes  # noqa: E402

PASSTHROUGH = ["id", "note", "Code", 'odd "name", here']

STATELESS = {"olkv", "ogrqt"}
CHOKED, NORMAL = "阻塞流动", "一般流动"
DIV_ZERO = "Floating point division by zero."
INVALID = "Invalid floating point operation."


def conversion_error(text, suffix=None):
    """The eight's message, or with a suffix the standard's sizings'."""
    message = b"'" + text + b"' is not a valid floating point value."
    return message if suffix is None else suffix.encode() + b": " + message


# Worked examples: code, fields, result text, state, and the Kv that the
# example's own formula gives (for Cv), or None where it gives only the text.
KNOWN = [
    ("olkv", dict(p1="600", p2="400", q="25", r="1"), "17.68", "", 25 * math.sqrt(0.5)),
    ("olkv", dict(p1="600", p2="400", q="-25", r="1"), "-17.68", "", -25 * math.sqrt(0.5)),
    ("olkv", dict(p1="400", p2="600", q="25", r="0"), " 0.00", "", 0),
    ("nlkv", dict(p1="500", p2="100", q="10", r="1", fl="0.75", pc="400", pv="100"),
     " 6.52", CHOKED, 10 / math.sqrt((5 - 0.82) * 0.75 * 0.75)),
    ("nlkv", dict(p1="500", p2="400", q="10", r="1", fl="0.75", pc="400", pv="100"),
     "10.00", NORMAL, 10),
    ("nlkv", dict(p1="400", p2="0", q="10", r="1", fl="1", pc="400", pv="0"), " 5.00", CHOKED, 5),
    ("oqkv", dict(p1="500", p2="400", qn="190", rn="1.25", t="20"), " 3.19", NORMAL, None),
    ("oqkv", dict(p1="200", p2="100", qn="190", rn="1.25", t="20"), " 5.51", CHOKED,
     math.sqrt(366.25) / 2 * (190 / 330)),
    ("oqkv", dict(p1="500", p2="400", qn="190", rn="1.25", t="-273"), " 0.00", NORMAL, 0),
    ("nqkv", dict(p1="500", p2="400", qn="190", rn="1.25", t="20", fl="0.9"), " 3.19", NORMAL, None),
    ("nqkv", dict(p1="500", p2="250", qn="100", rn="1.25", t="20", fl="0.9"), " 1.33", CHOKED, None),
    ("nqkv", dict(p1="200", p2="100", qn="190", rn="1.25", t="20", fl="1"), " 5.95", CHOKED, None),
    ("nqkv", dict(p1="500", p2="250", qn="100", rn="1.25", t="20", fl="0.3"), "-0.85", CHOKED, None),
    ("obhqt", dict(p1="500", p2="400", gs="800"), "16.67", NORMAL, 50 / 3),
    ("obhqt", dict(p1="500", p2="400", gs="-800"), "-16.67", NORMAL, -50 / 3),
    ("obhqt", dict(p1="500", p2="400", gs="0"), " 0.00", NORMAL, 0),
    ("obhqt", dict(p1="400", p2="100", gs="276"), " 5.00", CHOKED, 276 / (13.8 * 4)),
    ("obhqt", dict(p1="200", p2="100", gs="276"), "10.00", CHOKED, 276 / (13.8 * 2)),
    ("nbhqt", dict(p1="500", p2="400", gs="800", fl="0.9"), "16.67", NORMAL, 50 / 3),
    ("nbhqt", dict(p1="400", p2="100", gs="500", fl="0.9"), "10.09", CHOKED, None),
    ("nbhqt", dict(p1="400", p2="100", gs="500", fl="-0.9"), "10.09", CHOKED, None),
    ("nbhqt", dict(p1="200", p2="100", gs="20", fl="1"), " 0.78", CHOKED, None),
    ("nbhqt", dict(p1="400", p2="100", gs="500", fl="0.3"), "-2.82", CHOKED, None),
    ("ogrqt", dict(p1="500", p2="400", gs="800", tsh="100"), "18.83", "", None),
    ("ogrqt", dict(p1="400", p2="100", gs="160", tsh="100"), " 2.92", "", None),
    ("ngrqt", dict(p1="500", p2="400", gs="800", tsh="100", fl="0.9"), "18.83", NORMAL, None),
    ("ngrqt", dict(p1="400", p2="100", gs="500", tsh="100", fl="0.9"), "11.40", CHOKED, None),
    ("ngrqt", dict(p1="400", p2="100", gs="500", tsh="100", fl="-0.9"), "11.40", CHOKED, None),
    ("ngrqt", dict(p1="200", p2="100", gs="100", tsh="100", fl="1"), " 4.42", CHOKED, None),
    ("ngrqt", dict(p1="400", p2="100", gs="500", tsh="100", fl="0.3"), "-3.18", CHOKED, None),
]

# Failures the examples state, with the field read first deciding the text.
KNOWN_ERRORS = [
    ("olkv", dict(p1="400", p2="400", q="25", r="1"), DIV_ZERO),
    ("olkv", dict(p1="400", p2="400", q="25", r="0"), INVALID),
    ("olkv", dict(p1="400", p2="600", q="25", r="1"), INVALID),
    ("olkv", dict(p1="", p2="400", q="25", r="1"), "'' is not a valid floating point value."),
    ("nlkv", dict(p1="500", p2="100", q="", r="1", fl="0.75", pc="0", pv="100"), DIV_ZERO),
    ("nlkv", dict(p1="500", p2="100", q="", r="1", fl="0.75", pc="0", pv="0"), INVALID),
    ("nlkv", dict(p1="500", p2="100", q="10", r="1", fl="0", pc="400", pv="100"), DIV_ZERO),
    ("oqkv", dict(p1="0", p2="100", qn="", rn="1.25", t="20"), DIV_ZERO),
    ("oqkv", dict(p1="0", p2="0", qn="", rn="1.25", t="20"), INVALID),
    ("oqkv", dict(), "'' is not a valid floating point value."),
    ("nqkv", dict(p1="500", p2="400", qn="x", rn="y", t="z", fl=""),
     "'' is not a valid floating point value."),
    ("nqkv", dict(p1="500", p2="250", qn="100", rn="1.25", t="20", fl="0"), DIV_ZERO),
    ("obhqt", dict(p1="0", p2="100", gs=""), "'' is not a valid floating point value."),
    ("obhqt", dict(p1="400", p2="400", gs="500"), DIV_ZERO),
    ("obhqt", dict(p1="400", p2="600", gs="500"), INVALID),
    ("nbhqt", dict(p1="400", p2="400", gs="500", fl="?"), "'?' is not a valid floating point value."),
    ("nbhqt", dict(p1="400", p2="100", gs="500", fl="0"), DIV_ZERO),
    ("ogrqt", dict(p1="0", p2="100", gs="500", tsh="100"), INVALID),
    ("ogrqt", dict(p1="0", p2="0", gs="500", tsh="100"), DIV_ZERO),
    ("ngrqt", dict(p1="400", p2="100", gs="500", tsh="x", fl="y"),
     "'x' is not a valid floating point value."),
]

# P1 texts that read as 600: with P2 400, Q 25 and r 1, olkv gives 17.68.
SIX_HUNDRED = [b" 600", b"600 ", b"   600   ", b"+600", b"6e2", b"6E+2", b"600.", b"0600",
               b"600.000", b"6000e-1", b".6e3", b"60000E-2"]

# Texts outside the number syntax with '.' as the separator.
REJECTED = [b"\t600", b"600\t", b"6,00", b"0x258", b"inf", b"nan", b"6 00", b"600kPa",
            "６００".encode(), b"\xff\xfe600", b"600\r\n", b"600\n", b"600\r", b"1.2.3", b"-",
            b"+", b"e5", b'6"00', b'"600"', b"600\x00", b"\xef\xbb\xbf600", b"--600",
            b"\xa0600"]

UNKNOWN_CODES = [b"", b" olkv", b"olkv ", b"OLKV", b"olkv\r\n", b"ol,kv", b"\xff\xfe", b'"olkv"',
                 b"olkv\x00", b"olk", b"olkvv", b"\tolkv", "液体".encode(), b"result"]

NOTES = [b"", b"plain", b"a, b", b'say "hi"', b"two\nlines", b"crlf\r\ninside", b"tab\there",
         b"\xff\xfe", "备注 ℃".encode(), b"lone\rcr", b"nul\x00byte", b"\xef\xbb\xbfbom", b'"',
         b'""', b",", b"\r\n", b"\n\n", b" spaced ", b"trailing,", b"\r", b"x" * 300]
JUNK = [b"junk", b"\xff", b"1,5", b'"', b"\r\n", b"  ", b"nan", b"\t"]
CODE_NOTES = [b"", b"olkv", b"A-1", b"\xc3\x28"]

NEEDS_QUOTES = re.compile(rb'[,"\r\n]')


def digest(data):
    return hashlib.blake2b(data, digest_size=8).hexdigest()


def canonical(cell):
    """A cell as the tool writes it: quoted only when it must be."""
    if NEEDS_QUOTES.search(cell):
        return b'"' + cell.replace(b'"', b'""') + b'"'
    return cell


def text(data):
    return data.decode("latin-1")


def long_cell(data):
    return text(data) if len(data) <= 512 else {"blake2b": digest(data)}


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def result_text(value):
    """"%5.2f" with ties away from zero, for values that are no near tie."""
    fixed = str(Decimal(value).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))
    if fixed == "-0.00":
        fixed = "0.00"
    return fixed.rjust(5)


def cv_text(kv):
    """Cv = single(Kv x 1.1561) when the example's Kv fixes it, else None.

    An integral Kv is exact; a Kv from a formula in doubles may miss the
    tool's single by a bit, so a Cv within reach of a rounding tie is left to
    the checker's comparison with the result."""
    if kv is None:
        return None
    cv = single(single(kv) * 1.1561)
    if not isinstance(kv, int):
        cents = abs(cv) * 100
        if abs(cents - math.floor(cents) - 0.5) < 0.01:
            return None
    return result_text(cv)


def realistic(rng, reads):
    """Field texts of everyday size; some rows fail (P2 above P1 and so on)."""
    p1 = rng.uniform(150, 2500)
    fields = {}
    for suffix in reads:
        if suffix == "p1":
            value = f"{p1:.0f}"
        elif suffix == "p2":
            value = f"{p1 * rng.uniform(0.1, 1.02):.1f}"
        elif suffix in ("q", "qn"):
            value = f"{rng.uniform(1, 400):.2f}"
        elif suffix == "r":
            value = f"{rng.uniform(0.6, 1.4):.3f}"
        elif suffix == "rn":
            value = f"{rng.uniform(0.1, 3.0):.3f}"
        elif suffix == "fl":
            value = f"{rng.uniform(0.5, 0.98):.2f}"
        elif suffix == "pc":
            value = f"{rng.uniform(2000, 22000):.0f}"
        elif suffix == "pv":
            value = f"{rng.uniform(1, 200):.1f}"
        elif suffix == "t":
            value = f"{rng.uniform(-20, 300):.1f}"
        elif suffix == "gs":
            value = f"{rng.uniform(100, 20000):.0f}"
        else:
            value = f"{rng.uniform(5, 200):.1f}"
        decoration = rng.random()
        if decoration < 0.02:
            value = " " + value + "  "
        elif decoration < 0.03:
            value = "+" + value
        elif decoration < 0.04:
            value = f"{float(value):.3e}"
        fields[suffix] = value.encode()
    return fields


def realistic_iec(rng, code):
    """Field texts of a sizing by the standard: everyday values, a valve size
    and reducers on some rows, a mass flow for a volume flow on some; some
    rows fail (no pressure drop, a flow too large for the valve, steam below
    its saturation temperature)."""
    p1 = rng.uniform(150, 2500)
    fields = {"p1": f"{p1:.0f}", "p2": f"{p1 * rng.uniform(0.1, 1.02):.1f}"}
    if code == "iec-liquid":
        fields.update(rho=f"{rng.uniform(600, 1400):.1f}", pv=f"{rng.uniform(1, 0.5 * p1):.1f}",
                      pc=f"{rng.uniform(2000, 22000):.0f}", fl=f"{rng.uniform(0.5, 0.98):.2f}")
        flow, mu = "q", f"{rng.uniform(0.2, 5):.4f}"
    elif code == "iec-gas":
        fields.update(t=f"{rng.uniform(-20, 300):.1f}", m=f"{rng.uniform(2, 100):.2f}",
                      gamma=f"{rng.uniform(1.1, 1.67):.3f}", z=f"{rng.uniform(0.8, 1.0):.3f}",
                      xt=f"{rng.uniform(0.3, 0.8):.2f}")
        flow, mu = "qn", f"{rng.uniform(0.01, 0.03):.4f}"
    else:
        fields["xt"] = f"{rng.uniform(0.3, 0.8):.2f}"
        if rng.random() < 0.7:
            fields["t"] = f"{rng.uniform(150, 450):.1f}"
        flow, mu = "w", None
    if flow != "w" and rng.random() < 0.3:
        flow = "w"
    fields[flow] = f"{rng.uniform(100, 20000):.0f}" if flow == "w" else f"{rng.uniform(1, 400):.2f}"
    if rng.random() < 0.5:
        d = rng.choice([15, 25, 50, 100, 150, 200])
        fields.update(d=str(d), fd=f"{rng.uniform(0.3, 1.0):.2f}")
        if code != "iec-liquid":
            fields["fl"] = f"{rng.uniform(0.5, 0.98):.2f}"
        if mu is not None:
            fields["mu"] = mu
        if rng.random() < 0.5:
            fields["d1"] = fields["d2"] = str(d * rng.choice([1.5, 2]))
    for suffix, value in fields.items():
        decoration = rng.random()
        if decoration < 0.02:
            value = " " + value + "  "
        elif decoration < 0.03:
            value = "+" + value
        elif decoration < 0.04:
            value = f"{float(value):.3e}"
        fields[suffix] = value.encode()
    return fields


class Writer:
    """Writes records and their expectations, counting physical lines."""

    def __init__(self, csv_file, expect_file, columns):
        self.csv = csv_file
        self.expect = expect_file
        self.columns = columns
        self.width = len(columns)
        self.index = {name: i for i, name in enumerate(columns)}
        self.line = 1
        self.records = 0
        self.malformed = 0

    def raw(self, data):
        self.csv.write(data)
        self.line += data.count(b"\n")

    def event(self, item):
        self.expect.write(json.dumps(item, ensure_ascii=False))
        self.expect.write("\n")

    def row(self, rng, cells, kind, *extra, line_end=None):
        """A well-formed record: cells in column order."""
        joined = b"".join(cells)
        plain = not NEEDS_QUOTES.search(joined)
        out = [canonical(c) for c in cells] if not plain else cells
        prefix = b",".join(out) + b","
        if rng.random() < 0.03:
            # Needless quotes read back as the bare cell.
            written = b",".join(b'"' + c.replace(b'"', b'""') + b'"' for c in cells)
        elif plain:
            written = prefix[:-1]
        else:
            written = self.written(cells)
        self.event([kind, self.line, digest(prefix), *extra])
        self.records += 1
        self.raw(written + (line_end if line_end is not None else self.line_end(rng)))

    def written(self, cells):
        """Input encoding: quotes where the reader needs them; a lone CR inside
        a cell may stay bare, since only CRLF ends a line."""
        parts = []
        for cell in cells:
            if b"," in cell or b'"' in cell or b"\n" in cell or cell.endswith(b"\r"):
                parts.append(b'"' + cell.replace(b'"', b'""') + b'"')
            else:
                parts.append(cell)
        return b",".join(parts)

    def bad(self, data, message):
        """A malformed record starting at the current line; `data` ends its line."""
        self.event(["M", self.line, message])
        self.malformed += 1
        self.raw(data)

    @staticmethod
    def line_end(rng):
        return b"\r\n" if rng.random() < 0.2 else b"\n"


# The valve noise's fields stay out: a tp column adds an lpae column to the
# output, and a noise field without tp is an error of its own.
NOISE_FIELDS = {"tp", "rhop", "cp", "an", "stp", "c", "xfz"}


def generate(csv_file, expect_file, rows, seed, eight, standard):
    """Writes the rows of the codes of `eight` and `standard` (cli_codes.read)."""
    rng = random.Random(seed)
    standard = {name: code._replace(reads=tuple(f for f in code.reads if f not in NOISE_FIELDS),
                                    optional=tuple(f for f in code.optional if f not in NOISE_FIELDS))
                for name, code in standard.items()}
    field_columns = cli_codes.columns(eight, standard)
    columns = ["code"] + field_columns + PASSTHROUGH
    rng.shuffle(columns)
    w = Writer(csv_file, expect_file, columns)
    width = w.width
    col = w.index

    header = [c.encode() for c in columns]
    w.event(["H", text(b",".join(canonical(c) for c in header) + b",result,error,state,cv\n"),
             width])
    w.csv.write(b"\xef\xbb\xbf")
    w.raw(w.written(header) + b"\r\n")
    w.raw(b"\n")

    digits_100k = b"1234567890" * 10000
    junk_100k = rng.randbytes(100_000)
    note_1m = rng.randbytes(1 << 20)
    zeros_600 = b"0" * 100_000 + b"600"
    spaces_600 = b" " * 100_000 + b"600" + b" " * 1000

    pool = {name: [realistic(rng, code.reads) for _ in range(2048)] for name, code in eight.items()}
    pool.update({code: [realistic_iec(rng, code) for _ in range(2048)] for code in standard})
    codes = list(eight)
    every_code = codes + list(standard)
    valid_count = 0

    def base(code, fields, line_id):
        cells = [b""] * width
        for suffix, value in fields.items():
            cells[col[suffix]] = value if isinstance(value, bytes) else value.encode()
        cells[col["code"]] = code if isinstance(code, bytes) else code.encode()
        cells[col["id"]] = str(line_id).encode()
        if rng.random() < 0.3:
            cells[col["note"]] = rng.choice(NOTES)
        if rng.random() < 0.1:
            cells[col["Code"]] = rng.choice(CODE_NOTES)
        cells[col['odd "name", here']] = str(rng.randrange(1000)).encode()
        decode = code.decode("latin-1") if isinstance(code, bytes) else code
        known = eight.get(decode) or standard.get(decode)
        if known and rng.random() < 0.1:
            unused = [s for s in field_columns if s not in known.reads]
            if unused:
                cells[col[rng.choice(unused)]] = rng.choice(JUNK)
        return cells

    def known_row(code, fields, *tail):
        """tail: result, error, state and cv, as bytes, UTF-8 text, a long
        cell's digest, or None."""
        cells = base(code, fields, w.line)
        w.row(rng, cells, "K", *(t if t is None or isinstance(t, dict)
                                 else text(t if isinstance(t, bytes) else t.encode()) for t in tail))

    def known_ok(code, fields, result, state, kv):
        known_row(code, fields, result, "", state, cv_text(kv))

    def long_row(kind):
        if kind == 0:
            cells = base("olkv", pool["olkv"][0], w.line)
            cells[col["note"]] = digits_100k
            w.row(rng, cells, "R", "olkv")
        elif kind == 1:
            code = rng.choice(codes)
            cells = base(code, rng.choice(pool[code]), w.line)
            cells[col["note"]] = junk_100k
            w.row(rng, cells, "R", code)
        elif kind == 2:
            code = rng.choice(codes)
            fields = dict(rng.choice(pool[code]), p1=digits_100k)
            known_row(code, fields, "", long_cell(conversion_error(digits_100k)), "", "")
        elif kind == 3:
            known_ok("olkv", dict(p1=zeros_600, p2="400", q="25", r="1"), "17.68", "",
                     25 * math.sqrt(0.5))
        elif kind == 4:
            known_ok("olkv", dict(p1=spaces_600, p2="400", q="25", r="1"), "17.68", "",
                     25 * math.sqrt(0.5))
        else:
            code = junk_100k[: 50_000 + rng.randrange(50_000)]
            cells = base(code, {}, w.line)
            message = b"unknown calculation code '" + code + b"'"
            w.row(rng, cells, "K", "", long_cell(message), "", "")

    def count_message(n):
        return f"the row has {n} cells, the header {width}; row skipped"

    def malformed(kind):
        code = rng.choice(codes)
        cells = base(code, rng.choice(pool[code]), w.line)
        if kind == 0:
            for _ in range(rng.randrange(1, 4)):
                del cells[rng.randrange(len(cells))]
            w.bad(w.written(cells) + w.line_end(rng), count_message(len(cells)))
        elif kind == 1:
            for _ in range(rng.randrange(1, 4)):
                cells.insert(rng.randrange(len(cells) + 1), rng.choice(NOTES))
            w.bad(w.written(cells) + w.line_end(rng), count_message(len(cells)))
        elif kind == 2:
            # The rest of the line holds an unbalanced quote and commas: the
            # reader must skip it without opening a quoted cell.
            at = rng.randrange(1, width)
            head = w.written(cells[:at])
            tail = rng.choice([b'6"00', b'a"', b'x""y']) + b',"open, never closed,' + b"\xff,\r"
            w.bad(head + b"," + tail + w.line_end(rng), "quote inside an unquoted cell; row skipped")
        else:
            at = rng.randrange(width)
            head = w.written(cells[:at])
            bad = rng.choice([b'"closed"early', b'"two\nlines" x', b'"a""b"\tc', b'"x"\r"'])
            # The reader skips to the end of this physical line, so the cells
            # after the bad one must not hold a line break.
            rest = w.written([c if b"\n" not in c else b"" for c in cells[at + 1:]])
            data = (head + b"," if at else b"") + bad + (b"," + rest if rest else b"")
            w.bad(data + w.line_end(rng), "unexpected text after a closing quote; row skipped")

    def wide(cells_count, long_at=None):
        cells = [b""] * cells_count
        cells[0] = b"olkv"
        if long_at is not None:
            cells[long_at] = b"y" * 200_000
        w.bad(b",".join(cells) + b"\n", count_message(cells_count))

    # Fixed places within the shortest useful run, so that every length
    # meets the longest cell and the widest row.
    fixed = {
        500: lambda: long_row(0), 600: lambda: long_row(1), 700: lambda: long_row(2),
        800: lambda: long_row(3), 900: lambda: long_row(4), 1000: lambda: long_row(5),
        1500: lambda: wide(100_000),
    }

    for i in range(rows - 1):
        if rng.random() < 0.01:
            w.raw(rng.choice([b"\n", b"\r\n"]))
        if i in fixed:
            fixed[i]()
            continue
        if i == 1200:
            cells = base("olkv", pool["olkv"][1], w.line)
            cells[col["note"]] = note_1m
            w.row(rng, cells, "R", "olkv")
            continue
        if i % 10_000 == 5003:
            # Each one leaves a long cell at a new position: the reader must
            # not keep them all.
            wide(5000, rng.randrange(width, 5000))
            continue
        r = rng.random()
        if r < 0.78:
            code = every_code[i % len(every_code)]
            fields = pool[code][rng.randrange(2048)]
            cells = base(code, fields, w.line)
            valid_count += 1
            # A run of samples, so that every code has some.
            if valid_count % 100_000 < len(every_code):
                args = [text(s.encode() + b"=" + fields[s]) for s in fields]
                w.row(rng, cells, "S", code, args)
            else:
                w.row(rng, cells, "R", code)
        elif r < 0.83:
            known_ok(*KNOWN[rng.randrange(len(KNOWN))])
        elif r < 0.85:
            code, fields, error = KNOWN_ERRORS[rng.randrange(len(KNOWN_ERRORS))]
            known_row(code, fields, "", error, "", "")
        elif r < 0.87:
            code = rng.choice(codes)
            bad = rng.choice(REJECTED)
            fields = dict(rng.choice(pool[code]))
            fields["p1" if rng.random() < 0.6 else "p2"] = bad
            known_row(code, fields, "", conversion_error(bad), "", "")
        elif r < 0.89:
            known_ok("olkv", dict(p1=rng.choice(SIX_HUNDRED), p2="400", q="25", r="1"), "17.68",
                     "", 25 * math.sqrt(0.5))
        elif r < 0.91:
            code = rng.choice(UNKNOWN_CODES)
            known_row(code, {}, "", b"unknown calculation code '" + code + b"'", "", "")
        elif r < 0.9102:
            long_row(rng.randrange(6))
        elif r < 0.94:
            malformed(rng.randrange(4))
        elif r < 0.95:
            # The standard's sizings read p1 first.
            code = rng.choice(list(standard))
            bad = rng.choice(REJECTED)
            fields = dict(rng.choice(pool[code]), p1=bad)
            known_row(code, fields, "", conversion_error(bad, "p1"), "", "")
        else:
            code = rng.choice(every_code)
            cells = base(code, rng.choice(pool[code]), w.line)
            cells[col["note"]] = rng.choice(NOTES) + rng.choice(NOTES) + rng.choice(NOTES)
            w.row(rng, cells, "R", code)

    # The last record has no line end.
    cells = base("olkv", KNOWN[0][1], w.line)
    w.row(rng, cells, "K", "17.68", "", "", cv_text(KNOWN[0][4]), line_end=b"")
    w.event(["N", w.records, w.malformed])
    return w.records, w.malformed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="path to the built kvcalc-cli")
    parser.add_argument("csv")
    parser.add_argument("expect")
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=20240601)
    args = parser.parse_args()
    with open(args.csv, "wb") as csv_file, open(args.expect, "w", encoding="utf-8") as expect:
        records, bad = generate(csv_file, expect, args.rows, args.seed, *cli_codes.read([args.tool]))
    print(f"{records} records, {bad} malformed", file=sys.stderr)


if __name__ == "__main__":
    main()
