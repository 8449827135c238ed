#!/usr/bin/env python3
"""The installer in a fresh Wine prefix: a silent per-user install puts the
zip's folder and a Start-menu shortcut for each window program in place, and
*.kvproj in the user's classes, opened by kvcalc-iec with its icon; the
installed programs run with nothing but what the installer brought (no build
folders on the DLL path); a silent uninstall leaves no installed file and no
key of the file type behind.
    check_installer.py SETUP_EXE ZIP PREFIX_FOLDER
"""
import os
import subprocess
import sys
import time
import zipfile

import wine

setup, zip_path, prefix_path = sys.argv[1:4]
# Each window program: its shortcut (no "/" in a file name) and its title.
PROGRAMS = {
    "kvcalc.exe": ("青屿控制阀Cv／Kv值流量系数计算.lnk", wine.TITLE),
    "kvcalc-iec.exe": ("调节阀流量系数计算 — IEC 60534-2-1 ／ GB／T 17213.2.lnk",
                       "未命名项目 — 调节阀流量系数计算 — IEC 60534-2-1 / GB/T 17213.2"),
}
# The project file type, per user: each key with its default value as the
# installer writes it, below the install folder C:\KvCalcTest.
CLASSES = r"HKCU\Software\Classes"
FILE_TYPE = {
    CLASSES + r"\.kvproj": "QingyuKvCalc.Project",
    CLASSES + r"\QingyuKvCalc.Project\DefaultIcon": r"C:\KvCalcTest\kvcalc-iec.exe,0",
    CLASSES + r"\QingyuKvCalc.Project\shell\open\command": r'"C:\KvCalcTest\kvcalc-iec.exe" "%1"',
}
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QingyuKvCalc"
failures = []


def fail(text):
    failures.append(text)


def default_value(env, key):
    """The key's default value as wine's reg prints it, or None without the key."""
    found = subprocess.run([wine.wine_binary(), "reg", "query", key, "/ve"], env=env, capture_output=True,
                           timeout=120)
    if found.returncode != 0:
        return None
    for line in found.stdout.decode("utf-8", "replace").splitlines():
        fields = line.strip().split(None, 2)
        if len(fields) == 3 and fields[1] == "REG_SZ":
            return fields[2]
    return ""


def readable(env):
    """Whether wine's reg reads the user's keys: the uninstaller's is there."""
    found = subprocess.run([wine.wine_binary(), "reg", "query", UNINSTALL_KEY, "/v", "DisplayName"], env=env,
                           capture_output=True, timeout=120)
    return found.returncode == 0


with wine.Prefix(prefix_path) as prefix:
    drive_c = os.path.join(prefix.path, "drive_c")
    folder = os.path.join(drive_c, "KvCalcTest")
    env = prefix.env
    for name in ("WINEPATH", "QT_PLUGIN_PATH"):
        env.pop(name, None)
    exe = wine.wine_binary()
    wait = [wine.WINESERVER, "-w"]

    subprocess.run([exe, os.path.abspath(setup), "/S", "/CurrentUser", r"/D=C:\KvCalcTest"],
                   env=env, timeout=300, capture_output=True)
    subprocess.run(wait, env=env, timeout=300)

    installed = set()
    for top, dirs, files in os.walk(folder):
        for f in files:
            installed.add(os.path.relpath(os.path.join(top, f), folder).replace(os.sep, "/"))
    with zipfile.ZipFile(zip_path) as z:
        zipped = {n.split("/", 1)[1] for n in z.namelist() if not n.endswith("/")}
    if installed != zipped | {"uninstall.exe"}:
        fail(f"installed files differ from the zip's: only installed {sorted(installed - zipped)}, "
             f"missing {sorted(zipped - installed)}")
    shortcuts = []
    for program, (shortcut, _) in PROGRAMS.items():
        found = [os.path.join(top, f) for top, _, files in os.walk(os.path.join(drive_c, "users"))
                 for f in files if f == shortcut]
        if not found:
            fail(f"no Start-menu shortcut {shortcut}")
        for path in found:
            with open(path, "rb") as f:
                link = f.read()
            # The target's path is held in the code page and in UTF-16.
            if program.encode() not in link and program.encode("utf-16-le") not in link:
                fail(f"the shortcut {shortcut} does not start {program}")
        shortcuts += found

    registry = readable(env)
    if registry:
        for key, value in FILE_TYPE.items():
            found = default_value(env, key)
            if found != value:
                fail(f"{key} holds {found!r}, not {value!r}")
    else:
        print("wine's reg cannot read the installed keys: the file type is not checked")

    cli = [exe, r"C:\KvCalcTest\kvcalc-cli.exe", "olkv", "p1=600", "p2=400", "q=25", "r=1"]
    ran = subprocess.run(cli, env=env, capture_output=True, timeout=120)
    if (ran.returncode, ran.stdout) != (0, b"17.68\n"):
        fail(f"installed kvcalc-cli.exe: status {ran.returncode}, output {ran.stdout!r} {ran.stderr!r}")

    for program, (_, title) in PROGRAMS.items():
        window = subprocess.Popen([exe, "C:\\KvCalcTest\\" + program], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wine.wait_for(lambda: wine.windows_titled(title), f"the installed {program}'s window", 60)
        except AssertionError as e:
            fail(str(e))
        subprocess.run([wine.WINESERVER, "-k"], env=env)
        window.wait(timeout=60)
        subprocess.run(wait, env=env, timeout=300)

    subprocess.run([exe, r"C:\KvCalcTest\uninstall.exe", "/S", "/CurrentUser"], env=env, timeout=300,
                   capture_output=True)
    # The uninstaller runs on from a copy of itself; wait for it to end.
    subprocess.run(wait, env=env, timeout=300)
    time.sleep(1)
    left = [os.path.join(top, f) for top, _, files in os.walk(folder) for f in files]
    if left or os.path.exists(folder):
        fail(f"left after uninstalling: {left or folder}")
    if any(os.path.exists(s) for s in shortcuts):
        fail("the shortcut is left after uninstalling")
    if registry:
        for key in (CLASSES + r"\.kvproj", CLASSES + r"\QingyuKvCalc.Project"):
            if default_value(env, key) is not None:
                fail(f"{key} is left after uninstalling")

for failure in failures:
    print(failure)
print("ok" if not failures else f"{len(failures)} failed")
sys.exit(1 if failures else 0)
