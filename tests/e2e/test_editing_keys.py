"""The editing keys of the input lines in a real terminal: Alt keys that lose nothing, the
word keys, and the clipboard, inside the program and out to the terminal's."""

import base64
import unittest

import records as r
from terminal import ProgramTest
from test_framework_details import PtyTest

ADD_DIALOG = "Add / Edit An Episode"
SELECT_TO_START = b"\x1b[1;2H"  # Shift-Home
CTRL_INS = b"\x1b[2;5~"


class EditingTest(ProgramTest):
    def open_add_dialog(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for(ADD_DIALOG)
        return t

    def save(self, t, tabs_to_price, expected):
        """Gives the price, which must be given, closes the dialog with Enter, quits and
        checks the (number, title, director, writer) of the one episode saved."""
        t.keys(*["Tab"] * tabs_to_price)
        t.type("9")
        t.keys("Enter")
        t.wait_gone(ADD_DIALOG)
        self.assertEqual(t.quit(r.saved(1)), 0)
        saved = [(e.number, r.text(e.title), r.text(e.director), r.text(e.writer))
                 for e in r.parse(t.file("vektaris.dat"))]
        self.assertEqual(saved, [expected])


class AltKeys(EditingTest):
    def test_alt_keys_in_a_half_filled_add_dialog_lose_nothing(self):
        t = self.open_add_dialog()
        t.type("17")
        # In the number field Alt keys are no digits and close nothing.
        t.keys("M-Enter", "M-1", "M-Tab", "M-/")
        t.keys("M-BSpace")
        t.type("7")
        t.keys("Tab")
        t.type("The Cage")
        t.wait_for("The Cage")
        # Alt-Backspace deletes the word before the cursor, and only that.
        t.keys("M-BSpace")
        t.wait_gone("Cage")
        t.keys("M-Enter", "M-Tab", "M-1", "M-/", "M-.")
        t.tmux("send-keys", "-l", "\x1bé")
        t.type("Menagerie")
        t.wait_for("The Menagerie")
        screen = t.screen()
        self.assertIn(ADD_DIALOG, screen)
        self.assertNotIn("Value not within range", screen)
        self.save(t, 5, (7, b"The Menagerie", b"", b""))


class Clipboard(EditingTest):
    def test_copy_paste_and_cut_between_fields(self):
        t = self.open_add_dialog()
        t.type("7")
        t.keys("Tab")
        t.type("The Cage")
        t.keys("S-Home", "C-IC")
        # Gaining the focus selects the director's (empty) text; the paste replaces it.
        t.keys("Tab", "S-IC")
        t.wait_until(lambda: t.screen().count("The Cage") == 2, "the paste")
        # Cut from the director: the word "Cage", pasted into the writer.
        t.keys("End", "C-Left", "S-End", "S-DC")
        t.wait_until(lambda: t.screen().count("The Cage") == 1, "the cut")
        t.keys("Tab", "S-IC")
        t.wait_until(lambda: t.screen().count("Cage") == 2, "the second paste")
        # Ctrl-Ins copies without changing the text or the selection.
        t.keys("S-Home", "C-IC")
        t.type("x")
        t.wait_until(lambda: t.screen().count("Cage") == 1, "the typing over the selection")
        self.save(t, 3, (7, b"The Cage", b"The ", b"x"))

    def test_a_copy_reaches_the_clipboard_of_tmux(self):
        t = self.open_add_dialog()
        t.tmux("set-option", "-s", "set-clipboard", "on")
        t.type("7")
        t.keys("Tab")
        t.type("Café Night")
        t.keys("S-Home", "C-IC")

        def buffer():
            result = t.tmux("list-buffers", "-F", "#{buffer_name}")
            return t.tmux("show-buffer") if result.strip() else ""
        t.wait_until(lambda: buffer() == "Café Night", "the copy in tmux's buffer")
        t.keys("Escape")
        t.wait_gone(ADD_DIALOG)
        self.assertEqual(t.quit(r.saved(1)), 0)


class ClipboardBytes(PtyTest):
    def copy_title(self, term, title):
        """Types a title in the Add dialog, selects it and copies it; returns what the copy
        and a typed x (which replaces the selection) made the program write."""
        run = self.run_program(term)
        self.open_episode_dialog(run)
        run.press(b"7\t")
        run.press(title.encode(), title[-1].encode())
        run.press(SELECT_TO_START)
        return run.press(CTRL_INS + b"x", b"x")

    def test_a_copy_is_sent_with_osc_52_where_terminfo_has_ms(self):
        osc = b"\x1b]52;c;" + base64.b64encode("Café".encode()) + b"\x07"
        written = self.copy_title("xterm-256color", "Café")
        self.assertEqual(written.count(osc), 1, written)
        self.assertEqual(written.count(b"\x1b]52"), 1, written)

    def test_no_osc_52_where_terminfo_has_no_ms(self):
        self.assertNotIn(b"\x1b]52", self.copy_title("screen", "Cage"))


if __name__ == "__main__":
    unittest.main()
