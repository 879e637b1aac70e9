"""A screen reader's client (pyatspi, the library Orca reads with) walks
the programs' trees on the AT-SPI bus: roles, Arabic names in logical
order, a note made by pressing its button through the Action interface,
and the note's text, caret and selection after keys typed into it.

Run by CTest under dbus-run-session, on a display:
    screen_reader_atspi_test.py STICKY_NOTES POMODORO CONVERTER
        SITE_BLOCKER QUICK_LAUNCHER"""

import sys
import unittest

import pyatspi

import screen_reader_support as rs

PROGRAMS = {}


def no_display_forms(text):
    # Arabic presentation forms (U+FB50..U+FDFF, U+FE70..U+FEFF) are what
    # Tk shows; a reader must never get them.
    return not any(0xFB50 <= ord(c) <= 0xFDFF or 0xFE70 <= ord(c) <= 0xFEFF
                   for c in text)


class ReaderTest(unittest.TestCase):
    program = None
    app_name = None

    @classmethod
    def setUpClass(cls):
        rs.reader_listens()

    def setUp(self):
        self.prog = rs.Program(PROGRAMS[self.program])
        self.app = rs.wait_for(
            lambda: rs.application(pyatspi, self.app_name), 30)
        self.assertIsNotNone(self.app, "the program is not on the bus")
        self.frame = rs.wait_for(lambda: rs.find(
            self.app, pyatspi.ROLE_FRAME), 20)
        self.assertIsNotNone(self.frame)

    def tearDown(self):
        self.prog.close()

    def assertNamesAreLogical(self):
        for a in rs.walk(self.app):
            self.assertTrue(no_display_forms(a.name), repr(a.name))


class StickyNotesTest(ReaderTest):
    program = "StickyNotes"
    app_name = "ملاحظات سريعة"

    def test_tree_holds_named_buttons_list_and_search_field(self):
        for name in ("➕ ملاحظة جديدة", "افتح المحددة", "افتح الكل",
                     "امسح المحددة"):
            b = rs.find(self.frame, pyatspi.ROLE_PUSH_BUTTON, name)
            self.assertIsNotNone(b, name)
            states = b.getState()
            self.assertTrue(states.contains(pyatspi.STATE_SHOWING), name)
        self.assertIsNotNone(rs.find(self.frame, pyatspi.ROLE_LIST))
        field = rs.find(self.frame, pyatspi.ROLE_ENTRY, "🔍 دوّر:")
        self.assertIsNotNone(field)
        self.assertTrue(field.getState().contains(pyatspi.STATE_EDITABLE))
        self.assertTrue(field.getState().contains(pyatspi.STATE_FOCUSABLE))
        self.assertEqual(self.app.getRole(), pyatspi.ROLE_APPLICATION)
        self.assertNamesAreLogical()

    def test_pressed_button_makes_a_note_read_as_typed(self):
        button = rs.find(self.frame, pyatspi.ROLE_PUSH_BUTTON,
                         "➕ ملاحظة جديدة")
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("click", names)
        windows = self.app.childCount
        self.assertTrue(action.doAction(names.index("click")))

        note = rs.wait_for(lambda: self.app.childCount > windows and rs.find(
            self.app.getChildAtIndex(self.app.childCount - 1),
            pyatspi.ROLE_TEXT))
        self.assertIsNotNone(note, "no note window with a text appeared")
        window = self.app.getChildAtIndex(self.app.childCount - 1)
        self.assertEqual(window.getRole(), pyatspi.ROLE_FRAME)
        # Without a window manager the new window may not get the
        # keyboard: the reader gives it the focus, as Orca can.
        if not rs.wait_for(
                lambda: note.getState().contains(pyatspi.STATE_FOCUSED), 3):
            self.assertTrue(note.queryComponent().grabFocus())
        self.assertTrue(rs.wait_for(
            lambda: note.getState().contains(pyatspi.STATE_FOCUSED)))
        self.assertTrue(note.getState().contains(pyatspi.STATE_MULTI_LINE))

        typed = "موعد الطبيب 3"
        rs.type_text(typed)
        text = note.queryText()
        self.assertEqual(rs.wait_for(
            lambda: text.getText(0, -1) == typed and typed), typed)
        self.assertEqual(text.characterCount, len(typed))
        self.assertEqual(text.caretOffset, len(typed))
        # Words in logical order, the reader's word-by-word reading.
        word, start, end = text.getTextAtOffset(
            0, pyatspi.TEXT_BOUNDARY_WORD_START)
        self.assertEqual((word, start, end), ("موعد ", 0, 5))
        self.assertEqual(text.getTextAtOffset(
            6, pyatspi.TEXT_BOUNDARY_LINE_START)[0], typed)
        # The note's window is named by its first line.
        self.assertEqual(rs.wait_for(lambda: window.name == typed and typed),
                         typed)

        # Shift+Home from the end selects the whole line, logically.
        rs.xdotool("key", "shift+Home")
        self.assertTrue(rs.wait_for(lambda: text.getNSelections() == 1))
        self.assertEqual(text.getSelection(0), (0, len(typed)))
        rs.xdotool("key", "Left")
        self.assertTrue(rs.wait_for(lambda: text.getNSelections() == 0))

        # The reader moves the caret and edits through the interfaces.
        self.assertTrue(text.setCaretOffset(4))
        self.assertEqual(rs.wait_for(lambda: text.caretOffset == 4 and 4), 4)
        self.assertEqual(text.getCharacterAtOffset(0), ord("م"))
        box = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
        self.assertGreater(box[2], 0)
        editable = note.queryEditableText()
        self.assertTrue(editable.insertText(len(typed), " مع علي", -1))
        self.assertEqual(rs.wait_for(
            lambda: text.getText(0, -1) == typed + " مع علي" and 1), 1)
        self.assertNamesAreLogical()


    def test_row_selected_and_note_deleted_through_the_dialog(self):
        button = rs.find(self.frame, pyatspi.ROLE_PUSH_BUTTON,
                         "➕ ملاحظة جديدة")
        button.queryAction().doAction(0)
        note = rs.wait_for(lambda: self.app.childCount == 2 and rs.find(
            self.app.getChildAtIndex(1), pyatspi.ROLE_TEXT))
        self.assertIsNotNone(note)
        notes = rs.find(self.frame, pyatspi.ROLE_LIST)
        self.assertEqual(rs.wait_for(lambda: notes.childCount), 1)
        row = notes.getChildAtIndex(0)
        self.assertEqual(row.getRole(), pyatspi.ROLE_LIST_ITEM)

        # The reader selects the row through the list's Selection.
        selection = notes.querySelection()
        self.assertTrue(selection.selectChild(0))
        self.assertTrue(rs.wait_for(
            lambda: row.getState().contains(pyatspi.STATE_SELECTED)))
        self.assertEqual(selection.nSelectedChildren, 1)

        # Deleting asks first: the question is a dialog the reader reads
        # and answers while the program waits in it.
        rs.find(self.frame, pyatspi.ROLE_PUSH_BUTTON,
                "امسح المحددة").queryAction().doAction(0)
        dialog = rs.wait_for(lambda: rs.find(self.app, pyatspi.ROLE_DIALOG))
        self.assertIsNotNone(dialog, "no dialog")
        self.assertEqual(dialog.name, "تأكيد")
        self.assertIsNotNone(rs.find(dialog, pyatspi.ROLE_LABEL,
                                     "نمسح الملاحظة؟"))
        yes = rs.find(dialog, pyatspi.ROLE_PUSH_BUTTON, "نعم")
        self.assertTrue(yes.queryAction().doAction(0))

        # The note's window is gone: what the reader held of it is defunct.
        self.assertTrue(rs.wait_for(
            lambda: note.getState().contains(pyatspi.STATE_DEFUNCT)))
        self.assertEqual(rs.wait_for(lambda: self.app.childCount == 1 and 1),
                         1)
        self.assertEqual(rs.wait_for(lambda: notes.childCount == 0 and 1), 1)


class PomodoroTest(ReaderTest):
    program = "Pomodoro"
    app_name = "تايمر المذاكرة والشغل"

    def test_fields_are_named_by_their_labels_and_buttons_press(self):
        for name in ("شغل (دقيقة):", "راحة:", "راحة طويلة:"):
            field = rs.find(self.frame, pyatspi.ROLE_ENTRY, name)
            self.assertIsNotNone(field, name)
            self.assertTrue(field.getState().contains(pyatspi.STATE_EDITABLE))
        work = rs.find(self.frame, pyatspi.ROLE_ENTRY, "شغل (دقيقة):")
        self.assertEqual(work.queryText().getText(0, -1), "25")
        for name in ("▶ ابدأ", "↺ من الأول", "⏭ اللي بعده"):
            self.assertIsNotNone(
                rs.find(self.frame, pyatspi.ROLE_PUSH_BUTTON, name), name)
        clock = rs.find(self.frame, pyatspi.ROLE_LABEL, "25:00")
        self.assertIsNotNone(clock)
        self.assertNamesAreLogical()


class EveryProgramTest(unittest.TestCase):
    """Each of the five programs is on the bus: an application with a
    window, its buttons named in Arabic, every name in logical order."""

    @classmethod
    def setUpClass(cls):
        rs.reader_listens()

    def test_every_program_names_its_controls(self):
        for name, path in PROGRAMS.items():
            with self.subTest(program=name):
                prog = rs.Program(path)
                try:
                    app = rs.wait_for(lambda: rs.application_of(
                        pyatspi, prog.proc.pid), 30)
                    self.assertIsNotNone(app, "not on the bus")
                    self.assertTrue(app.name, "no application name")
                    frame = rs.wait_for(
                        lambda: rs.find(app, pyatspi.ROLE_FRAME), 30)
                    self.assertIsNotNone(frame, "no window")
                    self.assertTrue(rs.wait_for(lambda: frame.name, 10),
                                    "no window name")
                    # Buttons and check boxes are named by their own text.
                    controls = [a for a in rs.walk(frame) if a.getRole() in (
                        pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX)]
                    self.assertTrue(controls, "no buttons")
                    for c in controls:
                        if c.getState().contains(pyatspi.STATE_SHOWING):
                            self.assertTrue(c.name, "a %s without a name" %
                                            c.getRoleName())
                    for a in rs.walk(app):
                        self.assertTrue(no_display_forms(a.name),
                                        repr(a.name))
                finally:
                    prog.close()


if __name__ == "__main__":
    names = ["StickyNotes", "Pomodoro", "Converter", "SiteBlocker",
             "QuickLauncher"]
    PROGRAMS.update(zip(names, sys.argv[1:6]))
    unittest.main(argv=sys.argv[:1] + sys.argv[6:], verbosity=2)
