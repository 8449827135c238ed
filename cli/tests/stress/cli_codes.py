"""The calculation codes of `kvcalc-cli` and the fields each reads, as its
--help lists them: the one table that the batch stress test's generator and
the batch benchmark build their rows from, so that neither keeps a copy.

    eight, standard = read(["build/dev/cli/kvcalc-cli"])

`eight` holds the eight textbook calculations ("Calculations (CODE)"),
`standard` the sizings by IEC 60534-2-1; each maps a code to its Code, in
the help's order.
"""

import re
import subprocess
from typing import NamedTuple

EIGHT_TITLE = "Calculations (CODE)"
STANDARD_TITLE = "Sizing by IEC 60534-2-1 (CODE)"
# "  olkv   liquid, old formula              p1 p2 q r", and the standard's
# "  iec-liquid  liquid   p1 p2 (q|w) rho pv pc fl [fd mu d d1 d2]".
CODE_LINE = re.compile(r"^  (\S+)\s+(.*?)\s{2,}(\S.*)$")
TOKEN = re.compile(r"\(([^)]*)\)|\[([^\]]*)\]|(\S+)")


class Code(NamedTuple):
    name: str
    title: str
    reads: tuple  # every field the calculation may read, in the help's order
    flows: tuple  # of these a row gives exactly one (the standard's)
    optional: tuple  # of these a row may leave any out

    @property
    def required(self):
        """The fields every row gives, but the flow."""
        return tuple(f for f in self.reads if f not in self.flows and f not in self.optional)


def parse_fields(text):
    reads, flows, optional = [], [], []
    for flow, extra, plain in TOKEN.findall(text):
        if flow:
            flows += flow.split("|")
            reads += flow.split("|")
        elif extra:
            optional += extra.split()
            reads += extra.split()
        else:
            reads.append(plain)
    return Code("", "", tuple(reads), tuple(flows), tuple(optional))


def section(lines, title):
    """The code lines after the one that starts with `title`, up to a blank line."""
    start = next((i for i, line in enumerate(lines) if line.startswith(title)), None)
    if start is None:
        raise ValueError(f"kvcalc-cli --help has no {title!r} list")
    codes = {}
    for line in lines[start + 1:]:
        if not line.strip():
            break
        match = CODE_LINE.match(line)
        if not match:
            raise ValueError(f"cannot read the help's code line {line!r}")
        name, title_text, fields = match.groups()
        codes[name] = parse_fields(fields)._replace(name=name, title=title_text)
    if not codes:
        raise ValueError(f"kvcalc-cli --help lists no codes under {title!r}")
    return codes


def read(tool):
    """The two tables, from the help of `tool` (a command: the program, or a
    launcher and the program)."""
    out = subprocess.run(list(tool) + ["--help"], capture_output=True, check=True,
                         env={"LC_ALL": "C"}).stdout.decode("utf-8")
    lines = out.splitlines()
    return section(lines, EIGHT_TITLE), section(lines, STANDARD_TITLE)


def columns(*tables):
    """Every field of the codes once, those a row gives before the optional
    ones, each in the order of its first mention."""
    codes = [code for table in tables for code in table.values()]
    given = [f for code in codes for f in code.reads if f not in code.optional]
    optional = [f for code in codes for f in code.optional]
    return list(dict.fromkeys(given + optional))
