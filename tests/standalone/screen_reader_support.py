"""What the screen-reader tests share: a program started with a reader
listening on a private accessibility bus, found on that bus through
pyatspi, and keys typed through the X server (xdotool) as a user types.

The caller runs under dbus-run-session (a private session bus) and a
display ($DISPLAY); everything here starts the AT-SPI bus by asking for
it, so nothing of the machine's own session is touched."""

import os
import shutil
import subprocess
import tempfile
import time

STATUS = ["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
          "--object-path", "/org/a11y/bus", "--method",
          "org.freedesktop.DBus.Properties.Set", "org.a11y.Status"]


def reader_listens():
    """Sets the bus's status as a screen reader sets it, so that the
    program's own question at start is answered yes."""
    for flag in ("IsEnabled", "ScreenReaderEnabled"):
        subprocess.run(STATUS + [flag, "<true>"], check=True,
                       stdout=subprocess.DEVNULL, timeout=30)


def wait_for(fn, seconds=20.0, step=0.1):
    end = time.monotonic() + seconds
    while True:
        try:
            got = fn()
        except Exception:  # a reader's query can fail while a window goes
            got = None
        if got or time.monotonic() > end:
            return got
        time.sleep(step)


class Program:
    """One of the suite's programs, run with its own data folder."""

    def __init__(self, path):
        self.dir = tempfile.mkdtemp(prefix="qv-reader-")
        env = dict(os.environ)
        env["APPDATA"] = os.path.join(self.dir, "data")
        env["HOME"] = self.dir
        env["GSETTINGS_BACKEND"] = "memory"
        # Nothing leaves the machine.
        env["QORVANE_SITE_URL"] = "https://127.0.0.1:9"
        os.makedirs(env["APPDATA"])
        self.proc = subprocess.Popen([path], env=env,
                                     stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def application(pyatspi, name):
    """The application called `name` on the bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def application_of(pyatspi, pid):
    """The application of process `pid` on the bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(acc, depth=0, limit=40):
    """Every object under `acc`, `acc` first."""
    if acc is None or depth > limit:
        return
    yield acc
    for i in range(acc.childCount):
        yield from walk(acc.getChildAtIndex(i), depth + 1, limit)


def find(acc, role=None, name=None):
    for a in walk(acc):
        if (role is None or a.getRole() == role) and \
                (name is None or a.name == name):
            return a
    return None


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=60)


def type_text(text):
    # xdotool maps each letter the keymap lacks to a spare keycode, as a
    # keyboard layout would give it; the program reads the changed keymap
    # before the key, which a loaded machine needs time for.
    xdotool("type", "--delay", "150", text)
