"""The episode abstract's editing keys in a real terminal: deleting a line, selections made
with Shift, the block keys, the clipboard keys shared with the fields, a word selected with a
double click, and OK by its Alt letter from the abstract, where Enter is a new line."""

import unittest

import records as r
from terminal import ProgramTest

ADD_DIALOG = "Add / Edit An Episode"
# The abstract's four rows on the screen, and its first column.
ABSTRACT_ROWS = range(17, 21)
ABSTRACT_X = 28
ABSTRACT_WIDTH = 46
# Keys tmux does not name with their modifiers, as xterm sends them.
SHIFT_CTRL_LEFT = "\x1b[1;6D"
SHIFT_CTRL_RIGHT = "\x1b[1;6C"
SHIFT_DEL = "\x1b[3;2~"
SHIFT_INS = "\x1b[2;2~"
CTRL_INS = "\x1b[2;5~"


class AbstractEditing(ProgramTest):
    def open_abstract(self):
        """The Add dialog with a number, a title and a price, and the focus in the abstract."""
        t = self.start()
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for(ADD_DIALOG)
        t.type("7")
        t.keys("Tab")
        t.type("Pilot")
        # The price field lets the focus go only with a price in it.
        t.keys(*["Tab"] * 5)
        t.type("25")
        t.keys(*["Tab"] * 4)
        return t

    def abstract_rows(self, t):
        lines = t.lines()
        return [lines[y][ABSTRACT_X:ABSTRACT_X + ABSTRACT_WIDTH].rstrip() for y in ABSTRACT_ROWS]

    def wait_rows(self, t, rows):
        t.wait_until(lambda: self.abstract_rows(t) == rows, f"the abstract showing {rows}")

    def send(self, t, *sequences):
        for sequence in sequences:
            t.tmux("send-keys", "-l", sequence)

    def saved_episode(self, t):
        """OK with Alt-K, then Alt-X: the one episode saved."""
        t.keys("M-k")
        t.wait_gone(ADD_DIALOG)
        self.assertEqual(t.quit(r.saved(1)), 0)
        (episode,) = r.parse(t.file("vektaris.dat"))
        return episode

    def test_lines_deleted_cut_pasted_and_a_word_replaced_are_saved(self):
        t = self.open_abstract()
        t.type("alpha beta")
        t.keys("Enter")
        t.type("gamma")
        t.keys("Enter")
        t.type("delta")
        self.wait_rows(t, ["alpha beta", "gamma", "delta", ""])

        # Ctrl-Y takes the cursor's line.
        t.keys("C-y")
        self.wait_rows(t, ["alpha beta", "gamma", "", ""])

        # Shift-End selects the line above; Ctrl-K Y cuts it and Ctrl-K C pastes it.
        t.keys("Up", "S-End", "C-k", "y")
        self.wait_rows(t, ["alpha beta", "", "", ""])
        t.keys("C-Home", "End")
        t.type(" ")
        t.keys("C-k", "c")
        self.wait_rows(t, ["alpha beta gamma", "", "", ""])

        # A double click selects a word and typing replaces it.
        t.double_click(ABSTRACT_X + 7, ABSTRACT_ROWS[0])
        t.type("BETA")
        self.wait_rows(t, ["alpha BETA gamma", "", "", ""])

        episode = self.saved_episode(t)
        self.assertEqual(episode.abstract[:episode.abstract_size], b"alpha BETA gamma\r\n\r\n")

    def test_the_clipboard_keys_cut_paste_and_copy_into_a_field(self):
        t = self.open_abstract()
        t.type("one two three")
        self.wait_rows(t, ["one two three", "", "", ""])
        # Shift-Ctrl-Left selects the last word, Shift-Del cuts it, Shift-Ins puts it first.
        self.send(t, SHIFT_CTRL_LEFT, SHIFT_DEL)
        self.wait_rows(t, ["one two", "", "", ""])
        t.keys("C-Home")
        self.send(t, SHIFT_INS)
        self.wait_rows(t, ["threeone two", "", "", ""])
        # Ctrl-Ins copies the next word, which the title then takes in place of its own.
        self.send(t, SHIFT_CTRL_RIGHT, CTRL_INS)
        t.keys(*["Tab"] * 4)
        self.send(t, SHIFT_INS)
        t.wait_gone("Pilot")
        episode = self.saved_episode(t)
        self.assertEqual(r.text(episode.title), b"one ")
        self.assertEqual(episode.abstract[:episode.abstract_size], b"threeone two ")


if __name__ == "__main__":
    unittest.main()
