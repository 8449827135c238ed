#!/usr/bin/env python3
"""The real kvcalc.exe under Wine on the X display, driven by the keyboard
as a user drives it (xdotool), its results read back through the clipboard.
    check_window.py WINE_RUN KVCALC_EXE KVCALC_CLI_EXE keyboard|regional
keyboard: a worked example typed on two pages, run by Enter, and Enter at
start showing the error box. regional: in a prefix whose user has chosen
"," as the decimal symbol, the window and kvcalc-cli.exe read "25,0" and
write "17,68", and reject "25.0".
"""
import sys
import time

import wine

wine_run, exe, cli, mode = sys.argv[1:5]
failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: expected {expected!r}, got {got!r}")


def fill_page(values):
    """From the page's sub tab row: Tab to the result, the button, then each
    input field in focus order, typing its text; Enter runs the page."""
    wine.keys("Tab", "Tab", "Tab")
    for i, text in enumerate(values):
        if i:
            wine.keys("Tab")
        wine.type_text(text)
    wine.keys("Return")
    time.sleep(1.0)


def read_result(steps_back):
    """Shift+Tab back from the last field to the result field and copy it."""
    wine.keys(*["shift+Tab"] * steps_back)
    wine.keys("ctrl+a")
    return wine.clipboard_after_copy()


def keyboard():
    with wine.Prefix() as prefix, wine.Window(wine_run, exe, prefix):
        # At start the top tab row has the focus: Enter runs the showing
        # page with its empty fields, and the box names the first one.
        wine.keys("Return")
        boxes = wine.wait_for(lambda: len(wine.windows_titled()) >= 2, "the error box", 20)
        box_text = wine.clipboard_after_copy() or ""
        if "'' is not a valid floating point value." not in box_text:
            failures.append(f"error box: its text was {box_text!r}")
        wine.keys("Return")
        wine.wait_for(lambda: len(wine.windows_titled()) == 1, "the error box to close", 20)
        if not boxes:
            failures.append("no error box at Enter")

        # Liquid, old formula: fields p2, r, q, p1 in focus order.
        wine.keys("Tab")
        fill_page(["400", "1", "25", "600"])
        check("liquid old", read_result(5), "17.68")

        # Back to the top tab row, one page right: gas, old formula.
        wine.keys("shift+Tab", "shift+Tab", "Right", "Tab")
        fill_page(["400", "1.25", "190", "500", "20"])
        check("gas old", read_result(6), " 3.19")


def regional():
    with wine.Prefix() as prefix:
        prefix.reg_add(r"HKCU\Control Panel\International", "sDecimal", ",")
        for args, status, out in [
            (["olkv", "p1=600", "p2=400", "q=25,0", "r=1"], 0, b"17,68\n"),
            (["olkv", "p1=600", "p2=400", "q=25.0", "r=1"], 1, b""),
            (["--decimal-separator", ".", "olkv", "p1=600", "p2=400", "q=25.0", "r=1"], 0, b"17.68\n"),
        ]:
            ran = wine.run([wine_run, cli] + args, prefix)
            check(f"kvcalc-cli {' '.join(args)}: status", ran.returncode, status)
            check(f"kvcalc-cli {' '.join(args)}: output", ran.stdout, out)
        with wine.Window(wine_run, exe, prefix):
            wine.keys("Tab")
            fill_page(["400", "1", "25,0", "600"])
            check("liquid old with ','", read_result(5), "17,68")


{"keyboard": keyboard, "regional": regional}[mode]()
for failure in failures:
    print(failure)
print("ok" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
