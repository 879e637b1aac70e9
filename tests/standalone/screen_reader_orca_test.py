"""Orca itself reads StickyNotes: Tab through the page's buttons, press
"➕ ملاحظة جديدة" with the keyboard, type two lines into the note and go
up and down a line. What Orca would say (its debug log's speech lines; there
is no sound device here) holds the buttons' Arabic names and the typed
words, in logical order.

Run by CTest under dbus-run-session, on a display:
    screen_reader_orca_test.py STICKY_NOTES"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

import screen_reader_support as rs

STICKY_NOTES = None


class OrcaTest(unittest.TestCase):
    def setUp(self):
        rs.reader_listens()
        self.dir = tempfile.mkdtemp(prefix="qv-orca-")
        self.log = os.path.join(self.dir, "orca.log")
        prefs = os.path.join(self.dir, "prefs")
        os.makedirs(prefs)
        # Orca's files in the test's folder. No speech server: Orca logs
        # each utterance before it would hand it to one, and none is
        # started (one of the machine's own is not reached either).
        env = dict(os.environ, GSETTINGS_BACKEND="memory", HOME=self.dir,
                   SPEECHD_CMD="/bin/false",
                   SPEECHD_ADDRESS="unix_socket:" +
                   os.path.join(self.dir, "no-speech.sock"))
        self.orca = subprocess.Popen(
            ["orca", "--user-prefs", prefs, "--debug-file", self.log],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Orca's log is written out only as it ends: what it hears is
        # waited for on the bus, what it says read once it has stopped.
        self.assertTrue(rs.wait_for(
            lambda: rs.application(pyatspi, "orca"), 60), "Orca did not start")
        self.prog = None

    def tearDown(self):
        if self.prog:
            self.prog.close()
        self.stop_orca()
        shutil.rmtree(self.dir, ignore_errors=True)

    def stop_orca(self):
        if self.orca.poll() is not None:
            return
        self.orca.terminate()
        try:
            self.orca.wait(20)
        except subprocess.TimeoutExpired:
            self.orca.kill()
            self.orca.wait()

    def log_tail(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()[-3000:]
        except FileNotFoundError:
            return "(no log)"

    def spoken(self):
        """What Orca has said so far, one utterance a line."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                log = f.read()
        except FileNotFoundError:
            return []
        said = []
        for line in log.splitlines():
            at = line.find("SPEECH OUTPUT: '")
            if at < 0:
                continue
            rest = line[at + len("SPEECH OUTPUT: '"):]
            # The voice follows the quoted text: a dict, or nothing.
            end = max(rest.rfind("'{"), rest.rfind("' {"))
            said.append(rest[:end if end >= 0 else rest.rfind("'")])
        return said

    def said(self, words):
        return any(words in line for line in self.spoken())

    def test_tab_to_the_buttons_make_a_note_and_hear_it_typed(self):
        self.prog = rs.Program(STICKY_NOTES)
        app = rs.wait_for(lambda: rs.application(pyatspi, "ملاحظات سريعة"),
                          30)
        self.assertIsNotNone(app)
        rs.wait_for(lambda: rs.find(app, pyatspi.ROLE_PUSH_BUTTON,
                                    "➕ ملاحظة جديدة"))
        button = rs.find(app, pyatspi.ROLE_PUSH_BUTTON, "➕ ملاحظة جديدة")
        for _ in range(8):
            rs.xdotool("key", "Tab")
            if rs.wait_for(lambda: button.getState().contains(
                    pyatspi.STATE_FOCUSED), 2):
                break
        self.assertTrue(button.getState().contains(pyatspi.STATE_FOCUSED))
        # Orca reads the focus after the event reaches it.
        time.sleep(1)

        windows = app.childCount
        rs.xdotool("key", "space")
        note = rs.wait_for(lambda: app.childCount > windows and rs.find(
            app.getChildAtIndex(app.childCount - 1), pyatspi.ROLE_TEXT))
        self.assertIsNotNone(note, "no note appeared")
        # Without a window manager the new window does not get the
        # keyboard by itself.
        if not rs.wait_for(
                lambda: note.getState().contains(pyatspi.STATE_FOCUSED), 3):
            note.queryComponent().grabFocus()
        self.assertTrue(rs.wait_for(
            lambda: note.getState().contains(pyatspi.STATE_FOCUSED)))

        rs.type_text("موعد الطبيب")
        rs.xdotool("key", "Return")
        rs.type_text("الساعة تلاتة")
        typed = "موعد الطبيب\nالساعة تلاتة"
        self.assertTrue(rs.wait_for(lambda: note.queryText().getText(0, -1) ==
                                    typed), note.queryText().getText(0, -1))
        # Back up a line: Orca reads the line the caret lands on.
        rs.xdotool("key", "Up")
        self.assertTrue(rs.wait_for(lambda: note.queryText().caretOffset <
                                    len("موعد الطبيب\n")))
        time.sleep(1)
        rs.xdotool("key", "Down")
        self.assertTrue(rs.wait_for(lambda: note.queryText().caretOffset >
                                    len("موعد الطبيب\n")))
        time.sleep(1)
        self.stop_orca()
        if os.environ.get("QV_KEEP_ORCA_LOG"):
            shutil.copy(self.log, os.environ["QV_KEEP_ORCA_LOG"])
        spoken = self.spoken()
        self.assertTrue(self.said("➕ ملاحظة جديدة push button"), spoken)
        self.assertTrue(self.said("ادعمنا 💛 push button"), spoken)
        # The keys reach Orca through the program, as a toolkit's do.
        self.assertIn("space", [s.strip() for s in spoken], spoken)
        # The lines the caret went to, whole words in logical order.
        lines = [s for s in spoken if s in ("موعد الطبيب", "الساعة تلاتة")]
        self.assertEqual(lines[-2:], ["موعد الطبيب", "الساعة تلاتة"],
                         spoken[-10:])

if __name__ == "__main__":
    STICKY_NOTES = sys.argv[1]
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
