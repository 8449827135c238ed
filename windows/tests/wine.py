"""What the Windows tests share: running the Windows build's programs under
Wine (through the build's wine-run), fresh Wine prefixes, and the keyboard,
windows and clipboard of the virtual X display the tests run on."""
import os
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_PREFIX = os.path.join(HERE, "..", "make-wine-prefix.sh")
TITLE = "青屿控制阀Cv/Kv值流量系数计算(V1.0)"
WINESERVER = shutil.which("wineserver") or "/usr/lib/wine/wineserver"


class Prefix:
    """A fresh Wine prefix of its own, removed with its wineserver at the end."""

    def __init__(self, path=None):
        self.owned = path is None
        self.path = path or os.path.join(tempfile.mkdtemp(prefix="kvcalc-wine-"), "prefix")
        subprocess.run([MAKE_PREFIX, self.path], check=True)
        self.env = dict(os.environ, WINEPREFIX=self.path, WINEDEBUG="-all")

    def reg_add(self, key, name, value):
        subprocess.run([wine_binary(), "reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"],
                       env=self.env, check=True, capture_output=True)

    def close(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True)
        subprocess.run([WINESERVER, "-w"], env=self.env, capture_output=True)
        if self.owned:
            shutil.rmtree(os.path.dirname(self.path), ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def wine_binary():
    return shutil.which("wine64") or "/usr/lib/wine/wine64"


def run(command, prefix, **kwargs):
    """Runs a command (wine-run and a program) in the prefix, capturing its output."""
    return subprocess.run(command, env=prefix.env, capture_output=True, timeout=120, **kwargs)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=60)


def windows_titled(title=TITLE):
    found = xdotool("search", "--onlyvisible", "--name", "^" + title.replace("(", r"\(").replace(")", r"\)") + "$")
    return found.stdout.split()


def wait_for(condition, what, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def keys(*names):
    """Presses keys on whatever window has the keyboard, one after another."""
    for name in names:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.15)


def type_text(text):
    xdotool("type", "--delay", "60", text)
    time.sleep(0.2)


def clipboard_after_copy():
    """Clears the X clipboard, copies (Ctrl+C) from the focused control and
    returns what arrived, or None."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=b"", timeout=10)
    keys("ctrl+c")

    def read():
        got = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=10)
        return got.stdout.decode("utf-8", errors="replace") if got.returncode == 0 and got.stdout else None

    try:
        return wait_for(read, "the clipboard", timeout=10)
    except AssertionError:
        return None


class Window:
    """The real kvcalc.exe, started under Wine on the current display."""

    def __init__(self, wine_run, exe, prefix):
        self.process = subprocess.Popen([wine_run, exe], env=prefix.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.id = wait_for(lambda: windows_titled()[:1], "the main window")[0]
        xdotool("windowfocus", "--sync", self.id)
        time.sleep(1.0)

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
