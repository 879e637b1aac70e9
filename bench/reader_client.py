"""A screen reader's client for the keystroke benchmark: on every text and
caret event it asks, as Orca does, for the caret and the line there, and
writes one '.' to its output. Prints "ready" once it listens."""

import sys

import pyatspi


def heard(event):
    try:
        text = event.source.queryText()
        text.getTextAtOffset(text.caretOffset,
                             pyatspi.TEXT_BOUNDARY_LINE_START)
    except Exception:  # the note may be gone
        pass
    sys.stdout.write(".")
    sys.stdout.flush()


pyatspi.Registry.registerEventListener(heard, "object:text-changed",
                                       "object:text-caret-moved")
print("ready", flush=True)
pyatspi.Registry.start()
