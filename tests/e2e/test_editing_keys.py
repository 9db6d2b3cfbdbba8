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


def saved_episodes(t):
    return [(e.number, r.text(e.title), r.text(e.director), r.text(e.writer))
            for e in r.parse(t.file("vektaris.dat"))]


class AltKeys(ProgramTest):
    def test_alt_keys_in_a_half_filled_add_dialog_lose_nothing(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for(ADD_DIALOG)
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
        # To the price, which must be given.
        t.keys("Tab", "Tab", "Tab", "Tab", "Tab")
        t.type("9")
        t.keys("Enter")
        t.wait_gone(ADD_DIALOG)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(saved_episodes(t), [(7, b"The Menagerie", b"", b"")])


class Clipboard(ProgramTest):
    def test_copy_paste_and_cut_between_fields(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for(ADD_DIALOG)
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
        t.keys("Tab", "Tab", "Tab")
        t.type("9")
        t.keys("Enter")
        t.wait_gone(ADD_DIALOG)
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(saved_episodes(t), [(7, b"The Cage", b"The ", b"x")])

    def test_a_copy_reaches_the_clipboard_of_tmux(self):
        t = self.start()
        t.tmux("set-option", "-s", "set-clipboard", "on")
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for(ADD_DIALOG)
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
    def test_a_copy_is_sent_with_osc_52_where_terminfo_has_ms(self):
        run = self.run_program("xterm-256color")
        self.open_episode_dialog(run)
        run.press(b"7\t")
        run.press("Café".encode(), b"f")
        run.press(SELECT_TO_START)
        osc = b"\x1b]52;c;" + base64.b64encode("Café".encode()) + b"\x07"
        written = run.press(CTRL_INS, osc)
        self.assertEqual(written.count(osc), 1, written)

    def test_no_osc_52_where_terminfo_has_no_ms(self):
        run = self.run_program("screen")
        self.open_episode_dialog(run)
        run.press(b"7\t")
        run.press(b"Cage", b"e")
        run.press(SELECT_TO_START)
        written = run.press(CTRL_INS + b"x", b"x")
        self.assertNotIn(b"\x1b]52", written)


if __name__ == "__main__":
    unittest.main()
