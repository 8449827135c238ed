#!/usr/bin/env python3
"""The README's command-line section names everything `kvcalc-cli --help` does.

Usage: check_readme.py PATH/TO/kvcalc-cli PATH/TO/README.md

--help is the tool's manual; the README summarises it. Every long option of
the help's "Options:" list, and every calculation code and field of its
"Calculations (CODE)" and "Sizing by IEC 60534-2-1 (CODE)" lists, must stand
in a `code span` of the README's
"## Command line" section, so that an option or a code added to the tool
cannot be left out of the README.
"""

import re
import subprocess
import sys


def section(lines, title):
    """The lines after the one that starts with `title`, up to a blank line."""
    start = next(i for i, line in enumerate(lines) if line.startswith(title)) + 1
    end = next((i for i in range(start, len(lines)) if not lines[i].strip()), len(lines))
    return lines[start:end]


def named_by_help(tool):
    out = subprocess.run([tool, "--help"], capture_output=True, text=True, check=True,
                         env={"LC_ALL": "C"}).stdout
    lines = out.splitlines()
    options = []
    for line in section(lines, "Options:"):
        first = line.split()[0]
        options += re.findall(r"--[A-Za-z][\w-]*", first)
    codes, fields = [], []
    for title in ("Calculations (CODE)", "Sizing by IEC 60534-2-1 (CODE)"):
        for line in section(lines, title):
            # "  olkv   liquid, old formula              p1 p2 q r", and the
            # standard's "  iec-liquid  liquid   p1 p2 (q|w) rho ... [fd mu ...]"
            match = re.match(r"^  (\S+)\s+(.*?)\s{2,}(\S.*)$", line)
            if not match:
                sys.exit(f"check_readme: cannot read the help's code line {line!r}")
            codes.append(match.group(1))
            fields += re.split(r"[\s()|\[\]]+", match.group(3).strip("()[] "))
    if not options or not codes or not fields:
        sys.exit("check_readme: the help lists no options, codes or fields")
    return options, codes, sorted(set(fields), key=fields.index)


def code_words(readme):
    text = open(readme, encoding="utf-8").read()
    match = re.search(r"^## Command line.*?(?=^## |\Z)", text, re.S | re.M)
    if not match:
        sys.exit("check_readme: the README has no '## Command line' section")
    words = set()
    for span in re.findall(r"`([^`]+)`", match.group(0)):
        words.update(w for w in re.split(r"[\s=,]+", span) if w)
    return words


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tool, readme = sys.argv[1:]
    options, codes, fields = named_by_help(tool)
    words = code_words(readme)
    missing = [(kind, name) for kind, names in (("option", options), ("code", codes), ("field", fields))
               for name in names if name not in words]
    for kind, name in missing:
        print(f"README.md: the command-line section does not name the {kind} {name} that --help lists")
    if missing:
        return 1
    print(f"README.md names the {len(options)} options, {len(codes)} codes and {len(fields)} fields of --help")
    return 0


if __name__ == "__main__":
    sys.exit(main())
