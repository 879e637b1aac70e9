"""A second program for the clipboard tests: a GTK 3 window that owns or
reads CLIPBOARD and PRIMARY when told to on standard input, one command a
line, and answers each on standard output:

  own SELECTION FILE   puts the UTF-8 text of FILE on SELECTION -> "owned"
  get SELECTION FILE   asks SELECTION for UTF8_STRING only and writes the
                       bytes it gets to FILE -> "got N" or "none"
  quit

It reads no other type, so what it gets is what a UTF-8 client sees.
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

UTF8 = Gdk.Atom.intern("UTF8_STRING", False)


def clipboard(name):
    atom = Gdk.SELECTION_PRIMARY if name == "PRIMARY" else Gdk.SELECTION_CLIPBOARD
    return Gtk.Clipboard.get(atom)


def answer(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def received(_clip, data, path):
    raw = data.get_data() if data is not None and data.get_length() >= 0 else None
    if raw is None:
        answer("none")
        return
    with open(path, "wb") as f:
        f.write(raw)
    answer("got %d" % len(raw))


def command(source, _condition):
    line = source.readline()
    if not line or line.strip() == "quit":
        Gtk.main_quit()
        return False
    verb, name, path = line.split()
    if verb == "own":
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
        clipboard(name).set_text(text, -1)
        answer("owned")
    elif verb == "get":
        clipboard(name).request_contents(UTF8, received, path)
    return True


window = Gtk.Window()
window.show()
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, command)
answer("ready")
Gtk.main()
