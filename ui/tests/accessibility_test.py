#!/usr/bin/python3
"""The window as a screen reader finds it, through AT-SPI.

Usage: dbus-run-session -- /usr/bin/python3 accessibility_test.py KVCALC

Starts an Xvfb, the AT-SPI bus and the window, and reads the window's
accessible tree as an assistive technology does (python3-pyatspi). On each
of the eight calculation pages, brought to the front through its tabs'
accessible actions, the showing fields are found by name (the label as
shown, without the colon) and described by their unit; the liquid page is
then filled in, calculated and read back through the same interfaces. A
second start with Qt's "-reverse" option must lay the window out as the
first: the program takes no arguments. Exits 0 when all holds, else 1 with
what failed.
"""

import os
import subprocess
import sys
import tempfile
import time

KV = "调节阀Cv/Kv值流量系数"
STEAM = "调节阀蒸汽介质Cv值"
P1 = ("P1(阀前压力)", "单位：kPa")
P2 = ("P2(阀后压力)", "单位：kPa")
FL = ("FL(压力恢复系数)", "无单位")
RESULT = ("执行结果", "流量系数Kv，无单位")
GS = ("Gs(气体流量)", "单位：kg/h")
TSH = ("tsh过热温度", "单位：℃")

# Top tab, sub tab, and the page's fields: accessible name and description.
PAGES = [
    (KV + "(液体)", "KV流量系数计算（液体)--老公式",
     [RESULT, P2, ("r(液体重度)", "单位：g/cm3"), ("Q(液体流量)", "单位：m3/h"), P1]),
    (KV + "(液体)", "KV流量系数计算（液体)--新公式",
     [RESULT, P2, ("r(液体重度)", "单位：g/cm3"), ("Q(液体流量)", "单位：m3/h"), P1, FL,
      ("Pc(临界压力)", "单位：kPa"), ("Pv(饱和蒸气压)", "单位：kPa")]),
    (KV + "(气体)", "KV流量系数计算（气体)--老公式",
     [RESULT, P2, ("rn(气体重度)", "单位：g/L"), ("Qn(气体流量)", "单位：m3/h"), P1, ("t(气体温度)", "单位：℃")]),
    (KV + "(气体)", "KV流量系数计算（气体)--新公式",
     [RESULT, P2, ("rn(气体重度)", "单位：g/L"), ("Qn(气体流量)", "单位：m3/h"), P1, FL, ("t气体温度", "单位：℃")]),
    (STEAM + "(饱和蒸气)", STEAM + "(饱和蒸气)--老公式", [RESULT, P2, GS, P1]),
    (STEAM + "(饱和蒸气)", STEAM + "（饱和蒸气)--新公式", [RESULT, P2, GS, P1, FL]),
    (STEAM + "(过热蒸气)", STEAM + "(过热蒸气)--老公式", [RESULT, GS, P1, P2, TSH]),
    (STEAM + "(过热蒸气)", STEAM + "(过热蒸气)-新公式", [RESULT, FL, GS, P1, P2, TSH]),
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def start_xvfb():
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number.isdigit():
        server.kill()
        sys.exit("accessibility_test: Xvfb did not start")
    return server, ":" + number


def wait_for(probe, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit("accessibility_test: timed out waiting for " + what)


def descendants(node, pyatspi, keep):
    """Every node under node (itself included) for which keep(node) holds."""
    found, stack = [], [node]
    while stack:
        current = stack.pop()
        try:
            if keep(current):
                found.append(current)
            stack.extend(current.getChildAtIndex(i) for i in range(current.childCount))
        except Exception:  # a node that went away while the tree was read
            continue
    return found


def showing(node, pyatspi):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Window:
    def __init__(self, pyatspi, kvcalc, arguments, env):
        self.pyatspi = pyatspi
        self.process = subprocess.Popen([kvcalc] + arguments, env=env, stdin=subprocess.DEVNULL)
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.process.pid and app.childCount > 0:
                    frame = app.getChildAtIndex(0)
                    if frame.childCount > 0:
                        return frame
            return None

        self.frame = wait_for(application, 30, "the window in the accessibility tree")

    def close(self):
        self.process.terminate()
        self.process.wait(10)

    def find(self, role, name=None, only_showing=True):
        p = self.pyatspi
        return descendants(self.frame, p, lambda n: n.getRole() == role and (name is None or n.name == name)
                           and (not only_showing or showing(n, p)))

    def press_tab(self, name):
        tabs = self.find(self.pyatspi.ROLE_PAGE_TAB, name, only_showing=False)
        if not check(len(tabs) == 1, f"{len(tabs)} tabs named {name}"):
            return
        action = tabs[0].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check(action.nActions > 0, f"tab {name} offers no action")
        action.doAction(0)
        # A tab list is named for its current tab.
        wait_for(lambda: tabs[0].parent.name == name, 5, f"tab {name} to be current ({names})")

    def extents(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.WINDOW_COORDS)
        return (box.x, box.y, box.width, box.height)


def fields_of_each_page(window, pyatspi):
    for top, sub, fields in PAGES:
        window.press_tab(top)
        window.press_tab(sub)
        shown = {(n.name, n.description) for n in window.find(pyatspi.ROLE_TEXT)}
        check(shown == set(fields), f"page {sub}: fields {sorted(shown)}, expected {sorted(fields)}")
        for name, _ in fields:
            field = window.find(pyatspi.ROLE_TEXT, name)
            if check(len(field) == 1, f"page {sub}: {len(field)} showing fields named {name}"):
                check(field[0].getState().contains(pyatspi.STATE_EDITABLE), f"page {sub}: {name} not editable")
        buttons = window.find(pyatspi.ROLE_PUSH_BUTTON, "开始计算")
        check(len(buttons) == 1, f"page {sub}: {len(buttons)} showing buttons named 开始计算")


def calculate_through_the_tree(window, pyatspi):
    """Fills the liquid page's fields by name, presses its button, reads the result."""
    window.press_tab(KV + "(液体)")
    window.press_tab("KV流量系数计算（液体)--老公式")
    for (name, _), text in zip([P1, P2, ("Q(液体流量)", ""), ("r(液体重度)", "")], ["600", "400", "25", "1"]):
        field = window.find(pyatspi.ROLE_TEXT, name)
        if check(len(field) == 1, f"no field {name} to type into"):
            field[0].queryEditableText().setTextContents(text)
    button = window.find(pyatspi.ROLE_PUSH_BUTTON, "开始计算")
    if not check(len(button) == 1, "no button to press"):
        return
    action = button[0].queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    result = window.find(pyatspi.ROLE_TEXT, "执行结果")
    if not check(len(result) == 1, "no result field to read"):
        return
    text = wait_for(lambda: result[0].queryText().getText(0, -1) or None, 5, "the result")
    check(text == "17.68", f"the result field reads {text!r}, expected '17.68'")
    panels = [n.name for n in window.find(pyatspi.ROLE_LABEL) if n.parent.getRole() == pyatspi.ROLE_STATUS_BAR]
    check(panels == ["Cv = 20.44"], f"the status bar's panel reads {panels}, expected ['Cv = 20.44']")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    kvcalc = os.path.abspath(sys.argv[1])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("accessibility_test: run it under dbus-run-session")
    server, display = start_xvfb()
    bus = None
    try:
        with tempfile.TemporaryDirectory(prefix="kvcalc-a11y-") as home:
            runtime = os.path.join(home, "runtime")
            os.mkdir(runtime, 0o700)
            os.environ.update({"DISPLAY": display, "HOME": home, "XDG_RUNTIME_DIR": runtime})
            bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                   stdin=subprocess.DEVNULL)
            # pyatspi finds the bus when imported.
            time.sleep(0.5)
            import pyatspi

            env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
            env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "LANG": "C.UTF-8"})

            window = Window(pyatspi, kvcalc, [], env)
            try:
                top_tab = window.find(pyatspi.ROLE_PAGE_TAB, KV + "(液体)")[0]
                plain_layout = window.extents(top_tab)
                fields_of_each_page(window, pyatspi)
                calculate_through_the_tree(window, pyatspi)
            finally:
                window.close()

            window = Window(pyatspi, kvcalc, ["-reverse"], env)
            try:
                top_tab = window.find(pyatspi.ROLE_PAGE_TAB, KV + "(液体)")[0]
                check(window.extents(top_tab) == plain_layout,
                      f"with -reverse the first top tab lies at {window.extents(top_tab)}, "
                      f"without at {plain_layout}")
            finally:
                window.close()
    finally:
        if bus is not None:
            bus.terminate()
            bus.wait(10)
        server.terminate()
        server.wait(10)
    for failure in failures:
        print("FAIL:", failure)
    print("accessibility_test:", "ok" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
